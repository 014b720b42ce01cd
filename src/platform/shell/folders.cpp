// The user's desktop folder and the program's private folder for temporary files.
#include "platform/shell/shell.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

namespace shell {
namespace {

namespace fs = std::filesystem;

bool is_folder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// Whether others can take away or replace what we keep in the folder: it is writable
// by them and lacks the sticky bit that keeps each name to its owner.
bool others_may_swap(const fs::path& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return true;
  return (info.st_mode & (S_IWGRP | S_IWOTH)) && !(info.st_mode & S_ISVTX);
}

// $TMPDIR when it names an existing folder by an absolute path in which nobody else
// can swap our folder for something of theirs, else /tmp.
fs::path temp_base() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir && *tmpdir) {
    fs::path base = fs::path(tmpdir).lexically_normal();
    if (base.is_absolute() && is_folder(base) && !others_may_swap(base)) {
      std::string text = base.string();
      while (text.size() > 1 && text.back() == '/') text.pop_back();
      return text;
    }
  }
  return "/tmp";
}

// Makes sure the folder is a directory of ours, open to nobody else; false when it
// cannot be. The folder is opened without following a link, and checked and closed
// through that descriptor, so nothing swapped in between the checks is trusted. A
// folder that others could write into may hold what they planted there, so it is not
// taken; one made just now or only readable by others is closed to them.
bool make_private(const fs::path& folder) {
  const bool made = mkdir(folder.c_str(), 0700) == 0;
  if (!made && errno != EEXIST) return false;
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;  // a link, not a directory, or not ours to open
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
  if (ok && !made && (info.st_mode & (S_IWGRP | S_IWOTH))) ok = false;
  if (ok && (info.st_mode & 07777) != 0700) ok = fchmod(fd, 0700) == 0;
  close(fd);
  return ok;
}

}  // namespace

fs::path desktop_folder() {
  // GLib reads the XDG user dirs once per process; a Desktop folder it names that does
  // not exist (GLib falls back to ~/Desktop) is no place to offer.
  if (const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP)) {
    if (*desktop && is_folder(desktop)) return desktop;
  }
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  return g_get_home_dir();
}

fs::path temp_folder() {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const fs::path folder = temp_base() / ("zuvo-" + std::to_string(geteuid()));
  return make_private(folder) ? folder : fs::path();
}

}  // namespace shell
