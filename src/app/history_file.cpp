#include "app/history_file.h"

#include "platform/shell/write_all.h"
#include "platform/text/encoding.h"
#include "platform/win/stop_wait.h"
#include "platform/win/thread_check.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace app::history_file {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view RECORD_SEPARATOR = "\r\n";
constexpr char FIELD_SEPARATOR = '|';
constexpr std::size_t FIELD_COUNT = 5;
// What an earlier version's interrupted append left: the file's name, a dot and the
// six characters mkstemp makes.
constexpr std::string_view LEFTOVER_PREFIX = "dizhi.txt.";
constexpr std::size_t LEFTOVER_SUFFIX_LENGTH = 6;

// A field as the file can hold it: its separators, line breaks and zero bytes become
// blanks, so the record keeps its five fields and the file its records.
std::string file_field(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == FIELD_SEPARATOR || c == '\r' || c == '\n' || c == '\0') c = ' ';
  return out;
}

// A file descriptor closed when it goes.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// flock, resumed when a signal interrupts it.
int lock_file(int fd, int operation) {
  int result;
  do result = flock(fd, operation);
  while (result != 0 && errno == EINTR);
  return result;
}

enum class Lock {
  HELD,
  BUSY,  // another open file (of this process or another) holds it
  NONE,  // the file system has no locks: the change goes on without one, as it would
         // with a single program running
};

Lock try_lock(int fd, int operation) {
  if (lock_file(fd, operation | LOCK_NB) == 0) return Lock::HELD;
  return errno == EWOULDBLOCK ? Lock::BUSY : Lock::NONE;
}

// Waits for the lock, trying again at the writer's pace, until stop is requested
// (BUSY then).
Lock wait_for_lock(int fd, int operation, std::stop_token stop) {
  for (int tries = 0;; ++tries) {
    const Lock got = try_lock(fd, operation);
    if (got != Lock::BUSY || stop.stop_requested()) return got;
    win::wait_unless_stopped(stop, lock_retry_period(tries));
  }
}

bool read_at(int fd, char* into, std::size_t count, off_t offset) {
  while (count > 0) {
    const ssize_t got = pread(fd, into, count, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    into += got, count -= static_cast<std::size_t>(got), offset += got;
  }
  return true;
}

HistoryRecord record_from_line(std::string_view line) {
  std::string fields[FIELD_COUNT];
  std::size_t from = 0;
  for (std::size_t f = 0; f < FIELD_COUNT; ++f) {
    const std::size_t bar = line.find(FIELD_SEPARATOR, from);
    fields[f] = std::string(line.substr(from, bar == std::string_view::npos ? line.size() - from : bar - from));
    if (bar == std::string_view::npos) break;
    from = bar + 1;
  }
  return {std::move(fields[0]), std::move(fields[1]), std::move(fields[2]), std::move(fields[3]),
          std::move(fields[4])};
}

// The records of bytes that end at a record's end: every piece before a CR LF, and
// the piece after the last CR LF when it is not empty.
void add_records(std::string_view bytes, std::vector<HistoryRecord>& records) {
  std::string text = text::to_utf8(bytes, text::Encoding::GB18030);
  // Zero bytes are damage, never written by the program: they are left out.
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find(RECORD_SEPARATOR);
    if (end == std::string_view::npos) {
      records.push_back(record_from_line(rest));
      break;
    }
    records.push_back(record_from_line(rest.substr(0, end)));
    rest.remove_prefix(end + RECORD_SEPARATOR.size());
  }
}

// The last two bytes of the file's first `size` bytes that are not zero bytes (fewer
// when it has fewer), as the reader, which leaves zero bytes out, sees its end.
bool read_tail(int fd, off_t size, std::string& tail) {
  constexpr off_t BLOCK = 4096;
  char block[BLOCK];
  tail.clear();
  for (off_t end = size; end > 0 && tail.size() < 2;) {
    const off_t from = std::max<off_t>(end - BLOCK, 0);
    if (!read_at(fd, block, static_cast<std::size_t>(end - from), from)) return false;
    for (off_t i = end - from; i > 0 && tail.size() < 2; --i)
      if (block[i - 1] != '\0') tail.insert(tail.begin(), block[i - 1]);
    end = from;
  }
  return true;
}

}  // namespace

std::chrono::milliseconds lock_retry_period(int tries) {
  return std::min(LOCK_RETRY_FIRST * (1 << std::min(tries, 10)), LOCK_RETRY_LONGEST);
}

