// A picture decoded from bytes in memory (or from a file), or taken over as drawn, with
// its width and height: the form in which the desktop lyrics keep their rendered line
// pictures.
//
// Failures are told only by the loads' false result; the status word is left alone.
// Not copyable; moving hands the picture over.
#pragma once

#include "platform/gdip/gdip.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace gdiplus {

class LoadedImage {
 public:
  LoadedImage() = default;
  LoadedImage(const LoadedImage&) = delete;
  LoadedImage& operator=(const LoadedImage&) = delete;
  LoadedImage(LoadedImage&& other) noexcept;
  LoadedImage& operator=(LoadedImage&& other) noexcept;
  ~LoadedImage() = default;

  // Replaces what is held by the picture decoded from the bytes; true on success. The
  // bytes are read during the call only. A failed load leaves the object empty.
  bool load_from_bytes(std::span<const std::uint8_t> bytes);
  // The same from the file at path (UTF-8).
  bool load_from_file(std::string_view path);
  // Holds a drawn picture from now on, its pixels as they are (no encoding, no copy), in
  // place of what was held; false, and the object empty, when image is null. Whatever
  // drew it must be done with it.
  bool take_over(std::unique_ptr<gdip::Image> image);
  // Empties the object; harmless when it is empty.
  void dispose();

  // The picture, null when none is held.
  gdip::Image* handle() const { return image_.get(); }
  // The size read when the picture was loaded; 0 when none is held.
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  bool hold(gdip::Status status, std::unique_ptr<gdip::Image> image);

  std::unique_ptr<gdip::Image> image_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace gdiplus
