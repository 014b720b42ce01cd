// Mouse, focus and keyboard routing of a framework window: hit-testing, hover,
// capture, clicks, window drags, Tab, Enter/Space and Alt mnemonics.
//
// Every handler the routing calls (a control's message, a window event, a message the
// window sends itself) may destroy or delete any control. After each such call a
// control kept in a local is checked with live_control before it is used again.
#include "ui_core/host_window.h"

#include <cctype>

namespace ui {

ControlBase* hit_test_control_tree(ControlBase* last, int x, int y) {
  for (ControlBase* c = last; c; c = c->previous_sibling()) {
    if (!c->visible() || c->disabled() || !point_in_rect_f(c->current_rect(), x, y)) continue;
    if (c->last_child())
      if (ControlBase* inner = hit_test_control_tree(c->last_child(), x, y)) return inner;
    return c;
  }
  return nullptr;
}

void take_keyboard_focus(Hwnd window) {
  const Hwnd focus = win::get_focus();
  if (focus == window) return;
  if (focus) win::send_message(focus, win::WM_KILLFOCUS, 0, 0);
  win::set_focus(window);
}

namespace {

void start_caption_drag(Hwnd window) { win::send_message(window, win::WM_NCLBUTTONDOWN, win::HTCAPTION, 0); }

void toggle_maximize(Hwnd window) {
  win::post_message(window, win::WM_SYSCOMMAND, win::is_zoomed(window) ? win::SC_RESTORE : win::SC_MAXIMIZE, 0);
}

// A double click on empty area this close to the top maximizes (or restores) a window
// with a maximize button.
constexpr int MAXIMIZE_BAND = 30;

}  // namespace

void HostWindow::raise(const WindowEventHandler& handler, ControlBase* control, Wparam w, Lparam l) {
  if (!handler) return;
  control = live_control(control);
  const WindowEventHandler copy = handler;  // the handler may replace itself
  copy(WindowEvent{hwnd, control, w, l, control ? control->type_id() : 0});
}

// Sends UIM_CLICK (click_w, click_l) to a live control, then raises the window's click
// event (w, l). A control its click deleted is reported as null, with the type it had.
void HostWindow::click(ControlBase* control, Wparam click_w, Lparam click_l, Wparam w, Lparam l) {
  const int type = control->type_id();
  send_control_message(control, UIM_CLICK, click_w, click_l);
  if (!on_click) return;
  const WindowEventHandler handler = on_click;
  handler(WindowEvent{hwnd, live_control(control), w, l, type});
}

void HostWindow::finish_press_without_click() {
  ControlBase* pressed = pressed_control;
  capturing = false;
  pressed_control = nullptr;
  if (hovered_control == pressed) hovered_control = nullptr;
  if (win::get_capture() == hwnd) win::release_capture();
  pressed = live_control(pressed);
  if (pressed && pressed->visible()) {
    send_control_message(pressed, UIM_MOUSE_LEAVE, 0, 0);
    raise(on_mouse_leave, pressed, 0, 0);
  }
}

void HostWindow::on_mouse(Msg message, Wparam w, Lparam l) {
  if (busy) {
    // Input waits while the window is busy, but a release still ends its press: the
    // pressed control gets it, without a click.
    if (message == win::WM_LBUTTONUP) end_press_while_busy(l);
    return;
  }
  if (capturing) {
    release_captured(message, w, l);
    return;
  }
  // A press a deactivation interrupted is over once the button comes up.
  if (message == win::WM_LBUTTONUP) pressed_control = nullptr;
  // The window's edges resize it; what happens there never reaches a control.
  if (on_border_mouse(message, l)) return;
  ControlBase* r = hit_test_control_tree(last_control, low_word(l), high_word(l));
  leave_hovered(r, w, l);
  r = live_control(r);
  switch (message) {
    case win::WM_LBUTTONDOWN:
      r = press(r, w, l);
      break;
    case win::WM_MOUSEMOVE:
      if (r != hovered_control) {
        send_control_message(r, UIM_MOUSE_ENTER, w, to_param(hovered_control));
        raise(on_mouse_enter, r, w, l);
        r = live_control(r);
        update_tooltip(r, {});
      }
      break;
    case win::WM_RBUTTONDOWN:
      raise(on_right_down, r, w, l);
      r = live_control(r);
      break;
    case win::WM_RBUTTONUP:
      raise(on_right_up, r, w, l);
      r = live_control(r);
      break;
    default:
      break;
  }
  // The control under the mouse gets the message as it came.
  if (r) send_control_message(r, message, w, l);
  hovered_control = live_control(r);
}

void HostWindow::end_press_while_busy(Lparam l) {
  if (!capturing) {
    pressed_control = nullptr;
    return;
  }
  ControlBase* pressed = pressed_control;
  send_control_message(pressed, win::WM_LBUTTONUP, to_param(pressed), l);
  finish_press_without_click();
}

// While a press holds the mouse, the pressed control gets every mouse message with its
// own address as wParam. The release ends the press: a click when it comes over the
// pressed control, otherwise the hover moves to the control under the mouse.
void HostWindow::release_captured(Msg message, Wparam w, Lparam l) {
  ControlBase* pressed = pressed_control;
  send_control_message(pressed, message, to_param(pressed), l);
  if (message != win::WM_LBUTTONUP) return;
  raise(on_mouse_up, nullptr, w, l);
  capturing = false;  // the capture change that follows is expected
  win::release_capture();
  pressed = live_control(pressed);
  ControlBase* r = hit_test_control_tree(last_control, low_word(l), high_word(l));
  if (pressed && r == pressed) {
    click(r, to_param(pressed), l, w, l);
  } else if (pressed && pressed->visible()) {
    send_control_message(pressed, UIM_MOUSE_LEAVE, w, to_param(r));
    raise(on_mouse_leave, pressed, w, l);
    r = live_control(r);
    send_control_message(r, UIM_MOUSE_ENTER, w, to_param(live_control(pressed)));
    raise(on_mouse_enter, r, w, l);
    r = live_control(r);
    update_tooltip(r, {});
  }
  pressed_control = nullptr;
  hovered_control = live_control(r);
}

// The hovered control learns that the mouse went to another control (or to none).
void HostWindow::leave_hovered(ControlBase* next, Wparam w, Lparam l) {
  ControlBase* left = hovered_control;
  if (!left || left == next || !left->visible()) return;
  send_control_message(left, UIM_MOUSE_LEAVE, w, to_param(next));
  raise(on_mouse_leave, left, w, l);
}

// A left press over r (null: empty area). Returns r while it is still live.
ControlBase* HostWindow::press(ControlBase* r, Wparam w, Lparam l) {
  const bool is_double = w == DOUBLE_CLICK_MARKER;
  const bool on_control = r != nullptr;
  take_keyboard_focus(hwnd);
  if (on_control) {
    r = live_control(r);
    const bool asks_capture = r && send_control_message(r, UIM_QUERY_CAPTURE, 0, 0) != -1;
    // A control gone meanwhile (with the question, say) ends the press here.
    r = live_control(r);
    if (!r) return nullptr;
    if (asks_capture || r->focusable()) return take_press(r, w, l, is_double);
  }
  press_without_capture(r, high_word(l), is_double);
  return live_control(r);
}

// The control takes the press: it holds the mouse until the release and, when
// focusable, takes the focus.
ControlBase* HostWindow::take_press(ControlBase* r, Wparam w, Lparam l, bool is_double) {
  raise(on_mouse_down, r, w, l);
  r = live_control(r);
  if (!r) return nullptr;
  capturing = true;
  pressed_control = r;
  if (r->focusable() && r != focused_control) {
    ControlBase* old = focused_control;
    focused_control = r;
    keyboard_cue_control = nullptr;
    send_control_message(old, UIM_FOCUS_LOST, w, to_param(r));
    raise(on_focus_lost, old, w, l);
    r = live_control(r);
    if (!r) return nullptr;
    send_control_message(r, UIM_FOCUS_GAINED, w, to_param(live_control(old)));
    raise(on_focus_gained, r, w, l);
    r = live_control(r);
    if (!r) return nullptr;
  }
  if (is_double) {
    raise(on_double_click, r, w, l);
    r = live_control(r);
    if (!r) return nullptr;
  }
  win::set_capture(hwnd);
  return r;
}

// A press no control captures (r is the control under the mouse, or null): a double
// click on the title, or on empty area near the top, maximizes or restores the window;
// the press drags the window when the window allows it.
void HostWindow::press_without_capture(ControlBase* r, int y, bool is_double) {
  const bool maximizable = caption_flags & CAPTION_MAXIMIZE;
  if (r) {
    if (is_double && maximizable && (caption_flags & CAPTION_TITLE) && r == title_label.get()) {
      toggle_maximize(hwnd);
      start_caption_drag(hwnd);
    }
    if (drag_anywhere_) start_caption_drag(hwnd);
  } else if (is_double) {
    if (y < MAXIMIZE_BAND && maximizable) {
      toggle_maximize(hwnd);
      start_caption_drag(hwnd);
    }
  } else if (drag_anywhere_) {
    start_caption_drag(hwnd);
  }
}

// On this desktop the wheel scrolls what lies under the pointer, not what has the
// focus. A part of a control (a list's scroll bar) stands for the control it belongs
// to; where no control is under the pointer the focused control takes the turn.
ControlBase* HostWindow::wheel_target(Lparam screen_point) {
  const win::Point at = win::screen_to_client(hwnd, {low_word(screen_point), high_word(screen_point)});
  ControlBase* target = hit_test_control_tree(last_control, at.x, at.y);
  if (!target) return focused_control;
  while (target->parent()) target = target->parent();
  return target;
}

void HostWindow::on_key_down(Wparam w, Lparam l) {
  if (focused_control && send_control_message(focused_control, win::WM_KEYDOWN, w, l) != -1) return;
  if (w == win::VK_TAB) {
    ControlBase* start = focused_control ? focused_control : first_control;
    if (!start) return;
    // Only top-level controls are Tab stops; climb from a child to its ancestor.
    ControlBase* top = start;
    while (top->parent()) top = top->parent();
    ControlBase* c = top == last_control ? first_control : top->next_sibling();
    for (ControlBase* visited = nullptr; c && visited != top; c = c->next_sibling() ? c->next_sibling() : first_control) {
      if (c == focused_control) return;
      if (c->visible() && c->focusable() && c->type_id() != TYPE_TITLE_BAR_BUTTON && !c->disabled()) {
        set_focus(c, true);
        return;
      }
      visited = c;
      if (c == top) return;
    }
    return;
  }
  if (w == win::VK_RETURN || w == win::VK_SPACE) {
    ControlBase* f = focused_control;
    if (f && f->visible() && !f->disabled()) click(f, 0, 0, 0, 0);
  }
}

bool HostWindow::on_sys_char(Wparam w, Lparam l) {
  send_control_message(focused_control, win::WM_SYSCHAR, w, l);
  if (w < 0 || w > 0xFF) return false;
  const auto fold = [](int ch) { return std::tolower(ch & 0xFF); };
  for (const auto& entry : accelerators) {
    if (fold(entry.key) != fold(static_cast<int>(w))) continue;
    ControlBase* c = entry.control;
    if (!is_live_control(c) || !c->visible() || c->disabled()) continue;
    click(c, 0, 0, w, l);
    return true;
  }
  return false;
}

}  // namespace ui
