// The play history file itself: its record format, appending one record, and reading
// its records a block at a time. The list and the handlers around it are in history.h.
//
// The file is only ever appended to (or removed whole): an append writes the new
// record's bytes at the end with one write and flushes them to the disk, so a program
// killed at any moment leaves every earlier record as it was. At worst the last record
// is cut short; it then reads as a record with its missing fields empty.
#pragma once

#include "app/history.h"

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace app::history_file {

// The record as the file keeps it: "|", CR, LF and zero bytes in its fields made
// blanks, so it reads back as the five fields it is written with.
HistoryRecord stored_record(const HistoryRecord& record);
// A stored record's bytes in the file: its five fields joined by "|", in GB18030.
// A stored record's five fields joined by "|", as one line of the file reads (UTF-8).
std::string record_line(const HistoryRecord& stored);
std::string encode_record(const HistoryRecord& stored);

// The pace at which a lock another program holds is tried again: soon at first, then
// ever less often, up to the longest pause.
inline constexpr std::chrono::milliseconds LOCK_RETRY_FIRST{2};
inline constexpr std::chrono::milliseconds LOCK_RETRY_LONGEST{50};
// The pause before the next try after `tries` tries.
std::chrono::milliseconds lock_retry_period(int tries);

// What one try at a change of the file came to.
enum class TryResult {
  DONE,    // made (or, for an append, refused for good: see append_record)
  BUSY,    // another program holds the file's lock: nothing was changed, try again later
};

// Appends the encoded record to the file at path (made when missing), after a CR LF
// unless the file is empty or already ends with one (zero bytes at its end left aside,
// as the reader leaves them out). Other processes are kept out with a lock on the file,
// which is never waited for: BUSY when another holds it. The caller keeps this
// process's threads out. `written` is false, with the file unchanged, when the file
// cannot be opened for reading and writing, its end cannot be read, or the record
// cannot be written whole and flushed.
TryResult append_record(const std::string& path, std::string_view encoded, bool& written);

// Removes the file at path, under its lock (BUSY, with the file left, when another
// program holds it). A missing file is DONE.
TryResult remove_file(const std::string& path);

// Removes what an interrupted append of an earlier version of the program left in the
// folder: files named "dizhi.txt." followed by six letters or digits. Nothing else.
void remove_leftovers(const std::filesystem::path& folder);

// Reads the records of the file as it was when opened, a block at a time. The whole
// file is read: a damaged stretch (zero bytes, bytes that are no GB18030) does not end
// the reading; its zero bytes are left out and its bad bytes read as U+FFFD. Never on
// the UI thread (win::assert_off_ui_thread): a history may be millions of records.
class Reader {
 public:
  // Opens the file; a missing or unreadable file reads as no records. Another process's
  // append is waited for, so that what is read ends at a record's end; a stop request
  // ends that wait, and the file then reads as no records.
  explicit Reader(const std::string& path, std::stop_token stop = {});
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // The records that end in the next block of at least block_bytes of the file (all
  // that are left at its end), appended to records; false once everything was read.
  bool next(std::vector<HistoryRecord>& records, std::size_t block_bytes = 256 * 1024);

 private:
  int fd_ = -1;
  off_t end_ = 0;  // the file's size when it was opened
  off_t at_ = 0;
  std::string carry_;  // the start of a record that the block read last did not end
};

}  // namespace app::history_file
