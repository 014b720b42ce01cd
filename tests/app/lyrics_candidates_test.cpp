// The lyrics candidates against the test server's lyrics site (/search.php and
// /service/lrc of tests/support/http_server.py: song n is "歌手n - 歌n", its lyrics file
// UTF-8 for odd n and GBK for even n, one line "歌n第k行" every two seconds).
#include "app/globals.h"
#include "app/lyrics_candidates.h"
#include "app/lyrics_panel.h"
#include "app/lyrics_sync.h"
#include "app/playback.h"
#include "app/workers.h"
#include "lyrics/desktop_lyrics.h"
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
#include <fstream>
#include <span>
#include <string>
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
  static bool search_ended() {
    const bool ended = win::wait_pumping(
        [] {
          const auto names = app::running_workers();
          return std::find(names.begin(), names.end(), "lyrics search") == names.end();
        },
        20s);
    win::pump_messages();  // the rows it posted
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
  static std::string desktop_text() {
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
  static void choose(int row) {
    list().selected_row(row);
    app::load_chosen_lyrics();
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
