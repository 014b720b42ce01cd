// What this process holds of the system, read from /proc/self: its threads and its open
// file descriptors. For tests that check that something repeated many times gives back
// what it takes.
#pragma once

#include <glib.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

namespace test_support {

struct ProcessCounts {
  int threads = 0;
  int descriptors = 0;
};

inline int entries_in(const std::filesystem::path& folder) {
  std::error_code error;
  int n = 0;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) ++n;
  return n;
}

// The threads, without those GLib keeps idle in its shared pool for later work (up to
// g_thread_pool_get_max_unused_threads, GStreamer's streaming threads among them), and
// the descriptors (the one this reading opens included, every time alike).
inline ProcessCounts process_counts() {
  return {entries_in("/proc/self/task") - static_cast<int>(g_thread_pool_get_num_unused_threads()),
          entries_in("/proc/self/fd")};
}

// True when neither count is above the other's by more than the slack.
inline bool within(const ProcessCounts& now, const ProcessCounts& first, const ProcessCounts& slack) {
  return now.threads <= first.threads + slack.threads && now.descriptors <= first.descriptors + slack.descriptors;
}

// How many of this process's descriptors lead into the folder (a file or folder in it,
// or the folder itself): what keeps a drive from being unmounted.
inline int descriptors_into(const std::filesystem::path& folder) {
  std::error_code error;
  int n = 0;
  const std::string prefix = folder.string();
  for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end; it.increment(error)) {
    std::error_code unreadable;
    const std::string target = std::filesystem::read_symlink(it->path(), unreadable).string();
    n += !unreadable && (target == prefix || target.starts_with(prefix + "/"));
  }
  return n;
}

inline std::ostream& operator<<(std::ostream& out, const ProcessCounts& c) {
  return out << c.threads << " threads, " << c.descriptors << " descriptors";
}

}  // namespace test_support
