#include "ui_core/host_window.h"

#include "ui_core/environment.h"

#include <algorithm>

namespace ui {

HostWindow::~HostWindow() {
  if (hwnd && win::is_initialised() && win::is_window(hwnd)) on_ui_thread([this] { on_destroy(); });
}

bool HostWindow::attach(Hwnd window, const AttachOptions& o) {
  return on_ui_thread([&] {
    // A host serves one window for its whole attachment.
    if (!window || !win::is_window(window) || (hwnd && win::is_window(hwnd))) return false;
    const auto style = static_cast<std::uint32_t>(win::get_window_long(window, win::GWL_STYLE));

    layered_alpha = o.layered_alpha.value_or(-1);
    background_layout = o.background_layout.value_or(0);
    border = o.border.value_or(1);
    spare_option = o.spare_option.value_or(1);
    frame_option_ = o.frame_option.value_or(7);
    resizable = o.resizable.value_or((style & win::WS_THICKFRAME) != 0);
    drag_anywhere_ = o.drag_anywhere.value_or(true);
    if (o.skin_source_window) skin_source_window = *o.skin_source_window;
    blur = o.blur && layered_alpha != -1 ? *o.blur : 0;
    if (!o.blur && g_os_major_version == 6) blur = 1;
    background_centre = o.background_centre;
    hwnd = window;

    int flags = 0;
    std::uint32_t new_style = style;
    if (!o.caption_flags || *o.caption_flags != 0) {
      new_style |= win::WS_SYSMENU;
      flags = o.caption_flags.value_or(0);
      if (!o.caption_flags || (*o.caption_flags & CAPTION_DEFAULT_BUTTONS)) {
        flags |= CAPTION_ICON | CAPTION_TITLE | CAPTION_CLOSE;
        if (style & win::WS_MAXIMIZEBOX) flags |= CAPTION_MAXIMIZE;
        if (style & win::WS_MINIMIZEBOX) flags |= CAPTION_MINIMIZE;
      }
    }
    flags |= CAPTION_SHADOW;
    caption_flags = flags;

    new_style |= win::WS_POPUP;
    win::set_prop(window, HOST_PROPERTY, reinterpret_cast<std::intptr_t>(this));
    default_cursor = g_default_cursor;
    new_style &= ~(win::WS_THICKFRAME | win::WS_DLGFRAME | win::WS_BORDER);
    if (!(flags & CAPTION_MINIMIZE)) new_style &= ~win::WS_MINIMIZEBOX;
    if (!(flags & CAPTION_MAXIMIZE)) new_style &= ~win::WS_MAXIMIZEBOX;
    win::set_window_long(window, win::GWL_STYLE, new_style);

    const gdi::Rect r = win::get_window_rect(window);
    client_size = {r.width(), r.height()};
    window_dc = win::get_dc(window);
    make_buffers(client_size.width, client_size.height);
    if (layered_alpha != -1)
      win::set_window_long(window, win::GWL_EXSTYLE, win::get_window_long(window, win::GWL_EXSTYLE) | win::WS_EX_LAYERED);
    redraw_queue.bind(this);
    previous_window_proc =
        win::set_window_proc(window, [this](Hwnd h, Msg m, Wparam w, Lparam l) { return window_proc(h, m, w, l); });

    // The caption's controls are composed by the render that follows.
    busy = true;
    build_caption();
    // The picture counts as given even when there is none: the colour is then the
    // given one or black, which the automatic text colours read.
    render_now(o.background_image, o.background_colour ? std::int64_t(*o.background_colour) : -1, -1, false);
    // The render leaves its picture in the back buffer; the window shows it at once.
    redraw();
    create_tooltip();
    if (resizable) {
      // The border resizes the window again, as the style says.
      win::set_window_long(window, win::GWL_STYLE, win::get_window_long(window, win::GWL_STYLE) | win::WS_THICKFRAME);
    }
    return true;
  });
}

Lresult HostWindow::previous(Hwnd window, Msg message, Wparam w, Lparam l) {
  return win::call_window_proc(previous_window_proc, window, message, w, l);
}

// The host lets go of a window that is being destroyed whatever the hook answers; the
// hook's answer, when it gives one, is the message's answer.
Lresult HostWindow::on_destroy_message(Hwnd window, Wparam w, Lparam l) {
  Lresult answer = -1;
  if (message_hook) {
    const MessageHook hook = message_hook;
    answer = hook(window, win::WM_DESTROY, w, l);
  }
  const win::WindowProc prev = previous_window_proc;
  on_destroy();
  if (answer != -1) return answer;
  return win::call_window_proc(prev, window, win::WM_DESTROY, w, l);
}

Lresult HostWindow::window_proc(Hwnd window, Msg message, Wparam w, Lparam l) {
  if (message == win::WM_DESTROY) return on_destroy_message(window, w, l);
  if (message_hook) {
    const MessageHook hook = message_hook;
    const Lresult answer = hook(window, message, w, l);
    if (answer != -1) return answer;
  }
  switch (message) {
    case win::WM_SIZE:
      on_size(w, l);
      break;
    case win::WM_ACTIVATE:
      on_activate(w, l);
      break;
    case win::WM_PAINT:
      redraw();
      break;
    case win::WM_SETTEXT: {
      const Lresult answer = previous(window, message, w, l);
      if ((caption_flags & CAPTION_TITLE) && answer == 1 && is_live_control(title_label.get()))
        if (const auto builder = g_caption_builder)
          builder->set_title(*title_label, l ? reinterpret_cast<const char*>(l) : "");
      return answer;
    }
    case win::WM_CLOSE:
      return on_close_message(window, w, l);
    case win::WM_SETCURSOR:
      if (win::hwnd_from(w) == window) {
        const win::Cursor c = hovered_control && hovered_control->cursor() ? hovered_control->cursor() : default_cursor;
        win::set_cursor(c ? c : win::IDC_ARROW);
        return 1;
      }
      break;
    case win::WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<win::MinMaxInfo*>(l);
      const gdi::Rect work = win::get_work_area();
      info->max_size = {work.width() + 14, work.height() + 14};
      info->max_position = {work.left - 7, work.top - 7};
      // Attach always sets the shadow bit, so an attached window takes the caption
      // formula even without caption buttons (36 x 38).
      if (caption_flags == 0) {
        info->min_track_size = {21, 20};
      } else {
        int buttons = 0;
        for (int bit : CAPTION_BUTTON_BITS)
          if (caption_flags & bit) ++buttons;
        info->min_track_size = {28 * buttons + ((caption_flags & CAPTION_CLOSE) ? 11 : 0) + 35 + 1, 38};
      }
      return 0;
    }
    case win::WM_STYLECHANGED: {
      const auto style = win::get_window_long(window, win::GWL_STYLE);
      if (style & (win::WS_DLGFRAME | win::WS_BORDER))
        win::set_window_long(window, win::GWL_STYLE, style & ~std::intptr_t(win::WS_DLGFRAME | win::WS_BORDER));
      break;
    }
    case win::WM_NCCALCSIZE:
      if (w == 1) return 1;
      break;
    case win::WM_NCACTIVATE:
      return 1;
    case win::WM_CAPTURECHANGED:
      // Another window took the mouse in the middle of a press: the press ends
      // without a click.
      if (capturing && win::hwnd_from(l) != window) finish_press_without_click();
      break;
    case win::WM_TIMER: {
      // A timer without a procedure whose id is a control of this window belongs to
      // that control; any other timer belongs to the window.
      ControlBase* control = control_from(w);
      if (is_live_control(control) && control->window() == window) send_control_message(control, win::WM_TIMER, w, l);
      break;
    }
    case win::WM_SYSCHAR:
      if (on_sys_char(w, l)) return 0;
      break;
    case win::WM_KEYDOWN:
      on_key_down(w, l);
      break;
    case win::WM_KEYUP:
    case win::WM_CHAR:
    case win::WM_SYSKEYDOWN:
    case win::WM_SYSKEYUP:
    case win::WM_IME_COMPOSITION:
    case win::WM_COMMAND:
      send_control_message(focused_control, message, w, l);
      break;
    case win::WM_MOUSEWHEEL:
      send_control_message(wheel_target(l), message, w, l);
      break;
    case win::WM_MOUSEMOVE:
      if (!tracking_mouse_leave) tracking_mouse_leave = win::track_mouse_event(window, win::TME_LEAVE);
      on_mouse(message, w, l);
      // After the routing, which points the tooltip's tool at the control entered.
      relay_to_tooltip(window, message, w, l);
      break;
    case win::WM_LBUTTONDOWN:
    case win::WM_RBUTTONDOWN:
      // Before the routing: a press hides the tip at once, even when its handler runs a
      // nested loop (a popup menu) with the pointer resting on the tool.
      relay_to_tooltip(window, message, w, l);
      on_mouse(message, w, l);
      break;
    case win::WM_LBUTTONUP:
    case win::WM_RBUTTONUP:
      on_mouse(message, w, l);
      relay_to_tooltip(window, message, w, l);
      break;
    case win::WM_LBUTTONDBLCLK:
      win::send_message(window, win::WM_LBUTTONDOWN, DOUBLE_CLICK_MARKER, l);
      return 0;
    case win::WM_MOUSELEAVE:
      on_mouse_leave_message(w, l);
      relay_to_tooltip(window, message, w, l);
      break;
    case UIM_PACKED_MESSAGE: {
      const auto* packet = reinterpret_cast<const PackedMessage*>(l);
      ControlBase* control = control_from(w);
      if (!packet || !is_live_control(control)) return 0;
      return send_control_message(control, packet->message, packet->w, packet->l);
    }
    case UIM_SET_ACCELERATOR:
      return set_accelerator(control_from(w), static_cast<int>(l));
    case UIM_FOCUS_GAINED:
      if (l && is_live_control(control_from(l))) set_focus(control_from(l), false);
      break;
    case UIM_PRESENT:
      if (layered_alpha != -1 && back_dc) win::update_layered_window(window, *back_dc, client_size);
      break;
    case UIM_REDRAW_RECT: {
      if (l) queue_redraw(*reinterpret_cast<const RectF*>(l), static_cast<int>(w));
      if (w == REDRAW_NOW) return 0;
      break;
    }
    case UIM_MOVED: {
      ControlBase* control = control_from(w);
      if (!is_live_control(control)) return 1;
      send_control_message(control, UIM_MOVED, 0, 0);
      if (l == 1 && is_live_control(control)) on_moved(control);
      return 1;
    }
    default:
      break;
  }
  return previous(window, message, w, l);
}

