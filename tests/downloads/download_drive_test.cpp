// Download tasks into folders on other drives: NTFS and exFAT mounted with their default
// options (every folder shows mode 777), where a song downloads, pauses and goes on, also
// in the next run; and full or read-only disks, where the row says why and nothing
// already downloaded is lost.
#include "downloads/download_tasks.h"
#include "downloads_fixture.h"
#include "platform/transfer/transfer.h"
#include "platform/transfer/work_folder.h"
#include "support/command_output.h"
#include "support/folder_entries.h"
#include "support/message_box_answer.h"
#include "support/mounted_image.h"
#include "support/process_counts.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace downloads;
using namespace downloads_test;
using test_support::entry_names;
using test_support::MountedImage;

class DriveTasksTest : public DownloadsTest {
 protected:
  void TearDown() override {
    // Nothing of the program may hold a mount open when it goes.
    release_all_tasks();
    transfer::shut_down();
    mounts_.clear();
    DownloadsTest::TearDown();
  }
  // A file system of the kind mounted in a folder of the test's own; its path, empty
  // (and the test skipped) when the machine does not allow it.
  fs::path mount(MountedImage::Kind kind, int megabytes = 64, const std::string& options = "") {
    const fs::path at = scratch_ / ("fs" + std::to_string(mounts_.size()));
    fs::create_directory(at);
    mounts_.push_back(std::make_unique<MountedImage>(kind, at, megabytes, options));
    return mounts_.back()->path();
  }
  const MountedImage& last_mount() const { return *mounts_.back(); }
  // What quitting the program does to the downloads: every task released, the list
  // gone with the window, the engine ended.
  static void quit() {
    release_all_tasks();
    while (list().row_count() > 0) list().delete_row(1);
    transfer::shut_down();
  }

  std::vector<std::unique_ptr<MountedImage>> mounts_;
};

struct Drive {
  MountedImage::Kind kind;
  const char* options;
  const char* name;
};

class DriveKindTasksTest : public DriveTasksTest, public ::testing::WithParamInterface<Drive> {};

// As a desktop mounts them: NTFS and exFAT with no options (every folder shows mode 777,
// the files lie in the user's cache while they download), and exFAT for its user alone
// (the folder is the user's: the ".tmp" file lies beside the song, and the finished file
// takes its name where the disk can neither rename without replacing nor make links).
INSTANTIATE_TEST_SUITE_P(Drives, DriveKindTasksTest,
                         ::testing::Values(Drive{MountedImage::Kind::Ntfs, "", "NTFS"},
                                           Drive{MountedImage::Kind::Exfat, "", "exFAT"},
                                           Drive{MountedImage::Kind::Exfat, "umask=022", "exFATForItsUser"}),
                         [](const auto& info) { return std::string(info.param.name); });

// 下载 into a folder of the drive, 暂停 and 开始 (it goes on from what had arrived), then
// quit halfway, start again and download the same song into the same folder: it goes on
// again and ends with the server's bytes under the song's name, and nothing else in the
// folder.
TEST_P(DriveKindTasksTest, ASongDownloadsPausesAndGoesOnInTheNextRun) {
  const fs::path drive = mount(GetParam().kind, 64, GetParam().options);
  if (drive.empty()) GTEST_SKIP() << last_mount().why_not();
  const fs::path music = drive / "music";
  fs::create_directory(music);
  constexpr std::int64_t SIZE = 3 << 20;
  const std::string key = std::string("drive-") + GetParam().name;
  const std::string name = "歌手 - 歌.mp3";

  add_download_task(data_url(SIZE, 9, key, "&rate=2097152"), music.string() + "/", name);
  ASSERT_TRUE(test_support::eventually(
      [] { return task(1).job->bytes_done() > (256 << 10) || task(1).state != TASK_STATE_RUNNING; }));
  ASSERT_EQ(task(1).state, TASK_STATE_RUNNING) << cell(1, COLUMN_PROGRESS);
  select(1);
  pause_selected_task();
  ASSERT_EQ(task(1).state, TASK_STATE_PAUSED);
  ASSERT_TRUE(test_support::eventually([] { return !transfer::partial_files_in_use(task(1).params.local_file); }));
  resume_selected_task();
  ASSERT_EQ(task(1).state, TASK_STATE_RUNNING);
  ASSERT_TRUE(test_support::eventually(
      [] { return task(1).job->bytes_done() > (1 << 20) || task(1).state != TASK_STATE_RUNNING; }));
  ASSERT_EQ(task(1).state, TASK_STATE_RUNNING) << cell(1, COLUMN_PROGRESS);
  EXPECT_GE(range_starts(key).back(), 256 << 10) << "开始 went on from the bytes that had arrived";
  quit();
  const bool for_its_user = *GetParam().options != 0;
  EXPECT_EQ(fs::exists(music / (name + ".tmp")), for_its_user) << "the folder is the user's alone, or not";

  add_download_task(data_url(SIZE, 9, key), music.string() + "/", name);
  ASSERT_TRUE(eventually_state(1, TASK_STATE_FINISHED)) << cell(1, COLUMN_PROGRESS);
  EXPECT_EQ(task(1).placed.path, (music / name).string());
  EXPECT_TRUE(read_file(music / name) == data_bytes(SIZE, 9));
  EXPECT_EQ(entry_names(music), std::vector<std::string>{name});
  const std::vector<long long> starts = range_starts(key);
  ASSERT_FALSE(starts.empty());
  EXPECT_GE(starts.back(), 1 << 20) << "it went on from the bytes that had arrived";
}

