#include "platform/gdip/image.h"

#include "platform/gdip/pixel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace gdip {

namespace {

Status make_surface(int width, int height, SurfacePtr& out) {
  SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  switch (cairo_surface_status(s.get())) {
    case CAIRO_STATUS_SUCCESS:
      out = std::move(s);
      return Status::Ok;
    case CAIRO_STATUS_INVALID_SIZE:
      return Status::InvalidParameter;
    default:
      return Status::OutOfMemory;
  }
}

std::uint8_t* row(cairo_surface_t* s, int y) {
  return cairo_image_surface_get_data(s) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s);
}

// One pixel of caller memory in pixel_format as a premultiplied ARGB32 value.
std::uint32_t read_input_pixel(const std::uint8_t* p, int pixel_format) {
  const std::uint32_t rgb = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
  switch (pixel_format) {
    case PIXEL_FORMAT_32BPP_ARGB:
      return premultiply((std::uint32_t{p[3]} << 24) | rgb);
    case PIXEL_FORMAT_32BPP_PARGB: {
      // Premultiplied input whose colour exceeds its alpha is clamped to stay valid.
      const std::uint8_t a = p[3];
      auto clamp = [a](std::uint8_t v) { return static_cast<std::uint32_t>(v > a ? a : v); };
      return (std::uint32_t{a} << 24) | (clamp(p[2]) << 16) | (clamp(p[1]) << 8) | clamp(p[0]);
    }
    default:
      return 0xFF000000u | rgb;
  }
}

// A stored pixel as it is kept in a bitmap of pixel_format.
std::uint32_t convert_pixel(std::uint32_t premultiplied, int pixel_format) {
  if (has_alpha(pixel_format)) return premultiplied;
  return 0xFF000000u | unpremultiply(premultiplied);
}

Status copy_area(cairo_surface_t* src, int x, int y, int width, int height, int pixel_format,
                 SurfacePtr& out) {
  SurfacePtr dst;
  if (Status s = make_surface(width, height, dst); s != Status::Ok) return s;
  cairo_surface_flush(src);
  for (int j = 0; j < height; ++j) {
    const std::uint8_t* in = row(src, y + j) + static_cast<std::ptrdiff_t>(x) * 4;
    std::uint8_t* o = row(dst.get(), j);
    for (int i = 0; i < width; ++i) store_pixel(o + i * 4, convert_pixel(load_pixel(in + i * 4), pixel_format));
  }
  cairo_surface_mark_dirty(dst.get());
  out = std::move(dst);
  return Status::Ok;
}

bool inside(const Image& image, int x, int y) {
  return x >= 0 && y >= 0 && x < image.width() && y < image.height();
}

}  // namespace

Image::Image(SurfacePtr surface, int pixel_format) : pixel_format_(pixel_format) {
  frames_.push_back(std::move(surface));
}

Image::Image(std::vector<SurfacePtr> frames, const Guid& dimension, int pixel_format)
    : frames_(std::move(frames)), dimension_(dimension), pixel_format_(pixel_format) {
  if (frames_.empty()) throw std::invalid_argument("an image needs at least one frame");
}

bool Image::select_frame(std::size_t index) {
  if (index >= frames_.size()) return false;
  active_ = index;
  return true;
}

const PropertyItem* Image::property_item(std::uint32_t id) const {
  for (const PropertyItem& item : properties_)
    if (item.id == id) return &item;
  return nullptr;
}

void Image::set_property_item(PropertyItem item) {
  for (PropertyItem& held : properties_) {
    if (held.id == item.id) {
      held = std::move(item);
      return;
    }
  }
  properties_.push_back(std::move(item));
}

bool Image::remove_property_item(std::uint32_t id) {
  const auto it = std::find_if(properties_.begin(), properties_.end(),
                               [id](const PropertyItem& item) { return item.id == id; });
  if (it == properties_.end()) return false;
  properties_.erase(it);
  return true;
}

