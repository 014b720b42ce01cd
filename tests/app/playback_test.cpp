// Playing songs of the search list on the whole program started in-process: the play
// thread (stream, cover, status, buttons, timer), pause and play, previous and next,
// seeking with the progress slider, the volume slider, the playback timer with its time
// label and the end of a song, and play requests that overtake each other. The songs
// are WAV files the test writes, served by the loopback test server; the lyrics site is
// pointed at the same server, which has no lyrics.

#include "app/audio_player.h"
#include "app/globals.h"
#include "app/history.h"
#include "app/main_window.h"
#include "app/main_window_hook.h"
#include "app/playback.h"
#include "app/workers.h"
#include "held_media.h"
#include "platform/audio/audio_inspect.h"
#include "platform/net/http.h"
#include "program_fixture.h"
#include "resources/embedded.h"
#include "support/eventually.h"
#include "support/http_server.h"
#include "support/pictures.h"
#include "support/ui_watchdog.h"
#include "ui_core/ui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using app_test::ProgramTest;
using test_support::eventually;  // the sink plays in real time
using Bytes = std::vector<std::uint8_t>;

constexpr std::int64_t SECOND = audio::BYTES_PER_SECOND;
constexpr std::uint32_t COVER_COLOUR = 0xFFE03030;
// How soon a song must show as playing once its stream plays, whatever its cover does:
// generous for a loaded machine, far below the network's stall time-out.
constexpr std::chrono::seconds SHOWN_BOUND{15};

struct PngSaver : zuvo_test::UiFixture {
  using UiFixture::save_window_png;
};

struct Song {
  double seconds;
  std::string query;  // added to the media URL's query ("&delay=1", ...)
};

class PlaybackTest : public ProgramTest {
 protected:
  void SetUp() override {
    setenv("ZUVO_LYRICS_HOST", server.host().c_str(), 1);
    ProgramTest::SetUp();
    folder = std::filesystem::temp_directory_path();
    cover = zuvo_test::png_bytes(8, 8, {COVER_COLOUR});
    write("cover.png", cover);
  }

  void TearDown() override {
    EXPECT_TRUE(workers_ended_but_lyrics_sync());
    ProgramTest::TearDown();
    unsetenv("ZUVO_LYRICS_HOST");
  }

