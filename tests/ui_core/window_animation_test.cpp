// Show and close animations of framework windows, frame by frame on the manual clock,
// what WM_CLOSE does around them, and the fade-in of a new background.
#include "ui_core/window_animation.h"

#include "ui_core/frame.h"
#include "ui_core/image_helpers.h"

#include "support/pictures.h"
#include "ui_fixture.h"


#include <string>

namespace zuvo_test {
namespace {

using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

constexpr int W = 300;
constexpr int H = 200;

int alpha_of(std::uint32_t p) { return static_cast<int>(p >> 24); }

// A premultiplied pixel drawn at a constant alpha over nothing.
std::uint32_t faded(std::uint32_t p, int alpha) {
  std::uint32_t out = 0;
  for (const int shift : {24, 16, 8, 0})
    out |= static_cast<std::uint32_t>((((p >> shift) & 0xFF) * alpha + 127) / 255) << shift;
  return out;
}

// An opaque picture whose pixels tell where they are: red the column, green the row.
std::shared_ptr<gdip::Image> position_picture() {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      pixels.push_back(0xFF000080u | static_cast<std::uint32_t>(x & 0xFF) << 16 | static_cast<std::uint32_t>(y & 0xFF) << 8);
  const Bytes bytes = png_bytes(W, H, pixels);
  return std::shared_ptr<gdip::Image>(ui::image_from_bytes(bytes));
}

bool is_layered(win::Hwnd h) { return (win::get_window_long(h, win::GWL_EXSTYLE) & win::WS_EX_LAYERED) != 0; }

class WindowAnimationTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // A window whose own procedure only hides it on WM_CLOSE.
    win::WindowClass keep;
    keep.name = "KeepOnClose";
    keep.proc = [](win::Hwnd h, win::Msg m, win::Wparam w, win::Lparam l) -> win::Lresult {
      if (m == win::WM_CLOSE) {
        win::show_window(h, win::SW_HIDE);
        return 0;
      }
      return win::def_window_proc(h, m, w, l);
    };
    win::register_class(keep);
  }

  // A hidden W x H window whose host's picture fills it, opaque, without a frame.
  win::Hwnd open_hidden(ui::HostWindow& on, bool layered = false, const std::string& window_class = "TestHost") {
    const win::Hwnd h = win::create_window(0, window_class, "", win::WS_POPUP, 100, 100, W, H);
    ui::AttachOptions o;
    o.caption_flags = 0;
    o.frame_option = ui::FRAME_NONE;
    o.background_image = position_picture();
    if (layered) o.layered_alpha = 255;
    EXPECT_TRUE(on.attach(h, o));
    win::pump_messages();
    return h;
  }
  win::Hwnd open_shown(ui::HostWindow& on, bool layered = false, const std::string& window_class = "TestHost") {
    const win::Hwnd h = open_hidden(on, layered, window_class);
    on.show(ui::WINDOW_ANIM_NONE);
    return h;
  }
  static void close(win::Hwnd h) {
    win::post_message(h, win::WM_CLOSE, 0, 0);
    win::pump_messages();
  }
  // The host's picture at a point, as the window shows it at that alpha.
  static ::testing::AssertionResult shows(ui::HostWindow& on, win::Hwnd h, int x, int y, int alpha) {
    return near_colour(win::headless::pixel(h, x, y), faded(on.back_bitmap->pixel(x, y), alpha), 2)
           << " at (" << x << ", " << y << "), alpha " << alpha;
  }
  int closes_of(win::Hwnd h) const {
    int n = 0;
    for (const auto& m : class_messages) n += m.hwnd == h && m.message == win::WM_CLOSE;
    return n;
  }
  // The closing window lives, its WM_CLOSE held back, until `remaining` has passed; then
  // the WM_CLOSE reaches its procedure once, which destroys it.
  void expect_closed_after(win::Hwnd h, ms remaining) const {
    win::headless::advance(remaining - 1ms);
    ASSERT_TRUE(win::is_window(h)) << "the window lives until its animation has ended";
    EXPECT_EQ(closes_of(h), 0) << "WM_CLOSE waits for the animation";
    win::headless::advance(1ms);
    EXPECT_FALSE(win::is_window(h));
    EXPECT_EQ(closes_of(h), 1);
  }
};

// ---- Every type, first, middle and last frame ------------------------------------------

struct Sample {
  int x, y, alpha;
};

