// The player's main road on the real program under X, driven as a user drives it, with the
// X server's own keyboard and mouse (XTest): a keyword typed into the search box, the
// search button, a double click on the first song, window lyrics chosen in the panel
// button's menu, the first lyrics candidate clicked. The demo service's request log tells
// what the program fetched; the screen tells what it shows.
#include "app/player_process.h"
#include "support/eventually.h"

#include <X11/extensions/XTest.h>
#include <stdlib.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifndef ZUVO_BINARY
#error "ZUVO_BINARY must name the player's executable"
#endif
#ifndef ZUVO_ROAD_SHOT_DIR
#error "ZUVO_ROAD_SHOT_DIR must name the folder the screenshots are kept in"
#endif

namespace {

using namespace std::chrono_literals;
using namespace test_support;
namespace fs = std::filesystem;

// Places in the main window (window coordinates).
struct Spot {
  int x, y;
};
constexpr Spot SEARCH_BOX{40, 442};
constexpr Spot SEARCH_BUTTON{100, 442};
constexpr Spot FIRST_SONG_ROW{150, 220};
constexpr Spot LYRICS_PANEL_BUTTON{332, 112};
constexpr Spot FIRST_CANDIDATE_ROW{440, 22};
struct Area {
  int x, y, width, height;
};
constexpr Area STATUS_AREA{0, 50, MAIN_WIDTH, 30};
constexpr Area TIME_AREA{140, 6, 90, 24};
constexpr Area FIRST_CANDIDATE_AREA{368, 14, 280, 18};
constexpr Area SONG_LIST_AREA{10, 205, 340, 220};
// The lyrics panel below the candidate list (which covers its top while it is open).
constexpr Area PANEL_LOWER_AREA{368, 220, 280, 200};
constexpr int WIDE_WIDTH = MAIN_WIDTH + 300;
// The first item of a popup menu: 8 pixels of margin, then rows 22 pixels high.
constexpr int MENU_FIRST_ITEM_Y = 8 + 11;
// Bound of each wait for the program to answer what the user did; generous, since the
// program runs under the sanitizers.
constexpr auto ANSWER_PATIENCE = 30s;

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds patience = ANSWER_PATIENCE) {
  return eventually(done, patience);
}

// The X server's own input, as if from the user's mouse and keyboard.
void move_to(int screen_x, int screen_y) {
  XTestFakeMotionEvent(x_display(), -1, screen_x, screen_y, CurrentTime);
  XSync(x_display(), False);
}

void click_at(int screen_x, int screen_y, int times = 1) {
  move_to(screen_x, screen_y);
  std::this_thread::sleep_for(50ms);  // the program sees the pointer arrive, as a hand moves before it clicks
  for (int i = 0; i < times; ++i) {
    XTestFakeButtonEvent(x_display(), 1, True, CurrentTime);
    XTestFakeButtonEvent(x_display(), 1, False, CurrentTime);
  }
  XSync(x_display(), False);
}

void click(Spot s, int times = 1) { click_at(MAIN_LEFT + s.x, MAIN_TOP + s.y, times); }

void key(KeySym sym, bool down) {
  XTestFakeKeyEvent(x_display(), XKeysymToKeycode(x_display(), sym), down ? True : False, CurrentTime);
}

void press_with(KeySym modifier, KeySym sym) {
  key(modifier, true);
  key(sym, true);
  key(sym, false);
  key(modifier, false);
  XSync(x_display(), False);
}

// Types ASCII letters and digits.
void type_text(std::string_view text) {
  for (const char c : text) {
    const KeySym sym = XStringToKeysym(std::string(1, c).c_str());
    const bool upper = c >= 'A' && c <= 'Z';
    if (upper) key(XK_Shift_L, true);
    key(sym, true);
    key(sym, false);
    if (upper) key(XK_Shift_L, false);
  }
  XSync(x_display(), False);
}

Pixbuf shot_of(Area a) { return screenshot(MAIN_LEFT + a.x, MAIN_TOP + a.y, a.width, a.height); }

// Pixels of two pictures of one area that differ clearly (not by a shade of rounding).
bool differs(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
    most = std::max(most, d < 0 ? -d : d);
  }
  return most > 40;
}

bool area_changed(const Pixbuf& now, const Pixbuf& before) {
  if (!now || !before) return false;
  int changed = 0;
  for (int y = 0; y < gdk_pixbuf_get_height(now.get()); ++y)
    for (int x = 0; x < gdk_pixbuf_get_width(now.get()); ++x) changed += differs(rgb(now, x, y), rgb(before, x, y));
  return changed > 30;
}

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
    for (int x = 0; x < gdk_pixbuf_get_width(now.get()); ++x) changed += differs(rgb(now, x, y), rgb(reference, x, y));
    const bool inked = changed >= 3;
    if (inked && !in_line) ++lines;
    in_line = inked;
  }
  return lines;
}

// The demo service's request log.
class RequestLog {
 public:
  explicit RequestLog(fs::path path) : path_(std::move(path)) {}
  const fs::path& path() const { return path_; }

  // A request whose path, percent-escapes decoded, starts with the prefix was answered
  // with a success.
  bool answered(std::string_view prefix) const {
    std::ifstream in(path_);
    std::string line;
    while (std::getline(in, line))
      if (decoded(line).starts_with(prefix) && (line.ends_with(" 200") || line.ends_with(" 206"))) return true;
    return false;
  }

