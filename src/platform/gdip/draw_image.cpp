#include "platform/gdip/draw_image.h"

#include "platform/gdi/gdi.h"
#include "platform/gdip/cairo_ptr.h"
#include "platform/gdip/graphics_internal.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace gdip {

namespace {

// One axis of a drawing: destination d .. d + dl shows source s .. s + sl.
struct AxisMap {
  double dest_lo = 0;  // the destination interval drawn
  double dest_hi = 0;
  int src_lo = 0;  // the whole source pixels sampled
  int src_hi = 0;
  double scale = 0;  // source position = destination * scale + offset, relative to src_lo
  double offset = 0;
};

// Source pixels read around the source interval under the drawn destination interval.
// Bilinear sampling reads one neighbour; cairo's smoother filter, when shrinking, reads
// up to half a destination pixel of source around a sample, which the destination pixel
// drawn beyond the visible interval already covers.
constexpr double FILTER_REACH = 2;

// The axis restricted to the source pixels that exist (0 .. size) and to those that can
// show in the visible destination interval visible_lo .. visible_hi; nothing when no pixel
// would be drawn or the scale is degenerate. One destination pixel is drawn beyond the
// visible interval on each side, and the source pixels read stop FILTER_REACH beyond that,
// so visible pixels come out as when the whole picture is drawn.
std::optional<AxisMap> map_axis(double d, double dl, double s, double sl, int size, int visible_lo,
                                int visible_hi) {
  const double scale = sl / dl;
  if (!(std::fabs(scale) >= 1e-7 && std::fabs(scale) <= 1e7)) return std::nullopt;
  const double lo = std::max(std::min(s, s + sl), 0.0);
  const double hi = std::min(std::max(s, s + sl), static_cast<double>(size));
  if (!(lo < hi)) return std::nullopt;
  const double a = d + (lo - s) / scale, b = d + (hi - s) / scale;
  AxisMap m;
  m.dest_lo = std::max(std::min(a, b), visible_lo - 1.0);
  m.dest_hi = std::min(std::max(a, b), visible_hi + 1.0);
  if (!(m.dest_lo < m.dest_hi)) return std::nullopt;
  const double u = s + (m.dest_lo - d) * scale, v = s + (m.dest_hi - d) * scale;
  m.src_lo = static_cast<int>(std::floor(std::max(std::min(u, v) - FILTER_REACH, lo)));
  m.src_hi = static_cast<int>(std::ceil(std::min(std::max(u, v) + FILTER_REACH, hi)));
  if (m.src_lo >= m.src_hi) return std::nullopt;
  m.scale = scale;
  m.offset = s - d * scale - m.src_lo;
  return m;
}

// The sampled source pixels as a surface of their own: a view into the image, or a
// copy when their colours are adjusted or the image is also the target.
SurfacePtr source_area(const Image& image, const AxisMap& x, const AxisMap& y, const ColorAdjustment* adjust,
                       bool same_surface) {
  SurfacePtr area = gdi::surface_area(image.surface(), x.src_lo, y.src_lo, x.src_hi - x.src_lo,
                                      y.src_hi - y.src_lo, adjust || same_surface);
  if (area && adjust) apply_color_adjustment(*adjust, area.get());
  return area;
}

// An image drawn unscaled at a whole-pixel offset (how controls are composed) goes
// straight to pixman, rectangle by rectangle of the clip: no intermediate surface and
// none of cairo's per-call path work. False when the target is not a plain image
// surface drawn without a transformation; the caller then draws through cairo.
bool compose_unscaled(Graphics& graphics, const Image& image, const cairo_rectangle_int_t& dest, int offset_x,
                      int offset_y, cairo_operator_t op) {
  cairo_matrix_t m;
  cairo_get_matrix(graphics.context(), &m);
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0 || m.y0 != 0) return false;
  cairo_surface_t* source = image.surface();
  cairo_surface_flush(source);
  pixman_image_t* src = pixman_image_create_bits_no_clear(
      PIXMAN_a8r8g8b8, image.width(), image.height(), reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(source)),
      cairo_image_surface_get_stride(source));
  const pixman_op_t pixman_op = op == CAIRO_OPERATOR_SOURCE ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
  const cairo_rectangle_int_t placed{offset_x, offset_y, image.width(), image.height()};
  const auto draw = [&](pixman_image_t* dst, const cairo_rectangle_int_t& r) {
    pixman_image_composite32(pixman_op, src, nullptr, dst, r.x - offset_x, r.y - offset_y, 0, 0, r.x, r.y, r.width,
                             r.height);
  };
  const bool composed = compose_into_target(graphics, graphics_internal::intersect(placed, dest), draw);
  pixman_image_unref(src);
  return composed;
}

bool finite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

