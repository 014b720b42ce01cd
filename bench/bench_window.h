// The scene the framework benchmarks share: a headless display with one shown window of
// the main window's size and a grid of twelve 100 x 30 controls on it.
#pragma once

#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "ui_core/control_base.h"

#include <memory>
#include <vector>

namespace bench {

constexpr int WINDOW_WIDTH = 363;
constexpr int WINDOW_HEIGHT = 470;

// Starts the headless display and opens the window (the caller attaches a host).
inline win::Hwnd open_window() {
  win::headless::start();
  win::WindowClass window_class;
  window_class.name = "BenchHost";
  win::register_class(window_class);
  return win::create_window(0, "BenchHost", "", win::WS_POPUP | win::WS_VISIBLE, 0, 0, WINDOW_WIDTH, WINDOW_HEIGHT);
}

// Twelve controls of type Control in a 3 x 4 grid.
template <class Control>
std::vector<std::unique_ptr<Control>> control_grid(win::Hwnd window) {
  std::vector<std::unique_ptr<Control>> controls;
  for (int i = 0; i < 12; ++i) {
    controls.push_back(std::make_unique<Control>());
    controls.back()->create(window, {float(10 + (i % 3) * 115), float(10 + (i / 3) * 110), 100, 30},
                            ui::TYPE_PLAIN_BUTTON, true);
  }
  return controls;
}

}  // namespace bench
