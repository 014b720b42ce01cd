// The whole program started in-process on the headless display, as program_entry starts
// it on the GTK display, with the audio engine playing into a test sink; ended the same
// way in TearDown. Shared by the application's tests.
#pragma once

#include "app/globals.h"
#include "app/history.h"
#include "app/startup.h"
#include "platform/audio/audio.h"
#include "platform/forms/forms.h"
#include "platform/net/http.h"
#include "platform/shell/shell.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "support/http_server.h"
#include "wav_bytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace app_test {

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZUVO_AUDIO_SINK", "fakesink sync=true", 1);
    use_own_temp_folder();
    shell::headless::reset();
    shell::headless::set_tray_host(true);
    ASSERT_EQ(app::start_program(std::make_unique<win::HeadlessBackend>()), 0);
    main = app::g_main_hwnd;
    ASSERT_TRUE(win::is_window(main));
    // The device a song's start opens (a test's streams need it too).
    ASSERT_TRUE(audio::init_device());
    settle();
  }

  void TearDown() override {
    app::set_global_object_observer({});  // a test's observer may be gone
    app::shut_down();
    shell::headless::reset();
    drop_own_temp_folder();
  }

  // Lets the program run for ms of the manual clock (animations, timers), 10 ms a step;
  // stops early when the message loop was asked to end.
  static void settle(int ms = 600) {
    for (int t = 0; t < ms; t += 10) {
      if (!win::pump_messages()) return;
      win::headless::advance(std::chrono::milliseconds(10));
    }
    win::pump_messages();
  }

  // Serves the UI thread until every worker has ended, and then what they posted last;
  // false when some still run after a generous bound (a fault, not a slow machine).
  static bool workers_ended() {
    return served(win::wait_pumping([] { return app::running_workers().empty(); }, std::chrono::seconds(20)));
  }

  // The same, leaving at most one lyrics synchronisation loop running.
  static bool workers_ended_but_lyrics_sync() {
    return served(win::wait_pumping(
        [] {
          const auto names = app::running_workers();
          return names.empty() || (names.size() == 1 && names[0] == "lyrics sync");
        },
        std::chrono::seconds(20)));
  }

  // Serves what ended workers posted (a task posted just before a worker ended may still
  // wait in the queue when the wait above sees it ended).
  static bool served(bool ended) {
    if (ended) win::pump_messages();
    return ended;
  }

  // The play history's records, read as the program reads them: on a thread of their
  // own, for this thread is the UI thread, where reading the file has no place. The read
  // needs nothing of the UI thread, which waits for it as a call on it would.
  static std::vector<app::HistoryRecord> history_records() {
    std::vector<app::HistoryRecord> records;
    std::thread([&records] { records = app::read_history_records(); }).join();
    return records;
  }

  static forms::Form& main_form() {
    forms::Form* form = forms::find("MainWindow");
    EXPECT_NE(form, nullptr);
    return *form;
  }

  // Tells the test server's player services how to behave (see http_server.py, which
  // refuses a setting it does not know).
  static void setup_service(const zuvo_test::HttpServer& server, const std::string& query) {
    ASSERT_EQ(net::plain_get(server.url("/service-setup?" + query)).body, "ok") << query;
  }

  // ---- the user on the main window ----

  // A click in the middle of a control of the main window; returns when its handler has.
  static void click(const ui::ControlBase& control) {
    const ui::RectF r = control.current_rect();
    win::headless::click(app::g_main_hwnd, int(r.x + r.width / 2), int(r.y + r.height / 2));
  }
  // A double click on row n of the search list.
  static void double_click_song(int row) {
    const ui::RectF list = app::g_search_list->current_rect();
    const ui::RectF r = app::g_search_list->row_rect(row);
    win::headless::double_click(app::g_main_hwnd, int(list.x + r.x + r.width / 3), int(list.y + r.y + r.height / 2));
  }
  // A click on a row of a list view of the main window (candidates, history).
  static void click_row(ui::ListView& list, int row) {
    settle(100);  // a list just shown takes the mouse once it is drawn
    const win::Point at = row_point(list, row);
    win::headless::click(app::g_main_hwnd, at.x, at.y);
  }
  // A point of the main window on a row of a list view, near its left end.
  static win::Point row_point(const ui::ListView& list, int row) {
    const ui::RectF l = list.current_rect();
    const ui::RectF rows = list.rows_rect();
    const ui::RectF r = list.row_rect(row);
    return {int(l.x + rows.x + r.x + 20), int(l.y + rows.y + r.y + r.height / 2)};
  }

  win::Hwnd main;

 private:
  // ctest runs test processes side by side: each test gets a fresh folder of its own as
  // $TMPDIR, so what the program keeps in shell::temp_folder() (the play history, ...)
  // is never shared with another test or left for the next one.
  void use_own_temp_folder() {
    if (const char* old = std::getenv("TMPDIR")) saved_tmpdir_ = old;
    std::string pattern = (std::filesystem::temp_directory_path() / "zuvo-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    own_tmpdir_ = pattern;
    setenv("TMPDIR", own_tmpdir_.c_str(), 1);
    // So is the user's cache, where unfinished downloads of shared folders are kept.
    if (const char* old = std::getenv("XDG_CACHE_HOME")) saved_cache_ = old;
    setenv("XDG_CACHE_HOME", (own_tmpdir_ / "cache").c_str(), 1);
    // Taken, not refused for /tmp (which every test process would share).
    ASSERT_EQ(shell::temp_folder().parent_path(), own_tmpdir_);
  }

  void drop_own_temp_folder() {
    if (saved_tmpdir_) {
      setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    if (saved_cache_) {
      setenv("XDG_CACHE_HOME", saved_cache_->c_str(), 1);
    } else {
      unsetenv("XDG_CACHE_HOME");
    }
    std::error_code error;
    if (!own_tmpdir_.empty()) std::filesystem::remove_all(own_tmpdir_, error);
  }

  std::optional<std::string> saved_tmpdir_;
  std::optional<std::string> saved_cache_;
  std::filesystem::path own_tmpdir_;
};

}  // namespace app_test
