// The real program on the X display, with the demo service (demo/) as its catalogue and
// lyrics site and an audio sink that plays nothing: its main window appears at its
// place, painted with its controls, and closing it ends the program cleanly.
#include "app/player_process.h"
#include "support/eventually.h"

#include <optional>
#include <set>
#include <string>

#ifndef ZUVO_BINARY
#error "ZUVO_BINARY must name the player's executable"
#endif

namespace {

using namespace test_support;

TEST(AppSmoke, MainWindowAppearsPaintedWithTheDemoServiceAndClosingEndsTheProgram) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display: run the test under xvfb-run";
  DemoService demo;
  ASSERT_TRUE(demo.started());

  ChildProcess player({ZUVO_BINARY}, demo.player_environment(), false);
  std::optional<Found> main;
  eventually([&] { return (main = main_window_of(player.pid())) || !player.running(); }, START_PATIENCE);
  ASSERT_TRUE(main) << (player.running() ? "no main window appeared" : "the program ended before its window showed");
  EXPECT_EQ(main->attributes.x, MAIN_LEFT);
  EXPECT_EQ(main->attributes.y, MAIN_TOP);

  Pixbuf shot = settled_picture(player);
  ASSERT_TRUE(shot) << "the main window was never painted";
  keep_png(shot, "app_smoke_main_window.png");
  // A drawn window of controls: many colours, none of them covering nearly all of it.
  std::set<std::uint32_t> colours;
  for (int y = 0; y < MAIN_HEIGHT; y += 3)
    for (int x = 0; x < MAIN_WIDTH; x += 3) colours.insert(rgb(shot, x, y));
  EXPECT_GT(colours.size(), 50u);

  expect_clean_exit_on_close(player, main->window);
}

}  // namespace
