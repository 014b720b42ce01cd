#include "app/history.h"

#include "app/globals.h"
#include "app/history_file.h"
#include "app/history_writer.h"
#include "app/playback.h"
#include "app/workers.h"
#include "platform/shell/shell.h"
#include "platform/win/thread_check.h"
#include "platform/win/win.h"
#include "ui_controls/message_box.h"
#include "ui_core/framework.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <deque>
#include <future>
#include <functional>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <system_error>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;

// The history list's columns.
constexpr int COLUMN_TITLE = 2;
constexpr int COLUMN_ARTIST = 3;
constexpr int COLUMN_MEDIA_URL = 4;
constexpr int COLUMN_COVER_URL = 5;
constexpr int COLUMN_DATE = 6;

// A load reads the file this much at a time and builds the list's rows on its worker,
// whole; the UI thread only moves finished rows into the list, at most this many in a
// step, with one step waiting for it at a time. A step then takes the UI thread well
// under a millisecond, whatever the file's size, the records' lengths or the rows the
// list already has, and input waits behind one step at most.
constexpr std::size_t LOAD_BLOCK_BYTES = 128 * 1024;
constexpr std::size_t LOAD_ROWS_PER_STEP = 512;
constexpr int LOAD_STEPS_IN_FLIGHT = 1;

// Every change of the file, and the moment a load takes the file's size, hold this.
// What the list is to show is handed to the UI thread (posted, in one queue) while it
// is held, so the list receives the loads and the appended records in the file's order.
std::mutex g_file_mutex;

// The number of the latest load of the list, or of the clearing that made every load
// before it stale. Only the load holding the latest number fills the list.
std::atomic<std::uint64_t> g_list_generation{0};

// What the list shows, on the UI thread only.
struct ListFeed {
  std::uint64_t load = 0;  // the load the rows come from
  bool loading = false;    // its blocks are still coming
  // Records appended while a load was coming: they follow its last block.
  std::vector<HistoryRecord> held;
};
ListFeed g_feed;
// The number of the latest clearing (history_writer), on the UI thread: records asked
// for before it never show in the list, even when written before the clearing is made.
std::uint64_t g_list_cleared_at = 0;

// The steps of one load on their way to the UI thread.
struct LoadFlow {
  std::mutex mutex;
  std::condition_variable_any delivered;
  int in_flight = 0;
};

// Any thread: the record as the list's row numbered `number` (the "ID" column), its
// fields moved into the cells.
ui::ListViewRow history_row(int number, HistoryRecord record) {
  static_assert(COLUMN_DATE == 6);
  ui::ListViewRow row;
  row.texts.reserve(COLUMN_DATE);
  row.texts.push_back(std::to_string(number));
  row.texts.push_back(std::move(record.title));
  row.texts.push_back(std::move(record.artist));
  row.texts.push_back(std::move(record.media_url));
  row.texts.push_back(std::move(record.cover_url));
  row.texts.push_back(std::move(record.date));
  return row;
}

// A load's worker: the records as the list's rows numbered from `first`, their fields
// moved into the cells.
std::vector<ui::ListViewRow> history_rows(int first, std::span<HistoryRecord> records) {
  win::assert_off_ui_thread("building history rows");
  std::vector<ui::ListViewRow> rows;
  rows.reserve(records.size());
  for (HistoryRecord& record : records) rows.push_back(history_row(first++, std::move(record)));
  return rows;
}

// UI thread: the record as the list's next row, numbered after the rows it has.
void add_row(ui::ListView& list, const HistoryRecord& record) {
  std::vector<ui::ListViewRow> rows;
  rows.push_back(history_row(list.row_count() + 1, record));
  list.append_rows(std::move(rows));
}

// UI thread: empties the list; its rows are freed on a worker, as there may be a
// million of them.
void drop_rows(ui::ListView& list) {
  auto rows = std::make_shared<std::deque<ui::ListViewRow>>(list.take_rows());
  if (rows->empty()) return;
  start_worker("history rows freed", [rows = std::move(rows)](std::stop_token) mutable { rows.reset(); });
}

ui::ListView* shown_list() {
  ui::ListView* list = g_history_list.get();
  return list && list->handle() ? list : nullptr;
}

// The steps of the list's life, each posted while g_file_mutex is held. `number` is the
// append's in the writer's queue.
void post_appended(HistoryRecord record, std::uint64_t number) {
  if (!win::is_initialised()) return;  // no window system: no list to show it
  win::post_task([record = std::move(record), number] {
    if (number < g_list_cleared_at) return;
    if (g_feed.loading) {
      g_feed.held.push_back(record);
    } else if (ui::ListView* list = shown_list()) {
      add_row(*list, record);
    }
  });
}

