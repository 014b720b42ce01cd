// Mouse, focus and keyboard routing of a framework window: hit-testing, hover,
// capture, clicks, window drags, Tab, Enter/Space and Alt mnemonics.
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

// Sends UIM_CLICK (click_w, click_l) to the control, then raises the window's click
// event (w, l). The control's handler may destroy it, so its type is read first.
void click_control(HostWindow& host, ControlBase* c, Wparam click_w, Lparam click_l, Wparam w, Lparam l) {
  const int type = c ? c->type_id() : 0;
  send_control_message(c, UIM_CLICK, click_w, click_l);
  if (!host.on_click) return;
  const WindowEventHandler handler = host.on_click;
  handler(WindowEvent{host.hwnd, c, w, l, type});
}

}  // namespace

void HostWindow::finish_press_without_click() {
  ControlBase* pressed = pressed_control;
  capturing = false;
  pressed_control = nullptr;
  if (win::get_capture() == hwnd) win::release_capture();
  if (pressed && pressed->visible()) {
    send_control_message(pressed, UIM_MOUSE_LEAVE, 0, 0);
    raise(on_mouse_leave, pressed, 0, 0);
  }
  if (hovered_control == pressed) hovered_control = nullptr;
}

void HostWindow::on_mouse(Msg message, Wparam w, Lparam l) {
  if (busy) return;
  const int x = low_word(l), y = high_word(l);
  const Hwnd window = hwnd;

  if (capturing) {
    ControlBase* pressed = pressed_control;
    send_control_message(pressed, message, to_param(pressed), l);
    if (message != win::WM_LBUTTONUP) return;
    raise(on_mouse_up, nullptr, w, l);
    capturing = false;  // the capture change that follows is expected
    win::release_capture();
    ControlBase* r = hit_test_control_tree(last_control, x, y);
    if (r == pressed) {
      click_control(*this, r, to_param(pressed), l, w, l);
    } else if (pressed && pressed->visible()) {
      send_control_message(pressed, UIM_MOUSE_LEAVE, w, to_param(r));
      raise(on_mouse_leave, pressed, w, l);
      send_control_message(r, UIM_MOUSE_ENTER, w, to_param(pressed));
      raise(on_mouse_enter, r, w, l);
      update_tooltip(r, {});
    }
    capturing = false;
    pressed_control = nullptr;
    // A click handler may have destroyed the control.
    hovered_control = is_live_control(r) ? r : nullptr;
    return;
  }

  ControlBase* r = hit_test_control_tree(last_control, x, y);
  if (hovered_control && hovered_control != r && hovered_control->visible()) {
    send_control_message(hovered_control, UIM_MOUSE_LEAVE, w, to_param(r));
    raise(on_mouse_leave, hovered_control, w, l);
  }

  switch (message) {
    case win::WM_LBUTTONDOWN: {
      const bool is_double = w == DOUBLE_CLICK_MARKER;
      take_keyboard_focus(window);
      if (r && (send_control_message(r, UIM_QUERY_CAPTURE, 0, 0) != -1 || r->focusable())) {
        raise(on_mouse_down, r, w, l);
        capturing = true;
        pressed_control = r;
        if (r->focusable() && r != focused_control) {
          ControlBase* old = focused_control;
          focused_control = r;
          keyboard_cue_control = nullptr;
          send_control_message(old, UIM_FOCUS_LOST, w, to_param(r));
          raise(on_focus_lost, old, w, l);
          send_control_message(r, UIM_FOCUS_GAINED, w, to_param(old));
          raise(on_focus_gained, r, w, l);
        }
        if (is_double) raise(on_double_click, r, w, l);
        win::set_capture(window);
      } else if (r) {
        // A control that takes no capture lets the press drag the window.
        if (is_double && (caption_flags & CAPTION_TITLE) && (caption_flags & CAPTION_MAXIMIZE) &&
            r == title_label) {
          toggle_maximize(window);
          start_caption_drag(window);
        }
        if (drag_anywhere_) start_caption_drag(window);
      } else if (is_double) {
        if (y < 30 && (caption_flags & CAPTION_MAXIMIZE)) {
          toggle_maximize(window);
          start_caption_drag(window);
        }
      } else if (drag_anywhere_) {
        start_caption_drag(window);
      }
      break;
    }
    case win::WM_MOUSEMOVE:
      if (r != hovered_control) {
        send_control_message(r, UIM_MOUSE_ENTER, w, to_param(hovered_control));
        raise(on_mouse_enter, r, w, l);
        update_tooltip(r, {});
      }
      break;
    case win::WM_RBUTTONDOWN:
      raise(on_right_down, r, w, l);
      break;
    case win::WM_RBUTTONUP:
      raise(on_right_up, r, w, l);
      break;
    default:
      break;
  }
  if (r && is_live_control(r)) send_control_message(r, message, w, l);
  hovered_control = is_live_control(r) ? r : nullptr;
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
    if (f && f->visible() && !f->disabled()) {
      click_control(*this, f, 0, 0, 0, 0);
    }
  }
}

bool HostWindow::on_sys_char(Wparam w, Lparam l) {
  send_control_message(focused_control, win::WM_SYSCHAR, w, l);
  const auto fold = [](int ch) { return std::tolower(ch & 0xFF); };
  for (const auto& entry : accelerators) {
    if (w > 0xFF || fold(entry.key) != fold(static_cast<int>(w))) continue;
    ControlBase* c = entry.control;
    if (!c->visible() || c->disabled()) continue;
    click_control(*this, c, 0, 0, w, l);
    return true;
  }
  return false;
}

}  // namespace ui
