#include "platform/transfer/work_folder.h"

#include "platform/transfer/partial_files.h"
#include "platform/transfer/transfer.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace transfer {

namespace {

namespace fs = std::filesystem;

// aria2's code for a file or folder that could not be made.
constexpr int ERROR_CANNOT_CREATE = 16;

int open_folder_at(int at, const char* name, int flags) {
  return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
}

// Only this user may write the folder: it can be a work folder itself.
bool only_ours(const struct stat& s) { return s.st_uid == ::geteuid() && !(s.st_mode & (S_IWGRP | S_IWOTH)); }

// The name under which this process reaches what its descriptor fd holds.
std::string descriptor_name(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

std::string private_folder_name() { return std::string(PRIVATE_FOLDER_PREFIX) + std::to_string(::geteuid()); }

// The private folder of the open folder `folder`, made (mode 0700) when create asks for
// it. -1 with error set when it cannot be had; -1 with error 0 when it is not there
// and create does not ask for it.
int open_private_folder(int folder, bool create, int& error) {
  const std::string name = private_folder_name();
  if (create && ::mkdirat(folder, name.c_str(), 0700) != 0 && errno != EEXIST) {
    error = errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOSPC ? ERROR_CANNOT_CREATE : ERROR_UNKNOWN;
    return -1;
  }
  // Never through a link: whatever is under the name is looked at itself.
  const int fd = open_folder_at(folder, name.c_str(), O_NOFOLLOW);
  if (fd < 0) {
    error = errno == ENOENT && !create ? 0 : ERROR_UNSAFE_FILE;
    return -1;
  }
  struct stat s {};
  if (::fstat(fd, &s) != 0 || !S_ISDIR(s.st_mode) || s.st_uid != ::geteuid() || (s.st_mode & 077) != 0) {
    ::close(fd);
    error = ERROR_UNSAFE_FILE;
    return -1;
  }
  return fd;
}

// Renames without ever replacing an existing file: false with errno EEXIST when `to` is
// taken.
bool rename_no_replace(int from_dir, const std::string& from, int to_dir, const std::string& to) {
  if (::renameat2(from_dir, from.c_str(), to_dir, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // The file system cannot rename exclusively: a hard link is made exclusively too.
  if (::linkat(from_dir, from.c_str(), to_dir, to.c_str(), 0) == 0) {
    ::unlinkat(from_dir, from.c_str(), 0);
    return true;
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return false;
  // Neither (a file system without links): look first, the best left.
  if (entry_exists(to_dir, to)) {
    errno = EEXIST;
    return false;
  }
  return ::renameat(from_dir, from.c_str(), to_dir, to.c_str()) == 0;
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
  const fs::path file = fs::absolute(local_file, ec);
  if (ec || !file.has_filename()) {
    error = ERROR_UNKNOWN;
    return nullptr;
  }
  std::shared_ptr<WorkFolder> w(new WorkFolder);
  w->name_ = file.filename().string();
  w->folder_path_ = file.parent_path().string();
  w->folder_ = open_folder_at(AT_FDCWD, w->folder_path_.c_str(), 0);
  struct stat s {};
  if (w->folder_ < 0 || ::fstat(w->folder_, &s) != 0) {
    error = ERROR_CANNOT_CREATE;
    return nullptr;
  }
  w->work_ = only_ours(s) ? ::fcntl(w->folder_, F_DUPFD_CLOEXEC, 0) : open_private_folder(w->folder_, create, error);
  if (w->work_ < 0) return nullptr;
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

void forget_finished(const std::string& local_file) { take_finished(local_file); }

std::optional<std::string> rename_to_free_name(int from_dir, const std::string& from_name, int to_dir,
                                               const std::function<std::string(int)>& name_for, int last_number) {
  // A link would give the final name to whatever it points at.
  if (!own_regular_file(from_dir, from_name)) return std::nullopt;
  for (int number = 0; number <= last_number; ++number) {
    std::string to = name_for(number);
    if (rename_no_replace(from_dir, from_name, to_dir, to)) return to;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> move_finished_file(const std::string& local_file,
                                              const std::function<std::string(int)>& name_for, int last_number) {
  std::shared_ptr<WorkFolder> where = take_finished(local_file);
  int error = 0;
  if (!where) where = WorkFolder::open(local_file, false, error);
  if (!where) return std::nullopt;
  const std::optional<std::string> moved =
      rename_to_free_name(where->work(), where->name(), where->folder(), name_for, last_number);
  if (!moved) {
    keep_finished(local_file, std::move(where));
    return std::nullopt;
  }
  return (fs::path(where->folder_path()) / *moved).string();
}

void remove_partial_files_now(const std::string& local_file) {
  forget_finished(local_file);
  std::error_code ec;
  const fs::path file = fs::absolute(local_file, ec);
  if (ec || !file.has_filename()) return;
  const int folder = open_folder_at(AT_FDCWD, file.parent_path().c_str(), 0);
  if (folder < 0) return;
  const std::string name = file.filename().string();
  // Where a folder only we may write keeps them, and where an older run kept them.
  remove_partial_files_at(folder, name);
  int error = 0;
  if (const int own = open_private_folder(folder, false, error); own >= 0) {
    remove_partial_files_at(own, name);
    ::close(own);
  }
  ::close(folder);
}

}  // namespace transfer