bool compose_into_target(Graphics& graphics, const cairo_rectangle_int_t& area, const TargetComposer& compose) {
  cairo_surface_t* target = cairo_get_target(graphics.context());
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
    return false;
  double dev_x = 0, dev_y = 0;
  cairo_surface_get_device_offset(target, &dev_x, &dev_y);
  if (dev_x != 0 || dev_y != 0) return false;
  const cairo_rectangle_int_t visible = graphics.visible_clip_bounds();
  // Only the area inside the clip and the target.
  cairo_region_t* parts = graphics.clip().is_infinite() ? cairo_region_create_rectangle(&visible)
                                                        : cairo_region_copy(graphics.clip().rectangles());
  cairo_region_intersect_rectangle(parts, &visible);
  cairo_region_intersect_rectangle(parts, &area);
  const int n = cairo_region_num_rectangles(parts);
  if (n > 0) {
    cairo_surface_flush(target);
    pixman_image_t* dst = pixman_image_create_bits_no_clear(
        PIXMAN_a8r8g8b8, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target),
        reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target)), cairo_image_surface_get_stride(target));
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(parts, i, &r);
      compose(dst, r);
      cairo_surface_mark_dirty_rectangle(target, r.x, r.y, r.width, r.height);
      graphics.drawn(r.x, r.y, r.x + r.width, r.y + r.height);
    }
    pixman_image_unref(dst);
  }
  cairo_region_destroy(parts);
  return true;
}

Status draw_image(Graphics& graphics, const Image& image, float x, float y) {
  const float w = static_cast<float>(image.width()), h = static_cast<float>(image.height());
  return draw_image_rect_rect(graphics, image, x, y, w, h, 0, 0, w, h, Unit::Pixel, nullptr);
}

Status draw_image_i(Graphics& graphics, const Image& image, int x, int y) {
  return draw_image(graphics, image, static_cast<float>(x), static_cast<float>(y));
}

Status draw_image_rect(Graphics& graphics, const Image& image, float x, float y, float width, float height) {
  const float w = static_cast<float>(image.width()), h = static_cast<float>(image.height());
  return draw_image_rect_rect(graphics, image, x, y, width, height, 0, 0, w, h, Unit::Pixel, nullptr);
}

Status draw_image_rect_i(Graphics& graphics, const Image& image, int x, int y, int width, int height) {
  return draw_image_rect(graphics, image, float(x), float(y), float(width), float(height));
}

Status draw_image_rect_rect(Graphics& graphics, const Image& image, float dx, float dy, float dw, float dh,
                            float sx, float sy, float sw, float sh, Unit unit,
                            const ImageAttributes* attributes) {
  if (!finite({dx, dy, dw, dh, sx, sy, sw, sh})) return Status::InvalidParameter;
  if (unit != Unit::Pixel) return Status::NotImplemented;
  // The visible area in the coordinates the destination is given in.
  const cairo_rectangle_int_t v = graphics.visible_world_bounds();
  if (v.width <= 0 || v.height <= 0) return Status::Ok;  // nothing can show
  const auto x = map_axis(dx, dw, sx, sw, image.width(), v.x, v.x + v.width);
  const auto y = map_axis(dy, dh, sy, sh, image.height(), v.y, v.y + v.height);
  if (!x || !y) return Status::Ok;  // nothing to draw

  cairo_t* cr = graphics.context();
  const cairo_operator_t op = graphics.drawing_operator();
  const ColorAdjustment* adjust = attributes ? attributes->bitmap_adjustment() : nullptr;
  double alpha = 1.0;
  if (adjust && adjust->flags == ColorMatrixFlags::Default && op == CAIRO_OPERATOR_OVER) {
    if (const auto a = alpha_scale_of(adjust->matrix)) {
      alpha = *a;  // a plain fade: composed with a constant alpha, no pixel copy
      adjust = nullptr;
    }
  }
  if (alpha <= 0) return Status::Ok;

  const bool same_surface = cairo_get_target(cr) == image.surface();
  const auto whole = [](float v) { return std::floor(v) == v && std::fabs(v) < (1 << 24); };
  if (!adjust && !same_surface && alpha >= 1.0 && dw == sw && dh == sh && dw > 0 && dh > 0 &&
      whole(dx) && whole(dy) && whole(dw) && whole(dh) && whole(sx) && whole(sy) &&
      compose_unscaled(graphics, image, {int(dx), int(dy), int(dw), int(dh)}, int(dx - sx), int(dy - sy), op))
    return Status::Ok;
  SurfacePtr source = source_area(image, *x, *y, adjust, same_surface);
  if (!source) return Status::OutOfMemory;
  PatternPtr pattern(cairo_pattern_create_for_surface(source.get()));
  cairo_matrix_t m;
  cairo_matrix_init(&m, x->scale, 0, 0, y->scale, x->offset, y->offset);
  cairo_pattern_set_matrix(pattern.get(), &m);
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern.get(), graphics.image_filter());

  cairo_save(cr);
  // Smoothing is for lines, curves and the edges of filled shapes: an image covers the
  // pixels whose centres lie in its destination, so parts of a picture meet without a seam.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cr, op);
  cairo_set_source(cr, pattern.get());
  cairo_rectangle(cr, x->dest_lo, y->dest_lo, x->dest_hi - x->dest_lo, y->dest_hi - y->dest_lo);
  if (alpha >= 1.0) {
    cairo_fill(cr);
  } else {
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
  }
  cairo_restore(cr);
  graphics.drawn_world(x->dest_lo, y->dest_lo, x->dest_hi, y->dest_hi);
  return Status::Ok;
}

Status draw_image_rect_rect_i(Graphics& graphics, const Image& image, int dx, int dy, int dw, int dh, int sx,
                              int sy, int sw, int sh, Unit unit, const ImageAttributes* attributes) {
  return draw_image_rect_rect(graphics, image, float(dx), float(dy), float(dw), float(dh), float(sx), float(sy),
                              float(sw), float(sh), unit, attributes);
}

}  // namespace gdip
