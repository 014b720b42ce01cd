// Graphics: clearing and filling shapes, paths and regions with a brush, including the
// pixman fast path for whole-pixel solid fills.

#include "platform/gdip/graphics.h"

#include "platform/gdip/graphics_internal.h"
#include "platform/gdip/pixel.h"

#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <optional>

namespace gdip {

using namespace graphics_internal;

namespace {

// Fills what build adds to the path (in world coordinates) with the brush.
Status fill_shape(Graphics& graphics, const Brush& brush, FillMode mode, const Build& build) {
  cairo_t* cr = graphics.context();
  cairo_save(cr);
  cairo_set_operator(cr, graphics.drawing_operator());
  brush.set_as_source(cr);
  cairo_set_fill_rule(cr, mode == FillMode::Winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_new_path(cr);
  build(cr);
  double x1, y1, x2, y2;
  cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
  user_box_to_device(cr, x1, y1, x2, y2);
  cairo_fill(cr);
  cairo_restore(cr);
  graphics.drawn(x1, y1, x2, y2);
  return Status::Ok;
}

}  // namespace

// ---- Fills ---------------------------------------------------------------------------

namespace {

// Fills whole device pixels of a plain ARGB32 image target with a solid colour straight
// through pixman, inside the clip: what clearing and filling pixel-aligned rectangles
// (how controls paint) come to, without cairo's path and compositor work. False, with
// nothing drawn, when the target is not such a surface drawn without a transformation.
bool fill_pixels(Graphics& graphics, const cairo_rectangle_int_t& area, Argb colour, bool replace) {
  cairo_t* cr = graphics.context();
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
    return false;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0 || m.y0 != 0) return false;
  double dx = 0, dy = 0;
  cairo_surface_get_device_offset(target, &dx, &dy);
  if (dx != 0 || dy != 0) return false;
  auto* bits = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target));
  if (!bits) return false;
  const cairo_rectangle_int_t visible = graphics.visible_clip_bounds();
  cairo_region_t* region = graphics.clip().is_infinite() ? cairo_region_create_rectangle(&visible)
                                                         : cairo_region_copy(graphics.clip().rectangles());
  cairo_region_intersect_rectangle(region, &visible);
  cairo_region_intersect_rectangle(region, &area);
  const std::uint32_t pixel = premultiply(colour);
  const bool opaque = replace || (colour >> 24) == 0xFF;
  const int stride = cairo_image_surface_get_stride(target);
  cairo_surface_flush(target);
  pixman_image_t* dst = nullptr;
  pixman_image_t* solid = nullptr;
  if (!opaque) {
    dst = pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, cairo_image_surface_get_width(target),
                                            cairo_image_surface_get_height(target), bits, stride);
    const pixman_color_t c{static_cast<std::uint16_t>(((pixel >> 16) & 0xFF) * 0x101),
                           static_cast<std::uint16_t>(((pixel >> 8) & 0xFF) * 0x101),
                           static_cast<std::uint16_t>((pixel & 0xFF) * 0x101),
                           static_cast<std::uint16_t>((pixel >> 24) * 0x101)};
    solid = pixman_image_create_solid_fill(&c);
  }
  const int n = cairo_region_num_rectangles(region);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region, i, &r);
    if (opaque)
      pixman_fill(bits, stride / 4, 32, r.x, r.y, r.width, r.height, pixel);
    else
      pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, dst, 0, 0, 0, 0, r.x, r.y, r.width, r.height);
    cairo_surface_mark_dirty_rectangle(target, r.x, r.y, r.width, r.height);
    graphics.drawn(r.x, r.y, r.x + r.width, r.y + r.height);
  }
  if (solid) pixman_image_unref(solid);
  if (dst) pixman_image_unref(dst);
  cairo_region_destroy(region);
  return true;
}

// A rectangle whose edges all lie on whole pixels, as integers.
std::optional<cairo_rectangle_int_t> whole_pixels(float x, float y, float width, float height) {
  const auto whole = [](float v) { return std::floor(v) == v && std::fabs(v) < (1 << 24); };
  if (!whole(x) || !whole(y) || !whole(width) || !whole(height)) return std::nullopt;
  return cairo_rectangle_int_t{static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                               static_cast<int>(height)};
}

}  // namespace

Status graphics_clear(Graphics& graphics, Argb colour) {
  const cairo_rectangle_int_t everything{-(1 << 24), -(1 << 24), 1 << 25, 1 << 25};
  if (fill_pixels(graphics, everything, colour, true)) return Status::Ok;
  cairo_t* cr = graphics.context();
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  set_source_argb(cr, colour);
  cairo_paint(cr);
  cairo_restore(cr);
  const cairo_rectangle_int_t v = graphics.visible_clip_bounds();
  graphics.drawn(v.x, v.y, v.x + v.width, v.y + v.height);
  return Status::Ok;
}

