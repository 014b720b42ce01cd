// Download tasks in a folder other users may write: the finished file takes its name in
// the folder, deleting a task removes its files where the engine kept them (the user's
// folder of unfinished downloads), and that folder taken by a link fails the row with
// its reason.
#include "downloads/download_tasks.h"
#include "downloads_fixture.h"
#include "platform/transfer/transfer.h"
#include "platform/transfer/work_folder.h"
#include "support/folder_entries.h"
#include "support/message_box_answer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace downloads;
using namespace downloads_test;

class SharedFolderTasksTest : public DownloadsTest {
 protected:
  void share(mode_t mode) { chmod(folder_.c_str(), mode); }
  // Where the engine keeps the tasks' files: in the user's cache (the test's own).
  static fs::path unfinished() { return fs::path(std::getenv("XDG_CACHE_HOME")) / transfer::UNFINISHED_FOLDER; }
  static fs::path unfinished_top() { return unfinished().parent_path(); }
  fs::path unfinished_folder() const { return unfinished() / folder_.relative_path(); }
};

TEST_F(SharedFolderTasksTest, FinishedFilesTakeTheirNamesAndDeleteRemovesEveryFileOfATask) {
  share(0777);
  const std::string bytes = pattern_bytes(70000);
  write_file(folder_ / "taken.mp3", "theirs");
  add_download_task(serve("a.bin", bytes), folder(), "song.mp3");
  add_download_task(serve("a.bin", bytes), folder(), "taken.mp3");
  ASSERT_TRUE(eventually_state(1, TASK_STATE_FINISHED));
  ASSERT_TRUE(eventually_state(2, TASK_STATE_FINISHED));
  EXPECT_EQ(read_file(folder_ / "song.mp3"), bytes);
  EXPECT_EQ(task(1).placed.path, (folder_ / "song.mp3").string());
  EXPECT_EQ(read_file(folder_ / "taken.mp3"), "theirs");
  EXPECT_EQ(read_file(folder_ / "taken (1).mp3"), bytes);
  EXPECT_EQ(test_support::entry_names(unfinished_folder()), std::vector<std::string>{}) << "nothing of a finished task is left";

  // A task under way, beside another user's files of the same names in the folder.
  write_file(folder_ / "slow.mp3.tmp", "theirs");
  write_file(folder_ / "slow.mp3.tmp.aria2", "theirs");
  add_download_task(serve("slow.bin", pattern_bytes(8 << 20), 1 << 20), folder(), "slow.mp3");
  ASSERT_TRUE(test_support::eventually([&] {
    return task(3).job->bytes_done() > (256 << 10) && fs::exists(unfinished_folder() / "slow.mp3.tmp.aria2");
  }));
  {
    test_support::MessageBoxAnswerer yes(ui::MSGBOX_RESULT_YES);
    select(3);
    delete_selected_task();
  }
  ASSERT_EQ(list().row_count(), 2);
  // The stopped transfer saves its control file once more as it lets go; once the engine
  // has ended, it has.
  transfer::shut_down();
  EXPECT_EQ(test_support::entry_names(unfinished_folder()), std::vector<std::string>{});
  const std::vector<std::string> left = {"slow.mp3.tmp", "slow.mp3.tmp.aria2", "song.mp3", "taken (1).mp3",
                                         "taken.mp3"};
  EXPECT_EQ(test_support::entry_names(folder_), left) << "another user's files of the same names stay";
}

TEST_F(SharedFolderTasksTest, AnUnfinishedDownloadsFolderTakenByALinkFailsTheRowAsUnsafe) {
  share(01777);
  const fs::path elsewhere = scratch_ / "elsewhere";
  fs::create_directory(elsewhere);
  fs::create_directories(unfinished_top().parent_path());
  fs::create_directory_symlink(elsewhere, unfinished_top());
  add_download_task(serve("b.bin", pattern_bytes(50000)), folder(), "song.mp3");
  ASSERT_TRUE(eventually_state(1, TASK_STATE_FAILED));
  EXPECT_EQ(cell(1, COLUMN_PROGRESS), "临时文件不安全");
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_TRUE(fs::is_symlink(unfinished_top()));
}

// 删除 with the file of a finished task, after another user swapped the folder on its
// path for a link to a folder of ours: nothing there is removed, and neither is the
// file where its folder went (the path no longer leads to it).
TEST_F(SharedFolderTasksTest, DeletingAFinishedFileNeverRemovesWhereASwappedPathLeads) {
  share(0777);
  const fs::path music = folder_ / "music";
  fs::create_directory(music);
  add_download_task(serve("a.bin", pattern_bytes(30000)), music.string() + "/", "song.mp3");
  ASSERT_TRUE(eventually_state(1, TASK_STATE_FINISHED));
  ASSERT_EQ(task(1).placed.path, (music / "song.mp3").string());
  const fs::path ours = scratch_ / "ours";
  fs::create_directory(ours);
  write_file(ours / "song.mp3", "ours");
  fs::rename(music, folder_ / "moved");
  fs::create_directory_symlink(ours, music);

  test_support::MessageBoxAnswerer yes(ui::MSGBOX_RESULT_YES);
  select(1);
  delete_selected_task();
  EXPECT_EQ(list().row_count(), 0);
  EXPECT_EQ(read_file(ours / "song.mp3"), "ours");
  EXPECT_EQ(read_file(folder_ / "moved" / "song.mp3"), pattern_bytes(30000));
}

}  // namespace