  void write(const std::string& name, const Bytes& bytes) {
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string served(const std::string& name, const std::string& query = {}) {
    return server.url("/file?path=" + (folder / name).string() + query);
  }
  static std::string title(int row) { return "歌手" + std::to_string(row) + " - 歌" + std::to_string(row); }

  // Replaces the search list's rows by one row per song (a new search does the same).
  void fill_list(const std::vector<Song>& songs) {
    app::g_search_list->clear();
    for (std::size_t i = 0; i < songs.size(); ++i) {
      const int row = static_cast<int>(i) + 1;
      const std::string file = "song" + std::to_string(row) + ".wav";
      write(file, app_test::wav_bytes(songs[i].seconds));
      app::g_search_list->insert_item({}, {title(row), "歌手" + std::to_string(row), {}, served(file, songs[i].query),
                                           served("cover.png")});
    }
    settle(100);
  }

  static void click_play_pause() { win::headless::click(app::g_main_hwnd, 187, 127); }

  // Waits until every play request has ended, then lets the window catch up.
  static void wait_played() {
    ASSERT_TRUE(workers_ended_but_lyrics_sync());
    settle(700);
  }
  // Double clicks the row and waits until its request has ended with that status text.
  void play_row(int row, std::string_view prefix = app::PLAYING_PREFIX) {
    double_click_song(row);
    wait_played();
    ASSERT_EQ(app::g_status_label->text(), std::string(prefix) + title(row));
  }

  static bool playing() {
    EXPECT_NE(app::g_play_button->visible(), app::g_pause_button->visible());
    return app::g_pause_button->visible();
  }
  int playback_timer() { return main_form().timer(app::PLAYBACK_TIMER).interval(); }
  static double length_seconds() {
    return app::g_player->bytes_to_seconds(app::g_stream, app::g_player->length_bytes(app::g_stream));
  }
  static std::int64_t position() { return app::g_player->position_bytes(app::g_stream); }
  // How many requests the test server's path has received so far.
  int received(const std::string& path) {
    return std::atoi(net::plain_get(server.url("/received?path=" + path)).body.c_str());
  }

  zuvo_test::HttpServer server;
  std::filesystem::path folder;
  Bytes cover;
};

// A double click plays the row: the stream, the status text, the pause button, the
// timer, the cover (drawn on the window), the history record and the gain of the volume
// slider (60 at start); the last song's lyrics and offset are gone from the panel and
// the desktop.
TEST_F(PlaybackTest, DoubleClickPlaysTheRow) {
  fill_list({{3, ""}, {5, ""}});
  const std::string lrc = "[00:01.00]一\r\n[00:02.00]二\r\n";
  app::g_lyrics_view->set_lyrics(lrc);
  app::g_desktop_lyrics->load(lrc, 20, "微软雅黑", 0xFF00, 0xFFFFFF);
  ASSERT_TRUE(win::wait_pumping([] { return !app::g_desktop_lyrics->loading(); }, std::chrono::seconds(60)));
  app::g_lyrics_offset = 4;
  ASSERT_GT(app::g_lyrics_view->line_count(), 0);
  const int empty_timeline = lyrics::LrcTimeline().size();  // its lead-in line only
  ASSERT_GT(app::g_desktop_lyrics->timeline().size(), empty_timeline);
  play_row(2);
  EXPECT_EQ(app::g_lyrics_view->line_count(), 0);
  EXPECT_EQ(app::g_desktop_lyrics->timeline().size(), empty_timeline);
  EXPECT_EQ(app::g_lyrics_offset.load(), 0);

  ASSERT_NE(app::g_stream.load(), 0u);
  EXPECT_NEAR(length_seconds(), 5.0, 0.05);
  EXPECT_EQ(app::g_player->is_active(app::g_stream), audio::ACTIVE_PLAYING);
  EXPECT_EQ(app::g_current_index.load(), 2);
  EXPECT_TRUE(playing());
  EXPECT_EQ(playback_timer(), app::PLAYBACK_TIMER_INTERVAL);
  EXPECT_EQ(app::g_cover_picture->image(), cover);
  EXPECT_TRUE(zuvo_test::near_colour(win::headless::pixel(main, 63, 150), COVER_COLOUR, 40));
  PngSaver::save_window_png(main, "playback_playing.png");

  const auto records = history_records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().title, title(2));
  EXPECT_EQ(records.back().media_url, app::g_search_list->item_media_url(2));

  EXPECT_NEAR(audio::applied_volume(app::g_stream), 155.0 * 255 / 65535, 0.01);
  app::g_volume_slider->value(100, true);
  EXPECT_NEAR(audio::applied_volume(app::g_stream), 1.0, 0.01);
  app::g_volume_slider->value(0, true);
  EXPECT_NEAR(audio::applied_volume(app::g_stream), 255.0 / 65535, 0.001);
}

// What a song shows when its stream or its cover cannot be had: a stream that cannot be
// opened leaves the play button, no timer and a status saying so; a cover that is not a
// 2xx answer, or no picture (an HTML page, random bytes), shows the default cover, never
// the error page or an empty circle.
TEST_F(PlaybackTest, FailuresShowAClearState) {
  struct Case {
    const char* what;
    bool media_found;
    std::string cover_file;
    bool cover_shown;
    std::string status_prefix;
    bool plays;
  };
  write("page.html", {'<', 'h', 't', 'm', 'l', '>', 'n', 'o', '<', '/', 'h', 't', 'm', 'l', '>'});
  write("noise.bin", {0x8A, 0x01, 0xFF, 0x3C, 0x00, 0x7E, 0xD2, 0x19, 0x89, 0x50, 0x4E, 0x47, 0x42});
  const Case cases[] = {
      {"missing media", false, "cover.png", true, std::string(app::CANNOT_PLAY_PREFIX), false},
      {"missing cover", true, "none.png", false, std::string(app::PLAYING_PREFIX), true},
      {"an HTML page as the cover", true, "page.html", false, std::string(app::PLAYING_PREFIX), true},
      {"random bytes as the cover", true, "noise.bin", false, std::string(app::PLAYING_PREFIX), true},
  };
  const Bytes default_cover(resources::player_default_cover().begin(), resources::player_default_cover().end());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("song1.wav", app_test::wav_bytes(3));
    app::g_search_list->clear();
    app::g_search_list->insert_item({}, {title(1), "歌手1", {}, served(c.media_found ? "song1.wav" : "none.wav"),
                                         served(c.cover_file)});
    play_row(1, c.status_prefix);
    EXPECT_EQ(playing(), c.plays);
    EXPECT_EQ(playback_timer(), c.plays ? app::PLAYBACK_TIMER_INTERVAL : 0);
    EXPECT_EQ(app::g_stream.load() != 0, c.plays);
    EXPECT_EQ(app::g_cover_picture->image(), c.cover_shown ? cover : default_cover);
    if (!c.plays) {
      EXPECT_EQ(app::g_time_label->text(), app::UNKNOWN_TIME_TEXT);
    }
  }
}

