// A song downloaded through the real program under X, as a user does it: a keyword typed
// into the search box, the first song chosen and its context menu opened with the right
// button, "  下载此歌曲  " chosen, "立即下载" pressed in the new-task window. The demo
// service holds its media answers after half their bytes while the test's hold file
// exists (--media-hold), so the downloader window is seen while the task runs; then the
// hold is lifted and the file must end complete, under its own name, in the desktop
// folder, which the test points at a folder of its own: in its home, or on an NTFS drive.
#include "app/player_process.h"
#include "support/mounted_image.h"
#include "support/request_log.h"
#include "support/scratch_folder.h"
#include "support/x11_display.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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
constexpr auto DOWNLOAD_PATIENCE = 60s;

// A point of a window found on the screen.
void click_in(const Found& w, int x, int y, unsigned button = 1) {
  ServerGrab grab;
  grab.click(w.attributes.x + x, w.attributes.y + y, button);
}

void click_in(const Found& w, Spot s, unsigned button = 1) { click_in(w, s.x, s.y, button); }

Pixbuf shot_of(const Found& w) {
  return screenshot(w.attributes.x, w.attributes.y, w.attributes.width, w.attributes.height);
}

// Pixels of the task rows that differ clearly between two pictures of the downloader.
int changed_task_row_pixels(const Pixbuf& now, const Pixbuf& before) {
  return changed_pixels(now, before, TASK_ROWS_LEFT, TASK_ROWS_TOP, TASK_ROWS_RIGHT, TASK_ROWS_BOTTOM);
}

void keep_shot(const Pixbuf& shot, const std::string& name) {
  save_png(shot, (fs::path(ZUVO_DOWNLOAD_SHOT_DIR) / name).string());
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

// A folder of this test alone, removed with it: the player's home with its desktop
// folder, its temporary folder and the request log. The desktop folder is an ordinary
// folder of the home, or a folder of an NTFS drive mounted with its default options
// (every folder shows mode 777), as people keep their music on an external drive.
class ScratchHome {
 public:
  explicit ScratchHome(bool desktop_on_a_drive) {
    if (root_.path().empty()) return;
    if (desktop_on_a_drive) {
      fs::create_directory(root_.path() / "drive");
      drive_.emplace(MountedImage::Kind::Ntfs, root_.path() / "drive");
      if (drive_->path().empty()) return;
    }
    fs::create_directories(desktop());
    fs::create_directories(home() / ".config");
    fs::create_directory(temp());
    fs::permissions(temp(), fs::perms::owner_all);
    std::ofstream(home() / ".config" / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"" << desktop().string() << "\"\n";
    made_ = true;
  }
  bool made() const { return made_; }
  // Why the drive could not be mounted (the test is skipped then); empty when it was.
  std::string why_not() const { return drive_ && drive_->path().empty() ? drive_->why_not() : std::string(); }
  fs::path home() const { return root_.path() / "home"; }
  fs::path desktop() const { return drive_ ? drive_->path() / "Desktop" : home() / "Desktop"; }
  fs::path temp() const { return root_.path() / "tmp"; }
  fs::path log() const { return root_.path() / "requests.txt"; }
  // While this file exists the demo service holds its media answers halfway.
  fs::path hold() const { return root_.path() / "hold"; }
  // Where the file `name` downloading into the desktop folder is kept while it runs: in
  // the folder itself when it is the user's alone, else in the user's cache.
  fs::path running(const std::string& name) const {
    const fs::path file = name + ".tmp";
    if (!drive_) return desktop() / file;
    return home() / ".cache" / "zuvo" / "unfinished" / desktop().relative_path() / file;
  }

  // The player's environment: its desktop folder is ours (GLib reads the XDG user dirs
  // from $XDG_CONFIG_HOME), and so is its cache.
  std::vector<std::string> environment() const {
    return {"HOME=" + home().string(), "XDG_CONFIG_HOME=" + (home() / ".config").string(),
            "XDG_CACHE_HOME=" + (home() / ".cache").string(), "TMPDIR=" + temp().string()};
  }

 private:
  ScratchFolder root_{"zuvo-download"};
  std::optional<MountedImage> drive_;  // declared after root_: unmounted before it goes
  bool made_ = false;
};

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

class AppDownload : public ::testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(Desktops, AppDownload, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "OnAnNtfsDrive" : "InTheHome"); });

