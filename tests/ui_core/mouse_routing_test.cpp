// Mouse routing: hit-testing, hover, capture, clicks, double clicks and window drags.
#include "ui_fixture.h"

namespace zuvo_test {
namespace {

using win::headless::click;
using win::headless::move_mouse;
using win::headless::press;
using win::headless::release;

using MouseRouting = UiFixture;

struct HitCase {
  const char* name;
  const char* hidden;    // control made invisible, "" for none
  const char* disabled;  // control disabled, "" for none
  win::Point point;
  const char* hit;  // "" for none
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class HitTest : public UiFixture, public ::testing::WithParamInterface<HitCase> {};

// back {10,10,100,80} holds inner {20,20,30,30} and outside {0,0,8,8} (beyond its
// parent); front {60,40,80,60} lies on top of back.
TEST_P(HitTest, FindsTheTopMostVisibleEnabledControl) {
  const HitCase& t = GetParam();
  std::map<std::string, ProbeControl*> by_name;
  by_name["back"] = &make_control(hwnd, {10, 10, 100, 80}, "back");
  by_name["inner"] = &make_control(by_name["back"], {20, 20, 30, 30}, "inner");
  by_name["outside"] = &make_control(by_name["back"], {0, 0, 8, 8}, "outside");
  by_name["front"] = &make_control(hwnd, {60, 40, 80, 60}, "front");
  if (*t.hidden) by_name[t.hidden]->visible(false);
  if (*t.disabled) by_name[t.disabled]->disabled(true);

  ui::ControlBase* hit = ui::hit_test_control_tree(host.last_control, t.point.x, t.point.y);
  EXPECT_EQ(hit, *t.hit ? by_name[t.hit] : nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    MouseRouting, HitTest,
    ::testing::Values(HitCase{"Parent", "", "", {15, 15}, "back"},
                      HitCase{"Child", "", "", {25, 25}, "inner"},
                      HitCase{"TopMostOfTwo", "", "", {70, 50}, "front"},
                      HitCase{"LeftAndTopEdgesInside", "", "", {60, 40}, "front"},
                      HitCase{"RightAndBottomEdgesOutside", "", "", {140, 100}, ""},
                      HitCase{"ChildOutsideItsParent", "", "", {4, 4}, ""},
                      HitCase{"HiddenFallsThrough", "front", "", {70, 50}, "back"},
                      HitCase{"DisabledFallsThrough", "", "front", {70, 50}, "back"},
                      HitCase{"HiddenChildFallsToItsParent", "inner", "", {25, 25}, "back"},
                      HitCase{"HiddenParentHidesItsChildren", "back", "", {25, 25}, ""},
                      HitCase{"DisabledParentHidesItsChildren", "", "back", {25, 25}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MouseRouting, PressAndReleaseOnAControlClickIt) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 30});
  std::vector<ui::WindowEvent> clicks;
  host.set_click_handler([&](const ui::WindowEvent& e) { clicks.push_back(e); });
  move_mouse(hwnd, 20, 20);
  a.received.clear();

  click(hwnd, 20, 20);

  EXPECT_EQ(a.messages(), (std::vector<win::Msg>{ui::UIM_QUERY_CAPTURE, ui::UIM_FOCUS_GAINED, win::WM_LBUTTONDOWN,
                                                 win::WM_LBUTTONUP, ui::UIM_CLICK}));
  EXPECT_EQ(a.last(win::WM_LBUTTONUP).w, ui::to_param(&a));
  EXPECT_EQ(a.last(ui::UIM_CLICK).w, ui::to_param(&a));
  EXPECT_EQ(a.last(ui::UIM_CLICK).l, at(20, 20));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].window, hwnd);
  EXPECT_EQ(clicks[0].control, &a);
  EXPECT_EQ(clicks[0].type_id, ui::TYPE_PLAIN_BUTTON);
  EXPECT_EQ(host.focused_control, &a);
  EXPECT_FALSE(host.capturing);
  EXPECT_EQ(win::get_capture(), win::Hwnd{});
}

TEST_F(MouseRouting, ReleaseElsewhereMovesTheHoverWithoutAClick) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 30}, "a");
  ProbeControl& b = make_control(hwnd, {100, 10, 50, 30}, "b", false, ui::TYPE_TEXT_LABEL);
  int clicks = 0;
  host.set_click_handler([&](const ui::WindowEvent&) { ++clicks; });
  std::vector<ui::WindowEvent> leaves, enters;
  move_mouse(hwnd, 20, 20);
  press(hwnd, 20, 20);
  a.received.clear();
  b.received.clear();

  host.set_mouse_leave_handler([&](const ui::WindowEvent& e) { leaves.push_back(e); });
  host.set_mouse_enter_handler([&](const ui::WindowEvent& e) { enters.push_back(e); });
  move_mouse(hwnd, 110, 20);
  release(hwnd, 110, 20);

  // The pressed control has every mouse message, with its own handle as wParam.
  EXPECT_EQ(a.messages(), (std::vector<win::Msg>{win::WM_MOUSEMOVE, win::WM_LBUTTONUP, ui::UIM_MOUSE_LEAVE}));
  EXPECT_EQ(a.last(win::WM_MOUSEMOVE).w, ui::to_param(&a));
  EXPECT_EQ(a.last(ui::UIM_MOUSE_LEAVE).l, ui::to_param(&b));
  EXPECT_EQ(b.messages(), std::vector<win::Msg>{ui::UIM_MOUSE_ENTER});
  EXPECT_EQ(b.last(ui::UIM_MOUSE_ENTER).l, ui::to_param(&a));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(host.hovered_control, &b);
  // Each event names its control with that control's own type.
  ASSERT_EQ(leaves.size(), 1u);
  EXPECT_EQ(leaves[0].control, &a);
  EXPECT_EQ(leaves[0].type_id, ui::TYPE_PLAIN_BUTTON);
  ASSERT_EQ(enters.size(), 1u);
  EXPECT_EQ(enters[0].control, &b);
  EXPECT_EQ(enters[0].type_id, ui::TYPE_TEXT_LABEL);

  move_mouse(hwnd, 115, 20);  // already the hovered control: no second entry
  EXPECT_EQ(b.count(ui::UIM_MOUSE_ENTER), 1);
}

