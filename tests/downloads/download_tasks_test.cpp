// Download tasks: the size, progress, speed and time texts, and the task list against a
// loopback HTTP server: cells over time on the manual clock, pause and resume, the final
// name that never replaces a file, failed rows and their retry, and deleting a task
// with or without its own files.
#include "downloads/download_tasks.h"
#include "downloads/file_names.h"
#include "downloads_fixture.h"
#include "support/message_box_answer.h"
#include "ui_controls/message_box.h"
#include "ui_core/host_window.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <regex>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace downloads;
using namespace downloads_test;

constexpr std::int64_t GIB = 1024LL * 1024 * 1024;

TEST(DownloadTexts, SizeTexts) {
  const struct {
    double bytes;
    const char* text;
  } cases[] = {
      {0, "0B"},
      {1023, "1023B"},
      {1024, "1KB"},
      {1048575, "1023KB"},
      {1048576, "1024KB"},
      {1048576 + 1024, "1.0MB"},
      {1572864, "1.5MB"},
      {1073741824, "1024.0MB"},
      {1074790400, "1.0GB"},
      {4.5 * GIB, "4.5GB"},  // beyond 32 bits
      {5.25 * GIB, "5.3GB"},  // half rounds away from zero
  };
  for (const auto& c : cases) EXPECT_EQ(format_size(c.bytes), c.text) << c.bytes;
}

TEST(DownloadTexts, TimeTextsDoNotWrapTheHours) {
  const struct {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "--:--:--"},     {-3, "--:--:--"},      {5, "00:00:05"},
      {61, "00:01:01"},    {3661, "01:01:01"},    {86400, "24:00:00"},
      {60 * 3600, "60:00:00"}, {100 * 3600 + 59, "100:00:59"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_hh_mm_ss(c.seconds), c.text) << c.seconds;
}

TEST(DownloadTexts, ProgressSpeedAndRemainingTimeNeverDivideByZero) {
  const struct {
    std::int64_t received, total;
    const char* text;
  } progress[] = {
      {512, 1024, "50.00%"},
      {1, 3, "33.33%"},
      {1, 800, "0.13%"},  // 0.125 rounds half away from zero
      {5 * GIB, 10 * GIB, "50.00%"},
      {10, 0, ""},  // the size is not known yet
  };
  for (const auto& c : progress) EXPECT_EQ(format_progress(c.received, c.total), c.text) << c.received;

  EXPECT_EQ(format_speed(1536), "2 KB");
  EXPECT_EQ(format_speed(512), "1 KB");
  EXPECT_EQ(format_speed(511), "0 KB");
  EXPECT_EQ(format_speed(0), "0 KB");

  const struct {
    std::int64_t total, received, speed;
    const char* text;
  } remaining[] = {
      {2048, 1024, 1024, "00:00:01"},
      {2048, 1536, 1024, "--:--:--"},  // less than a second
      {1024, 512, 0, "--:--:--"},       // no speed
      {0, 512, 100, "--:--:--"},        // no size
      {10 * GIB, 0, 1024 * 1024, "02:50:40"},
      {400LL * 3600 * 1024, 0, 1024, "400:00:00"},
  };
  for (const auto& c : remaining)
    EXPECT_EQ(format_remaining(c.total, c.received, c.speed), c.text) << c.total << " " << c.speed;
}

class DownloadTasksTest : public DownloadsTest {
 protected:
  // What the tooltip shows with the mouse resting on the row's progress cell.
  std::string progress_tooltip(int row) {
    const ui::RectF l = list().current_rect();
    const ui::RectF rows = list().rows_rect();
    const ui::RectF r = list().row_rect(row);
    int x = 0;
    for (int column = COLUMN_NAME; column < COLUMN_PROGRESS; ++column) x += list().column_width(column);
    win::headless::move_mouse(window_->handle(), int(l.x + rows.x + r.x) + x + 10, int(l.y + rows.y + r.y + r.height / 2));
    const ui::HostWindow* host = ui::host_of_window(window_->handle());
    return host ? host->tool_info.text : std::string();
  }
};

