#include "downloads/download_tasks.h"

#include "app/globals.h"
#include "downloads/downloader_window.h"
#include "downloads/file_names.h"
#include "platform/forms/forms.h"
#include "platform/win/win.h"
#include "ui_controls/image_button.h"
#include "ui_controls/list_view.h"
#include "ui_controls/message_box.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace downloads {

std::vector<std::unique_ptr<DownloadTask>> g_download_tasks;

namespace {

// The toolbar's buttons in g_download_toolbar (element n is index n - 1).
constexpr std::size_t START_BUTTON = 1;
constexpr std::size_t DELETE_BUTTON = 2;
constexpr std::size_t PAUSE_BUTTON = 3;
constexpr int TASK_FLAGS = 4096;
constexpr std::string_view BLANK = " ";

ui::ListView& list() { return *app::g_download_list; }

DownloadTask* task_at(int row) {
  if (row < 1 || row > static_cast<int>(g_download_tasks.size())) return nullptr;
  return g_download_tasks[static_cast<std::size_t>(row - 1)].get();
}

// The row of the first task that `is` picks; 0 when none.
template <typename Pick>
int row_where(Pick is) {
  for (std::size_t i = 0; i < g_download_tasks.size(); ++i) {
    if (is(*g_download_tasks[i])) return static_cast<int>(i) + 1;
  }
  return 0;
}

int row_of(const DownloadTask* task) {
  return row_where([task](const DownloadTask& t) { return &t == task; });
}

// Savers of tasks deleted while they moved their files, which were to stay: they finish
// on their own (a whole file still goes into its folder), and are stopped at exit.
std::vector<std::jthread> g_finishing_savers;

std::string temporary_path(const std::string& folder, const std::string& file_name) {
  return folder + file_name + std::string(TEMPORARY_SUFFIX);
}

std::string temporary_path(const DownloadTask& task) { return temporary_path(task.folder, task.file_name); }

// Whether a task that has not finished writes that ".tmp" file (a failed one still
// holds it for its retry).
bool written_by_a_task(const std::string& path) {
  return std::any_of(g_download_tasks.begin(), g_download_tasks.end(), [&path](const auto& task) {
    return task->state != TASK_STATE_FINISHED && temporary_path(*task) == path;
  });
}

// The name, or the first "name (n).ext" up to MAX_NAME_NUMBER (numbered as a finished
// file's free name is) whose ".tmp" file in the folder no unfinished task writes;
// nothing when every one of them is taken.
std::optional<std::string> name_of_own(const std::string& folder, const std::string& name) {
  for (int number = 0; number <= MAX_NAME_NUMBER; ++number) {
    std::string candidate = numbered_name(name, number);
    if (!written_by_a_task(temporary_path(folder, candidate))) return candidate;
  }
  return std::nullopt;
}

// The folder as one spelling of it, ending in "/": "/a//b", "/a/./b/" and "/a/c/../b"
// all become "/a/b/", so that two spellings of one folder give one ".tmp" name.
std::string normal_folder(const std::string& folder) {
  if (folder.empty()) return folder;
  std::string normal = std::filesystem::path(folder).lexically_normal().generic_string();
  if (normal.empty() || normal.back() != '/') normal += '/';
  return normal;
}

// Reads the selected row into g_selected_download_row; its task, null when none.
DownloadTask* selected_task() {
  const int row = list().selected_row();
  app::g_selected_download_row = row;
  return task_at(row);
}

void show_state(int row, DownloadTask& task, int state) {
  task.state = state;
  list().set_cell_icon(row, COLUMN_NAME, state);
}

// The transfer ended for good, or its file could not be named: the row says which. The
// task keeps its last progress for the row to show again when it runs.
void show_failed(int row, DownloadTask& task, std::string_view text) {
  show_state(row, task, TASK_STATE_FAILED);
  list().set_cell_text(row, COLUMN_PROGRESS, text);
  list().set_cell_text(row, COLUMN_SPEED, BLANK);
  list().set_cell_text(row, COLUMN_REMAINING, BLANK);
}

void show_running(int row, DownloadTask& task) {
  show_state(row, task, TASK_STATE_RUNNING);
  task.handle = task.job->task_handle();
  list().set_row_data(row, task.handle);
  // A failure text gives way to the last progress, until the timer shows the next.
  list().set_cell_text(row, COLUMN_PROGRESS, task.progress_text.empty() ? CONNECTING_TEXT : task.progress_text);
}

// Something has come from the source: the row no longer says it is connecting.
void show_connected(int row, const DownloadTask& task) {
  if (list().cell_text(row, COLUMN_PROGRESS) == CONNECTING_TEXT) {
    list().set_cell_text(row, COLUMN_PROGRESS, task.progress_text);
  }
}

// Waits for the task's saver; what became of its move.
const transfer::Placement& join_saver(DownloadTask& task) {
  task.saver.join();
  task.placed = *task.saved;
  return task.placed;
}

// The saver has ended: the row shows where the finished file went, or why it could not.
void show_saved(std::uint64_t serial) {
  const int row = row_where([serial](const DownloadTask& t) { return t.serial == serial; });
  DownloadTask* task = task_at(row);
  if (!task || !task->saving()) return;
  const transfer::Placement& placed = join_saver(*task);
  if (placed.error != 0) {
    show_failed(row, *task, save_failure_text(placed.error));
  } else {
    show_state(row, *task, TASK_STATE_FINISHED);
    task->progress_text = std::string(FINISHED_TEXT);
    task->received_bytes = task->total_bytes;
    list().set_cell_text(row, COLUMN_PROGRESS, FINISHED_TEXT);
    list().set_cell_text(row, COLUMN_SPEED, "");
    list().set_cell_text(row, COLUMN_REMAINING, "");
  }
  update_download_toolbar();
}

// Every byte is in the ".tmp" file: it takes its final name, never over another file,
// on the task's saver (a copy onto another disk takes as long as writing the file).
void finish_task(int row, DownloadTask& task) {
  task.transfer_complete = true;
  show_state(row, task, TASK_STATE_RUNNING);
  list().set_cell_text(row, COLUMN_PROGRESS, SAVING_TEXT);
  list().set_cell_text(row, COLUMN_SPEED, BLANK);
  list().set_cell_text(row, COLUMN_REMAINING, BLANK);
  task.saved = std::make_shared<transfer::Placement>(transfer::Placement::failed(transfer::ERROR_UNKNOWN));
  task.saver = std::jthread([local_file = temporary_path(task), name = task.file_name, serial = task.serial,
                             saved = task.saved](std::stop_token stop) {
    *saved = move_to_free_name(local_file, name, stop);
    win::post_task([serial] { show_saved(serial); });
  });
}

// Stops the task's saver and waits for it; a file it has already moved is the task's
// finished file.
void stop_saving(DownloadTask& task) {
  if (!task.saving()) return;
  task.saver.request_stop();
  if (join_saver(task).error == 0) task.state = TASK_STATE_FINISHED;
}

// Removes what the task wrote: the finished file (only while its name still holds it),
// or the ".tmp" file and its control file. Nothing else of the folder. Called once the
// task's transfer is cancelled and its saver stopped; the transfer of an unfinished task
// (running, or paused with its stop still under way) lets go of its files only later, on
// the engine's thread: the engine removes them then.
void remove_task_files(DownloadTask& task) {
  if (task.state == TASK_STATE_FINISHED) {
    transfer::remove_placed_file(task.placed);
    return;
  }
  transfer::remove_partial_files(temporary_path(task));
}

void set_timer_interval(int ms) {
  if (forms::Form* form = forms::find(DOWNLOADER_WINDOW_NAME)) form->timer(DOWNLOAD_TIMER).interval(ms);
}

std::string fixed(double value, int decimals) {
  const double scale = decimals == 2 ? 100.0 : decimals == 1 ? 10.0 : 1.0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::round(value * scale) / scale);
  return buffer;
}

}  // namespace

