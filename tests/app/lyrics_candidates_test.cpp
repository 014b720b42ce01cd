// The lyrics candidates against the test server's lyrics site (/search.php and
// /service/lrc of tests/support/http_server.py: song n is "歌手n - 歌n", its lyrics file
// UTF-8 for odd n and GBK for even n, one line "歌n第k行" every two seconds).
#include "app/audio_player.h"
#include "app/globals.h"
#include "app/lyrics_candidates.h"
#include "app/lyrics_panel.h"
#include "app/lyrics_sync.h"
#include "app/playback.h"
#include "app/workers.h"
#include "lyrics/desktop_lyrics.h"
#include "lyrics/lrc_timeline.h"
#include "platform/audio/audio.h"
#include "platform/win/headless.h"
#include "platform/net/http.h"
#include "program_fixture.h"
#include "resources/embedded.h"
#include "support/http_server.h"
#include "support/message_box_answer.h"
#include "ui_controls/message_box.h"
#include "ui_core/ui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app_test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Row = std::array<std::string, 3>;

Bytes bytes_of(std::span<const std::uint8_t> s) { return {s.begin(), s.end()}; }

struct PngSaver : zuvo_test::UiFixture {
  using UiFixture::save_window_png;
};

class LyricsCandidatesTest : public ProgramTest {
 protected:
  void SetUp() override {
    setenv("ZUVO_LYRICS_HOST", server.host().c_str(), 1);
    ProgramTest::SetUp();
  }
  void TearDown() override {
    ProgramTest::TearDown();
    unsetenv("ZUVO_LYRICS_HOST");
  }

  // A GET on the test server; its body.
  std::string get(const std::string& path) { return net::plain_get(server.url(path)).body; }
  std::string lrc_url(int n) { return server.url("/service/lrc?id=" + std::to_string(n)); }

  // Searches (as for a song of the search results, unless another routine is given) and
  // serves the UI thread until the search has placed its rows.
  static void search(const std::string& title, void (*routine)(std::string) = app::search_lyrics) {
    routine(title);
    ASSERT_TRUE(search_ended());
  }
  static bool search_ended() { return worker_ended("lyrics search"); }
  // Serves the UI thread until no worker of that name runs, then what it posted.
  static bool worker_ended(std::string_view name) {
    const bool ended = win::wait_pumping(
        [name] {
          const auto names = app::running_workers();
          return std::find(names.begin(), names.end(), name) == names.end();
        },
        20s);
    win::pump_messages();
    return ended;
  }

  static ui::ListView& list() { return *app::g_lyrics_candidate_list; }
  static std::vector<Row> rows() {
    std::vector<Row> out;
    for (int r = 1; r <= list().row_count(); ++r)
      out.push_back({list().cell_text(r, 1), list().cell_text(r, 2), list().cell_text(r, 3)});
    return out;
  }
  static std::vector<std::string> song_column() {
    std::vector<std::string> out;
    for (const Row& r : rows()) out.push_back(r[0]);
    return out;
  }
  static std::vector<std::string> panel_lines() {
    std::vector<std::string> out;
    for (const auto& line : app::g_lyrics_view->lines()) out.push_back(line.text);
    return out;
  }
  // The text of the desktop lyrics, once the file given to them is read.
  static std::string desktop_text() {
    EXPECT_TRUE(win::wait_pumping([] { return !app::g_desktop_lyrics->loading(); }, std::chrono::seconds(60)));
    std::string out;
    for (const auto& line : app::g_desktop_lyrics->timeline().lines)
      for (const auto& segment : line.segment_texts) out += segment;
    return out;
  }
  // The toggle bar shows the open pair (true) or the closed pair (false), normal picture
  // also when pressed.
  static void expect_toggle_pictures(bool open) {
    ui::ImageButton& toggle = *app::g_lyrics_candidate_toggle;
    const Bytes normal = bytes_of(open ? resources::player_candidate_toggle_normal()
                                       : resources::player_candidate_toggle_closed_normal());
    const Bytes hover = bytes_of(open ? resources::player_candidate_toggle_hover()
                                      : resources::player_candidate_toggle_closed_hover());
    EXPECT_EQ(toggle.normal_image(), normal);
    EXPECT_EQ(toggle.hover_image(), hover);
    EXPECT_EQ(toggle.pressed_image(), normal);
  }
  // Chooses a row as a click does and serves the UI thread until its lyrics file has
  // been handed on (or its failure shown).
  static void choose(int row) {
    list().selected_row(row);
    app::load_chosen_lyrics();
    ASSERT_TRUE(download_ended());
  }
  static bool download_ended() { return worker_ended("lyrics download"); }
  // The desktop-lyrics window shows some pixel.
  static bool desktop_lyrics_shown() {
    const win::Hwnd window = app::g_desktop_lyrics->canvas().window();
    for (int y = 0; y < lyrics::DESKTOP_LYRICS_HEIGHT; y += 2)
      for (int x = 0; x < lyrics::DESKTOP_LYRICS_WIDTH; x += 2)
        if (win::headless::pixel(window, x, y) >> 24 != 0) return true;
    return false;
  }

