#include "platform/transfer/partial_files.h"

#include "platform/shell/write_all.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace transfer {

namespace {

// aria2 saves its control file as this name first, then renames it.
constexpr std::string_view CONTROL_SCRATCH_SUFFIX = "__temp";

bool entry_exists(const std::string& path) {
  struct stat s {};
  return ::lstat(path.c_str(), &s) == 0;
}

// Removes what is at path, a link as a link.
void remove_entry(const std::string& path) { ::unlink(path.c_str()); }

std::uint64_t big_endian(std::string_view bytes, std::size_t at, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Whether the control file is whole and records `size` (when known), made whole again
// from good_control when it is not.
bool control_file_usable(const std::string& control, std::int64_t size, const std::optional<std::string>& good_control) {
  const std::optional<std::string> bytes = read_own_file(control, MAX_CONTROL_BYTES);
  std::optional<std::int64_t> total = bytes ? control_file_total(*bytes) : std::nullopt;
  if (!total && good_control && control_file_total(*good_control) && replace_file(control, *good_control)) {
    total = control_file_total(*good_control);
  }
  return total && (size < 0 || *total == size);
}

}  // namespace

std::optional<FileIdentity> own_regular_file(const std::string& path) {
  struct stat s {};
  if (::lstat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode) || s.st_uid != ::geteuid() || s.st_nlink != 1) {
    return std::nullopt;
  }
  return FileIdentity{static_cast<std::uint64_t>(s.st_dev), static_cast<std::uint64_t>(s.st_ino)};
}

std::optional<std::string> read_own_file(const std::string& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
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

bool replace_file(const std::string& path, std::string_view bytes) {
  const std::string scratch = path + "~";
  remove_entry(scratch);
  // Created afresh: an entry planted under the scratch name meanwhile makes this fail.
  const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = shell::write_all(fd, bytes);
  const bool closed = ::close(fd) == 0;
  // rename replaces a link at path by the file; it never writes through it.
  if (!written || !closed || ::rename(scratch.c_str(), path.c_str()) != 0) {
    remove_entry(scratch);
    return false;
  }
  return true;
}

std::optional<std::int64_t> control_file_total(std::string_view b) {
  // version 2, extension 4, info hash length 4 (0: no info hash), piece length 4, total
  // length 8, upload length 8, bitfield length 4, the bitfield, the count of pieces in
  // flight 4, then per piece: index 4, length 4, bitfield length 4, its bitfield.
  constexpr std::size_t HEAD = 2 + 4 + 4 + 4 + 8 + 8 + 4;
  if (b.size() < HEAD || big_endian(b, 0, 2) != 1 || big_endian(b, 6, 4) != 0) return std::nullopt;
  const std::uint64_t piece = big_endian(b, 10, 4);
  const std::uint64_t total = big_endian(b, 14, 8);
  const std::uint64_t bitfield = big_endian(b, 30, 4);
  if (piece == 0 || total == 0 || total > (std::uint64_t{1} << 62)) return std::nullopt;
  const std::uint64_t pieces = (total + piece - 1) / piece;
  if (bitfield != (pieces + 7) / 8 || b.size() - HEAD < bitfield + 4) return std::nullopt;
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
    at += piece_bitfield;
  }
  if (at != b.size()) return std::nullopt;
  return static_cast<std::int64_t>(total);
}

PartialStart prepare_partial_files(const std::string& local_file, const std::optional<Validators>& now,
                                   const std::optional<std::string>& good_control) {
  const std::string control = local_file + std::string(CONTROL_SUFFIX);
  remove_entry(control + std::string(CONTROL_SCRATCH_SUFFIX));
  const bool had_file = entry_exists(local_file);
  // Anything but a regular file of this user is not a part of our download: a link
  // another user planted would have the engine write the server's bytes through it.
  bool planted = false;
  for (const std::string& name : {local_file, control, local_file + std::string(VALIDATORS_SUFFIX)}) {
    if (entry_exists(name) && !own_regular_file(name)) {
      remove_entry(name);
      planted = true;
    }
  }
  PartialStart start;
  const bool has_file = entry_exists(local_file);
  if (has_file && entry_exists(control) && !planted) {
    const std::optional<Validators> kept = read_validators(local_file);
    // A source that did not tell its version now may serve another: nothing is gone on
    // from on the kept validators alone.
    if (kept && kept->identify() && now && same_version(*kept, *now) &&
        control_file_usable(control, kept->size, good_control)) {
      start.resume = true;
      start.validators = kept;
      return start;
    }
  }
  // What is there is no part of the version fetched now: it is written afresh.
  start.written_afresh = had_file;
  remove_partial_files_now(local_file);
  if (now && now->identify() && write_validators(local_file, *now)) start.validators = now;
  return start;
}

void remove_partial_files_now(const std::string& local_file) {
  remove_entry(local_file);
  remove_entry(local_file + std::string(CONTROL_SUFFIX));
  remove_entry(local_file + std::string(VALIDATORS_SUFFIX));
}

}  // namespace transfer
