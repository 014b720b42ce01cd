// The player's main road on the real program under X, driven as a user drives it, with the
// X server's own keyboard and mouse (XTest): a keyword typed into the search box, the
// search button, a double click on the first song, window lyrics chosen in the panel
// button's menu, the first lyrics candidate clicked. The demo service's request log tells
// what the program fetched; the screen tells what it shows.
#include "app/player_input.h"
#include "app/player_process.h"
#include "support/request_log.h"
#include "support/scratch_folder.h"
#include "support/x11_display.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#ifndef ZUVO_BINARY
#error "ZUVO_BINARY must name the player's executable"
#endif
#ifndef ZUVO_ROAD_SHOT_DIR
#error "ZUVO_ROAD_SHOT_DIR must name the folder the screenshots are kept in"
#endif

namespace {

using namespace test_support;
namespace fs = std::filesystem;

// Places in the main window (window coordinates).
constexpr Spot LYRICS_PANEL_BUTTON{332, 112};
constexpr Spot FIRST_CANDIDATE_ROW{440, 22};
constexpr Area STATUS_AREA{0, 50, MAIN_WIDTH, 30};
constexpr Area TIME_AREA{140, 6, 90, 24};
constexpr Area FIRST_CANDIDATE_AREA{368, 14, 280, 18};
// The lyrics panel below the candidate list (which covers its top while it is open).
constexpr Area PANEL_LOWER_AREA{368, 220, 280, 200};
constexpr int WIDE_WIDTH = MAIN_WIDTH + 300;

bool area_changed(const Pixbuf& now, const Pixbuf& before) { return changed_pixels(now, before) > 30; }

// Dark text on the light rows of a list.
bool shows_dark_text(const Pixbuf& shot) {
  int dark = 0;
  for (int y = 0; y < gdk_pixbuf_get_height(shot.get()); ++y)
    for (int x = 0; x < gdk_pixbuf_get_width(shot.get()); ++x) {
      const std::uint32_t c = rgb(shot, x, y);
      dark += (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF) < 3 * 100;
    }
  return dark > 20;
}

// The lines of text a picture shows where the reference showed none: runs of pixel rows
// in which several pixels differ from the reference, apart from each other.
int text_lines(const Pixbuf& now, const Pixbuf& reference) {
  int lines = 0;
  bool in_line = false;
  for (int y = 0; y < gdk_pixbuf_get_height(now.get()); ++y) {
    int changed = 0;
    for (int x = 0; x < gdk_pixbuf_get_width(now.get()); ++x) changed += clearly_differs(rgb(now, x, y), rgb(reference, x, y));
    const bool inked = changed >= 3;
    if (inked && !in_line) ++lines;
    in_line = inked;
  }
  return lines;
}

void keep_shot(const Pixbuf& shot, const std::string& name) {
  save_png(shot, (fs::path(ZUVO_ROAD_SHOT_DIR) / name).string());
}

Pixbuf whole_window(int width) { return screenshot(MAIN_LEFT, MAIN_TOP, width, MAIN_HEIGHT); }

TEST(AppRoad, TypedKeywordSearchDoubleClickAndWindowLyricsPlayTheSongWithItsLines) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display: run the test under xvfb-run";
  ASSERT_TRUE(has_xtest());
  ScratchFolder scratch("zuvo-road");
  ASSERT_FALSE(scratch.path().empty());
  const fs::path temp = scratch.path() / "tmp";
  fs::create_directory(temp);
  fs::permissions(temp, fs::perms::owner_all);
  RequestLog log(scratch.path() / "requests.txt");

  DemoService demo({"--log", log.path().string()});
  ASSERT_TRUE(demo.started());
  ChildProcess player({ZUVO_BINARY}, demo.player_environment(temp.string()), false);

  std::optional<Found> main = wait_for_main_window(player);
  ASSERT_TRUE(main) << "no main window showed";
  const Pixbuf idle = settled_picture(player);
  ASSERT_TRUE(idle) << "the main window was never painted";
  keep_shot(idle, "app_road_1_idle.png");
  const Pixbuf idle_status = shot_of(STATUS_AREA);
  const Pixbuf idle_list = shot_of(SONG_LIST_AREA);

