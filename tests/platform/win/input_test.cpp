// Input reported by the display becoming window messages: buttons, double clicks,
// capture, mouse leave, activation and keys.
#include "platform/win/headless.h"
#include "platform/win/win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace win {
namespace {

struct Seen {
  Hwnd hwnd;
  Msg message;
  Wparam w;
  Lparam l;
};

// What a test expects: the window, the message and, for mouse messages, the client point.
struct Event {
  Hwnd hwnd;
  Msg message;
  int x = 0;
  int y = 0;
  bool operator==(const Event&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << "{" << e.hwnd.id << ", 0x" << std::hex << e.message << std::dec << ", " << e.x << ", " << e.y << "}";
  }
};

const std::set<Msg> MOUSE{WM_MOUSEMOVE,  WM_LBUTTONDOWN, WM_LBUTTONUP,  WM_LBUTTONDBLCLK,
                          WM_RBUTTONDOWN, WM_RBUTTONUP,   WM_MOUSELEAVE};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::start();
    const WindowProc record = [this](Hwnd h, Msg m, Wparam w, Lparam l) {
      seen.push_back({h, m, w, l});
      return def_window_proc(h, m, w, l);
    };
    register_class({"zuvo.test.input", record});
    register_class({"zuvo.test.input.dbl", record, CS_DBLCLKS});
    a = create_window(0, "zuvo.test.input.dbl", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
    b = create_window(0, "zuvo.test.input", "", WS_POPUP | WS_VISIBLE, 400, 100, 200, 100);
    twin = create_window(0, "zuvo.test.input.dbl", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
    seen.clear();
  }
  void TearDown() override { shutdown(); }

  std::vector<Event> mouse_events() const {
    std::vector<Event> out;
    for (const Seen& s : seen)
      if (MOUSE.count(s.message))
        out.push_back({s.hwnd, s.message, s.message == WM_MOUSELEAVE ? 0 : get_x_lparam(s.l),
                       s.message == WM_MOUSELEAVE ? 0 : get_y_lparam(s.l)});
    return out;
  }

  Hwnd a;  // accepts double clicks
  Hwnd b;  // does not
  Hwnd twin;  // like a, at the same place
  std::vector<Seen> seen;
};

TEST_F(InputTest, ButtonsArriveWithClientCoordinatesAndButtonState) {
  headless::press(a, 10, 20);
  headless::release(a, 11, 21);
  headless::click(b, 3, 4, Button::right);

  const std::vector<Event> expected{{a, WM_LBUTTONDOWN, 10, 20},
                                    {a, WM_LBUTTONUP, 11, 21},
                                    {b, WM_RBUTTONDOWN, 3, 4},
                                    {b, WM_RBUTTONUP, 3, 4}};
  EXPECT_EQ(mouse_events(), expected);
  for (const Seen& s : seen) {
    if (s.message == WM_LBUTTONDOWN || s.message == WM_LBUTTONUP) {
      EXPECT_EQ(s.w & MK_LBUTTON, s.message == WM_LBUTTONDOWN ? MK_LBUTTON : 0);
    }
  }
}

struct Click {
  int after_ms;  // since the previous click
  int x;
  bool on_twin = false;
};

struct ClickCase {
  const char* name;
  bool double_click_class;
  std::vector<Click> clicks;
  std::vector<Msg> expected;
  friend std::ostream& operator<<(std::ostream& os, const ClickCase& c) { return os << c.name; }
};

class DoubleClick : public InputTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DoubleClick, FollowsTimeDistanceWindowAndClass) {
  const ClickCase& c = GetParam();
  const Hwnd first = c.double_click_class ? a : b;
  for (const Click& click : c.clicks) {
    headless::advance(std::chrono::milliseconds(click.after_ms));
    headless::click(click.on_twin ? twin : first, click.x, 10);
  }
  std::vector<Msg> got;
  for (const Event& e : mouse_events())
    if (e.message != WM_MOUSEMOVE) got.push_back(e.message);
  EXPECT_EQ(got, c.expected);
}

constexpr Msg DOWN = WM_LBUTTONDOWN, UP = WM_LBUTTONUP, DBL = WM_LBUTTONDBLCLK;

INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleClick,
    ::testing::Values(ClickCase{"Quick", true, {{0, 10}, {100, 10}}, {DOWN, UP, DBL, UP}},
                      ClickCase{"AtTheLimits", true, {{0, 10}, {500, 14}}, {DOWN, UP, DBL, UP}},
                      ClickCase{"TooLate", true, {{0, 10}, {501, 10}}, {DOWN, UP, DOWN, UP}},
                      ClickCase{"TooFar", true, {{0, 10}, {0, 15}}, {DOWN, UP, DOWN, UP}},
                      ClickCase{"ClassWithout", false, {{0, 10}, {0, 10}}, {DOWN, UP, DOWN, UP}},
                      ClickCase{"OtherWindow", true, {{0, 10}, {0, 10, true}}, {DOWN, UP, DOWN, UP}},
                      ClickCase{"ThirdIsPlain", true, {{0, 10}, {0, 10}, {0, 10}}, {DOWN, UP, DBL, UP, DOWN, UP}},
                      ClickCase{"FourthPairsWithThird", true, {{0, 10}, {0, 10}, {0, 10}, {0, 10}},
                                {DOWN, UP, DBL, UP, DOWN, UP, DBL, UP}}),
    [](const auto& info) { return std::string(info.param.name); });

// Moves that pile up while the program is busy arrive as one, at the latest place,
// and the window chooses the cursor as that move is taken.
TEST_F(InputTest, PiledUpMovesArriveAsOneAfterTheCursorChoice) {
  for (int x = 10; x <= 50; x += 10) input::mouse_move(twin, {x, 20});
  pump_messages();
  std::vector<Msg> order;
  for (const Seen& s : seen)
    if (s.message == WM_SETCURSOR || s.message == WM_MOUSEMOVE) order.push_back(s.message);
  EXPECT_EQ(order, (std::vector<Msg>{WM_SETCURSOR, WM_MOUSEMOVE}));
  EXPECT_EQ(mouse_events(), (std::vector<Event>{{twin, WM_MOUSEMOVE, 50, 20}}));
}

TEST_F(InputTest, CaptureRoutesTheMouseOutsideTheWindow) {
  headless::press(a, 10, 10);
  set_capture(a);
  headless::move_mouse({}, 50, 60);  // over no window: screen coordinates
  headless::move_mouse(b, 5, 5);     // over another window
  headless::release({}, 40, 50);
  release_capture();
  headless::move_mouse(b, 6, 6);

  const std::vector<Event> expected{{a, WM_LBUTTONDOWN, 10, 10},
                                    {a, WM_MOUSEMOVE, -50, -40},
                                    {a, WM_MOUSEMOVE, 305, 5},
                                    {a, WM_LBUTTONUP, -60, -50},
                                    {b, WM_MOUSEMOVE, 6, 6}};
  EXPECT_EQ(mouse_events(), expected);
}

TEST_F(InputTest, TrackedLeaveArrivesOnceWhenThePointerGoes) {
  headless::move_mouse(a, 5, 5);
  ASSERT_TRUE(track_mouse_event(a, TME_LEAVE));
  headless::move_mouse(a, 6, 6);
  headless::move_mouse(b, 5, 5);
  headless::leave(b);
  headless::move_mouse(a, 7, 7);  // back, but no longer tracked
  headless::leave(a);

  const std::vector<Event> expected{{a, WM_MOUSEMOVE, 5, 5}, {a, WM_MOUSEMOVE, 6, 6}, {a, WM_MOUSELEAVE},
                                    {b, WM_MOUSEMOVE, 5, 5}, {a, WM_MOUSEMOVE, 7, 7}};
  EXPECT_EQ(mouse_events(), expected);
}

TEST_F(InputTest, LeaveWaitsWhileTheWindowHoldsTheCapture) {
  headless::move_mouse(a, 5, 5);
  track_mouse_event(a, TME_LEAVE);
  set_capture(a);
  headless::leave(a);
  headless::move_mouse({}, 0, 0);
  EXPECT_EQ(mouse_events().back(), (Event{a, WM_MOUSEMOVE, -100, -100}));

  release_capture();
  pump_messages();
  release_capture();
  pump_messages();

  const auto events = mouse_events();
  EXPECT_EQ(std::count(events.begin(), events.end(), Event{a, WM_MOUSELEAVE}), 1);
  EXPECT_EQ(events.back(), (Event{a, WM_MOUSELEAVE}));
}

TEST_F(InputTest, ActivationTellsBothWindowsAboutEachOther) {
  headless::activate(a);
  seen.clear();

  headless::activate(b);
  headless::deactivate(b);
  headless::press(a, 1, 1);  // a press activates before it is handled

  std::vector<std::vector<std::intptr_t>> got;
  for (const Seen& s : seen)
    if (s.message == WM_ACTIVATE || s.message == WM_LBUTTONDOWN) got.push_back({s.hwnd.id, s.message, s.w, s.l});
  const std::vector<std::vector<std::intptr_t>> expected{
      {a.id, WM_ACTIVATE, WA_INACTIVE, b.id}, {b.id, WM_ACTIVATE, WA_ACTIVE, a.id},
      {b.id, WM_ACTIVATE, WA_INACTIVE, 0},    {a.id, WM_ACTIVATE, WA_ACTIVE, 0},
      {a.id, WM_LBUTTONDOWN, MK_LBUTTON, make_lparam(1, 1)}};
  EXPECT_EQ(got, expected);
  EXPECT_EQ(get_active_window(), a);
  EXPECT_EQ(get_focus(), a);
}

