#include "platform/transfer/work_folder.h"

#include "platform/shell/write_all.h"
#include "platform/transfer/partial_files.h"
#include "platform/transfer/transfer.h"
#include "platform/win/thread_check.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

namespace transfer {

namespace {

namespace fs = std::filesystem;

// aria2's code for a file or folder that could not be made.
constexpr int ERROR_CANNOT_CREATE = 16;
// A copy looks at its stop between blocks of this many bytes.
constexpr std::size_t COPY_BLOCK = 1u << 20;

int open_folder_at(int at, const char* name, int flags) {
  return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
}

FileIdentity identity_of(const struct stat& s) {
  return FileIdentity{static_cast<std::uint64_t>(s.st_dev), static_cast<std::uint64_t>(s.st_ino)};
}

// Only this user may write the folder: it can be a work folder itself.
bool only_ours(const struct stat& s) { return s.st_uid == ::geteuid() && !(s.st_mode & (S_IWGRP | S_IWOTH)); }

// The name under which this process reaches what its descriptor fd holds.
std::string descriptor_name(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The engine's error code for a file or folder that could not be made or written, from
// errno.
int error_of(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return ERROR_NO_SPACE;
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_NO_PERMISSION;
    default:
      return ERROR_CANNOT_CREATE;
  }
}

// The user's cache folder: $XDG_CACHE_HOME when it is an absolute name, else ~/.cache
// ($HOME, else the home the user database names); empty when there is no home.
fs::path cache_folder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return cache;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return fs::path(home) / ".cache";
  passwd entry {};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    return fs::path(found->pw_dir) / ".cache";
  }
  return {};
}