bool add_download_task(const std::string& url, const std::string& folder, const std::string& file_name,
                       std::int64_t speed_limit, int connections, const std::string& user,
                       const std::string& password) {
  // The task list lives in the downloader window: without it the task would have no row
  // and every later task would be matched with the row of the one before.
  if (!forms::find(DOWNLOADER_WINDOW_NAME)) show_downloader_window();
  if (list().column_count() == 0) return false;
  static std::uint64_t next_serial = 0;
  auto owned = std::make_unique<DownloadTask>();
  DownloadTask& task = *owned;
  task.serial = ++next_serial;
  task.url = url;
  task.folder = normal_folder(folder);
  // Two tasks writing one ".tmp" file would destroy each other's bytes.
  const std::string wanted = sanitize_file_name(file_name);
  const std::optional<std::string> own = name_of_own(task.folder, wanted);
  task.file_name = own.value_or(wanted);
  task.state = TASK_STATE_RUNNING;
  task.params.flags = TASK_FLAGS;
  task.params.url = url;
  task.params.local_file = temporary_path(task);
  if (!user.empty()) task.params.user = user;
  if (!password.empty()) task.params.password = password;
  if (connections != 0) task.params.connections = connections;
  if (speed_limit != 0) task.params.speed_limit = speed_limit;
  task.params.callback = transfer_event_thunk;
  task.job = std::make_unique<transfer::Job>();
  g_download_tasks.push_back(std::move(owned));

  const int row = list().insert_row({}, task.file_name, TASK_STATE_RUNNING, {}, {}, {}, true);
  list().set_cell_text(row, COLUMN_ELAPSED, "00:00:00");
  // Without a name of its own the task would write another task's ".tmp" file.
  if (own && task.job->start(task.params)) {
    show_running(row, task);
  } else {
    show_failed(row, task, TRANSFER_FAILED_TEXT);
  }
  return true;
}

