// The round picture: its picture cut to the inscribed circle with a ring, read back
// from the window's pixels; a new picture at once or faded in on the manual clock.
#include "ui_controls/round_picture.h"

#include "button_fixture.h"
#include "platform/win/headless.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace ui {
namespace {

using namespace std::chrono_literals;
using zuvo_test::Bytes;
using zuvo_test::near_colour;

constexpr std::uint32_t BLUE = 0xFF2040C0, WHITE = 0xFFFFFFFF, RED = 0xFFE02020;

class RoundPictureTest : public zuvo_test::ButtonFixture {
 protected:
  static constexpr int X = 30, Y = 30, SIZE = 90;
  void SetUp() override {
    ButtonFixture::SetUp();
    host.render({}, 0x00406030);  // a dark green window behind the control
    outside = at(X + 2, Y + 2);
  }
  std::uint32_t at(int x, int y) const { return win::headless::pixel(hwnd, x, y); }
  std::uint32_t outside = 0;
};

TEST_F(RoundPictureTest, PictureClippedToTheCircleWithItsRing) {
  RoundPicture round;
  ASSERT_EQ(round.create(hwnd, X, Y, SIZE, SIZE, zuvo_test::png_bytes(30, 30, {BLUE})), &round);
  save_window_png(hwnd, "round_picture.png");
  const int c = SIZE / 2;
  const struct {
    const char* where;
    int x, y;
    std::uint32_t colour;
  } probes[] = {
      {"centre", c, c, BLUE},
      {"inside the ring", c, 6, BLUE},
      {"top of the ring", c, 1, WHITE},
      {"left of the ring", 1, c, WHITE},
      {"bottom of the ring", c, SIZE - 2, WHITE},
      {"right of the ring", SIZE - 2, c, WHITE},
      {"top-left corner, outside the circle", 3, 3, 0},
      {"bottom-right corner, outside the circle", SIZE - 4, SIZE - 4, 0},
      {"just right of the control", SIZE + 1, c, 0},
  };
  for (const auto& p : probes)
    EXPECT_TRUE(near_colour(at(X + p.x, Y + p.y), p.colour ? p.colour : outside, 8)) << p.where;
  EXPECT_FALSE(round.focusable());
}

TEST_F(RoundPictureTest, RingColourAndUndecodablePictures) {
  RoundPicture round;
  ASSERT_EQ(round.create(hwnd, X, Y, SIZE, SIZE, zuvo_test::png_bytes(4, 4, {BLUE}), RED), &round);
  EXPECT_TRUE(near_colour(at(X + SIZE / 2, Y + 1), RED, 8));
  EXPECT_EQ(round.ring_colour(WHITE), WHITE);
  EXPECT_TRUE(near_colour(at(X + SIZE / 2, Y + 1), WHITE, 8));

  for (const Bytes& bad : {Bytes{}, Bytes{'j', 'u', 'n', 'k'}}) {
    round.image(bad);
    EXPECT_EQ(at(X + SIZE / 2, Y + SIZE / 2), outside) << "nothing drawn, no ring either";
    EXPECT_EQ(at(X + SIZE / 2, Y + 1), outside);
  }
}

TEST_F(RoundPictureTest, NewPictureAtOnceOrFadedIn) {
  const Bytes blue = zuvo_test::png_bytes(8, 8, {BLUE}), red = zuvo_test::png_bytes(8, 8, {RED});
  RoundPicture round;
  ASSERT_EQ(round.create(hwnd, X, Y, SIZE, SIZE, blue), &round);
  const int cx = X + SIZE / 2, cy = Y + SIZE / 2;
  EXPECT_TRUE(near_colour(at(cx, cy), BLUE, 2)) << "the first paint is immediate";

  EXPECT_EQ(round.image(red), red);
  EXPECT_TRUE(near_colour(at(cx, cy), RED, 2)) << "without animate: at once";

  round.image(blue, true);
  EXPECT_TRUE(win::has_timer(hwnd, round.transition_timer_id()));
  win::headless::advance(250ms);  // half of ten frames of 50 ms
  const std::uint32_t midway = at(cx, cy);
  EXPECT_FALSE(near_colour(midway, RED, 30));
  EXPECT_FALSE(near_colour(midway, BLUE, 30));
  win::headless::advance(250ms);
  EXPECT_TRUE(near_colour(at(cx, cy), BLUE, 2));
  EXPECT_FALSE(win::has_timer(hwnd, round.transition_timer_id()));
  EXPECT_EQ(round.transition_frames(), 0);

  round.image(red);  // immediate again after the fade
  EXPECT_TRUE(near_colour(at(cx, cy), RED, 2));
  EXPECT_EQ(round.image(), red);  // no bytes: only a copy, no repaint
  EXPECT_FALSE(win::has_timer(hwnd, round.transition_timer_id()));

  round.destroy();
  EXPECT_FALSE(win::has_timer(hwnd, round.transition_timer_id()));
}

}  // namespace
}  // namespace ui
