// The lyrics synchronisation and the handlers around the lyrics panel, on the whole
// program started in-process: the loop keeps the panel at the play position (shifted by
// the offset buttons), a drag in the panel moves the player, the panel button opens and
// closes the panel through the lyrics-mode menu, and timer "时钟2" drives the desktop
// lyrics at the sound's own position.
//
// The songs are paused streams placed at a position, so what the panel must show is
// known exactly; the tests wait for the loop to reach it.

#include "app/audio_player.h"
#include "app/globals.h"
#include "app/lyrics_panel.h"
#include "app/lyrics_sync.h"
#include "app/playback.h"
#include "app/workers.h"
#include "held_media.h"
#include "lyrics/lrc_timeline.h"
#include "platform/audio/audio.h"
#include "platform/net/http.h"
#include "scenario_fixture.h"
#include "support/http_server.h"
#include "support/popup_act.h"
#include "ui_controls/popup_menu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using app_test::ProgramTest;
using namespace std::chrono_literals;

constexpr int NARROW = 363;
constexpr int WIDE = 663;
constexpr double SONG_SECONDS = 40;

// One line a second: "[00:00.00]第0行" up to 第39行; line k (1-based) starts at k - 1 s.
std::string one_line_a_second() {
  std::string lrc;
  for (int k = 0; k < SONG_SECONDS; ++k) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "[%02d:%02d.00]", k / 60, k % 60);
    lrc += std::string(tag) + "第" + std::to_string(k) + "行\r\n";
  }
  return lrc;
}

class LyricsPanelTest : public ProgramTest {
 protected:
  void TearDown() override {
    app::set_lyrics_sync_observer({});
    ProgramTest::TearDown();
  }

  void set_width(int width) {
    const gdi::Rect r = win::get_window_rect(main);
    win::move_window(main, r.left, r.top, width, r.height());
    settle(100);
  }
  int width() { return win::get_window_rect(main).width(); }

  // A song paused at `seconds`, as the current stream (shut-down frees it).
  void song_paused_at(double seconds) {
    if (!stream_) {
      stream_ = app::g_player->create_stream("", app_test::wav_bytes(SONG_SECONDS), "");
      ASSERT_NE(stream_, 0u);
      app::g_stream = stream_;
    }
    ASSERT_TRUE(app::g_player->seek_bytes(stream_, app::g_player->seconds_to_bytes(stream_, seconds)));
  }

  // A click on a button of the main window, and a moment for the window to follow.
  static void click_middle(const ui::ControlBase& control) {
    click(control);
    settle(100);
  }

  // Drags the panel `lines` line heights up from its middle and lets go.
  void drag_lines_up(int lines) {
    lyrics::LyricsView& view = *app::g_lyrics_view;
    const int x = view.left() + view.width() / 2, y = view.top() + view.height() / 2;
    win::headless::press(main, x, y);
    win::headless::move_mouse(main, x, y - lines / 2 * view.line_height());
    win::headless::move_mouse(main, x, y - lines * view.line_height());
    win::headless::release(main, x, y - lines * view.line_height());
  }

  // Serves the UI thread until the panel's current line is `line` (the loop runs on its
  // own clock); false after a generous bound.
  static bool panel_reaches(int line) {
    return win::wait_pumping([line] { return app::g_lyrics_view->current_line() == line; }, 20s);
  }

  audio::Stream stream_ = 0;
};

// ---- The loop ---------------------------------------------------------------------

// The panel shows the line at the play position plus the offset the buttons set (2 s a
// click, whatever their labels say), and follows the position when it changes.
struct FollowCase {
  const char* name;
  int forward_clicks;
  int back_clicks;
  int line_at_10_5s;  // 1-based line the panel shows for a song at 10.5 s
};
void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class LyricsFollowTest : public LyricsPanelTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(LyricsFollowTest, PanelShowsThePositionShiftedByTheOffsetButtons) {
  const FollowCase& c = GetParam();
  set_width(WIDE);
  app::g_lyrics_view->set_lyrics(one_line_a_second());
  for (int i = 0; i < c.forward_clicks; ++i) click_middle(*app::g_lyrics_forward_button);
  for (int i = 0; i < c.back_clicks; ++i) click_middle(*app::g_lyrics_back_button);
  EXPECT_EQ(app::g_lyrics_offset, 2 * (c.forward_clicks - c.back_clicks));

  song_paused_at(10.5);
  app::start_lyrics_sync();
  EXPECT_TRUE(panel_reaches(c.line_at_10_5s)) << "shows line " << app::g_lyrics_view->current_line();
  song_paused_at(20.5);
  EXPECT_TRUE(panel_reaches(c.line_at_10_5s + 10)) << "shows line " << app::g_lyrics_view->current_line();

  app::stop_lyrics_sync();
  EXPECT_TRUE(workers_ended());
}