// The source goes silent after STALL bytes, so the cells after one second are known
// exactly: STALL bytes arrived in it. STALL is a whole number of aria2's 16 KiB blocks,
// so the transfer resumed after the pause asks for the rest from there and gets it.
TEST_F(DownloadTasksTest, CellsOverTimeThroughPauseAndResumeToTheFinishedFile) {
  constexpr std::int64_t SIZE = 300000, STALL = 6 * 16384;
  add_download_task(data_url(SIZE, 3, "cells", "&stall=" + std::to_string(STALL)), folder(), "歌手 - 歌.mp3");
  ASSERT_EQ(list().row_count(), 1);
  EXPECT_EQ(cell(1, COLUMN_NAME), "歌手 - 歌.mp3");
  EXPECT_EQ(list().cell_icon(1, COLUMN_NAME), TASK_STATE_RUNNING);
  EXPECT_EQ(cell(1, COLUMN_ELAPSED), "00:00:00");
  EXPECT_EQ(cell(1, COLUMN_PROGRESS), CONNECTING_TEXT);

  ASSERT_TRUE(test_support::eventually([] { return cell(1, COLUMN_SIZE) == "292KB"; }));
  EXPECT_EQ(task(1).total_bytes, SIZE);
  ASSERT_TRUE(test_support::eventually([] { return task(1).job->bytes_done() == STALL; }));
  tick();
  EXPECT_EQ(cell(1, COLUMN_PROGRESS), "32.77%");
  EXPECT_EQ(cell(1, COLUMN_SPEED), "96 KB");
  EXPECT_EQ(cell(1, COLUMN_REMAINING), "00:00:02");  // 201696 bytes at 98304 a second
  EXPECT_EQ(cell(1, COLUMN_ELAPSED), "00:00:01");
  tick();  // nothing arrived in this second
  EXPECT_EQ(cell(1, COLUMN_PROGRESS), "32.77%");
  EXPECT_EQ(cell(1, COLUMN_SPEED), "0 KB");
  EXPECT_EQ(cell(1, COLUMN_REMAINING), "--:--:--");
  EXPECT_EQ(cell(1, COLUMN_ELAPSED), "00:00:02");

  select(1);
  EXPECT_EQ(enabled_buttons(), "-xx");
  pause_selected_task();
  EXPECT_EQ(task(1).state, TASK_STATE_PAUSED);
  EXPECT_EQ(list().cell_icon(1, COLUMN_NAME), TASK_STATE_PAUSED);
  EXPECT_EQ(cell(1, COLUMN_SPEED), " ");
  EXPECT_EQ(cell(1, COLUMN_REMAINING), " ");
  EXPECT_EQ(enabled_buttons(), "xx-");
  const std::string progress = cell(1, COLUMN_PROGRESS);
  tick();
  tick();
  EXPECT_EQ(cell(1, COLUMN_ELAPSED), "00:00:02");  // the clock stops while paused
  EXPECT_EQ(cell(1, COLUMN_SPEED), " ");
  EXPECT_EQ(cell(1, COLUMN_PROGRESS), progress);
  pause_selected_task();  // a paused task is not paused again
  EXPECT_EQ(task(1).state, TASK_STATE_PAUSED);

  resume_selected_task();
  EXPECT_EQ(task(1).state, TASK_STATE_RUNNING);
  EXPECT_EQ(list().cell_icon(1, COLUMN_NAME), TASK_STATE_RUNNING);
  EXPECT_EQ(enabled_buttons(), "-xx");
  resume_selected_task();  // a running task is not resumed again
  EXPECT_EQ(task(1).state, TASK_STATE_RUNNING);

  ASSERT_TRUE(eventually_state(1, TASK_STATE_FINISHED));
  EXPECT_EQ(list().cell_icon(1, COLUMN_NAME), TASK_STATE_FINISHED);
  EXPECT_EQ(cell(1, COLUMN_PROGRESS), FINISHED_TEXT);
  EXPECT_EQ(enabled_buttons(), "-x-");
  EXPECT_EQ(read_file(folder_ / "歌手 - 歌.mp3"), data_bytes(SIZE, 3));
  EXPECT_FALSE(fs::exists(folder_ / "歌手 - 歌.mp3.tmp"));
  EXPECT_FALSE(fs::exists(folder_ / "歌手 - 歌.mp3.tmp.aria2"));
  tick();
  EXPECT_EQ(cell(1, COLUMN_PROGRESS), FINISHED_TEXT);
  pause_selected_task();  // a finished task is not paused
  EXPECT_EQ(task(1).state, TASK_STATE_FINISHED);
}

