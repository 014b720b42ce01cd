// Download tasks: one file fetched from an HTTP, HTTPS or FTP address into a folder,
// through the transfer engine (platform/transfer). Task r of g_download_tasks is row r
// of g_download_list, always.
//
// Everything here runs on the UI thread, the engine's events included (the engine hands
// them over), so the task array and the list rows have one owner and need no lock.
//
// While a task runs its file is folder + file_name + ".tmp" with the engine's control
// file beside it (kept by the engine in the user's cache for a folder that is not the
// user's alone). When, and only when, the engine reports that every byte arrived, the
// ".tmp" file is moved to its final name, never over an existing file: "name.mp3"
// becomes "name (1).mp3" when that name is taken. The move runs on a worker of the
// task's, its saver (from the cache onto another disk it is a copy, which takes as long
// as writing the file); meanwhile the row says SAVING_TEXT. A move that fails shows as a
// failed task, with its reason; the ".tmp" file stays, whole. A task deleted while its
// saver copies lets the copy finish when its files are to stay, and stops it (leaving
// nothing) when they go; quitting stops it, and the same download started again puts
// the whole ".tmp" file in its folder without fetching it again.
#pragma once

#include "platform/transfer/transfer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace downloads {

// A task's state; its first cell shows the icon of the same number.
inline constexpr int TASK_STATE_RUNNING = 0;
inline constexpr int TASK_STATE_PAUSED = 1;
// The transfer failed for good, or the finished file could not be given its name. The
// start button tries again: the transfer goes on from the ".tmp" file, or the move is
// tried again.
inline constexpr int TASK_STATE_FAILED = 2;
inline constexpr int TASK_STATE_FINISHED = 4;

// The task list's columns.
inline constexpr int COLUMN_NAME = 1;
inline constexpr int COLUMN_SIZE = 2;
inline constexpr int COLUMN_PROGRESS = 3;
inline constexpr int COLUMN_SPEED = 4;
inline constexpr int COLUMN_REMAINING = 5;
inline constexpr int COLUMN_ELAPSED = 6;

inline constexpr std::string_view FINISHED_TEXT = "100%";
// The progress cell of a running task until its size is known or bytes arrive.
inline constexpr std::string_view CONNECTING_TEXT = "正在连接…";
// The progress cell of a failed task says why (the text runs on over the speed and
// remaining-time cells, which a failed row leaves blank; the cell's tooltip shows it
// too): the transfer failed (failure_text of the engine's error code), or the file could
// not be given its final name.
inline constexpr std::string_view TRANSFER_FAILED_TEXT = "下载失败";
inline constexpr std::string_view MOVE_FAILED_TEXT = "保存失败";
inline constexpr std::string_view NO_SPACE_TEXT = "磁盘空间不足";
inline constexpr std::string_view NO_PERMISSION_TEXT = "没有写入权限";
// The progress cell of a task whose finished file is being moved to its final name.
inline constexpr std::string_view SAVING_TEXT = "正在保存…";
inline constexpr std::string_view DELETE_QUESTION = "是否同时删除文件？";
inline constexpr std::string_view DELETE_TITLE = "提示";
inline constexpr std::string_view TEMPORARY_SUFFIX = ".tmp";
// The downloader window's timer, which runs on_download_timer every second.
inline constexpr const char* DOWNLOAD_TIMER = "时钟1";
inline constexpr int DOWNLOAD_TIMER_MS = 1000;

struct DownloadTask {
  std::string url;
  int handle = -1;                  // the handle of the task's latest transfer (also the row's data value)
  int state = TASK_STATE_RUNNING;
  std::string folder;               // normal form, ends in "/"
  std::string file_name;            // sanitised
  std::int64_t total_bytes = 0;     // 0 until the engine reports the size
  std::int64_t received_bytes = 0;  // refreshed every second
  std::string progress_text;
  std::int64_t elapsed_seconds = 0;
  transfer::Params params;
  std::unique_ptr<transfer::Job> job;
  std::string resume_data;          // while paused; empty otherwise
  bool transfer_complete = false;   // every byte is in the ".tmp" file (the move may have failed)
  std::uint64_t serial = 0;         // the task's own number, never given to another in a run
  // Where the finished file went (placed.path, empty until then), or why the last move
  // could not place it.
  transfer::Placement placed;
  // The saver's move as it ends, written by the saver (read once it has been joined).
  std::shared_ptr<transfer::Placement> saved;
  // Moves the finished file to its final name; asked to stop and joined when the task
  // goes (last, so that it goes first).
  std::jthread saver;

