// The system's interface face on the GTK display: GTK's own font setting, with
// "Tahoma" and faces no font is made in taken as the default face, for the UI thread
// and for workers alike.
#include "ui_core/environment.h"

#include <gtest/gtest.h>

#include "support/gtk_display.h"  // after gtest: X11 defines macros like None

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace ui {
namespace {

TEST(EnvironmentOnGtkTest, SystemFontFaceIsGtksInterfaceFont) {
  test_support::GtkDisplay display;
  ASSERT_TRUE(display.start());
  GtkSettings* settings = gtk_settings_get_default();
  ASSERT_NE(settings, nullptr);
  // Before the default font exists, as during start-up, a face no font can be made in
  // is not taken.
  std::unique_ptr<gdip::Font> saved_default = std::move(g_default_font);

  const struct {
    const char* setting;
    const char* face;
  } cases[] = {
      {"WenQuanYi Micro Hei 11", "WenQuanYi Micro Hei"},
      {"WenQuanYi Zen Hei, Sans Bold 9", "WenQuanYi Zen Hei"},
      {"Tahoma 9", "宋体"},
      {"Zuvo No Such Face 10", "宋体"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    g_object_set(settings, "gtk-font-name", c.setting, nullptr);
    EXPECT_EQ(system_font_face(), c.face);
    EXPECT_EQ(system_font_face(SYSTEM_FONT_MENU), c.face);

    // A worker is answered through the UI thread, which owns GTK.
    std::string from_worker;
    std::atomic<bool> done = false;
    std::thread worker([&] {
      from_worker = system_font_face(SYSTEM_FONT_MESSAGE);
      done = true;
      win::notify_queue();
    });
    EXPECT_TRUE(win::wait_pumping([&] { return done.load(); }, std::chrono::seconds(30)));
    worker.join();
    EXPECT_EQ(from_worker, c.face);
  }

  g_default_font = std::move(saved_default);
  gtk_settings_reset_property(settings, "gtk-font-name");
}

}  // namespace
}  // namespace ui