// A cover server that keeps silent holds up nothing: the song shows as playing (status,
// pause button, timer) and its lyrics are searched while its cover is still on the way,
// with the default cover meanwhile. A cover that comes only after the next song started
// is not shown for that song.
TEST_F(PlaybackTest, ASilentCoverServerHoldsUpNothing) {
  const std::string latch = (folder / "cover.hold").string();
  std::ofstream(latch) << "held";  // the first song's cover comes only once it is gone
  write("late.png", zuvo_test::png_bytes(8, 8, {0xFF30E030}));
  write("song1.wav", app_test::wav_bytes(20));
  write("song2.wav", app_test::wav_bytes(20));
  app::g_search_list->clear();
  app::g_search_list->insert_item({}, {title(1), "歌手1", {}, served("song1.wav"), served("late.png", "&latch=" + latch)});
  app::g_search_list->insert_item({}, {title(2), "歌手2", {}, served("song2.wav"), served("cover.png")});
  settle(100);
  const Bytes default_cover(resources::player_default_cover().begin(), resources::player_default_cover().end());
  const auto shows_playing = [](int row) {
    return app::g_status_label->text() == std::string(app::PLAYING_PREFIX) + title(row) &&
           app::g_pause_button->visible() && !app::g_play_button->visible();
  };

  double_click_song(1);
  // Far less than the network's stall time-out, after which a silent server counts as failed.
  ASSERT_TRUE(win::wait_pumping([&] { return shows_playing(1); }, SHOWN_BOUND)) << app::g_status_label->text();
  EXPECT_EQ(playback_timer(), app::PLAYBACK_TIMER_INTERVAL);
  EXPECT_EQ(app::g_cover_picture->image(), default_cover);
  EXPECT_TRUE(win::wait_pumping([&] { return received("/search.php") == 1; }, SHOWN_BOUND)) << "no lyrics search";

  double_click_song(2);
  ASSERT_TRUE(win::wait_pumping([&] { return shows_playing(2) && app::g_cover_picture->image() == cover; }, SHOWN_BOUND))
      << app::g_status_label->text();
  std::remove(latch.c_str());  // the first song's cover may come now: too late
  wait_played();
  EXPECT_EQ(app::g_cover_picture->image(), cover);
  EXPECT_TRUE(zuvo_test::near_colour(win::headless::pixel(main, 63, 150), COVER_COLOUR, 40));
}

// A song overtaken while its server keeps it back is recorded once its attempt is over
// (the later song's start cuts it short), before the song that overtook it, which is
// recorded once its own server has answered: the history keeps every song asked for, in
// the order asked.
TEST_F(PlaybackTest, AnOvertakenSongIsRecordedBeforeTheSongThatOvertookIt) {
  write("song1.wav", app_test::wav_bytes(3));
  write("song2.wav", app_test::wav_bytes(4));
  const auto latch = [this](int row) { return (folder / ("media" + std::to_string(row) + ".hold")).string(); };
  app::g_search_list->clear();
  for (int row = 1; row <= 2; ++row) {
    const std::string id = std::to_string(row);
    app::g_search_list->insert_item({}, {title(row), "歌手" + id, {}, served("song" + id + ".wav", "&latch=" + latch(row)),
                                         server.url("/service/cover?id=" + id)});
    std::ofstream(latch(row)) << "held";  // the server keeps the song back while it exists
  }
  settle(100);
  const int asked = received("/file");
  double_click_song(1);
  ASSERT_TRUE(win::wait_pumping([&] { return received("/file") == asked + 1; }, SHOWN_BOUND));
  double_click_song(2);
  ASSERT_TRUE(win::wait_pumping([&] { return received("/file") == asked + 2; }, SHOWN_BOUND));

  const auto recorded_titles = [] {
    std::vector<std::string> titles;
    for (const app::HistoryRecord& record : history_records()) titles.push_back(record.title);
    return titles;
  };
  EXPECT_TRUE(win::wait_pumping([&] { return recorded_titles() == std::vector<std::string>{title(1)}; }, SHOWN_BOUND))
      << "the overtaken song is not recorded on its own";
  std::remove(latch(2).c_str());
  std::remove(latch(1).c_str());
  wait_played();
  ASSERT_EQ(app::g_status_label->text(), std::string(app::PLAYING_PREFIX) + title(2));
  EXPECT_EQ(recorded_titles(), (std::vector<std::string>{title(1), title(2)}));
}

