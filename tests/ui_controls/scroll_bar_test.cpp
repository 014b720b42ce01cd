// The scroll bar: its geometry and thumb length (never longer than the track, none
// without a range), the position kept inside the range, press-and-hold repeat on the
// manual clock, thumb dragging under the capture, and both orientations by pixels.
#include "ui_controls/scroll_bar.h"

#include "platform/win/headless.h"
#include "support/pictures.h"
#include "ui_core/ui_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace ui {
namespace {

using namespace std::chrono_literals;
using win::headless::advance;
using zuvo_test::near_colour;

struct GeometryCase {
  const char* name;
  int width, height, orientation, maximum;
  RectF first, second, track;
  int thumb;
};

class ScrollBarGeometryTest : public zuvo_test::UiFixture, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(ScrollBarGeometryTest, ArrowsTrackAndThumbLength) {
  const GeometryCase& c = GetParam();
  ScrollBar bar;
  ASSERT_EQ(bar.create(hwnd, 0, 0, c.width, c.height, {.maximum = c.maximum, .orientation = c.orientation}), &bar);
  EXPECT_EQ(bar.first_arrow_rect(), c.first);
  EXPECT_EQ(bar.second_arrow_rect(), c.second);
  EXPECT_EQ(bar.track_rect(), c.track);
  EXPECT_EQ(bar.current_thumb_length(), c.thumb);
  // The two mappings stay inside the track whatever the thumb: the far end maps to the
  // maximum and the thumb's leading edge never passes the track's last thumb position.
  const bool horizontal = c.orientation == SCROLL_BAR_HORIZONTAL;
  const int s = int(horizontal ? c.track.x : c.track.y), l = int(horizontal ? c.track.width : c.track.height);
  EXPECT_EQ(bar.value_from_pixel(s), 0);
  if (c.thumb > 0) {
    EXPECT_EQ(bar.value_from_pixel(s + l), c.maximum);
    bar.position(c.maximum);
    EXPECT_EQ(bar.pixel_from_value(), s + l - c.thumb);
  }
  EXPECT_EQ(bar.value_from_pixel(s + l + 40), std::max(c.maximum, 0));
}

INSTANTIATE_TEST_SUITE_P(
    ScrollBar, ScrollBarGeometryTest,
    ::testing::Values(
        GeometryCase{
            "Vertical", 10, 200, SCROLL_BAR_VERTICAL, 100, {0, 0, 10, 9}, {0, 191, 10, 9}, {1, 10, 8, 180}, 115},
        GeometryCase{"VerticalLongContentKeepsThirtyPixels",
                     10,
                     200,
                     SCROLL_BAR_VERTICAL,
                     2000,
                     {0, 0, 10, 9},
                     {0, 191, 10, 9},
                     {1, 10, 8, 180},
                     30},
        GeometryCase{
            "Horizontal", 160, 10, SCROLL_BAR_HORIZONTAL, 100, {0, 0, 9, 10}, {151, 0, 9, 10}, {10, 1, 140, 8}, 81},
        GeometryCase{"ShortTrackThumbNoLongerThanTrack",
                     10,
                     40,
                     SCROLL_BAR_VERTICAL,
                     100,
                     {0, 0, 10, 9},
                     {0, 31, 10, 9},
                     {1, 10, 8, 20},
                     20},
        GeometryCase{
            "NoTrackNoThumb", 10, 20, SCROLL_BAR_VERTICAL, 100, {0, 0, 10, 9}, {0, 11, 10, 9}, {1, 10, 8, 0}, 0},
        GeometryCase{
            "ZeroRangeNoThumb", 10, 200, SCROLL_BAR_VERTICAL, 0, {0, 0, 10, 9}, {0, 191, 10, 9}, {1, 10, 8, 180}, 0},
        GeometryCase{"NegativeRangeNoThumb",
                     160,
                     10,
                     SCROLL_BAR_HORIZONTAL,
                     -50,
                     {0, 0, 9, 10},
                     {151, 0, 9, 10},
                     {10, 1, 140, 8},
                     0}),
    [](const auto& info) { return std::string(info.param.name); });

class ScrollBarTest : public zuvo_test::UiFixture {
 protected:
  // A vertical bar at the window's right, 120 long: track 100, thumb 50 at maximum 100.
  static constexpr int X = 170, Y = 15, LENGTH = 120;