TEST_F(MouseRouting, DoubleClickClicksTwiceAndReportsOneDoubleClick) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 30});
  int double_bindings = 0;
  a.bind_event(win::WM_LBUTTONDBLCLK, [&](const ui::ControlEvent&) { ++double_bindings; });
  std::vector<ui::WindowEvent> doubles;
  host.set_double_click_handler([&](const ui::WindowEvent& e) { doubles.push_back(e); });
  move_mouse(hwnd, 20, 20);

  win::headless::double_click(hwnd, 20, 20);

  EXPECT_EQ(a.count(ui::UIM_CLICK), 2);
  EXPECT_EQ(a.count(win::WM_LBUTTONDBLCLK), 0);
  ASSERT_EQ(a.count(win::WM_LBUTTONDOWN), 2);
  EXPECT_EQ(a.last(win::WM_LBUTTONDOWN).w, ui::DOUBLE_CLICK_MARKER);
  EXPECT_EQ(double_bindings, 1);
  ASSERT_EQ(doubles.size(), 1u);
  EXPECT_EQ(doubles[0].control, &a);
}

struct PressCase {
  const char* name;
  bool on_control;
  bool focusable;
  std::optional<win::Lresult> capture_answer;
  bool drag_anywhere;
  bool drags;
  bool captures;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class PressWithoutCapture : public UiFixture, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressWithoutCapture, DragsTheWindowWhenAllowed) {
  const PressCase& t = GetParam();
  ProbeControl& c = make_control(hwnd, {10, 10, 50, 30}, "c", t.focusable, ui::TYPE_TEXT_LABEL);
  if (t.capture_answer) c.answers[ui::UIM_QUERY_CAPTURE] = *t.capture_answer;
  host.drag_anywhere(t.drag_anywhere);
  const win::Point p = t.on_control ? win::Point{20, 20} : win::Point{150, 100};

  press(hwnd, p.x, p.y);

  EXPECT_EQ(win::headless::backend().drags.size(), t.drags ? 1u : 0u);
  EXPECT_EQ(host.capturing, t.captures);
  EXPECT_EQ(host.pressed_control, t.captures ? &c : nullptr);
  EXPECT_EQ(c.count(win::WM_LBUTTONDOWN), t.on_control ? 1 : 0);
  release(hwnd, p.x, p.y);
  EXPECT_EQ(c.count(ui::UIM_CLICK), t.captures ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    MouseRouting, PressWithoutCapture,
    ::testing::Values(PressCase{"LabelDragsTheWindow", true, false, std::nullopt, true, true, false},
                      PressCase{"LabelWithoutDragAnywhere", true, false, std::nullopt, false, false, false},
                      PressCase{"CaptureAnswerTakesThePress", true, false, 0, true, false, true},
                      PressCase{"FocusableControlTakesThePress", true, true, std::nullopt, true, false, true},
                      PressCase{"EmptyAreaDragsTheWindow", false, false, std::nullopt, true, true, false},
                      PressCase{"EmptyAreaWithoutDragAnywhere", false, false, std::nullopt, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MouseRouting, PressKeepsTheMouseUntilReleasedOutsideTheWindow) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 30});
  move_mouse(hwnd, 20, 20);
  press(hwnd, 20, 20);

  win::headless::leave(hwnd);
  EXPECT_TRUE(host.capturing);
  EXPECT_EQ(win::get_capture(), hwnd);

  // The button comes up over no window of ours.
  win::headless::backend().set_cursor_pos({0, 0});
  win::input::mouse_button(win::Hwnd{}, {0, 0}, win::Button::left, false);
  win::pump_messages();

  ASSERT_EQ(a.count(win::WM_LBUTTONUP), 1);
  EXPECT_EQ(a.last(win::WM_LBUTTONUP).w, ui::to_param(&a));
  EXPECT_EQ(a.count(ui::UIM_CLICK), 0);
  EXPECT_EQ(a.count(ui::UIM_MOUSE_LEAVE), 1);
  EXPECT_FALSE(host.capturing);
  EXPECT_EQ(host.hovered_control, nullptr);
  EXPECT_EQ(win::get_capture(), win::Hwnd{});
}