void HostWindow::on_activate(Wparam w, Lparam l) {
  if (w != win::WA_INACTIVE) {
    // A press the deactivation interrupted gives its control the focus back while the
    // button is still held; once it has come up (over another window) the press is over.
    if (!pressed_control) return;
    if (win::get_async_key_state(win::VK_LBUTTON) < 0) {
      send_control_message(pressed_control, UIM_FOCUS_GAINED, w, l);
    } else {
      pressed_control = nullptr;
    }
    return;
  }
  // The hovered control learns of the next entry afresh.
  ControlBase* hovered = hovered_control;
  hovered_control = nullptr;
  send_control_message(hovered, UIM_MOUSE_LEAVE, w, l);
  if (!capturing) return;
  capturing = false;
  send_control_message(pressed_control, UIM_FOCUS_LOST, w, l);
  win::release_capture();
}

void HostWindow::on_mouse_leave_message(Wparam w, Lparam l) {
  tracking_mouse_leave = false;
  // A press keeps its capture until the button is released.
  if (!capturing) win::release_capture();
  ControlBase* left = hovered_control;
  if (!left) return;
  hovered_control = nullptr;
  send_control_message(left, UIM_MOUSE_LEAVE, w, l);
  raise(on_mouse_leave, left, 0, 0);
}

