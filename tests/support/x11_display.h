// Looking at and driving the X display in tests: screenshots, pixels, and a server
// grab that keeps the pointer to one test while it moves it.
#pragma once

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <memory>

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

 private:
  GdkDisplay* display_;
};

}  // namespace test_support