// The buttons' handlers run on the UI thread, the tray menu's on a worker of their own.
void previous_button() { win::headless::click(app::g_main_hwnd, 134, 134); }
void next_button() { win::headless::click(app::g_main_hwnd, 240, 134); }
void tray_next() { win::send_message(app::g_main_hwnd, win::WM_COMMAND, app::TRAY_COMMAND_NEXT, 0); }
void tray_previous() { win::send_message(app::g_main_hwnd, win::WM_COMMAND, app::TRAY_COMMAND_PREVIOUS, 0); }

// Every way a song starts asks its server for the song once: the stream is played from
// where it was opened, not sought to its start again.
TEST_F(PlaybackTest, EachStartAsksForTheSongOnce) {
  app::g_search_list->clear();
  for (int row = 1; row <= 2; ++row) {
    const std::string id = std::to_string(row);
    app::g_search_list->insert_item({}, {title(row), "歌手" + id, {}, server.url("/service/song?id=" + id),
                                         server.url("/service/cover?id=" + id)});
  }
  settle(100);
  struct Case {
    const char* what;
    std::function<void()> start;
    int row;  // the song playing afterwards
  };
  const Case cases[] = {
      {"double click", [] { double_click_song(1); }, 1},
      {"next button", next_button, 2},
      {"replay from the history", [] {
         app::g_search_list->visible(false);
         app::g_history_list->visible(true);
         click_row(*app::g_history_list, 1);  // song 1, recorded today
       }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = received("/service/song");
    c.start();
    wait_played();
    app::g_history_list->visible(false);
    app::g_search_list->visible(true);
    ASSERT_EQ(app::g_status_label->text(), std::string(app::PLAYING_PREFIX) + title(c.row));
    ASSERT_TRUE(eventually([] { return position() >= SECOND / 4; }));
    EXPECT_EQ(received("/service/song") - before, 1);
  }
}

// A song of the search list is recorded in the history once its sound has started: not
// while its server keeps the song back. A song whose stream cannot be opened is recorded
// too, once the attempt has failed.
TEST_F(PlaybackTest, TheHistoryRecordsASongOnceItsStartIsOver) {
  struct Case {
    const char* what;
    std::string file;
    std::string_view status_prefix;
  };
  write("song1.wav", app_test::wav_bytes(5));
  const Case cases[] = {{"a song that plays", "song1.wav", app::PLAYING_PREFIX},
                        {"a song that cannot be opened", "none.wav", app::CANNOT_PLAY_PREFIX}};
  const std::string latch = (folder / "media.hold").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::g_search_list->clear();
    app::g_search_list->insert_item({}, {title(1), "歌手1", {}, served(c.file, "&latch=" + latch),
                                         server.url("/service/cover?id=1")});
    settle(100);
    const std::size_t recorded = history_records().size();
    const int asked = received("/file");
    std::ofstream(latch) << "held";  // the server keeps the song back while it exists

    double_click_song(1);
    ASSERT_TRUE(win::wait_pumping([&] { return received("/file") > asked; }, SHOWN_BOUND)) << "the song was not asked for";
    EXPECT_EQ(history_records().size(), recorded) << "recorded before the song's start was over";

    std::remove(latch.c_str());
    wait_played();
    ASSERT_EQ(app::g_status_label->text(), std::string(c.status_prefix) + title(1));
    const auto records = history_records();
    ASSERT_EQ(records.size(), recorded + 1);
    EXPECT_EQ(records.back().title, title(1));
  }
}

