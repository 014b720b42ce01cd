#include "gdiplus_wrappers/loaded_image.h"

#include <string>
#include <utility>
#include <vector>

namespace gdiplus {

LoadedImage::LoadedImage(LoadedImage&& other) noexcept
    : image_(std::move(other.image_)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

LoadedImage& LoadedImage::operator=(LoadedImage&& other) noexcept {
  if (this != &other) {
    image_ = std::move(other.image_);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }
  return *this;
}

bool LoadedImage::hold(gdip::Status status, std::unique_ptr<gdip::Image> image) {
  if (status != gdip::Status::Ok || !image) return false;
  int width = 0, height = 0;
  gdip::get_image_width(*image, width);
  gdip::get_image_height(*image, height);
  image_ = std::move(image);
  width_ = width;
  height_ = height;
  return true;
}

bool LoadedImage::load_from_bytes(std::span<const std::uint8_t> bytes) {
  dispose();
  // The stream holds its own copy of the bytes; the decoded picture does not refer to it.
  gdip::MemoryStream stream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  std::unique_ptr<gdip::Image> image;
  const gdip::Status status = gdip::load_image_from_stream(stream, image);
  return hold(status, std::move(image));
}

bool LoadedImage::load_from_file(std::string_view path) {
  dispose();
  std::unique_ptr<gdip::Image> image;
  const gdip::Status status = gdip::load_image_from_file(std::string(path), image);
  return hold(status, std::move(image));
}

bool LoadedImage::take_over(std::unique_ptr<gdip::Image> image) {
  dispose();
  return hold(gdip::Status::Ok, std::move(image));
}

void LoadedImage::dispose() {
  image_.reset();
  width_ = 0;
  height_ = 0;
}

}  // namespace gdiplus