std::unique_ptr<Image> Bitmap::clone() const {
  std::vector<SurfacePtr> frames;
  frames.reserve(frame_count());
  for (std::size_t i = 0; i < frame_count(); ++i) {
    cairo_surface_t* frame = frame_surface(i);
    SurfacePtr copy;
    if (copy_area(frame, 0, 0, cairo_image_surface_get_width(frame), cairo_image_surface_get_height(frame),
                  pixel_format(), copy) != Status::Ok)
      return nullptr;
    frames.push_back(std::move(copy));
  }
  auto bitmap = std::make_unique<Bitmap>(std::move(frames), frame_dimension(), pixel_format());
  bitmap->select_frame(active_frame());
  for (const PropertyItem& item : property_items()) bitmap->set_property_item(item);
  bitmap->set_raw_format(raw_format());
  bitmap->set_resolution(horizontal_resolution(), vertical_resolution());
  bitmap->set_palette(palette());
  return bitmap;
}

bool is_supported_pixel_format(int pixel_format) {
  return pixel_format == PIXEL_FORMAT_32BPP_ARGB || pixel_format == PIXEL_FORMAT_32BPP_PARGB ||
         pixel_format == PIXEL_FORMAT_32BPP_RGB || pixel_format == PIXEL_FORMAT_24BPP_RGB;
}

Status create_bitmap_from_scan0(int width, int height, int stride, int pixel_format,
                                const std::uint8_t* scan0, std::unique_ptr<Bitmap>& out) {
  if (width <= 0 || height <= 0 || !is_supported_pixel_format(pixel_format)) return Status::InvalidParameter;
  const int bpp = bytes_per_pixel(pixel_format);
  if (scan0 && std::llabs(static_cast<long long>(stride)) < static_cast<long long>(width) * bpp)
    return Status::InvalidParameter;
  SurfacePtr surface;
  if (Status s = make_surface(width, height, surface); s != Status::Ok) return s;
  if (scan0 || !has_alpha(pixel_format)) {
    for (int y = 0; y < height; ++y) {
      std::uint8_t* o = row(surface.get(), y);
      const std::uint8_t* in = scan0 ? scan0 + static_cast<std::ptrdiff_t>(y) * stride : nullptr;
      for (int x = 0; x < width; ++x)
        store_pixel(o + x * 4, in ? read_input_pixel(in + x * bpp, pixel_format) : 0xFF000000u);
    }
    cairo_surface_mark_dirty(surface.get());
  }
  out = std::make_unique<Bitmap>(std::move(surface), pixel_format);
  return Status::Ok;
}

Status get_image_width(const Image& image, int& width) {
  width = image.width();
  return Status::Ok;
}

Status get_image_height(const Image& image, int& height) {
  height = image.height();
  return Status::Ok;
}

Status get_image_pixel_format(const Image& image, int& pixel_format) {
  pixel_format = image.pixel_format();
  return Status::Ok;
}

Status clone_image(const Image& image, std::unique_ptr<Image>& out) {
  std::unique_ptr<Image> copy = image.clone();
  if (!copy) return Status::OutOfMemory;
  out = std::move(copy);
  return Status::Ok;
}

Status bitmap_convert_format(Bitmap& bitmap, int pixel_format) {
  if (!is_supported_pixel_format(pixel_format)) return Status::InvalidParameter;
  if (!has_alpha(pixel_format)) {
    for (const SurfacePtr& frame : bitmap.frames_) {
      cairo_surface_t* s = frame.get();
      cairo_surface_flush(s);
      for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
        std::uint8_t* r = row(s, y);
        for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
          store_pixel(r + x * 4, convert_pixel(load_pixel(r + x * 4), pixel_format));
      }
      cairo_surface_mark_dirty(s);
    }
  }
  bitmap.pixel_format_ = pixel_format;
  return Status::Ok;
}

Status clone_bitmap_area(float x, float y, float width, float height, int pixel_format,
                         const Bitmap& src, std::unique_ptr<Bitmap>& out) {
  constexpr float LIMIT = 1 << 30;
  for (float v : {x, y, width, height})
    if (!(std::fabs(v) < LIMIT)) return Status::InvalidParameter;  // also rejects NaN
  auto round = [](float v) { return static_cast<int>(std::floor(v + 0.5f)); };
  return clone_bitmap_area_i(round(x), round(y), round(width), round(height), pixel_format, src, out);
}