// Pause and play through the buttons: the stream, the buttons and the timer follow; a
// paused stream keeps its place, and the slider does not seek while paused.
TEST_F(PlaybackTest, PauseAndPlay) {
  fill_list({{20, ""}});
  play_row(1);
  ASSERT_TRUE(eventually([] { return position() >= SECOND / 4; }));

  click_play_pause();
  settle(100);
  EXPECT_FALSE(playing());
  EXPECT_EQ(playback_timer(), 0);
  EXPECT_EQ(app::g_player->is_active(app::g_stream), audio::ACTIVE_PAUSED);
  const std::int64_t paused_at = position();
  app::g_progress_slider->maximum(100);
  app::g_progress_slider->value(75, true);
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  EXPECT_LT(position(), paused_at + SECOND / 10);

  click_play_pause();
  settle(100);
  EXPECT_TRUE(playing());
  EXPECT_EQ(playback_timer(), app::PLAYBACK_TIMER_INTERVAL);
  EXPECT_EQ(app::g_player->is_active(app::g_stream), audio::ACTIVE_PLAYING);
  EXPECT_GE(position(), paused_at - SECOND / 10);
  EXPECT_LT(position(), 5 * SECOND);
}

// The timer on the manual clock: the slider and the time label follow the stream (held
// still at exact positions). Within the last second the label already reads
// length/length, yet the song plays on to its real end, where it pauses.
TEST_F(PlaybackTest, TimerShowsTheTimeAndEndsTheSong) {
  fill_list({{20.5, ""}});
  play_row(1);
  ASSERT_TRUE(app::g_player->pause(app::g_stream));  // the buttons still say it plays
  struct Case {
    std::int64_t position;
    const char* label;
  };
  const Case cases[] = {{12 * SECOND, "00:12/00:20"}, {20 * SECOND + SECOND / 5, "00:20/00:20"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(app::g_player->seek_bytes(app::g_stream, c.position));
    settle(1100);
    EXPECT_EQ(app::g_time_label->text(), c.label);
    EXPECT_EQ(app::g_progress_slider->value(), static_cast<int>(c.position / SECOND));
    EXPECT_EQ(app::g_progress_slider->maximum(), 20);
    EXPECT_TRUE(playing()) << c.label;
  }

  ASSERT_TRUE(app::g_player->play(app::g_stream, 0));
  ASSERT_TRUE(eventually([] { return app::g_player->is_active(app::g_stream) == audio::ACTIVE_STOPPED; }));
  settle(1100);
  EXPECT_EQ(app::g_time_label->text(), "00:20/00:20");
  EXPECT_FALSE(playing());
  EXPECT_EQ(playback_timer(), 0);
  EXPECT_EQ(position(), app::g_player->length_bytes(app::g_stream));
  EXPECT_EQ(app::g_status_label->text(), std::string(app::PLAYING_PREFIX) + title(1));
}

// A stream that breaks off while it plays (the network gives out half-way, or its handle
// is freed under the player) ends like a song: play button, no timer, and a status text
// saying what happened. The position stays where it broke off.
TEST_F(PlaybackTest, BrokenStreamStops) {
  struct Case {
    const char* what;
    bool network;
  };
  for (const Case& c : {Case{"network gives out", true}, Case{"handle freed", false}}) {
    SCOPED_TRACE(c.what);
    if (c.network) {
      setup_service(server, "media=midway&seconds=8");
      app::g_search_list->clear();
      const std::string media = server.url("/service/song?id=1");
      app::g_search_list->insert_item({}, {title(1), "歌手1", {}, media, served("cover.png")});
      play_row(1);
      ASSERT_TRUE(eventually([] { return app::g_player->is_active(app::g_stream) == audio::ACTIVE_STOPPED; }));
      EXPECT_LT(position(), app::g_player->length_bytes(app::g_stream) - SECOND);
    } else {
      fill_list({{20, ""}});
      play_row(1);
      ASSERT_TRUE(app::g_player->free_stream(app::g_stream));
    }
    settle(1100);
    EXPECT_FALSE(playing());
    EXPECT_EQ(playback_timer(), 0);
    EXPECT_EQ(app::g_status_label->text(), std::string(app::PLAYBACK_BROKEN_PREFIX) + title(1));
  }
}

// The progress slider seeks to whole percents of the length while the song plays.
TEST_F(PlaybackTest, SliderSeeksToWholePercents) {
  fill_list({{20, ""}});
  play_row(1);
  struct Case {
    int value, maximum;
    std::int64_t target;
  };
  const Case cases[] = {{75, 100, 15 * SECOND}, {1, 3, 20 * SECOND * 33 / 100}, {20, 20, 20 * SECOND}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " of " + std::to_string(c.maximum));
    ASSERT_TRUE(app::g_player->pause(app::g_stream));  // still "playing" for the buttons
    app::g_progress_slider->maximum(c.maximum);
    app::g_progress_slider->value(0);
    app::g_progress_slider->value(c.value, true);
    ASSERT_TRUE(workers_ended_but_lyrics_sync());
    EXPECT_NEAR(static_cast<double>(position()), static_cast<double>(c.target), SECOND / 100.0);
    app::g_player->play(app::g_stream, 0);
  }
}