// 删除 or quitting while the finished file is copied onto the drive: 删除 keeping the file
// lets the copy finish, so the song is in its folder whole; 删除 with the file leaves
// nothing of it anywhere; quitting stops the copy, and the next download of the song
// into the folder puts the whole file there without fetching it again.
TEST_F(DriveTasksTest, DeletingOrQuittingWhileTheFileIsCopiedLosesNothing) {
  enum class Act { DeleteKeepingTheFile, DeleteWithTheFile, Quit };
  const struct {
    const char* what;
    Act act;
  } cases[] = {
      {"删除, keeping the file", Act::DeleteKeepingTheFile},
      {"删除 with the file", Act::DeleteWithTheFile},
      {"quitting", Act::Quit},
  };
  constexpr std::int64_t SIZE = 48 << 20;
  int seed = 60;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++seed;
    const fs::path drive = mount(MountedImage::Kind::Ntfs, 256);
    if (drive.empty()) GTEST_SKIP() << last_mount().why_not();
    const fs::path music = drive / "music";
    fs::create_directory(music);
    const fs::path kept = fs::path(std::getenv("XDG_CACHE_HOME")) / transfer::UNFINISHED_FOLDER / music.relative_path();
    const std::string key = "copying" + std::to_string(seed);
    // The file is above the plain read's cap: it is compared by its digest.
    const std::string digest = net::plain_get(server_.url("/transfer/digest?size=" + std::to_string(SIZE) +
                                                          "&seed=" + std::to_string(seed))).body;
    const auto whole = [&](const fs::path& file) {
      return zuvo_test::command_output("sha256sum '" + file.string() + "'").substr(0, 64) == digest;
    };
    // The requests for the file's bytes: whole ("-") or ranges, not the one-byte asks of
    // which version it is.
    const auto fetches = [&] {
      std::istringstream lines(net::plain_get(server_.url("/transfer/ranges?key=" + key)).body);
      int count = 0;
      for (std::string line; std::getline(lines, line);) count += !std::regex_match(line, std::regex(R"(bytes=(\d+)-\1)"));
      return count;
    };

    add_download_task(data_url(SIZE, seed, key), music.string() + "/", "song.mp3");
    ASSERT_TRUE(test_support::eventually(
        [] { return cell(1, COLUMN_PROGRESS) == SAVING_TEXT || task(1).state != TASK_STATE_RUNNING; },
        std::chrono::seconds(60)));
    ASSERT_EQ(cell(1, COLUMN_PROGRESS), SAVING_TEXT) << "the copy is under way";
    switch (c.act) {
      case Act::DeleteKeepingTheFile: {
        test_support::MessageBoxAnswerer no(ui::MSGBOX_RESULT_NO);
        select(1);
        delete_selected_task();
        EXPECT_TRUE(test_support::eventually(
            [&] { return fs::exists(music / "song.mp3") && fs::file_size(music / "song.mp3") == SIZE; }));
        EXPECT_TRUE(whole(music / "song.mp3"));
        break;
      }
      case Act::DeleteWithTheFile: {
        test_support::MessageBoxAnswerer yes(ui::MSGBOX_RESULT_YES);
        select(1);
        delete_selected_task();
        transfer::shut_down();
        EXPECT_EQ(entry_names(music), std::vector<std::string>{});
        EXPECT_EQ(entry_names(kept), std::vector<std::string>{});
        break;
      }
      case Act::Quit: {
        quit();
        const std::vector<std::string> left = entry_names(music);
        ASSERT_TRUE(left.empty() || (left == std::vector<std::string>{"song.mp3"} && whole(music / "song.mp3")))
            << "nothing of a copy cut short is left";
        const int fetched = fetches();
        add_download_task(data_url(SIZE, seed, key), music.string() + "/", "song.mp3");
        ASSERT_TRUE(eventually_state(1, TASK_STATE_FINISHED)) << cell(1, COLUMN_PROGRESS);
        EXPECT_TRUE(whole(task(1).placed.path));
        if (left.empty()) {
          EXPECT_EQ(fetches(), fetched) << "the whole file kept was placed, not fetched again";
          EXPECT_EQ(task(1).placed.path, (music / "song.mp3").string());
        }
        test_support::MessageBoxAnswerer no(ui::MSGBOX_RESULT_NO);
        select(1);
        delete_selected_task();
        break;
      }
    }
    transfer::shut_down();
    mounts_.clear();
  }
}