  void SetUp() override {
    UiFixture::SetUp();
    host.render({}, 0x00FFFFFF);
  }

  ::testing::AssertionResult make(ScrollBar& b, ScrollBarOptions options = {}, ParentRef parent = ParentRef(Hwnd{})) {
    if (!options.orientation) options.orientation = SCROLL_BAR_VERTICAL;
    if (!parent.control) parent = hwnd;
    if (!b.create(parent, X, Y, 10, LENGTH, options)) return ::testing::AssertionFailure() << "refused";
    b.set_scroll_handler([this](ControlBase* parent, int position) { fired.push_back({parent, position}); });
    return ::testing::AssertionSuccess();
  }

  // Client point of a place along the vertical bar (its own y) at its middle.
  static int bar_y(int along) { return Y + along; }
  std::vector<int> fired_positions() const {
    std::vector<int> out;
    for (const auto& f : fired) out.push_back(f.second);
    return out;
  }

  ScrollBar bar;
  std::vector<std::pair<ControlBase*, int>> fired;
};

TEST_F(ScrollBarTest, PositionStaysInsideTheRangeAndRangeChangesPullItIn) {
  ASSERT_TRUE(make(bar, {.position = 40}));
  int paints = 0;
  bar.bind_event(win::WM_PAINT, [&](const ControlEvent&) { ++paints; });
  EXPECT_EQ(bar.position(-5), 0);
  EXPECT_EQ(bar.position(150), 100);
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(bar.position(100), 100);
  EXPECT_EQ(paints, 2) << "the same position again repaints nothing";

  EXPECT_EQ(bar.maximum(60), 60);
  EXPECT_EQ(bar.position(), 60);
  EXPECT_EQ(bar.minimum(70), 70);
  EXPECT_EQ(bar.position(), 70) << "a position below a new minimum is raised to it";
  EXPECT_EQ(bar.position(10), 70) << "the minimum holds for positions from code too";
  EXPECT_EQ(bar.minimum(0), 0);
  bar.page(25);
  bar.step(7);
  EXPECT_EQ(bar.page(), 25);
  EXPECT_EQ(bar.step(), 7);
  EXPECT_TRUE(fired.empty()) << "changes from code never call the handler";
}

TEST_F(ScrollBarTest, FittedToAnOverflowTheBarShowsItAsTheMaximumAndHidesAtZeroWithout) {
  ASSERT_TRUE(make(bar, {.visible = false}));
  int paints = 0;
  bar.bind_event(win::WM_PAINT, [&](const ControlEvent&) { ++paints; });
  EXPECT_TRUE(bar.fit_overflow(80));
  EXPECT_TRUE(bar.visible());
  EXPECT_EQ(bar.maximum(), 80);
  EXPECT_EQ(paints, 1) << "a new maximum redraws the thumb";
  EXPECT_TRUE(bar.fit_overflow(80));
  EXPECT_EQ(paints, 1) << "the same overflow again draws nothing";
  EXPECT_EQ(bar.position(60), 60);
  EXPECT_TRUE(bar.fit_overflow(50));
  EXPECT_EQ(bar.position(), 50) << "a smaller overflow pulls the position in";
  for (const int none : {0, -30}) {
    bar.position(20);
    EXPECT_FALSE(bar.fit_overflow(none)) << none;
    EXPECT_FALSE(bar.visible()) << none;
    EXPECT_EQ(bar.position(), 0) << none;
  }
  EXPECT_TRUE(fired.empty()) << "fitting the bar never calls the handler";
}

TEST_F(ScrollBarTest, RangeOfZeroOrBelowHasNoThumbEvenAfterAResize) {
  ASSERT_TRUE(make(bar, {.position = 30}));
  EXPECT_EQ(bar.maximum(0), 0);
  EXPECT_EQ(bar.current_thumb_length(), 0);
  EXPECT_EQ(bar.position(), 0);
  EXPECT_EQ(bar.pixel_from_value(), 10) << "an empty range puts the thumb's edge at the track's start";
  bar.move({}, {}, 10, 200);
  EXPECT_EQ(bar.current_thumb_length(), 0);
  EXPECT_EQ(bar.maximum(-40), -40);
  EXPECT_EQ(bar.current_thumb_length(), 0);
  // Without a thumb nothing highlights and nothing fires.
  win::headless::press(hwnd, X + 5, bar_y(4));
  advance(350ms);
  win::headless::release(hwnd, X + 5, bar_y(4));
  EXPECT_EQ(bar.drawn_part(), SCROLL_PART_NONE);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(bar.maximum(100), 100);
  EXPECT_EQ(bar.current_thumb_length(), 115) << "a range gives the thumb back: 180 / 280 x 180 truncated";
}

struct HoldCase {
  const char* name;
  int position, step, maximum;
  bool second_arrow;
  std::chrono::milliseconds held;
  std::vector<int> fired;
  int final_position;
};

class ScrollBarHoldTest : public ScrollBarTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(ScrollBarHoldTest, HeldArrowStepsEveryHundredMillisecondsAfterTheFirstDelay) {
  const HoldCase& c = GetParam();
  ASSERT_TRUE(make(bar, {.position = c.position, .maximum = c.maximum, .step = c.step}));
  const int arrow_y = c.second_arrow ? bar_y(LENGTH - 4) : bar_y(4);
  win::headless::move_mouse(hwnd, X + 5, arrow_y);
  win::headless::press(hwnd, X + 5, arrow_y);
  advance(99ms);
  EXPECT_EQ(bar.position(), c.position) << "nothing moves before the first 100 ms";
  // The repeat goes on when the pointer leaves the arrow, even the bar.
  win::headless::move_mouse(hwnd, 20, 20);
  advance(c.held - 99ms);
  win::headless::release(hwnd, 20, 20);
  advance(1s);
  EXPECT_EQ(fired_positions(), c.fired);
  EXPECT_EQ(bar.position(), c.final_position);
}

INSTANTIATE_TEST_SUITE_P(
    ScrollBar, ScrollBarHoldTest,
    ::testing::Values(HoldCase{"DownUntilTheMaximum", 0, 10, 35, true, 1000ms, {10, 20, 30, 35}, 35},
                      HoldCase{"DownReleasedEarly", 0, 10, 100, true, 250ms, {10, 20}, 20},
                      HoldCase{"UpPastTheMinimumStopsThere", 3, 5, 100, false, 1000ms, {0}, 0},
                      HoldCase{"UpAtTheMinimumFiresOnceAndStops", 0, 5, 100, false, 1000ms, {0}, 0},
                      HoldCase{"ReleasedWithinTheDelayMovesNothing", 50, 10, 100, true, 99ms, {}, 50},
                      HoldCase{"StepNearTheIntLimitStopsAtTheMaximum", 10, INT_MAX, 35, true, 150ms, {35}, 35}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollBarTest, RangeAcrossTheIntKeepsBothMappingsOnTheTrack) {
  ASSERT_TRUE(make(bar, {.position = 1000, .minimum = INT_MIN, .maximum = INT_MAX}));
  // Track 100 from y 10, thumb 30: the middle of the range lies 35 pixels down.
  EXPECT_EQ(bar.current_thumb_length(), 30);
  EXPECT_EQ(bar.pixel_from_value(), 45);
  EXPECT_NEAR(bar.value_from_pixel(45), 0, 70'000'000) << "one pixel is some 61 million";
  EXPECT_EQ(bar.value_from_pixel(80), INT_MAX) << "the last thumb position";
  EXPECT_EQ(bar.value_from_pixel(10), INT_MIN);
}

TEST_F(ScrollBarTest, BarsOfNoOrNegativeSizeHaveNoThumbAndTakeInputSafely) {
  for (const int size : {0, -12}) {
    ScrollBar small;
    ASSERT_TRUE(small.create(hwnd, 20, 20, size, size, {.maximum = 100, .orientation = SCROLL_BAR_VERTICAL}));
    EXPECT_EQ(small.current_thumb_length(), 0) << size;
    EXPECT_EQ(small.value_from_pixel(5), 0);
    small.position(50);
    EXPECT_EQ(small.pixel_from_value(), 10) << "the track's start";
    send_control_message(&small, win::WM_LBUTTONDOWN, 0, win::make_lparam(21, 21));
    send_control_message(&small, win::WM_MOUSEMOVE, to_param(&small), win::make_lparam(21, 40));
    send_control_message(&small, win::WM_LBUTTONUP, 0, win::make_lparam(21, 40));
    small.paint(SCROLL_PAINT_HOVER);
  }
}

TEST_F(ScrollBarTest, PressOnTheTrackDoesNotPage) {
  ASSERT_TRUE(make(bar, {.position = 0}));
  const int track_y = bar_y(100);  // below the thumb (10 .. 60)
  win::headless::move_mouse(hwnd, X + 5, track_y);
  win::headless::press(hwnd, X + 5, track_y);
  EXPECT_EQ(bar.pressed_part(), SCROLL_PART_TRACK);
  advance(500ms);
  win::headless::release(hwnd, X + 5, track_y);
  EXPECT_EQ(bar.position(), 0);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(bar.pressed_part(), SCROLL_PART_NONE);
}

TEST_F(ScrollBarTest, ThumbFollowsTheMouseOutsideTheBarAndTellsTheParent) {
  zuvo_test::ProbeControl& parent = make_control(hwnd, {150, 10, 40, 130}, "owner", false);
  ASSERT_TRUE(make(bar, {}, &parent));
  // Thumb 50 long from y 10; grabbed 5 pixels into it.
  win::headless::move_mouse(hwnd, X + 5, bar_y(15));
  win::headless::press(hwnd, X + 5, bar_y(15));
  ASSERT_EQ(bar.pressed_part(), SCROLL_PART_THUMB);
  EXPECT_EQ(bar.grab_offset(), 5);
  int paints = 0;
  bar.bind_event(win::WM_PAINT, [&](const ControlEvent&) { ++paints; });
  // 60 pixels to the left, outside the bar and its parent, 25 pixels down the track.
  win::headless::move_mouse(hwnd, X - 60, bar_y(40));
  EXPECT_EQ(bar.position(), 50) << "25 of the 50 pixels the thumb can travel";
  EXPECT_EQ(bar.thumb_rect().y, 35);
  win::headless::move_mouse(hwnd, X - 60, bar_y(40));
  win::headless::move_mouse(hwnd, X - 61, bar_y(40));  // no change of position: nothing fires
  win::headless::move_mouse(hwnd, X - 60, bar_y(400));
  EXPECT_EQ(bar.position(), 100);
  win::headless::move_mouse(hwnd, X - 60, bar_y(-300));
  win::headless::release(hwnd, X - 60, bar_y(-300));
  EXPECT_EQ(fired_positions(), (std::vector<int>{50, 100, 0}));
  for (const auto& f : fired) EXPECT_EQ(f.first, &parent);
}

TEST_F(ScrollBarTest, WithoutLiveTrackingTheDragFiresOnceOnRelease) {
  ASSERT_TRUE(make(bar, {.live_tracking = false}));
  win::headless::move_mouse(hwnd, X + 5, bar_y(15));
  win::headless::press(hwnd, X + 5, bar_y(15));
  win::headless::move_mouse(hwnd, X + 5, bar_y(30));
  win::headless::move_mouse(hwnd, X + 5, bar_y(40));
  EXPECT_TRUE(fired.empty());
  win::headless::release(hwnd, X + 5, bar_y(40));
  EXPECT_EQ(fired_positions(), (std::vector<int>{50}));
  // A drag that ends where it began still reports once.
  win::headless::press(hwnd, X + 5, bar_y(40));
  win::headless::release(hwnd, X + 5, bar_y(40));
  EXPECT_EQ(fired_positions(), (std::vector<int>{50, 50}));
}

// A bar of each orientation at rest (only a faint thumb) and under the mouse (arrows,
// track and a darker thumb), over a white window.
struct LookCase {
  const char* name;
  int orientation;
};

class ScrollBarLookTest : public ScrollBarTest, public ::testing::WithParamInterface<LookCase> {
 protected:
  // The client point of a place in the bar: along its axis and across it.
  win::Point local(int along, int across) const {
    return GetParam().orientation == SCROLL_BAR_HORIZONTAL ? win::Point{15 + along, 130 + across}
                                                           : win::Point{X + across, Y + along};
  }
  std::uint32_t shown(int along, int across) const {
    const win::Point p = local(along, across);
    return win::headless::pixel(hwnd, p.x, p.y);
  }
};

TEST_P(ScrollBarLookTest, RestShowsAFaintThumbAndHoverTheWholeBar) {
  const bool horizontal = GetParam().orientation == SCROLL_BAR_HORIZONTAL;
  const win::Point origin = local(0, 0);
  ASSERT_TRUE(bar.create(hwnd, origin.x, origin.y, horizontal ? LENGTH : 10, horizontal ? 10 : LENGTH,
                         {.position = 50, .orientation = GetParam().orientation}));
  // Track 10 .. 110 along the axis, thumb 50 long from 35.
  const std::uint32_t WHITE = win::headless::pixel(hwnd, 20, 20);
  constexpr std::uint32_t ALPHA_40 = 0xFFD7D7D7;
  // A triangle's inside: alpha 100 with some of its alpha 60 outline (antialiased).
  constexpr std::uint32_t ARROW = 0xFF909090;
  constexpr std::uint32_t TRACK_AND_THUMB = 0xFF7A7A7A;  // alpha 110 over alpha 40
  EXPECT_TRUE(near_colour(shown(60, 4), ALPHA_40, 3)) << "thumb at rest";
  EXPECT_TRUE(near_colour(shown(20, 4), WHITE, 0)) << "no track at rest";
  EXPECT_TRUE(near_colour(shown(100, 4), WHITE, 0));
  EXPECT_TRUE(near_colour(shown(3, 4), WHITE, 0)) << "no arrow at rest";

  const win::Point over = local(20, 4);
  win::headless::move_mouse(hwnd, over.x, over.y);
  advance(400ms);  // the hover fade
  save_window_png(hwnd, std::string("scroll_bar_") + GetParam().name + ".png");
  EXPECT_TRUE(near_colour(shown(60, 4), TRACK_AND_THUMB, 3)) << "thumb under the mouse";
  EXPECT_TRUE(near_colour(shown(20, 4), ALPHA_40, 3)) << "track";
  EXPECT_TRUE(near_colour(shown(100, 4), ALPHA_40, 3));
  EXPECT_TRUE(near_colour(shown(3, 4), ARROW, 16)) << "first arrow's triangle";
  EXPECT_TRUE(near_colour(shown(LENGTH - 5, 4), ARROW, 16)) << "second arrow's triangle";
  EXPECT_TRUE(near_colour(shown(60, -3), WHITE, 0)) << "nothing beyond the bar's 10 pixels";

  win::headless::move_mouse(hwnd, 20, 20);
  advance(400ms);
  EXPECT_TRUE(near_colour(shown(20, 4), WHITE, 0)) << "back to the faint thumb when the mouse leaves";
  EXPECT_TRUE(near_colour(shown(60, 4), ALPHA_40, 3));
}

INSTANTIATE_TEST_SUITE_P(ScrollBar, ScrollBarLookTest,
                         ::testing::Values(LookCase{"Vertical", SCROLL_BAR_VERTICAL},
                                           LookCase{"Horizontal", SCROLL_BAR_HORIZONTAL}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui
