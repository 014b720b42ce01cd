#include "platform/gdip/image_info.h"

#include "platform/gdip/image_decode.h"
#include "platform/gdip/pixel.h"

#include <cairo.h>

#include <cmath>
#include <cstddef>

namespace gdip {

namespace {

bool is_locked(Image& image) {
  auto* bitmap = dynamic_cast<Bitmap*>(&image);
  return bitmap && bitmap->locked_bits().has_value();
}

std::uint8_t* pixel_at(cairo_surface_t* s, int x, int y) {
  return cairo_image_surface_get_data(s) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s) +
         static_cast<std::ptrdiff_t>(x) * 4;
}

// The frame turned by quarter_turns clockwise and then, when flip_x, mirrored.
Status turn(cairo_surface_t* src, int quarter_turns, bool flip_x, SurfacePtr& out) {
  const int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
  const bool sideways = quarter_turns % 2 == 1;
  const int dw = sideways ? h : w, dh = sideways ? w : h;
  SurfacePtr dst(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, dw, dh));
  if (cairo_surface_status(dst.get()) != CAIRO_STATUS_SUCCESS) return Status::OutOfMemory;
  cairo_surface_flush(src);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int tx = x, ty = y;
      switch (quarter_turns) {
        case 1: tx = h - 1 - y; ty = x; break;
        case 2: tx = w - 1 - x; ty = h - 1 - y; break;
        case 3: tx = y; ty = w - 1 - x; break;
        default: break;
      }
      if (flip_x) tx = dw - 1 - tx;
      store_pixel(pixel_at(dst.get(), tx, ty), load_pixel(pixel_at(src, x, y)));
    }
  }
  cairo_surface_mark_dirty(dst.get());
  out = std::move(dst);
  return Status::Ok;
}

}  // namespace

Status get_image_raw_format(const Image& image, Guid& format) {
  format = image.raw_format();
  return Status::Ok;
}

Status get_image_type(const Image&, ImageType& type) {
  type = ImageType::Bitmap;
  return Status::Ok;
}

Status get_image_flags(const Image& image, unsigned& flags) {
  flags = has_alpha(image.pixel_format()) ? IMAGE_FLAGS_HAS_ALPHA : IMAGE_FLAGS_NONE;
  if (image.raw_format() != IMAGE_FORMAT_MEMORY_BMP)
    flags |= IMAGE_FLAGS_COLOR_SPACE_RGB | IMAGE_FLAGS_HAS_REAL_PIXEL_SIZE;
  return Status::Ok;
}

Status get_image_dimension(const Image& image, float& width, float& height) {
  width = static_cast<float>(image.width());
  height = static_cast<float>(image.height());
  return Status::Ok;
}

Status get_image_bounds(const Image& image, RectF& bounds, Unit& unit) {
  bounds = {0, 0, static_cast<float>(image.width()), static_cast<float>(image.height())};
  unit = Unit::Pixel;
  return Status::Ok;
}

Status get_image_horizontal_resolution(const Image& image, float& dpi) {
  dpi = image.horizontal_resolution();
  return Status::Ok;
}

Status get_image_vertical_resolution(const Image& image, float& dpi) {
  dpi = image.vertical_resolution();
  return Status::Ok;
}

Status bitmap_set_resolution(Bitmap& bitmap, float x_dpi, float y_dpi) {
  if (!std::isfinite(x_dpi) || !std::isfinite(y_dpi) || x_dpi <= 0 || y_dpi <= 0) return Status::InvalidParameter;
  bitmap.set_resolution(x_dpi, y_dpi);
  return Status::Ok;
}

Status get_image_thumbnail(const Image& image, int width, int height, std::unique_ptr<Image>& out) {
  if (width == 0 && height == 0) width = height = DEFAULT_THUMBNAIL_SIZE;
  if (width < 1 || height < 1 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE) return Status::InvalidParameter;
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return Status::OutOfMemory;
  cairo_t* cr = cairo_create(surface.get());
  cairo_scale(cr, static_cast<double>(width) / image.width(), static_cast<double>(height) / image.height());
  cairo_set_source_surface(cr, image.surface(), 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  if (!drawn) return Status::OutOfMemory;
  cairo_surface_flush(surface.get());
  auto bitmap = std::make_unique<Bitmap>(std::move(surface), PIXEL_FORMAT_32BPP_PARGB);
  bitmap->set_resolution(image.horizontal_resolution(), image.vertical_resolution());
  out = std::move(bitmap);
  return Status::Ok;
}

Status image_rotate_flip(Image& image, RotateFlipType type) {
  const int t = static_cast<int>(type);
  if (t < 0 || t > 7) return Status::InvalidParameter;
  if (is_locked(image)) return Status::WrongState;
  if (t == 0) return Status::Ok;
  std::vector<SurfacePtr> turned(image.frame_count());
  for (std::size_t i = 0; i < image.frame_count(); ++i)
    if (Status s = turn(image.frame_surface(i), t & 3, (t & 4) != 0, turned[i]); s != Status::Ok) return s;
  for (std::size_t i = 0; i < turned.size(); ++i) image.set_frame_surface(i, std::move(turned[i]));
  if (t & 1) image.set_resolution(image.vertical_resolution(), image.horizontal_resolution());
  return Status::Ok;
}

Status get_image_palette_size(const Image& image, int& size) {
  size = static_cast<int>(8 + 4 * image.palette().entries.size());
  return Status::Ok;
}

Status get_image_palette(const Image& image, ColorPalette& palette) {
  palette = image.palette();
  return Status::Ok;
}

Status set_image_palette(Image& image, const ColorPalette& palette) {
  if (palette.entries.size() > MAX_PALETTE_ENTRIES) return Status::InvalidParameter;
  image.set_palette(palette);
  return Status::Ok;
}

}  // namespace gdip