struct FrameCase {
  const char* name;
  bool close;
  int type;
  ms middle_at;  // when the middle frame is shown, from the start
  std::vector<Sample> middle;
  ms last_at;  // close: the last frame; show: the end, when the full picture is shown
  ms end_at;
  std::vector<Sample> first{};  // close only: show's first frame is always empty
  std::vector<Sample> last{};   // close only: show ends on the full picture
  bool scaled = false;          // the picture is drawn smaller or larger than the window
  friend std::ostream& operator<<(std::ostream& os, const FrameCase& c) { return os << c.name; }
};

// A window of 300 x 200. Show: frame i at alpha 25 (i - 1) every duration / 10 (zoom:
// 11 - i ms); slides reveal 30 (20) pixels a frame with a soft edge of 100 strips.
// Close: frame i at alpha 255 - 17 i every 8 to 12 ms; slides remove 20 (13) pixels a
// frame. Pauses below the window system's 10 ms timer floor take 10 ms.
const std::vector<FrameCase> FRAME_CASES = {
    {"ShowFade", false, ui::WINDOW_ANIM_FADE, 80ms, {{150, 100, 100}, {0, 0, 100}, {299, 199, 100}}, 200ms, 200ms},
    {"ShowFromLeft", false, ui::WINDOW_ANIM_FROM_LEFT, 80ms,
     {{119, 100, 100}, {120, 100, 100}, {169, 100, 51}, {219, 100, 1}, {220, 100, 0}}, 200ms, 200ms},
    {"ShowFromRight", false, ui::WINDOW_ANIM_FROM_RIGHT, 80ms,
     {{180, 100, 100}, {179, 100, 100}, {130, 100, 51}, {80, 100, 1}, {79, 100, 0}}, 200ms, 200ms},
    {"ShowFromTop", false, ui::WINDOW_ANIM_FROM_TOP, 80ms,
     {{150, 79, 100}, {150, 80, 100}, {150, 129, 51}, {150, 179, 1}, {150, 180, 0}}, 200ms, 200ms},
    {"ShowFromBottom", false, ui::WINDOW_ANIM_FROM_BOTTOM, 80ms,
     {{150, 120, 100}, {150, 119, 100}, {150, 70, 51}, {150, 20, 1}, {150, 19, 0}}, 200ms, 200ms},
    {"ShowPulseAsFromBottom", false, ui::WINDOW_ANIM_PULSE, 80ms,
     {{150, 120, 100}, {150, 119, 100}, {150, 70, 51}, {150, 20, 1}, {150, 19, 0}}, 200ms, 200ms},
    {"ShowUnknownAsFromBottom", false, 99, 80ms,
     {{150, 120, 100}, {150, 119, 100}, {150, 70, 51}, {150, 20, 1}, {150, 19, 0}}, 200ms, 200ms},
    {"ShowZoom", false, ui::WINDOW_ANIM_ZOOM, 40ms,
     {{14, 100, 0}, {15, 100, 100}, {284, 100, 100}, {285, 100, 0}, {150, 9, 0}, {150, 10, 100}, {150, 189, 100},
      {150, 190, 0}},
     100ms, 100ms, {}, {}, true},

    {"CloseFade", true, ui::WINDOW_ANIM_FADE, 40ms, {{150, 100, 170}, {0, 0, 170}, {299, 199, 170}}, 140ms, 150ms,
     {{150, 100, 238}}, {{150, 100, 0}}},
    {"CloseFromLeft", true, ui::WINDOW_ANIM_FROM_LEFT, 40ms,
     {{250, 100, 170}, {149, 100, 83}, {100, 100, 0}, {50, 100, 0}}, 140ms, 150ms, {{10, 100, 0}, {150, 100, 238}},
     {{299, 100, 0}, {150, 100, 0}}},
    {"CloseFromRight", true, ui::WINDOW_ANIM_FROM_RIGHT, 40ms,
     {{49, 100, 170}, {150, 100, 83}, {199, 100, 0}, {250, 100, 0}}, 140ms, 150ms, {{290, 100, 0}, {150, 100, 238}},
     {{0, 100, 0}, {150, 100, 0}}},
    {"CloseFromTop", true, ui::WINDOW_ANIM_FROM_TOP, 40ms,
     {{150, 190, 170}, {150, 100, 59}, {150, 65, 0}, {150, 30, 0}}, 140ms, 150ms, {{150, 5, 0}, {150, 190, 238}},
     {{150, 199, 0}, {150, 100, 0}}},
    {"CloseFromBottom", true, ui::WINDOW_ANIM_FROM_BOTTOM, 40ms,
     {{150, 9, 170}, {150, 99, 59}, {150, 134, 0}, {150, 170, 0}}, 140ms, 150ms, {{150, 195, 0}, {150, 10, 238}},
     {{150, 0, 0}, {150, 100, 0}}},
    {"CloseUnknownAsFromBottom", true, 42, 40ms,
     {{150, 9, 170}, {150, 99, 59}, {150, 134, 0}, {150, 170, 0}}, 140ms, 150ms, {{150, 195, 0}, {150, 10, 238}},
     {{150, 0, 0}, {150, 100, 0}}},
    {"CloseZoom", true, ui::WINDOW_ANIM_ZOOM, 43ms,
     {{7, 100, 0}, {8, 100, 170}, {291, 100, 170}, {292, 100, 0}, {150, 3, 0}, {150, 4, 170}, {150, 195, 170},
      {150, 196, 0}},
     143ms, 153ms, {{0, 0, 238}, {150, 100, 238}}, {{150, 100, 0}}, true},
    // Swells over three frames (frame 1: {0, 0, 301, 201}), then shrinks by a pixel a
    // side a frame (frame 10: {2, 2, 296, 196}; frame 20: {12, 12, 276, 176}), alpha
    // 255 - 12 i.
    {"ClosePulse", true, ui::WINDOW_ANIM_PULSE, 105ms, {{1, 100, 0}, {2, 100, 135}, {297, 100, 135}, {298, 100, 0}},
     205ms, 215ms, {{0, 0, 243}, {150, 100, 243}, {299, 199, 243}}, {{11, 100, 0}, {12, 100, 15}, {150, 100, 15},
     {287, 187, 15}, {288, 100, 0}}, true},
};

