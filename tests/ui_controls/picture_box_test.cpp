// The picture box: its picture laid out in each mode, read back from the window's
// pixels; animated GIFs stepping on the manual clock with their frame delays; a new
// picture with a transition; and the timers gone with the control.
#include "ui_controls/picture_box.h"

#include "button_fixture.h"
#include "platform/win/headless.h"
#include "support/pictures.h"
#include "ui_core/paint.h"
#include "ui_core/toolkit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace ui {
namespace {

using namespace std::chrono_literals;
using zuvo_test::Bytes;
using zuvo_test::gif_bytes;
using zuvo_test::GifImage;

constexpr std::uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, WHITE = 0xFFFFFFFF;
constexpr std::uint32_t GREY = 0xFF808080;

// A 2 x 2 GIF of three frames filling the screen red, green and blue, with the delays.
Bytes three_frames(std::uint16_t red_delay, std::uint16_t green_delay, std::uint16_t blue_delay) {
  return gif_bytes(2, 2,
                   {{0, 0, 2, 2, {0, 0, 0, 0}, red_delay},
                    {0, 0, 2, 2, {1, 1, 1, 1}, green_delay},
                    {0, 0, 2, 2, {2, 2, 2, 2}, blue_delay}},
                   0);
}

class PictureBoxTest : public zuvo_test::ButtonFixture {
 protected:
  std::uint32_t at(int x, int y) const { return win::headless::pixel(hwnd, x, y); }
  std::uint32_t centre_of(const PictureBox& box) const {
    const RectF& r = box.current_rect();
    return at(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
  }
  bool timer_running(const PictureBox& box) const { return win::has_timer(hwnd, box.own_timer_id()); }
};

// A 6 x 6 picture: a one-pixel green frame around a red middle; the top-left pixel white.
Bytes framed_picture() {
  std::vector<std::uint32_t> pixels(36, RED);
  for (int i = 0; i < 6; ++i) pixels[i] = pixels[30 + i] = pixels[i * 6] = pixels[i * 6 + 5] = GREEN;
  pixels[0] = WHITE;
  return zuvo_test::png_bytes(6, 6, pixels);
}

TEST_F(PictureBoxTest, DrawsItsPictureInEachModeOverItsColour) {
  struct Probe {
    int x, y;  // inside the 20 x 20 control at (20, 20)
    std::uint32_t colour;
  };
  const struct {
    const char* name;
    int mode;
    gdi::Rect grid_centre;
    std::vector<Probe> probes;
  } cases[] = {
      {"natural", PICTURE_MODE_NATURAL, {}, {{0, 0, WHITE}, {2, 2, RED}, {5, 5, GREEN}, {6, 6, GREY}, {15, 15, GREY}}},
      {"stretched", PICTURE_MODE_STRETCH, {}, {{0, 0, WHITE}, {10, 10, RED}, {19, 19, GREEN}, {10, 1, GREEN}}},
      {"centred", PICTURE_MODE_CENTRE, {}, {{6, 6, GREY}, {7, 7, WHITE}, {9, 9, RED}, {12, 12, GREEN}, {13, 13, GREY}}},
      {"nine-grid", PICTURE_MODE_NINE_GRID, {1, 1, 5, 5}, {{0, 0, WHITE}, {1, 1, RED}, {10, 0, GREEN}, {0, 10, GREEN},
                                                             {18, 18, RED}, {19, 19, GREEN}, {19, 10, GREEN}}},
      {"nine-grid without a centre", PICTURE_MODE_NINE_GRID, {}, {{0, 0, WHITE}, {5, 5, GREEN}, {6, 6, GREY}}},
      {"unknown mode", 9, {}, {{0, 0, WHITE}, {6, 6, GREY}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PictureBox box;
    ASSERT_EQ(box.create(hwnd, 20, 20, 20, 20, framed_picture(), false, GREY, false, c.mode, c.grid_centre), &box);
    for (const Probe& p : c.probes)
      EXPECT_EQ(at(20 + p.x, 20 + p.y), p.colour) << "at " << p.x << ", " << p.y;
    if (c.mode == PICTURE_MODE_NINE_GRID && c.grid_centre.right) save_window_png(hwnd, "picture_box_nine_grid.png");
  }
}

TEST_F(PictureBoxTest, BorderAndUndecodableBytes) {
  PictureBox box;
  const Bytes junk{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  ASSERT_EQ(box.create(hwnd, 20, 20, 20, 20, junk, true, GREY, false, {}, {}, BORDER_SOLID), &box);
  EXPECT_EQ(box.image(), nullptr);
  EXPECT_EQ(box.frame_count(), 0);
  EXPECT_EQ(at(30, 30), GREY);      // only the colour
  EXPECT_TRUE(zuvo_test::near_colour(at(20, 30), 0xFF646464, 2));  // and the border's edge
  EXPECT_FALSE(timer_running(box));
}

TEST_F(PictureBoxTest, IconPicture) {
  gdi::BitmapPtr bitmap = gdi::create_dib_section(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) reinterpret_cast<std::uint32_t*>(bitmap->bits() + y * bitmap->stride())[x] = BLUE;
  bitmap->mark_dirty();
  const win::Icon icon = bitmap;
  PictureBox box;
  ASSERT_EQ(box.create_from_icon(hwnd, 11, 11, 16, 16, icon), &box);
  EXPECT_EQ(box.frame_count(), 1);
  EXPECT_EQ(box.frame_delays(), std::vector<int>{PICTURE_DEFAULT_DELAY});
  EXPECT_EQ(at(11, 11), BLUE);
  EXPECT_EQ(at(26, 26), BLUE);
  EXPECT_FALSE(timer_running(box));
}

// Each frame stays for its own delay; a delay of 0 still waits 10 ms, or 100 ms when
// the box counts zero delays as PICTURE_DEFAULT_DELAY.
TEST_F(PictureBoxTest, AnimatedGifStepsWithItsDelays) {
  const struct {
    bool fix_zero_delays;
    int green_ms;
  } cases[] = {{false, 10}, {true, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fix_zero_delays ? "zero delays fixed" : "zero delays kept");
    PictureBox box;
    ASSERT_EQ(box.create(hwnd, 20, 20, 10, 10, three_frames(10, 0, 30), true, 0, c.fix_zero_delays), &box);
    EXPECT_EQ(box.frame_count(), 3);
    EXPECT_EQ(box.frame_delays(), (std::vector<int>{10, c.fix_zero_delays ? 10 : 0, 30}));
    const struct {
      std::chrono::milliseconds shown;
      std::uint32_t colour;
    } steps[] = {{100ms, RED}, {std::chrono::milliseconds(c.green_ms), GREEN}, {300ms, BLUE}, {100ms, RED}};
    for (const auto& step : steps) {
      EXPECT_EQ(centre_of(box), step.colour);
      win::headless::advance(step.shown - 1ms);
      EXPECT_EQ(centre_of(box), step.colour) << "just before its delay ends";
      win::headless::advance(1ms);
    }
    EXPECT_EQ(centre_of(box), GREEN);
  }
}

TEST_F(PictureBoxTest, StoppedAnimationShowsTheFirstFrameUntilPlayed) {
  PictureBox box;
  ASSERT_EQ(box.create(hwnd, 20, 20, 10, 10, three_frames(10, 10, 10), false), &box);
  win::headless::advance(500ms);
  EXPECT_EQ(centre_of(box), RED);
  EXPECT_FALSE(timer_running(box));

  EXPECT_TRUE(box.playing(true));
  win::headless::advance(100ms);
  EXPECT_EQ(centre_of(box), GREEN);
  EXPECT_FALSE(box.playing(false));
  EXPECT_EQ(centre_of(box), RED);  // the repaint shows the first frame
  win::headless::advance(500ms);
  EXPECT_EQ(centre_of(box), RED);
  EXPECT_FALSE(timer_running(box));
  EXPECT_TRUE(box.playing(true));  // starts over from the first frame
  EXPECT_EQ(centre_of(box), RED);
  win::headless::advance(100ms);
  EXPECT_EQ(centre_of(box), GREEN);
}

TEST_F(PictureBoxTest, StillPictureArmsNoTimer) {
  PictureBox box;
  ASSERT_EQ(box.create(hwnd, 20, 20, 10, 10, zuvo_test::png_bytes(2, 2, {RED}), true), &box);
  EXPECT_EQ(box.frame_count(), 1);
  box.repaint();
  EXPECT_FALSE(timer_running(box));
  EXPECT_EQ(centre_of(box), RED);
}

TEST_F(PictureBoxTest, DisabledAnimationFreezes) {
  PictureBox box;
  ASSERT_EQ(box.create(hwnd, 20, 20, 10, 10, three_frames(10, 10, 10), true), &box);
  box.disabled(true);
  win::pump_messages();
  const std::uint32_t frozen = centre_of(box);
  for (int i = 0; i < 5; ++i) {
    win::headless::advance(100ms);
    EXPECT_EQ(centre_of(box), frozen);
  }
  box.disabled(false);
  box.repaint();
  win::headless::advance(100ms);
  EXPECT_NE(centre_of(box), frozen) << "the animation runs again";
}

// A new picture with a transition holds the animation until the transition ends.
TEST_F(PictureBoxTest, NewPictureWithTransition) {
  PictureBox box;
  ASSERT_EQ(box.create(hwnd, 20, 20, 10, 10, zuvo_test::png_bytes(2, 2, {WHITE}), true), &box);
  const Bytes animation = three_frames(5, 5, 5);
  EXPECT_EQ(box.set_image(animation, TRANSITION_CROSS_FADE), animation);
  EXPECT_TRUE(win::has_timer(hwnd, box.transition_timer_id()));
  win::headless::advance(120ms);  // two of five frames: white fading into red
  const std::uint32_t midway = centre_of(box);
  EXPECT_NE(midway, WHITE);
  EXPECT_NE(midway, RED);
  EXPECT_EQ(box.current_frame(), 2) << "the animation waits";
  win::headless::advance(179ms);
  EXPECT_EQ(box.current_frame(), 2) << "the animation waits";
  win::headless::advance(1ms);
  EXPECT_FALSE(win::has_timer(hwnd, box.transition_timer_id()));
  EXPECT_EQ(box.transition_frames(), 0);
  const std::uint32_t after = centre_of(box);
  win::headless::advance(50ms);  // the animation goes on after the transition
  EXPECT_NE(centre_of(box), after);

  // Stored without drawing.
  const Bytes white = zuvo_test::png_bytes(2, 2, {WHITE});
  box.set_image(white, {}, {}, {}, false);
  EXPECT_EQ(box.frame_count(), 1);
  EXPECT_NE(centre_of(box), WHITE);
  box.repaint();
  EXPECT_EQ(centre_of(box), WHITE);
  EXPECT_EQ(box.set_image(), white);
}

// A hidden box runs no transition, so its animation must not wait for one.
TEST_F(PictureBoxTest, HiddenBoxWithTransitionKeepsAnimating) {
  PictureBox box;
  ASSERT_EQ(box.create(hwnd, 20, 20, 10, 10, {}, true, 0, false, {}, {}, 0, false), &box);
  box.set_image(three_frames(10, 10, 10), TRANSITION_SLIDE_LEFT);
  EXPECT_FALSE(win::has_timer(hwnd, box.transition_timer_id()));
  win::headless::advance(100ms);
  EXPECT_EQ(box.current_frame(), 3) << "frame 2 shown, frame 3 next";
}

TEST_F(PictureBoxTest, DestroyingReleasesTimersAndPicture) {
  for (const bool mid_transition : {false, true}) {
    SCOPED_TRACE(mid_transition ? "during a transition" : "while animating");
    PictureBox box;
    ASSERT_EQ(box.create(hwnd, 20, 20, 10, 10, three_frames(10, 10, 10), true), &box);
    if (mid_transition) box.set_image(three_frames(20, 20, 20), TRANSITION_CROSS_FADE);
    win::headless::advance(30ms);
    ASSERT_TRUE(timer_running(box));
    box.destroy();
    EXPECT_FALSE(timer_running(box));
    EXPECT_FALSE(win::has_timer(hwnd, box.transition_timer_id()));
    EXPECT_EQ(box.image(), nullptr);
    EXPECT_EQ(box.frame_count(), 0);
    EXPECT_TRUE(box.set_image().empty());
    win::headless::advance(500ms);  // nothing left to fire
  }
}

}  // namespace
}  // namespace ui