Status clone_bitmap_area_i(int x, int y, int width, int height, int pixel_format,
                           const Bitmap& src, std::unique_ptr<Bitmap>& out) {
  if (!is_supported_pixel_format(pixel_format) || width <= 0 || height <= 0 || x < 0 || y < 0 ||
      static_cast<long long>(x) + width > src.width() || static_cast<long long>(y) + height > src.height())
    return Status::InvalidParameter;
  SurfacePtr copy;
  if (Status s = copy_area(src.surface(), x, y, width, height, pixel_format, copy); s != Status::Ok) return s;
  out = std::make_unique<Bitmap>(std::move(copy), pixel_format);
  return Status::Ok;
}

Status bitmap_get_pixel(const Bitmap& bitmap, int x, int y, Argb& colour) {
  if (!inside(bitmap, x, y)) return Status::InvalidParameter;
  cairo_surface_flush(bitmap.surface());
  colour = unpremultiply(load_pixel(row(bitmap.surface(), y) + x * 4));
  return Status::Ok;
}

Status bitmap_set_pixel(Bitmap& bitmap, int x, int y, Argb colour) {
  if (!inside(bitmap, x, y)) return Status::InvalidParameter;
  if (!has_alpha(bitmap.pixel_format())) colour |= 0xFF000000u;
  cairo_surface_flush(bitmap.surface());
  store_pixel(row(bitmap.surface(), y) + x * 4, premultiply(colour));
  cairo_surface_mark_dirty_rectangle(bitmap.surface(), x, y, 1, 1);
  return Status::Ok;
}

Status image_get_frame_dimensions_count(const Image&, unsigned& count) {
  count = 1;
  return Status::Ok;
}

Status image_get_frame_dimensions_list(const Image& image, std::vector<Guid>& dimension_ids) {
  dimension_ids.assign(1, image.frame_dimension());
  return Status::Ok;
}

Status image_get_frame_count(const Image& image, const Guid& dimension_id, unsigned& count) {
  if (dimension_id != image.frame_dimension()) {
    count = 0;
    return Status::InvalidParameter;
  }
  count = static_cast<unsigned>(image.frame_count());
  return Status::Ok;
}

Status image_select_active_frame(Image& image, const Guid& dimension_id, unsigned index) {
  if (dimension_id != image.frame_dimension() || !image.select_frame(index)) return Status::InvalidParameter;
  return Status::Ok;
}

Status get_property_count(const Image& image, unsigned& count) {
  count = static_cast<unsigned>(image.property_items().size());
  return Status::Ok;
}

Status get_property_id_list(const Image& image, std::vector<std::uint32_t>& ids) {
  ids.clear();
  for (const PropertyItem& item : image.property_items()) ids.push_back(item.id);
  return Status::Ok;
}

Status get_property_item_size(const Image& image, std::uint32_t id, unsigned& size) {
  const PropertyItem* item = image.property_item(id);
  if (!item) return Status::PropertyNotFound;
  size = static_cast<unsigned>(item->value.size());
  return Status::Ok;
}

Status get_property_item(const Image& image, std::uint32_t id, PropertyItem& item) {
  const PropertyItem* found = image.property_item(id);
  if (!found) return Status::PropertyNotFound;
  item = *found;
  return Status::Ok;
}

Status set_property_item(Image& image, const PropertyItem& item) {
  image.set_property_item(item);
  return Status::Ok;
}

Status remove_property_item(Image& image, std::uint32_t id) {
  return image.remove_property_item(id) ? Status::Ok : Status::PropertyNotFound;
}

std::shared_ptr<gdi::Bitmap> image_to_gdi_bitmap(const Image& image) {
  std::shared_ptr<gdi::Bitmap> bitmap = gdi::create_dib_section(image.width(), image.height());
  if (!bitmap) return nullptr;
  cairo_surface_flush(image.surface());
  std::uint8_t* bits = bitmap->bits();
  const std::size_t row_bytes = static_cast<std::size_t>(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(bits + static_cast<std::ptrdiff_t>(y) * bitmap->stride(), row(image.surface(), y), row_bytes);
  bitmap->mark_dirty();
  return bitmap;
}

}  // namespace gdip
