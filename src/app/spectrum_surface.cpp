#include "app/spectrum_surface.h"

#include "platform/gdip/brush.h"
#include "platform/gdip/draw_image.h"
#include "platform/gdip/image_decode.h"
#include "ui_core/image_helpers.h"

#include <algorithm>
#include <utility>

namespace app {

// A decoded picture with the bytes it came from, shared by a surface and its copies.
struct SpectrumSurface::Picture {
  std::vector<std::uint8_t> bytes;
  std::unique_ptr<gdip::Image> image;
};

gdip::Argb argb_of_colour(int colour) {
  return 0xFF000000u | (ui::rgb_to_argb(static_cast<std::uint32_t>(colour)) & 0xFFFFFFu);
}

SpectrumSurface::SpectrumSurface(int width, int height, int background_colour)
    : width_(std::clamp(width, 1, gdip::MAX_IMAGE_SIDE)),
      height_(std::clamp(height, 1, gdip::MAX_IMAGE_SIDE)),
      background_colour_(background_colour) {
  gdip::create_bitmap_from_scan0(width_, height_, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, bitmap_);
  gdip::get_image_graphics_context(*bitmap_, graphics_);
  graphics_->set_smoothing_mode(gdip::SmoothingMode::None);
  set_pen_colour(0);
  clear();
}

SpectrumSurface::~SpectrumSurface() = default;

std::unique_ptr<SpectrumSurface> SpectrumSurface::make_copy() const {
  auto copy = std::make_unique<SpectrumSurface>(width_, height_, background_colour_);
  copy->picture_ = picture_;
  copy->clear();
  return copy;
}

std::span<const std::uint8_t> SpectrumSurface::background_picture() const {
  if (!picture_) return {};
  return picture_->bytes;
}

bool SpectrumSurface::set_background_picture(std::vector<std::uint8_t> bytes) {
  if (bytes.empty()) {
    picture_.reset();
    return true;
  }
  std::unique_ptr<gdip::Image> image;
  if (gdip::load_image_from_memory(bytes, image) != gdip::Status::Ok) return false;
  picture_ = std::make_shared<const Picture>(Picture{std::move(bytes), std::move(image)});
  return true;
}

void SpectrumSurface::share_background_picture(const SpectrumSurface& from) { picture_ = from.picture_; }

void SpectrumSurface::clear() {
  gdip::graphics_clear(*graphics_, argb_of_colour(background_colour_));
  if (picture_) gdip::draw_image_rect_i(*graphics_, *picture_->image, 0, 0, picture_->image->width(),
                                        picture_->image->height());
}

void SpectrumSurface::fill_gradient(int x, int y, int width, int height, int direction, int start, int end) {
  if (width <= 0 || height <= 0) return;
  const auto mode = direction >= 0 && direction <= 3 ? static_cast<gdip::LinearGradientMode>(direction)
                                                     : gdip::LinearGradientMode::Vertical;
  std::unique_ptr<gdip::LineGradientBrush> brush;
  const gdip::Rect rect{x, y, width, height};
  if (gdip::create_line_brush_from_rect_i(rect, argb_of_colour(start), argb_of_colour(end), mode,
                                          gdip::WrapMode::TileFlipXY, brush) != gdip::Status::Ok)
    return;
  gdip::fill_rectangle_i(*graphics_, *brush, x, y, width, height);
}

void SpectrumSurface::set_pen_colour(int colour) {
  pen_colour_ = colour;
  gdip::create_pen1(argb_of_colour(colour), 1.0f, gdip::Unit::Pixel, pen_);
}

void SpectrumSurface::draw_line(int x1, int y1, int x2, int y2) { gdip::draw_line_i(*graphics_, *pen_, x1, y1, x2, y2); }

void SpectrumSurface::copy_to(SpectrumSurface& target, int to_x, int to_y, int x, int y, int width,
                              int height) const {
  if (width <= 0 || height <= 0) return;
  std::unique_ptr<gdip::Image> own_copy;
  const gdip::Image* source = bitmap_.get();
  if (&target == this) {  // drawing a surface onto itself reads pixels it is overwriting
    gdip::clone_image(*bitmap_, own_copy);
    source = own_copy.get();
  }
  gdip::Graphics& g = *target.graphics_;
  g.set_compositing_mode(gdip::CompositingMode::SourceCopy);
  gdip::draw_image_rect_rect_i(g, *source, to_x, to_y, width, height, x, y, width, height, gdip::Unit::Pixel,
                               nullptr);
  g.set_compositing_mode(gdip::CompositingMode::SourceOver);
}

gdip::Argb SpectrumSurface::pixel(int x, int y) const {
  gdip::Argb colour = 0;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  gdip::bitmap_get_pixel(*bitmap_, x, y, colour);
  return colour;
}

}  // namespace app
