// The slider: thumb geometry, presses and drags that notify, values from code that
// notify only when asked, clamping and range changes, an empty range, the keys, the
// lock, and the bars drawn up to the secondary value and the value.
#include "ui_controls/slider.h"

#include "platform/win/headless.h"
#include "support/pictures.h"
#include "ui_core/ui_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace ui {
namespace {

using zuvo_test::blue;
using zuvo_test::red;

class SliderTest : public zuvo_test::UiFixture {
 protected:
  // 175 x 20 at (10, 40): the thumb (15 x 15) travels 160 pixels, the track is
  // {7, 2, 160, 15} and the bars' line lies in the slider's rows 8 and 9.
  static constexpr int X = 10, Y = 40, W = 175, H = 20, LINE_Y = Y + 8;

  void SetUp() override {
    UiFixture::SetUp();
    host.render({}, 0x00303030);  // dark, so the white and yellow lines show
  }

  ::testing::AssertionResult make(const SliderOptions& options = {}) {
    if (!slider.create(hwnd, X, Y, W, H, options)) return ::testing::AssertionFailure() << "refused";
    slider.set_change_handler([this](Slider* s, int v) {
      EXPECT_EQ(s, &slider);
      changes.push_back(v);
    });
    return ::testing::AssertionSuccess();
  }
  std::uint32_t shown(int x, int y) const { return win::headless::pixel(hwnd, x, y); }