// A disk that is full or read-only, where the download is kept while it runs or where it
// is to go: the row says so, and once there is room (or the disk is writable again) 开始
// goes on from what had arrived, or places the finished file, which ends whole.
TEST_F(DriveTasksTest, AFullOrReadOnlyDiskSaysSoAndLosesNothing) {
  enum class Place { WhileItRuns, WhereItGoes, WhileItRunsInFoldersMadeBefore };
  const struct {
    const char* what;
    Place place;
    const char* options;  // of the disk's second mount, which makes it so
    const char* reason;
  } cases[] = {
      {"the disk it is kept on while it runs is full", Place::WhileItRuns, "size=1M", "磁盘空间不足"},
      {"the disk it goes to is full", Place::WhereItGoes, "size=1M", "磁盘空间不足"},
      {"the disk it is kept on while it runs is read-only", Place::WhileItRuns, "ro", "没有写入权限"},
      {"the same, with its folders there from an earlier download", Place::WhileItRunsInFoldersMadeBefore, "ro",
       "没有写入权限"},
      {"the disk it goes to is read-only", Place::WhereItGoes, "ro", "没有写入权限"},
  };
  constexpr std::int64_t SIZE = 2 << 20;
  int seed = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++seed;
    // A disk of its own for the user's cache, and a shared folder on another: what the
    // download fetches is kept in the cache, then copied into the folder.
    const fs::path cache = mount(MountedImage::Kind::Tmpfs, 16);
    if (cache.empty()) GTEST_SKIP() << last_mount().why_not();
    const MountedImage& cache_disk = last_mount();
    const fs::path shared = mount(MountedImage::Kind::Tmpfs, 16);
    const MountedImage& shared_disk = last_mount();
    ASSERT_FALSE(shared.empty());
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const MountedImage& broken = c.place == Place::WhereItGoes ? shared_disk : cache_disk;
    if (c.place == Place::WhileItRunsInFoldersMadeBefore) {
      const fs::path unfinished = cache / transfer::UNFINISHED_FOLDER;
      fs::create_directories(unfinished / shared.relative_path());
      fs::permissions(unfinished.parent_path(), fs::perms::owner_all);
    }
    ASSERT_EQ(broken.remount(c.options), "");

    add_download_task(data_url(SIZE, seed, "disk" + std::to_string(seed)), shared.string() + "/", "song.mp3");
    ASSERT_TRUE(eventually_state(1, TASK_STATE_FAILED));
    EXPECT_EQ(cell(1, COLUMN_PROGRESS), c.reason);
    EXPECT_EQ(entry_names(shared), std::vector<std::string>{}) << "nothing of a file cut short is left";

    ASSERT_EQ(broken.remount("rw,size=16M"), "");
    select(1);
    resume_selected_task();
    ASSERT_TRUE(eventually_state(1, TASK_STATE_FINISHED)) << cell(1, COLUMN_PROGRESS);
    EXPECT_TRUE(read_file(shared / "song.mp3") == data_bytes(SIZE, seed));
    EXPECT_EQ(entry_names(shared), std::vector<std::string>{"song.mp3"});

    test_support::MessageBoxAnswerer no(ui::MSGBOX_RESULT_NO);
    select(1);
    delete_selected_task();
    transfer::shut_down();
    mounts_.clear();
  }
}

// A finished file that could not go into its folder (the disk was full) and whose task
// is then deleted, keeping its files: nothing of the program holds the drive any more,
// so it can be unmounted.
TEST_F(DriveTasksTest, AFileThatCouldNotBePlacedLetsGoOfTheDriveWhenItsTaskGoes) {
  const fs::path cache = mount(MountedImage::Kind::Tmpfs, 16);
  if (cache.empty()) GTEST_SKIP() << last_mount().why_not();
  const fs::path shared = mount(MountedImage::Kind::Tmpfs, 1);
  ASSERT_FALSE(shared.empty());
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  add_download_task(data_url(2 << 20, 70, "full"), shared.string() + "/", "song.mp3");
  ASSERT_TRUE(eventually_state(1, TASK_STATE_FAILED));
  ASSERT_EQ(cell(1, COLUMN_PROGRESS), NO_SPACE_TEXT);
  EXPECT_GT(test_support::descriptors_into(shared), 0) << "kept open for 开始 to try again";

  test_support::MessageBoxAnswerer no(ui::MSGBOX_RESULT_NO);
  select(1);
  delete_selected_task();
  EXPECT_EQ(test_support::descriptors_into(shared), 0);
}

}  // namespace