TEST_P(AppDownload, SongFromTheSearchListContextMenuDownloadsCompleteIntoTheDesktopFolder) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display: run the test under xvfb-run";
  ASSERT_TRUE(has_xtest());
  ScratchHome scratch(GetParam());
  if (!scratch.why_not().empty()) GTEST_SKIP() << scratch.why_not();
  ASSERT_TRUE(scratch.made());
  // The pictures of each desktop are kept apart.
  const std::string shots = GetParam() ? "app_download_ntfs_" : "app_download_";
  const RequestLog log(scratch.log());

  std::ofstream(scratch.hold()).put('\n');
  DemoService demo({"--log", log.path().string(), "--media-hold", scratch.hold().string()});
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
  click_in(*main, SEARCH_BOX);
  {
    ServerGrab grab;
    grab.press(XK_a, XK_Control_L);
    grab.type(KEYWORD);
  }
  click_in(*main, SEARCH_BUTTON);
  ASSERT_TRUE(wait_until([&] { return log.answered(std::string("/web/search-songs?key=") + KEYWORD + "&"); }))
      << "the keyword never reached the catalogue; requests:\n" << log.text();
  const Pixbuf found_list = settled_picture(player, SONG_LIST_AREA);
  ASSERT_TRUE(found_list) << "the main window did not settle after the search";

  // The first song chosen: its row shows it. Then its context menu at the pointer (another
  // button: no double click with the first press).
  click_in(*main, FIRST_SONG_ROW);
  EXPECT_TRUE(wait_until([&] {
    return changed_pixels(shot_of(SONG_LIST_AREA), found_list) > 30;
  })) << "the clicked song's row does not show it chosen";
  const std::set<Window> before_menu = window_ids(pid);
  click_in(*main, FIRST_SONG_ROW, 3);
  std::optional<Found> menu;
  ASSERT_TRUE(wait_until([&] {
    for (const Found& f : new_windows(pid, before_menu))
      if (f.attributes.height < MAIN_HEIGHT) menu = f;
    return menu.has_value();
  })) << "no context menu appeared on the search list";
  EXPECT_LE(std::abs(menu->attributes.x - (MAIN_LEFT + FIRST_SONG_ROW.x)), 40) << "the menu is not at the pointer";
  EXPECT_LE(std::abs(menu->attributes.y - (MAIN_TOP + FIRST_SONG_ROW.y)), 40) << "the menu is not at the pointer";
  ASSERT_TRUE(settled_window(player, *menu)) << "the menu was never painted";
  keep_shot(screenshot(MAIN_LEFT, MAIN_TOP, MAIN_WIDTH + 200, MAIN_HEIGHT), shots + "1_menu.png");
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
  const Pixbuf new_task_shot = settled_window(player, *new_task);
  ASSERT_TRUE(new_task_shot) << "the new-task window was never painted";
  const Pixbuf empty_downloader = settled_window(player, *downloader);
  ASSERT_TRUE(empty_downloader) << "the downloader window was never painted";
  keep_shot(empty_downloader, shots + "2_downloader_empty.png");
  keep_shot(new_task_shot, shots + "3_new_task.png");
  ASSERT_TRUE(fs::is_empty(scratch.desktop())) << "files before the download:\n" << listing(scratch.desktop());

  click_in(*new_task, DOWNLOAD_NOW_X, DOWNLOAD_NOW_Y);
  EXPECT_TRUE(wait_until([&] { return !window_titled(pid, NEW_TASK_CAPTION); }))
      << "the new-task window stayed open after \"立即下载\"";

  // Half of the song has come and the rest is held: it is kept under its running name,
  // and the downloader's list shows the task.
  const std::string final_name = std::string(SONG_TITLE) + ".mp3";
  const fs::path running = scratch.running(final_name);
  const fs::path final_path = scratch.desktop() / final_name;
  EXPECT_TRUE(wait_until([&] { return log.answered(SONG_MEDIA); }))
      << "the song's media was never asked for; requests:\n" << log.text();
  EXPECT_TRUE(wait_until([&] { return fs::exists(running); }))
      << "the download never started; files:\n" << listing(scratch.desktop());
  Pixbuf listed;
  ASSERT_TRUE(wait_until([&] {
    downloader = downloader_of(pid);
    if (downloader) listed = shot_of(*downloader);
    return changed_task_row_pixels(listed, empty_downloader) > 200;
  })) << "the downloader's list does not show the task";
  // The downloader's clock moves the running row on (its elapsed time at least).
  Pixbuf running_shot;
  EXPECT_TRUE(wait_until([&] {
    downloader = downloader_of(pid);
    if (downloader) running_shot = shot_of(*downloader);
    return changed_task_row_pixels(running_shot, listed) > 0;
  })) << "the running task's row does not move on";
  keep_shot(running_shot, shots + "4_downloader_running.png");
  EXPECT_FALSE(fs::exists(final_path)) << "the file has its final name while half of it is missing";
  fs::remove(scratch.hold());

  // The rest let through, the song ends complete under its own name, nothing else beside it.
  EXPECT_TRUE(wait_until([&] { return fs::exists(final_path) && !fs::exists(running); }, DOWNLOAD_PATIENCE))
      << "the song never arrived; files:\n" << listing(scratch.desktop());
  // The row shows the end: the picture of the finished row, once it no longer changes.
  if ((downloader = downloader_of(pid))) keep_shot(settled_window(player, *downloader), shots + "5_downloader_finished.png");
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
