// A big file of noise for the file benchmarks, and the check that a copy of it is whole.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace bench {

inline constexpr std::int64_t FILE_BYTES = 200 * 1024 * 1024;

// FILE_BYTES of xorshift noise (nothing a transfer could compress or skip).
inline void write_noise_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) std::abort();
  std::vector<std::uint64_t> block(1 << 17);  // 1 MiB
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  for (std::int64_t written = 0; written < FILE_BYTES;) {
    for (auto& word : block) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      word = x;
    }
    const auto bytes = static_cast<std::size_t>(std::min<std::int64_t>(FILE_BYTES - written, block.size() * 8));
    if (::write(fd, block.data(), bytes) != static_cast<ssize_t>(bytes)) std::abort();
    written += static_cast<std::int64_t>(bytes);
  }
  ::close(fd);
}

// Whether the file at path holds the bytes of the open source file.
inline bool same_bytes(int source, const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size != static_cast<std::uintmax_t>(FILE_BYTES)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  void* ms = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, source, 0);
  void* mf = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  const bool same = ms != MAP_FAILED && mf != MAP_FAILED && std::memcmp(ms, mf, size) == 0;
  if (ms != MAP_FAILED) ::munmap(ms, size);
  if (mf != MAP_FAILED) ::munmap(mf, size);
  ::close(fd);
  return same;
}

}  // namespace bench
