// What the window system needs of a display: native windows that show each window's
// picture, and a wait for native events.
#pragma once

#include "platform/win/win.h"

#include <cairo.h>

#include <optional>

namespace win {

class ClipboardStore;

struct NativeWindowInfo {
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  gdi::Rect rect;  // screen coordinates
  std::string title;
  Hwnd owner;
  std::string class_name;
};

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;

  virtual void create(Hwnd, const NativeWindowInfo&) {}
  virtual void destroy(Hwnd) {}
  virtual void show(Hwnd, bool /*visible*/, bool /*activate*/) {}
  virtual void move(Hwnd, const gdi::Rect& /*screen_rect*/) {}
  virtual void set_title(Hwnd, const std::string&) {}
  virtual void set_styles(Hwnd, std::uint32_t /*style*/, std::uint32_t /*ex_style*/) {}
  // The window's picture changed inside the area (client coordinates); an empty area:
  // a picture was given that changed nothing.
  virtual void presented(Hwnd, const gdi::Rect& /*area*/) {}
  virtual void set_region(Hwnd, const cairo_region_t* /*region or null*/) {}
  // The icon the display shows for the window (in a taskbar, a window switcher): the
  // window's own big icon, else its own small one, else its class's; null for none.
  virtual void set_icon(Hwnd, const Icon& /*or null*/) {}
  virtual void set_cursor(Hwnd /*under pointer*/, Cursor) {}
  virtual void capture_changed(Hwnd /*new capture or 0*/) {}
  virtual void activate(Hwnd) {}
  virtual void set_topmost(Hwnd, bool) {}
  // Puts the window above the program's other windows.
  virtual void raise(Hwnd) {}
  // The user's press on the window's caption starts a move; on an edge (HT* code), a resize.
  virtual void begin_move_drag(Hwnd, Point /*screen*/) {}
  virtual void begin_resize_drag(Hwnd, int /*hit_code*/, Point /*screen*/) {}
  virtual void minimize(Hwnd) {}
  // Plays the desktop's alert sound; type is the MessageBeep type (0, MB_ICON*).
  virtual void beep(std::uint32_t /*type*/) {}
  // The display's clipboard; null when it has none (the window system keeps one itself).
  virtual ClipboardStore* clipboard() { return nullptr; }
  // Whether the input method takes the window's keys (its input context is associated).
  virtual void ime_enable(Hwnd, bool /*enabled*/) {}
  // The window's caret moved (client coordinates): the input method shows its candidates there.
  virtual void ime_caret(Hwnd, const gdi::Rect& /*caret*/) {}

  virtual gdi::Rect work_area() = 0;
  // The least alpha at which a pixel of a layered window shows: 0 when the display blends
  // every pixel with what lies below; without that the window is cut to its pixels at
  // least this opaque and the rest of it shows nothing.
  virtual std::uint8_t layered_cut_alpha() { return 0; }
  virtual Point cursor_pos() = 0;
  virtual Clock::time_point now() = 0;

  // Handles pending native events without waiting.
  virtual void poll() = 0;
  // Waits for native events, a wake() or the deadline (none: no limit), handling them.
  virtual void wait(std::optional<Clock::time_point> deadline) = 0;
  // Any thread: ends a wait() early.
  virtual void wake() = 0;
};

}  // namespace win
