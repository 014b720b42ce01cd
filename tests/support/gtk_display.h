// The GTK display a test runs on, on a real X server (Xvfb): the window system started
// with the GTK backend and shut down with the test, its windows' native GDK windows,
// waits for what the screen shows, and screenshots kept to look at.
#pragma once

#include "platform/win/gtk_backend.h"
#include "platform/win/win.h"

#include <gtest/gtest.h>

#include "support/x11_display.h"  // after gtest: X11 defines macros like None

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace test_support {

constexpr std::chrono::milliseconds PATIENCE = std::chrono::seconds(10);  // bound of every wait for the X server

class GtkDisplay {
 public:
  GtkDisplay() = default;
  ~GtkDisplay() {
    if (gtk_) win::shutdown();
  }
  GtkDisplay(const GtkDisplay&) = delete;
  GtkDisplay& operator=(const GtkDisplay&) = delete;

  // Starts the window system on the GTK backend; fails where there is no X display.
  ::testing::AssertionResult start() {
    // The accessibility bridge keeps a D-Bus connection for the life of the process.
    setenv("NO_AT_BRIDGE", "1", 0);
    auto backend = win::make_gtk_backend();
    if (!backend) return ::testing::AssertionFailure() << "no X display: run the test under xvfb-run";
    gtk_ = static_cast<win::GtkBackend*>(backend.get());
    win::init(std::move(backend));
    return ::testing::AssertionSuccess();
  }

  win::GtkBackend& backend() const { return *gtk_; }

  // The GDK window showing a window; null while it has none.
  GdkWindow* gdk_window(win::Hwnd h) const {
    GtkWidget* widget = gtk_->native_window(h);
    return widget ? gtk_widget_get_window(widget) : nullptr;
  }

  // The X server has mapped the window.
  bool mapped(win::Hwnd h) const {
    GdkWindow* g = gdk_window(h);
    return g && !(gdk_window_get_state(g) & GDK_WINDOW_STATE_WITHDRAWN);
  }

  // Hands an event to the window's GTK window, as GDK would.
  void send(win::Hwnd h, const Event& event) const { gtk_widget_event(gtk_->native_window(h), event.get()); }
  void send_key(win::Hwnd h, KeySym key, guint state, GdkEventType type) const {
    send(h, key_event(gdk_window(h), type, key, state));
  }

 private:
  win::GtkBackend* gtk_ = nullptr;
};

// Waits, pumping the window system's messages, until the screen shows at a point a
// colour (0xRRGGBB) that wanted accepts.
inline bool wait_for_colour(int x, int y, const std::function<bool(std::uint32_t)>& wanted,
                            std::chrono::milliseconds patience = PATIENCE) {
  return win::wait_pumping(
      [&] {
        Pixbuf p = screenshot(x, y, 1, 1);
        return p && wanted(rgb(p, 0, 0));
      },
      patience);
}

// Lets the window system run for a while, as the eye would wait for fades to end.
inline void pump_for(std::chrono::milliseconds time) {
  win::wait_pumping([] { return false; }, time);
}

// Keeps a screenshot as a PNG of that name in the folder ZUVO_TEST_PNG_DIR names, when
// it names one.
inline void keep_png(const Pixbuf& shot, const std::string& name) {
  if (const char* dir = std::getenv("ZUVO_TEST_PNG_DIR"))
    gdk_pixbuf_save(shot.get(), (std::filesystem::path(dir) / name).c_str(), "png", nullptr, nullptr);
}

}  // namespace test_support
