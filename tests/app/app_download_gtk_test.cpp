// A song downloaded through the real program under X, as a user does it: a keyword typed
// into the search box, the first song chosen and its context menu opened with the right
// button, "  下载此歌曲  " chosen, "立即下载" pressed in the new-task window. The demo
// service holds its media answers after half their bytes while the test's hold file
// exists (--media-hold), so the downloader window is seen while the task runs; then the
// hold is lifted and the file must end complete, under its own name, in the desktop
// folder, which the test points at a folder of its own.
#include "app/player_process.h"
#include "support/eventually.h"
#include "support/x11_display.h"

#include <X11/extensions/XTest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifndef ZUVO_BINARY
#error "ZUVO_BINARY must name the player's executable"
#endif
#ifndef ZUVO_DOWNLOAD_SHOT_DIR
#error "ZUVO_DOWNLOAD_SHOT_DIR must name the folder the screenshots are kept in"
#endif

namespace {

using namespace std::chrono_literals;
using namespace test_support;
namespace fs = std::filesystem;

// Places in the main window (window coordinates).
constexpr int SEARCH_BOX_X = 40, SEARCH_BOX_Y = 442;
constexpr int SEARCH_BUTTON_X = 100, SEARCH_BUTTON_Y = 442;
constexpr int FIRST_SONG_X = 150, FIRST_SONG_Y = 220;
// The first item of a popup menu: 8 pixels of margin, then rows 22 pixels high.
constexpr int MENU_FIRST_ITEM_Y = 8 + 11;
// "立即下载" in the new-task window (its rectangle 190, 38, 90 x 24).
constexpr int DOWNLOAD_NOW_X = 190 + 45, DOWNLOAD_NOW_Y = 38 + 12;
constexpr int DOWNLOADER_WIDTH = 457, DOWNLOADER_HEIGHT = 262;
// The rows of the downloader's task list, below its column titles (the list is at 9, 96,
// 440 x 156). The new-task window, at the same place on the screen, covers the part above.
constexpr int TASK_ROWS_LEFT = 10, TASK_ROWS_TOP = 122, TASK_ROWS_RIGHT = 448, TASK_ROWS_BOTTOM = 250;
constexpr std::string_view NEW_TASK_CAPTION = "新建音乐下载任务";
// The song the keyword finds (its row's title is singer - title), and what the demo
// service serves of it.
constexpr const char* KEYWORD = "Summer";
constexpr std::string_view SONG_TITLE = "橘子乐队 - 夏日汽水 (Summer's Fizz)";
constexpr std::string_view SONG_MEDIA = "/media/09.mp3";
constexpr std::string_view SONG_MEDIA_FILE = "09.mp3";
constexpr auto ANSWER_PATIENCE = 30s;
constexpr auto DOWNLOAD_PATIENCE = 60s;

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds patience = ANSWER_PATIENCE) {
  return eventually(done, patience);
}

// A point of a window found on the screen.
void click_in(const Found& w, int x, int y, unsigned button = 1) {
  ServerGrab grab;
  grab.click(w.attributes.x + x, w.attributes.y + y, button);
}

Pixbuf shot_of(const Found& w) {
  return screenshot(w.attributes.x, w.attributes.y, w.attributes.width, w.attributes.height);
}

// Pixels of the task rows that differ clearly between two pictures of the downloader (not
// by a shade of rounding).
int changed_task_row_pixels(const Pixbuf& now, const Pixbuf& before) {
  if (!now || !before) return 0;
  int changed = 0;
  for (int y = TASK_ROWS_TOP; y < TASK_ROWS_BOTTOM; ++y)
    for (int x = TASK_ROWS_LEFT; x < TASK_ROWS_RIGHT; ++x) {
      const std::uint32_t a = rgb(now, x, y), b = rgb(before, x, y);
      int most = 0;
      for (int shift = 0; shift < 24; shift += 8) most = std::max(most, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
      changed += most > 40;
    }
  return changed;
}

void keep_shot(const Pixbuf& shot, const std::string& name) {
  if (shot) gdk_pixbuf_save(shot.get(), (fs::path(ZUVO_DOWNLOAD_SHOT_DIR) / name).c_str(), "png", nullptr, nullptr);
}

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string listing(const fs::path& folder) {
  std::string text;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored))
    text += "  " + entry.path().filename().string() + " (" +
            std::to_string(entry.is_regular_file() ? entry.file_size() : 0) + " bytes)\n";
  return text.empty() ? "  (empty)\n" : text;
}

// A logged request path with its percent-escapes decoded.
std::string decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The request log of the demo service (--log): whether a request whose path starts with
// the prefix was answered with success.
bool answered(const fs::path& log, std::string_view prefix) {
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line))
    if (decoded(line).starts_with(prefix) && (line.ends_with(" 200") || line.ends_with(" 206"))) return true;
  return false;
}