// A server announces 5 GiB + 1 bytes and trickles a few: the size, the progress and the
// remaining time are worked out beyond 32 bits, and the elapsed hours go past 60.
TEST_F(DownloadTasksTest, ASizeBeyondFourGibibytesFormatsAndComputesRight) {
  const std::int64_t size = 5 * GIB + 1;
  add_download_task(server_.url("/transfer/huge?bytes=" + std::to_string(size)), folder(), "huge.bin");
  ASSERT_TRUE(test_support::eventually([] { return task(1).total_bytes > 0; }));
  EXPECT_EQ(task(1).total_bytes, size);
  EXPECT_EQ(cell(1, COLUMN_SIZE), "5.0GB");
  ASSERT_TRUE(test_support::eventually([] { return task(1).job->bytes_done() > 0; }));
  tick();  // the first query of the speed only starts its count
  const std::int64_t seen = task(1).received_bytes;
  ASSERT_TRUE(test_support::eventually([seen] { return task(1).job->bytes_done() > seen; }));
  task(1).elapsed_seconds = 60 * 3600 - 1;
  tick();
  // The server sends at most 600 KB: far below one hundredth of a percent, and at that
  // speed more than two hours are left.
  EXPECT_TRUE(std::regex_match(cell(1, COLUMN_PROGRESS), std::regex(R"(0\.0[01]%)"))) << cell(1, COLUMN_PROGRESS);
  EXPECT_TRUE(std::regex_match(cell(1, COLUMN_SPEED), std::regex(R"(\d+ KB)"))) << cell(1, COLUMN_SPEED);
  std::smatch hours;
  const std::string remaining = cell(1, COLUMN_REMAINING);
  ASSERT_TRUE(std::regex_match(remaining, hours, std::regex(R"((\d+):[0-5]\d:[0-5]\d)"))) << remaining;
  EXPECT_GE(std::stoll(hours[1]), 2);
  EXPECT_EQ(cell(1, COLUMN_ELAPSED), "60:00:00");
}