  zuvo_test::HttpServer server;
};

TEST_F(LyricsCandidatesTest, ASearchListsTheSongsLyricsAndOpensTheList) {
  app::toggle_lyrics_candidates();  // closed, so the search has something to open
  ASSERT_FALSE(list().visible());

  search("歌手3 - 歌3");
  EXPECT_EQ(rows(), (std::vector<Row>{{"歌3", "歌手3", lrc_url(3)}, {"歌4", "歌手4", lrc_url(4)}}));
  // The text after "- ", every UTF-8 byte percent-encoded.
  EXPECT_EQ(get("/last-query?path=/search.php"), "keyword=%E6%AD%8C%33&radio=0");
  EXPECT_TRUE(list().visible());
  expect_toggle_pictures(true);
  // A history entry's search lists its song's lyrics the same way.
  search("歌手7 - 歌7", app::search_lyrics_for_history);
  EXPECT_EQ(rows(), (std::vector<Row>{{"歌7", "歌手7", lrc_url(7)}, {"歌8", "歌手8", lrc_url(8)}}));
  search("歌手3 - 歌3");

  // How it looks in the widened window, open and closed.
  app::use_window_lyrics();
  settle(300);
  PngSaver::save_window_png(main, "lyrics_candidates_open.png");
  app::toggle_lyrics_candidates();
  settle(300);
  PngSaver::save_window_png(main, "lyrics_candidates_closed.png");
}