// A folder of this test alone, removed with it: the player's home with its desktop
// folder, its temporary folder and the request log.
class ScratchHome {
 public:
  ScratchHome() {
    std::string pattern = (fs::temp_directory_path() / "zuvo-download-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    root_ = pattern;
    fs::create_directories(desktop());
    fs::create_directories(home() / ".config");
    fs::create_directory(temp());
    fs::permissions(temp(), fs::perms::owner_all);
    std::ofstream(home() / ".config" / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n";
  }
  ~ScratchHome() {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  bool made() const { return !root_.empty(); }
  fs::path home() const { return root_ / "home"; }
  fs::path desktop() const { return home() / "Desktop"; }
  fs::path temp() const { return root_ / "tmp"; }
  fs::path log() const { return root_ / "requests.txt"; }
  // While this file exists the demo service holds its media answers halfway.
  fs::path hold() const { return root_ / "hold"; }

  // The player's environment: its desktop folder is ours (GLib reads the XDG user dirs
  // from $XDG_CONFIG_HOME).
  std::vector<std::string> environment() const {
    return {"HOME=" + home().string(), "XDG_CONFIG_HOME=" + (home() / ".config").string(),
            "TMPDIR=" + temp().string()};
  }

 private:
  fs::path root_;
};

// The process's windows that were not among `before`.
std::vector<Found> new_windows(pid_t pid, const std::set<Window>& before) {
  std::vector<Found> found;
  for (const Found& f : windows_of(pid))
    if (!before.count(f.window)) found.push_back(f);
  return found;
}

std::set<Window> window_ids(pid_t pid) {
  std::set<Window> ids;
  for (const Found& f : windows_of(pid)) ids.insert(f.window);
  return ids;
}

std::optional<Found> window_titled(pid_t pid, std::string_view prefix) {
  for (const Found& f : windows_of(pid))
    if (window_title(f.window).starts_with(prefix)) return f;
  return std::nullopt;
}

std::optional<Found> downloader_of(pid_t pid) {
  for (const Found& f : windows_of(pid))
    if (f.attributes.width == DOWNLOADER_WIDTH && f.attributes.height == DOWNLOADER_HEIGHT) return f;
  return std::nullopt;
}

// The served song: the demo keeps its files in a folder per generation of its media;
// the one served is among them.
std::vector<std::string> served_song_versions() {
  std::vector<std::string> versions;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(ZUVO_DEMO_DATA_DIR, ignored))
    if (fs::is_regular_file(entry.path() / SONG_MEDIA_FILE)) versions.push_back(file_bytes(entry.path() / SONG_MEDIA_FILE));
  return versions;
}

TEST(AppDownload, SongFromTheSearchListContextMenuDownloadsCompleteIntoTheDesktopFolder) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display: run the test under xvfb-run";
  int xtest_event = 0, xtest_error = 0, major = 0, minor = 0;
  ASSERT_TRUE(XTestQueryExtension(x_display(), &xtest_event, &xtest_error, &major, &minor)) << "no XTest";
  ScratchHome scratch;
  ASSERT_TRUE(scratch.made());

  std::ofstream(scratch.hold()).put('\n');
  DemoService demo({"--log", scratch.log().string(), "--media-hold", scratch.hold().string()});
  ASSERT_TRUE(demo.started());
  std::vector<std::string> environment = demo.player_environment();
  for (const std::string& e : scratch.environment()) environment.push_back(e);
  ChildProcess player({ZUVO_BINARY}, environment, false);
  const pid_t pid = player.pid();

  std::optional<Found> main;
  ASSERT_TRUE(wait_until([&] { return (main = main_window_of(pid)) || !player.running(); }, START_PATIENCE));
  ASSERT_TRUE(main) << "the program ended before its window showed";
  ASSERT_TRUE(settled_picture(player)) << "the main window was never painted";

  // The keyword typed over the sample keyword, then the search.
  click_in(*main, SEARCH_BOX_X, SEARCH_BOX_Y);
  {
    ServerGrab grab;
    grab.press(XK_a, XK_Control_L);
    grab.type(KEYWORD);
  }
  click_in(*main, SEARCH_BUTTON_X, SEARCH_BUTTON_Y);
  ASSERT_TRUE(wait_until([&] { return answered(scratch.log(), std::string("/web/search-songs?key=") + KEYWORD + "&"); }))
      << "the keyword never reached the catalogue; requests:\n" << file_bytes(scratch.log());
  ASSERT_TRUE(settled_picture(player)) << "the main window did not settle after the search";

  // The first song chosen, then its context menu at the pointer.
  click_in(*main, FIRST_SONG_X, FIRST_SONG_Y);
  std::this_thread::sleep_for(500ms);  // past the double-click time: two clicks, not one double click
  const std::set<Window> before_menu = window_ids(pid);
  click_in(*main, FIRST_SONG_X, FIRST_SONG_Y, 3);
  std::optional<Found> menu;
  ASSERT_TRUE(wait_until([&] {
    for (const Found& f : new_windows(pid, before_menu))
      if (f.attributes.height < MAIN_HEIGHT) menu = f;
    return menu.has_value();
  })) << "no context menu appeared on the search list";
  EXPECT_LE(std::abs(menu->attributes.x - (MAIN_LEFT + FIRST_SONG_X)), 40) << "the menu is not at the pointer";
  EXPECT_LE(std::abs(menu->attributes.y - (MAIN_TOP + FIRST_SONG_Y)), 40) << "the menu is not at the pointer";
  std::this_thread::sleep_for(300ms);  // its show animation, as the eye waits for it
  keep_shot(screenshot(MAIN_LEFT, MAIN_TOP, MAIN_WIDTH + 200, MAIN_HEIGHT), "app_download_1_menu.png");
  click_in(*menu, menu->attributes.width / 2, MENU_FIRST_ITEM_Y);

  // The downloader shows, and over it the new-task window for the song.
  std::optional<Found> new_task, downloader;
  ASSERT_TRUE(wait_until([&] { return (new_task = window_titled(pid, NEW_TASK_CAPTION)).has_value(); }))
      << "no new-task window appeared";
  // The song's title follows the caption once the window's created handler has run.
  const std::string full_caption = std::string(NEW_TASK_CAPTION) + std::string(SONG_TITLE);
  EXPECT_TRUE(wait_until([&] { return window_title(new_task->window) == full_caption; }))
      << "the new-task window's caption is \"" << window_title(new_task->window) << "\"";
  ASSERT_TRUE(wait_until([&] { return (downloader = downloader_of(pid)).has_value(); }))
      << "the downloader window did not show";
  std::this_thread::sleep_for(1s);  // the windows' show animations
  const Pixbuf empty_downloader = shot_of(*downloader);
  keep_shot(empty_downloader, "app_download_2_downloader_empty.png");
  keep_shot(shot_of(*new_task), "app_download_3_new_task.png");
  ASSERT_TRUE(fs::is_empty(scratch.desktop())) << "files before the download:\n" << listing(scratch.desktop());

  click_in(*new_task, DOWNLOAD_NOW_X, DOWNLOAD_NOW_Y);
  EXPECT_TRUE(wait_until([&] { return !window_titled(pid, NEW_TASK_CAPTION); }))
      << "the new-task window stayed open after \"立即下载\"";

  // Half of the song has come and the rest is held: it is kept under its running name,
  // and the downloader's list shows the task.
  const std::string final_name = std::string(SONG_TITLE) + ".mp3";
  const fs::path running = scratch.desktop() / (final_name + ".tmp");
  const fs::path final_path = scratch.desktop() / final_name;
  EXPECT_TRUE(wait_until([&] { return answered(scratch.log(), SONG_MEDIA); }))
      << "the song's media was never asked for; requests:\n" << file_bytes(scratch.log());
  EXPECT_TRUE(wait_until([&] { return fs::exists(running); }))
      << "the download never started; files:\n" << listing(scratch.desktop());
  ASSERT_TRUE(wait_until([&] {
    downloader = downloader_of(pid);
    return downloader && changed_task_row_pixels(shot_of(*downloader), empty_downloader) > 200;
  })) << "the downloader's list does not show the task";
  std::this_thread::sleep_for(1500ms);  // a tick or two of the downloader's clock
  keep_shot(shot_of(*downloader), "app_download_4_downloader_running.png");
  EXPECT_FALSE(fs::exists(final_path)) << "the file has its final name while half of it is missing";
  fs::remove(scratch.hold());

  // The rest let through, the song ends complete under its own name, nothing else beside it.
  EXPECT_TRUE(wait_until([&] { return fs::exists(final_path) && !fs::exists(running); }, DOWNLOAD_PATIENCE))
      << "the song never arrived; files:\n" << listing(scratch.desktop());
  std::this_thread::sleep_for(1500ms);  // the downloader's clock shows the end
  if ((downloader = downloader_of(pid))) keep_shot(shot_of(*downloader), "app_download_5_downloader_finished.png");
  const std::string downloaded = file_bytes(final_path);
  bool served = false;
  for (const std::string& version : served_song_versions()) served = served || version == downloaded;
  EXPECT_TRUE(served) << "the file (" << downloaded.size() << " bytes) is not the song the demo serves";
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(scratch.desktop())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{final_name}) << "files:\n" << listing(scratch.desktop());

  expect_clean_exit_on_close(player, main->window);
}

}  // namespace
