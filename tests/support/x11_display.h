// Looking at and driving the X display in tests: screenshots, pixels, and a server
// grab that keeps the pointer to one test while it moves it.
#pragma once

#include <gdk/gdkx.h>
#include <X11/extensions/XTest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace test_support {

struct PixbufUnref {
  void operator()(GdkPixbuf* p) const { g_object_unref(p); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, PixbufUnref>;

// What the screen shows in an area (screen coordinates).
inline Pixbuf screenshot(int x, int y, int width, int height) {
  return Pixbuf(gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, width, height));
}

// 0xAARRGGBB of a pixel of a picture (not premultiplied; opaque when it has no alpha).
inline std::uint32_t argb(const Pixbuf& shot, int x, int y) {
  const guchar* p = gdk_pixbuf_get_pixels(shot.get()) + y * gdk_pixbuf_get_rowstride(shot.get()) +
                    x * gdk_pixbuf_get_n_channels(shot.get());
  const std::uint32_t alpha = gdk_pixbuf_get_has_alpha(shot.get()) ? p[3] : 0xFF;
  return (alpha << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

// 0xRRGGBB of a pixel of a screenshot.
inline std::uint32_t rgb(const Pixbuf& shot, int x, int y) { return argb(shot, x, y) & 0xFFFFFF; }

// Two pixels that differ clearly in a colour, not by a shade of rounding.
inline bool clearly_differs(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
    most = std::max(most, d < 0 ? -d : d);
  }
  return most > 40;
}

// How many pixels of an area differ clearly between two pictures of the same place; 0
// when either is missing. The area defaults to the whole of `now`.
inline int changed_pixels(const Pixbuf& now, const Pixbuf& before, int left = 0, int top = 0, int right = -1,
                          int bottom = -1) {
  if (!now || !before) return 0;
  if (right < 0) right = gdk_pixbuf_get_width(now.get());
  if (bottom < 0) bottom = gdk_pixbuf_get_height(now.get());
  right = std::min({right, gdk_pixbuf_get_width(now.get()), gdk_pixbuf_get_width(before.get())});
  bottom = std::min({bottom, gdk_pixbuf_get_height(now.get()), gdk_pixbuf_get_height(before.get())});
  int changed = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) changed += clearly_differs(rgb(now, x, y), rgb(before, x, y));
  return changed;
}

// Keeps a picture as a PNG file for a person to look at; nothing when there is none.
inline void save_png(const Pixbuf& shot, const std::string& path) {
  if (shot) gdk_pixbuf_save(shot.get(), path.c_str(), "png", nullptr, nullptr);
}

// Events handed to a GTK window directly (gtk_widget_event), as GDK would after
// reading them from the X server. Without a window manager X keyboard focus is not
// dependable, and other tests share the server; these reach the window alone.
struct EventFree {
  void operator()(GdkEvent* e) const { gdk_event_free(e); }
};
using Event = std::unique_ptr<GdkEvent, EventFree>;

inline Event window_event(GdkEventType type, GdkWindow* window) {
  Event e(gdk_event_new(type));
  e->any.window = GDK_WINDOW(g_object_ref(window));  // gdk_event_free releases it
  e->any.send_event = TRUE;
  return e;
}

// A key press or release of a key symbol, with the modifiers held before it.
inline Event key_event(GdkWindow* window, GdkEventType type, KeySym sym, guint state) {
  GdkDisplay* display = gdk_window_get_display(window);
  Event e = window_event(type, window);
  e->key.state = state;
  e->key.hardware_keycode = XKeysymToKeycode(GDK_DISPLAY_XDISPLAY(display), sym);
  gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(display), e->key.hardware_keycode,
                                      static_cast<GdkModifierType>(state), 0, &e->key.keyval, nullptr, nullptr,
                                      nullptr);
  gdk_event_set_device(e.get(), gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
  return e;
}

// A pointer event at a point of the window: a press or release of the first button,
// a motion, an entry or exit, or a wheel turn away from the user.
inline Event pointer_event(GdkWindow* window, GdkEventType type, int x, int y, guint state) {
  GdkDisplay* display = gdk_window_get_display(window);
  int origin_x = 0, origin_y = 0;
  gdk_window_get_origin(window, &origin_x, &origin_y);
  Event e = window_event(type, window);
  double *ex = nullptr, *ey = nullptr, *root_x = nullptr, *root_y = nullptr;
  guint* event_state = nullptr;
  switch (type) {
    case GDK_BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
      e->button.button = 1;
      ex = &e->button.x, ey = &e->button.y, root_x = &e->button.x_root, root_y = &e->button.y_root;
      event_state = &e->button.state;
      break;
    case GDK_MOTION_NOTIFY:
      ex = &e->motion.x, ey = &e->motion.y, root_x = &e->motion.x_root, root_y = &e->motion.y_root;
      event_state = &e->motion.state;
      break;
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
      e->crossing.mode = GDK_CROSSING_NORMAL;
      e->crossing.detail = GDK_NOTIFY_NONLINEAR;
      ex = &e->crossing.x, ey = &e->crossing.y, root_x = &e->crossing.x_root, root_y = &e->crossing.y_root;
      event_state = &e->crossing.state;
      break;
    case GDK_SCROLL:
      e->scroll.direction = GDK_SCROLL_UP;
      ex = &e->scroll.x, ey = &e->scroll.y, root_x = &e->scroll.x_root, root_y = &e->scroll.y_root;
      event_state = &e->scroll.state;
      break;
    default:
      return e;
  }
  *ex = x, *ey = y, *root_x = origin_x + x, *root_y = origin_y + y;
  *event_state = state;
  gdk_event_set_device(e.get(), gdk_seat_get_pointer(gdk_display_get_default_seat(display)));
  return e;
}

// The window gained (in) or lost the keyboard focus.
inline Event focus_event(GdkWindow* window, bool in) {
  Event e = window_event(GDK_FOCUS_CHANGE, window);
  e->focus_change.in = in ? 1 : 0;
  return e;
}

// The pointer is one for the whole X server, and other tests may run at the same time
// on it. While this is held, the server serves this process alone, so the pointer goes
// where this test puts it.
class ServerGrab {
 public:
  // Through GDK, which counts the grabs it takes itself: the X server does not.
  ServerGrab() : display_(gdk_display_get_default()) {
    gdk_x11_display_grab(display_);
    XSync(display(), False);
  }
  ~ServerGrab() {
    gdk_x11_display_ungrab(display_);
    XFlush(display());
  }
  ServerGrab(const ServerGrab&) = delete;
  ServerGrab& operator=(const ServerGrab&) = delete;
  Display* display() const { return GDK_DISPLAY_XDISPLAY(display_); }

