// The tooltip window on the manual clock: when it shows a tool's text, where, and what
// hides it; it never takes the activation; and the resize a window asks of the window
// system at an edge.
#include "platform/win/headless.h"
#include "platform/win/tooltip.h"
#include "platform/win/win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

namespace win {

inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {

using namespace std::chrono_literals;

// A window at (100, 100), 300 x 200, whose mouse messages reach its tooltip, as a window
// with tools relays them; its one tool covers client (20, 20)-(120, 60).
class TooltipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::start();
    register_class({"zuvo.test.tooltip.owner", [this](Hwnd h, Msg m, Wparam w, Lparam l) {
                      const bool mouse = (m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL) || m == WM_MOUSELEAVE;
                      if (mouse && tip) {
                        Message relayed;
                        relayed.hwnd = h, relayed.message = m, relayed.w = w, relayed.l = l;
                        send_message(tip, TTM_RELAYEVENT, 0, reinterpret_cast<Lparam>(&relayed));
                      }
                      if (m == WM_MOUSEMOVE) track_mouse_event(h, TME_LEAVE);
                      return def_window_proc(h, m, w, l);
                    }});
    owner = create_window(0, "zuvo.test.tooltip.owner", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    tip = create_window(0, TOOLTIPS_CLASS, "", WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0);
    ASSERT_TRUE(tip);
    tool.hwnd = owner;
    tool.rect = {20, 20, 120, 60};
    tool.text = "播放列表";
    send(TTM_ADDTOOL, tool);
  }
  void TearDown() override { shutdown(); }

  Lresult send(Msg message, const ToolInfo& info) {
    return send_message(tip, message, 0, reinterpret_cast<Lparam>(&info));
  }
  bool shown() const { return is_window_visible(tip); }
  Point place() const {
    const gdi::Rect r = get_window_rect(tip);
    return {r.left, r.top};
  }

  Hwnd owner;
  Hwnd tip;
  ToolInfo tool;
};

TEST_F(TooltipTest, ShowsTheTextBelowThePointerAfterTheMouseRests) {
  headless::move_mouse(owner, 40, 30);
  headless::advance(std::chrono::milliseconds(TOOLTIP_INITIAL_MS - 10));
  headless::move_mouse(owner, 41, 30);  // not resting yet: the delay starts again
  headless::advance(std::chrono::milliseconds(TOOLTIP_INITIAL_MS - 10));
  EXPECT_FALSE(shown());

  headless::advance(10ms);
  ASSERT_TRUE(shown());
  EXPECT_EQ(get_window_text(tip), "播放列表");
  EXPECT_EQ(place(), (Point{100 + 41, 100 + 30 + 20}));
  const gdi::Rect r = get_window_rect(tip);
  EXPECT_GT(r.width(), 20);
  EXPECT_GT(r.height(), 10);
  // The plain look: a light box with dark text inside.
  EXPECT_EQ(headless::pixel(tip, r.width() / 2, 1) >> 24, 0xFFu);
  // Shown, it stays while the mouse moves inside the tool, and never takes the activation.
  EXPECT_EQ(get_active_window(), owner);
  headless::move_mouse(owner, 80, 40);
  EXPECT_TRUE(shown());
  EXPECT_EQ(place(), (Point{100 + 41, 100 + 30 + 20}));
  EXPECT_EQ(get_active_window(), owner);
  EXPECT_EQ(get_focus(), owner);
  // The mouse goes through it to the window below.
  EXPECT_EQ(window_from_point({r.left + 2, r.top + 2}), owner);
}

struct HideCase {
  const char* name;
  void (*act)(Hwnd owner, Hwnd tip, const ToolInfo& tool);
  bool shows_again_in_the_tool;  // after resting inside the tool once more
};

void PrintTo(const HideCase& c, std::ostream* os) { *os << c.name; }

class TooltipHides : public TooltipTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(TooltipHides, AndTheTimersStop) {
  headless::move_mouse(owner, 40, 30);
  headless::advance(std::chrono::milliseconds(TOOLTIP_INITIAL_MS));
  ASSERT_TRUE(shown());

  GetParam().act(owner, tip, tool);
  EXPECT_FALSE(shown());
  EXPECT_FALSE(has_timer(tip, 1));
  EXPECT_FALSE(has_timer(tip, 2));