int transfer_event_thunk(int event, std::intptr_t pointer, std::int64_t value, std::int64_t second_value,
                         int handle) {
  return on_transfer_event(event, pointer, value, second_value, handle);
}

int on_transfer_event(int event, std::intptr_t, std::int64_t value, std::int64_t second_value, int handle) {
  const int row = find_task_by_handle(handle);
  DownloadTask* task = task_at(row);
  if (!task) return 0;
  switch (event) {
    case transfer::EVENT_SIZE_KNOWN:
      list().set_cell_text(row, COLUMN_SIZE, format_size(static_cast<double>(value)));
      task->handle = handle;
      list().set_row_data(row, handle);
      task->total_bytes = value;
      if (task->state == TASK_STATE_RUNNING) show_connected(row, *task);
      break;
    case transfer::EVENT_ENDED:
      // Only a transfer the engine reports complete is finished; one that stopped
      // before its end keeps its row as it is.
      if (second_value != 1 || task->state != TASK_STATE_RUNNING) break;
      if (task->total_bytes != value) list().set_cell_text(row, COLUMN_SIZE, format_size(static_cast<double>(value)));
      task->total_bytes = value;
      finish_task(row, *task);
      update_download_toolbar();
      break;
    case transfer::EVENT_SEGMENT:
      if (task->state == TASK_STATE_RUNNING) list().set_cell_icon(row, COLUMN_NAME, TASK_STATE_RUNNING);
      break;
    case transfer::EVENT_WORKER_FAILED:
      if (task->state != TASK_STATE_RUNNING) break;
      show_failed(row, *task, failure_text(static_cast<int>(value)));
      update_download_toolbar();
      break;
    default:
      break;
  }
  return 0;
}

int find_task_by_handle(int handle) {
  if (handle == -1) return 0;
  for (std::size_t i = 0; i < g_download_tasks.size(); ++i) {
    const DownloadTask& task = *g_download_tasks[i];
    if (task.handle == handle || task.job->task_handle() == handle) return static_cast<int>(i) + 1;
  }
  return 0;
}

