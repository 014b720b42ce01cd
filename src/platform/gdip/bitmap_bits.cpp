#include "platform/gdip/bitmap_bits.h"

#include "platform/gdip/pixel.h"

#include <cairo.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace gdip {

namespace {

std::uint8_t* surface_pixel(cairo_surface_t* s, int x, int y) {
  return cairo_image_surface_get_data(s) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s) +
         static_cast<std::ptrdiff_t>(x) * 4;
}

// A stored (premultiplied) pixel written as one pixel of pixel_format.
void put_pixel(std::uint8_t* at, std::uint32_t stored, int pixel_format) {
  std::uint32_t v = stored;
  if (pixel_format != PIXEL_FORMAT_32BPP_PARGB) v = unpremultiply(stored);
  if (pixel_format == PIXEL_FORMAT_32BPP_RGB) v |= 0xFF000000u;
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
  at[2] = static_cast<std::uint8_t>(v >> 16);
  if (pixel_format != PIXEL_FORMAT_24BPP_RGB) at[3] = static_cast<std::uint8_t>(v >> 24);
}

// One pixel of pixel_format as it is stored in a bitmap of bitmap_format.
std::uint32_t take_pixel(const std::uint8_t* at, int pixel_format, int bitmap_format) {
  const std::uint32_t rgb = (std::uint32_t{at[2]} << 16) | (std::uint32_t{at[1]} << 8) | at[0];
  std::uint32_t v;
  switch (pixel_format) {
    case PIXEL_FORMAT_32BPP_ARGB:
      v = premultiply((std::uint32_t{at[3]} << 24) | rgb);
      break;
    case PIXEL_FORMAT_32BPP_PARGB: {
      // A colour above its alpha is no valid premultiplied pixel: it is cut to the alpha.
      const std::uint8_t a = at[3];
      auto cut = [a](std::uint8_t c) { return static_cast<std::uint32_t>(c > a ? a : c); };
      v = (std::uint32_t{a} << 24) | (cut(at[2]) << 16) | (cut(at[1]) << 8) | cut(at[0]);
      break;
    }
    default:
      v = 0xFF000000u | rgb;
      break;
  }
  return has_alpha(bitmap_format) ? v : 0xFF000000u | unpremultiply(v);
}

bool inside(const Bitmap& bitmap, int x, int y, int width, int height) {
  return width > 0 && height > 0 && x >= 0 && y >= 0 && static_cast<long long>(x) + width <= bitmap.width() &&
         static_cast<long long>(y) + height <= bitmap.height();
}

// A copy of a GDI bitmap's pixels, each passed through convert.
template <class Convert>
Status from_gdi(const gdi::Bitmap& source, int pixel_format, Convert convert, std::unique_ptr<Bitmap>& out) {
  std::unique_ptr<Bitmap> bitmap;
  if (Status s = create_bitmap_from_scan0(source.width(), source.height(), 0, pixel_format, nullptr, bitmap);
      s != Status::Ok)
    return s;
  cairo_surface_flush(source.surface());
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x)
      store_pixel(surface_pixel(bitmap->surface(), x, y), convert(load_pixel(surface_pixel(source.surface(), x, y))));
  cairo_surface_mark_dirty(bitmap->surface());
  out = std::move(bitmap);
  return Status::Ok;
}

}  // namespace

Status bitmap_lock_bits(Bitmap& bitmap, const Rect* area, unsigned flags, int pixel_format, BitmapData& data) {
  if (bitmap.locked_bits()) return Status::WrongState;
  constexpr unsigned KNOWN = IMAGE_LOCK_MODE_READ | IMAGE_LOCK_MODE_WRITE | IMAGE_LOCK_MODE_USER_INPUT_BUF;
  if ((flags & ~KNOWN) != 0 || (flags & (IMAGE_LOCK_MODE_READ | IMAGE_LOCK_MODE_WRITE)) == 0 ||
      !is_supported_pixel_format(pixel_format))
    return Status::InvalidParameter;
  const Rect whole{0, 0, bitmap.width(), bitmap.height()};
  const Rect r = area ? *area : whole;
  if (!inside(bitmap, r.x, r.y, r.width, r.height)) return Status::InvalidParameter;

  Bitmap::LockedBits lock{r.x, r.y, r.width, r.height, flags, pixel_format, 0, nullptr, {}};
  const long long row_bytes = static_cast<long long>(r.width) * bytes_per_pixel(pixel_format);
  if (flags & IMAGE_LOCK_MODE_USER_INPUT_BUF) {
    if (!data.scan0 || std::llabs(static_cast<long long>(data.stride)) < row_bytes) return Status::InvalidParameter;
    lock.scan0 = data.scan0;
    lock.stride = data.stride;
  } else {
    lock.stride = static_cast<int>((row_bytes + 3) / 4 * 4);
    try {
      lock.buffer.assign(static_cast<std::size_t>(lock.stride) * r.height, 0);
    } catch (const std::bad_alloc&) {
      return Status::OutOfMemory;
    }
    lock.scan0 = lock.buffer.data();
  }
  if (flags & IMAGE_LOCK_MODE_READ) {
    cairo_surface_flush(bitmap.surface());
    const int bpp = bytes_per_pixel(pixel_format);
    for (int j = 0; j < r.height; ++j) {
      std::uint8_t* row = lock.scan0 + static_cast<std::ptrdiff_t>(j) * lock.stride;
      for (int i = 0; i < r.width; ++i)
        put_pixel(row + i * bpp, load_pixel(surface_pixel(bitmap.surface(), r.x + i, r.y + j)), pixel_format);
    }
  }
  data = {r.width, r.height, lock.stride, pixel_format, lock.scan0};
  bitmap.locked_bits() = std::move(lock);
  return Status::Ok;
}