TEST_F(MouseRouting, CaptureTakenByAnotherWindowEndsThePressWithoutAClick) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 30});
  const win::Hwnd other = win::create_window(0, "TestHost", "other", win::WS_OVERLAPPEDWINDOW, 400, 100, 100, 100);
  int clicks = 0;
  host.set_click_handler([&](const ui::WindowEvent&) { ++clicks; });
  move_mouse(hwnd, 20, 20);
  press(hwnd, 20, 20);
  ASSERT_TRUE(host.capturing);
  a.received.clear();

  win::set_capture(other);

  EXPECT_EQ(a.messages(), std::vector<win::Msg>{ui::UIM_MOUSE_LEAVE});
  EXPECT_FALSE(host.capturing);
  EXPECT_EQ(host.pressed_control, nullptr);
  EXPECT_EQ(host.hovered_control, nullptr);
  EXPECT_EQ(win::get_capture(), other);

  win::release_capture();
  release(hwnd, 20, 20);
  EXPECT_EQ(a.count(ui::UIM_CLICK), 0);
  EXPECT_EQ(clicks, 0);
}

TEST_F(MouseRouting, MouseInputIsIgnoredWhileBusy) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 30});
  host.set_busy(true);

  move_mouse(hwnd, 20, 20);
  win::headless::click(hwnd, 20, 20);
  win::headless::click(hwnd, 20, 20, win::Button::right);

  EXPECT_TRUE(a.received.empty());
  EXPECT_EQ(host.hovered_control, nullptr);
  EXPECT_EQ(host.focused_control, nullptr);
  EXPECT_FALSE(host.capturing);
  EXPECT_TRUE(win::headless::backend().drags.empty());

  host.set_busy(false);
  win::headless::click(hwnd, 20, 20);
  EXPECT_EQ(a.count(ui::UIM_CLICK), 1);
}

struct TopDoubleClickCase {
  const char* name;
  int caption_flags;
  int y;
  bool maximizes;
};

void PrintTo(const TopDoubleClickCase& c, std::ostream* os) { *os << c.name; }

class DoubleClickNearTheTop : public UiFixture, public ::testing::WithParamInterface<TopDoubleClickCase> {};