  headless::move_mouse(owner, 45, 35);
  headless::advance(std::chrono::milliseconds(TOOLTIP_INITIAL_MS));
  EXPECT_EQ(shown(), GetParam().shows_again_in_the_tool);
}

INSTANTIATE_TEST_SUITE_P(
    Tooltip, TooltipHides,
    ::testing::Values(
        HideCase{"LeavingTheRectangle", [](Hwnd owner, Hwnd, const ToolInfo&) { headless::move_mouse(owner, 200, 30); },
                 true},
        HideCase{"LeavingTheWindow", [](Hwnd owner, Hwnd, const ToolInfo&) { headless::leave(owner); }, true},
        // A press hides it until the mouse has left the tool.
        HideCase{"Press", [](Hwnd owner, Hwnd, const ToolInfo&) { headless::press(owner, 40, 30); }, false},
        HideCase{"AutomaticPop",
                 [](Hwnd, Hwnd, const ToolInfo&) { headless::advance(std::chrono::milliseconds(TOOLTIP_AUTOPOP_MS)); },
                 false},
        HideCase{"RemovingTheTool",
                 [](Hwnd, Hwnd tip, const ToolInfo& tool) {
                   send_message(tip, TTM_DELTOOL, 0, reinterpret_cast<Lparam>(&tool));
                 },
                 false},
        HideCase{"EmptyingTheText",
                 [](Hwnd, Hwnd tip, const ToolInfo& tool) {
                   ToolInfo empty = tool;
                   empty.text.clear();
                   send_message(tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<Lparam>(&empty));
                 },
                 false},
        HideCase{"MovingTheToolAway",
                 [](Hwnd, Hwnd tip, const ToolInfo& tool) {
                   ToolInfo moved = tool;
                   moved.rect = {150, 100, 250, 150};
                   send_message(tip, TTM_NEWTOOLRECT, 0, reinterpret_cast<Lparam>(&moved));
                 },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TooltipTest, ANewTextShowsAtOnce) {
  headless::move_mouse(owner, 40, 30);
  headless::advance(std::chrono::milliseconds(TOOLTIP_INITIAL_MS));
  const int narrow = get_window_rect(tip).width();
  ToolInfo longer = tool;
  longer.text = "播放列表 - 正在播放的歌曲";
  send(TTM_UPDATETIPTEXT, longer);
  EXPECT_TRUE(shown());
  EXPECT_EQ(get_window_text(tip), longer.text);
  EXPECT_GT(get_window_rect(tip).width(), narrow);
}

// A text wider than the tip may be breaks into lines.
TEST_F(TooltipTest, LongTextWrapsAtTheMaximumWidth) {
  headless::move_mouse(owner, 40, 30);
  headless::advance(std::chrono::milliseconds(TOOLTIP_INITIAL_MS));
  const int one_line = get_window_rect(tip).height();
  send_message(tip, TTM_SETMAXTIPWIDTH, 0, 120);
  ToolInfo longer = tool;
  longer.text = "正在播放的歌曲 - 一首名字很长很长的歌曲 - 歌手的名字";
  send(TTM_UPDATETIPTEXT, longer);
  const gdi::Rect r = get_window_rect(tip);
  EXPECT_LE(r.width(), 120);
  EXPECT_GE(r.height(), 2 * one_line - 10);
}

TEST_F(TooltipTest, WithoutAlwaysTipOnlyOverTheActiveWindow) {
  set_window_long(tip, GWL_STYLE, get_window_long(tip, GWL_STYLE) & ~std::intptr_t(TTS_ALWAYSTIP));
  const Hwnd other = create_window(0, "zuvo.test.tooltip.owner", "", WS_POPUP | WS_VISIBLE, 500, 500, 50, 50);
  ASSERT_EQ(get_active_window(), other);
  headless::move_mouse(owner, 40, 30);
  headless::advance(std::chrono::milliseconds(TOOLTIP_INITIAL_MS));
  EXPECT_FALSE(shown());
}

// The tip stays on the work area (1280 x 800 here): beside the right edge it moves
// left, below the bottom it shows above the pointer.
TEST(TooltipPosition, StaysOnTheWorkArea) {
  const gdi::Rect work{0, 0, 1280, 800};
  EXPECT_EQ(tooltip_position({100, 100}, {80, 20}, work), (Point{100, 120}));
  EXPECT_EQ(tooltip_position({1250, 100}, {80, 20}, work), (Point{1200, 120}));
  EXPECT_EQ(tooltip_position({100, 790}, {80, 20}, work), (Point{100, 768}));
  EXPECT_EQ(tooltip_position({-30, -30}, {80, 20}, work), (Point{0, 0}));
}

// WM_SYSCOMMAND with SC_SIZE and an edge (WMSZ_* 1 to 8) hands the resize to the window
// system at the matching edge; the headless display plays the user's drag, which keeps
// the window within its track sizes.
TEST(SizeCommand, StartsTheWindowSystemsResizeAtTheEdge) {
  headless::start();
  register_class({"zuvo.test.sized", [](Hwnd h, Msg m, Wparam w, Lparam l) -> Lresult {
                    if (m == WM_GETMINMAXINFO) {
                      reinterpret_cast<MinMaxInfo*>(l)->min_track_size = {120, 80};
                      return 0;
                    }
                    return def_window_proc(h, m, w, l);
                  }});
  const Hwnd h = create_window(0, "zuvo.test.sized", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
  for (int edge = 1; edge <= 8; ++edge) {
    send_message(h, WM_SYSCOMMAND, SC_SIZE | edge, 0);
    ASSERT_FALSE(headless::backend().resizes.empty());
    EXPECT_EQ(headless::backend().resizes.back(), (std::pair{h, static_cast<int>(HTLEFT) + edge - 1}));
  }
  send_message(h, WM_SYSCOMMAND, SC_SIZE | 4, 0);  // top-left
  ASSERT_TRUE(headless::finish_resize_drag(h, 250, 250));
  EXPECT_EQ(get_window_rect(h), (gdi::Rect{280, 220, 400, 300}));
  send_message(h, WM_SYSCOMMAND, SC_SIZE | 8, 0);  // bottom-right
  ASSERT_TRUE(headless::finish_resize_drag(h, 30, 40));
  EXPECT_EQ(get_window_rect(h), (gdi::Rect{280, 220, 430, 340}));
  // A maximized window is not resized at its edges.
  const std::size_t drags = headless::backend().resizes.size();
  show_window(h, SW_SHOWMAXIMIZED);
  send_message(h, WM_SYSCOMMAND, SC_SIZE | 2, 0);
  EXPECT_EQ(headless::backend().resizes.size(), drags);
  shutdown();
}

}  // namespace
}  // namespace win