TEST_F(LyricsCandidatesTest, APageWithoutDownloadLinksOrAFailedSearchListsTheFailureRowsFirst) {
  const struct {
    const char* fault;
    std::vector<std::string> songs;
  } cases[] = {
      {"nomatch", {"搜索歌词失败！", "你可以尝试重启软件", "歌3", "歌4"}},
      {"404", {"搜索歌词失败！", "你可以尝试重启软件"}},
      {"500", {"搜索歌词失败！", "你可以尝试重启软件"}},
      {"truncated", {"搜索歌词失败！", "你可以尝试重启软件"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    setup_service(server, std::string("lyrics=") + c.fault);
    search("歌手3 - 歌3");
    EXPECT_EQ(song_column(), c.songs);
    for (const Row& r : rows()) EXPECT_EQ(r[2], "");

    // A row without an address is no lyrics file: choosing it does nothing.
    test_support::MessageBoxAnswerer answerer(ui::MSGBOX_RESULT_OK);
    choose(1);
    settle(100);
    EXPECT_TRUE(answerer.seen().empty());
    EXPECT_EQ(app::g_downloaded_lrc.get(), "");
  }
  EXPECT_EQ(get("/received?path=/service/lrc"), "0");
}

TEST_F(LyricsCandidatesTest, ANewSearchDropsTheOldRowsAtOnceAndOnlyTheLatestSearchFillsTheList) {
  search("歌手3 - 歌3");
  ASSERT_EQ(song_column(), (std::vector<std::string>{"歌3", "歌4"}));

  // The first search's answer comes late; the second one's at once.
  setup_service(server, "lyrics=slow");
  app::search_lyrics("歌手5 - 歌5");
  ASSERT_TRUE(win::wait_pumping([&] { return get("/received?path=/search.php") == "2"; }, 20s));
  win::pump_messages();  // the wait may end before it served anything
  EXPECT_EQ(list().row_count(), 0);
  setup_service(server, "lyrics=ok");
  search("歌手7 - 歌7");
  EXPECT_EQ(song_column(), (std::vector<std::string>{"歌7", "歌8"}));
}

TEST_F(LyricsCandidatesTest, AChosenCandidateLoadsIntoThePanelInWindowMode) {
  app::g_lyrics_mode = app::LYRICS_MODE_WINDOW;
  search("歌手3 - 歌3");
  const struct {
    int row;
    const char* encoding;
    const char* first_line;
    int id;
  } cases[] = {{1, "UTF-8", "歌3第1行", 3}, {2, "GBK", "歌4第1行", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    if (!list().visible()) app::toggle_lyrics_candidates();
    choose(c.row);
    const auto lines = panel_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), c.first_line);
    EXPECT_EQ(app::g_downloaded_lrc.get(), get("/service/lrc?id=" + std::to_string(c.id)));
    EXPECT_TRUE(app::lyrics_sync_running());
    EXPECT_FALSE(list().visible());
    expect_toggle_pictures(false);
  }
}

TEST_F(LyricsCandidatesTest, AChosenCandidateLoadsIntoTheDesktopLyricsInDesktopMode) {
  search("歌手3 - 歌3");
  const struct {
    int row;
    const char* encoding;
    const char* first_line;
  } cases[] = {{1, "UTF-8", "歌3第1行"}, {2, "GBK", "歌4第1行"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    app::use_desktop_lyrics();  // the mode, and the panel widened
    ASSERT_EQ(main_form().width(), app::NARROW_WINDOW_WIDTH + app::LYRICS_PANEL_WIDTH);
    if (!list().visible()) app::toggle_lyrics_candidates();
    choose(c.row);
    EXPECT_NE(desktop_text().find(c.first_line), std::string::npos) << desktop_text();
    EXPECT_EQ(app::g_desktop_lyrics->style(), lyrics::DESKTOP_STYLE_TWO_ROWS);
    EXPECT_EQ(main_form().timer(app::DESKTOP_LYRICS_TIMER).interval(), app::DESKTOP_LYRICS_TIMER_INTERVAL);
    EXPECT_EQ(main_form().width(), app::NARROW_WINDOW_WIDTH);
    EXPECT_FALSE(list().visible());
    EXPECT_TRUE(panel_lines().empty());
  }
}

TEST_F(LyricsCandidatesTest, AFailedDownloadShowsAMessageAndKeepsTheLyricsShown) {
  app::g_lyrics_mode = app::LYRICS_MODE_WINDOW;
  search("歌手1 - 歌1");  // song 1's file never fails, song 2's does as told
  choose(1);
  const std::vector<std::string> loaded = panel_lines();
  const std::string loaded_bytes = app::g_downloaded_lrc.get();
  ASSERT_FALSE(loaded.empty());

  for (const char* fault : {"404", "500", "truncated"}) {
    SCOPED_TRACE(fault);
    setup_service(server, std::string("lrc=") + fault);
    if (!list().visible()) app::toggle_lyrics_candidates();
    test_support::MessageBoxAnswerer answerer(ui::MSGBOX_RESULT_OK);
    choose(2);
    const auto seen = answerer.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "出错啦~");
    EXPECT_EQ(seen[0].icon, 48);
    EXPECT_EQ(panel_lines(), loaded);
    EXPECT_EQ(app::g_downloaded_lrc.get(), loaded_bytes);
  }
}

TEST_F(LyricsCandidatesTest, AClickDuringADownloadIsIgnored) {
  app::g_lyrics_mode = app::LYRICS_MODE_WINDOW;
  const int row = list().insert_row({}, "慢");
  list().set_cell_text(row, 3, server.url("/slow?seconds=1"));
  list().selected_row(row);
  // Runs while the first download waits, as a second click would.
  win::post_task([] { app::load_chosen_lyrics(); });
  app::load_chosen_lyrics();
  ASSERT_TRUE(download_ended());
  settle(100);
  EXPECT_EQ(get("/received?path=/slow"), "1");
  EXPECT_EQ(app::g_downloaded_lrc.get(), "slow answer");
}

// Another song starts while a lyrics file is downloaded (the wait serves the double
// click): the file belongs to the song before and is not loaded for the new one.
TEST_F(LyricsCandidatesTest, ADownloadOvertakenByAnotherSongLoadsNothing) {
  app::g_lyrics_mode = app::LYRICS_MODE_WINDOW;
  const std::string latch = std::string(std::getenv("TMPDIR")) + "/download.hold";
  std::ofstream(latch) << "held";
  const int row = list().insert_row({}, "慢");
  list().set_cell_text(row, 3, server.url("/slow?hold=" + latch));
  list().selected_row(row);
  win::post_task([this, latch] {
    app::SongToPlay song;
    song.title = song.lyrics_title = "歌手9 - 歌9";
    song.media_url = server.url("/status?code=404");
    app::start_song(song);
    std::remove(latch.c_str());  // the download ends only once the song was asked for
  });
  app::load_chosen_lyrics();
  ASSERT_TRUE(workers_ended());
  EXPECT_EQ(get("/received?path=/slow"), "1");
  EXPECT_EQ(app::g_downloaded_lrc.get(), "");
  EXPECT_FALSE(app::lyrics_sync_running());
}

// While a chosen lyrics file is still on its way, the window takes the user's clicks:
// a click on a page tab, queued right behind the click on the candidate, shows its page.
// Its lyrics come afterwards.
TEST_F(LyricsCandidatesTest, TheWindowTakesClicksWhileALyricsFileDownloads) {
  app::use_window_lyrics();  // the panel with the candidate list shown
  const std::string latch = std::string(std::getenv("TMPDIR")) + "/download.hold";
  std::ofstream(latch) << "held";
  const int row = list().insert_row({}, "慢");
  list().set_cell_text(row, 3, server.url("/slow?hold=" + latch));
  settle(100);
  ASSERT_FALSE(app::g_history_list->visible());

  // The press and release on the row as the display reports them, and behind them in the
  // queue the click on the history tab.
  const win::Point at = row_point(list(), row);
  win::input::mouse_button(main, at, win::Button::left, true);
  win::input::mouse_button(main, at, win::Button::left, false);
  bool history_shown = false, downloading = false;
  win::post_task([&] {
    downloading = std::filesystem::exists(latch);
    click(*app::g_page_tabs[1]);
    history_shown = app::g_history_list->visible();
    std::remove(latch.c_str());
  });
  win::pump_messages();
  ASSERT_TRUE(download_ended());
  EXPECT_TRUE(downloading);
  EXPECT_TRUE(history_shown) << "the click on the tab was lost";
  EXPECT_TRUE(app::g_history_list->visible());
  EXPECT_EQ(get("/received?path=/slow"), "1");
  EXPECT_EQ(app::g_downloaded_lrc.get(), "slow answer");
}

// Lyrics chosen for the panel take the song's desktop lyrics off the desktop: otherwise
// nothing could hide them until the next song.
TEST_F(LyricsCandidatesTest, LyricsLoadedIntoThePanelClearTheDesktopLyrics) {
  search("歌手3 - 歌3");
  app::use_desktop_lyrics();
  choose(1);
  ASSERT_NE(desktop_text().find("歌3第1行"), std::string::npos) << desktop_text();
  // The desktop timer draws them at the song's position, here the start.
  const audio::Stream stream = app::g_player->create_stream("", app_test::wav_bytes(20), "");
  ASSERT_NE(stream, 0u);
  app::g_stream = stream;
  settle(400);
  ASSERT_TRUE(desktop_lyrics_shown());

  app::use_window_lyrics();
  if (!list().visible()) app::toggle_lyrics_candidates();
  choose(2);
  EXPECT_EQ(panel_lines().front(), "歌4第1行");
  EXPECT_EQ(app::g_desktop_lyrics->timeline().size(), lyrics::LrcTimeline().size());  // its lead-in line only
  settle(400);
  EXPECT_FALSE(desktop_lyrics_shown());
}

TEST_F(LyricsCandidatesTest, TheToggleBarHidesAndShowsTheListSwappingItsPictures) {
  ASSERT_TRUE(list().visible());
  app::toggle_lyrics_candidates();
  EXPECT_FALSE(list().visible());
  expect_toggle_pictures(false);
  app::toggle_lyrics_candidates();
  EXPECT_TRUE(list().visible());
  expect_toggle_pictures(true);
}

}  // namespace
}  // namespace app_test