void resume_selected_task() {
  DownloadTask* task = selected_task();
  if (!task) return;
  const int row = app::g_selected_download_row;
  if (task->state == TASK_STATE_PAUSED) {
    if (!task->job->resume(task->params, task->resume_data)) return;
    task->resume_data.clear();
    show_running(row, *task);
  } else if (task->state == TASK_STATE_FAILED && task->transfer_complete) {
    finish_task(row, *task);
  } else if (task->state == TASK_STATE_FAILED) {
    // The transfer goes on from its ".tmp" file and control file.
    task->job->cancel();
    if (!task->job->start(task->params)) return;
    show_running(row, *task);
  } else {
    return;
  }
  update_download_toolbar();
}

void pause_selected_task() {
  DownloadTask* task = selected_task();
  if (!task || task->state != TASK_STATE_RUNNING) return;
  if (!task->job->pause(task->resume_data, 2)) return;
  const int row = app::g_selected_download_row;
  show_state(row, *task, TASK_STATE_PAUSED);
  list().set_cell_text(row, COLUMN_SPEED, BLANK);
  list().set_cell_text(row, COLUMN_REMAINING, BLANK);
  list().set_cell_text(row, COLUMN_ELAPSED, format_hh_mm_ss(task->elapsed_seconds));
  update_download_toolbar();
}

void delete_selected_task() {
  DownloadTask* task = selected_task();
  forms::Form* window = forms::find(DOWNLOADER_WINDOW_NAME);
  ui::MessageBoxOptions question;
  question.type = ui::MSGBOX_TYPE_YES_NO;
  question.title = std::string(DELETE_TITLE);
  question.icon = ui::MSGBOX_ICON_QUESTION;
  const int answer =
      ui::show_message_box(window ? window->handle() : app::g_main_hwnd.load(), DELETE_QUESTION, question);
  // The box ran a message loop: find the task again.
  const int row = row_of(task);
  if (row == 0) {
    update_download_toolbar();
    return;
  }
  task->job->cancel();
  if (answer == ui::MSGBOX_RESULT_YES) {
    stop_saving(*task);
    remove_task_files(*task);
  } else if (task->saving()) {
    g_finishing_savers.push_back(std::move(task->saver));
  }
  transfer::forget_finished_file(temporary_path(*task));
  set_timer_interval(0);
  g_download_tasks.erase(g_download_tasks.begin() + (row - 1));
  list().delete_row(row);
  update_download_toolbar();
  set_timer_interval(DOWNLOAD_TIMER_MS);
}

void update_download_toolbar() {
  const DownloadTask* task = selected_task();
  const int state = task ? task->state : -1;
  const bool can_start = state == TASK_STATE_PAUSED || state == TASK_STATE_FAILED;
  const bool can_pause = state == TASK_STATE_RUNNING && !task->saving();
  auto enable = [](std::size_t index, bool enabled) {
    ui::ImageButton& button = *app::g_download_toolbar[index];
    if (button.handle() && button.disabled() == enabled) button.disabled(!enabled);
  };
  enable(START_BUTTON, can_start);
  enable(PAUSE_BUTTON, can_pause);
  enable(DELETE_BUTTON, task != nullptr);
}

