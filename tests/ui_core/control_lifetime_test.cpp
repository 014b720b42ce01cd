// Controls deleted in the middle of the window's routing, by one of their own messages
// or by a window event about them: the routing stops using them at once and the
// window keeps no reference to them.
#include "ui_fixture.h"

#include <string_view>

namespace zuvo_test {
namespace {

using win::headless::key_press;
using win::headless::move_mouse;
using win::headless::press;
using win::headless::release;

// What the user does to the doomed control at {10, 10, 50, 30}; "other" lies at
// {100, 10, 50, 30}.
enum class Trigger {
  Click,             // move onto it, press and release
  RightClick,        // the same with the right button
  MoveOnto,          // from empty area onto it
  MoveOff,           // from it to empty area
  ReleaseElsewhere,  // press on it, release over the other control
  LeaveWindow,       // the mouse leaves the window while over it
  Deactivate,        // the window is deactivated while it is hovered
  DeactivatePress,   // the window is deactivated during a press on it
  Enter,             // Enter while it has the focus
  Mnemonic,          // its Alt mnemonic
  Render,            // the whole window is rendered anew
};

struct DeathCase {
  const char* name;
  Trigger trigger;
  win::Msg message;   // the control's message it dies on, 0 for none
  const char* event;  // the window event it dies in, "" for none
};

void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.name; }

void perform(Trigger trigger, win::Hwnd hwnd) {
  switch (trigger) {
    case Trigger::Click:
      move_mouse(hwnd, 20, 20);
      win::headless::click(hwnd, 20, 20);
      break;
    case Trigger::RightClick:
      move_mouse(hwnd, 20, 20);
      win::headless::click(hwnd, 20, 20, win::Button::right);
      break;
    case Trigger::MoveOnto:
      move_mouse(hwnd, 80, 100);
      move_mouse(hwnd, 20, 20);
      break;
    case Trigger::MoveOff:
      move_mouse(hwnd, 20, 20);
      move_mouse(hwnd, 80, 100);
      break;
    case Trigger::ReleaseElsewhere:
      move_mouse(hwnd, 20, 20);
      press(hwnd, 20, 20);
      move_mouse(hwnd, 110, 20);
      release(hwnd, 110, 20);
      break;
    case Trigger::LeaveWindow:
      move_mouse(hwnd, 20, 20);
      win::headless::leave(hwnd);
      break;
    case Trigger::Deactivate:
      move_mouse(hwnd, 20, 20);
      win::headless::deactivate(hwnd);
      break;
    case Trigger::DeactivatePress:
      move_mouse(hwnd, 20, 20);
      press(hwnd, 20, 20);
      win::headless::deactivate(hwnd);
      release(hwnd, 20, 20);
      break;
    case Trigger::Render:
      ui::host_of_window(hwnd)->render();
      break;
    case Trigger::Enter:
      key_press(win::VK_RETURN, "\r");
      break;
    case Trigger::Mnemonic:
      alt_press('D', "d");
      break;
  }
}

class SelfDeletion : public UiFixture, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(SelfDeletion, LeavesNoReferenceBehind) {
  const DeathCase& t = GetParam();
  auto doomed = std::make_unique<ProbeControl>("doomed");
  ASSERT_TRUE(doomed->create(hwnd, {10, 10, 50, 30}, ui::TYPE_PLAIN_BUTTON, true));
  ProbeControl& other = make_control(hwnd, {100, 10, 50, 30}, "other");
  host.set_accelerator(doomed.get(), 'D');
  if (t.trigger == Trigger::Enter) host.set_focus(doomed.get());
  if (t.message) doomed->actions[t.message] = [&] { doomed.reset(); };

  // Every window event reads the control it names: one that was freed would trip the
  // address sanitizer here.
  std::vector<int> event_types;
  const auto watch = [&](std::string_view event) {
    return [&, event](const ui::WindowEvent& e) {
      event_types.push_back(e.control ? e.control->type_id() : 0);
      if (event == t.event && doomed && e.control == doomed.get()) doomed.reset();
    };
  };
  host.set_mouse_down_handler(watch("mouse_down"));
  host.set_mouse_up_handler(watch("mouse_up"));
  host.set_click_handler(watch("click"));
  host.set_right_down_handler(watch("right_down"));
  host.set_right_up_handler(watch("right_up"));
  host.set_mouse_enter_handler(watch("mouse_enter"));
  host.set_mouse_leave_handler(watch("mouse_leave"));
  host.set_focus_gained_handler(watch("focus_gained"));
  host.set_focus_lost_handler(watch("focus_lost"));

