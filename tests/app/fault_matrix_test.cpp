// What the user sees when the network fails the player: one table of faults served by
// the loopback test server (slow and stalled answers, error statuses, truncated, garbage,
// empty and huge bodies, a lyrics page without a match, failing lyrics files, songs that
// cannot be fetched or break off). Each row plays the user up to the failing request and
// expects a clear state (a message box, a status text, failure rows, the lyrics shown
// before kept), then the same action working again once the server is well; throughout,
// the UI thread keeps answering a message sent from another thread (the fixture's
// watchdog, checked at the end of every row).
#include "app/lyrics_candidates.h"
#include "app/search.h"
#include "scenario_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app_test {
namespace {

using namespace app;

// What the user does up to the failing request.
enum class Action {
  search,         // searches once, then types a keyword and clicks search again
  play,           // double-clicks a song of the list
  lyrics_search,  // plays a song, whose start searches its lyrics
  load_lyrics,    // loads good lyrics into the panel, then clicks a failing candidate
};

// The clear state the user is left with.
enum class Expect {
  songs_listed,        // the list holds the first page; no message
  search_failed,       // a message box "出错啦~"; the list empty
  no_songs,            // the list empty
  cannot_play,         // a status text naming the failed song; the play button
  plays_default_cover, // the song plays; the cover is the picture shown before
  stream_ends,         // the play button comes back
  candidates_listed,   // both candidates with their addresses
  candidate_failure,   // the two failure rows first
  lyrics_kept,         // a message box "出错啦~"; the panel keeps the lyrics loaded before
  lyrics_loaded,       // the clicked candidate's lyrics in the panel
};

struct Fault {
  const char* name;
  const char* setup;  // what /service-setup is told
  Action action;
  Expect expect;
};

void PrintTo(const Fault& fault, std::ostream* os) { *os << fault.name << " (" << fault.setup << ")"; }

const Fault FAULTS[] = {
    {"slow_catalogue", "catalogue=slow", Action::search, Expect::songs_listed},
    {"stalled_catalogue", "catalogue=stall", Action::search, Expect::search_failed},
    {"catalogue_404", "catalogue=404", Action::search, Expect::search_failed},
    {"catalogue_500", "catalogue=500", Action::search, Expect::search_failed},
    {"truncated_catalogue", "catalogue=truncated", Action::search, Expect::search_failed},
    {"garbage_instead_of_json", "catalogue=garbage", Action::search, Expect::search_failed},
    {"empty_array", "catalogue=empty", Action::search, Expect::no_songs},
    {"huge_catalogue_body", "catalogue=huge", Action::search, Expect::search_failed},
    {"song_404", "media=404", Action::play, Expect::cannot_play},
    {"cover_error_page", "cover=500", Action::play, Expect::plays_default_cover},
    {"stream_fails_midway", "media=midway&seconds=8", Action::play, Expect::stream_ends},
    {"slow_lyrics_page", "lyrics=slow", Action::lyrics_search, Expect::candidates_listed},
    {"lyrics_page_without_match", "lyrics=nomatch", Action::lyrics_search, Expect::candidate_failure},
    {"lyrics_page_500", "lyrics=500", Action::lyrics_search, Expect::candidate_failure},
    {"huge_lyrics_page", "lyrics=huge", Action::lyrics_search, Expect::candidate_failure},
    {"lyrics_file_404", "lrc=404", Action::load_lyrics, Expect::lyrics_kept},
    {"truncated_lyrics_file", "lrc=truncated", Action::load_lyrics, Expect::lyrics_kept},
    {"stalled_lyrics_file", "lrc=stall", Action::load_lyrics, Expect::lyrics_kept},
    {"slow_lyrics_file", "lrc=slow", Action::load_lyrics, Expect::lyrics_loaded},
};

// Generous bounds for the clear state: a stalled answer takes the network's stall
// time-out to fail.
constexpr auto OUTCOME_BOUND = 70s;

class FaultMatrixTest : public ScenarioTest, public ::testing::WithParamInterface<Fault> {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    if (HasFatalFailure()) return;
    use_test_server(server);
    setup_service(server, "total=3&seconds=20");
  }