void post_load_start(std::uint64_t load) {
  win::post_task([load] {
    // A later load or a clearing was asked for meanwhile: it has the last word.
    if (load != g_list_generation) return;
    g_feed = ListFeed{load, true, {}};
    if (ui::ListView* list = shown_list()) drop_rows(*list);
  });
}

// Posts a step of a load for the UI thread, and counts it on its way.
// False when the load was stopped or overtaken while waiting for room.
bool post_load_step(std::uint64_t load, const std::shared_ptr<LoadFlow>& flow, std::stop_token stop,
                    std::function<void()> step) {
  {
    std::unique_lock lock(flow->mutex);
    if (!flow->delivered.wait(lock, stop, [&] { return flow->in_flight < LOAD_STEPS_IN_FLIGHT; })) return false;
    if (load != g_list_generation) return false;
    ++flow->in_flight;
  }
  win::post_task([step = std::move(step), flow] {
    step();
    std::lock_guard lock(flow->mutex);
    --flow->in_flight;
    flow->delivered.notify_all();
  });
  return true;
}

void place_rows(std::uint64_t load, std::vector<ui::ListViewRow> rows) {
  if (load != g_feed.load || !g_feed.loading) return;
  if (ui::ListView* list = shown_list()) list->append_rows(std::move(rows));
}

void end_load(std::uint64_t load) {
  if (load != g_feed.load || !g_feed.loading) return;
  g_feed.loading = false;
  if (ui::ListView* list = shown_list())
    for (const HistoryRecord& record : g_feed.held) add_row(*list, record);
  g_feed.held.clear();
}

// UI thread: the list as a clearing leaves it, at once.
void show_cleared(std::uint64_t clearing) {
  g_list_cleared_at = clearing;
  // What was read before the file goes must not come back into the list.
  ++g_list_generation;
  g_feed = ListFeed{};
  if (ui::ListView* list = shown_list()) drop_rows(*list);
}

// A change of the file the writer tries: under g_file_mutex, taken without waiting (a
// load may hold it while it waits for another program's lock).
template <class Fn>
history_file::TryResult under_file_mutex(Fn change) {
  std::unique_lock lock(g_file_mutex, std::try_to_lock);
  if (!lock) return history_file::TryResult::BUSY;
  return change();
}

// Queues the record's append; `written` is told whether it was written.
void queue_append(const HistoryRecord& record, std::function<void(bool written)> written, bool wait_if_alone) {
  const std::string path = history_file_path();
  if (path.empty()) {
    written(false);
    return;
  }
  HistoryRecord stored = history_file::stored_record(record);
  std::string encoded = history_file::encode_record(stored);
  const auto made = std::make_shared<bool>(false);
  history_writer::Change change;
  change.attempt = [path, stored, encoded, made](std::uint64_t number) {
    return under_file_mutex([&] {
      const history_file::TryResult result = history_file::append_record(path, encoded, *made);
      if (*made) post_appended(stored, number);
      return result;
    });
  };
  change.finished = [made, line = history_file::record_line(stored), written = std::move(written)](history_writer::Outcome outcome) {
    if (outcome == history_writer::Outcome::ABANDONED)
      std::fprintf(stderr, "zuvo: the play history's file stayed locked by another program; not recorded: %s\n",
                   line.c_str());
    written(outcome == history_writer::Outcome::MADE && *made);
  };
  history_writer::queue_append(std::move(change), wait_if_alone);
}

// The load numbered `load`, on its worker: the file's records go to the list as rows
// built here, a step at a time, the next step built while the one before is placed.
void run_load(std::uint64_t load, std::stop_token stop) {
  const std::string path = history_file_path();
  if (path.empty()) return;
  history_file::remove_leftovers(std::filesystem::path(path).parent_path());
  if (!win::is_initialised()) return;  // no window system: no list to fill
  std::unique_ptr<history_file::Reader> reader;
  {
    std::lock_guard lock(g_file_mutex);
    reader = std::make_unique<history_file::Reader>(path, stop);
    post_load_start(load);
  }
  const auto flow = std::make_shared<LoadFlow>();
  std::vector<HistoryRecord> records;
  int rows_read = 0;  // the list is emptied when the load starts
  while (reader->next(records, LOAD_BLOCK_BYTES)) {
    for (std::size_t at = 0; at < records.size(); at += LOAD_ROWS_PER_STEP) {
      const std::span<HistoryRecord> step =
          std::span(records).subspan(at, std::min(records.size() - at, LOAD_ROWS_PER_STEP));
      std::vector<ui::ListViewRow> rows = history_rows(rows_read + 1, step);
      rows_read += static_cast<int>(step.size());
      auto place = [load, rows = std::move(rows)]() mutable { place_rows(load, std::move(rows)); };
      if (!post_load_step(load, flow, stop, std::move(place))) return;
    }
    records.clear();
  }
  if (!post_load_step(load, flow, stop, [load] { end_load(load); })) return;
  // The load ends when the list shows what it read.
  std::unique_lock lock(flow->mutex);
  flow->delivered.wait(lock, stop, [&] { return flow->in_flight == 0; });
}

}  // namespace

