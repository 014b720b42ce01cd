// A memory stream the image wrappers decode from and encode into: a byte string turned
// into a stream, and the stream's bytes turned back into a byte string.
//
// Holds at most one stream and owns it. Not copyable; moving hands the stream over.
// It holds no drawing object and leaves the status word alone.
#pragma once

#include "platform/gdip/stream.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace gdiplus {

class GlobalMemoryStream {
 public:
  GlobalMemoryStream() = default;
  GlobalMemoryStream(const GlobalMemoryStream&) = delete;
  GlobalMemoryStream& operator=(const GlobalMemoryStream&) = delete;
  GlobalMemoryStream(GlobalMemoryStream&&) noexcept = default;
  GlobalMemoryStream& operator=(GlobalMemoryStream&&) noexcept = default;

  // Releases what is held, then holds a new stream over a copy of the first size bytes
  // (all of them when size is not given), its position at the start. A size beyond
  // the bytes is cut to their length, a negative one to 0. With no bytes the stream
  // starts empty and grows as it is written. Returns the stream.
  gdip::MemoryStream* create(std::span<const std::uint8_t> bytes, std::optional<int> size = {});
  // Releases the stream and its bytes; nothing happens when none is held.
  void release();
  // The size of the stream's bytes; 0 when none is held.
  int get_size() const;
  // The stream held; null when none is.
  gdip::MemoryStream* get_stream() const { return stream_.get(); }
  // The memory behind the stream: all its bytes (none when no stream is held).
  std::span<const std::uint8_t> get_hglobal() const;
  // Releases what is held and holds stream from now on; true when a stream was given.
  bool attach(std::unique_ptr<gdip::MemoryStream> stream);
  // A copy of every byte of the stream, whatever its position; empty when none is held.
  std::vector<std::uint8_t> read_all() const;

 private:
  std::unique_ptr<gdip::MemoryStream> stream_;
};

}  // namespace gdiplus