Status bitmap_unlock_bits(Bitmap& bitmap, const BitmapData& data) {
  if (!bitmap.locked_bits()) return Status::WrongState;
  const Bitmap::LockedBits lock = std::move(*bitmap.locked_bits());
  bitmap.locked_bits().reset();
  if (data.scan0 != lock.scan0 || !inside(bitmap, lock.x, lock.y, lock.width, lock.height))
    return Status::InvalidParameter;
  if (lock.flags & IMAGE_LOCK_MODE_WRITE) {
    cairo_surface_t* s = bitmap.surface();
    cairo_surface_flush(s);
    const int bpp = bytes_per_pixel(lock.pixel_format);
    for (int j = 0; j < lock.height; ++j) {
      const std::uint8_t* row = lock.scan0 + static_cast<std::ptrdiff_t>(j) * lock.stride;
      for (int i = 0; i < lock.width; ++i)
        store_pixel(surface_pixel(s, lock.x + i, lock.y + j),
                    take_pixel(row + i * bpp, lock.pixel_format, bitmap.pixel_format()));
    }
    cairo_surface_mark_dirty_rectangle(s, lock.x, lock.y, lock.width, lock.height);
  }
  return Status::Ok;
}

Status create_bitmap_from_graphics(int width, int height, const Graphics&, std::unique_ptr<Bitmap>& out) {
  return create_bitmap_from_scan0(width, height, 0, PIXEL_FORMAT_32BPP_PARGB, nullptr, out);
}

Status create_bitmap_from_hbitmap(const gdi::Bitmap& bitmap, std::unique_ptr<Bitmap>& out) {
  return from_gdi(bitmap, PIXEL_FORMAT_32BPP_RGB, [](std::uint32_t p) { return 0xFF000000u | p; }, out);
}

Status create_hbitmap_from_bitmap(const Bitmap& bitmap, Argb background, std::shared_ptr<gdi::Bitmap>& out) {
  std::shared_ptr<gdi::Bitmap> target = gdi::create_dib_section(bitmap.width(), bitmap.height());
  if (!target) return Status::OutOfMemory;
  cairo_t* cr = cairo_create(target->surface());
  cairo_set_source_rgba(cr, ((background >> 16) & 0xFF) / 255.0, ((background >> 8) & 0xFF) / 255.0,
                        (background & 0xFF) / 255.0, (background >> 24) / 255.0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_surface(cr, bitmap.surface(), 0, 0);
  cairo_paint(cr);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  if (!drawn) return Status::OutOfMemory;
  cairo_surface_flush(target->surface());
  out = std::move(target);
  return Status::Ok;
}

Status create_bitmap_from_hicon(const gdi::Bitmap& icon, std::unique_ptr<Bitmap>& out) {
  return from_gdi(icon, PIXEL_FORMAT_32BPP_ARGB, [](std::uint32_t p) { return p; }, out);
}

Status create_hicon_from_bitmap(const Bitmap& bitmap, std::shared_ptr<gdi::Bitmap>& out) {
  std::shared_ptr<gdi::Bitmap> icon = image_to_gdi_bitmap(bitmap);
  if (!icon) return Status::OutOfMemory;
  out = std::move(icon);
  return Status::Ok;
}

Status create_bitmap_from_gdi_dib(const void*, const void*, std::unique_ptr<Bitmap>&) {
  return Status::NotImplemented;
}

Status create_bitmap_from_resource(const void*, const std::string&, std::unique_ptr<Bitmap>&) {
  return Status::NotImplemented;
}

}  // namespace gdip
