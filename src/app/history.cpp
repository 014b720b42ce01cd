#include "app/history.h"

#include "app/globals.h"
#include "app/playback.h"
#include "app/workers.h"
#include "platform/shell/shell.h"
#include "platform/text/encoding.h"
#include "platform/win/win.h"
#include "ui_controls/message_box.h"
#include "ui_core/framework.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

namespace app {
namespace {

namespace fs = std::filesystem;

// The history list's columns.
constexpr int COLUMN_TITLE = 2;
constexpr int COLUMN_ARTIST = 3;
constexpr int COLUMN_MEDIA_URL = 4;
constexpr int COLUMN_COVER_URL = 5;
constexpr int COLUMN_DATE = 6;

constexpr std::string_view RECORD_SEPARATOR = "\r\n";
constexpr char FIELD_SEPARATOR = '|';
constexpr std::size_t FIELD_COUNT = 5;

// Every change of the file (and a read, so it never sees a half-made one) holds this;
// it keeps appends from play threads started together from losing each other's record.
std::mutex g_file_mutex;

// The number of the latest load of the list, or of the clearing that made every load
// before it stale. Only the load holding the latest number fills the list.
std::atomic<std::uint64_t> g_list_generation{0};

// A field as the file can hold it: its separators and line breaks become blanks.
std::string file_field(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == FIELD_SEPARATOR || c == '\r' || c == '\n') c = ' ';
  return out;
}

std::string record_text(const HistoryRecord& record) {
  return file_field(record.title) + FIELD_SEPARATOR + file_field(record.artist) + FIELD_SEPARATOR +
         file_field(record.media_url) + FIELD_SEPARATOR + file_field(record.cover_url) + FIELD_SEPARATOR +
         file_field(record.date);
}

// The file's bytes up to a first zero byte; empty when it is missing or unreadable.
std::string read_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (const std::size_t zero = bytes.find('\0'); zero != std::string::npos) bytes.resize(zero);
  return bytes;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Writes the bytes to a new file beside path, then renames it over path: whoever reads
// path sees the old file or the new one, never a part of either.
bool replace_file(const std::string& path, std::string_view bytes) {
  std::string temporary = path + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = write_all(fd, bytes) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

std::vector<HistoryRecord> parse_records(std::string_view text) {
  std::vector<HistoryRecord> records;
  if (text.empty()) return records;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(RECORD_SEPARATOR, start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // The piece after a closing separator is no record.
    if (last && line.empty()) break;
    std::vector<std::string> fields;
    std::size_t from = 0;
    while (fields.size() < FIELD_COUNT) {
      const std::size_t bar = line.find(FIELD_SEPARATOR, from);
      fields.emplace_back(line.substr(from, bar == std::string_view::npos ? line.size() - from : bar - from));
      if (bar == std::string_view::npos) break;
      from = bar + 1;
    }
    fields.resize(FIELD_COUNT);  // a short record: the missing fields are empty
    records.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
    if (last) break;
    start = end + RECORD_SEPARATOR.size();
  }
  return records;
}

// UI thread: the list's rows become the records, numbered from 1, in one step.
void fill_list(const std::vector<HistoryRecord>& records) {
  ui::ListView* list = g_history_list.get();
  if (!list || !list->handle()) return;
  list->clear_rows();
  int number = 0;
  for (const HistoryRecord& record : records) {
    const int row = list->insert_row({}, std::to_string(++number));  // the "ID" column
    if (row == 0) break;
    list->set_cell_text(row, COLUMN_TITLE, record.title, false);
    list->set_cell_text(row, COLUMN_ARTIST, record.artist, false);
    list->set_cell_text(row, COLUMN_MEDIA_URL, record.media_url, false);
    list->set_cell_text(row, COLUMN_COVER_URL, record.cover_url, false);
    list->set_cell_text(row, COLUMN_DATE, record.date, false);
  }
  list->redraw_rows_from(1);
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
  const std::string path = history_file_path();
  if (path.empty()) return false;
  const std::string line = text::from_utf8(record_text(record), text::Encoding::GB18030);
  std::lock_guard lock(g_file_mutex);
  std::string content = read_file_bytes(path);
  if (!content.empty()) content += RECORD_SEPARATOR;
  content += line;
  return replace_file(path, content);
}

std::vector<HistoryRecord> read_history_records() {
  const std::string path = history_file_path();
  if (path.empty()) return {};
  std::string bytes;
  {
    std::lock_guard lock(g_file_mutex);
    bytes = read_file_bytes(path);
  }
  return parse_records(text::to_utf8(bytes, text::Encoding::GB18030));
}

void load_history_list() {
  const std::uint64_t generation = ++g_list_generation;
  start_worker("history load", [generation](std::stop_token stop) {
    std::vector<HistoryRecord> records = read_history_records();
    if (stop.stop_requested() || generation != g_list_generation) return;
    win::run_on_ui_thread([&] {
      // A later load (or a clearing) since this one began has the last word.
      if (generation == g_list_generation) fill_list(records);
    });
  });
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
  start_song(std::move(song), "history play");
}

void clear_history() {
  ui::MessageBoxOptions options;
  options.type = ui::MSGBOX_TYPE_YES_NO;
  options.title = std::string(CLEAR_HISTORY_TITLE);
  options.icon = ui::MSGBOX_ICON_EXCLAMATION;
  if (ui::show_message_box(g_main_hwnd, CLEAR_HISTORY_QUESTION, options) != ui::MSGBOX_RESULT_YES) return;
  const std::string path = history_file_path();
  {
    std::lock_guard lock(g_file_mutex);
    std::error_code error;
    if (!path.empty()) fs::remove(path, error);
    // What was read before the file went must not come back into the list.
    ++g_list_generation;
  }
  ui::on_ui_thread([] {
    if (g_history_list) g_history_list->clear_rows();
  });
}

}  // namespace app
