// The player's main road, end to end, in-process: a user types a keyword, searches,
// pages on, plays a song (status, pause button, cover, ticking time), pauses, moves to
// the previous and next songs, seeks and sets the volume with the sliders, picks the
// playing song's lyrics from the candidates into the panel or onto the desktop, shifts
// them with the offset buttons, drags the panel to seek, and finds the songs again in
// the history after a restart. Everything is done through the main window's controls;
// the catalogue, songs, covers, lyrics site and lyrics files come from the loopback test
// server (tests/support/http_server.py). With ZUVO_TEST_PNG_DIR set, the window is saved
// there while a song plays with its lyrics, to look at.
#include "app/history.h"
#include "app/startup.h"
#include "scenario_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace app_test {
namespace {

using namespace app;

// The seconds of a time label's position part ("00:07/00:20" -> 7); -1 for "--:--".
int label_position(const std::string& text) {
  if (text.size() < 5 || text[0] == '-') return -1;
  return std::stoi(text.substr(0, 2)) * 60 + std::stoi(text.substr(3, 2));
}

class RoadScenarioTest : public ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    if (HasFatalFailure()) return;
    use_test_server(server);
  }

  // Searches the catalogue of `total` songs of `seconds` each; true when the list shows
  // the first page.
  bool search_catalogue(int total, int seconds = 20) {
    setup_service(server, "total=" + std::to_string(total) + "&seconds=" + std::to_string(seconds));
    search("歌");
    return run_until([total] { return g_search_list->count() == std::min(total, 200); });
  }

  // The candidates listed for the playing song n.
  bool candidates_listed(int n) {
    return run_until([n] { return candidates_of(n); });
  }

  // Moves the progress slider with a press at a fraction of its track.
  void press_progress_at(double fraction) {
    const ui::RectF r = g_progress_slider->current_rect();
    win::headless::press(main, int(r.x + r.width * fraction), int(r.y + r.height / 2));
    win::headless::release(main, int(r.x + r.width * fraction), int(r.y + r.height / 2));
  }

  zuvo_test::HttpServer server;
};

TEST_F(RoadScenarioTest, SearchFillsTheListNextPagesAppendAndANewSearchStartsAgain) {
  ASSERT_TRUE(search_catalogue(450)) << "rows: " << g_search_list->count() << "\n" << boxes->describe();
  EXPECT_EQ(g_search_list->item_title(1), song_title(1));
  EXPECT_EQ(g_search_list->item_title(200), song_title(200));
  EXPECT_EQ(g_search_list->item_media_url(1), server.url("/service/song?id=1"));
  EXPECT_EQ(g_search_list->item_cover_url(1), server.url("/service/cover?id=1"));

  // Each next page adds its rows after the others: 200 more, then the last 50.
  const struct {
    int first;  // the page's first song, in the row of its number
    int last;   // the page's last song, the list's last row
  } pages[] = {{201, 400}, {401, 450}};
  for (const auto& page : pages) {
    click(*g_next_page_button);
    ASSERT_TRUE(run_until([&] { return g_search_list->count() == page.last; })) << g_search_list->count();
    EXPECT_EQ(g_search_list->item_title(page.first - 1), song_title(page.first - 1));
    EXPECT_EQ(g_search_list->item_title(page.first), song_title(page.first));
    EXPECT_EQ(g_search_list->item_title(page.last), song_title(page.last));
  }

  // A new search replaces the rows with page 1 again.
  search("歌");
  ASSERT_TRUE(run_until([] { return g_search_list->count() == 200; })) << g_search_list->count();
  EXPECT_EQ(g_search_list->item_title(1), song_title(1));
  EXPECT_EQ(g_search_list->item_title(200), song_title(200));
  EXPECT_TRUE(boxes->seen().empty()) << boxes->describe();
}

