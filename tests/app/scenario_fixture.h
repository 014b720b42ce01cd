// The whole program in-process (ProgramTest) played by a user through the main window's
// controls: clicks on buttons, rows and sliders, a keyword typed into the search box.
// Beside it run two helper threads: one that answers the program's message boxes and
// notes what they said, and a watchdog that keeps sending the main window a message and
// notes the longest wait for an answer (the UI thread must keep answering while the
// program waits for the network).
//
// Waits for what happens in real time (the network, the audio engine) pump the UI thread
// and move the manual clock along with the real one, so the program's timers tick.
#pragma once

#include "app/globals.h"
#include "app/lyrics_panel.h"
#include "app/playback.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_inspect.h"
#include "program_fixture.h"
#include "support/http_server.h"
#include "support/message_box_answer.h"
#include "support/popup_act.h"
#include "support/ui_watchdog.h"
#include "ui_controls/button_base.h"
#include "ui_controls/message_box.h"
#include "ui_controls/popup_menu.h"
#include "ui_controls/text_label.h"
#include "ui_core/host_window.h"
#include "ui_core/ui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace app_test {

using namespace std::chrono_literals;

// Saves a window's picture under ZUVO_TEST_PNG_DIR, when it is set, to look at.
struct WindowPictures : zuvo_test::UiFixture {
  using UiFixture::save_window_png;
};

using test_support::UiWatchdog;

// Song n of the test server's catalogue (from 1), as the list and the status name it.
inline std::string song_title(int n) { return "歌手" + std::to_string(n) + " - 歌" + std::to_string(n); }
// The lines of song n's lyrics file as the test server writes them for a song of the
// given length: one every two seconds.
inline std::vector<std::string> lyrics_lines(int n, int seconds) {
  std::vector<std::string> out;
  for (int t = 0; t < seconds; t += 2) out.push_back("歌" + std::to_string(n) + "第" + std::to_string(t / 2 + 1) + "行");
  return out;
}

// How long the UI thread may take to answer a message while the program works: far above
// anything a responsive program needs, far below the network's time-outs.
inline constexpr std::chrono::milliseconds UI_ANSWER_BOUND = 10s;

class ScenarioTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    start_helpers();
  }

  void TearDown() override {
    stop_helpers();
    ProgramTest::TearDown();
  }

  // Starts the box answerer (answering OK; each box's picture kept under ZUVO_TEST_PNG_DIR,
  // when it is set) and the watchdog on the main window.
  void start_helpers() {
    boxes = std::make_unique<test_support::MessageBoxAnswerer>(ui::MSGBOX_RESULT_OK, [saved = 0](win::Hwnd box) mutable {
      if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        std::string name = std::string(test->name()) + "_box" + std::to_string(++saved) + ".png";
        std::replace(name.begin(), name.end(), '/', '_');
        WindowPictures::save_window_png(box, name);
      }
    });
    watchdog = std::make_unique<UiWatchdog>(main);
  }

  // Ends the watchdog (checking how long the UI thread kept it waiting) and the box
  // answerer, before the program ends.
  void stop_helpers() {
    if (watchdog) {
      const auto longest = watchdog->stop();
      EXPECT_LT(longest, UI_ANSWER_BOUND) << "the UI thread stopped answering for " << longest.count() << " ms";
    }
    watchdog.reset();
    boxes.reset();
  }

  // Points the program at the loopback test server.
  static void use_test_server(const zuvo_test::HttpServer& server) {
    setenv("ZUVO_CATALOGUE_URL", server.url("").c_str(), 1);
    setenv("ZUVO_LYRICS_HOST", server.host().c_str(), 1);
  }

  // Runs the program (the UI thread's queue, the manual clock along with the real one)
  // until done or the bound has passed; done's answer at the end.
  static bool run_until(const std::function<bool()>& done, std::chrono::milliseconds bound = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      win::wait_pumping(done, 20ms);
      win::headless::advance(20ms);
    }
    return true;
  }

  // ---- the user on the main window (more in ProgramTest) ----

  void type_keyword(const std::string& keyword) {
    click(*app::g_search_box);
    app::g_search_box->text("");
    win::headless::ime_commit(main, keyword);
  }
  void search(const std::string& keyword) {
    type_keyword(keyword);
    click(*app::g_search_button);
  }
  // Double-clicks row n and waits until the window shows song n playing.
  bool play_row(int n) {
    double_click_song(n);
    return run_until([n] { return shows_playing() && status_text() == playing_text(song_title(n)) && app::g_stream != 0; });
  }
  // Picks an item of the lyrics-mode menu that the panel button offers (1: window
  // lyrics, 2: desktop lyrics).
  void choose_lyrics_mode(int item) {
    app::g_lyrics_mode_menu->set_popup_handler([item](win::Hwnd popup, bool) {
      test_support::post_once_active(popup, [popup, item] {
        if (const ui::PopupMenuItem* chosen = app::g_lyrics_mode_menu->item(item)) ui::choose_menu_item(popup, *chosen);
      });
    });
    click(*app::g_lyrics_panel_button);
    app::g_lyrics_mode_menu->set_popup_handler({});
  }

  // ---- what the user sees ----

  static std::string status_text() { return app::g_status_label->text(); }
  static bool shows_playing() { return app::g_pause_button->visible() && !app::g_play_button->visible(); }
  static bool shows_stopped() { return app::g_play_button->visible() && !app::g_pause_button->visible(); }
  static std::string playing_text(const std::string& title) { return std::string(app::PLAYING_PREFIX) + title; }
  int window_width() const { return win::get_window_rect(main).width(); }
  // The play position of the current stream in seconds; negative without one.
  static double position_seconds() {
    const std::int64_t bytes = audio::position(app::g_stream);
    return bytes < 0 ? -1 : double(bytes) / audio::BYTES_PER_SECOND;
  }
  // Real seconds since a moment: the songs play at the pace of the real clock, so a
  // position further on than this since a seek's start shows the seek.
  static double seconds_since(std::chrono::steady_clock::time_point moment) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - moment).count();
  }
  static double length_seconds() {
    const std::int64_t bytes = audio::length(app::g_stream);
    return bytes < 0 ? -1 : double(bytes) / audio::BYTES_PER_SECOND;
  }
  // The candidate rows' first column.
  static std::vector<std::string> candidate_songs() {
    std::vector<std::string> out;
    for (int r = 1; r <= app::g_lyrics_candidate_list->row_count(); ++r)
      out.push_back(app::g_lyrics_candidate_list->cell_text(r, 1));
    return out;
  }
  // The candidates the lyrics search lists for song n: its lyrics and the next song's,
  // each with its address.
  static bool candidates_of(int n) {
    return app::g_lyrics_candidate_list->visible() && app::g_lyrics_candidate_list->row_count() == 2 &&
           candidate_songs() == std::vector<std::string>{"歌" + std::to_string(n), "歌" + std::to_string(n + 1)} &&
           !app::g_lyrics_candidate_list->cell_text(1, 3).empty() && !app::g_lyrics_candidate_list->cell_text(2, 3).empty();
  }
  // The texts of the panel's lines.
  static std::vector<std::string> panel_texts() {
    std::vector<std::string> out;
    for (const lyrics::LyricsLine& line : app::g_lyrics_view->lines()) out.push_back(line.text);
    return out;
  }
  // The panel's line for the play position as the lyrics synchronisation hands it on:
  // the position plus the user's offset, the panel's lead included.
  static int panel_line_for_position() {
    const double seconds = position_seconds() + app::g_lyrics_offset.load();
    return lyrics::find_line(app::g_lyrics_view->lines(), app::g_lyrics_view->offset(),
                             std::int64_t(seconds * 1000) + lyrics::LYRICS_LEAD_MS);
  }
  bool box_shown_with_title(std::string_view title) const {
    for (const auto& s : boxes->seen())
      if (s.title == title) return true;
    return false;
  }

  std::unique_ptr<test_support::MessageBoxAnswerer> boxes;
  std::unique_ptr<UiWatchdog> watchdog;
};

}  // namespace app_test
