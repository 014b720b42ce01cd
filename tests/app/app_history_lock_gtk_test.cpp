// The real program under X while another program holds the lock on the play history's
// file: a song double-clicked meanwhile has its lyrics searched, and closing the window
// ends the program while the lock is still held, the file left as it was.
#include "app/player_input.h"
#include "app/player_process.h"
#include "support/request_log.h"
#include "support/scratch_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#ifndef ZUVO_BINARY
#error "ZUVO_BINARY must name the player's executable"
#endif

namespace {

using namespace test_support;
namespace fs = std::filesystem;

std::string bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The other program: holds the lock on `path` until it is ended, and says when it has it.
constexpr const char* HOLD_LOCK_SCRIPT =
    "import fcntl, sys, time\n"
    "f = open(sys.argv[1], 'ab')\n"
    "fcntl.flock(f, fcntl.LOCK_EX)\n"
    "print('locked', flush=True)\n"
    "time.sleep(600)\n";

TEST(AppHistoryLock, ASongPlayedWhileAnotherProgramHoldsTheLockHoldsUpNeitherItsLyricsNorTheExit) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display: run the test under xvfb-run";
  ASSERT_TRUE(has_xtest());
  ScratchFolder scratch("zuvo-history-lock");
  ASSERT_FALSE(scratch.path().empty());
  const fs::path temp = scratch.path() / "tmp";
  const fs::path folder = temp / ("zuvo-" + std::to_string(geteuid()));
  fs::create_directories(folder);
  fs::permissions(temp, fs::perms::owner_all);
  fs::permissions(folder, fs::perms::owner_all);
  const fs::path history = folder / "dizhi.txt";
  const std::string earlier = "earlier|singer|http://media.test/1.mp3|http://cover.test/1.jpg|2015.11.3";
  std::ofstream(history, std::ios::binary) << earlier;
  RequestLog log(scratch.path() / "requests.txt");

  DemoService demo({"--log", log.path().string()});
  ASSERT_TRUE(demo.started());
  ChildProcess player({ZUVO_BINARY}, demo.player_environment(temp.string()), false);
  const std::optional<Found> main = wait_for_main_window(player);
  ASSERT_TRUE(main) << "no main window showed";
  ASSERT_TRUE(settled_picture(player)) << "the main window was never painted";
  const Pixbuf idle_list = shot_of(SONG_LIST_AREA);

  ChildProcess other({"python3", "-c", HOLD_LOCK_SCRIPT, history.string()}, {}, true);
  ASSERT_EQ(other.read_line(std::chrono::seconds(60)), "locked");

  search_songs("Summer");
  ASSERT_TRUE(wait_until([&] { return log.answered("/web/search-songs?key=Summer&"); }))
      << "the search never reached the catalogue; requests:\n" << log.text();
  ASSERT_TRUE(wait_until([&] { return changed_pixels(shot_of(SONG_LIST_AREA), idle_list) > 30; }))
      << "the song list shows no rows";
  click_main(FIRST_SONG_ROW, 2);
  ASSERT_TRUE(wait_until([&] { return log.answered("/media/09.mp3"); }))
      << "the song was never played; requests:\n" << log.text();
  EXPECT_TRUE(wait_until([&] { return log.answered("/search.php?keyword="); }))
      << "the lyrics search waited for the song's record; requests:\n" << log.text();

  // Closed while the other program still holds the lock.
  ask_to_close(main->window);
  const auto asked = std::chrono::steady_clock::now();
  const std::optional<int> status = player.wait_exit(START_PATIENCE);
  ASSERT_TRUE(status) << "the program waited for the lock at its exit";
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
  ::testing::Test::RecordProperty("exit_ms", static_cast<int>(took.count()));
  EXPECT_TRUE(other.running()) << "the lock was let go before the program ended";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(bytes_of(history), earlier);
}

}  // namespace