TEST_F(RoadScenarioTest, DoubleClickPlaysWithStatusCoverAndTickingTimeAndPausePlayHoldsThePosition) {
  ASSERT_TRUE(search_catalogue(3));
  const ui::RectF cover = g_cover_picture->current_rect();
  const int cover_x = int(cover.x + cover.width / 2), cover_y = int(cover.y + cover.height / 2);
  ASSERT_TRUE(play_row(1)) << "status: " << status_text() << "\n" << boxes->describe();
  EXPECT_EQ(g_current_index.load(), 1);

  // Song 1's cover is red all over: the round picture shows it.
  const auto red = [&] {
    const std::uint32_t p = win::headless::pixel(main, cover_x, cover_y);
    return (p >> 16 & 0xFF) > 180 && (p >> 8 & 0xFF) < 80 && (p & 0xFF) < 80;
  };
  EXPECT_TRUE(run_until(red)) << std::hex << win::headless::pixel(main, cover_x, cover_y);

  // The time label counts the seconds of the 20-second song on the playback timer.
  ASSERT_TRUE(run_until([] { return label_position(g_time_label->text()) >= 2; })) << g_time_label->text();
  EXPECT_TRUE(g_time_label->text().ends_with("/00:20")) << g_time_label->text();
  EXPECT_EQ(main_form().timer(PLAYBACK_TIMER).interval(), PLAYBACK_TIMER_INTERVAL);

  // Pause: the play button comes back, the timer stops, the position stays.
  click(*g_pause_button);
  EXPECT_TRUE(shows_stopped());
  EXPECT_EQ(main_form().timer(PLAYBACK_TIMER).interval(), 0);
  EXPECT_TRUE(run_until([] { return audio::is_active(g_stream) == audio::ACTIVE_PAUSED; }));
  const double paused_at = position_seconds();
  const std::string label = g_time_label->text();
  settle(1500);
  EXPECT_NEAR(position_seconds(), paused_at, 0.05);
  EXPECT_EQ(g_time_label->text(), label);

  // Play resumes from there: no further on than playing since the click takes it.
  const auto resumed = std::chrono::steady_clock::now();
  click(*g_play_button);
  EXPECT_TRUE(shows_playing());
  EXPECT_TRUE(run_until([&] { return position_seconds() > paused_at + 0.5; })) << position_seconds();
  EXPECT_LT(position_seconds(), paused_at + 1 + seconds_since(resumed));
  EXPECT_EQ(status_text(), playing_text(song_title(1)));
  EXPECT_TRUE(boxes->seen().empty()) << boxes->describe();
}