HistoryRecord stored_record(const HistoryRecord& record) {
  return {file_field(record.title), file_field(record.artist), file_field(record.media_url),
          file_field(record.cover_url), file_field(record.date)};
}

std::string record_line(const HistoryRecord& stored) {
  return stored.title + FIELD_SEPARATOR + stored.artist + FIELD_SEPARATOR + stored.media_url + FIELD_SEPARATOR +
         stored.cover_url + FIELD_SEPARATOR + stored.date;
}

std::string encode_record(const HistoryRecord& stored) {
  return text::from_utf8(record_line(stored), text::Encoding::GB18030);
}

TryResult append_record(const std::string& path, std::string_view encoded, bool& written) {
  written = false;
  for (;;) {
    // Read and write: a file this program may not read is not written either.
    const Fd fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) return TryResult::DONE;
    if (try_lock(fd.get(), LOCK_EX) == Lock::BUSY) return TryResult::BUSY;
    struct stat info {};
    if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return TryResult::DONE;
    // Removed (another program cleared the history) since it was opened: the record goes
    // into the file the path names now.
    if (info.st_nlink == 0) continue;
    const off_t size = info.st_size;
    // The separator goes before the record unless the file already ends with one (or
    // with its CR, which the LF completes).
    std::string tail;
    if (!read_tail(fd.get(), size, tail)) return TryResult::DONE;
    std::string bytes;
    if (!tail.empty() && !tail.ends_with(RECORD_SEPARATOR)) bytes = tail.ends_with('\r') ? "\n" : RECORD_SEPARATOR;
    bytes += encoded;
    if (lseek(fd.get(), size, SEEK_SET) != size || !shell::write_all(fd.get(), bytes) || fdatasync(fd.get()) != 0) {
      // What was written of it goes again: the file stays as it was.
      if (ftruncate(fd.get(), size) == 0) fdatasync(fd.get());
      return TryResult::DONE;
    }
    written = true;
    return TryResult::DONE;
  }
}

TryResult remove_file(const std::string& path) {
  const Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.get() < 0 && errno == ENOENT) return TryResult::DONE;
  if (fd.get() >= 0 && try_lock(fd.get(), LOCK_EX) == Lock::BUSY) return TryResult::BUSY;
  std::error_code ignored;
  fs::remove(path, ignored);
  return TryResult::DONE;
}

void remove_leftovers(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() != LEFTOVER_PREFIX.size() + LEFTOVER_SUFFIX_LENGTH || !name.starts_with(LEFTOVER_PREFIX))
      continue;
    const std::string_view suffix = std::string_view(name).substr(LEFTOVER_PREFIX.size());
    const bool made_by_mkstemp = std::all_of(suffix.begin(), suffix.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    std::error_code ignored;
    if (made_by_mkstemp && it->is_regular_file(ignored) && !it->is_symlink(ignored)) fs::remove(it->path(), ignored);
  }
}

Reader::Reader(const std::string& path, std::stop_token stop) {
  // It may wait for another program's append.
  win::assert_off_ui_thread("opening the history file");
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ < 0) return;
  struct stat info {};
  const Lock got = wait_for_lock(fd_, LOCK_SH, stop);
  if (got == Lock::BUSY) return;  // stopped while another process held it
  const bool ok = fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
  if (got == Lock::HELD) lock_file(fd_, LOCK_UN);
  if (ok) end_ = info.st_size;
}

Reader::~Reader() {
  if (fd_ >= 0) close(fd_);
}

bool Reader::next(std::vector<HistoryRecord>& records, std::size_t block_bytes) {
  win::assert_off_ui_thread("reading the history file");
  if (fd_ < 0 || at_ >= end_) return false;
  std::string block = std::move(carry_);
  carry_.clear();
  const std::size_t wanted = static_cast<std::size_t>(std::min<off_t>(end_ - at_, static_cast<off_t>(block_bytes)));
  const std::size_t kept = block.size();
  block.resize(kept + wanted);
  if (!read_at(fd_, block.data() + kept, wanted, at_)) {
    // The file shrank or failed under us: what was read so far is all there is.
    block.resize(kept);
    at_ = end_;
  } else {
    at_ += static_cast<off_t>(wanted);
  }
  if (at_ < end_) {
    // The part after the last CR LF is a record the next block ends.
    const std::size_t last = block.rfind(RECORD_SEPARATOR);
    const std::size_t cut = last == std::string::npos ? 0 : last + RECORD_SEPARATOR.size();
    carry_.assign(block, cut, std::string::npos);
    block.resize(cut);
  }
  add_records(block, records);
  return true;
}

}  // namespace app::history_file
