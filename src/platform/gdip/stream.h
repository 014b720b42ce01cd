// An in-memory stream: a block of bytes that grows as it is written, and a position.
// Images are decoded from one and encoded into one (see codec.h).
#pragma once

#include "platform/gdip/types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gdip {

// Where a seek counts from.
enum class SeekOrigin {
  Begin = 0,
  Current = 1,
  End = 2,
};

// Not copyable; movable.
class MemoryStream {
 public:
  // The largest size a stream may grow to; writing or seeking beyond it is refused.
  static constexpr std::uint64_t MAX_SIZE = std::uint64_t{1} << 30;

  MemoryStream() = default;
  // A stream over these bytes, its position at the start.
  explicit MemoryStream(std::vector<std::uint8_t> bytes);
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  MemoryStream(MemoryStream&&) noexcept = default;
  MemoryStream& operator=(MemoryStream&&) noexcept = default;

  // Copies up to buffer.size() bytes from the position on into buffer and advances the
  // position past them; the number copied (0 at or past the end).
  std::size_t read(std::span<std::uint8_t> buffer);
  // Writes the bytes at the position and advances it. The stream grows as needed; a gap
  // between its old end and the position reads as zeros. OutOfMemory (nothing written)
  // when the stream would exceed MAX_SIZE or no memory is left.
  Status write(std::span<const std::uint8_t> bytes);
  // Moves the position by offset from origin; the position may lie past the end.
  // InvalidParameter (position unchanged) for a position before the start or past
  // MAX_SIZE.
  Status seek(std::int64_t offset, SeekOrigin origin);
  // Cuts or extends (with zeros) the stream to size bytes; the position stays.
  Status set_size(std::uint64_t size);

  std::uint64_t size() const { return bytes_.size(); }
  std::uint64_t position() const { return position_; }
  // Every byte of the stream, whatever the position.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  // The bytes from the position to the end (none when the position is past the end).
  std::span<const std::uint8_t> remaining() const;

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t position_ = 0;
};

}  // namespace gdip
