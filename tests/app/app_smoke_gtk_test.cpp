// The real program on the X display, with the demo service (demo/) as its catalogue and
// lyrics site and an audio sink that plays nothing: its main window appears at its
// place, painted with its controls, and closing it ends the program cleanly.
#include "app/player_process.h"

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>

#ifndef ZUVO_BINARY
#error "ZUVO_BINARY must name the player's executable"
#endif

namespace {

using namespace std::chrono_literals;
using namespace test_support;

TEST(AppSmoke, MainWindowAppearsPaintedWithTheDemoServiceAndClosingEndsTheProgram) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display: run the test under xvfb-run";
  DemoService demo;
  ASSERT_TRUE(demo.started());

  ChildProcess player({ZUVO_BINARY}, demo.player_environment(), false);
  std::optional<Found> main;
  const auto deadline = std::chrono::steady_clock::now() + START_PATIENCE;
  while (!(main = main_window_of(player.pid())) && player.running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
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

  ask_to_close(main->window);
  const std::optional<int> status = player.wait_exit(START_PATIENCE);
  ASSERT_TRUE(status) << "the program did not end after its window was closed";
  EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

}  // namespace
