// A framework window on a real X server (Xvfb): its controls are on the screen at
// their places, and a click made at the display reaches the control under it.
#include "ui_core/host_window.h"

#include <gtest/gtest.h>

#include "support/gtk_display.h"  // after gtest: X11 defines macros like None


#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using namespace test_support;

// A control that paints itself one colour and records the framework messages it gets.
class Swatch final : public ui::ControlBase {
 public:
  explicit Swatch(gdip::Argb colour) : colour_(colour) {}
  ~Swatch() override { destroy(); }
  ui::Lresult handle_message(ui::Msg message, ui::Wparam, ui::Lparam) override {
    received.push_back(message);
    if (message == win::WM_PAINT && graphics()) gdip::graphics_clear(*graphics(), colour_);
    return -1;
  }
  std::vector<ui::Msg> received;

 private:
  gdip::Argb colour_;
};

TEST(GtkHostWindow, ShowsItsControlsAndRoutesDisplayClicksToThem) {
  GtkDisplay display;
  ASSERT_TRUE(display.start());
  ASSERT_TRUE(win::register_class({"GtkHostTest", {}, win::CS_DBLCLKS}));
  const win::Hwnd window =
      win::create_window(0, "GtkHostTest", "framework", win::WS_OVERLAPPEDWINDOW, 160, 140, 300, 200);
  ui::HostWindow host;
  ui::AttachOptions options;
  options.caption_flags = 0;
  options.background_colour = 0x00402010;  // 0x00BBGGRR: RGB 10 20 40
  ASSERT_TRUE(host.attach(window, options));
  Swatch button(0xFFE03C28), label(0xFF28A050);
  ASSERT_TRUE(button.create(window, {40, 30, 100, 50}, ui::TYPE_PLAIN_BUTTON, true, true));
  ASSERT_TRUE(label.create(window, {160, 100, 120, 60}, ui::TYPE_TEXT_LABEL, true, false));
  std::vector<ui::ControlBase*> clicked;
  host.set_click_handler([&](const ui::WindowEvent& e) { clicked.push_back(e.control); });
  host.render();
  win::show_window(window, win::SW_SHOW);

  const auto shows = [](int x, int y, std::uint32_t colour) {
    Pixbuf p = screenshot(x, y, 1, 1);
    return p && rgb(p, 0, 0) == colour;
  };
  const bool shown = win::wait_pumping([&] { return shows(160 + 90, 140 + 55, 0xE03C28); }, PATIENCE);
  Pixbuf shot = screenshot(0, 0, 640, 400);
  ASSERT_TRUE(shot);
  keep_png(shot, "gtk_host_screenshot.png");
  ASSERT_TRUE(shown) << "the window never showed";

  // The window is frameless: its panel starts a few pixels inside its edges (the
  // rounded window region cuts the corners away), and each control is at its place,
  // edges included. The panel's colour is laid at alpha 254, so its channels may be
  // one lower than given.
  const auto panel = [&](int x, int y) {
    const std::uint32_t p = rgb(shot, x, y);
    return std::abs(int(p >> 16) - 0x10) <= 1 && std::abs(int((p >> 8) & 0xFF) - 0x20) <= 1 &&
           std::abs(int(p & 0xFF) - 0x40) <= 1;
  };
  EXPECT_TRUE(panel(160 + 20, 140 + 20));
  EXPECT_TRUE(panel(459 - 20, 339 - 20));
  EXPECT_FALSE(panel(160 + 1, 140 + 1));
  EXPECT_EQ(rgb(shot, 200, 170), 0xE03C28u);
  EXPECT_EQ(rgb(shot, 299, 219), 0xE03C28u);
  EXPECT_TRUE(panel(300, 220));
  EXPECT_EQ(rgb(shot, 320, 240), 0x28A050u);

  {
    ServerGrab grab;
    grab.click(160 + 60, 140 + 45);
  }
  ASSERT_TRUE(win::wait_pumping([&] { return !clicked.empty(); }, PATIENCE));
  EXPECT_EQ(clicked, std::vector<ui::ControlBase*>{&button});
  EXPECT_EQ(std::count(button.received.begin(), button.received.end(), ui::UIM_CLICK), 1);
  EXPECT_EQ(std::count(label.received.begin(), label.received.end(), ui::UIM_CLICK), 0);
  win::destroy_window(window);
}

}  // namespace