// A seek the media server holds back (a slow server) holds up neither the pause nor the
// play button: the window answers each click in a small share of the time a held seek
// keeps its caller (timed in the same run), and once the server answers, the song does
// what was clicked last, at the sought place. The seek is the slider's, or
// the jump back to the start when play is clicked on a song that has ended.
TEST_F(PlaybackTest, PlayAndPauseAnswerWhileASeekWaitsForTheServer) {
  struct Case {
    const char* clicks;
    bool ended;  // the song plays to its end, and play starts it again; else the slider seeks
    int count;   // clicks on the play/pause button: pause first while it plays, play first once ended
    bool playing_after;
  };
  const Case cases[] = {{"pause", false, 1, false},
                        {"pause, play", false, 2, true},
                        {"play the ended song", true, 1, true},
                        {"play the ended song, pause", true, 2, false}};
  const std::string latch = (folder / "seek.hold").string();
  const std::chrono::milliseconds held_wait = app_test::held_seek_wait(server, folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicks);
    const std::int64_t target = c.ended ? 0 : 12 * SECOND;
    fill_list({{c.ended ? 3.0 : 20.0, "&hold=" + latch}});
    play_row(1);
    if (c.ended) {
      ASSERT_TRUE(eventually([] { return app::g_player->is_active(app::g_stream) == audio::ACTIVE_STOPPED; }));
      settle(1100);  // the playback timer sees the end
      ASSERT_FALSE(playing());
    } else {
      ASSERT_TRUE(eventually([] { return position() >= SECOND / 4; }));
    }
    std::ofstream(latch) << "held";  // from now on the server answers no seek while it is there
    const int asked_before = received("/file");

    test_support::UiWatchdog watchdog(main);
    // The seek has reached the server, which holds it.
    const auto seek_held = [&] { return received("/file") > asked_before; };
    if (!c.ended) {
      app::seek_stream(app::g_stream, target, true);
      ASSERT_TRUE(eventually(seek_held));
    }
    for (int i = 0; i < c.count; ++i) {
      click_play_pause();
      if (c.ended && i == 0) {
        ASSERT_TRUE(eventually(seek_held));
      }
    }
    const auto longest = watchdog.stop();
    EXPECT_EQ(position(), target);  // until the seek lands
    std::filesystem::remove(latch);
    ASSERT_TRUE(workers_ended_but_lyrics_sync());

    std::printf("[ measure  ] %s: longest stall %lld ms, a held seek waits %lld ms\n", c.clicks,
                static_cast<long long>(longest.count()), static_cast<long long>(held_wait.count()));
    EXPECT_LT(longest, test_support::stall_bound_for(held_wait))
        << "the window stopped answering for " << longest.count() << " ms";
    EXPECT_EQ(playing(), c.playing_after);
    if (c.playing_after) {
      EXPECT_TRUE(eventually([&] {
        return app::g_player->is_active(app::g_stream) == audio::ACTIVE_PLAYING && position() > target + SECOND / 4;
      }));
    } else {
      EXPECT_EQ(app::g_player->is_active(app::g_stream), audio::ACTIVE_PAUSED);
      EXPECT_NEAR(static_cast<double>(position()), static_cast<double>(target), SECOND / 100.0);
      // Paused: within half a second of the sink's real time it would have moved on.
      EXPECT_FALSE(eventually([&] { return position() > target + SECOND / 10; }, std::chrono::milliseconds(500)));
    }
  }
}