// Serves one body without a Content-Length: "bytes" bytes of "u", a kilobyte at a time
// until the test lets it end, then the connection closes (which ends the body). A HEAD
// before it gets the head alone.
class UnsizedServer {
 public:
  explicit UnsizedServer(std::size_t bytes) : bytes_(bytes) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 4);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~UnsizedServer() {
    finish_ = true;
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/unsized.bin"; }
  // The rest of the body goes out at once.
  void finish() { finish_ = true; }

 private:
  void serve() {
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    int connection = -1;
    for (;;) {
      connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      std::string head;
      char request[4096];
      while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(connection, request, sizeof request, 0);
        if (n <= 0) break;
        head.append(request, std::size_t(n));
      }
      if (head.starts_with("GET ")) break;
      send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
      close(connection);
    }
    bool open = send(connection, reply.data(), reply.size(), MSG_NOSIGNAL) > 0;
    const std::string block(1024, 'u');
    for (std::size_t sent = 0; open && sent < bytes_; sent += block.size()) {
      open = send(connection, block.data(), std::min(block.size(), bytes_ - sent), MSG_NOSIGNAL) > 0;
      if (!finish_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(connection);
  }

  std::size_t bytes_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> finish_{false};
  std::thread thread_;
};

// While the size is unknown the progress stays empty and the remaining time shows the
// dashes; the other cells count on. The end of the body finishes the task with the
// size it turned out to have.
TEST_F(DownloadTasksTest, AnUnknownSizeDividesByNothingAndFinishesWithTheSizeItHad) {
  constexpr std::size_t SIZE = 300 * 1024;
  UnsizedServer source(SIZE);
  add_download_task(source.url(), folder(), "unsized.bin");
  ASSERT_TRUE(test_support::eventually([] { return task(1).job->bytes_done() > 0; }));
  tick();
  const std::int64_t seen = task(1).received_bytes;
  ASSERT_TRUE(test_support::eventually([seen] { return task(1).job->bytes_done() > seen; }));
  tick();
  EXPECT_EQ(task(1).total_bytes, 0);
  EXPECT_EQ(cell(1, COLUMN_PROGRESS), "");
  EXPECT_TRUE(std::regex_match(cell(1, COLUMN_SPEED), std::regex(R"(\d+ KB)"))) << cell(1, COLUMN_SPEED);
  EXPECT_EQ(cell(1, COLUMN_REMAINING), "--:--:--");
  EXPECT_EQ(cell(1, COLUMN_ELAPSED), "00:00:02");

  source.finish();
  ASSERT_TRUE(eventually_state(1, TASK_STATE_FINISHED));
  EXPECT_EQ(task(1).total_bytes, std::int64_t(SIZE));
  EXPECT_EQ(cell(1, COLUMN_SIZE), "300KB");
  EXPECT_EQ(cell(1, COLUMN_PROGRESS), FINISHED_TEXT);
  EXPECT_EQ(read_file(folder_ / "unsized.bin"), std::string(SIZE, 'u'));
}

TEST_F(DownloadTasksTest, TheFinishedFileNeverReplacesAnotherAndItsNameIsSanitised) {
  const std::string bytes = pattern_bytes(70000);
  write_file(folder_ / "song.mp3", "theirs");
  write_file(folder_ / "song (1).mp3", "theirs too");
  add_download_task(serve("a.bin", bytes), folder(), "song.mp3");
  add_download_task(serve("a.bin", bytes), folder(), "../../escape.mp3");
  ASSERT_TRUE(eventually_state(1, TASK_STATE_FINISHED));
  ASSERT_TRUE(eventually_state(2, TASK_STATE_FINISHED));
  EXPECT_EQ(read_file(folder_ / "song.mp3"), "theirs");
  EXPECT_EQ(read_file(folder_ / "song (1).mp3"), "theirs too");
  EXPECT_EQ(read_file(folder_ / "song (2).mp3"), bytes);
  EXPECT_EQ(task(1).placed.path, (folder_ / "song (2).mp3").string());
  EXPECT_EQ(cell(2, COLUMN_NAME), "_.._escape.mp3");
  EXPECT_EQ(read_file(folder_ / "_.._escape.mp3"), bytes);
  EXPECT_FALSE(fs::exists(scratch_ / "escape.mp3"));
}

// Two unfinished tasks never write one ".tmp" file: the second of the same name gets the
// next free number, also when its folder is spelt another way, and every file arrives
// whole. A finished task holds no ".tmp" file.
TEST_F(DownloadTasksTest, TasksOfOneNameWriteTemporaryFilesOfTheirOwn) {
  const std::string bytes = pattern_bytes(200 * 1024);
  const std::string slow = serve("x.bin", bytes, 100 * 1024);
  const std::string spellings[] = {folder(), folder_.string(), folder_.string() + "//",
                                   (folder_ / "." / "").string(), (folder_ / ".." / folder_.filename()).string()};
  for (const std::string& spelling : spellings) add_download_task(slow, spelling, "x.mp3");
  const std::size_t count = std::size(spellings);
  const std::string normal = folder_.lexically_normal().string() + "/";
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(spellings[i]);
    const int row = static_cast<int>(i) + 1;
    const std::string name = numbered_name("x.mp3", row - 1);
    EXPECT_EQ(cell(row, COLUMN_NAME), name);
    EXPECT_EQ(task(row).folder, normal);
    EXPECT_EQ(task(row).params.local_file, normal + name + ".tmp");
  }
  for (std::size_t i = 0; i < count; ++i) {
    const int row = static_cast<int>(i) + 1;
    ASSERT_TRUE(eventually_state(row, TASK_STATE_FINISHED));
    EXPECT_EQ(read_file(folder_ / numbered_name("x.mp3", row - 1)), bytes);
  }

  add_download_task(serve("x.bin", bytes), folder(), "x.mp3");
  const int last = static_cast<int>(count) + 1;
  EXPECT_EQ(cell(last, COLUMN_NAME), "x.mp3");
  ASSERT_TRUE(eventually_state(last, TASK_STATE_FINISHED));
  EXPECT_EQ(read_file(folder_ / numbered_name("x.mp3", last - 1)), bytes);
  EXPECT_EQ(read_file(folder_ / "x.mp3"), bytes);
}