void HostWindow::on_moved(ControlBase* control) {
  // While busy, both rectangles are kept and composed once the window is free.
  render_rect(control->old_rect(), true);
  render_rect(control->current_rect(), true);
}

void HostWindow::set_focus(ControlBase* control, bool cue) {
  on_ui_thread([&] {
    if (!is_live_control(control) || control->host() != this) return;
    if (control->disabled() || !control->visible() || !control->focusable() ||
        control->type_id() == TYPE_TITLE_BAR_BUTTON)
      return;
    if (focused_control == control) return;
    ControlBase* old = focused_control;
    focused_control = control;
    keyboard_cue_control = nullptr;
    forward_control_message(old, UIM_FOCUS_LOST, 0, to_param(control));
    if (!is_live_control(control)) return;  // the old control's handler deleted it
    if (cue) keyboard_cue_control = control;
    forward_control_message(control, UIM_FOCUS_GAINED, 0, to_param(live_control(old)));
  });
}

int HostWindow::set_accelerator(ControlBase* control, int key) {
  return on_ui_thread([&] {
    // An entry must not outlive its control: only this window's live controls are
    // kept, and destroying one removes its entry.
    if (!is_live_control(control) || control->host() != this) return 1;
    auto it = std::find_if(accelerators.begin(), accelerators.end(),
                           [&](const AcceleratorEntry& e) { return e.control == control; });
    if (key != 0) {
      if (it != accelerators.end())
        it->key = key;
      else
        accelerators.push_back({control, key});
    } else if (it != accelerators.end()) {
      accelerators.erase(it);
    }
    return 1;
  });
}