// A double click on empty area within 30 px of the top of a window with a maximize
// button maximizes it, or restores it when maximized, and starts a caption drag.
TEST_P(DoubleClickNearTheTop, MaximizesAndRestoresTheWindow) {
  const TopDoubleClickCase& t = GetParam();
  ui::HostWindow other;
  const win::Hwnd h = open_window(other, with_caption(t.caption_flags));
  other.drag_anywhere(false);  // only the double click may drag
  auto& drags = win::headless::backend().drags;

  win::headless::double_click(h, 100, t.y);
  win::pump_messages();
  EXPECT_EQ(win::is_zoomed(h), t.maximizes);
  EXPECT_EQ(drags.size(), t.maximizes ? 1u : 0u);

  win::headless::double_click(h, 100, t.y);
  win::pump_messages();
  EXPECT_FALSE(win::is_zoomed(h));
  EXPECT_EQ(drags.size(), t.maximizes ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(MouseRouting, DoubleClickNearTheTop,
                         ::testing::Values(TopDoubleClickCase{"NearTheTop", ui::CAPTION_MAXIMIZE, 20, true},
                                           TopDoubleClickCase{"BelowTheBand", ui::CAPTION_MAXIMIZE, 40, false},
                                           TopDoubleClickCase{"NoMaximizeButton", ui::CAPTION_CLOSE, 20, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CursorCase {
  const char* name;
  win::Point mouse;
  win::Cursor control_cursor;
  win::Cursor shown;
};

void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

class CursorChoice : public UiFixture, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorChoice, ShowsTheHoveredControlsCursorOrTheDefault) {
  const CursorCase& t = GetParam();
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 30});
  a.cursor(t.control_cursor);
  host.set_default_cursor(win::IDC_HAND);
  move_mouse(hwnd, t.mouse.x, t.mouse.y);
  win::headless::backend().shown_cursor = 0;

  EXPECT_EQ(win::send_message(hwnd, win::WM_SETCURSOR, win::to_param(hwnd),
                              win::make_lparam(static_cast<int>(win::HTCLIENT), static_cast<int>(win::WM_MOUSEMOVE))),
            1);
  EXPECT_EQ(win::headless::backend().shown_cursor, t.shown);
}

INSTANTIATE_TEST_SUITE_P(MouseRouting, CursorChoice,
                         ::testing::Values(CursorCase{"ControlWithoutCursor", {20, 20}, 0, win::IDC_HAND},
                                           CursorCase{"ControlWithCursor", {20, 20}, win::IDC_IBEAM, win::IDC_IBEAM},
                                           CursorCase{"EmptyArea", {150, 100}, win::IDC_IBEAM, win::IDC_HAND}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MouseRouting, DeactivationLeavesTheHoveredControlUntilTheMouseComesBack) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 30});
  move_mouse(hwnd, 20, 20);
  a.received.clear();

  win::headless::deactivate(hwnd);
  EXPECT_EQ(a.messages(), std::vector<win::Msg>{ui::UIM_MOUSE_LEAVE});
  EXPECT_EQ(host.hovered_control, nullptr);

  move_mouse(hwnd, 22, 22);
  EXPECT_EQ(a.count(ui::UIM_MOUSE_ENTER), 1);
  EXPECT_EQ(host.hovered_control, &a);
}

TEST_F(MouseRouting, DeactivationEndsAPressWithoutAClick) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 30});
  move_mouse(hwnd, 20, 20);
  press(hwnd, 20, 20);
  ASSERT_TRUE(host.capturing);

  win::headless::deactivate(hwnd);
  EXPECT_EQ(a.count(ui::UIM_FOCUS_LOST), 1);
  EXPECT_FALSE(host.capturing);
  EXPECT_EQ(win::get_capture(), win::Hwnd{});

  release(hwnd, 20, 20);
  EXPECT_EQ(a.count(ui::UIM_CLICK), 0);
}

// The button comes up after a deactivation ended the press: the press is over, and
// later activations give the control no focus.
TEST_F(MouseRouting, AButtonUpAfterADeactivationEndsThePressForGood) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 30});
  const struct {
    const char* name;
    std::function<void()> button_up;
  } ups[] = {
      {"over the window", [&] { release(hwnd, 20, 20); }},
      {"over no window of ours",
       [&] {
         win::input::mouse_button(win::Hwnd{}, {0, 0}, win::Button::left, false);
         win::pump_messages();
       }},
  };
  for (const auto& up : ups) {
    SCOPED_TRACE(up.name);
    move_mouse(hwnd, 20, 20);
    press(hwnd, 20, 20);
    ASSERT_EQ(host.pressed_control, &a);
    win::headless::deactivate(hwnd);
    up.button_up();
    a.received.clear();
    for (int i = 0; i < 2; ++i) {
      win::headless::activate(hwnd);
      win::headless::deactivate(hwnd);
    }
    EXPECT_EQ(a.count(ui::UIM_FOCUS_GAINED), 0);
    EXPECT_EQ(a.count(ui::UIM_CLICK), 0);
    EXPECT_EQ(host.pressed_control, nullptr);
    win::headless::activate(hwnd);
  }
}