// The ".tmp" file and control file a task left behind (deleted without its files, and
// the engine ended as at exit) belong to no task: a new task of the same address and
// name takes them up and goes on from where they end.
TEST_F(DownloadTasksTest, ALeftoverTemporaryFileIsTakenUpAgain) {
  constexpr std::int64_t SIZE = 300000, STALL = 6 * 16384;
  const std::string url = data_url(SIZE, 5, "leftover", "&stall=" + std::to_string(STALL));
  add_download_task(url, folder(), "y.mp3");
  ASSERT_TRUE(test_support::eventually([] { return task(1).job->bytes_done() == STALL; }));
  {
    test_support::MessageBoxAnswerer no(ui::MSGBOX_RESULT_NO);
    select(1);
    delete_selected_task();
  }
  ASSERT_TRUE(downloads::g_download_tasks.empty());
  transfer::shut_down();
  ASSERT_TRUE(fs::exists(folder_ / "y.mp3.tmp"));
  ASSERT_TRUE(fs::exists(folder_ / "y.mp3.tmp.aria2"));

  add_download_task(url, folder(), "y.mp3");
  EXPECT_EQ(cell(1, COLUMN_NAME), "y.mp3");
  ASSERT_TRUE(eventually_state(1, TASK_STATE_FINISHED));
  EXPECT_EQ(read_file(folder_ / "y.mp3"), data_bytes(SIZE, 5));
  // The new transfer learns the size first, then asks for the rest only.
  const std::vector<long long> starts = range_starts("leftover");
  ASSERT_GE(starts.size(), 2u);
  EXPECT_GT(starts.back(), 0) << ::testing::PrintToString(starts);
  EXPECT_LE(starts.back(), STALL) << ::testing::PrintToString(starts);
}

// A failed row says why, in its progress cell; the cell is narrow, and its tooltip shows
// the whole reason.
TEST_F(DownloadTasksTest, FailedTransfersStayAsFailedRowsThatSayWhyAndStartAgain) {
  const std::string bytes = pattern_bytes(50000);
  const struct {
    std::string url;
    const char* name;
    std::string_view reason;
  } cases[] = {
      {served_url("later.bin"), "missing.mp3", "文件不存在"},  // 404 until the file is there
      {"http://127.0.0.1:" + std::to_string(zuvo_test::closed_port()) + "/x.mp3", "refused.mp3", "网络错误"},
      {"file:///etc/passwd", "local.mp3", TRANSFER_FAILED_TEXT},  // refused at once
  };
  for (const auto& c : cases) add_download_task(c.url, folder(), c.name);
  ASSERT_EQ(list().row_count(), 3);
  for (int row = 1; row <= 3; ++row) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(eventually_state(row, TASK_STATE_FAILED));
    EXPECT_EQ(list().cell_icon(row, COLUMN_NAME), TASK_STATE_FAILED);
    EXPECT_EQ(cell(row, COLUMN_NAME), cases[row - 1].name);
    EXPECT_EQ(cell(row, COLUMN_PROGRESS), cases[row - 1].reason);
    EXPECT_EQ(cell(row, COLUMN_SPEED), " ");
    EXPECT_EQ(cell(row, COLUMN_REMAINING), " ");
    select(row);
    EXPECT_EQ(enabled_buttons(), "xx-");
  }
  tick();
  EXPECT_EQ(cell(1, COLUMN_PROGRESS), "文件不存在");
  EXPECT_EQ(progress_tooltip(2), "网络错误");

  // Once the file is there, "开始" fetches it.
  write_file(served_ / "later.bin", bytes);
  select(1);
  resume_selected_task();
  EXPECT_EQ(task(1).state, TASK_STATE_RUNNING);
  EXPECT_EQ(cell(1, COLUMN_PROGRESS), CONNECTING_TEXT);
  ASSERT_TRUE(eventually_state(1, TASK_STATE_FINISHED));
  EXPECT_EQ(read_file(folder_ / "missing.mp3"), bytes);
  // An address the engine refuses stays refused.
  select(3);
  resume_selected_task();
  EXPECT_EQ(task(3).state, TASK_STATE_FAILED);
}