Status fill_rectangle(Graphics& graphics, const Brush& brush, float x, float y, float width, float height) {
  if (!finite({x, y, width, height})) return Status::InvalidParameter;
  if (width <= 0 || height <= 0) return Status::Ok;
  if (brush.type() == BrushType::SolidColor)
    if (const auto pixels = whole_pixels(x, y, width, height))
      if (fill_pixels(graphics, *pixels, static_cast<const SolidBrush&>(brush).colour(),
                      graphics.drawing_operator() == CAIRO_OPERATOR_SOURCE))
        return Status::Ok;
  cairo_t* cr = graphics.context();
  cairo_save(cr);
  cairo_set_operator(cr, graphics.drawing_operator());
  brush.set_as_source(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
  cairo_restore(cr);
  graphics.drawn_world(x, y, double(x) + width, double(y) + height);
  return Status::Ok;
}

Status fill_rectangle_i(Graphics& graphics, const Brush& brush, int x, int y, int width, int height) {
  return fill_rectangle(graphics, brush, float(x), float(y), float(width), float(height));
}

Status fill_rectangles(Graphics& graphics, const Brush& brush, std::span<const RectF> rects) {
  if (!valid_rects(rects)) return Status::InvalidParameter;
  return fill_shape(graphics, brush, FillMode::Winding, [&](cairo_t* cr) {
    for (const RectF& r : rects)
      if (r.width > 0 && r.height > 0) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  });
}

Status fill_ellipse(Graphics& graphics, const Brush& brush, float x, float y, float width, float height) {
  if (!finite({x, y, width, height})) return Status::InvalidParameter;
  if (width <= 0 || height <= 0) return Status::Ok;
  GraphicsPath path;
  add_path_ellipse(path, x, y, width, height);
  return fill_path(graphics, brush, path);
}

Status fill_ellipse_i(Graphics& graphics, const Brush& brush, int x, int y, int width, int height) {
  return fill_ellipse(graphics, brush, float(x), float(y), float(width), float(height));
}

Status fill_pie(Graphics& graphics, const Brush& brush, float x, float y, float width, float height,
                float start_angle, float sweep_angle) {
  if (!finite({x, y, width, height, start_angle, sweep_angle})) return Status::InvalidParameter;
  if (width <= 0 || height <= 0) return Status::Ok;
  GraphicsPath path;
  add_path_pie(path, x, y, width, height, start_angle, sweep_angle);
  return fill_path(graphics, brush, path);
}

Status fill_pie_i(Graphics& graphics, const Brush& brush, int x, int y, int width, int height, float start_angle,
                  float sweep_angle) {
  return fill_pie(graphics, brush, float(x), float(y), float(width), float(height), start_angle, sweep_angle);
}

Status fill_polygon(Graphics& graphics, const Brush& brush, std::span<const PointF> points, FillMode mode) {
  if (points.size() < 3 || !all_finite(points)) return Status::InvalidParameter;
  if (mode != FillMode::Alternate && mode != FillMode::Winding) return Status::InvalidParameter;
  GraphicsPath path(mode);
  add_path_polygon(path, points);
  return fill_path(graphics, brush, path);
}

Status fill_polygon_i(Graphics& graphics, const Brush& brush, std::span<const Point> points, FillMode mode) {
  const std::vector<PointF> f = to_float(points);
  return fill_polygon(graphics, brush, f, mode);
}

Status fill_polygon2(Graphics& graphics, const Brush& brush, std::span<const PointF> points) {
  return fill_polygon(graphics, brush, points, FillMode::Alternate);
}

Status fill_closed_curve(Graphics& graphics, const Brush& brush, std::span<const PointF> points) {
  return fill_closed_curve2(graphics, brush, points, 0.5f, FillMode::Alternate);
}

Status fill_closed_curve2(Graphics& graphics, const Brush& brush, std::span<const PointF> points, float tension,
                          FillMode mode) {
  if (mode != FillMode::Alternate && mode != FillMode::Winding) return Status::InvalidParameter;
  GraphicsPath path(mode);
  if (Status s = add_path_closed_curve2(path, points, tension); s != Status::Ok) return s;
  return fill_path(graphics, brush, path);
}

Status fill_path(Graphics& graphics, const Brush& brush, const GraphicsPath& path) {
  if (path.empty()) return Status::Ok;
  return fill_shape(graphics, brush, path.fill_mode(), path_builder(path));
}

Status fill_region(Graphics& graphics, const Brush& brush, const Region& region) {
  const Region device = to_device(graphics, region);
  cairo_t* cr = graphics.context();
  const cairo_rectangle_int_t visible = graphics.visible_clip_bounds();
  cairo_save(cr);
  cairo_set_operator(cr, graphics.drawing_operator());
  brush.set_as_source(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  RegionPtr area(cairo_region_copy(device.rectangles()));
  cairo_region_intersect_rectangle(area.get(), &visible);
  const int n = cairo_region_num_rectangles(area.get());
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(area.get(), i, &r);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  }
  cairo_fill(cr);
  cairo_restore(cr);
  if (n > 0) {
    cairo_rectangle_int_t b;
    cairo_region_get_extents(area.get(), &b);
    graphics.drawn(b.x, b.y, b.x + b.width, b.y + b.height);
  }
  return Status::Ok;
}

// ---- Integer forms of fills -----------------------------------------------------------

Status fill_rectangles_i(Graphics& graphics, const Brush& brush, std::span<const Rect> rects) {
  const std::vector<RectF> f = to_float(rects);
  return fill_rectangles(graphics, brush, f);
}

Status fill_closed_curve_i(Graphics& graphics, const Brush& brush, std::span<const Point> points) {
  const std::vector<PointF> f = to_float(points);
  return fill_closed_curve(graphics, brush, f);
}

Status fill_closed_curve2_i(Graphics& graphics, const Brush& brush, std::span<const Point> points, float tension,
                            FillMode mode) {
  const std::vector<PointF> f = to_float(points);
  return fill_closed_curve2(graphics, brush, f, tension, mode);
}

}  // namespace gdip