  perform(t.trigger, hwnd);

  ASSERT_EQ(doomed, nullptr) << "the control was expected to be deleted on the way";
  EXPECT_EQ(host.pressed_control, nullptr);
  // A release over the other control moves the hover there.
  EXPECT_EQ(host.hovered_control, t.trigger == Trigger::ReleaseElsewhere ? &other : nullptr);
  EXPECT_EQ(host.focused_control, nullptr);
  EXPECT_EQ(host.keyboard_cue_control, nullptr);
  EXPECT_FALSE(host.capturing);
  EXPECT_EQ(win::get_capture(), win::Hwnd{});
  EXPECT_TRUE(host.accelerators.empty());

  // Later input reaches the control that is left, and nothing else.
  win::headless::activate(hwnd);
  move_mouse(hwnd, 110, 20);
  win::headless::click(hwnd, 110, 20);
  key_press(win::VK_RETURN, "\r");
  alt_press('D', "d");
  EXPECT_EQ(other.count(ui::UIM_CLICK), 2);
  EXPECT_EQ(host.focused_control, &other);
}

INSTANTIATE_TEST_SUITE_P(
    ControlLifetime, SelfDeletion,
    ::testing::Values(DeathCase{"QueryCapture", Trigger::Click, ui::UIM_QUERY_CAPTURE, ""},
                      DeathCase{"MouseDownEvent", Trigger::Click, 0, "mouse_down"},
                      DeathCase{"FocusGained", Trigger::Click, ui::UIM_FOCUS_GAINED, ""},
                      DeathCase{"FocusGainedEvent", Trigger::Click, 0, "focus_gained"},
                      DeathCase{"ButtonDown", Trigger::Click, win::WM_LBUTTONDOWN, ""},
                      DeathCase{"ButtonUp", Trigger::Click, win::WM_LBUTTONUP, ""},
                      DeathCase{"ControlClick", Trigger::Click, ui::UIM_CLICK, ""},
                      DeathCase{"ClickEvent", Trigger::Click, 0, "click"},
                      DeathCase{"RightDownEvent", Trigger::RightClick, 0, "right_down"},
                      DeathCase{"MouseEnter", Trigger::MoveOnto, ui::UIM_MOUSE_ENTER, ""},
                      DeathCase{"MouseEnterEvent", Trigger::MoveOnto, 0, "mouse_enter"},
                      DeathCase{"MouseLeaveOnMove", Trigger::MoveOff, ui::UIM_MOUSE_LEAVE, ""},
                      DeathCase{"MouseLeaveOnRelease", Trigger::ReleaseElsewhere, ui::UIM_MOUSE_LEAVE, ""},
                      DeathCase{"MouseLeaveEventOnRelease", Trigger::ReleaseElsewhere, 0, "mouse_leave"},
                      DeathCase{"LeavingTheWindow", Trigger::LeaveWindow, ui::UIM_MOUSE_LEAVE, ""},
                      DeathCase{"LeavingTheWindowEvent", Trigger::LeaveWindow, 0, "mouse_leave"},
                      DeathCase{"Deactivation", Trigger::Deactivate, ui::UIM_MOUSE_LEAVE, ""},
                      DeathCase{"DeactivationDuringAPress", Trigger::DeactivatePress, ui::UIM_FOCUS_LOST, ""},
                      DeathCase{"EnterClick", Trigger::Enter, ui::UIM_CLICK, ""},
                      DeathCase{"EnterClickEvent", Trigger::Enter, 0, "click"},
                      DeathCase{"MnemonicClick", Trigger::Mnemonic, ui::UIM_CLICK, ""},
                      DeathCase{"BackgroundChanged", Trigger::Render, ui::UIM_BACKGROUND_CHANGED, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zuvo_test