  // The saver is moving the finished file.
  bool saving() const { return saver.joinable(); }
};

// The tasks, element i - 1 being task i (row i). UI thread.
extern std::vector<std::unique_ptr<DownloadTask>> g_download_tasks;

// Adds a task and starts its transfer: the name is sanitised (sanitize_file_name), the
// transfer writes folder + name + ".tmp"; a row is appended: the name with icon 0 and
// "00:00:00" as elapsed time. When another task that has not finished writes that
// ".tmp" file, the name becomes "name (1).ext", "name (2).ext" ... (the first whose
// ".tmp" file no such task writes; past "name (9999).ext" the row shows failed at once
// and nothing starts); a ".tmp" file left on disk with its control file is taken up
// again, so a new task of the same address goes on from it. The folder is taken in its
// normal form ("/a//b", "/a/./b/" -> "/a/b/"). An address the engine refuses gives a
// failed row at once. Optional arguments of 0 or "" keep the engine's defaults. Loads
// the downloader window first when it is not there yet, since the task list lives in
// it; false (and no task) when it could not be built.
bool add_download_task(const std::string& url, const std::string& folder, const std::string& file_name,
                       std::int64_t speed_limit = 0, int connections = 0, const std::string& user = {},
                       const std::string& password = {});
// The engine's event callback of every task: runs on_transfer_event; answers 0.
int transfer_event_thunk(int event, std::intptr_t pointer, std::int64_t value, std::int64_t second_value,
                         int handle);
int on_transfer_event(int event, std::intptr_t pointer, std::int64_t value, std::int64_t second_value, int handle);
// The 1-based index of the first task whose job reports this handle; 0 when none.
int find_task_by_handle(int handle);

// The downloader's toolbar: "开始" resumes a paused task (or retries a failed one),
// "暂停" pauses a running one, "删除" asks DELETE_QUESTION and removes the selected task
// (with Yes also its own files: the finished file, or the ".tmp" file and the control
// file of an unfinished one).
void resume_selected_task();
void pause_selected_task();
void delete_selected_task();
// Enables "开始", "删除" and "暂停" for the selected task's state.
void update_download_toolbar();
// Every second: progress, speed, remaining and elapsed time of every running task.
void on_download_timer();
// Cancels every transfer, stops every saver and releases every task (the ".tmp" files
// stay). At exit.
void release_all_tasks();

// Why a transfer failed, from the engine's error code: NO_SPACE_TEXT for a full disk,
// NO_PERMISSION_TEXT for a folder it may not write, "连接超时", "文件不存在", ... and
// TRANSFER_FAILED_TEXT for a reason it does not name.
std::string_view failure_text(int error_code);
// Why a finished file could not be moved to its final name, from the engine's error
// code: NO_SPACE_TEXT, NO_PERMISSION_TEXT, else MOVE_FAILED_TEXT.
std::string_view save_failure_text(int error_code);

// 0 -> "0B", 1024 -> "1KB", 1572864 -> "1.5MB", 1074790400 -> "1.0GB".
std::string format_size(double bytes);
// 0 -> "--:--:--", 3661 -> "01:01:01"; hours do not wrap (360000 -> "100:00:00").
std::string format_hh_mm_ss(std::int64_t seconds);
// The task list's cells: progress "50.00%" ("" while the size is unknown), speed
// "2 KB" (bytes in the last second), remaining time ("--:--:--" without speed or size).
std::string format_progress(std::int64_t received, std::int64_t total);
std::string format_speed(std::int64_t bytes_per_second);
std::string format_remaining(std::int64_t total, std::int64_t received, std::int64_t bytes_per_second);

}  // namespace downloads