void on_download_timer() {
  for (std::size_t i = 0; i < g_download_tasks.size(); ++i) {
    DownloadTask& task = *g_download_tasks[i];
    const int row = static_cast<int>(i) + 1;
    // Only a running transfer moves on; a finished or failed row keeps its texts.
    if (task.state == TASK_STATE_FINISHED || task.state == TASK_STATE_FAILED) continue;
    const std::int64_t received = task.job->bytes_done();
    if (received == 0 || task.state != TASK_STATE_RUNNING) {
      list().set_cell_text(row, COLUMN_SPEED, BLANK);
      continue;
    }
    task.received_bytes = received;
    const std::int64_t speed = task.job->bytes_since_last_query();
    if (task.total_bytes > 0) {
      task.progress_text = format_progress(received, task.total_bytes);
      list().set_cell_text(row, COLUMN_PROGRESS, task.progress_text);
    } else {
      show_connected(row, task);
    }
    list().set_cell_text(row, COLUMN_SPEED, format_speed(speed));
    list().set_cell_text(row, COLUMN_REMAINING, format_remaining(task.total_bytes, received, speed));
    ++task.elapsed_seconds;
    list().set_cell_text(row, COLUMN_ELAPSED, format_hh_mm_ss(task.elapsed_seconds));
  }
}

void release_all_tasks() {
  for (const auto& task : g_download_tasks) {
    task->job->cancel();
    transfer::forget_finished_file(temporary_path(*task));
  }
  // A saver stopped on the way leaves the whole file where the engine kept it: the same
  // download started again puts it in its folder without fetching it again.
  g_download_tasks.clear();
  g_finishing_savers.clear();
}

std::string_view failure_text(int error_code) {
  using namespace transfer;
  if (error_code >= ERROR_FILE_EXISTS && error_code <= ERROR_FILE_IO_LAST) return "无法写入文件";
  switch (error_code) {
    case ERROR_NO_SPACE: return NO_SPACE_TEXT;
    case ERROR_TIME_OUT: return "连接超时";
    case ERROR_NOT_FOUND: return "文件不存在";
    case ERROR_NETWORK: return "网络错误";
    case ERROR_NAME_RESOLVE: return "找不到服务器";
    case ERROR_CANNOT_RESUME: return "无法续传";
    case ERROR_SAME_FILE: return "文件被其他任务占用";
    case ERROR_TOO_MANY_REDIRECTS: return "跳转次数过多";
    case ERROR_AUTH: return "用户名或密码错误";
    case ERROR_UNSAFE_FILE: return "临时文件不安全";
    case ERROR_REDIRECT_REFUSED: return "不支持跳转到的地址";
    case ERROR_INCOMPLETE_FILE: return "下载的文件不完整";
    case ERROR_NO_PERMISSION: return NO_PERMISSION_TEXT;
    default: return TRANSFER_FAILED_TEXT;
  }
}

std::string_view save_failure_text(int error_code) {
  switch (error_code) {
    case transfer::ERROR_NO_SPACE: return NO_SPACE_TEXT;
    case transfer::ERROR_NO_PERMISSION: return NO_PERMISSION_TEXT;
    default: return MOVE_FAILED_TEXT;
  }
}

std::string format_size(double bytes) {
  if (bytes < 1024 - 1e-7) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", bytes);
    return std::string(buffer) + "B";
  }
  const double kb = std::floor(bytes / 1024);
  if (kb <= 1024) return fixed(kb, 0) + "KB";
  const double mb = std::floor(bytes / 1048576);
  if (mb <= 1024) return fixed(bytes / 1048576, 1) + "MB";
  return fixed(bytes / 1073741824, 1) + "GB";
}

std::string format_hh_mm_ss(std::int64_t seconds) {
  if (seconds <= 0) return "--:--:--";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return buffer;
}

std::string format_progress(std::int64_t received, std::int64_t total) {
  if (total <= 0) return {};
  const double percent = std::min(100.0, static_cast<double>(received) * 100.0 / static_cast<double>(total));
  return fixed(percent, 2) + "%";
}

std::string format_speed(std::int64_t bytes_per_second) {
  return fixed(static_cast<double>(std::max<std::int64_t>(bytes_per_second, 0)) / 1024, 0) + " KB";
}

std::string format_remaining(std::int64_t total, std::int64_t received, std::int64_t bytes_per_second) {
  if (total <= 0 || bytes_per_second <= 0 || received >= total) return format_hh_mm_ss(0);
  return format_hh_mm_ss((total - received) / bytes_per_second);
}

}  // namespace downloads