  // Moves the pointer to the screen point and clicks the button there `times` times, as
  // the user's mouse would (through XTest).
  void click(int x, int y, unsigned button = 1, int times = 1) const {
    XTestFakeMotionEvent(display(), -1, x, y, CurrentTime);
    for (int i = 0; i < times; ++i) {
      XTestFakeButtonEvent(display(), button, True, CurrentTime);
      XTestFakeButtonEvent(display(), button, False, CurrentTime);
    }
    XFlush(display());
  }

  // Presses and releases a key (through XTest), with a modifier key held around it
  // when one is given; the key goes to the window that has the X keyboard focus.
  void press(KeySym sym, KeySym modifier = NoSymbol) const {
    if (modifier != NoSymbol) XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), modifier), True, CurrentTime);
    XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), sym), True, CurrentTime);
    XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), sym), False, CurrentTime);
    if (modifier != NoSymbol) XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), modifier), False, CurrentTime);
    XFlush(display());
  }

  // Types ASCII letters and digits, one key each (Shift for capitals).
  void type(const char* ascii) const {
    for (; *ascii; ++ascii) {
      const char name[2] = {*ascii, 0};
      press(XStringToKeysym(name), *ascii >= 'A' && *ascii <= 'Z' ? XK_Shift_L : NoSymbol);
    }
  }

 private:
  GdkDisplay* display_;
};

}  // namespace test_support