  Slider slider;
  std::vector<int> changes;
};

TEST_F(SliderTest, ThumbSitsAtItsValueAndAPressElsewhereCentresItOnThePointer) {
  ASSERT_TRUE(make({.value = 50}));
  EXPECT_EQ(slider.type_id(), TYPE_SLIDER);
  EXPECT_EQ(slider.thumb_rect(), (RectF{80, 2, 15, 15}));  // 0.5 x 160
  // A press at 30 pixels into the slider, off the thumb: the value whose thumb centre
  // lies there, 30 - 15 + 7.5 of 160 -> 14.
  win::headless::press(hwnd, X + 30, Y + 10);
  EXPECT_EQ(slider.value(), 14);
  EXPECT_EQ(changes, (std::vector<int>{14}));
  EXPECT_EQ(slider.thumb_state(), SLIDER_THUMB_PRESSED);
  win::headless::release(hwnd, X + 30, Y + 10);
  EXPECT_EQ(slider.thumb_state(), SLIDER_THUMB_NORMAL);
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(SliderTest, DraggedThumbKeepsItsGrabAndNotifiesEachChangeEvenOutside) {
  ASSERT_TRUE(make({.value = 50}));
  // Grab the thumb 2 pixels right of its left edge; the value stays.
  win::headless::move_mouse(hwnd, X + 82, Y + 10);
  EXPECT_EQ(slider.thumb_state(), SLIDER_THUMB_HOVER);
  win::headless::press(hwnd, X + 82, Y + 10);
  EXPECT_EQ(slider.value(), 50);
  EXPECT_TRUE(changes.empty());
  win::headless::move_mouse(hwnd, X + 98, Y + 80);  // 16 pixels right, far below the slider
  EXPECT_EQ(slider.value(), 60);
  win::headless::move_mouse(hwnd, X + 98, Y + 70);  // the same value: no call
  win::headless::move_mouse(hwnd, X + 400, Y + 70);
  win::headless::release(hwnd, X + 400, Y + 70);
  EXPECT_EQ(slider.value(), 100);
  EXPECT_EQ(changes, (std::vector<int>{60, 100}));
  EXPECT_EQ(slider.thumb_rect(), (RectF{160, 2, 15, 15}));
}

TEST_F(SliderTest, ValueFromCodeNotifiesOnlyWhenAskedAndIsClamped) {
  ASSERT_TRUE(make());
  EXPECT_EQ(slider.value(30), 30);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(slider.value(40, true), 40);
  EXPECT_EQ(slider.value(40, true), 40);  // unchanged: no call
  EXPECT_EQ(slider.value(150, true), 100);
  EXPECT_EQ(slider.value(-3), 0);
  EXPECT_EQ(changes, (std::vector<int>{40, 100}));
  EXPECT_EQ(slider.secondary_value(250), 100);
  EXPECT_EQ(slider.secondary_value(-1), 0);
}

TEST_F(SliderTest, RangeChangesKeepMaximumAboveMinimumAndPullTheValueInQuietly) {
  ASSERT_TRUE(make({.value = 80, .secondary_value = 90}));
  EXPECT_EQ(slider.maximum(50), 50);
  EXPECT_EQ(slider.value(), 50) << "a shorter song leaves the thumb at the end, not past the track";
  EXPECT_EQ(slider.secondary_value(), 50);
  EXPECT_EQ(slider.thumb_rect(), (RectF{160, 2, 15, 15}));
  EXPECT_EQ(slider.maximum(0), 1) << "not above the minimum: minimum + 1";
  EXPECT_EQ(slider.range(), 1);
  EXPECT_EQ(slider.value(), 1);
  EXPECT_EQ(slider.minimum(7), 0) << "not below the maximum: maximum - 1";
  EXPECT_EQ(slider.maximum(200), 200);
  EXPECT_EQ(slider.minimum(20), 20);
  EXPECT_EQ(slider.value(), 20);
  EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, EmptyRangePutsTheThumbAtTheStartWithTheMinimum) {
  ASSERT_TRUE(make({.minimum = 10, .maximum = 10, .value = 30}));
  EXPECT_EQ(slider.value(), 10);
  EXPECT_EQ(slider.thumb_rect(), (RectF{0, 2, 15, 15}));
  EXPECT_EQ(slider.value_from_point(100, 5), 10);
  win::headless::press(hwnd, X + 100, Y + 10);
  win::headless::move_mouse(hwnd, X + 150, Y + 10);
  win::headless::release(hwnd, X + 150, Y + 10);
  EXPECT_EQ(slider.value(), 10);
  EXPECT_TRUE(changes.empty());
}

struct KeyCase {
  const char* name;
  int orientation, key, expected;
};

class SliderKeyTest : public SliderTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SliderKeyTest, ArrowKeysOfTheAxisStepByOneAndNotify) {
  ASSERT_TRUE(make({.value = 50, .orientation = GetParam().orientation}));
  host.set_focus(&slider, true);
  win::headless::key_press(GetParam().key);
  EXPECT_EQ(slider.value(), GetParam().expected);
  if (GetParam().expected == 50)
    EXPECT_TRUE(changes.empty());
  else
    EXPECT_EQ(changes, (std::vector<int>{GetParam().expected}));
}

INSTANTIATE_TEST_SUITE_P(Slider, SliderKeyTest,
                         ::testing::Values(KeyCase{"HorizontalLeft", SLIDER_HORIZONTAL, win::VK_LEFT, 49},
                                           KeyCase{"HorizontalRight", SLIDER_HORIZONTAL, win::VK_RIGHT, 51},
                                           KeyCase{"HorizontalIgnoresDown", SLIDER_HORIZONTAL, win::VK_DOWN, 50},
                                           KeyCase{"VerticalUp", SLIDER_VERTICAL, win::VK_UP, 49},
                                           KeyCase{"VerticalDown", SLIDER_VERTICAL, win::VK_DOWN, 51}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SliderTest, LockedSliderSwallowsTheMouseAndTheKeysButNotCode) {
  ASSERT_TRUE(make({.value = 50}));
  slider.locked(true);
  host.set_focus(&slider, true);
  win::headless::press(hwnd, X + 20, Y + 10);
  win::headless::move_mouse(hwnd, X + 40, Y + 10);
  win::headless::release(hwnd, X + 40, Y + 10);
  win::headless::key_press(win::VK_RIGHT);
  EXPECT_EQ(send_control_message(&slider, win::WM_KEYDOWN, win::VK_RIGHT, 0), 0);
  EXPECT_EQ(slider.value(), 50);
  EXPECT_EQ(slider.thumb_state(), SLIDER_THUMB_NORMAL);
  EXPECT_EQ(slider.value(70), 70);
  EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, BarsRunUpToTheSecondaryValueAndWithTheFillUpToTheValue) {
  ASSERT_TRUE(make({.value = 0, .secondary_value = 50}));
  save_window_png(hwnd, "slider_secondary.png");
  // The secondary bar runs from x 7 to 87 of the slider, the thumb covers 0 .. 15.
  EXPECT_GT(red(shown(X + 40, LINE_Y)), 0x70) << "the secondary bar's white line";
  EXPECT_LT(red(shown(X + 140, LINE_Y)), 0x50) << "only the dark groove beyond it";
  EXPECT_GT(red(shown(X + 120, Y + 1)), 0) << "window behind the slider";

  slider.value(25);
  EXPECT_FALSE(red(shown(X + 30, LINE_Y)) > 0xC0 && blue(shown(X + 30, LINE_Y)) < 0x60) << "no fill by default";
  slider.show_fill(true);
  save_window_png(hwnd, "slider_fill.png");
  const std::uint32_t fill = shown(X + 30, LINE_Y);  // the fill runs 7 .. 47, the thumb 40 .. 55
  EXPECT_GT(red(fill), 0xC0);
  EXPECT_LT(blue(fill), 0x60);
  EXPECT_GT(blue(shown(X + 75, LINE_Y)), 0x70) << "the white secondary bar past the fill";
  slider.secondary_value(0);
  EXPECT_LT(red(shown(X + 75, LINE_Y)), 0x50) << "no secondary bar at the minimum";
}

TEST_F(SliderTest, ThumbPictureFollowsHoverAndPress) {
  ASSERT_TRUE(make({.value = 50}));
  const auto centre = [&] { return shown(X + 87, Y + 9); };
  const std::uint32_t normal = centre();
  win::headless::move_mouse(hwnd, X + 87, Y + 9);
  const std::uint32_t hover = centre();
  win::headless::press(hwnd, X + 87, Y + 9);
  const std::uint32_t pressed = centre();
  EXPECT_NE(normal, hover);
  EXPECT_NE(hover, pressed);
  EXPECT_GT(int(pressed >> 8 & 0xFF), blue(pressed)) << "pale green in the middle";
  win::headless::release(hwnd, X + 87, Y + 9);
  win::headless::move_mouse(hwnd, X + 150, Y + 9);
  EXPECT_EQ(centre(), normal);
}

TEST_F(SliderTest, BoundsAtTheIntLimitsKeepTheThumbOnTheTrackWithoutOverflow) {
  ASSERT_TRUE(make({.minimum = INT_MIN, .maximum = INT_MAX, .value = 0}));
  EXPECT_EQ(slider.thumb_rect(), (RectF{80, 2, 15, 15})) << "half-way";
  EXPECT_EQ(slider.range(), INT_MAX) << "the stored range saturates";
  host.set_focus(&slider, true);
  slider.value(INT_MAX);
  win::headless::key_press(win::VK_RIGHT);  // one past the int's limit
  EXPECT_EQ(slider.value(), INT_MAX);
  EXPECT_EQ(slider.thumb_rect(), (RectF{160, 2, 15, 15}));
  slider.value(INT_MIN);
  win::headless::key_press(win::VK_LEFT);
  EXPECT_EQ(slider.value(), INT_MIN);
  // A drag far beyond the slider maps past the int's range before clamping.
  win::headless::press(hwnd, X + 7, Y + 10);
  win::headless::move_mouse(hwnd, X + 30000, Y + 10);
  EXPECT_EQ(slider.value(), INT_MAX);
  win::headless::release(hwnd, X + 30000, Y + 10);
  EXPECT_EQ(slider.minimum(INT_MAX), INT_MAX - 1) << "kept below the maximum";
  EXPECT_EQ(slider.maximum(INT_MIN), INT_MAX) << "minimum + 1";
}

TEST_F(SliderTest, SlidersOfNoOrNegativeSizeKeepTheirValueInRange) {
  for (const int size : {0, -12}) {
    Slider small;
    ASSERT_TRUE(small.create(hwnd, 20, 20, size, size, {.value = 30}));
    EXPECT_EQ(small.value_from_point(5, 5), 0) << "no span: the minimum";
    send_control_message(&small, win::WM_LBUTTONDOWN, 0, win::make_lparam(20, 20));
    send_control_message(&small, win::WM_MOUSEMOVE, 0, win::make_lparam(90, 20));
    send_control_message(&small, win::WM_LBUTTONUP, 0, win::make_lparam(90, 20));
    send_control_message(&small, win::WM_KEYDOWN, win::VK_RIGHT, 0);
    EXPECT_GE(small.value(), 0);
    EXPECT_LE(small.value(), 100);
  }
}

TEST_F(SliderTest, ChangeHandlerThatDeletesTheSliderEndsThePressSafely) {
  auto owned = std::make_unique<Slider>();
  ASSERT_TRUE(owned->create(hwnd, X, Y, W, H, {.value = 50}));
  int calls = 0;
  owned->set_change_handler([&](Slider*, int) {
    ++calls;
    owned.reset();
  });
  win::headless::press(hwnd, X + 30, Y + 10);  // off the thumb: the value jumps and notifies
  win::headless::release(hwnd, X + 30, Y + 10);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(owned, nullptr);
}

}  // namespace
}  // namespace ui