  // The keyword, typed over the sample keyword the box starts with, then the search.
  search_songs("Summer");
  ASSERT_TRUE(wait_until([&] { return log.answered("/web/search-songs?key=Summer&"); }))
      << "the typed keyword never reached the catalogue; requests:\n" << log.text();
  EXPECT_TRUE(wait_until([&] { return area_changed(shot_of(SONG_LIST_AREA), idle_list); }))
      << "the song list shows no rows";
  keep_shot(whole_window(MAIN_WIDTH), "app_road_2_searched.png");

  // The only song of the keyword, double-clicked: its stream and cover are fetched and
  // the status line names it.
  click_main(FIRST_SONG_ROW, 2);
  ASSERT_TRUE(wait_until([&] { return log.answered("/media/09.mp3"); }))
      << "the song's media was never fetched; requests:\n" << log.text();
  EXPECT_TRUE(wait_until([&] { return log.answered("/covers/09.png"); })) << "the cover was never fetched";
  EXPECT_TRUE(wait_until([&] { return area_changed(shot_of(STATUS_AREA), idle_status); }))
      << "the status line still shows its idle text";
  keep_shot(whole_window(MAIN_WIDTH), "app_road_3_playing.png");
  const Pixbuf early_time = shot_of(TIME_AREA);

  // The panel button offers the lyrics modes in a menu at the pointer; its first item
  // opens the window lyrics, widening the window by the panel.
  const std::set<Window> before = window_ids(player.pid());
  click_main(LYRICS_PANEL_BUTTON);
  std::optional<Found> menu;
  ASSERT_TRUE(wait_until([&] {
    for (const Found& f : new_windows(player.pid(), before))
      if (f.attributes.height < MAIN_HEIGHT) menu = f;
    return menu.has_value();
  })) << "no lyrics-mode menu appeared";
  ASSERT_TRUE(settled_window(player, *menu)) << "the menu was never painted";
  {
    ServerGrab grab;
    grab.click(menu->attributes.x + menu->attributes.width / 2, menu->attributes.y + MENU_FIRST_ITEM_Y);
  }
  ASSERT_TRUE(wait_until([&] { return main_window_of(player.pid(), WIDE_WIDTH).has_value(); }))
      << "the window did not widen for the lyrics panel";
  const Pixbuf empty_panel = settled_picture(player, PANEL_LOWER_AREA.x, PANEL_LOWER_AREA.y, PANEL_LOWER_AREA.width,
                                             PANEL_LOWER_AREA.height);
  ASSERT_TRUE(empty_panel);
  // The lyrics site searched for the title the program plays.
  ASSERT_TRUE(wait_until([&] { return log.answered("/search.php?keyword=夏日汽水 (Summer's Fizz)&"); }))
      << "the lyrics site was never searched for the song; requests:\n" << log.text();
  // The candidates listed, the first one clicked: its LRC file (GBK) is fetched and the
  // panel below the closed candidate list shows its lines.
  ASSERT_TRUE(wait_until([&] { return shows_dark_text(shot_of(FIRST_CANDIDATE_AREA)); }))
      << "the candidate list shows no row";
  keep_shot(whole_window(WIDE_WIDTH), "app_road_4_candidates.png");
  click_main(FIRST_CANDIDATE_ROW);
  ASSERT_TRUE(wait_until([&] { return log.answered("/lrc/09.lrc"); }))
      << "the chosen lyrics file was never fetched; requests:\n" << log.text();
  EXPECT_TRUE(wait_until([&] { return text_lines(shot_of(PANEL_LOWER_AREA), empty_panel) >= 2; }))
      << "the lyrics panel shows no lines";
  // The song goes on, the time label and the lines following it.
  EXPECT_TRUE(wait_until([&] { return area_changed(shot_of(TIME_AREA), early_time); }))
      << "the time label does not follow the song";
  keep_shot(whole_window(WIDE_WIDTH), "app_road_5_lyrics.png");
  EXPECT_TRUE(area_changed(shot_of(STATUS_AREA), idle_status)) << "the status line went back to its idle text";

  main = main_window_of(player.pid(), WIDE_WIDTH);
  ASSERT_TRUE(main);
  expect_clean_exit_on_close(player, main->window);
}

}  // namespace
