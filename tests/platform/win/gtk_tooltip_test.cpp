// The tooltip window on a real X server (Xvfb): it appears on the screen below the
// pointer as a popup the window manager leaves alone, and takes neither the focus nor
// the activation.
#include "platform/win/tooltip.h"

#include <gtest/gtest.h>

#include "support/gtk_display.h"  // after gtest: X11 defines macros like None

namespace {

using namespace std::chrono_literals;
using namespace test_support;

TEST(GtkTooltip, AppearsWithoutTakingTheFocus) {
  win::Hwnd tip;
  GtkDisplay display;  // after tip: shut down first, while the window procedure can still read it
  ASSERT_TRUE(display.start());
  ASSERT_TRUE(win::register_class({"GtkTooltipTest", [&](win::Hwnd h, win::Msg m, win::Wparam w, win::Lparam l) {
                                     if (m == win::WM_MOUSEMOVE && tip) {
                                       win::Message relayed;
                                       relayed.hwnd = h, relayed.message = m, relayed.w = w, relayed.l = l;
                                       win::send_message(tip, win::TTM_RELAYEVENT, 0,
                                                         reinterpret_cast<win::Lparam>(&relayed));
                                     }
                                     return win::def_window_proc(h, m, w, l);
                                   }}));
  const win::Hwnd owner =
      win::create_window(0, "GtkTooltipTest", "owner", win::WS_POPUP | win::WS_VISIBLE, 300, 200, 300, 200);
  tip = win::create_window(0, win::TOOLTIPS_CLASS, "", win::WS_POPUP | win::TTS_ALWAYSTIP, 0, 0, 0, 0);
  ASSERT_TRUE(tip);
  win::ToolInfo tool;
  tool.hwnd = owner;
  tool.rect = {0, 0, 300, 200};
  tool.text = "tooltip text";
  win::send_message(tip, win::TTM_ADDTOOL, 0, reinterpret_cast<win::Lparam>(&tool));

  // The pointer rests on the tool: the window reports the move as the display would.
  win::input::mouse_move(owner, {50, 60});
  GtkWidget* native = display.backend().native_window(tip);
  ASSERT_NE(native, nullptr);
  const auto on_screen = [&] {
    const gdi::Rect r = win::get_window_rect(tip);
    if (!win::is_window_visible(tip) || !gtk_widget_get_mapped(native)) return false;
    Pixbuf p = screenshot(r.left + r.width() / 2, r.top + 1, 1, 1);
    return p && rgb(p, 0, 0) != 0;
  };
  const bool shown = win::wait_pumping(on_screen, 4s);
  Pixbuf shot = screenshot(250, 150, 400, 300);
  ASSERT_TRUE(shot);
  keep_png(shot, "gtk_tooltip_screenshot.png");
  ASSERT_TRUE(shown) << "the tooltip never showed";
  // The plain look: a light yellow box.
  const gdi::Rect r = win::get_window_rect(tip);
  const std::uint32_t panel = rgb(shot, r.left - 250 + r.width() / 2, r.top - 150 + 1);
  EXPECT_EQ(panel >> 8, 0xFFFFu);
  EXPECT_NEAR(int(panel & 0xFF), 0xE0, 2);

  // Below the pointer on the owner (the pointer of a test running beside this one
  // may have crossed the owner meanwhile, so only roughly).
  EXPECT_GE(r.left, 300);
  EXPECT_GE(r.top, 200 + 20);
  EXPECT_EQ(gtk_window_get_window_type(GTK_WINDOW(native)), GTK_WINDOW_POPUP);
  EXPECT_EQ(gtk_window_get_type_hint(GTK_WINDOW(native)), GDK_WINDOW_TYPE_HINT_TOOLTIP);
  EXPECT_FALSE(gtk_window_get_accept_focus(GTK_WINDOW(native)));
  EXPECT_FALSE(gtk_window_is_active(GTK_WINDOW(native)));
  EXPECT_FALSE(gtk_widget_has_focus(native));
  // Other programs on the display may move the activation; the tooltip never has it.
  EXPECT_NE(win::get_active_window(), tip);
  EXPECT_NE(win::get_focus(), tip);
  win::destroy_window(tip);
  win::destroy_window(owner);
}

}  // namespace