void HostWindow::forget_control(ControlBase* control) {
  if (pressed_control == control) {
    pressed_control = nullptr;
    // The press ends with its control, and the window lets the mouse go.
    if (capturing) {
      capturing = false;
      if (win::is_ui_thread() && win::get_capture() == hwnd) win::release_capture();
    }
  }
  if (focused_control == control) focused_control = nullptr;
  if (hovered_control == control) hovered_control = nullptr;
  if (keyboard_cue_control == control) keyboard_cue_control = nullptr;
  // A destroyed control keeps no mnemonic or tooltip that could reach it later.
  std::erase_if(accelerators, [&](const AcceleratorEntry& e) { return e.control == control; });
  if (tool_control == control) remove_tool();
}

bool HostWindow::drag_anywhere(std::optional<bool> value) {
  return on_ui_thread([&] {
    if (value) drag_anywhere_ = *value;
    return drag_anywhere_;
  });
}

void HostWindow::set_default_cursor(win::Cursor cursor, bool is_handle) {
  on_ui_thread([&] { default_cursor = is_handle ? cursor : win::load_cursor(cursor); });
}

void HostWindow::set_close_animation(int type) {
  on_ui_thread([&] { close_animation = type; });
}

// Tears the host down while its window is destroyed: nothing is composed meanwhile;
// the controls (the caption's among them) go, the window's own procedure is back, and
// the tooltip, the capture and the buffers go.
void HostWindow::on_destroy() {
  if (!hwnd) return;
  const Hwnd window = hwnd;
  busy = true;
  redraw_queue.clear();
  // Controls go with their window; their objects stay with their owners, except the
  // caption's, which are the host's. Messages they send on the way still reach the host.
  while (ControlBase* c = first_control) c->destroy();
  if (win::is_window(window)) win::set_window_proc(window, previous_window_proc);
  remove_tool();
  if (tooltip_window) win::destroy_window(tooltip_window);
  tooltip_window = {};
  if (capturing || tracking_mouse_leave) {
    capturing = tracking_mouse_leave = false;
    if (win::get_capture() == window) win::release_capture();
  }
  icon_picture.reset();
  title_label.reset();
  caption_buttons.clear();
  if (win::is_window(window)) win::remove_prop(window, HOST_PROPERTY);
  forget_attachment();
}

// What belongs to one attachment goes with it, so that the host can serve another
// window as if new. The application's settings (event handlers, message hook, close
// animation, frame colour) stay.
void HostWindow::forget_attachment() {
  ++buffers_generation_;
  stop_animation();
  focused_control = hovered_control = pressed_control = keyboard_cue_control = nullptr;
  capturing = false;
  busy = false;
  dirty_while_busy_.clear();
  tracking_mouse_leave = false;
  accelerators.clear();
  caption_flags = 0;
  skin_source_window = {};
  background_image.reset();
  background_colour = -1;
  client_size = {};
  previous_window_proc = {};
  back_graphics.reset();
  window_dc.reset();
  back_dc.reset();
  background_dc.reset();
  back_bitmap.reset();
  background_bitmap.reset();
  plain_underlay_ = {};
  scratch_graphics.reset();
  scratch_dc.reset();
  scratch_bitmap.reset();
  if (hwnd && win::is_initialised()) win::kill_timer(hwnd, fade_timer_id());
  frame_region.reset();
  fade_dc.reset();
  fade_bitmap.reset();
  fade_alpha = 0;
  hwnd = {};
}

}  // namespace ui
