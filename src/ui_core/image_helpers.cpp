#include "ui_core/image_helpers.h"

#include "platform/gdip/image_decode.h"
#include "ui_core/image_draw.h"

#include <array>
#include <cmath>
#include <vector>

namespace ui {

namespace {

constexpr std::array<std::uint8_t, 8> PNG_SIGNATURE{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

float truncated(double v) { return static_cast<float>(std::trunc(v)); }

}  // namespace

std::unique_ptr<gdip::Bitmap> image_from_bytes(std::span<const std::uint8_t> bytes, bool without_signature) {
  if (bytes.empty()) return nullptr;
  std::vector<std::uint8_t> with_signature;
  if (without_signature) {
    with_signature.reserve(PNG_SIGNATURE.size() + bytes.size());
    with_signature.assign(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end());
    with_signature.insert(with_signature.end(), bytes.begin(), bytes.end());
    bytes = with_signature;
  }
  std::unique_ptr<gdip::Bitmap> bitmap;
  if (gdip::create_bitmap_from_memory(bytes, bitmap) != gdip::Status::Ok) return nullptr;
  // The decoded pixels are already premultiplied ARGB (opaque for formats without alpha),
  // so this only relabels the bitmap.
  if (gdip::bitmap_convert_format(*bitmap, gdip::PIXEL_FORMAT_32BPP_ARGB) != gdip::Status::Ok) return nullptr;
  return bitmap;
}

void dispose_image(std::unique_ptr<gdip::Image>& image) { image.reset(); }
void dispose_image(std::unique_ptr<gdip::Bitmap>& image) { image.reset(); }

int image_width(const gdip::Image* image) { return image ? image->width() : 0; }
int image_height(const gdip::Image* image) { return image ? image->height() : 0; }

void draw_image_part(gdip::Graphics& graphics, const gdip::Image* image, const RectF& destination,
                     const RectF* source, const gdip::ImageAttributes* attributes) {
  if (!image) return;
  const RectF whole{0, 0, static_cast<float>(image->width()), static_cast<float>(image->height())};
  const RectF& s = source ? *source : whole;
  gdip::draw_image_rect_rect(graphics, *image, destination.x, destination.y, destination.width, destination.height,
                             s.x, s.y, s.width, s.height, gdip::Unit::Pixel, attributes);
}

void draw_image_nine_grid(gdip::Graphics& graphics, const gdip::Image* image, const RectF& destination,
                          const RectF& centre, std::optional<int> alpha) {
  if (!image) return;
  const double w = image->width(), h = image->height();
  const RectF& d = destination;
  const RectF& c = centre;
  // Corner sizes: left, top, right, bottom.
  const double l = c.x, t = c.y, r = w - c.x - c.width, b = h - c.y - c.height;
  struct Part {
    double sx, sy, sw, sh, dx, dy, dw, dh;
  };
  const std::array<Part, 9> parts{{
      {0, 0, l, t, d.x, d.y, l, t},
      {l, 0, w - l - r, t, d.x + l, d.y, d.width - l - r, t},
      {w - r, 0, r, t, d.x + d.width - r, d.y, r, t},
      {0, t, l, c.height, d.x, d.y + t, l, d.height - t - b},
      {c.x, c.y, c.width, c.height, d.x + l, d.y + t, d.width - l - r, d.height - t - b},
      {w - r, t, r, c.height, d.x + d.width - r, d.y + t, r, d.height - t - b},
      {0, h - b, l, b, d.x, d.y + d.height - b, l, b},
      {l, h - b, w - l - r, b, d.x + l, d.y + d.height - b, d.width - l - r, b},
      {w - r, h - b, r, b, d.x + d.width - r, d.y + d.height - b, r, b},
  }};

  std::unique_ptr<gdip::ImageAttributes> attributes;
  if (alpha && *alpha >= 0 && *alpha <= 254) {
    attributes = alpha_attributes(*alpha);
    if (!attributes) return;
  }
  for (const Part& p : parts) {
    const float sw = truncated(p.sw), sh = truncated(p.sh), dw = truncated(p.dw), dh = truncated(p.dh);
    // A negative size would draw the piece mirrored; an empty one draws nothing.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
    gdip::draw_image_rect_rect(graphics, *image, truncated(p.dx), truncated(p.dy), dw, dh, truncated(p.sx),
                               truncated(p.sy), sw, sh, gdip::Unit::Pixel, attributes.get());
  }
}

std::unique_ptr<gdip::Bitmap> icon_to_bitmap(const win::Icon& icon) {
  if (!icon) return nullptr;
  cairo_surface_t* surface = icon->surface();
  cairo_surface_flush(surface);
  std::unique_ptr<gdip::Bitmap> bitmap;
  // The icon's pixels are premultiplied ARGB32, as PixelFormat32bppPARGB reads them.
  if (gdip::create_bitmap_from_scan0(icon->width(), icon->height(), cairo_image_surface_get_stride(surface),
                                     gdip::PIXEL_FORMAT_32BPP_PARGB, cairo_image_surface_get_data(surface),
                                     bitmap) != gdip::Status::Ok ||
      gdip::bitmap_convert_format(*bitmap, gdip::PIXEL_FORMAT_32BPP_ARGB) != gdip::Status::Ok)
    return nullptr;
  return bitmap;
}

gdip::Argb rgb_to_argb(std::uint32_t colour, std::optional<int> alpha) {
  std::uint32_t a = alpha ? static_cast<std::uint32_t>(*alpha) & 0xFF : 254;
  if (a == 255) a = 254;
  const std::uint32_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
  return (a << 24) | (red << 16) | (green << 8) | blue;
}

std::uint32_t colour_from_argb(gdip::Argb argb, std::uint8_t& alpha) {
  alpha = static_cast<std::uint8_t>(argb >> 24);
  const std::uint32_t red = (argb >> 16) & 0xFF, green = (argb >> 8) & 0xFF, blue = argb & 0xFF;
  return red | (green << 8) | (blue << 16);
}

void fill_rect_f(gdip::Graphics& graphics, const RectF& rect, gdip::Argb colour) {
  std::unique_ptr<gdip::SolidBrush> brush;
  if (gdip::create_solid_fill(colour, brush) != gdip::Status::Ok) return;
  gdip::fill_rectangle(graphics, *brush, rect.x, rect.y, rect.width - 1, rect.height - 1);
}

float font_height(const gdip::Graphics& graphics, const gdip::Font* font) {
  float height = 0;
  if (!font || gdip::get_font_height(*font, &graphics, height) != gdip::Status::Ok) return 0;
  return height;
}

gdip::StringAlignment string_format_alignment(gdip::StringFormat* format,
                                              std::optional<gdip::StringAlignment> alignment) {
  if (alignment) {
    if (format) gdip::set_string_format_align(*format, *alignment);
    return *alignment;
  }
  gdip::StringAlignment current = gdip::StringAlignment::Near;
  if (format) gdip::get_string_format_align(*format, current);
  return current;
}

void gdip_delete_font(std::unique_ptr<gdip::Font>& font) { gdip::delete_font(font); }

std::unique_ptr<gdip::Region> region_from_hrgn(const cairo_region_t* hrgn) {
  std::unique_ptr<gdip::Region> region;
  if (gdip::create_region_hrgn(hrgn, region) != gdip::Status::Ok) return nullptr;
  return region;
}

void delete_region(std::unique_ptr<gdip::Region>& region) { region.reset(); }

}  // namespace ui
