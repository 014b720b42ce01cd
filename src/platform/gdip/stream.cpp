#include "platform/gdip/stream.h"

#include <algorithm>
#include <new>

namespace gdip {

MemoryStream::MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

std::size_t MemoryStream::read(std::span<std::uint8_t> buffer) {
  const std::span<const std::uint8_t> left = remaining();
  const std::size_t n = std::min(buffer.size(), left.size());
  std::copy_n(left.begin(), n, buffer.begin());
  position_ += n;
  return n;
}

Status MemoryStream::write(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > MAX_SIZE || position_ > MAX_SIZE - bytes.size()) return Status::OutOfMemory;
  const std::uint64_t end = position_ + bytes.size();
  try {
    if (end > bytes_.size()) bytes_.resize(end);
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  }
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(position_));
  position_ = end;
  return Status::Ok;
}

Status MemoryStream::seek(std::int64_t offset, SeekOrigin origin) {
  std::int64_t base = 0;
  switch (origin) {
    case SeekOrigin::Begin: base = 0; break;
    case SeekOrigin::Current: base = static_cast<std::int64_t>(position_); break;
    case SeekOrigin::End: base = static_cast<std::int64_t>(bytes_.size()); break;
    default: return Status::InvalidParameter;
  }
  // Both numbers are far from the limits of 64 bits only when offset is bounded.
  constexpr auto LIMIT = static_cast<std::int64_t>(MAX_SIZE);
  if (offset < -LIMIT || offset > LIMIT) return Status::InvalidParameter;
  const std::int64_t target = base + offset;
  if (target < 0 || target > LIMIT) return Status::InvalidParameter;
  position_ = static_cast<std::uint64_t>(target);
  return Status::Ok;
}

Status MemoryStream::set_size(std::uint64_t size) {
  if (size > MAX_SIZE) return Status::OutOfMemory;
  try {
    bytes_.resize(size);
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  }
  return Status::Ok;
}

std::span<const std::uint8_t> MemoryStream::remaining() const {
  if (position_ >= bytes_.size()) return {};
  return std::span<const std::uint8_t>(bytes_).subspan(position_);
}

}  // namespace gdip
