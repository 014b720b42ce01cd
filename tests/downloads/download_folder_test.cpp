// Download tasks in a folder other users may write: the finished file takes its name in
// the folder, deleting a task removes its files where the engine kept them (the user's
// folder of unfinished downloads), and that folder taken by a link fails the row with
// its reason.
#include "downloads/download_tasks.h"
#include "downloads_fixture.h"
#include "platform/transfer/transfer.h"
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
  static fs::path unfinished_top() { return fs::path(std::getenv("XDG_CACHE_HOME")) / "zuvo"; }
  fs::path unfinished_folder() const { return unfinished_top() / "unfinished" / folder_.relative_path(); }
  // The names in a folder, in no set order.
  static std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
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
  EXPECT_EQ(task(1).final_path, (folder_ / "song.mp3").string());
  EXPECT_EQ(read_file(folder_ / "taken.mp3"), "theirs");
  EXPECT_EQ(read_file(folder_ / "taken (1).mp3"), bytes);
  EXPECT_EQ(names_in(unfinished_folder()), std::vector<std::string>{}) << "nothing of a finished task is left";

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
  EXPECT_EQ(names_in(unfinished_folder()), std::vector<std::string>{});
  const std::vector<std::string> left = {"slow.mp3.tmp", "slow.mp3.tmp.aria2", "song.mp3", "taken (1).mp3",
                                         "taken.mp3"};
  EXPECT_EQ(names_in(folder_), left) << "another user's files of the same names stay";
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

}  // namespace
