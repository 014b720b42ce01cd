// What the host does in place of a native frame: resizing at the edges, following size
// changes, its tooltip, and taking everything down with the window.
#include "ui_fixture.h"

#include "platform/win/core.h"
#include "ui_core/image_helpers.h"

#include <chrono>

namespace zuvo_test {
namespace {

using namespace std::chrono_literals;
using HostSizing = UiFixture;
// The fixture's window size.
constexpr int W = 200, H = 150;

struct EdgeCase {
  int x, y;
  int edge;
  win::Cursor cursor;  // 0: the cursor is left alone
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }

class BorderHitTest : public UiFixture, public ::testing::WithParamInterface<EdgeCase> {};

// The bands are 8 pixels at the top and the left (10 at the left for the corners) and
// 10 at the bottom and the right.
TEST_P(BorderHitTest, FindsTheEdgeAndShowsItsCursor) {
  const EdgeCase& c = GetParam();
  win::headless::backend().shown_cursor = 1;
  EXPECT_EQ(ui::border_hit_test(at(c.x, c.y), W, H), c.edge);
  EXPECT_EQ(win::headless::backend().shown_cursor, c.cursor ? c.cursor : 1);
}

INSTANTIATE_TEST_SUITE_P(HostSizing, BorderHitTest,
                         ::testing::Values(EdgeCase{9, 5, ui::EDGE_TOP_LEFT, win::IDC_SIZENWSE},
                                           EdgeCase{9, 20, 0, 0}, EdgeCase{7, 20, ui::EDGE_LEFT, win::IDC_SIZEWE},
                                           EdgeCase{W - 10, 20, 0, 0},
                                           EdgeCase{W - 9, 20, ui::EDGE_RIGHT, win::IDC_SIZEWE},
                                           EdgeCase{100, 7, ui::EDGE_TOP, win::IDC_SIZENS}, EdgeCase{100, 8, 0, 0},
                                           EdgeCase{W - 9, 7, ui::EDGE_TOP_RIGHT, win::IDC_SIZENESW},
                                           EdgeCase{9, H - 9, ui::EDGE_BOTTOM_LEFT, win::IDC_SIZENESW},
                                           EdgeCase{W - 9, H - 9, ui::EDGE_BOTTOM_RIGHT, win::IDC_SIZENWSE},
                                           EdgeCase{100, H - 9, ui::EDGE_BOTTOM, win::IDC_SIZENS},
                                           EdgeCase{100, H - 10, 0, 0}));

// The mouse on an edge leaves the control under it; a press there resizes the window
// through the window system and never reaches the control. The new size follows.
TEST_F(HostSizing, PressOnAnEdgeResizesTheWindow) {
  ProbeControl& c = make_control(hwnd, {150, 40, 50, 60}, "edge");
  std::vector<win::Size> resized;
  host.set_resized_handler([&](win::Hwnd, int w, int h) { resized.push_back({w, h}); });
  win::headless::move_mouse(hwnd, 160, 60);
  ASSERT_EQ(host.hovered_control, &c);

  win::headless::move_mouse(hwnd, W - 5, 60);
  EXPECT_EQ(c.count(ui::UIM_MOUSE_LEAVE), 1);
  EXPECT_EQ(host.hovered_control, nullptr);
  win::headless::press(hwnd, W - 5, 60);
  EXPECT_EQ(c.count(win::WM_LBUTTONDOWN), 0);
  ASSERT_FALSE(win::headless::backend().resizes.empty());
  EXPECT_EQ(win::headless::backend().resizes.back(), (std::pair{hwnd, static_cast<int>(win::HTRIGHT)}));

  ASSERT_TRUE(win::headless::finish_resize_drag(hwnd, 40, 0));
  win::headless::release(hwnd, W + 35, 60);
  EXPECT_EQ(host.client_size, (win::Size{W + 40, H}));
  EXPECT_EQ(resized, (std::vector<win::Size>{{W + 40, H}}));
  EXPECT_EQ(host.back_bitmap->width(), W + 40);
  EXPECT_EQ(host.background_bitmap->width(), W + 40);
  // The new margin is drawn: transparent outside the panel, the panel inside.
  EXPECT_EQ(win::headless::pixel(hwnd, W + 38, 75) >> 24, 0u);
  EXPECT_NE(win::headless::pixel(hwnd, W + 20, 75) >> 24, 0u);
}

// Dragged smaller than it may be, the window keeps its minimum track size (36 x 38
// without caption buttons).
TEST_F(HostSizing, ResizeKeepsTheMinimumTrackSize) {
  win::headless::press(hwnd, W - 3, H - 3);
  ASSERT_TRUE(win::headless::finish_resize_drag(hwnd, -500, -500));
  EXPECT_EQ(win::get_window_rect(hwnd), (gdi::Rect{100, 100, 136, 138}));
  EXPECT_EQ(host.client_size, (win::Size{36, 38}));
  EXPECT_EQ(host.back_bitmap->height(), 38);
}

struct RefusalCase {
  const char* name;
  void (*prepare)(ui::HostWindow& host, win::Hwnd hwnd);
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class EdgeRefused : public UiFixture, public ::testing::WithParamInterface<RefusalCase> {};

// No edge resizing for a maximized window, a window that is not resizable, or while a
// control holds the mouse: the mouse goes on to the controls.
TEST_P(EdgeRefused, LetsTheMouseReachTheControls) {
  ProbeControl& c = make_control(hwnd, {0, 40, 50, 60}, "left");
  ProbeControl& holder = make_control(hwnd, {60, 40, 50, 60}, "holder");
  GetParam().prepare(host, hwnd);
  const std::size_t drags = win::headless::backend().resizes.size();
  const bool holding = host.capturing;
  ProbeControl& target = holding ? holder : c;
  target.received.clear();

  win::headless::move_mouse(hwnd, 3, 60);
  // A held press goes on; otherwise a new one starts on the edge.
  const win::Msg last = holding ? win::WM_LBUTTONUP : win::WM_LBUTTONDOWN;
  if (holding)
    win::headless::release(hwnd, 3, 60);
  else
    win::headless::press(hwnd, 3, 60);

  EXPECT_EQ(win::headless::backend().resizes.size(), drags);
  EXPECT_NE(win::headless::backend().shown_cursor, win::IDC_SIZEWE);
  EXPECT_EQ(target.count(win::WM_MOUSEMOVE), 1);
  EXPECT_EQ(target.count(last), 1);
}

INSTANTIATE_TEST_SUITE_P(
    HostSizing, EdgeRefused,
    ::testing::Values(RefusalCase{"Maximized", [](ui::HostWindow&, win::Hwnd h) { win::show_window(h, win::SW_SHOWMAXIMIZED); }},
                      RefusalCase{"NotResizable", [](ui::HostWindow& host, win::Hwnd) { host.resizable = false; }},
                      RefusalCase{"ControlHoldsTheMouse",
                                  [](ui::HostWindow&, win::Hwnd h) { win::headless::press(h, 80, 60); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Minimizing, and a size the window has already, change nothing.
TEST_F(HostSizing, MinimizedOrUnchangedSizeChangesNothing) {
  int resized = 0;
  host.set_resized_handler([&](win::Hwnd, int, int) { ++resized; });
  const std::uint64_t buffers = host.buffers_generation();
  win::send_message(hwnd, win::WM_SIZE, win::SIZE_MINIMIZED, win::make_lparam(0, 0));
  win::send_message(hwnd, win::WM_SIZE, win::SIZE_RESTORED, win::make_lparam(W, H));
  win::move_window(hwnd, 100, 100, W, H);
  EXPECT_EQ(resized, 0);
  EXPECT_EQ(host.buffers_generation(), buffers);
}

// The resized handler runs before the buffers change and may move controls for the new
// size; what it asks to compose waits for the new buffers, where it then shows.
TEST_F(HostSizing, ResizedHandlerMovesControlsBeforeTheRender) {
  ProbeControl& c = make_control(hwnd, {20, 20, 30, 30}, "follows");
  bool busy_in_handler = false;
  int buffer_width_in_handler = 0;
  host.set_resized_handler([&](win::Hwnd, int w, int h) {
    busy_in_handler = host.busy;
    buffer_width_in_handler = host.back_bitmap->width();
    c.move(w - 50, h - 50);
  });
  win::move_window(hwnd, 100, 100, 300, 250);
  EXPECT_TRUE(busy_in_handler);
  EXPECT_EQ(buffer_width_in_handler, W);
  EXPECT_FALSE(host.busy);
  EXPECT_EQ(win::headless::pixel(hwnd, 260, 210), c.colour);
  EXPECT_NE(win::headless::pixel(hwnd, 30, 30), c.colour);
}

// A window attached with neither a picture nor a colour is black (alpha 254), the
// colour its automatic text colours are chosen against.
TEST_F(HostSizing, AttachedWithoutBackgroundIsBlack) {
  EXPECT_EQ(host.background_colour, 0);
  EXPECT_EQ(win::headless::pixel(hwnd, 100, 75), ui::rgb_to_argb(0));
}

// The tooltip follows the control the mouse entered: its text after the delay, below
// the pointer; nothing over a control without one; gone with its control.
TEST_F(HostSizing, TooltipShowsTheTextOfTheControlEntered) {
  ProbeControl& tipped = make_control(hwnd, {20, 40, 60, 40}, "tipped");
  ProbeControl& plain = make_control(hwnd, {100, 40, 60, 40}, "plain");
  tipped.tooltip("下一首");
  ASSERT_TRUE(host.tooltip_window);
  const win::Hwnd tip = host.tooltip_window;

  win::headless::move_mouse(hwnd, 30, 50);
  win::headless::advance(std::chrono::milliseconds(win::TOOLTIP_INITIAL_MS - 1));
  EXPECT_FALSE(win::is_window_visible(tip));
  win::headless::advance(1ms);
  ASSERT_TRUE(win::is_window_visible(tip));
  EXPECT_EQ(win::get_window_text(tip), "下一首");
  const gdi::Rect r = win::get_window_rect(tip);
  EXPECT_EQ(r.left, 100 + 30);
  EXPECT_EQ(r.top, 100 + 50 + 20);
  // A light panel (the window system's plain look: the fixture installs no other).
  EXPECT_GE(win::headless::pixel(tip, r.width() / 2, 2) & 0xFF, 0xE0u);
  // Publishing a new text shows it at once.
  tipped.tooltip("上一首", true);
  EXPECT_EQ(win::get_window_text(tip), "上一首");

  win::headless::move_mouse(hwnd, 120, 50);
  EXPECT_FALSE(win::is_window_visible(tip));
  win::headless::advance(std::chrono::milliseconds(win::TOOLTIP_INITIAL_MS));
  EXPECT_FALSE(win::is_window_visible(tip)) << "no tip of another control over " << plain.name;

  win::headless::move_mouse(hwnd, 30, 50);
  win::headless::advance(std::chrono::milliseconds(win::TOOLTIP_INITIAL_MS));
  ASSERT_TRUE(win::is_window_visible(tip));
  tipped.destroy();
  EXPECT_FALSE(win::is_window_visible(tip));
  EXPECT_EQ(host.tool_control, nullptr);
}

// A press hides the tip before its handler runs, and it stays hidden while the pointer
// rests: a handler that runs a nested loop (a popup menu) shows no tip over it.
TEST_F(HostSizing, PressWithANestedLoopShowsNoTip) {
  ProbeControl& tipped = make_control(hwnd, {20, 40, 60, 40}, "tipped");
  tipped.tooltip("下载此歌曲");
  const win::Hwnd tip = host.tooltip_window;
  ASSERT_TRUE(tip);
  bool shown_in_handler = true;
  tipped.bind_event(win::WM_RBUTTONDOWN, [&](const ui::ControlEvent&) {
    // The menu's window appears around the resting pointer and lets it through where it
    // is clear: the window under the pointer sees it leave and come back, unmoved.
    win::headless::leave(hwnd);
    win::headless::move_mouse(hwnd, 30, 50);
    win::headless::advance(std::chrono::milliseconds(2 * win::TOOLTIP_INITIAL_MS));
    shown_in_handler = win::is_window_visible(tip);
  });
  win::headless::move_mouse(hwnd, 30, 50);
  win::headless::click(hwnd, 30, 50, win::Button::right);
  EXPECT_FALSE(shown_in_handler);
  win::headless::advance(std::chrono::milliseconds(2 * win::TOOLTIP_INITIAL_MS));
  EXPECT_FALSE(win::is_window_visible(tip));
}

// Destroying the window releases the host's controls, tooltip, buffers and timers.
TEST_F(HostSizing, DestroyReleasesEverything) {
  ProbeControl& c = make_control(hwnd, {20, 40, 60, 40}, "timed");
  c.tooltip("提示");
  c.transition_frames(5, 50);
  win::set_timer(hwnd, c.own_timer_id(), 100);
  win::headless::move_mouse(hwnd, 30, 50);
  win::headless::advance(std::chrono::milliseconds(win::TOOLTIP_INITIAL_MS));
  c.repaint();  // a transition runs
  const win::Hwnd tip = host.tooltip_window;
  ASSERT_TRUE(win::is_window_visible(tip));

  win::destroy_window(hwnd);

  EXPECT_EQ(c.handle(), nullptr);
  EXPECT_FALSE(win::is_window(tip));
  EXPECT_EQ(host.tooltip_window, win::Hwnd{});
  EXPECT_EQ(host.tool_control, nullptr);
  EXPECT_FALSE(host.back_dc || host.back_bitmap || host.back_graphics || host.background_dc || host.window_dc);
  EXPECT_EQ(host.frame_region, nullptr);
  EXPECT_FALSE(host.busy);
  EXPECT_FALSE(win::detail::next_timer_due().has_value()) << "a timer is left in the window system";
}

TEST_F(HostSizing, SettingsAreStoredAsGiven) {
  host.set_default_cursor(win::IDC_HAND);
  EXPECT_EQ(host.default_cursor, win::load_cursor(win::IDC_HAND));
  host.set_default_cursor(12345, true);
  EXPECT_EQ(host.default_cursor, 12345);
  // An id the window system does not know is no cursor; the window then shows the arrow.
  host.set_default_cursor(12345);
  EXPECT_EQ(host.default_cursor, 0);
  win::headless::backend().shown_cursor = 0;
  win::headless::move_mouse(hwnd, 100, 75);
  EXPECT_EQ(win::send_message(hwnd, win::WM_SETCURSOR, win::to_param(hwnd), 0), 1);
  EXPECT_EQ(win::headless::backend().shown_cursor, win::IDC_ARROW);
  host.set_close_animation(2);
  EXPECT_EQ(host.close_animation, 2);
  EXPECT_TRUE(host.drag_anywhere());
  EXPECT_FALSE(host.drag_anywhere(false));
  EXPECT_FALSE(host.drag_anywhere());
}

}  // namespace
}  // namespace zuvo_test