std::string history_file_path() {
  const fs::path folder = shell::temp_folder();
  if (folder.empty()) return {};
  return (folder / HISTORY_FILE_NAME).string();
}

std::string history_date_today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::to_string(local.tm_year + 1900) + "." + std::to_string(local.tm_mon + 1) + "." +
         std::to_string(local.tm_mday);
}

bool append_history_record(const HistoryRecord& record) {
  std::promise<bool> written;
  std::future<bool> result = written.get_future();
  queue_append(record, [&written](bool w) { written.set_value(w); }, true);
  return result.get();
}

void queue_history_record(const HistoryRecord& record) {
  queue_append(record, [](bool) {}, false);
}

std::vector<HistoryRecord> read_history_records() {
  const std::string path = history_file_path();
  if (path.empty()) return {};
  std::unique_ptr<history_file::Reader> reader;
  {
    std::lock_guard lock(g_file_mutex);
    reader = std::make_unique<history_file::Reader>(path);
  }
  std::vector<HistoryRecord> records;
  while (reader->next(records)) {
  }
  return records;
}

void load_history_list() {
  const std::uint64_t load = ++g_list_generation;
  start_worker("history load", [load](std::stop_token stop) { run_load(load, stop); });
}

void start_history_play_thread() {
  // The selected row as a song to play (not recorded again, the volume left as it is).
  SongToPlay song;
  song.apply_volume = false;
  song.record_history = false;
  std::string date;
  ui::on_ui_thread([&] {
    ui::ListView* list = g_history_list.get();
    if (!list) return;
    const int row = list->selected_row();
    if (row < 1) return;
    song.title = list->cell_text(row, COLUMN_TITLE);
    song.media_url = list->cell_text(row, COLUMN_MEDIA_URL);
    song.cover_url = list->cell_text(row, COLUMN_COVER_URL);
    date = list->cell_text(row, COLUMN_DATE);
    if (g_search_list) song.search_index = g_search_list->selected_index();
  });
  if (song.media_url.empty()) return;  // no row selected
  if (date != history_date_today()) {
    // The service's addresses last a day: an older entry cannot be played.
    ui::MessageBoxOptions options;
    options.type = ui::MSGBOX_TYPE_OK;
    options.title = std::string(HISTORY_EXPIRED_TITLE);
    options.icon = ui::MSGBOX_ICON_EXCLAMATION;
    ui::show_message_box(g_main_hwnd, HISTORY_EXPIRED_MESSAGE, options);
    return;
  }
  g_lyrics_offset = 0;
  song.lyrics_title = song.title;
  song.lyrics_search = search_lyrics_for_history;
  start_song(std::move(song), "history play");
}

void clear_history() {
  ui::MessageBoxOptions options;
  options.type = ui::MSGBOX_TYPE_YES_NO;
  options.title = std::string(CLEAR_HISTORY_TITLE);
  options.icon = ui::MSGBOX_ICON_EXCLAMATION;
  if (ui::show_message_box(g_main_hwnd, CLEAR_HISTORY_QUESTION, options) != ui::MSGBOX_RESULT_YES) return;
  const std::string path = history_file_path();
  history_writer::Change change;
  change.attempt = [path](std::uint64_t) {
    if (path.empty()) return history_file::TryResult::DONE;
    return under_file_mutex([&] { return history_file::remove_file(path); });
  };
  change.finished = [](history_writer::Outcome outcome) {
    if (outcome == history_writer::Outcome::ABANDONED)
      std::fprintf(stderr, "zuvo: the play history's file stayed locked by another program; it was not cleared\n");
  };
  const std::uint64_t clearing = history_writer::queue_clear(std::move(change));
  win::run_on_ui_thread([clearing] { show_cleared(clearing); });
}

}  // namespace app
