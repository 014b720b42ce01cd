// The play history while another program holds the lock on its file for long (a second
// player whose flush is slow, a backup tool): the clear button answers at once and
// empties the list, the clearing still removes every song played before it once the
// lock is free and keeps those played after, a song's lyrics search does not wait for
// its record, and shut-down ends without the lock, naming the record it could not write
// and leaving the file as it was.
#include "app/globals.h"
#include "app/history.h"
#include "app/playback.h"
#include "app/startup.h"
#include "history_files.h"
#include "program_fixture.h"
#include "support/child_process.h"
#include "support/http_server.h"
#include "support/message_box_answer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace app_test {
namespace {

namespace fs = std::filesystem;
using app::HistoryRecord;

// Set in the environment of the child that holds the lock: the file to lock.
constexpr const char* LOCK_FILE_VARIABLE = "ZUVO_HISTORY_LOCK_FILE";
// The child lets the lock go on its own after this, should the test never end it (a
// program that waits for the lock then goes on, and the test sees the wait).
constexpr std::chrono::seconds CHILD_HOLD_BOUND{90};

// The other program: takes the file's lock, says so, and holds it until it is killed
// (or its bound passes). Skipped unless started by a test below.
TEST(HistoryLockChild, HoldsTheLock) {
  const char* path = std::getenv(LOCK_FILE_VARIABLE);
  if (!path) GTEST_SKIP() << "run by the history lock tests only";
  const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  std::printf("locked\n");
  std::fflush(stdout);
  std::this_thread::sleep_for(CHILD_HOLD_BOUND);
}

// Another process holding the lock on the history file while it lives.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path)
      : path_(path),
        child_({"/proc/self/exe", "--gtest_filter=HistoryLockChild.HoldsTheLock"},
               {std::string(LOCK_FILE_VARIABLE) + "=" + path}, true) {}

  // Waits until the child has the lock.
  bool holding() {
    while (const std::optional<std::string> line = child_.read_line(std::chrono::seconds(60)))
      if (*line == "locked") return true;
    return false;
  }
  // Whether the lock is held by another open file now (this process's own try fails).
  bool held_now() const {
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
  }
  void release() {
    kill(child_.pid(), SIGKILL);
    child_.wait_exit(std::chrono::seconds(30));
  }

 private:
  std::string path_;
  test_support::ChildProcess child_;
};

// The lyrics searches started, counted instead of asking a lyrics site.
std::atomic<int> g_lyrics_searches{0};
void count_lyrics_search(std::string) { ++g_lyrics_searches; }

class HistoryLockTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    song_file = (fs::path(shell::temp_folder()) / "song.wav").string();
    const std::vector<std::uint8_t> wav = wav_bytes(2.0);
    write_file(song_file, std::string(wav.begin(), wav.end()));
    g_lyrics_searches = 0;
  }

  static std::string path() { return app::history_file_path(); }

  // The record a play of `title` makes.
  HistoryRecord played(const std::string& title) const {
    return {title, "歌手", media(), "", app::history_date_today()};
  }
  std::string media() const { return server.url("/file?path=" + song_file); }

  // Plays `title` as a song of the search results and waits until it shows as playing
  // and its lyrics search has started: its record is then queued (it is asked for
  // before the search).
  void play(const std::string& title) {
    const int searches = g_lyrics_searches;
    app::SongToPlay song;
    song.title = song.lyrics_title = title;
    song.artist = "歌手";
    song.media_url = media();
    song.lyrics_search = count_lyrics_search;
    song.apply_volume = false;
    song.record_history = true;
    app::start_song(std::move(song));
    ASSERT_TRUE(win::wait_pumping([&] { return app::g_status_label->text().ends_with(title); },
                                  std::chrono::seconds(20)))
        << title << " never showed as playing";
    EXPECT_TRUE(win::wait_pumping([&] { return g_lyrics_searches == searches + 1; }, std::chrono::seconds(20)))
        << "the lyrics search of " << title << " waited for its record";
  }

  static std::vector<std::string> list_titles() {
    std::vector<std::string> titles;
    for (int row = 1; row <= app::g_history_list->row_count(); ++row)
      titles.push_back(app::g_history_list->cell_text(row, 2));
    return titles;
  }

  // Keeps how long something took in the test's report (for reading, not checked).
  static void record_ms(const char* name, std::chrono::steady_clock::time_point since) {
    RecordProperty(name, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - since).count()));
  }

  void clear_with_yes() {
    test_support::MessageBoxAnswerer answerer(ui::MSGBOX_RESULT_YES);
    click(*app::g_clear_history_button);
    ASSERT_TRUE(answerer.wait_for_box());
  }

  zuvo_test::HttpServer server;
  std::string song_file;
};