// The engine's reasons as the row gives them, a full disk first.
TEST_F(DownloadTasksTest, AFailureReasonIsReadableInItsTooltip) {
  const struct {
    int code;
    std::string_view reason;
  } cases[] = {
      {transfer::ERROR_NO_SPACE, NO_SPACE_TEXT},
      {transfer::ERROR_FILE_EXISTS + 4, "无法写入文件"},
      {transfer::ERROR_UNSAFE_FILE, "临时文件不安全"},
      {transfer::ERROR_REDIRECT_REFUSED, "不支持跳转到的地址"},
      {transfer::ERROR_INCOMPLETE_FILE, "下载的文件不完整"},
      {12345, TRANSFER_FAILED_TEXT},
  };
  constexpr std::int64_t SIZE = 300000, STALL = 6 * 16384;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    add_download_task(data_url(SIZE, 7, "reason", "&stall=" + std::to_string(STALL)), folder(), "r.mp3");
    const int row = list().row_count();
    ASSERT_TRUE(test_support::eventually([&] { return task(row).job->bytes_done() == STALL; }));
    task(row).job->cancel();
    on_transfer_event(transfer::EVENT_WORKER_FAILED, 0, c.code, 0, task(row).handle);
    EXPECT_EQ(task(row).state, TASK_STATE_FAILED);
    EXPECT_EQ(cell(row, COLUMN_PROGRESS), c.reason);
    EXPECT_EQ(progress_tooltip(row), c.reason);
  }
}

TEST_F(DownloadTasksTest, ASaveThatFailsShowsAFailedRowAndIsTriedAgain) {
  add_download_task(serve("b.bin", pattern_bytes(300000), 20000), folder(), "b.mp3");
  ASSERT_TRUE(test_support::eventually([] { return task(1).total_bytes > 0; }));
  // The engine reports the end while the ".tmp" file has gone: it cannot take its name.
  // The file goes once the stopped transfer has let go of it, which shut_down waits for.
  task(1).job->cancel();
  transfer::remove_partial_files(task(1).params.local_file);
  transfer::shut_down();
  ASSERT_FALSE(fs::exists(task(1).params.local_file));
  on_transfer_event(transfer::EVENT_ENDED, 0, 300000, 1, task(1).handle);
  ASSERT_TRUE(eventually_state(1, TASK_STATE_FAILED));
  EXPECT_EQ(list().cell_icon(1, COLUMN_NAME), TASK_STATE_FAILED);
  EXPECT_EQ(cell(1, COLUMN_PROGRESS), MOVE_FAILED_TEXT);
  EXPECT_FALSE(fs::exists(folder_ / "b.mp3"));

  // "开始" tries the move again.
  write_file(task(1).params.local_file, "every byte");
  select(1);
  EXPECT_EQ(enabled_buttons(), "xx-");
  resume_selected_task();
  ASSERT_TRUE(eventually_state(1, TASK_STATE_FINISHED));
  EXPECT_EQ(cell(1, COLUMN_PROGRESS), FINISHED_TEXT);
  EXPECT_EQ(read_file(folder_ / "b.mp3"), "every byte");
}

TEST_F(DownloadTasksTest, OnlyASuccessfulEndFinishesATaskAndUnknownHandlesAreIgnored) {
  add_download_task(serve("c.bin", pattern_bytes(300000), 30000), folder(), "c.mp3");
  ASSERT_TRUE(test_support::eventually([] { return task(1).total_bytes > 0; }));
  const int handle = task(1).handle;
  ASSERT_NE(handle, -1);
  EXPECT_EQ(find_task_by_handle(handle), 1);
  EXPECT_EQ(find_task_by_handle(handle + 1000), 0);
  EXPECT_EQ(find_task_by_handle(-1), 0);

  // An end that is not a completion changes nothing.
  EXPECT_EQ(on_transfer_event(transfer::EVENT_ENDED, 0, 1000, 0, handle), 0);
  EXPECT_EQ(task(1).state, TASK_STATE_RUNNING);
  EXPECT_FALSE(fs::exists(folder_ / "c.mp3"));
  // Events of a transfer no task owns are ignored.
  for (int event : {transfer::EVENT_SIZE_KNOWN, transfer::EVENT_ENDED, transfer::EVENT_WORKER_FAILED})
    EXPECT_EQ(on_transfer_event(event, 0, 5, 1, handle + 1000), 0);
  EXPECT_EQ(task(1).state, TASK_STATE_RUNNING);
  EXPECT_EQ(task(1).total_bytes, 300000);
  EXPECT_EQ(cell(1, COLUMN_SIZE), "292KB");
  EXPECT_FALSE(fs::exists(folder_ / "c.mp3"));
}

