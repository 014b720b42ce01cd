// A day of listening in a few minutes: fifty song changes in a row through every way the
// player replaces a song (a double click, next and previous, a replay from the history, a
// request overtaken by the next one, a song whose stream cannot be opened, a song that has
// played to its end), then the end of the program. Each change lets go of the stream it
// replaces with its pipeline and all the pipeline holds (the HTTP source's connection and
// session thread, the streaming threads, the bus's pipes): the program holds one pipeline,
// and its threads and descriptors come back to what they were after the first song.
#include "app/main_window_hook.h"
#include "app/startup.h"
#include "scenario_fixture.h"
#include "support/eventually.h"
#include "support/process_counts.h"

#include <gtest/gtest.h>

#include <string>

namespace app_test {
namespace {

using namespace app;
using test_support::ProcessCounts;

constexpr int SONGS = 5;
constexpr int CHANGES = 50;

// How a song is replaced.
enum class Change {
  double_click,   // on the row after the playing one
  next,           // the next button (previous on the last row)
  previous,       // the previous button (next on the first row)
  history_replay, // a click on today's first entry of the history
  overtaken,      // two double clicks in a row: the second request wins
  cannot_open,    // a double click on a song the server answers with 404
  after_the_end,  // a short song played to its end, replaced by the next change
};

// The changes, made in this order again and again.
const struct {
  const char* name;
  Change change;
} CHANGE_CYCLE[] = {
    {"double click", Change::double_click},
    {"next", Change::next},
    {"history replay", Change::history_replay},
    {"previous", Change::previous},
    {"overtaken request", Change::overtaken},
    {"stream that cannot be opened", Change::cannot_open},
    {"song played to its end", Change::after_the_end},
};

// Nothing more than after the first song: GLib's idle pooled threads are not counted
// (process_counts), and whatever else a song change starts (its workers, the teardown
// thread) has ended when the counts are read.
constexpr ProcessCounts SLACK{0, 0};

class SongChangeTest : public ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    if (HasFatalFailure()) return;
    use_test_server(server);
    list_songs();
  }

  void list_songs() {
    setup_service(server, "total=" + std::to_string(SONGS) + "&seconds=20");
    search("歌");
    ASSERT_TRUE(run_until([] { return g_search_list->count() == SONGS; })) << boxes->describe();
  }

  // Makes the change from the current row (a replay from the history leaves it as it
  // was); returns the song it starts.
  int make_change(Change change) {
    const int row = g_current_index;
    const int after = row % SONGS + 1;
    switch (change) {
      case Change::double_click:
        double_click_song(after);
        return after;
      case Change::next:
      case Change::previous: {
        const bool down = change == Change::next ? row < SONGS : row == 1;
        click(down ? *g_next_button : *g_previous_button);
        return down ? row + 1 : row - 1;
      }
      case Change::history_replay:
        g_search_list->visible(false);
        g_history_list->visible(true);
        click_row(*g_history_list, 1);  // the first song of the test, played today
        return 1;
      case Change::overtaken:
        double_click_song(after);
        double_click_song(after % SONGS + 1);
        return after % SONGS + 1;
      case Change::cannot_open:
        setup_service(server, "media=404");
        double_click_song(after);
        return after;
      case Change::after_the_end:
        setup_service(server, "seconds=1");
        double_click_song(after);
        return after;
    }
    return row;
  }

  // Waits until the change has ended, puts the search page and the server's settings back,
  // and tells whether the window shows what the change should have left.
  bool changed(Change change, int song) {
    if (!workers_ended_but_lyrics_sync()) return false;
    g_history_list->visible(false);
    g_search_list->visible(true);
    if (change == Change::cannot_open) {
      setup_service(server, "media=ok");
      return status_text() == std::string(CANNOT_PLAY_PREFIX) + song_title(song) && g_stream == 0;
    }
    if (status_text() != playing_text(song_title(song)) || g_stream == 0) return false;
    if (change != Change::after_the_end) return shows_playing();
    setup_service(server, "seconds=20");
    return run_until([] { return shows_stopped() && position_seconds() >= length_seconds(); });
  }

  // Waits until the program holds the pipeline of the song it shows (none when its stream
  // could not be opened); false when it holds more.
  static bool one_pipeline() {
    return run_until([] { return audio::pipeline_count() == (g_stream != 0 ? 1u : 0u); });
  }

  // Starts the program again after a shut-down, as the fixture started it.
  void restart() {
    ASSERT_EQ(start_program(std::make_unique<win::HeadlessBackend>()), 0);
    main = g_main_hwnd;
    ASSERT_TRUE(audio::init_device());
    settle();
    start_helpers();
  }

  zuvo_test::HttpServer server;
};

TEST_F(SongChangeTest, FiftyChangesOverEveryPathKeepOnePipelineAndTheThreadsAndDescriptorsOfTheFirstSong) {
  ASSERT_TRUE(play_row(1)) << status_text() << "\n" << boxes->describe();
  ASSERT_TRUE(changed(Change::double_click, 1));
  ASSERT_TRUE(one_pipeline()) << audio::pipeline_count() << " pipelines";
  const ProcessCounts first = test_support::process_counts();

  for (int n = 1; n <= CHANGES; ++n) {
    const auto& step = CHANGE_CYCLE[(n - 1) % std::size(CHANGE_CYCLE)];
    SCOPED_TRACE("change " + std::to_string(n) + ": " + step.name + " from row " + std::to_string(g_current_index));
    const int song = make_change(step.change);
    ASSERT_TRUE(changed(step.change, song)) << status_text() << "\n" << boxes->describe();
    EXPECT_TRUE(one_pipeline()) << audio::pipeline_count() << " pipelines, stream " << g_stream.load();
    EXPECT_TRUE(run_until([&] { return within(test_support::process_counts(), first, SLACK); }))
        << test_support::process_counts() << "; after the first song " << first;
    if (HasFailure()) return;  // the first change that keeps something is enough
  }
  EXPECT_TRUE(boxes->seen().empty()) << boxes->describe();
}

// Quitting from the tray menu takes down the pipeline of the song playing, and that of a
// song whose stream is still being opened (its server answers late).
TEST_F(SongChangeTest, QuittingTakesEveryPipelineDown) {
  const struct {
    const char* name;
    const char* media;
  } cases[] = {{"a song playing", "media=ok"}, {"a song being opened", "media=slow"}};
  bool running = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!running) {
      restart();
      list_songs();
    }
    setup_service(server, c.media);
    const std::size_t before = audio::pipeline_count();
    double_click_song(2);
    ASSERT_TRUE(run_until([before] { return audio::pipeline_count() == before + 1; }))
        << audio::pipeline_count() << " pipelines";
    stop_helpers();
    win::send_message(main, win::WM_COMMAND, TRAY_COMMAND_EXIT, 0);
    ASSERT_TRUE(run_until([this] { return !win::is_window(main); }));
    EXPECT_EQ(run_program(), 0);  // the loop ends as the window's destruction asked
    shut_down();
    running = false;
    setup_service(server, "media=ok");
    // The engine's teardown thread may still be letting the last one go.
    EXPECT_TRUE(test_support::eventually([] { return audio::pipeline_count() == 0; })) << audio::pipeline_count();
    EXPECT_EQ(audio::stream_count(), 0u);
  }
  restart();
}

}  // namespace
}  // namespace app_test