// A song whose server stops sending while it plays (its sound has run dry) holds up
// neither pause, nor stop, nor play: the window answers each in a small share of the
// time a stream waiting for a held server keeps its caller (timed in the same run). Once the server
// sends again, a held song stays where it stood until play, and then the song plays on
// from there on the same answer: nothing skipped, nothing asked for again.
TEST_F(PlaybackTest, PauseAndStopAnswerWhileTheServerKeepsSilent) {
  struct Case {
    const char* what;
    std::function<void()> hold;  // on the UI thread while the sound has run dry
    int active;                  // the stream's state after hold
    std::function<void()> play;  // once the server sends again (none: hold played already)
  };
  const auto play_stream = [] { ASSERT_TRUE(app::g_player->play(app::g_stream, 0)); };
  const Case cases[] = {
      {"pause", click_play_pause, audio::ACTIVE_PAUSED, click_play_pause},
      {"stop", [] { ASSERT_TRUE(app::g_player->stop(app::g_stream)); }, audio::ACTIVE_STOPPED, play_stream},
      {"pause, play", [] { click_play_pause(); click_play_pause(); }, audio::ACTIVE_PLAYING, nullptr},
  };
  constexpr int WAV_HEADER = 44;
  constexpr int FILE_BYTES_PER_SECOND = 22050 * 2;
  const std::string latch = (folder / "silent.hold").string();
  const std::chrono::milliseconds held_wait = app_test::held_seek_wait(server, folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(latch) << "held";  // the server sends the first two seconds, then nothing while it is there
    fill_list({{20, "&stall_after=" + std::to_string(WAV_HEADER + 2 * FILE_BYTES_PER_SECOND) + "&release=" + latch}});
    play_row(1);
    const int asked = received("/file");
    // The sound has run dry: the position stands still while the stream still plays.
    std::int64_t last = -1;
    auto since = std::chrono::steady_clock::now();
    ASSERT_TRUE(eventually([&] {
      const std::int64_t now = position();
      if (now != last) {
        last = now;
        since = std::chrono::steady_clock::now();
      }
      return now >= SECOND && std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(300);
    })) << "at " << position();
    const std::int64_t held = last;

    test_support::UiWatchdog watchdog(main);
    c.hold();
    const int active = app::g_player->is_active(app::g_stream);
    EXPECT_EQ(active == audio::ACTIVE_STALLED ? audio::ACTIVE_PLAYING : active, c.active) << "stalled plays on";
    EXPECT_EQ(position(), held);
    const auto longest = watchdog.stop();
    std::printf("[ measure  ] %s: longest stall %lld ms, a held seek waits %lld ms\n", c.what,
                static_cast<long long>(longest.count()), static_cast<long long>(held_wait.count()));
    EXPECT_LT(longest, test_support::stall_bound_for(held_wait))
        << "the window stopped answering for " << longest.count() << " ms";

    std::filesystem::remove(latch);
    if (c.play) {
      // Held: within half a second of the sink's real time it would have moved on.
      EXPECT_FALSE(eventually([&] { return position() != held; }, std::chrono::milliseconds(500)));
      EXPECT_EQ(app::g_player->is_active(app::g_stream), c.active);
      c.play();
    }
    std::int64_t lowest = held;
    EXPECT_TRUE(eventually([&] {
      const std::int64_t now = position();
      lowest = std::min(lowest, now);
      return app::g_player->is_active(app::g_stream) == audio::ACTIVE_PLAYING && now > held + SECOND / 2;
    })) << "at " << position();
    EXPECT_GE(lowest, held) << "the song went back";
    EXPECT_TRUE(playing());
    EXPECT_NEAR(length_seconds(), 20.0, 0.05);
    EXPECT_EQ(received("/file"), asked) << "the song was asked for again";
  }
}