TEST_F(DownloadTasksTest, DeleteRemovesTheTaskAndWithYesOnlyItsOwnFiles) {
  const std::string bytes = pattern_bytes(60000);
  add_download_task(serve("d.bin", bytes), folder(), "kept.mp3");
  add_download_task(serve("d.bin", bytes), folder(), "gone.mp3");
  ASSERT_TRUE(eventually_state(1, TASK_STATE_FINISHED));
  ASSERT_TRUE(eventually_state(2, TASK_STATE_FINISHED));
  // A running task whose final name is an unrelated file of the user's.
  write_file(folder_ / "theirs.mp3", "theirs");
  // It moves on quickly: its control file changes with every save.
  const std::string slow = serve("slow.bin", pattern_bytes(8 << 20), 1 << 20);
  add_download_task(slow, folder(), "theirs.mp3");
  // Another, paused just before it is deleted.
  add_download_task(slow, folder(), "paused.mp3");
  ASSERT_TRUE(test_support::eventually([] {
    const auto under_way = [](int row) {
      return task(row).job->bytes_done() > (256 << 10) && fs::exists(task(row).params.local_file + ".aria2");
    };
    return under_way(3) && under_way(4);
  }));

  {
    test_support::MessageBoxAnswerer no(ui::MSGBOX_RESULT_NO);
    select(1);
    delete_selected_task();
    ASSERT_EQ(no.seen().size(), 1u);
    EXPECT_EQ(no.seen()[0].text, DELETE_QUESTION);
    EXPECT_EQ(no.seen()[0].title, DELETE_TITLE);
  }
  EXPECT_EQ(list().row_count(), 3);
  EXPECT_EQ(cell(1, COLUMN_NAME), "gone.mp3");
  EXPECT_EQ(read_file(folder_ / "kept.mp3"), bytes);

  {
    test_support::MessageBoxAnswerer yes(ui::MSGBOX_RESULT_YES);
    select(1);
    delete_selected_task();
    EXPECT_FALSE(fs::exists(folder_ / "gone.mp3"));
    ASSERT_EQ(list().row_count(), 2);
    EXPECT_EQ(cell(2, COLUMN_NAME), "paused.mp3");
    select(2);
    pause_selected_task();
    ASSERT_EQ(task(2).state, TASK_STATE_PAUSED);
    delete_selected_task();
    ASSERT_EQ(list().row_count(), 1);
    EXPECT_EQ(cell(1, COLUMN_NAME), "theirs.mp3");
    select(1);
    delete_selected_task();
  }
  EXPECT_EQ(list().row_count(), 0);
  EXPECT_TRUE(downloads::g_download_tasks.empty());
  EXPECT_EQ(enabled_buttons(), "---");
  // The stopped transfers write their control files once more when they let go; once
  // the engine has ended, all of them have, and nothing of them may be left.
  transfer::shut_down();
  EXPECT_EQ(read_file(folder_ / "theirs.mp3"), "theirs");
  for (const char* left : {"theirs.mp3.tmp", "theirs.mp3.tmp.aria2", "paused.mp3.tmp", "paused.mp3.tmp.aria2"})
    EXPECT_FALSE(fs::exists(folder_ / left)) << left;
  EXPECT_EQ(read_file(folder_ / "kept.mp3"), bytes);

  // With nothing selected the question is asked and nothing else happens.
  test_support::MessageBoxAnswerer yes(ui::MSGBOX_RESULT_YES);
  delete_selected_task();
  EXPECT_EQ(yes.seen().size(), 1u);
}

}  // namespace
