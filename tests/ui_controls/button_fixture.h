// Shared helpers of the button tests: the framework fixture with the default font the
// buttons draw their captions in, a button under test with a twin painted directly in
// the look it must show, and window areas compared pixel by pixel.
#pragma once

#include "platform/win/headless.h"
#include "ui_controls/button_base.h"
#include "ui_core/environment.h"
#include "ui_core/ui_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace zuvo_test {

// One hover, leave or focus-loss fade: four frames of 60 ms.
inline constexpr std::chrono::milliseconds BUTTON_FADE{240};

class ButtonFixture : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    if (!ui::g_default_font) ui::g_default_font = ui::create_default_font();
  }

  // Creates the button under test at `at` and its twin at `twin_at`, with the same size
  // and caption. The twin is not focusable, so it never takes the focus a test moves.
  template <class Button>
  ::testing::AssertionResult create_twins(Button& tested, const ui::RectF& at, Button& twin, const ui::RectF& twin_at,
                                          const std::string& caption) {
    const auto make = [&](Button& button, const ui::RectF& r) {
      return button.create(hwnd, static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                           static_cast<int>(r.height), caption) != nullptr;
    };
    if (!make(tested, at) || !make(twin, twin_at)) return ::testing::AssertionFailure() << "a button was refused";
    twin.focusable(false);
    return ::testing::AssertionSuccess();
  }

  // Paints the twin in the state, composed at the alpha (that of a disabled button).
  static void show_twin_as(ui::ButtonBase& twin, int state, int alpha = 255) {
    twin.paint(state);
    twin.alpha(alpha);
    win::pump_messages();  // the new alpha is composed by a posted redraw
  }

  // Whether the window shows the same pixels in two areas of the same size.
  static ::testing::AssertionResult same_pixels(win::Hwnd window, const ui::RectF& a, const ui::RectF& b) {
    for (int y = 0; y < static_cast<int>(a.height); ++y)
      for (int x = 0; x < static_cast<int>(a.width); ++x) {
        const int ax = static_cast<int>(a.x) + x, ay = static_cast<int>(a.y) + y;
        const int bx = static_cast<int>(b.x) + x, by = static_cast<int>(b.y) + y;
        const std::uint32_t pa = win::headless::pixel(window, ax, ay), pb = win::headless::pixel(window, bx, by);
        if (pa != pb)
          return ::testing::AssertionFailure() << "at offset (" << x << ", " << y << "): 0x" << std::hex << pa
                                               << " vs 0x" << pb;
      }
    return ::testing::AssertionSuccess();
  }
};

}  // namespace zuvo_test