// Previous and next move along the list from the playing row, never past either end and
// never before a song was played; the buttons and the tray menu alike.
TEST_F(PlaybackTest, PreviousAndNextStopAtTheEnds) {
  fill_list({{3, ""}, {4, ""}, {5, ""}});
  struct Step {
    void (*action)();
    int expected_row;  // the row playing afterwards (0: none yet)
  };
  const Step steps[] = {{previous_button, 0}, {tray_next, 0}};
  for (const Step& s : steps) {
    s.action();
    wait_played();
    EXPECT_EQ(app::g_current_index.load(), s.expected_row);
    EXPECT_EQ(app::g_status_label->text(), app::NO_SONG_TEXT);
  }
  play_row(1);
  const Step moves[] = {{previous_button, 1}, {next_button, 2}, {tray_next, 3},
                        {next_button, 3},     {tray_previous, 2}, {app::play_previous, 1}};
  for (const Step& s : moves) {
    s.action();
    wait_played();
    EXPECT_EQ(app::g_current_index.load(), s.expected_row);
    EXPECT_EQ(app::g_search_list->selected_index(), s.expected_row);
    EXPECT_EQ(app::g_status_label->text(), std::string(app::PLAYING_PREFIX) + title(s.expected_row));
    EXPECT_NEAR(length_seconds(), 2.0 + s.expected_row, 0.05);
  }
}

// A new search replaces the rows while a song plays: next asks for a row the new list
// does not have and nothing happens; previous plays the new list's row.
TEST_F(PlaybackTest, NewSearchWhilePlayingThenNext) {
  fill_list({{3, ""}, {4, ""}, {5, ""}});
  play_row(3);
  fill_list({{6, ""}, {7, ""}});
  app::play_next();
  wait_played();
  EXPECT_EQ(app::g_current_index.load(), 3);
  EXPECT_NEAR(length_seconds(), 5.0, 0.05);
  app::play_previous();
  wait_played();
  EXPECT_EQ(app::g_current_index.load(), 2);
  EXPECT_EQ(app::g_status_label->text(), std::string(app::PLAYING_PREFIX) + title(2));
  EXPECT_NEAR(length_seconds(), 7.0, 0.05);
}

// Two quick double clicks on different rows: only the second song plays, whichever
// request finishes first, and no stream is left behind. The history records the second
// song last; the first one at most once, before it (not when it was overtaken before its
// stream was tried, or the second song was recorded first).
TEST_F(PlaybackTest, LatestRequestWins) {
  struct Case {
    const char* what;
    std::string first_query;
  };
  const Case cases[] = {{"both fast", ""}, {"the first slow", "&delay=1.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill_list({{3, c.first_query}, {7, ""}});
    const std::size_t recorded = history_records().size();
    double_click_song(1);
    double_click_song(2);
    wait_played();
    const auto records = history_records();
    ASSERT_GT(records.size(), recorded);
    ASSERT_LE(records.size(), recorded + 2);
    EXPECT_EQ(records.back().title, title(2));
    if (records.size() == recorded + 2) {
      EXPECT_EQ(records[recorded].title, title(1));
    }
    EXPECT_EQ(app::g_status_label->text(), std::string(app::PLAYING_PREFIX) + title(2));
    EXPECT_EQ(app::g_current_index.load(), 2);
    EXPECT_NEAR(length_seconds(), 7.0, 0.05);
    EXPECT_EQ(audio::stream_count(), 1u);
    EXPECT_TRUE(playing());
  }
}

TEST(PlaybackFormat, MinutesAndSeconds) {
  struct Case {
    int seconds;
    const char* text;
  };
  const Case cases[] = {{0, "--:--"}, {-5, "--:--"}, {9, "00:09"},  {59, "00:59"},
                        {60, "01:00"}, {612, "10:12"}, {3600, "00:00"}, {3725, "02:05"}};
  for (const Case& c : cases) EXPECT_EQ(app::format_mm_ss(c.seconds), c.text) << c.seconds;
}

TEST(PlaybackVolume, GainWords) {
  struct Case {
    int left, right;
    std::uint32_t value;
  };
  const Case cases[] = {
      {100, 100, 0xFFFFFFFFu},           {0, 0, 255u | (255u << 16)},  {60, 60, 155u * 255 | (155u * 255 << 16)},
      {100, 0, 65535u | (255u << 16)},   {0, 100, 255u | (65535u << 16)}, {75, 25, 193u * 255 | (65u * 255 << 16)},
      {150, -20, 65535u | (255u << 16)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::wave_volume_value(c.left, c.right), c.value) << c.left << " " << c.right;
}

}  // namespace
