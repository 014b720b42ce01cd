#include "gdiplus_wrappers/global_memory_stream.h"

#include <algorithm>

namespace gdiplus {

gdip::MemoryStream* GlobalMemoryStream::create(std::span<const std::uint8_t> bytes, std::optional<int> size) {
  release();
  std::size_t n = bytes.size();
  if (size) n = std::min(n, static_cast<std::size_t>(std::max(*size, 0)));
  stream_ = std::make_unique<gdip::MemoryStream>(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + n));
  return stream_.get();
}

void GlobalMemoryStream::release() { stream_.reset(); }

int GlobalMemoryStream::get_size() const { return stream_ ? static_cast<int>(stream_->size()) : 0; }

std::span<const std::uint8_t> GlobalMemoryStream::get_hglobal() const {
  if (!stream_) return {};
  return stream_->bytes();
}

bool GlobalMemoryStream::attach(std::unique_ptr<gdip::MemoryStream> stream) {
  release();
  stream_ = std::move(stream);
  return stream_ != nullptr;
}

std::vector<std::uint8_t> GlobalMemoryStream::read_all() const {
  if (!stream_) return {};
  return stream_->bytes();
}

}  // namespace gdiplus