class AnimationFrames : public WindowAnimationTest,
                        public ::testing::WithParamInterface<std::tuple<FrameCase, bool>> {
 protected:
  void expect_samples(ui::HostWindow& on, win::Hwnd h, const std::vector<Sample>& samples, const char* which) {
    const FrameCase& c = std::get<0>(GetParam());
    for (const Sample& s : samples) {
      SCOPED_TRACE(std::string(which) + " frame at (" + std::to_string(s.x) + ", " + std::to_string(s.y) + ")");
      const std::uint32_t p = win::headless::pixel(h, s.x, s.y);
      EXPECT_NEAR(alpha_of(p), s.alpha, 1);
      // A frame that draws the picture in place shows the picture's own pixel there.
      if (!c.scaled) {
        EXPECT_TRUE(shows(on, h, s.x, s.y, s.alpha));
      }
    }
  }
};

TEST_P(AnimationFrames, FirstMiddleAndLast) {
  const auto& [c, layered] = GetParam();
  ui::HostWindow h;
  const std::vector<Sample> everywhere_0{{0, 0, 0}, {150, 100, 0}, {299, 199, 0}};
  const std::vector<Sample> everywhere_255{{0, 0, 255}, {150, 100, 255}, {299, 199, 255}};
  if (!c.close) {
    const win::Hwnd window = open_hidden(h, layered);
    h.show(c.type);
    EXPECT_TRUE(win::is_window_visible(window));
    EXPECT_TRUE(is_layered(window));
    EXPECT_TRUE(h.busy);
    expect_samples(h, window, everywhere_0, "first");
    win::headless::advance(c.middle_at);
    expect_samples(h, window, c.middle, "middle");
    save_window_png(window, std::string(c.name) + (layered ? "Layered" : "") + ".png");
    win::headless::advance(c.last_at - c.middle_at - 1ms);
    EXPECT_TRUE(h.busy) << "the animation is still running";
    win::headless::advance(1ms);
    expect_samples(h, window, everywhere_255, "last");
    EXPECT_FALSE(h.busy);
    EXPECT_EQ(is_layered(window), layered) << "a plain window is plain again";
    EXPECT_TRUE(win::is_window_visible(window));
    return;
  }
  const win::Hwnd window = open_shown(h, layered);
  h.close_animation = c.type;
  close(window);
  EXPECT_TRUE(is_layered(window));
  EXPECT_TRUE(h.busy);
  expect_samples(h, window, c.first, "first");
  win::headless::advance(c.middle_at);
  expect_samples(h, window, c.middle, "middle");
  save_window_png(window, std::string(c.name) + (layered ? "Layered" : "") + ".png");
  win::headless::advance(c.last_at - c.middle_at);
  expect_samples(h, window, c.last, "last");
  expect_closed_after(window, c.end_at - c.last_at);
}