struct KeyMessage {
  Msg message;
  Wparam w;
  bool alt_bit;  // lParam bit 29: Alt was down
  bool operator==(const KeyMessage&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const KeyMessage& k) {
    return os << "{0x" << std::hex << k.message << ", 0x" << k.w << std::dec << ", " << k.alt_bit << "}";
  }
};

struct KeyCase {
  const char* name;
  bool alt_held;
  int vk;
  const char* typed;
  std::vector<KeyMessage> expected;  // what the focused window gets for the key
  friend std::ostream& operator<<(std::ostream& os, const KeyCase& c) { return os << c.name; }
};

class Keys : public InputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, BecomeKeyAndCharacterMessages) {
  const KeyCase& c = GetParam();
  headless::activate(b);
  set_focus(a);  // keys go to the focus, not to the active window
  if (c.alt_held) headless::key_down(VK_MENU);
  seen.clear();

  headless::key_down(c.vk, c.typed);
  EXPECT_NE(get_key_state(c.vk) & 0x8000, 0);
  headless::key_up(c.vk);
  EXPECT_EQ(get_key_state(c.vk), 0);

  std::vector<KeyMessage> got;
  for (const Seen& s : seen) {
    if (s.message < WM_KEYDOWN || s.message > WM_SYSCHAR) continue;
    EXPECT_EQ(s.hwnd, a);
    got.push_back({s.message, s.w, ((s.l >> 29) & 1) != 0});
  }
  EXPECT_EQ(got, c.expected);
}

// Events that arrive in one batch (Control, C, C up, Control up) are read back, while
// each message is handled, in the state they were in when that message was made: the
// C sees Control held although Control's release has already arrived.
TEST_F(InputTest, KeyStateFollowsTheMessageBeingHandled) {
  headless::activate(a);
  set_focus(a);
  std::vector<std::pair<Msg, bool>> control_held;
  register_class({"zuvo.test.input.state", [&](Hwnd h, Msg m, Wparam w, Lparam l) {
                    if (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP)
                      control_held.push_back({m, get_key_state(VK_CONTROL) < 0 && (m != WM_LBUTTONUP || get_key_state(VK_LBUTTON) >= 0)});
                    return def_window_proc(h, m, w, l);
                  }});
  const Hwnd window = create_window(0, "zuvo.test.input.state", "", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50);
  headless::activate(window);
  set_focus(window);

  input::key(VK_CONTROL, true);
  input::key('C', true);
  input::mouse_button(window, {5, 5}, Button::left, true);
  input::mouse_button(window, {5, 5}, Button::left, false);
  input::key('C', false);
  input::key(VK_CONTROL, false);
  EXPECT_LT(get_async_key_state(VK_CONTROL), 1);
  pump_messages();

  const std::vector<std::pair<Msg, bool>> expected{{WM_KEYDOWN, true},     {WM_KEYDOWN, true}, {WM_LBUTTONDOWN, true},
                                                    {WM_LBUTTONUP, true},   {WM_KEYUP, true},   {WM_KEYUP, false}};
  EXPECT_EQ(control_held, expected);
  EXPECT_GE(get_key_state(VK_CONTROL), 0);
  EXPECT_GE(get_key_state('C'), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Keys,
    ::testing::Values(
        KeyCase{"Letter", false, 'A', "a", {{WM_KEYDOWN, 'A', false}, {WM_CHAR, 'a', false}, {WM_KEYUP, 'A', false}}},
        KeyCase{"WithAlt", true, 'A', "a",
                {{WM_SYSKEYDOWN, 'A', true}, {WM_SYSCHAR, 'a', true}, {WM_SYSKEYUP, 'A', true}}},
        KeyCase{"NoText", false, VK_LEFT, "", {{WM_KEYDOWN, VK_LEFT, false}, {WM_KEYUP, VK_LEFT, false}}},
        KeyCase{"CodePoints", false, 'X', "中😀",
                {{WM_KEYDOWN, 'X', false}, {WM_CHAR, 0x4E2D, false}, {WM_CHAR, 0x1F600, false}, {WM_KEYUP, 'X', false}}},
        KeyCase{"AltItself", false, VK_MENU, "", {{WM_SYSKEYDOWN, VK_MENU, true}, {WM_SYSKEYUP, VK_MENU, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace win