  static std::string decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
          std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
        out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
        i += 2;
      } else {
        out += text[i] == '+' ? ' ' : text[i];
      }
    }
    return out;
  }

  std::string text() const {
    std::ifstream in(path_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  fs::path path_;
};

// A folder of this test alone, removed with it: the request log and the program's
// temporary folder (its play history).
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "zuvo-road-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void keep_shot(const Pixbuf& shot, const std::string& name) {
  if (shot) gdk_pixbuf_save(shot.get(), (fs::path(ZUVO_ROAD_SHOT_DIR) / name).c_str(), "png", nullptr, nullptr);
}

Pixbuf whole_window(int width) { return screenshot(MAIN_LEFT, MAIN_TOP, width, MAIN_HEIGHT); }

TEST(AppRoad, TypedKeywordSearchDoubleClickAndWindowLyricsPlayTheSongWithItsLines) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display: run the test under xvfb-run";
  int xtest_event = 0, xtest_error = 0, major = 0, minor = 0;
  ASSERT_TRUE(XTestQueryExtension(x_display(), &xtest_event, &xtest_error, &major, &minor)) << "no XTest";
  ScratchFolder scratch;
  ASSERT_FALSE(scratch.path().empty());
  const fs::path temp = scratch.path() / "tmp";
  fs::create_directory(temp);
  fs::permissions(temp, fs::perms::owner_all);
  RequestLog log(scratch.path() / "requests.txt");

  DemoService demo({"--log", log.path().string()});
  ASSERT_TRUE(demo.started());
  std::vector<std::string> environment = demo.player_environment();
  environment.push_back("TMPDIR=" + temp.string());
  ChildProcess player({ZUVO_BINARY}, environment, false);

  std::optional<Found> main;
  ASSERT_TRUE(wait_until([&] { return (main = main_window_of(player.pid())) || !player.running(); }, START_PATIENCE));
  ASSERT_TRUE(main) << "the program ended before its window showed";
  const Pixbuf idle = settled_picture(player);
  ASSERT_TRUE(idle) << "the main window was never painted";
  keep_shot(idle, "app_road_1_idle.png");
  const Pixbuf idle_status = shot_of(STATUS_AREA);
  const Pixbuf idle_list = shot_of(SONG_LIST_AREA);

  // The keyword, typed over the sample keyword the box starts with, then the search.
  click(SEARCH_BOX);
  press_with(XK_Control_L, XK_a);
  type_text("Summer");
  click(SEARCH_BUTTON);
  ASSERT_TRUE(wait_until([&] { return log.answered("/web/search-songs?key=Summer&"); }))
      << "the typed keyword never reached the catalogue; requests:\n" << log.text();
  EXPECT_TRUE(wait_until([&] { return area_changed(shot_of(SONG_LIST_AREA), idle_list); }))
      << "the song list shows no rows";
  keep_shot(whole_window(MAIN_WIDTH), "app_road_2_searched.png");

  // The only song of the keyword, double-clicked: its stream and cover are fetched and
  // the status line names it.
  click(FIRST_SONG_ROW, 2);
  ASSERT_TRUE(wait_until([&] { return log.answered("/media/09.mp3"); }))
      << "the song's media was never fetched; requests:\n" << log.text();
  EXPECT_TRUE(wait_until([&] { return log.answered("/covers/09.png"); })) << "the cover was never fetched";
  EXPECT_TRUE(wait_until([&] { return area_changed(shot_of(STATUS_AREA), idle_status); }))
      << "the status line still shows its idle text";
  keep_shot(whole_window(MAIN_WIDTH), "app_road_3_playing.png");
  const Pixbuf early_time = shot_of(TIME_AREA);

  // The panel button offers the lyrics modes in a menu at the pointer; its first item
  // opens the window lyrics, widening the window by the panel.
  std::set<Window> before;
  for (const Found& f : windows_of(player.pid())) before.insert(f.window);
  click(LYRICS_PANEL_BUTTON);
  std::optional<Found> menu;
  ASSERT_TRUE(wait_until([&] {
    for (const Found& f : windows_of(player.pid()))
      if (!before.count(f.window) && f.attributes.height < MAIN_HEIGHT) menu = f;
    return menu.has_value();
  })) << "no lyrics-mode menu appeared";
  std::this_thread::sleep_for(300ms);  // its show animation, as the eye waits for it
  click_at(menu->attributes.x + menu->attributes.width / 2, menu->attributes.y + MENU_FIRST_ITEM_Y);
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
  click(FIRST_CANDIDATE_ROW);
  ASSERT_TRUE(wait_until([&] { return log.answered("/lrc/09.lrc"); }))
      << "the chosen lyrics file was never fetched; requests:\n" << log.text();
  EXPECT_TRUE(wait_until([&] { return text_lines(shot_of(PANEL_LOWER_AREA), empty_panel) >= 2; }))
      << "the lyrics panel shows no lines";
  std::this_thread::sleep_for(2s);  // a few seconds of the song, the lines following it
  const Pixbuf road = whole_window(WIDE_WIDTH);
  keep_shot(road, "app_road_5_lyrics.png");
  EXPECT_TRUE(area_changed(shot_of(STATUS_AREA), idle_status)) << "the status line went back to its idle text";
  EXPECT_TRUE(wait_until([&] { return area_changed(shot_of(TIME_AREA), early_time); }))
      << "the time label does not follow the song";

  main = main_window_of(player.pid(), WIDE_WIDTH);
  ASSERT_TRUE(main);
  expect_clean_exit_on_close(player, main->window);
}

}  // namespace