INSTANTIATE_TEST_SUITE_P(Types, AnimationFrames, ::testing::Combine(::testing::ValuesIn(FRAME_CASES), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Layered" : "Plain");
                         });

// ---- Showing ---------------------------------------------------------------------------

struct PauseCase {
  const char* name;
  int type;
  std::optional<int> duration;
  ms pause;  // before the second frame
  int x, y;  // where the second frame shows the picture at alpha 25
  friend std::ostream& operator<<(std::ostream& os, const PauseCase& c) { return os << c.name; }
};

class ShowPause : public WindowAnimationTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(ShowPause, NextFrameComesWhenThePauseHasPassed) {
  const PauseCase& c = GetParam();
  ui::HostWindow h;
  const win::Hwnd window = open_hidden(h);
  h.show(c.type, c.duration);
  win::headless::advance(c.pause - 1ms);
  EXPECT_EQ(alpha_of(win::headless::pixel(window, c.x, c.y)), 0) << "still the first frame";
  win::headless::advance(1ms);
  EXPECT_NEAR(alpha_of(win::headless::pixel(window, c.x, c.y)), 25, 1) << "the second frame";
  win::headless::advance(c.pause * 9 - 1ms);
  EXPECT_TRUE(h.busy);
  win::headless::advance(1ms);
  EXPECT_FALSE(h.busy) << "ten pauses in all";
}

