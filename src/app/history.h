// The play history: the file "dizhi.txt" in the private temporary folder, one record per
// song started from the search results, and the history page's list built from it.
//
// A record is five fields joined by "|" (title, artist, media URL, cover URL, the date as
// year.month.day); records are joined by CR LF, oldest first, no CR LF after the last.
// The file is GB18030 (GBK-compatible). A "|", CR, LF or zero byte inside a field is
// written as a blank, so a record always reads back as the five fields it was written
// with. The file is only appended to: a record costs one write at its end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr std::string_view HISTORY_FILE_NAME = "dizhi.txt";
inline constexpr std::string_view HISTORY_EXPIRED_MESSAGE =
    "额，链接过期了额！(PS：历史音乐一天之后就会失效，因为网站的更新，和软件无关！)";
inline constexpr std::string_view HISTORY_EXPIRED_TITLE = "完了= =";
inline constexpr std::string_view CLEAR_HISTORY_QUESTION = "您确定要清空你听过的历史吗？删除后将不可恢复！";
inline constexpr std::string_view CLEAR_HISTORY_TITLE = "确定";

struct HistoryRecord {
  std::string title;      // "author - title" as the song list shows it
  std::string artist;
  std::string media_url;
  std::string cover_url;
  std::string date;       // "2015.11.3"
  bool operator==(const HistoryRecord&) const = default;
};

// The history file's path: the private temporary folder + HISTORY_FILE_NAME.
std::string history_file_path();
// Today's local date as the file writes it: year.month.day without leading zeros.
std::string history_date_today();

// Any thread. Has the history writer (history_writer.h) append the record to the file
// (under the file's lock, written at its end and flushed to the disk) and returns at
// once; the record's row is added to the history list once it is written, unless the
// history was cleared after it was asked for. Records are written in the order they
// are asked for, clearings in between; one that cannot be written by the end of
// shut-down (another program holds the file's lock) is named on stderr.
void queue_history_record(const HistoryRecord& record);
// Not on the UI thread. The same, and waits until the record is written: false, with
// the file left as it was, when it could not be (also when the file exists but cannot
// be read, or a clearing came first).
bool append_history_record(const HistoryRecord& record);
// Not on the UI thread (it waits while another program holds the file's lock; a
// checking build aborts there). The records of the file, oldest first; a missing or unreadable file gives
// none. The whole file is read: zero bytes are left out, and a record with missing
// fields reads them as empty texts.
std::vector<HistoryRecord> read_history_records();

// Any thread. Removes what interrupted appends of earlier versions left beside the
// file, then reads the file on a worker and replaces the rows of the history list with
// its records, handed to the UI thread a block at a time; the newest load wins, and
// records appended meanwhile follow its rows.
void load_history_list();
// The history list's row click: plays the selected entry on a worker when it was
// recorded today, else shows the expiry message.
void start_history_play_thread();
// The clear button: asks, then empties the list at once and has the history writer
// delete the file after the appends asked for before (which it drops when they are not
// written yet). The UI thread never waits for the file.
void clear_history();

}  // namespace app
