#include "platform/transfer/partial_files.h"

#include "platform/shell/write_all.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace transfer {

namespace {

// aria2 writes a piece in flight in blocks of this many bytes, one bit each.
constexpr std::uint64_t BLOCK_BYTES = 16 * 1024;

// Removes what is at name, a link as a link.
void remove_entry(int dir, const std::string& name) { ::unlinkat(dir, name.c_str(), 0); }

std::uint64_t big_endian(std::string_view bytes, std::size_t at, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The highest set bit of a bitfield (the first bit is the high bit of its first byte);
// nothing when no bit is set.
std::optional<std::uint64_t> last_set_bit(std::string_view bits) {
  for (std::size_t i = bits.size(); i-- > 0;) {
    const auto byte = static_cast<unsigned char>(bits[i]);
    for (std::uint64_t bit = 8; bit-- > 0;) {
      if (byte & (0x80u >> bit)) return i * 8 + bit;
    }
  }
  return std::nullopt;
}

// The control record to go on from: the control file's, or good_control's when the file
// was cut (and good_control is written back over it); nothing when neither is whole.
std::optional<ControlRecord> usable_control(int dir, const std::string& control,
                                            const std::optional<std::string>& good_control) {
  const std::optional<std::string> bytes = read_own_file(dir, control, MAX_CONTROL_BYTES);
  if (std::optional<ControlRecord> record = bytes ? read_control_record(*bytes) : std::nullopt) return record;
  if (!good_control) return std::nullopt;
  const std::optional<ControlRecord> good = read_control_record(*good_control);
  if (!good || !replace_file(dir, control, *good_control)) return std::nullopt;
  return good;
}

}  // namespace

std::optional<FileIdentity> own_regular_file(int dir, const std::string& name) {
  struct stat s {};
  if (::fstatat(dir, name.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(s.st_mode) || s.st_uid != ::geteuid() ||
      s.st_nlink != 1) {
    return std::nullopt;
  }
  return FileIdentity{static_cast<std::uint64_t>(s.st_dev), static_cast<std::uint64_t>(s.st_ino)};
}

bool entry_exists(int dir, const std::string& name) {
  struct stat s {};
  return ::fstatat(dir, name.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0;
}

std::optional<std::string> read_own_file(int dir, const std::string& name, std::size_t limit) {
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat s {};
  std::optional<std::string> bytes;
  if (::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && s.st_uid == ::geteuid() &&
      static_cast<std::uint64_t>(s.st_size) <= limit) {
    bytes.emplace();
    char block[65536];
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || bytes->size() + static_cast<std::size_t>(n) > limit) {
        bytes.reset();
        break;
      }
      bytes->append(block, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return bytes;
}

bool replace_file(int dir, const std::string& name, std::string_view bytes) {
  const std::string scratch = name + "~";
  remove_entry(dir, scratch);
  // Created afresh: an entry put under the scratch name meanwhile makes this fail.
  const int fd = ::openat(dir, scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = shell::write_all(fd, bytes);
  const bool closed = ::close(fd) == 0;
  // rename replaces a link at name by the file; it never writes through it.
  if (!written || !closed || ::renameat(dir, scratch.c_str(), dir, name.c_str()) != 0) {
    remove_entry(dir, scratch);
    return false;
  }
  return true;
}

std::optional<ControlRecord> read_control_record(std::string_view b) {
  // version 2, extension 4, info hash length 4 (0: no info hash), piece length 4, total
  // length 8, upload length 8, bitfield length 4, the bitfield, the count of pieces in
  // flight 4, then per piece: index 4, length 4, bitfield length 4, its bitfield (a bit
  // a block).
  constexpr std::size_t HEAD = 2 + 4 + 4 + 4 + 8 + 8 + 4;
  if (b.size() < HEAD || big_endian(b, 0, 2) != 1 || big_endian(b, 6, 4) != 0) return std::nullopt;
  const std::uint64_t piece = big_endian(b, 10, 4);
  const std::uint64_t total = big_endian(b, 14, 8);
  const std::uint64_t bitfield = big_endian(b, 30, 4);
  if (piece == 0 || total == 0 || total > (std::uint64_t{1} << 62)) return std::nullopt;
  const std::uint64_t pieces = (total + piece - 1) / piece;
  if (bitfield != (pieces + 7) / 8 || b.size() - HEAD < bitfield + 4) return std::nullopt;
  std::uint64_t done_end = 0;
  if (const auto last = last_set_bit(b.substr(HEAD, bitfield))) {
    if (*last >= pieces) return std::nullopt;
    done_end = std::min(total, (*last + 1) * piece);
  }
  std::size_t at = HEAD + bitfield;
  std::uint64_t in_flight = big_endian(b, at, 4);
  at += 4;
  while (in_flight-- > 0) {
    if (b.size() - at < 12) return std::nullopt;
    const std::uint64_t index = big_endian(b, at, 4);
    const std::uint64_t length = big_endian(b, at + 4, 4);
    const std::uint64_t piece_bitfield = big_endian(b, at + 8, 4);
    at += 12;
    if (index >= pieces || length > piece || b.size() - at < piece_bitfield) return std::nullopt;
    if (const auto last = last_set_bit(b.substr(at, piece_bitfield))) {
      if (*last * BLOCK_BYTES >= length) return std::nullopt;
      done_end = std::max(done_end, std::min(total, index * piece + std::min(length, (*last + 1) * BLOCK_BYTES)));
    }
    at += piece_bitfield;
  }
  if (at != b.size()) return std::nullopt;
  return ControlRecord{static_cast<std::int64_t>(total), static_cast<std::int64_t>(done_end)};
}

PartialStart prepare_partial_files(int dir, const std::string& name, const std::optional<Validators>& now,
                                   const std::optional<std::string>& good_control) {
  const std::string control = name + std::string(CONTROL_SUFFIX);
  remove_entry(dir, name + std::string(CONTROL_SCRATCH_SUFFIX));
  const bool had_file = entry_exists(dir, name);
  // Anything but a regular file of this user is not a part of our download: a link
  // would have the engine write the server's bytes through it.
  bool planted = false;
  for (const std::string& entry : {name, control, name + std::string(VALIDATORS_SUFFIX)}) {
    if (entry_exists(dir, entry) && !own_regular_file(dir, entry)) {
      remove_entry(dir, entry);
      planted = true;
    }
  }
  PartialStart start;
  struct stat file {};
  if (!planted && ::fstatat(dir, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0) {
    const std::optional<Validators> kept = read_validators(dir, name);
    if (kept && kept->complete && kept->size >= 0 && file.st_size == kept->size && now && same_version(*kept, *now)) {
      start.complete = true;
      start.validators = kept;
      return start;
    }
    // A source that did not tell its version now may serve another: nothing is gone on
    // from on the kept validators alone.
    const std::optional<ControlRecord> record =
        kept && !kept->complete && kept->identify() && now && same_version(*kept, *now) && entry_exists(dir, control)
            ? usable_control(dir, control, good_control)
            : std::nullopt;
    // A control file saved ahead of its data (the file cut, as by a power loss) would
    // have aria2 take bytes that are not there for done.
    if (record && (kept->size < 0 || record->total == kept->size) && file.st_size >= record->done_end &&
        file.st_size <= record->total) {
      start.resume = true;
      start.validators = kept;
      return start;
    }
  }
  // What is there is no part of the version fetched now: it is written afresh.
  start.written_afresh = had_file;
  remove_partial_files_at(dir, name);
  if (now && now->identify() && write_validators(dir, name, *now)) start.validators = now;
  return start;
}

void mark_complete(int dir, const std::string& name, std::int64_t size) {
  std::optional<Validators> v = read_validators(dir, name);
  if (!v) return;
  if (v->size >= 0 && v->size != size) {
    remove_entry(dir, name + std::string(VALIDATORS_SUFFIX));
    return;
  }
  v->size = size;
  v->complete = true;
  if (!write_validators(dir, name, *v)) remove_entry(dir, name + std::string(VALIDATORS_SUFFIX));
}

void remove_partial_files_at(int dir, const std::string& name) {
  for (const std::string_view suffix : {std::string_view(), CONTROL_SUFFIX, CONTROL_SCRATCH_SUFFIX, VALIDATORS_SUFFIX}) {
    remove_entry(dir, name + std::string(suffix));
  }
}

}  // namespace transfer
