// A framework window on the GTK display for tests of what the interface shows on a
// real X server: the display started with the framework's environment, a skinned
// window of a place and size, and popup windows (menus, message boxes) that run a
// test's act once they are active.
#pragma once

#include "support/gtk_display.h"
#include "support/popup_act.h"

#include "ui_controls/popup_window_hook.h"
#include "ui_controls/ui_module.h"
#include "ui_core/framework.h"
#include "ui_core/host_window.h"
#include "ui_core/window_helpers.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace test_support {

// The GTK display with the framework's environment set up on it.
class GtkUi : public GtkDisplay {
 public:
  ::testing::AssertionResult start() {
    ::testing::AssertionResult started = GtkDisplay::start();
    if (started) ui::setup_ui_environment();
    return started;
  }
};

// A top-level framework window with its host, destroyed with this.
class FrameworkWindow {
 public:
  FrameworkWindow() = default;
  ~FrameworkWindow() {
    if (hwnd_ && win::is_window(hwnd_)) win::destroy_window(hwnd_);
  }
  FrameworkWindow(const FrameworkWindow&) = delete;
  FrameworkWindow& operator=(const FrameworkWindow&) = delete;

  // Makes the window, hidden, at a screen place, its host painting background_colour
  // (0x00BBGGRR) or its default background.
  ::testing::AssertionResult open(const std::string& title, int x, int y, int width, int height,
                                  std::optional<std::uint32_t> background_colour = {}) {
    ui::UiWindowOptions options;
    options.title = title;
    options.x = x;
    options.y = y;
    options.width = width;
    options.height = height;
    hwnd_ = ui::create_ui_window(options);
    if (!hwnd_) return ::testing::AssertionFailure() << "the window could not be made";
    ui::AttachOptions skin;
    skin.background_colour = background_colour;
    if (!host_.attach(hwnd_, skin)) return ::testing::AssertionFailure() << "the host did not attach";
    background_colour_ = background_colour.value_or(0);
    return ::testing::AssertionSuccess();
  }

  win::Hwnd hwnd() const { return hwnd_; }
  ui::HostWindow& host() { return host_; }

  // Shows the window and waits until the X server has mapped it.
  ::testing::AssertionResult show(const GtkDisplay& display) {
    host_.show(0);
    if (win::wait_pumping([&] { return display.mapped(hwnd_); }, PATIENCE)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window was never mapped";
  }

  // A colour (0xRRGGBB) of the screen is the background colour given to open: the skin
  // shades it, so only the high half of each channel is compared.
  bool is_background(std::uint32_t rgb) const {
    const std::uint32_t c = background_colour_;
    const std::uint32_t background_rgb = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    return (rgb & 0xF0F0F0) == (background_rgb & 0xF0F0F0);
  }

  // Waits until the screen shows the window's background at a point of the window.
  ::testing::AssertionResult shows_background_at(int x, int y) const {
    const gdi::Rect r = win::get_window_rect(hwnd_);
    if (wait_for_colour(r.left + x, r.top + y, [this](std::uint32_t rgb) { return is_background(rgb); }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window never showed";
  }

  // What the screen shows where the window is.
  Pixbuf screenshot() const {
    const gdi::Rect r = win::get_window_rect(hwnd_);
    return test_support::screenshot(r.left, r.top, r.width(), r.height());
  }

 private:
  win::Hwnd hwnd_;
  ui::HostWindow host_;
  std::uint32_t background_colour_ = 0;
};

// Has a popup window (a menu's or a message box's, just made) run act once it is
// active, through a hook wrapped around the popup's own; a popup still open after 20 s
// is closed, so a fault fails the test instead of hanging it.
inline void act_once_active(win::Hwnd popup, std::function<void(win::Hwnd)> act) {
  post_once_active(popup, [act = std::move(act), popup] { act(popup); });
  win::set_timer(popup, 1, 20000, [](win::Hwnd b, win::Msg, win::TimerId, std::uint32_t) {
    win::post_message(b, win::WM_CLOSE, 0, 0);
  });
}

}  // namespace test_support