// A reactivation while the button is still held gives the pressed control its focus
// back, as the press goes on.
TEST_F(MouseRouting, AReactivationDuringThePressGivesTheFocusBack) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 30});
  move_mouse(hwnd, 20, 20);
  press(hwnd, 20, 20);
  win::headless::deactivate(hwnd);
  a.received.clear();
  win::headless::activate(hwnd);
  EXPECT_EQ(a.count(ui::UIM_FOCUS_GAINED), 1);
  release(hwnd, 20, 20);
}

// A release while the window is busy (an animation) is not lost: it ends the press,
// without a click, and the next press goes where it is made.
TEST_F(MouseRouting, AReleaseWhileBusyEndsThePress) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 30});
  ProbeControl& b = make_control(hwnd, {80, 10, 50, 30});
  move_mouse(hwnd, 20, 20);
  press(hwnd, 20, 20);
  ASSERT_TRUE(host.capturing);
  host.set_busy(true);
  release(hwnd, 20, 20);
  EXPECT_FALSE(host.capturing);
  EXPECT_EQ(host.pressed_control, nullptr);
  EXPECT_EQ(win::get_capture(), win::Hwnd{});
  ASSERT_EQ(a.count(win::WM_LBUTTONUP), 1);
  EXPECT_EQ(a.last(win::WM_LBUTTONUP).w, ui::to_param(&a));
  EXPECT_EQ(a.count(ui::UIM_CLICK), 0);
  host.set_busy(false);

  a.received.clear();
  win::headless::click(hwnd, 90, 20);
  EXPECT_EQ(b.count(ui::UIM_CLICK), 1);
  EXPECT_EQ(a.count(win::WM_LBUTTONDOWN), 0);
}

// On this desktop the wheel scrolls what is under the pointer: the control there (a
// control's own part, such as its scroll bar, stands for the control), and the focused
// control only where no control is under the pointer.
TEST_F(MouseRouting, TheWheelGoesToTheControlUnderThePointer) {
  ProbeControl& focused = make_control(hwnd, {10, 10, 50, 30}, "focused");
  ProbeControl& list = make_control(hwnd, {80, 10, 100, 80}, "list");
  ProbeControl& bar = make_control(&list, {160, 10, 20, 80}, "bar");
  host.set_focus(&focused);
  win::pump_messages();
  const struct {
    const char* where;
    win::Point point;
    ProbeControl* receiver;
  } cases[] = {
      {"over the list", {100, 40}, &list},
      {"over the list's bar", {170, 40}, &list},
      {"over the focused control", {20, 20}, &focused},
      {"over no control", {100, 120}, &focused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    for (ProbeControl* p : {&focused, &list, &bar}) p->received.clear();
    win::input::mouse_wheel(hwnd, c.point, -120);
    win::pump_messages();
    for (ProbeControl* p : {&focused, &list, &bar})
      EXPECT_EQ(p->count(win::WM_MOUSEWHEEL), p == c.receiver ? 1 : 0) << p->name;
    ASSERT_EQ(c.receiver->count(win::WM_MOUSEWHEEL), 1);
    EXPECT_EQ(ui::high_word(static_cast<win::Lparam>(c.receiver->last(win::WM_MOUSEWHEEL).w)), -120);
  }
}

TEST_F(MouseRouting, AControlDeletedByItsOwnClickIsForgotten) {
  auto doomed = std::make_unique<ProbeControl>("doomed");
  ASSERT_TRUE(doomed->create(hwnd, {10, 10, 50, 30}, ui::TYPE_PLAIN_BUTTON, true));
  doomed->bind_event(ui::UIM_CLICK, [&](const ui::ControlEvent&) { doomed.reset(); });
  ProbeControl& other = make_control(hwnd, {100, 10, 50, 30});
  std::vector<ui::WindowEvent> clicks;
  host.set_click_handler([&](const ui::WindowEvent& e) { clicks.push_back(e); });
  move_mouse(hwnd, 20, 20);

  click(hwnd, 20, 20);
  ASSERT_EQ(doomed, nullptr);
  // The window still hears of the click and of the kind of control clicked, but is
  // not handed the freed object.
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].type_id, ui::TYPE_PLAIN_BUTTON);
  EXPECT_EQ(clicks[0].control, nullptr);
  EXPECT_EQ(host.hovered_control, nullptr);

  move_mouse(hwnd, 110, 20);  // must not touch the deleted control
  ASSERT_EQ(other.count(ui::UIM_MOUSE_ENTER), 1);
  EXPECT_EQ(other.last(ui::UIM_MOUSE_ENTER).l, 0);
}

}  // namespace
}  // namespace zuvo_test