TEST_F(RoadScenarioTest, PreviousAndNextMoveOneRowAndStopAtTheEdges) {
  ASSERT_TRUE(search_catalogue(3));
  ASSERT_TRUE(play_row(1)) << "status: " << status_text() << "\n" << boxes->describe();
  // Each step: the button, then the song that plays; at an edge the song goes on as it was.
  const struct {
    const char* name;
    ui::ControlBase* button;
    int song;
    bool edge;
  } steps[] = {
      {"previous on the first row", g_previous_button.get(), 1, true},
      {"next", g_next_button.get(), 2, false},
      {"next", g_next_button.get(), 3, false},
      {"next on the last row", g_next_button.get(), 3, true},
      {"previous", g_previous_button.get(), 2, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const std::uint32_t stream = g_stream;
    click(*step.button);
    if (!step.edge) {
      ASSERT_TRUE(run_until([&] { return status_text() == playing_text(song_title(step.song)) && g_stream != stream; }))
          << status_text();
    }
    // Whatever the click started has ended.
    ASSERT_TRUE(workers_ended_but_lyrics_sync());
    EXPECT_EQ(status_text(), playing_text(song_title(step.song)));
    EXPECT_TRUE(shows_playing());
    EXPECT_EQ(g_current_index.load(), step.song);
    EXPECT_EQ(g_search_list->selected_index(), step.song);
    if (step.edge) {
      EXPECT_EQ(g_stream.load(), stream) << "an edge replaced the stream";
    }
  }
  // Every song replaced freed its stream.
  EXPECT_EQ(audio::stream_count(), 1u);
}

TEST_F(RoadScenarioTest, ANewShorterListWhileASongPlaysLeavesNextNoRowOutOfRange) {
  ASSERT_TRUE(search_catalogue(3));
  ASSERT_TRUE(play_row(3)) << "status: " << status_text() << "\n" << boxes->describe();
  // A new search while the third song plays finds two songs.
  ASSERT_TRUE(search_catalogue(2));
  const std::uint32_t stream = g_stream;

  // Next: the list has no fourth row, so the song goes on.
  click(*g_next_button);
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  EXPECT_EQ(g_stream.load(), stream);
  EXPECT_EQ(status_text(), playing_text(song_title(3)));
  EXPECT_TRUE(shows_playing());

  // Previous: the row above the third is a row of the new list.
  click(*g_previous_button);
  EXPECT_TRUE(run_until([] { return status_text() == playing_text(song_title(2)); })) << status_text();
  EXPECT_EQ(g_current_index.load(), 2);
  EXPECT_TRUE(boxes->seen().empty()) << boxes->describe();
}

TEST_F(RoadScenarioTest, SlidersSeekThePlayingSongAndSetThePlayersVolume) {
  ASSERT_TRUE(search_catalogue(3));
  ASSERT_TRUE(play_row(1)) << "status: " << status_text() << "\n" << boxes->describe();
  ASSERT_TRUE(run_until([] { return g_progress_slider->maximum() == 20; })) << g_progress_slider->maximum();

  // Three quarters of the track: the song moves to whole percents of its length near 15 s,
  // further on than playing alone takes it, and plays on from there.
  const double before = position_seconds();
  const auto pressed = std::chrono::steady_clock::now();
  press_progress_at(0.75);
  const int percent = g_progress_slider->value() * 100 / g_progress_slider->maximum();
  const double target = length_seconds() * percent / 100;
  EXPECT_TRUE(run_until([&] {
    return position_seconds() >= target - 0.1 && position_seconds() > before + seconds_since(pressed) + 1;
  })) << position_seconds() << " s, " << before << " s before the press";
  EXPECT_LT(position_seconds(), target + 1 + seconds_since(pressed));
  EXPECT_GT(percent, 60);

  // The volume slider: the player's gain follows it, both halves alike.
  const ui::RectF v = g_volume_slider->current_rect();
  win::headless::press(main, int(v.x + v.width * 0.25), int(v.y + v.height / 2));
  win::headless::release(main, int(v.x + v.width * 0.25), int(v.y + v.height / 2));
  const int volume = g_volume_slider->value();
  EXPECT_LT(volume, 50);
  const double gain = (wave_volume_value(volume, volume) & 0xFFFF) / 65535.0;
  EXPECT_NEAR(audio::applied_volume(g_stream), gain, 0.01);

  // The next song starts at the slider's volume too.
  click(*g_next_button);
  ASSERT_TRUE(run_until([] { return status_text() == playing_text(song_title(2)); })) << status_text();
  EXPECT_NEAR(audio::applied_volume(g_stream), gain, 0.01);
}

TEST_F(RoadScenarioTest, ChosenLyricsFollowThePositionInThePanelWithOffsetsAndDragSeeks) {
  ASSERT_TRUE(search_catalogue(3));
  ASSERT_TRUE(play_row(1)) << "status: " << status_text() << "\n" << boxes->describe();
  ASSERT_TRUE(candidates_listed(1)) << testing::PrintToString(candidate_songs());

  // The panel button offers the modes; window lyrics widens the window by the panel.
  ASSERT_EQ(window_width(), NARROW_WINDOW_WIDTH);
  choose_lyrics_mode(1);
  EXPECT_EQ(g_lyrics_mode.load(), LYRICS_MODE_WINDOW);
  EXPECT_EQ(window_width(), NARROW_WINDOW_WIDTH + LYRICS_PANEL_WIDTH);

  // The first candidate (a UTF-8 file) fills the panel; the candidates close.
  click_row(*g_lyrics_candidate_list, 1);
  ASSERT_TRUE(run_until([] { return panel_texts() == lyrics_lines(1, 20); })) << testing::PrintToString(panel_texts());
  EXPECT_FALSE(g_lyrics_candidate_list->visible());
  EXPECT_TRUE(boxes->seen().empty()) << boxes->describe();

  // The current line follows the position: a quarter in, then three quarters in.
  int lines_seen[2] = {};
  for (const double fraction : {0.25, 0.75}) {
    press_progress_at(fraction);
    const int wanted = int(fraction * 20) / 2;  // the line of the position sought to, about
    ASSERT_TRUE(run_until([&] {
      return g_lyrics_view->current_line() >= wanted && g_lyrics_view->current_line() == panel_line_for_position();
    })) << "line " << g_lyrics_view->current_line() << " at " << position_seconds() << " s";
    lines_seen[fraction > 0.5] = g_lyrics_view->current_line();
  }
  EXPECT_GT(lines_seen[1], lines_seen[0] + 3);

  // Two clicks on the forward offset button: the panel runs 4 s ahead of the song.
  press_progress_at(0.25);
  click(*g_lyrics_forward_button);
  click(*g_lyrics_forward_button);
  EXPECT_EQ(g_lyrics_offset.load(), 2 * LYRICS_OFFSET_STEP);
  EXPECT_TRUE(run_until([] {
    const int without_offset = lyrics::find_line(g_lyrics_view->lines(), 0,
                                                 std::int64_t(position_seconds() * 1000) + lyrics::LYRICS_LEAD_MS);
    return g_lyrics_view->current_line() == panel_line_for_position() &&
           g_lyrics_view->current_line() == without_offset + 2;
  })) << "line " << g_lyrics_view->current_line() << " at " << position_seconds() << " s";

  // A drag in the panel picks an earlier line: the song moves to where that line shows,
  // the offset taken back.
  click(*g_lyrics_back_button);
  EXPECT_EQ(g_lyrics_offset.load(), LYRICS_OFFSET_STEP);
  press_progress_at(0.75);
  ASSERT_TRUE(run_until([] { return g_lyrics_view->current_line() >= 7; }));
  const ui::RectF panel = g_lyrics_view->current_rect();
  const int x = int(panel.x + panel.width / 2), y = int(panel.y + panel.height / 2);
  win::headless::move_mouse(main, x, y);
  win::headless::press(main, x, y);
  for (int step = 1; step <= 4; ++step) win::headless::move_mouse(main, x, y + step * g_lyrics_view->line_height());
  const int picked_ms = g_lyrics_view->picked_time();
  const int picked_line = g_lyrics_view->current_line();
  ASSERT_GT(picked_line, 1);  // a line that starts after the lead
  const auto released = std::chrono::steady_clock::now();
  win::headless::release(main, x, y + 4 * g_lyrics_view->line_height());
  // The picked time's whole second, but not before the first whole second at which the
  // picked line shows (its start less the lead shows the line before it).
  const int lrc_offset = g_lyrics_view->offset();
  const int line_shows = g_lyrics_view->lines()[picked_line - 1].time + lrc_offset - lyrics::LYRICS_LEAD_MS;
  const int seek_seconds =
      std::max(std::max(0, picked_ms + lrc_offset - lyrics::LYRICS_LEAD_MS) / 1000, line_shows / 1000 + 1);
  const int expected = std::max(0, seek_seconds - LYRICS_OFFSET_STEP);
  EXPECT_LT(picked_ms, 12000) << "the drag picked no earlier line";
  // Back there (the song was near 15 s), then on at the pace of playing: a seek that kept
  // the offset lands 2 s further on.
  EXPECT_TRUE(run_until([&] {
    return position_seconds() >= expected - 0.1 && position_seconds() < expected + 1 + seconds_since(released);
  })) << "at " << position_seconds() << " s, the line picked starts at " << picked_ms << " ms";

  // The candidate bar opens the list again; the second candidate is a GBK file.
  click(*g_lyrics_candidate_toggle);
  ASSERT_TRUE(g_lyrics_candidate_list->visible());
  click_row(*g_lyrics_candidate_list, 2);
  ASSERT_TRUE(run_until([] { return panel_texts() == lyrics_lines(2, 20); })) << testing::PrintToString(panel_texts());
  if (std::getenv("ZUVO_TEST_PNG_DIR")) {
    settle(1000);
    WindowPictures::save_window_png(main, "road_scenario_lyrics_panel.png");
  }

  // The next song starts without the offset and without the old lyrics.
  click(*g_next_button);
  ASSERT_TRUE(run_until([] { return status_text() == playing_text(song_title(2)); }));
  EXPECT_EQ(g_lyrics_offset.load(), 0);
  EXPECT_TRUE(candidates_listed(2));
  EXPECT_NE(panel_texts(), lyrics_lines(2, 20));
}

TEST_F(RoadScenarioTest, DesktopModeLoadsTheChosenLyricsOntoTheDesktopAndNarrowsTheWindow) {
  ASSERT_TRUE(search_catalogue(3));
  ASSERT_TRUE(play_row(2)) << "status: " << status_text() << "\n" << boxes->describe();
  ASSERT_TRUE(candidates_listed(2));
  choose_lyrics_mode(2);
  EXPECT_EQ(g_lyrics_mode.load(), LYRICS_MODE_DESKTOP);
  EXPECT_EQ(window_width(), NARROW_WINDOW_WIDTH + LYRICS_PANEL_WIDTH);

  // Song 2's lyrics file is GBK: the desktop lyrics read it converted.
  click_row(*g_lyrics_candidate_list, 1);
  ASSERT_TRUE(run_until([] { return g_desktop_lyrics->timeline().size() > 1; }));
  EXPECT_EQ(window_width(), NARROW_WINDOW_WIDTH);
  EXPECT_EQ(main_form().timer(DESKTOP_LYRICS_TIMER).interval(), DESKTOP_LYRICS_TIMER_INTERVAL);
  const lyrics::LrcTimeline& timeline = g_desktop_lyrics->timeline();
  std::vector<std::string> texts;
  for (int k = 1; k < timeline.size(); ++k) texts.push_back(timeline.lines[k].segment_texts.at(0));
  EXPECT_EQ(texts, lyrics_lines(2, 20));

  // The desktop lyrics follow the song on their timer: half-way in, about the sixth line.
  press_progress_at(0.5);
  EXPECT_TRUE(run_until([] { return g_desktop_lyrics->cursor().line >= 6; }))
      << "line " << g_desktop_lyrics->cursor().line << " at " << position_seconds() << " s";
  EXPECT_TRUE(boxes->seen().empty()) << boxes->describe();
}

TEST_F(RoadScenarioTest, PlayedSongsComeBackInTheHistoryAfterARestartTodaysReplayAndOldOnesAreRefused) {
  std::filesystem::remove(history_file_path());
  ASSERT_TRUE(search_catalogue(3));
  ASSERT_TRUE(play_row(1)) << "status: " << status_text() << "\n" << boxes->describe();
  ASSERT_TRUE(play_row(3)) << "status: " << status_text() << "\n" << boxes->describe();
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  // A song heard years ago, whose address has long expired.
  HistoryRecord old{song_title(2), "歌手2", server.url("/service/song?id=2"), server.url("/service/cover?id=2"),
                    "2015.11.3"};
  ASSERT_TRUE(append_history_record(old));

  // The program ends and starts again: the history page lists both songs.
  stop_helpers();
  shut_down();
  ASSERT_EQ(start_program(std::make_unique<win::HeadlessBackend>()), 0);
  main = g_main_hwnd;
  ASSERT_TRUE(audio::init_device());
  settle();
  start_helpers();
  // The page tabs switch no pages yet: the history page is shown as its tab will show it.
  g_search_list->visible(false);
  g_history_list->visible(true);
  ASSERT_TRUE(run_until([] { return g_history_list->row_count() == 3; }))
      << g_history_list->row_count();
  std::vector<std::string> titles;
  for (int r = 1; r <= 3; ++r) titles.push_back(g_history_list->cell_text(r, 2));
  EXPECT_EQ(titles, (std::vector<std::string>{song_title(1), song_title(3), song_title(2)}));

  // The old entry is refused with a message; nothing starts.
  const std::string idle_status = status_text();
  click_row(*g_history_list, 3);
  EXPECT_TRUE(run_until([this] { return box_shown_with_title(HISTORY_EXPIRED_TITLE); })) << boxes->describe();
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  EXPECT_EQ(status_text(), idle_status);
  EXPECT_TRUE(shows_stopped());
  EXPECT_EQ(g_stream.load(), 0u);
  boxes->forget();

  // A click on today's entry plays it again without recording it once more.
  const std::vector<HistoryRecord> before = history_records();
  click_row(*g_history_list, 2);
  ASSERT_TRUE(run_until([] { return shows_playing() && status_text() == playing_text(song_title(3)); }))
      << status_text() << "\n" << boxes->describe();
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  EXPECT_EQ(history_records(), before);
  EXPECT_TRUE(boxes->seen().empty()) << boxes->describe();

  // Clearing, answered yes: the list and the file are gone.
  boxes->answer_with(ui::MSGBOX_RESULT_YES);
  click(*g_clear_history_button);
  EXPECT_TRUE(run_until([] { return g_history_list->row_count() == 0; }));
  EXPECT_TRUE(box_shown_with_title(CLEAR_HISTORY_TITLE)) << boxes->describe();
  // The file goes once the history writer gets to it.
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  EXPECT_TRUE(history_records().empty());
}

}  // namespace
}  // namespace app_test