INSTANTIATE_TEST_SUITE_P(Durations, ShowPause,
                         ::testing::Values(PauseCase{"DefaultIs200", ui::WINDOW_ANIM_FADE, {}, 20ms, 150, 100},
                                           PauseCase{"Given100", ui::WINDOW_ANIM_FADE, 100, 10ms, 150, 100},
                                           PauseCase{"Given500", ui::WINDOW_ANIM_FROM_LEFT, 500, 50ms, 10, 100},
                                           PauseCase{"ZoomIgnoresIt", ui::WINDOW_ANIM_ZOOM, 500, 10ms, 150, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// A display without a compositor shows a layered window's pixels only from a quarter
// opaque up: the show's frames below alpha 64 would show nothing, so it starts at its
// fourth frame (alpha 75) and plays on from there to the full picture.
struct CutCase {
  const char* name;
  int type;
  Sample first;  // of the fourth frame
  ms end_at;     // seven pauses
  bool scaled;
  friend std::ostream& operator<<(std::ostream& os, const CutCase& c) { return os << c.name; }
};

class ShowOnCutDisplay : public WindowAnimationTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(ShowOnCutDisplay, StartsAtTheFirstFrameThatShowsAndEndsFullyShown) {
  const CutCase& c = GetParam();
  win::headless::backend().set_layered_cut_alpha(0x40);
  ui::HostWindow h;
  const win::Hwnd window = open_hidden(h);
  h.show(c.type);
  EXPECT_TRUE(win::is_window_visible(window));
  EXPECT_NEAR(alpha_of(win::headless::pixel(window, c.first.x, c.first.y)), c.first.alpha, 1) << "the first frame";
  if (!c.scaled) {
    EXPECT_TRUE(shows(h, window, c.first.x, c.first.y, c.first.alpha));
  }
  win::headless::advance(c.end_at - 1ms);
  EXPECT_TRUE(h.busy) << "the animation is still running";
  win::headless::advance(1ms);
  EXPECT_FALSE(h.busy);
  EXPECT_FALSE(is_layered(window)) << "a plain window is plain again";
  for (const auto& [x, y] : {std::pair{0, 0}, {150, 100}, {299, 199}}) EXPECT_TRUE(shows(h, window, x, y, 255));
}

INSTANTIATE_TEST_SUITE_P(Types, ShowOnCutDisplay,
                         ::testing::Values(CutCase{"Fade", ui::WINDOW_ANIM_FADE, {150, 100, 75}, 140ms, false},
                                           CutCase{"FromTop", ui::WINDOW_ANIM_FROM_TOP, {150, 30, 75}, 140ms, false},
                                           CutCase{"Zoom", ui::WINDOW_ANIM_ZOOM, {150, 100, 75}, 70ms, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowAnimationTest, ShowWithoutAnimationShowsThePictureAtOnce) {
  ui::HostWindow h;
  const win::Hwnd window = open_hidden(h);
  h.show(ui::WINDOW_ANIM_NONE);
  EXPECT_TRUE(win::is_window_visible(window));
  EXPECT_FALSE(is_layered(window));
  EXPECT_FALSE(h.busy);
  EXPECT_FALSE(h.animation);
  EXPECT_TRUE(shows(h, window, 150, 100, 255));
}

// A plain window is layered while it is shown and while it closes; a window its
// procedure keeps after WM_CLOSE is plain again and shows its own picture.
TEST_F(WindowAnimationTest, PlainWindowIsLayeredOnlyWhileAnimating) {
  ui::HostWindow h;
  const win::Hwnd window = open_hidden(h, false, "KeepOnClose");
  EXPECT_FALSE(is_layered(window));
  h.show(ui::WINDOW_ANIM_FROM_TOP);
  EXPECT_TRUE(is_layered(window));
  win::headless::advance(200ms);
  EXPECT_FALSE(is_layered(window));

  h.close_animation = ui::WINDOW_ANIM_FROM_LEFT;
  close(window);
  EXPECT_TRUE(is_layered(window));
  win::headless::advance(150ms);
  ASSERT_TRUE(win::is_window(window));
  EXPECT_FALSE(win::is_window_visible(window));
  EXPECT_FALSE(is_layered(window));
  EXPECT_FALSE(h.busy);
  for (const auto& [x, y] : {std::pair{0, 0}, {150, 100}, {299, 199}}) EXPECT_TRUE(shows(h, window, x, y, 255));

  // It can be shown again.
  h.show(ui::WINDOW_ANIM_FADE);
  win::headless::advance(200ms);
  EXPECT_TRUE(win::is_window_visible(window));
  EXPECT_TRUE(shows(h, window, 150, 100, 255));
}

TEST_F(WindowAnimationTest, LayeredWindowStaysLayered) {
  ui::HostWindow h;
  const win::Hwnd window = open_hidden(h, true, "KeepOnClose");
  h.show(ui::WINDOW_ANIM_ZOOM);
  win::headless::advance(100ms);
  EXPECT_TRUE(is_layered(window));
  h.close_animation = ui::WINDOW_ANIM_FADE;
  close(window);
  win::headless::advance(150ms);
  EXPECT_TRUE(is_layered(window));
  EXPECT_TRUE(shows(h, window, 150, 100, 255)) << "its last picture is back";
}

// ---- WM_CLOSE around the animations -------------------------------------------------------

TEST_F(WindowAnimationTest, CloseDuringShowEndsTheShowAndPlaysTheClose) {
  ui::HostWindow h;
  const win::Hwnd window = open_hidden(h);
  h.close_animation = ui::WINDOW_ANIM_FADE;
  h.show(ui::WINDOW_ANIM_FROM_LEFT);
  win::headless::advance(60ms);
  close(window);
  EXPECT_TRUE(shows(h, window, 150, 100, 238)) << "the close's first frame, of the whole picture";
  EXPECT_TRUE(shows(h, window, 290, 100, 238));
  EXPECT_TRUE(h.busy);
  EXPECT_TRUE(is_layered(window));
  win::headless::advance(40ms);
  EXPECT_TRUE(shows(h, window, 150, 100, 170));
  expect_closed_after(window, 110ms);
}

TEST_F(WindowAnimationTest, SecondCloseDuringCloseIsDropped) {
  ui::HostWindow h;
  const win::Hwnd window = open_shown(h);
  h.close_animation = ui::WINDOW_ANIM_FADE;
  close(window);
  win::headless::advance(20ms);
  close(window);
  win::send_message(window, win::WM_CLOSE, 0, 0);
  EXPECT_TRUE(shows(h, window, 150, 100, 255 - 17 * 3)) << "the same animation runs on";
  win::headless::advance(20ms);
  EXPECT_TRUE(shows(h, window, 150, 100, 170));
  expect_closed_after(window, 110ms);
}

TEST_F(WindowAnimationTest, CloseWithoutAnimationHidesAndDestroysAtOnce) {
  ui::HostWindow h;
  const win::Hwnd window = open_shown(h);
  close(window);
  EXPECT_FALSE(win::is_window(window));
  EXPECT_EQ(closes_of(window), 1);
}

// Areas asked for while the window animates are not drawn over the frames; they are
// composed once the animation has ended.
TEST_F(WindowAnimationTest, RedrawsAskedForWhileBusyAreComposedAfterwards) {
  ui::HostWindow h;
  const win::Hwnd window = open_hidden(h, false, "KeepOnClose");
  ProbeControl c("box", 0xFFFF0000);
  ASSERT_EQ(c.create(window, {50, 50, 40, 40}, ui::TYPE_PLAIN_BUTTON, true), &c);
  h.render({}, {}, -1);
  const auto change_colour = [&](gdip::Argb colour) {
    c.colour = colour;
    c.repaint();
    h.queue_redraw(c.current_rect(), ui::REDRAW_APPEND);
  };
  h.show(ui::WINDOW_ANIM_FADE);
  win::headless::advance(100ms);
  change_colour(0xFF0000FF);
  EXPECT_TRUE(near_colour(win::headless::pixel(window, 60, 60), faded(0xFFFF0000, 125), 2)) << "frame 6, still red";
  win::headless::advance(100ms);
  EXPECT_EQ(win::headless::pixel(window, 60, 60), 0xFF0000FFu);

  h.close_animation = ui::WINDOW_ANIM_FADE;
  close(window);
  change_colour(0xFF00FF00);
  EXPECT_TRUE(near_colour(win::headless::pixel(window, 60, 60), faded(0xFF0000FF, 238), 2));
  win::headless::advance(150ms);
  ASSERT_TRUE(win::is_window(window));
  EXPECT_EQ(win::headless::pixel(window, 60, 60), 0xFF00FF00u);
}

// A full render during a show (a resize, a new background) leaves the window to the
// animation: nothing is presented over its frame, and the window stays busy until the
// animation ends.
TEST_F(WindowAnimationTest, FullRenderDuringTheShowLeavesTheWindowToTheAnimation) {
  ui::HostWindow h;
  const win::Hwnd window = open_hidden(h);
  h.show(ui::WINDOW_ANIM_FADE);
  win::headless::advance(100ms);
  const std::uint32_t frame = win::headless::pixel(window, 150, 100);
  h.render();
  EXPECT_EQ(win::headless::pixel(window, 150, 100), frame);
  EXPECT_TRUE(h.busy);
  win::headless::advance(200ms);
  EXPECT_FALSE(h.animation);
  EXPECT_FALSE(h.busy);
  EXPECT_TRUE(shows(h, window, 150, 100, 255));
}

// ---- Windows and hosts that go away mid-animation -------------------------------------------

struct GoneCase {
  const char* name;
  bool close;
  bool delete_host;  // else the window is destroyed
  friend std::ostream& operator<<(std::ostream& os, const GoneCase& c) { return os << c.name; }
};

class GoneWhileAnimating : public WindowAnimationTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(GoneWhileAnimating, StopsTheAnimation) {
  const GoneCase& c = GetParam();
  auto h = std::make_unique<ui::HostWindow>();
  const win::Hwnd window = c.close ? open_shown(*h) : open_hidden(*h);
  if (c.close) {
    h->close_animation = ui::WINDOW_ANIM_FROM_BOTTOM;
    close(window);
  } else {
    h->show(ui::WINDOW_ANIM_PULSE);
  }
  win::headless::advance(50ms);
  if (c.delete_host) {
    h.reset();
    EXPECT_TRUE(win::is_window(window));
  } else {
    win::destroy_window(window);
    EXPECT_FALSE(h->animation);
    EXPECT_FALSE(h->busy);
  }
  const std::uint32_t shown = win::is_window(window) ? win::headless::pixel(window, 150, 150) : 0;
  win::headless::advance(300ms);
  if (win::is_window(window)) {
    EXPECT_EQ(win::headless::pixel(window, 150, 150), shown) << "no frame after the stop";
  }
  EXPECT_EQ(closes_of(window), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoneWhileAnimating,
                         ::testing::Values(GoneCase{"ShowWindowDestroyed", false, false},
                                           GoneCase{"CloseWindowDestroyed", true, false},
                                           GoneCase{"ShowHostDeleted", false, true},
                                           GoneCase{"CloseHostDeleted", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A handler that destroys the window while the show changes the window's style (at
// its start and at its end) stops the animation there.
TEST_F(WindowAnimationTest, WindowDestroyedByAHandlerDuringTheShow) {
  for (const bool at_end : {false, true}) {
    SCOPED_TRACE(at_end ? "when the style goes back" : "when the style is set");
    ui::HostWindow h;
    const win::Hwnd window = open_hidden(h);
    bool armed = !at_end;
    h.set_message_hook([&armed](win::Hwnd w, win::Msg m, win::Wparam, win::Lparam) -> win::Lresult {
      if (!armed || m != win::WM_STYLECHANGED) return -1;
      armed = false;
      win::destroy_window(w);
      return 0;
    });
    h.show(ui::WINDOW_ANIM_FADE);
    if (at_end) {
      win::headless::advance(100ms);
      EXPECT_TRUE(h.busy);
      armed = true;
    }
    win::headless::advance(300ms);
    EXPECT_FALSE(win::is_window(window));
    EXPECT_FALSE(h.animation);
    EXPECT_FALSE(h.busy);
    h.set_message_hook({});
  }
}

// What show handles first may delete the host or destroy the window; show then does
// nothing more.
TEST_F(WindowAnimationTest, WaitingHandlerThatEndsTheHostBeforeTheShow) {
  for (const bool delete_host : {true, false}) {
    SCOPED_TRACE(delete_host ? "host deleted" : "window destroyed");
    auto h = std::make_unique<ui::HostWindow>();
    ui::HostWindow* host = h.get();
    const win::Hwnd window = open_hidden(*host);
    win::post_task([&] {
      if (delete_host) h.reset();
      else win::destroy_window(window);
    });
    host->show(ui::WINDOW_ANIM_FADE);
    win::headless::advance(300ms);
    if (delete_host) {
      EXPECT_TRUE(win::is_window(window));
      EXPECT_FALSE(win::is_window_visible(window));
      win::destroy_window(window);
    } else {
      EXPECT_FALSE(win::is_window(window));
      EXPECT_FALSE(h->animation);
      EXPECT_FALSE(h->busy);
    }
  }
}

// ---- The fade-in of a new background ------------------------------------------------------

class FadeIn : public WindowAnimationTest, public ::testing::WithParamInterface<bool> {};

// Five ticks of 50 ms lay the new picture over the old at 51, 102, ..., 255: straight on
// a plain window; on a layered one each tick first shows the step before.
TEST_P(FadeIn, FiveTicks) {
  const bool layered = GetParam();
  ui::HostWindow h;
  const win::Hwnd window = win::create_window(0, "TestHost", "", win::WS_POPUP, 100, 100, W, H);
  win::show_window(window, win::SW_SHOW);
  ui::AttachOptions o;
  o.caption_flags = 0;
  o.background_colour = 0x000000FF;
  if (layered) o.layered_alpha = 255;
  ASSERT_TRUE(h.attach(window, o));
  const std::uint32_t old = win::headless::pixel(window, 150, 100);
  h.render({}, 0x00FF0000, 1);
  const std::uint32_t fresh = h.back_bitmap->pixel(150, 100);
  ASSERT_NE(old, fresh);
  std::uint32_t step = old;  // the blend after each tick
  for (int tick = 1; tick <= 5; ++tick) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    const std::uint32_t before = step;
    std::uint32_t next = 0;
    for (const int shift : {24, 16, 8, 0}) {
      const int s = static_cast<int>((step >> shift) & 0xFF), n = static_cast<int>((fresh >> shift) & 0xFF);
      next |= static_cast<std::uint32_t>(s + (n - s) * 51 * tick / 255) << shift;
    }
    step = next;
    win::headless::advance(49ms);
    EXPECT_TRUE(h.busy);
    win::headless::advance(1ms);
    const std::uint32_t shown = win::headless::pixel(window, 150, 100);
    if (tick == 5) EXPECT_EQ(shown, fresh);
    else EXPECT_TRUE(near_colour(shown, layered ? before : step, 3));
  }
  EXPECT_FALSE(h.busy);
  EXPECT_FALSE(h.fade_dc);
}

INSTANTIATE_TEST_SUITE_P(Windows, FadeIn, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Layered" : "Plain"); });

}  // namespace
}  // namespace zuvo_test