  // The list of three songs, searched while the server is well.
  void list_songs() {
    search("歌");
    ASSERT_TRUE(run_until([] { return g_search_list->count() == 3; })) << boxes->describe();
  }
  void play(int n) { ASSERT_TRUE(play_row(n)) << status_text() << "\n" << boxes->describe(); }
  // Song n's lyrics, every line, in the panel (the songs last 20 s).
  static bool lyrics_of(int n) { return panel_texts() == lyrics_lines(n, 20); }

  zuvo_test::HttpServer server;
};

TEST_P(FaultMatrixTest, EndsInAClearStateWhileTheWindowKeepsAnswering) {
  const Fault& fault = GetParam();

  // ---- up to the failing request ----
  std::uint32_t cover_before = 0;
  const ui::RectF cover = g_cover_picture->current_rect();
  const int cover_x = int(cover.x + cover.width / 2), cover_y = int(cover.y + cover.height / 2);
  switch (fault.action) {
    case Action::search:
      // Two rows of an earlier search, which the new search must replace: what the list
      // shows afterwards is the new search's doing.
      setup_service(server, "total=2");
      search("歌");
      ASSERT_TRUE(run_until([] { return g_search_list->count() == 2; })) << boxes->describe();
      setup_service(server, std::string("total=3&") + fault.setup);
      search("歌");
      break;
    case Action::play:
      list_songs();
      cover_before = win::headless::pixel(main, cover_x, cover_y);
      setup_service(server, fault.setup);
      double_click_song(1);
      break;
    case Action::lyrics_search:
      list_songs();
      setup_service(server, fault.setup);
      play(1);
      break;
    case Action::load_lyrics:
      list_songs();
      play(1);
      ASSERT_TRUE(run_until([] { return candidates_of(1); })) << testing::PrintToString(candidate_songs());
      choose_lyrics_mode(1);
      ASSERT_EQ(g_lyrics_mode.load(), LYRICS_MODE_WINDOW);
      click_row(*g_lyrics_candidate_list, 1);
      ASSERT_TRUE(run_until([] { return lyrics_of(1); })) << testing::PrintToString(panel_texts());
      click(*g_lyrics_candidate_toggle);
      ASSERT_TRUE(g_lyrics_candidate_list->visible());
      setup_service(server, fault.setup);
      click_row(*g_lyrics_candidate_list, 2);
      break;
  }
  if (HasFatalFailure()) return;

  // ---- the clear state ----
  const auto failure_box = [this] { return box_shown_with_title(SEARCH_MESSAGE_TITLE); };
  switch (fault.expect) {
    case Expect::songs_listed:
      EXPECT_TRUE(run_until([] { return g_search_list->count() == 3; }, OUTCOME_BOUND)) << g_search_list->count();
      EXPECT_EQ(g_search_list->item_title(3), song_title(3));
      EXPECT_TRUE(boxes->seen().empty()) << boxes->describe();
      break;
    case Expect::search_failed:
      EXPECT_TRUE(run_until(failure_box, OUTCOME_BOUND)) << boxes->describe();
      for (const auto& box : boxes->seen()) EXPECT_EQ(box.text, SEARCH_FAILED_MESSAGE);
      EXPECT_EQ(g_search_list->count(), 0);
      break;
    case Expect::no_songs:
      // The search ends inside the click; an empty page is no failure, only no songs.
      settle(200);
      EXPECT_EQ(g_search_list->count(), 0);
      EXPECT_TRUE(boxes->seen().empty()) << boxes->describe();
      break;
    case Expect::cannot_play:
      EXPECT_TRUE(run_until([] { return status_text().find(song_title(1)) != std::string::npos; }, OUTCOME_BOUND))
          << status_text();
      EXPECT_TRUE(workers_ended_but_lyrics_sync());
      EXPECT_EQ(status_text(), std::string(CANNOT_PLAY_PREFIX) + song_title(1));
      EXPECT_TRUE(shows_stopped());
      EXPECT_EQ(main_form().timer(PLAYBACK_TIMER).interval(), 0);
      break;
    case Expect::plays_default_cover:
      EXPECT_TRUE(run_until([] { return shows_playing() && status_text() == playing_text(song_title(1)); }))
          << status_text();
      EXPECT_TRUE(workers_ended_but_lyrics_sync());
      settle(1000);
      EXPECT_EQ(win::headless::pixel(main, cover_x, cover_y), cover_before) << "an error page became the cover";
      break;
    case Expect::stream_ends:
      // It plays what arrived first, then stops where the stream broke off.
      ASSERT_TRUE(run_until([] { return shows_playing() && status_text() == playing_text(song_title(1)); }))
          << status_text();
      EXPECT_TRUE(run_until([] { return position_seconds() > 1; }, OUTCOME_BOUND)) << position_seconds();
      EXPECT_TRUE(run_until(shows_stopped, OUTCOME_BOUND)) << status_text();
      EXPECT_EQ(main_form().timer(PLAYBACK_TIMER).interval(), 0);
      // The status tells the song broke off rather than that it plays.
      EXPECT_EQ(status_text(), std::string(PLAYBACK_BROKEN_PREFIX) + song_title(1))
          << "time " << g_time_label->text() << ", the stream at " << position_seconds() << " s of "
          << length_seconds() << " s, state " << audio::is_active(g_stream);
      break;
    case Expect::candidates_listed:
      EXPECT_TRUE(run_until([] { return candidates_of(1); }, OUTCOME_BOUND))
          << testing::PrintToString(candidate_songs());
      break;
    case Expect::candidate_failure:
      EXPECT_TRUE(run_until(
          [] {
            const std::vector<std::string> rows = candidate_songs();
            return g_lyrics_candidate_list->visible() && rows.size() >= 2 && rows[0] == LYRICS_SEARCH_FAILED_TEXT &&
                   rows[1] == LYRICS_SEARCH_RETRY_TEXT;
          },
          OUTCOME_BOUND))
          << testing::PrintToString(candidate_songs());
      EXPECT_TRUE(g_lyrics_view->lines().empty());
      EXPECT_TRUE(shows_playing());
      break;
    case Expect::lyrics_kept:
      EXPECT_TRUE(run_until(failure_box, OUTCOME_BOUND)) << boxes->describe();
      EXPECT_TRUE(lyrics_of(1)) << testing::PrintToString(panel_texts());
      // The song plays on undisturbed; a stalled file fails only after the song's end,
      // which the window shows meanwhile.
      EXPECT_EQ(status_text(), playing_text(song_title(1)));
      EXPECT_TRUE(shows_playing() || (shows_stopped() && position_seconds() >= length_seconds()))
          << "at " << position_seconds() << " s of " << length_seconds() << " s";
      break;
    case Expect::lyrics_loaded:
      EXPECT_TRUE(run_until([] { return lyrics_of(2); }, OUTCOME_BOUND)) << testing::PrintToString(panel_texts());
      EXPECT_TRUE(boxes->seen().empty()) << boxes->describe();
      break;
  }
  if (HasFailure()) return;

  // ---- the same action works again once the server is well ----
  setup_service(server, "catalogue=ok&media=ok&cover=ok&lyrics=ok&lrc=ok&seconds=20");
  boxes->forget();
  switch (fault.action) {
    case Action::search:
      list_songs();
      break;
    case Action::play:
      play(2);
      EXPECT_TRUE(workers_ended_but_lyrics_sync());
      EXPECT_EQ(audio::stream_count(), 1u) << "a failed song left its stream behind";
      break;
    case Action::lyrics_search:
      click(*g_next_button);
      EXPECT_TRUE(run_until([] { return candidates_of(2); })) << testing::PrintToString(candidate_songs());
      break;
    case Action::load_lyrics:
      if (!g_lyrics_candidate_list->visible()) click(*g_lyrics_candidate_toggle);
      click_row(*g_lyrics_candidate_list, 2);
      EXPECT_TRUE(run_until([] { return lyrics_of(2); })) << testing::PrintToString(panel_texts());
      break;
  }
  EXPECT_TRUE(boxes->seen().empty()) << boxes->describe();
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrixTest, ::testing::ValuesIn(FAULTS),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app_test