INSTANTIATE_TEST_SUITE_P(Cases, LyricsFollowTest,
                         ::testing::Values(FollowCase{"NoOffset", 0, 0, 11},
                                           FollowCase{"TwoForwardIsFourSecondsAhead", 2, 0, 15},
                                           FollowCase{"OneBackIsTwoSecondsBehind", 0, 1, 9},
                                           FollowCase{"ForwardAndBackCancel", 1, 1, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pause between two steps follows the "加压歌词组件" switch, read afresh each turn:
// 200 ms while it is on, 700 ms once it is turned off under a running loop.
TEST_F(LyricsPanelTest, PauseFollowsTheFastSyncSwitch) {
  std::atomic<int> last_pause_ms = 0;
  app::set_lyrics_sync_observer([&](std::chrono::milliseconds pause) { last_pause_ms = int(pause.count()); });
  app::start_lyrics_sync();
  EXPECT_TRUE(win::wait_pumping([&] { return last_pause_ms == 200; }, 20s)) << last_pause_ms;
  app::g_fast_lyrics_sync = 0;
  EXPECT_TRUE(win::wait_pumping([&] { return last_pause_ms == 700; }, 20s)) << last_pause_ms;
  app::stop_lyrics_sync();
  ASSERT_TRUE(workers_ended());
  app::set_lyrics_sync_observer({});
}

// Starts from several threads at once leave exactly one loop running; a stop ends it.
TEST_F(LyricsPanelTest, RepeatedStartsLeaveOneLoop) {
  app::start_lyrics_sync();
  std::vector<std::thread> starters;
  for (int i = 0; i < 4; ++i) starters.emplace_back([] { app::start_lyrics_sync(); });
  for (std::thread& t : starters) t.join();
  app::start_lyrics_sync();
  EXPECT_TRUE(win::wait_pumping([] { return app::running_workers() == std::vector<std::string>{"lyrics sync"}; }, 20s));
  EXPECT_TRUE(app::lyrics_sync_running());
  app::stop_lyrics_sync();
  EXPECT_FALSE(app::lyrics_sync_running());
  EXPECT_TRUE(workers_ended());
}

// Without a stream the player has no position: the panel stays where it is, even with
// an offset that would put a real position on a line.
TEST_F(LyricsPanelTest, NoStreamLeavesThePanelAlone) {
  set_width(WIDE);
  app::g_lyrics_view->set_lyrics(one_line_a_second());
  for (int i = 0; i < 3; ++i) click_middle(*app::g_lyrics_forward_button);
  std::atomic<int> pauses = 0;
  app::set_lyrics_sync_observer([&](std::chrono::milliseconds) { ++pauses; });
  app::start_lyrics_sync();
  // Two whole turns of the loop have passed.
  ASSERT_TRUE(win::wait_pumping([&] { return pauses >= 2; }, 20s));
  EXPECT_EQ(app::g_lyrics_view->current_line(), 0);
  EXPECT_EQ(app::g_lyrics_view->scroll(), 0);
  app::stop_lyrics_sync();
  ASSERT_TRUE(workers_ended());
  app::set_lyrics_sync_observer({});
}

// ---- The drag ---------------------------------------------------------------------

// A drag in the panel moves the player to the picked line; the offset the buttons gave
// the panel is taken off again, never below the start of the song.
struct DragCase {
  const char* name;
  int forward_clicks;
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class LyricsDragTest : public LyricsPanelTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(LyricsDragTest, DragMovesThePlayerToThePickedLine) {
  const DragCase& c = GetParam();
  set_width(WIDE);
  app::g_lyrics_view->set_lyrics(one_line_a_second());
  for (int i = 0; i < c.forward_clicks; ++i) click_middle(*app::g_lyrics_forward_button);
  const int offset = app::g_lyrics_offset;
  song_paused_at(30.5);

  lyrics::LyricsView& view = *app::g_lyrics_view;
  drag_lines_up(12);
  ASSERT_TRUE(workers_ended());  // the seek runs on a worker

  // The player goes to the whole second at which the picked line shows, less the
  // offset: there the synchronisation makes the picked line the current one.
  const int chosen = view.current_line();
  ASSERT_GT(chosen, 5);
  const double now = app::g_player->bytes_to_seconds(stream_, app::g_player->position_bytes(stream_));
  EXPECT_NEAR(now, std::round(now), 0.05);
  if (offset < chosen) {  // line k starts at k - 1 s
    EXPECT_EQ(lyrics::find_line(view.lines(), view.offset(),
                                std::int64_t(std::round(now + offset) * 1000) + lyrics::LYRICS_LEAD_MS),
              chosen)
        << "at " << now << " s, offset " << offset;
  } else {
    EXPECT_NEAR(now, 0, 0.05) << "offset " << offset;  // never before the start of the song
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LyricsDragTest,
                         ::testing::Values(DragCase{"NoOffset", 0}, DragCase{"FourSecondsAhead", 2},
                                           DragCase{"OffsetBeyondThePickedTimeGivesTheStart", 15}),
                         [](const auto& info) { return std::string(info.param.name); });

// A drag that ends while the media server is slow to answer the seek: the window keeps
// answering meanwhile (the seek waits on a worker, as the progress slider's does), never
// kept for more than a small share of the time a held seek keeps its caller (timed in
// the same run), and the player gets to the picked line once the server answers.
TEST_F(LyricsPanelTest, ADragSeeksWithoutHoldingUpTheWindow) {
  zuvo_test::HttpServer server;
  const std::filesystem::path folder = std::getenv("TMPDIR");
  const std::chrono::milliseconds held_wait = app_test::held_seek_wait(server, folder);
  const std::string song = (folder / "song.wav").string(), latch = (folder / "seek.hold").string();
  const std::vector<std::uint8_t> wav = app_test::wav_bytes(SONG_SECONDS);
  std::ofstream(song, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
  stream_ = app::g_player->create_stream("", {}, server.url("/file?path=" + song + "&hold=" + latch));
  ASSERT_NE(stream_, 0u);
  app::g_stream = stream_;
  ASSERT_TRUE(app::g_player->play(stream_));
  ASSERT_TRUE(app::g_player->pause(stream_));
  std::ofstream(latch) << "held";  // from now on the server answers no seek while it is there
  const int asked_before = std::atoi(net::plain_get(server.url("/received?path=/file")).body.c_str());
  set_width(WIDE);
  app::g_lyrics_view->set_lyrics(one_line_a_second());

  app_test::UiWatchdog watchdog(main);
  drag_lines_up(12);
  const int chosen = app::g_lyrics_view->current_line();
  ASSERT_GT(chosen, 5);
  // The seek has reached the server, which holds it.
  ASSERT_TRUE(win::wait_pumping(
      [&] { return std::atoi(net::plain_get(server.url("/received?path=/file")).body.c_str()) > asked_before; }, 20s));
  settle(300);
  const auto longest = watchdog.stop();
  std::remove(latch.c_str());
  ASSERT_TRUE(workers_ended());

  std::printf("[ measure  ] longest stall %lld ms, a held seek waits %lld ms\n", static_cast<long long>(longest.count()),
              static_cast<long long>(held_wait.count()));
  EXPECT_LT(longest, test_support::stall_bound_for(held_wait))
      << "the window stopped answering for " << longest.count() << " ms";
  const double now = app::g_player->bytes_to_seconds(stream_, app::g_player->position_bytes(stream_));
  EXPECT_NEAR(now, chosen - 1, 0.05);  // line k starts at k - 1 s
}

// ---- The panel button -------------------------------------------------------------

// The panel button narrows a wide window at once (stopping the synchronisation); on a
// narrow window it only offers the lyrics-mode menu at the cursor, and the window widens
// by the panel when an item is chosen. Opened while a song plays, the panel follows it.
struct PanelButtonCase {
  const char* name;
  int width_before;
  bool playing;
  int item;  // chosen in the menu: 1 window lyrics, 2 desktop lyrics, 0 the menu dismissed
  bool menu_shown;
  int width_after;
  int mode_after;
  bool sync_after;
};
void PrintTo(const PanelButtonCase& c, std::ostream* os) { *os << c.name; }

class PanelButtonTest : public LyricsPanelTest, public ::testing::WithParamInterface<PanelButtonCase> {};

TEST_P(PanelButtonTest, OpensThroughTheMenuAndCloses) {
  const PanelButtonCase& c = GetParam();
  set_width(c.width_before);
  app::g_pause_button->visible(c.playing);
  app::g_play_button->visible(!c.playing);
  if (c.width_before >= app::WIDE_WINDOW_WIDTH) app::start_lyrics_sync();

  bool menu_shown = false;
  std::optional<win::Point> cursor;
  std::optional<gdi::Rect> menu_rect;
  app::g_lyrics_mode_menu->set_popup_handler([&](win::Hwnd popup, bool) {
    menu_shown = true;
    cursor = win::get_cursor_pos();
    menu_rect = win::get_window_rect(popup);
    test_support::post_once_active(popup, [&c, popup] {
      if (c.item == 0) {
        win::destroy_window(popup);
      } else {
        ui::choose_menu_item(popup, *app::g_lyrics_mode_menu->item(c.item));
      }
    });
  });
  click_middle(*app::g_lyrics_panel_button);
  settle();
  app::g_lyrics_mode_menu->set_popup_handler({});

  EXPECT_EQ(menu_shown, c.menu_shown);
  if (menu_shown) {
    ASSERT_TRUE(cursor && menu_rect);
    EXPECT_EQ(menu_rect->left, cursor->x);
    EXPECT_EQ(menu_rect->top, cursor->y);
  }
  EXPECT_EQ(width(), c.width_after);
  EXPECT_EQ(app::g_lyrics_mode, c.mode_after);
  EXPECT_EQ(app::lyrics_sync_running(), c.sync_after);
  if (!c.sync_after) {
    EXPECT_TRUE(workers_ended());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PanelButtonTest,
    ::testing::Values(PanelButtonCase{"WindowLyrics", NARROW, false, 1, true, WIDE, app::LYRICS_MODE_WINDOW, false},
                      PanelButtonCase{"DesktopLyrics", NARROW, false, 2, true, WIDE, app::LYRICS_MODE_DESKTOP, false},
                      PanelButtonCase{"MenuDismissed", NARROW, false, 0, true, NARROW, 0, false},
                      PanelButtonCase{"WindowLyricsWhilePlaying", NARROW, true, 1, true, WIDE,
                                      app::LYRICS_MODE_WINDOW, true},
                      PanelButtonCase{"WideCloses", WIDE, true, 0, false, NARROW, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The desktop lyrics -----------------------------------------------------------

// Timer "时钟2" hands the desktop lyrics the sound's own position: the offset buttons
// move only the panel.
TEST_F(LyricsPanelTest, DesktopTimerFollowsTheSoundIgnoringTheOffset) {
  set_width(WIDE);
  for (int i = 0; i < 2; ++i) click_middle(*app::g_lyrics_forward_button);
  ASSERT_EQ(app::g_lyrics_offset, 4);
  ASSERT_TRUE(app::g_desktop_lyrics->load(one_line_a_second(), 30, "微软雅黑", 0x00FFFF, 0xFFFFFF));
  ASSERT_TRUE(win::wait_pumping([] { return !app::g_desktop_lyrics->loading(); }, std::chrono::seconds(60)));
  main_form().timer(app::DESKTOP_LYRICS_TIMER).interval(app::DESKTOP_LYRICS_TIMER_INTERVAL);
  const lyrics::LrcTimeline& timeline = app::g_desktop_lyrics->timeline();

  for (const double seconds : {10.5, 20.5}) {
    SCOPED_TRACE(seconds);
    song_paused_at(seconds);
    settle(2 * app::DESKTOP_LYRICS_TIMER_INTERVAL);
    const lyrics::LyricsCursor sound = lyrics::find_current(std::int64_t(seconds * 1000), timeline);
    const lyrics::LyricsCursor shifted = lyrics::find_current(std::int64_t((seconds + 4) * 1000), timeline);
    ASSERT_NE(sound.line, shifted.line);
    EXPECT_EQ(app::g_desktop_lyrics->cursor().line, sound.line);
  }
}

// ---- A new song -------------------------------------------------------------------

// The offset buttons' shift belongs to one song: the next song starts without it.
TEST_F(LyricsPanelTest, NextSongStartsWithoutTheOffset) {
  const std::string path = std::string(std::getenv("TMPDIR")) + "/song.wav";
  {
    const std::vector<std::uint8_t> wav = app_test::wav_bytes(5);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
  }
  zuvo_test::HttpServer server;
  set_width(WIDE);
  for (int i = 0; i < 2; ++i) click_middle(*app::g_lyrics_forward_button);
  ASSERT_EQ(app::g_lyrics_offset, 4);

  ui::SongListItem row;
  row.title = "歌手 - 歌曲";
  row.media_url = server.url("/file?path=" + path);
  app::g_search_list->insert_item({}, row);
  app::g_search_list->selected_index(1);
  app::start_play_thread();
  ASSERT_TRUE(win::wait_pumping([] { return app::g_stream != 0u && app::g_pause_button->visible(); }, 20s));
  EXPECT_EQ(app::g_lyrics_offset, 0);
  EXPECT_TRUE(workers_ended_but_lyrics_sync());
}

}  // namespace