// Opens the folder `name` of the open folder `at` without following a link, making it
// (mode 0700) first when create asks for it and it is not there. -1 with errno set.
int open_own_folder(int at, const std::string& name, bool create) {
  if (create && ::mkdirat(at, name.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  return open_folder_at(at, name.c_str(), O_NOFOLLOW);
}

// Whether the top of the folders in the cache, fd, may be used: a folder of ours that
// nobody else may write (what another user could put in it is never used). One that
// others may only read or enter is closed to them, where the disk lets us.
bool private_enough(int fd) {
  struct stat s {};
  if (::fstat(fd, &s) != 0 || s.st_uid != ::geteuid() || (s.st_mode & (S_IWGRP | S_IWOTH))) return false;
  if (s.st_mode & 077) ::fchmod(fd, 0700);
  return true;
}

// The folder of the download folder folder_path (absolute and in its normal form, so
// without "." or "..") in the user's folder of unfinished downloads; the folders on the
// way are made when create asks for them, each opened without following a link. -1
// with error set when it cannot be had; -1 with error 0 when it is not there and create
// does not ask for it.
int open_unfinished_folder(const fs::path& folder_path, bool create, int& error) {
  const fs::path cache = cache_folder();
  if (cache.empty()) {
    error = ERROR_CANNOT_CREATE;
    return -1;
  }
  // The cache folder is the user's own choice (it may be a link of theirs): it is taken
  // as it is. The folders below it are ours alone.
  if (create && ::mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST) {
    error = error_of(errno);
    return -1;
  }
  const fs::path below = fs::path(UNFINISHED_FOLDER) / folder_path.relative_path();
  int fd = open_folder_at(AT_FDCWD, cache.c_str(), 0);
  bool top = true;
  for (auto part = below.begin(); fd >= 0 && part != below.end(); ++part, top = false) {
    const int next = open_own_folder(fd, part->string(), create);
    const int opening_error = errno;
    ::close(fd);
    if (next >= 0 && top && !private_enough(next)) {
      ::close(next);
      error = ERROR_UNSAFE_FILE;
      return -1;
    }
    fd = next;
    errno = opening_error;
  }
  if (fd < 0) {
    error = !create && errno == ENOENT ? 0 : errno == ELOOP || errno == ENOTDIR ? ERROR_UNSAFE_FILE : error_of(errno);
  }
  return fd;
}

// Takes the name `to` of to_dir with a file made there exclusively and renames over it:
// for a file system that can neither rename without replacing nor make a hard link (as
// exFAT). False with errno EEXIST when the name is taken.
bool rename_over_own_claim(int from_dir, const std::string& from, int to_dir, const std::string& to) {
  const int claim = ::openat(to_dir, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (claim < 0) return false;
  ::close(claim);
  if (::renameat(from_dir, from.c_str(), to_dir, to.c_str()) == 0) return true;
  const int error = errno;
  ::unlinkat(to_dir, to.c_str(), 0);
  errno = error;
  return false;
}

// Renames without ever replacing an existing entry: false with errno EEXIST when `to` is
// taken, EXDEV when the two folders are on different file systems or the file system
// can only rename over what is there and others may write to_dir (the file is then
// copied instead: a rename over our own claim could replace what they swap in for it).
bool rename_no_replace(int from_dir, const std::string& from, int to_dir, const std::string& to) {
  if (::renameat2(from_dir, from.c_str(), to_dir, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // The file system cannot rename exclusively: a hard link is made exclusively too.
  if (::linkat(from_dir, from.c_str(), to_dir, to.c_str(), 0) == 0) {
    ::unlinkat(from_dir, from.c_str(), 0);
    return true;
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS) return false;
  struct stat folder {};
  if (::fstat(to_dir, &folder) != 0 || !only_ours(folder)) {
    errno = EXDEV;
    return false;
  }
  return rename_over_own_claim(from_dir, from, to_dir, to);
}

// Copies size bytes of in to out from their starts. 0, or the errno of what failed
// (ECANCELED: stop was asked for).
int copy_bytes(int in, int out, std::uint64_t size, const std::stop_token& stop) {
  std::vector<char> buffer;  // only where the kernel cannot copy itself
  for (std::uint64_t done = 0; done < size;) {
    if (stop.stop_requested()) return ECANCELED;
    const std::size_t block = static_cast<std::size_t>(std::min<std::uint64_t>(COPY_BLOCK, size - done));
    ssize_t n = -1;
    if (buffer.empty()) {
      n = ::sendfile(out, in, nullptr, block);
      if (n < 0 && (errno == EINVAL || errno == ENOSYS) && done == 0) {
        buffer.resize(1u << 20);
        continue;
      }
    } else {
      n = ::read(in, buffer.data(), std::min(block, buffer.size()));
      if (n > 0 && !shell::write_all(out, std::string_view(buffer.data(), static_cast<std::size_t>(n)))) n = -1;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;  // the file is shorter than it was
    done += static_cast<std::uint64_t>(n);
  }
  return 0;
}

// Copies the file from_name of from_dir, while it still is `source`, into a new file
// `to` of to_dir (made is its identity), flushes it to its disk and then removes
// from_name. 0, or the errno of what failed (EEXIST: `to` is taken); after a failure
// nothing is left under `to` and from_name is as it was.
int copy_to_new_file(int from_dir, const std::string& from_name, const FileIdentity& source, int to_dir,
                     const std::string& to, const std::stop_token& stop, FileIdentity& made) {
  win::assert_off_ui_thread("copying a finished download onto another disk");
  const int in = ::openat(from_dir, from_name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return errno;
  struct stat from {};
  if (::fstat(in, &from) != 0 || identity_of(from) != source) {
    ::close(in);
    return ENOENT;
  }
  const int out = ::openat(to_dir, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return error;
  }
  struct stat out_stat {};
  ::fstat(out, &out_stat);
  made = identity_of(out_stat);
  int error = copy_bytes(in, out, static_cast<std::uint64_t>(from.st_size), stop);
  if (error == 0 && stop.stop_requested()) error = ECANCELED;
  if (error == 0 && ::fsync(out) != 0) error = errno;
  if (::close(out) != 0 && error == 0) error = errno;
  ::close(in);
  if (error != 0) {
    // Removed only while the name still holds the file made here.
    struct stat now {};
    if (::fstatat(to_dir, to.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && identity_of(now) == made) {
      ::unlinkat(to_dir, to.c_str(), 0);
    }
    return error;
  }
  // The new name reaches the disk too before the only other copy goes.
  ::fsync(to_dir);
  ::unlinkat(from_dir, from_name.c_str(), 0);
  return 0;
}

std::mutex g_finished_mutex;
std::map<std::string, std::shared_ptr<WorkFolder>> g_finished;

std::shared_ptr<WorkFolder> take_finished(const std::string& local_file) {
  std::lock_guard lock(g_finished_mutex);
  const auto found = g_finished.find(local_file);
  if (found == g_finished.end()) return nullptr;
  std::shared_ptr<WorkFolder> where = std::move(found->second);
  g_finished.erase(found);
  return where;
}

}  // namespace

std::shared_ptr<WorkFolder> WorkFolder::open(const std::string& local_file, bool create, int& error) {
  error = 0;
  std::error_code ec;
  const fs::path file = fs::absolute(local_file, ec).lexically_normal();
  if (ec || !file.has_filename()) {
    error = ERROR_UNKNOWN;
    return nullptr;
  }
  std::shared_ptr<WorkFolder> w(new WorkFolder);
  w->name_ = file.filename().string();
  w->folder_path_ = file.parent_path().string();
  w->folder_ = open_folder_at(AT_FDCWD, w->folder_path_.c_str(), 0);
  if (w->folder_ < 0) {
    error = error_of(errno);
    return nullptr;
  }
  struct stat s {};
  if (::fstat(w->folder_, &s) != 0) {
    error = ERROR_CANNOT_CREATE;
    return nullptr;
  }
  w->work_ = only_ours(s) ? ::fcntl(w->folder_, F_DUPFD_CLOEXEC, 0)
                          : open_unfinished_folder(file.parent_path(), create, error);
  if (w->work_ < 0) return nullptr;
  // A folder we may not write (or one on a read-only disk) says so here: aria2 would
  // only say that it could not make its file.
  if (create && ::faccessat(w->work_, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    error = error_of(errno);
    return nullptr;
  }
  // aria2 is given the work folder by its descriptor's name, which needs /proc.
  struct stat held {};
  struct stat by_name {};
  if (create && (::fstat(w->work_, &held) != 0 || ::stat(descriptor_name(w->work_).c_str(), &by_name) != 0 ||
                 by_name.st_dev != held.st_dev || by_name.st_ino != held.st_ino)) {
    error = ERROR_UNKNOWN;
    return nullptr;
  }
  return w;
}

WorkFolder::~WorkFolder() {
  if (work_ >= 0) ::close(work_);
  if (folder_ >= 0) ::close(folder_);
}

std::string WorkFolder::library_path() const { return descriptor_name(work_) + "/" + name_; }

void keep_finished(const std::string& local_file, std::shared_ptr<WorkFolder> where) {
  std::lock_guard lock(g_finished_mutex);
  g_finished[local_file] = std::move(where);
}

Placement place_to_free_name(int from_dir, const std::string& from_name, int to_dir,
                             const std::function<std::string(int)>& name_for, int last_number, std::stop_token stop) {
  // A link would give the final name to whatever it points at.
  const std::optional<FileIdentity> source = own_regular_file(from_dir, from_name);
  if (!source) return Placement::failed(entry_exists(from_dir, from_name) ? ERROR_UNSAFE_FILE : ERROR_UNKNOWN);
  struct stat folder {};
  if (::fstat(to_dir, &folder) != 0) return Placement::failed(ERROR_UNKNOWN);
  bool copy = false;
  for (int number = 0; number <= last_number; ++number) {
    std::string to = name_for(number);
    FileIdentity placed = *source;
    int error = 0;
    if (!copy) {
      if (rename_no_replace(from_dir, from_name, to_dir, to)) return {std::move(to), 0, placed, identity_of(folder)};
      error = errno;
      copy = error == EXDEV;
    }
    if (copy) error = copy_to_new_file(from_dir, from_name, *source, to_dir, to, stop, placed);
    if (error == 0) return {std::move(to), 0, placed, identity_of(folder)};
    if (error != EEXIST) {
      return Placement::failed(error == ECANCELED || error == ENOENT ? ERROR_UNKNOWN : error_of(error));
    }
  }
  return Placement::failed(ERROR_FILE_EXISTS);
}

Placement move_finished_file(const std::string& local_file, const std::function<std::string(int)>& name_for,
                             int last_number, std::stop_token stop) {
  std::shared_ptr<WorkFolder> where = take_finished(local_file);
  int error = 0;
  if (!where) where = WorkFolder::open(local_file, false, error);
  if (!where) return Placement::failed(error != 0 ? error : ERROR_UNKNOWN);
  Placement placed = place_to_free_name(where->work(), where->name(), where->folder(), name_for, last_number, stop);
  if (placed.error != 0) {
    keep_finished(local_file, std::move(where));
    return placed;
  }
  placed.path = (fs::path(where->folder_path()) / placed.path).string();
  // Its validators said it was whole while it waited for its name.
  ::unlinkat(where->work(), (where->name() + std::string(VALIDATORS_SUFFIX)).c_str(), 0);
  return placed;
}

bool remove_placed_file(const Placement& placed) {
  if (placed.error != 0 || placed.path.empty()) return false;
  const fs::path path(placed.path);
  const int folder = open_folder_at(AT_FDCWD, path.parent_path().c_str(), 0);
  if (folder < 0) return false;
  struct stat folder_stat {};
  struct stat file {};
  const std::string name = path.filename().string();
  const bool removed = ::fstat(folder, &folder_stat) == 0 && identity_of(folder_stat) == placed.folder &&
                       ::fstatat(folder, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0 &&
                       identity_of(file) == placed.file && ::unlinkat(folder, name.c_str(), 0) == 0;
  ::close(folder);
  return removed;
}

void forget_finished_file(const std::string& local_file) { take_finished(local_file); }

void forget_all_finished() {
  std::lock_guard lock(g_finished_mutex);
  g_finished.clear();
}

void remove_partial_files_now(const std::string& local_file) {
  forget_finished_file(local_file);
  int error = 0;
  if (const std::shared_ptr<WorkFolder> where = WorkFolder::open(local_file, false, error)) {
    remove_partial_files_at(where->work(), where->name());
  }
}

}  // namespace transfer
