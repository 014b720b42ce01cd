#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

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

std::uint32_t Bitmap::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  cairo_surface_flush(surface_);
  const auto* row = cairo_image_surface_get_data(surface_) + static_cast<std::ptrdiff_t>(y) * stride();
  std::uint32_t v;
  std::memcpy(&v, row + x * 4, 4);
  return v;
}

BitmapPtr create_dib_section(int width, int height) {
  return std::make_shared<Bitmap>(width, height);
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

// Draws the source rectangle onto the destination rectangle. Only destination pixels
// inside both surfaces change: what lies outside the source bitmap is not drawn.
bool draw(Dc& dst, int x, int y, int width, int height, Dc& src, double sx, double sy, double scale_x,
          double scale_y, cairo_operator_t op, double alpha) {
  cairo_surface_t* d = dst.surface();
  cairo_surface_t* s = src.surface();
  if (!d || !s || width <= 0 || height <= 0) return false;
  cairo_t* cr = cairo_create(d);
  cairo_rectangle(cr, x, y, width, height);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale_x, scale_y);
  cairo_rectangle(cr, -sx, -sy, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
  cairo_clip(cr);
  cairo_set_source_surface(cr, s, -sx, -sy);
  const bool scaled = scale_x != 1.0 || scale_y != 1.0;
  cairo_pattern_set_filter(cairo_get_source(cr), scaled ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  // A stretched picture keeps its edge colours instead of fading into transparency.
  if (scaled) cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, op);
  if (alpha >= 1.0)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha);
  cairo_destroy(cr);
  const int w = cairo_image_surface_get_width(d), h = cairo_image_surface_get_height(d);
  Rect changed = intersect({x, y, x + width, y + height}, {0, 0, w, h});
  if (!changed.empty()) dst.changed(changed);
  return true;
}

}  // namespace

bool bit_blt(Dc& dst, int x, int y, int width, int height, Dc& src, int src_x, int src_y) {
  return draw(dst, x, y, width, height, src, src_x, src_y, 1.0, 1.0, CAIRO_OPERATOR_SOURCE, 1.0);
}

bool alpha_blend(Dc& dst, int x, int y, int width, int height, Dc& src, int src_x, int src_y,
                 int src_width, int src_height, std::uint8_t constant_alpha, bool per_pixel_alpha) {
  if (src_width <= 0 || src_height <= 0) return false;
  // With per-pixel alpha the source is composed over the destination. Without, every
  // channel (alpha included) is mixed at the constant alpha: dst = src * k + dst * (1 - k),
  // which is what SOURCE does under a uniform mask.
  const cairo_operator_t op = per_pixel_alpha ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_SOURCE;
  return draw(dst, x, y, width, height, src, src_x, src_y, double(width) / src_width,
              double(height) / src_height, op, constant_alpha / 255.0);
}

void fill_rect(Dc& dc, const Rect& rect, std::uint32_t colour_ref) {
  cairo_surface_t* s = dc.surface();
  if (!s) return;
  const Rect area =
      intersect(rect, {0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)});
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