// The clear button's handler returns while the other program still holds the lock, and
// the list is empty at once, though a song's record waits for the lock.
TEST_F(HistoryLockTest, TheClearAnswersAtOnceWhileTheLockIsHeld) {
  ASSERT_TRUE(app::append_history_record(record("earlier")));
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  ASSERT_EQ(list_titles(), std::vector<std::string>{"earlier"});
  LockHolder other(path());
  ASSERT_TRUE(other.holding());
  play("waiting");

  const auto asked = std::chrono::steady_clock::now();
  clear_with_yes();
  record_ms("clear_ms", asked);
  EXPECT_TRUE(other.held_now()) << "the clear waited for the other program's lock";
  EXPECT_TRUE(list_titles().empty());
  other.release();
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  EXPECT_FALSE(fs::exists(path()));
}

// Two songs played before the clear, one after: once the lock is free the file and the
// list hold only the one after. Until then the list shows none of them.
TEST_F(HistoryLockTest, AClearRemovesEverySongPlayedBeforeItOnceTheLockIsFree) {
  ASSERT_TRUE(app::append_history_record(record("earlier")));
  const std::string before = file_bytes(path());
  LockHolder other(path());
  ASSERT_TRUE(other.holding());
  play("before 1");
  play("before 2");
  clear_with_yes();
  play("after");
  settle(100);
  EXPECT_TRUE(list_titles().empty());
  // (Read as it is: reading records would wait for the lock too.)
  EXPECT_EQ(file_bytes(path()), before);

  other.release();
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  EXPECT_EQ(history_records(), std::vector<HistoryRecord>{played("after")});
  EXPECT_EQ(list_titles(), std::vector<std::string>{"after"});
}

// The song's lyrics are searched while its record still waits for the lock; the record
// is written, and its row shown, once the lock is free.
TEST_F(HistoryLockTest, TheLyricsSearchStartsWhileTheRecordWaits) {
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  LockHolder other(path());
  ASSERT_TRUE(other.holding());
  play("song");
  EXPECT_EQ(g_lyrics_searches, 1);
  EXPECT_TRUE(other.held_now());
  EXPECT_EQ(file_bytes(path()), "");
  EXPECT_TRUE(list_titles().empty());

  other.release();
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  EXPECT_EQ(history_records(), std::vector<HistoryRecord>{played("song")});
  EXPECT_EQ(list_titles(), std::vector<std::string>{"song"});
}

// Shut-down does not wait for the lock, neither for a record nor for a load of the list:
// it ends while the other program still holds the lock, says on stderr which record it
// could not write, and the file keeps what it had.
TEST_F(HistoryLockTest, ShutDownEndsWithoutTheLockAndNamesWhatItCouldNotWrite) {
  ASSERT_TRUE(app::append_history_record(record("earlier")));
  const std::string before = file_bytes(path());
  LockHolder other(path());
  ASSERT_TRUE(other.holding());
  play("unwritten");
  // A load of the list waits for the lock too (it reads what the other program wrote
  // whole).
  app::load_history_list();

  ::testing::internal::CaptureStderr();
  const auto asked = std::chrono::steady_clock::now();
  app::shut_down();
  record_ms("shut_down_ms", asked);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(other.held_now()) << "shut-down waited for the other program's lock";
  const HistoryRecord lost = played("unwritten");
  EXPECT_NE(said.find("not recorded: " + lost.title + "|" + lost.artist + "|" + lost.media_url + "||" + lost.date),
            std::string::npos)
      << said;
  other.release();
  EXPECT_EQ(file_bytes(path()), before);

  // The program runs again for the fixture's own end.
  ASSERT_EQ(app::start_program(std::make_unique<win::HeadlessBackend>()), 0);
  main = app::g_main_hwnd;
}

}  // namespace
}  // namespace app_test
