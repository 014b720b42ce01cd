// Input state (capture, focus, activation, keys, mouse-leave tracking, cursor) and
// the translation of what the display reports into window messages.
#include "platform/win/core.h"

#include "platform/text/utf8.h"

#include <cstdlib>

namespace win {
namespace detail {

void drop_window_input(Hwnd hwnd) {
  Core& c = core();
  if (c.capture == hwnd) {
    c.capture = {};
    c.backend->capture_changed({});
  }
  if (c.focus == hwnd) c.focus = {};
  if (c.active == hwnd) c.active = {};
  if (c.tracking_leave == hwnd) c.tracking_leave = {};
  if (c.pointer_window == hwnd) c.pointer_window = {};
  if (c.last_click.hwnd == hwnd) c.last_click = {};
}

void activate(Hwnd hwnd, bool tell_backend) {
  Core& c = core();
  if (hwnd && !find(hwnd)) return;
  const Hwnd old = c.active;
  if (old == hwnd) return;
  c.active = hwnd;
  if (find(old)) {
    deliver(old, WM_NCACTIVATE, 0, to_param(hwnd));
    deliver(old, WM_ACTIVATE, WA_INACTIVE, to_param(hwnd));
  }
  if (hwnd && c.active == hwnd && find(hwnd)) {
    if (tell_backend) c.backend->activate(hwnd);
    deliver(hwnd, WM_NCACTIVATE, 1, to_param(old));
    deliver(hwnd, WM_ACTIVATE, WA_ACTIVE, to_param(old));
  } else if (!hwnd && c.focus) {
    set_focus({});
  }
}

namespace {

Wparam mouse_key_flags() {
  const Core& c = core();
  Wparam f = 0;
  if (c.keys_down[VK_LBUTTON]) f |= MK_LBUTTON;
  if (c.keys_down[VK_RBUTTON]) f |= MK_RBUTTON;
  if (c.keys_down[VK_MBUTTON]) f |= MK_MBUTTON;
  if (c.keys_down[VK_SHIFT]) f |= MK_SHIFT;
  if (c.keys_down[VK_CONTROL]) f |= MK_CONTROL;
  return f;
}

void post_leave(Hwnd hwnd) {
  core().tracking_leave = {};
  Message m;
  m.hwnd = hwnd;
  m.message = WM_MOUSELEAVE;
  enqueue(std::move(m));
}

// The window that receives a mouse message, and the point in its client coordinates.
Hwnd mouse_target(Hwnd over, Point client, Point& target_client) {
  Core& c = core();
  target_client = client;
  if (c.capture && find(c.capture)) {
    if (c.capture != over) {
      const Point screen = over ? client_to_screen(over, client) : client;
      target_client = screen_to_client(c.capture, screen);
    }
    return c.capture;
  }
  return find(over) ? over : Hwnd{};
}

void post_mouse(Hwnd hwnd, Msg message, Wparam w, Point client) {
  Message m;
  m.hwnd = hwnd;
  m.message = message;
  m.w = w;
  m.l = make_lparam(client.x, client.y);
  m.time = now();
  enqueue(std::move(m));
}

void note_pointer(Hwnd over, Point client) {
  Core& c = core();
  const Hwnd previous = c.pointer_window;
  c.pointer_window = find(over) ? over : Hwnd{};
  c.pointer_client = client;
  if (previous != c.pointer_window && c.tracking_leave == previous && previous && c.capture != previous)
    post_leave(previous);
}

}  // namespace
}  // namespace detail

using namespace detail;

Hwnd set_capture(Hwnd hwnd) {
  require_ui_thread("set_capture");
  Core& c = core();
  const Hwnd old = c.capture;
  if (!find(hwnd) || old == hwnd) return old;
  c.capture = hwnd;
  c.backend->capture_changed(hwnd);
  if (find(old)) deliver(old, WM_CAPTURECHANGED, 0, to_param(hwnd));
  return old;
}

bool release_capture() {
  require_ui_thread("release_capture");
  Core& c = core();
  const Hwnd old = c.capture;
  if (!old) return true;
  c.capture = {};
  c.backend->capture_changed({});
  if (find(old)) deliver(old, WM_CAPTURECHANGED, 0, 0);
  // A window that lost the pointer while it held the capture learns it now.
  if (c.tracking_leave == old && c.pointer_window != old) post_leave(old);
  return true;
}

Hwnd get_capture() {
  require_ui_thread("get_capture");
  return core().capture;
}

Hwnd set_focus(Hwnd hwnd) {
  require_ui_thread("set_focus");
  Core& c = core();
  const Hwnd old = c.focus;
  if (old == hwnd || (hwnd && !find(hwnd))) return old;
  c.focus = hwnd;
  if (find(old)) deliver(old, WM_KILLFOCUS, to_param(hwnd), 0);
  if (hwnd && c.focus == hwnd) deliver(hwnd, WM_SETFOCUS, to_param(old), 0);
  return old;
}

Hwnd get_focus() {
  require_ui_thread("get_focus");
  return core().focus;
}

Hwnd set_active_window(Hwnd hwnd) {
  require_ui_thread("set_active_window");
  const Hwnd old = core().active;
  activate(hwnd, true);
  return old;
}

Hwnd get_active_window() {
  require_ui_thread("get_active_window");
  return core().active;
}

bool set_foreground_window(Hwnd hwnd) {
  if (!find(hwnd)) return false;
  set_active_window(hwnd);
  return true;
}

bool message_beep(std::uint32_t type) {
  require_ui_thread("message_beep");
  core().backend->beep(type);
  return true;
}

std::int16_t get_key_state(int vk) {
  require_ui_thread("get_key_state");
  if (vk < 0 || vk > 255) return 0;
  return core().key_state[vk] ? static_cast<std::int16_t>(0x8000) : 0;
}

std::int16_t get_async_key_state(int vk) {
  require_ui_thread("get_async_key_state");
  if (vk < 0 || vk > 255) return 0;
  return core().keys_down[vk] ? static_cast<std::int16_t>(0x8000) : 0;
}

bool track_mouse_event(Hwnd hwnd, std::uint32_t flags) {
  require_ui_thread("track_mouse_event");
  Core& c = core();
  if (!find(hwnd)) return false;
  if (flags & TME_CANCEL) {
    if ((flags & TME_LEAVE) && c.tracking_leave == hwnd) c.tracking_leave = {};
    return true;
  }
  if (!(flags & TME_LEAVE)) return true;
  if (c.pointer_window != hwnd && c.capture != hwnd) {
    post_leave(hwnd);  // the pointer is already elsewhere
    return true;
  }
  c.tracking_leave = hwnd;
  return true;
}

Point get_cursor_pos() {
  require_ui_thread("get_cursor_pos");
  return core().backend->cursor_pos();
}

Cursor set_cursor(Cursor cursor) {
  require_ui_thread("set_cursor");
  Core& c = core();
  const Cursor old = c.cursor;
  c.cursor = cursor;
  c.backend->set_cursor(c.pointer_window, cursor);
  return old;
}

// A system cursor is its id; an id the window system does not know is no cursor (0).
Cursor load_cursor(Cursor system_id) {
  switch (system_id) {
    case IDC_ARROW:
    case IDC_IBEAM:
    case IDC_WAIT:
    case IDC_CROSS:
    case IDC_SIZENWSE:
    case IDC_SIZENESW:
    case IDC_SIZEWE:
    case IDC_SIZENS:
    case IDC_SIZEALL:
    case IDC_NO:
    case IDC_HAND:
      return system_id;
    default:
      return 0;
  }
}

gdi::Rect get_work_area() {
  require_ui_thread("get_work_area");
  return core().backend->work_area();
}

std::uint8_t layered_cut_alpha() {
  require_ui_thread("layered_cut_alpha");
  return core().backend->layered_cut_alpha();
}

namespace input {

void mouse_move(Hwnd over, Point client) {
  require_ui_thread("input::mouse_move");
  note_pointer(over, client);
  Point at;
  const Hwnd target = mouse_target(over, client, at);
  if (!target) return;
  post_mouse(target, WM_MOUSEMOVE, mouse_key_flags(), at);
}

void mouse_button(Hwnd over, Point client, Button button, bool down) {
  require_ui_thread("input::mouse_button");
  Core& c = core();
  note_pointer(over, client);
  const int vk = button == Button::left ? VK_LBUTTON : button == Button::right ? VK_RBUTTON : VK_MBUTTON;
  c.keys_down[vk] = down;
  Point at;
  const Hwnd target = mouse_target(over, client, at);
  // A button that makes no message (over no window of ours, during a move by the
  // desktop) changes the state the program reads at once.
  if (!target) {
    c.key_state[vk] = down;
    return;
  }
  Window* w = find(target);
  if (down && c.active != target && !c.capture && !(w->ex_style & WS_EX_NOACTIVATE)) activate(target, true);
  if (!find(target)) {
    c.key_state[vk] = down;
    return;
  }
  const Msg base = button == Button::left ? WM_LBUTTONDOWN : button == Button::right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  if (!down) {
    post_mouse(target, base + 1, mouse_key_flags(), at);
    return;
  }
  // A second press soon enough, near enough, on the same window, is a double click
  // when the window's class asks for them.
  const Point screen = client_to_screen(target, at);
  auto& last = c.last_click;
  const bool is_double = last.armed && last.hwnd == target && last.button == button &&
                         now() - last.time <= std::chrono::milliseconds(DOUBLE_CLICK_TIME_MS) &&
                         std::abs(screen.x - last.screen.x) <= DOUBLE_CLICK_DISTANCE &&
                         std::abs(screen.y - last.screen.y) <= DOUBLE_CLICK_DISTANCE &&
                         (find(target)->class_style & CS_DBLCLKS);
  if (is_double) {
    last.armed = false;
    post_mouse(target, base + 2, mouse_key_flags(), at);
  } else {
    last = {target, button, screen, now(), true};
    post_mouse(target, base, mouse_key_flags(), at);
  }
}

void mouse_wheel(Hwnd over, Point client, int delta) {
  require_ui_thread("input::mouse_wheel");
  Point at;
  const Hwnd target = mouse_target(over, client, at);
  if (!target) return;
  // The wheel message carries screen coordinates and the delta in the high word.
  const Point screen = client_to_screen(target, at);
  Message m;
  m.hwnd = core().focus ? core().focus : target;
  m.message = WM_MOUSEWHEEL;
  m.w = make_lparam(static_cast<int>(mouse_key_flags()), delta);
  m.l = make_lparam(screen.x, screen.y);
  enqueue(std::move(m));
}

void pointer_left(Hwnd hwnd) {
  require_ui_thread("input::pointer_left");
  if (core().pointer_window == hwnd) note_pointer({}, {});
}

void key(int vk, bool down, const std::string& typed) {
  require_ui_thread("input::key");
  Core& c = core();
  if (vk <= 0 || vk > 255) return;
  const bool repeat = down && c.keys_down[vk];
  c.keys_down[vk] = down;
  const Hwnd target = c.focus ? c.focus : c.active;
  if (!find(target)) {
    c.key_state[vk] = down;
    return;
  }
  // Keys pressed with Alt held, and Alt itself, are system keys; the context bit says
  // whether Alt is down.
  const bool alt = c.keys_down[VK_MENU];
  const bool system = alt || vk == VK_MENU;
  Lparam l = 1 | (alt ? (1 << 29) : 0);
  if (repeat) l |= 1 << 30;
  if (!down) l |= static_cast<Lparam>(0xC0000000u);
  Message m;
  m.hwnd = target;
  m.message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  m.w = vk;
  m.l = l;
  m.time = now();
  enqueue(m);
  if (!down) return;
  // The typed text follows as characters, one message per code point.
  for (std::size_t i = 0; i < typed.size(); i += text::char_length(typed, i)) {
    Message ch = m;
    ch.message = alt ? WM_SYSCHAR : WM_CHAR;
    ch.w = static_cast<Wparam>(text::decode_char(typed, i));
    enqueue(std::move(ch));
  }
}

void activation(Hwnd hwnd, bool active) {
  require_ui_thread("input::activation");
  if (active)
    activate(hwnd, false);
  else if (core().active == hwnd)
    activate({}, false);
}

void window_configured(Hwnd hwnd, const gdi::Rect& rect) {
  require_ui_thread("input::window_configured");
  Window* w = find(hwnd);
  if (!w || w->rect == rect) return;
  apply_rect(hwnd, rect, w->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED, false);
}

void close_requested(Hwnd hwnd) {
  require_ui_thread("input::close_requested");
  if (find(hwnd)) post_message(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace input
}  // namespace win
