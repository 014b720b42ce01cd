#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace gdi {

Rect intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.empty()) return {};
  return r;
}

Bitmap::Bitmap(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_)) {
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    throw std::bad_alloc();
  }
}

Bitmap::~Bitmap() { cairo_surface_destroy(surface_); }

std::uint8_t* Bitmap::bits() {
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

int Bitmap::stride() const { return cairo_image_surface_get_stride(surface_); }

void Bitmap::mark_dirty() { cairo_surface_mark_dirty(surface_); }

std::uint32_t Bitmap::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  cairo_surface_flush(surface_);
  const auto* row = cairo_image_surface_get_data(surface_) + static_cast<std::ptrdiff_t>(y) * stride();
  std::uint32_t v;
  std::memcpy(&v, row + x * 4, 4);
  return v;
}

BitmapPtr create_dib_section(int width, int height) {
  try {
    return std::make_shared<Bitmap>(width, height);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

cairo_surface_t* Dc::surface() const {
  if (selected_) return selected_->surface();
  return target_ ? target_->surface() : nullptr;
}

void Dc::changed(const Rect& area) {
  if (!selected_ && target_) target_->changed(area);
}

BitmapPtr Dc::select_object(BitmapPtr bitmap) {
  std::swap(selected_, bitmap);
  return bitmap;
}

DcPtr create_compatible_dc() { return std::make_unique<Dc>(); }

namespace {

Rect bounds_of(cairo_surface_t* s) {
  return {0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
}

// Coordinates are kept within this distance of the origin, so sums stay within int range.
constexpr long long LIMIT = 1LL << 30;

// A rectangle from a position and a size.
Rect rect_at(long long x, long long y, long long width, long long height) {
  const auto limit = [](long long v) { return static_cast<int>(std::clamp(v, -LIMIT, LIMIT)); };
  return {limit(x), limit(y), limit(x + width), limit(y + height)};
}

// Draws the area from (inside src's surface) stretched over the rectangle to, with op at
// alpha. Only destination pixels inside the destination surface change and are reported.
bool draw(Dc& dst, const Rect& to, Dc& src, const Rect& from, cairo_operator_t op, double alpha) {
  cairo_surface_t* d = dst.surface();
  const Rect changed = intersect(to, bounds_of(d));
  if (changed.empty()) return true;
  cairo_surface_t* s = src.surface();
  const SurfacePtr area = surface_area(s, from.left, from.top, from.width(), from.height(), s == d);
  if (!area) return false;
  cairo_t* cr = cairo_create(d);
  cairo_rectangle(cr, changed.left, changed.top, changed.width(), changed.height());
  cairo_clip(cr);
  cairo_translate(cr, to.left, to.top);
  cairo_scale(cr, double(to.width()) / from.width(), double(to.height()) / from.height());
  cairo_set_source_surface(cr, area.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, op);
  if (alpha >= 1.0)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  dst.changed(changed);
  return ok;
}

}  // namespace

SurfacePtr surface_area(cairo_surface_t* source, int x, int y, int width, int height, bool copy) {
  SurfacePtr area(copy ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)
                       : cairo_surface_create_for_rectangle(source, x, y, width, height));
  if (cairo_surface_status(area.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  if (copy) {
    cairo_t* cr = cairo_create(area.get());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, -x, -y);
    cairo_paint(cr);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!ok) return nullptr;
  }
  return area;
}

bool bit_blt(Dc& dst, int x, int y, int width, int height, Dc& src, int src_x, int src_y) {
  cairo_surface_t* d = dst.surface();
  cairo_surface_t* s = src.surface();
  if (!d || !s || width <= 0 || height <= 0) return false;
  // The part of the source rectangle inside the source surface lands on the same part of
  // the destination rectangle.
  const Rect from = intersect(rect_at(src_x, src_y, width, height), bounds_of(s));
  if (from.empty()) return true;
  const Rect to = rect_at(x + static_cast<long long>(from.left) - src_x, y + static_cast<long long>(from.top) - src_y,
                          from.width(), from.height());
  const auto plain = [](cairo_surface_t* surface) {
    return cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
           cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
  };
  if (s == d || !plain(s) || !plain(d)) return draw(dst, to, src, from, CAIRO_OPERATOR_SOURCE, 1.0);
  // Between two surfaces a blit copies rows of pixels; both are ARGB32 image surfaces.
  const Rect changed = intersect(to, bounds_of(d));
  if (changed.empty()) return true;
  cairo_surface_flush(s);
  cairo_surface_flush(d);
  const int src_stride = cairo_image_surface_get_stride(s), dst_stride = cairo_image_surface_get_stride(d);
  const std::uint8_t* src_bits = cairo_image_surface_get_data(s);
  std::uint8_t* dst_bits = cairo_image_surface_get_data(d);
  if (!src_bits || !dst_bits) return false;
  const int sx = from.left + (changed.left - to.left), sy = from.top + (changed.top - to.top);
  const std::size_t row_bytes = static_cast<std::size_t>(changed.width()) * 4;
  for (int row = 0; row < changed.height(); ++row)
    std::memcpy(dst_bits + static_cast<std::ptrdiff_t>(changed.top + row) * dst_stride + changed.left * 4,
                src_bits + static_cast<std::ptrdiff_t>(sy + row) * src_stride + sx * 4, row_bytes);
  cairo_surface_mark_dirty_rectangle(d, changed.left, changed.top, changed.width(), changed.height());
  dst.changed(changed);
  return true;
}

bool alpha_blend(Dc& dst, int x, int y, int width, int height, Dc& src, int src_x, int src_y,
                 int src_width, int src_height, std::uint8_t constant_alpha, bool per_pixel_alpha) {
  cairo_surface_t* d = dst.surface();
  cairo_surface_t* s = src.surface();
  if (!d || !s || width <= 0 || height <= 0 || src_width <= 0 || src_height <= 0) return false;
  const Rect from = rect_at(src_x, src_y, src_width, src_height);
  if (intersect(from, bounds_of(s)) != from) return false;
  // With per-pixel alpha the source is composed over the destination. Without, every
  // channel (alpha included) is mixed at the constant alpha: dst = src * k + dst * (1 - k),
  // which is what SOURCE does under a uniform mask.
  const cairo_operator_t op = per_pixel_alpha ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_SOURCE;
  return draw(dst, rect_at(x, y, width, height), src, from, op, constant_alpha / 255.0);
}

void fill_rect(Dc& dc, const Rect& rect, std::uint32_t colour_ref) {
  cairo_surface_t* s = dc.surface();
  if (!s) return;
  const Rect area = intersect(rect, bounds_of(s));
  if (area.empty()) return;
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, (colour_ref & 0xFF) / 255.0, ((colour_ref >> 8) & 0xFF) / 255.0,
                       ((colour_ref >> 16) & 0xFF) / 255.0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr, area.left, area.top, area.width(), area.height());
  cairo_fill(cr);
  cairo_destroy(cr);
  dc.changed(area);
}

}  // namespace gdi
