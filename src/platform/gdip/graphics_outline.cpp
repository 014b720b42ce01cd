// Graphics: drawing outlines with a pen (lines, arcs, curves, rectangles, ellipses, pies,
// polygons and paths), all through stroke_shape, with its own line caps and the
// pixman path for large translucent outlines.

#include "platform/gdip/graphics.h"

#include "platform/gdi/gdi.h"
#include "platform/gdip/graphics_internal.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <optional>

namespace gdip {

using namespace graphics_internal;

namespace {

// The world transform's scale of lengths (the square root of its area scale).
double length_scale(const Matrix& m) {
  const auto& e = m.elements();
  return std::sqrt(std::fabs(double(e[0]) * e[3] - double(e[1]) * e[2]));
}

// An end of an open figure: where it is and the direction the outline leaves it in.
struct FigureEnd {
  double x, y, dx, dy;  // (dx, dy) a unit vector pointing away from the figure
};

// The ends of the open figures of cr's current path (in user space).
std::vector<std::pair<FigureEnd, FigureEnd>> open_figure_ends(cairo_t* cr) {
  std::vector<std::pair<FigureEnd, FigureEnd>> out;
  cairo_path_t* path = cairo_copy_path(cr);
  std::vector<std::pair<double, double>> figure;  // every point, control points included
  bool closed = false;
  const auto finish = [&] {
    if (!closed && figure.size() >= 2) {
      const auto away = [](std::pair<double, double> from, std::pair<double, double> to) {
        const double dx = from.first - to.first, dy = from.second - to.second, len = std::hypot(dx, dy);
        return FigureEnd{from.first, from.second, dx / len, dy / len};
      };
      // The first and last points distinct from each end give the directions.
      std::size_t a = 1;
      while (a < figure.size() && figure[a] == figure[0]) ++a;
      std::size_t b = figure.size() - 1;
      while (b > 0 && figure[b - 1] == figure.back()) --b;
      if (a < figure.size() && b > 0) out.push_back({away(figure[0], figure[a]), away(figure.back(), figure[b - 1])});
    }
    figure.clear();
    closed = false;
  };
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* d = &path->data[i];
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO:
        finish();
        figure.push_back({d[1].point.x, d[1].point.y});
        break;
      case CAIRO_PATH_LINE_TO:
        figure.push_back({d[1].point.x, d[1].point.y});
        break;
      case CAIRO_PATH_CURVE_TO:
        for (int k = 1; k <= 3; ++k) figure.push_back({d[k].point.x, d[k].point.y});
        break;
      case CAIRO_PATH_CLOSE_PATH:
        closed = true;
        break;
    }
  }
  finish();
  cairo_path_destroy(path);
  return out;
}

// Adds the shape of a line cap at an end to cr's path.
void add_cap(cairo_t* cr, LineCap cap, const FigureEnd& e, double half) {
  const double nx = -e.dy * half, ny = e.dx * half;  // across the line
  const double ax = e.dx * half, ay = e.dy * half;   // along it, outwards
  switch (cap) {
    case LineCap::Square:
    case LineCap::SquareAnchor:
      cairo_move_to(cr, e.x + nx, e.y + ny);
      cairo_line_to(cr, e.x + nx + ax, e.y + ny + ay);
      cairo_line_to(cr, e.x - nx + ax, e.y - ny + ay);
      cairo_line_to(cr, e.x - nx, e.y - ny);
      cairo_close_path(cr);
      break;
    case LineCap::Round:
    case LineCap::RoundAnchor:
      cairo_new_sub_path(cr);
      cairo_arc(cr, e.x, e.y, half, 0, 2 * std::numbers::pi);
      cairo_close_path(cr);
      break;
    case LineCap::Triangle:
    case LineCap::DiamondAnchor:
    case LineCap::ArrowAnchor:
      cairo_move_to(cr, e.x + nx, e.y + ny);
      cairo_line_to(cr, e.x + ax, e.y + ay);
      cairo_line_to(cr, e.x - nx, e.y - ny);
      cairo_close_path(cr);
      break;
    default:
      break;
  }
}

// Below this many pixels of outline extent cairo's own stroke is cheap enough.
constexpr double SMALL_STROKE_AREA = 64 * 64;
// The largest scratch mask kept for the next outline (a full-screen window's).
constexpr std::size_t MAX_SCRATCH = std::size_t{1} << 23;

// Where the outline of cr's path can have ink, in device pixels within box: around
// every segment (a curve lies within the box of its control points) as far as a cap's
// corner reaches, around every point where segments meet as far as a miter's tip may
// reach, and one pixel more for the antialiasing.
gdi::RegionPtr outline_reach(cairo_t* cr, const cairo_rectangle_int_t& box) {
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  const double half = cairo_get_line_width(cr) / 2 * (std::hypot(ctm.xx, ctm.yx) + std::hypot(ctm.xy, ctm.yy));
  const double side = half * std::numbers::sqrt2 + 1;
  const double join =
      half * std::max(cairo_get_line_join(cr) == CAIRO_LINE_JOIN_MITER ? cairo_get_miter_limit(cr) : 1.0,
                      std::numbers::sqrt2) +
      1;
  std::vector<cairo_rectangle_int_t> boxes;
  // The device box of the points given, grown by reach.
  const auto add = [&](std::initializer_list<std::pair<double, double>> points, double reach) {
    double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
    for (auto [x, y] : points) {
      cairo_user_to_device(cr, &x, &y);
      l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
    }
    const int left = int(std::clamp(std::floor(l - reach), -LIMIT, LIMIT));
    const int top = int(std::clamp(std::floor(t - reach), -LIMIT, LIMIT));
    const int right = int(std::clamp(std::ceil(r + reach), -LIMIT, LIMIT));
    const int bottom = int(std::clamp(std::ceil(b + reach), -LIMIT, LIMIT));
    const cairo_rectangle_int_t area = intersect({left, top, right - left, bottom - top}, box);
    if (area.width > 0) boxes.push_back(area);
  };
  cairo_path_t* path = cairo_copy_path(cr);
  std::pair<double, double> at{0, 0}, start{0, 0};
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* d = &path->data[i];
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO:
        at = start = {d[1].point.x, d[1].point.y};
        break;
      case CAIRO_PATH_LINE_TO:
        add({at, {d[1].point.x, d[1].point.y}}, side);
        at = {d[1].point.x, d[1].point.y};
        break;
      case CAIRO_PATH_CURVE_TO:
        add({at, {d[1].point.x, d[1].point.y}, {d[2].point.x, d[2].point.y}, {d[3].point.x, d[3].point.y}}, side);
        at = {d[3].point.x, d[3].point.y};
        break;
      case CAIRO_PATH_CLOSE_PATH:
        add({at, start}, side);
        at = start;
        break;
    }
    add({at}, join);
  }
  cairo_path_destroy(path);
  return gdi::RegionPtr(cairo_region_create_rectangles(boxes.data(), static_cast<int>(boxes.size())));
}

// cairo composites a translucent colour along an antialiased outline one short run of
// pixels at a time, each a separate pixman call: two per row for the outline of a large
// rectangle. Here the outline's coverage is drawn opaque into an A8 mask (cairo's fast
// path), and the colour is composited through it by pixman as cairo would, but in one
// call per rectangle of the clip within the outline's reach. The mask is scratch memory
// kept per thread; only the reach is cleared again. Only for a translucent solid colour
// drawn over an ARGB32 image on a large outline; false (nothing drawn) otherwise. The
// outline's device extents are x1, y1, x2, y2.
bool stroke_translucent_colour(Graphics& graphics, double x1, double y1, double x2, double y2) {
  cairo_t* cr = graphics.context();
  double red, green, blue, alpha;
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || cairo_get_antialias(cr) == CAIRO_ANTIALIAS_NONE ||
      cairo_pattern_get_rgba(cairo_get_source(cr), &red, &green, &blue, &alpha) != CAIRO_STATUS_SUCCESS ||
      !(alpha < 1.0) || !((x2 - x1) * (y2 - y1) > SMALL_STROKE_AREA))
    return false;
  cairo_surface_t* target = cairo_get_group_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
    return false;
  double ox, oy;
  cairo_surface_get_device_offset(target, &ox, &oy);
  if (ox != std::floor(ox) || oy != std::floor(oy) || !(std::fabs(ox) < LIMIT) || !(std::fabs(oy) < LIMIT))
    return false;
  // In device space: the surface, and the outline's extent on it.
  const int dx = int(ox), dy = int(oy);
  const cairo_rectangle_int_t surface{-dx, -dy, cairo_image_surface_get_width(target),
                                      cairo_image_surface_get_height(target)};
  const auto lo = [](double v) { return int(std::clamp(std::floor(v), -LIMIT, LIMIT)); };
  const auto hi = [](double v) { return int(std::clamp(std::ceil(v), -LIMIT, LIMIT)); };
  const cairo_rectangle_int_t box =
      intersect(intersect({lo(x1), lo(y1), hi(x2) - lo(x1), hi(y2) - lo(y1)}, surface), graphics.clip().bounds());
  if (box.width <= 0) return true;  // nothing of it can be seen
  const int mask_stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, box.width);
  const std::size_t mask_size = std::size_t(mask_stride) * box.height;
  if (mask_size > MAX_SCRATCH) return false;
  const gdi::RegionPtr reach = outline_reach(cr, box);
  gdi::RegionPtr visible(cairo_region_copy(reach.get()));
  if (!graphics.clip().is_infinite())
    cairo_region_intersect(visible.get(), const_cast<cairo_region_t*>(graphics.clip().rectangles()));
  if (cairo_region_status(visible.get()) != CAIRO_STATUS_SUCCESS) return false;

  thread_local std::vector<unsigned char> scratch;  // all zero between outlines
  if (scratch.size() < mask_size) scratch.assign(mask_size, 0);
  {
    SurfacePtr mask(
        cairo_image_surface_create_for_data(scratch.data(), CAIRO_FORMAT_A8, box.width, box.height, mask_stride));
    cairo_surface_set_device_offset(mask.get(), -box.x, -box.y);
    ContextPtr mc(cairo_create(mask.get()));
    cairo_t* m = mc.get();
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    cairo_set_matrix(m, &ctm);
    cairo_set_antialias(m, cairo_get_antialias(cr));
    cairo_set_tolerance(m, cairo_get_tolerance(cr));
    cairo_set_line_width(m, cairo_get_line_width(cr));
    cairo_set_line_cap(m, cairo_get_line_cap(cr));
    cairo_set_line_join(m, cairo_get_line_join(cr));
    cairo_set_miter_limit(m, cairo_get_miter_limit(cr));
    if (const int n = cairo_get_dash_count(cr); n > 0) {
      std::vector<double> dashes(n);
      double offset = 0;
      cairo_get_dash(cr, dashes.data(), &offset);
      cairo_set_dash(m, dashes.data(), n, offset);
    }
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_append_path(m, path);
    cairo_path_destroy(path);
    cairo_stroke(m);
    cairo_surface_finish(mask.get());
  }

  // The colour as cairo hands it to pixman: premultiplied 16-bit channels.
  const auto channel = [](double v) { return std::uint16_t(v * 65535.0 + 0.5); };
  const pixman_color_t colour{channel(red * alpha), channel(green * alpha), channel(blue * alpha), channel(alpha)};
  pixman_image_t* source = pixman_image_create_solid_fill(&colour);
  pixman_image_t* coverage = pixman_image_create_bits(PIXMAN_a8, box.width, box.height,
                                                      reinterpret_cast<std::uint32_t*>(scratch.data()), mask_stride);
  cairo_surface_flush(target);
  pixman_image_t* destination = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, surface.width, surface.height,
      reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target)), cairo_image_surface_get_stride(target));
  const int n = cairo_region_num_rectangles(visible.get());
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(visible.get(), i, &r);
    pixman_image_composite32(PIXMAN_OP_OVER, source, coverage, destination, 0, 0, r.x - box.x, r.y - box.y, r.x + dx,
                             r.y + dy, r.width, r.height);
  }
  pixman_image_unref(destination);
  pixman_image_unref(coverage);
  pixman_image_unref(source);
  cairo_surface_mark_dirty_rectangle(target, box.x, box.y, box.width, box.height);

  // Left all zero for the next outline.
  const int m = cairo_region_num_rectangles(reach.get());
  for (int i = 0; i < m; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(reach.get(), i, &r);
    for (int y = r.y; y < r.y + r.height; ++y)
      std::memset(scratch.data() + std::ptrdiff_t(y - box.y) * mask_stride + (r.x - box.x), 0, r.width);
  }
  return true;
}

// Strokes what build adds to the path (in world coordinates) with the pen.
//
// Outlines are drawn half a device pixel down and right (unless the pixel offset mode
// says otherwise), where GDI+ has its pixel centres. A pen narrower than a device pixel
// draws one pixel wide. Without smoothing, such a one-pixel outline is drawn with square
// ends (and dashes one pixel shorter, gaps one pixel longer), so its ends and dashes
// cover exactly the pixels between their end points instead of stopping on pixel centres.
Status stroke_shape(Graphics& graphics, const Pen& pen, const Build& build) {
  cairo_t* cr = graphics.context();
  const Matrix& world = graphics.world_transform();
  const double scale = length_scale(world);
  double device_width = pen.unit() == Unit::Pixel ? pen.width() : pen.width() * scale;
  const bool thin = !(device_width > 1.0);
  if (thin) device_width = 1.0;
  const bool in_device = thin || pen.unit() == Unit::Pixel;

  cairo_save(cr);
  cairo_set_operator(cr, graphics.drawing_operator());
  pen.brush().set_as_source(cr);  // in world coordinates
  const double offset = graphics.outline_offset();
  cairo_identity_matrix(cr);
  cairo_translate(cr, offset, offset);
  const cairo_matrix_t w = world.to_cairo();
  cairo_transform(cr, &w);
  cairo_new_path(cr);
  build(cr);
  if (in_device) {
    // The path keeps its device coordinates; the pen is measured in device pixels.
    cairo_identity_matrix(cr);
    apply_pen_geometry(cr, pen, device_width, device_width);
  } else {
    apply_pen_geometry(cr, pen, pen.width(), pen.width());
  }
  const std::optional<cairo_line_cap_t> cap = uniform_cap(pen);
  if (thin && !graphics.antialiased() && cap) {
    if (pen.dash_style() != DashStyle::Solid && cairo_get_dash_count(cr) > 0) {
      std::vector<double> dashes(cairo_get_dash_count(cr));
      double dash_offset = 0;
      cairo_get_dash(cr, dashes.data(), &dash_offset);
      // An odd pattern alternates over two rounds: spelt out, each dash is an even entry.
      if (dashes.size() % 2 == 1) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
      // cairo leaves out some dashes of no length: the shortest is a sliver.
      constexpr double SLIVER = 0.01;
      for (std::size_t i = 0; i + 1 < dashes.size(); i += 2) {
        const double on = std::max(dashes[i] - 1, SLIVER);
        dashes[i + 1] += dashes[i] - on;
        dashes[i] = on;
      }
      cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), dash_offset);
    }
    if (*cap == CAIRO_LINE_CAP_BUTT) cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  }
  double x1, y1, x2, y2;
  cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
  user_box_to_device(cr, x1, y1, x2, y2);

  // An inset pen draws inside closed figures: twice as wide, clipped to the figure.
  const bool inset = pen.alignment() == PenAlignment::Inset && !thin;
  if (inset) {
    cairo_set_line_width(cr, cairo_get_line_width(cr) * 2);
    cairo_clip_preserve(cr);
  }
  if (cap) {
    if (inset || !stroke_translucent_colour(graphics, x1, y1, x2, y2)) cairo_stroke(cr);
    cairo_new_path(cr);
  } else {
    // Ends of their own: the outline and its cap shapes painted as one.
    const auto ends = open_figure_ends(cr);
    const double half = cairo_get_line_width(cr) / 2;
    const cairo_operator_t op = cairo_get_operator(cr);
    cairo_push_group(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_stroke(cr);
    for (const auto& [start, end] : ends) {
      add_cap(cr, pen.start_cap(), start, half);
      add_cap(cr, pen.end_cap(), end, half);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, op);
    cairo_paint(cr);
    // The caps reach at most a half width beyond the outline's own extent.
    const double grow = device_width;
    x1 -= grow, y1 -= grow, x2 += grow, y2 += grow;
  }
  cairo_restore(cr);
  graphics.drawn(x1, y1, x2, y2);
  return Status::Ok;
}

}  // namespace

// ---- Outlines --------------------------------------------------------------------------

Status draw_line(Graphics& graphics, const Pen& pen, float x1, float y1, float x2, float y2) {
  const PointF p[] = {{x1, y1}, {x2, y2}};
  return draw_lines(graphics, pen, p);
}

Status draw_line_i(Graphics& graphics, const Pen& pen, int x1, int y1, int x2, int y2) {
  return draw_line(graphics, pen, float(x1), float(y1), float(x2), float(y2));
}

Status draw_lines(Graphics& graphics, const Pen& pen, std::span<const PointF> points) {
  if (points.size() < 2 || !all_finite(points)) return Status::InvalidParameter;
  return stroke_shape(graphics, pen, [&](cairo_t* cr) {
    cairo_move_to(cr, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x, points[i].y);
  });
}

Status draw_lines_i(Graphics& graphics, const Pen& pen, std::span<const Point> points) {
  const std::vector<PointF> f = to_float(points);
  return draw_lines(graphics, pen, f);
}

Status draw_arc(Graphics& graphics, const Pen& pen, float x, float y, float width, float height, float start_angle,
                float sweep_angle) {
  GraphicsPath path;
  if (Status s = add_path_arc(path, x, y, width, height, start_angle, sweep_angle); s != Status::Ok) return s;
  return draw_path(graphics, pen, path);
}

Status draw_arc_i(Graphics& graphics, const Pen& pen, int x, int y, int width, int height, float start_angle,
                  float sweep_angle) {
  return draw_arc(graphics, pen, float(x), float(y), float(width), float(height), start_angle, sweep_angle);
}

Status draw_bezier(Graphics& graphics, const Pen& pen, float x1, float y1, float x2, float y2, float x3, float y3,
                   float x4, float y4) {
  const PointF p[] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  return draw_beziers(graphics, pen, p);
}

Status draw_beziers(Graphics& graphics, const Pen& pen, std::span<const PointF> points) {
  GraphicsPath path;
  if (Status s = add_path_beziers(path, points); s != Status::Ok) return s;
  return draw_path(graphics, pen, path);
}

Status draw_rectangle(Graphics& graphics, const Pen& pen, float x, float y, float width, float height) {
  const RectF r{x, y, width, height};
  return draw_rectangles(graphics, pen, std::span<const RectF>(&r, 1));
}

Status draw_rectangle_i(Graphics& graphics, const Pen& pen, int x, int y, int width, int height) {
  return draw_rectangle(graphics, pen, float(x), float(y), float(width), float(height));
}

Status draw_rectangles(Graphics& graphics, const Pen& pen, std::span<const RectF> rects) {
  if (!valid_rects(rects)) return Status::InvalidParameter;
  return stroke_shape(graphics, pen, [&](cairo_t* cr) {
    for (const RectF& r : rects) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  });
}

Status draw_ellipse(Graphics& graphics, const Pen& pen, float x, float y, float width, float height) {
  GraphicsPath path;
  if (Status s = add_path_ellipse(path, x, y, width, height); s != Status::Ok) return s;
  return draw_path(graphics, pen, path);
}

Status draw_ellipse_i(Graphics& graphics, const Pen& pen, int x, int y, int width, int height) {
  return draw_ellipse(graphics, pen, float(x), float(y), float(width), float(height));
}

Status draw_pie(Graphics& graphics, const Pen& pen, float x, float y, float width, float height, float start_angle,
                float sweep_angle) {
  GraphicsPath path;
  if (Status s = add_path_pie(path, x, y, width, height, start_angle, sweep_angle); s != Status::Ok) return s;
  return draw_path(graphics, pen, path);
}

Status draw_polygon(Graphics& graphics, const Pen& pen, std::span<const PointF> points) {
  GraphicsPath path;
  if (Status s = add_path_polygon(path, points); s != Status::Ok) return s;
  return draw_path(graphics, pen, path);
}

Status draw_polygon_i(Graphics& graphics, const Pen& pen, std::span<const Point> points) {
  const std::vector<PointF> f = to_float(points);
  return draw_polygon(graphics, pen, f);
}

Status draw_curve(Graphics& graphics, const Pen& pen, std::span<const PointF> points) {
  return draw_curve2(graphics, pen, points, 0.5f);
}

namespace {

// Outlines a path made by one of the path's add functions.
template <class Add>
Status draw_added(Graphics& graphics, const Pen& pen, Add add) {
  GraphicsPath path;
  if (Status s = add(path); s != Status::Ok) return s;
  return draw_path(graphics, pen, path);
}

}  // namespace

Status draw_curve2(Graphics& graphics, const Pen& pen, std::span<const PointF> points, float tension) {
  return draw_added(graphics, pen, [&](GraphicsPath& p) { return add_path_curve2(p, points, tension); });
}

Status draw_closed_curve(Graphics& graphics, const Pen& pen, std::span<const PointF> points) {
  return draw_closed_curve2(graphics, pen, points, 0.5f);
}

Status draw_closed_curve2(Graphics& graphics, const Pen& pen, std::span<const PointF> points, float tension) {
  return draw_added(graphics, pen, [&](GraphicsPath& p) { return add_path_closed_curve2(p, points, tension); });
}

Status draw_path(Graphics& graphics, const Pen& pen, const GraphicsPath& path) {
  if (path.empty()) return Status::Ok;
  return stroke_shape(graphics, pen, path_builder(path));
}

// ---- Integer and partial forms of outlines ---------------------------------------------

Status draw_bezier_i(Graphics& graphics, const Pen& pen, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                     int y4) {
  return draw_bezier(graphics, pen, float(x1), float(y1), float(x2), float(y2), float(x3), float(y3), float(x4),
                     float(y4));
}

Status draw_beziers_i(Graphics& graphics, const Pen& pen, std::span<const Point> points) {
  const std::vector<PointF> f = to_float(points);
  return draw_beziers(graphics, pen, f);
}

Status draw_rectangles_i(Graphics& graphics, const Pen& pen, std::span<const Rect> rects) {
  const std::vector<RectF> f = to_float(rects);
  return draw_rectangles(graphics, pen, f);
}

Status draw_pie_i(Graphics& graphics, const Pen& pen, int x, int y, int width, int height, float start_angle,
                  float sweep_angle) {
  return draw_pie(graphics, pen, float(x), float(y), float(width), float(height), start_angle, sweep_angle);
}

Status draw_curve_i(Graphics& graphics, const Pen& pen, std::span<const Point> points) {
  const std::vector<PointF> f = to_float(points);
  return draw_curve(graphics, pen, f);
}

Status draw_curve2_i(Graphics& graphics, const Pen& pen, std::span<const Point> points, float tension) {
  const std::vector<PointF> f = to_float(points);
  return draw_curve2(graphics, pen, f, tension);
}

Status draw_curve3(Graphics& graphics, const Pen& pen, std::span<const PointF> points, int offset, int segments,
                   float tension) {
  if (offset < 0 || segments < 1 || std::size_t(offset) + std::size_t(segments) >= points.size())
    return Status::InvalidParameter;
  // The whole curve is one Bézier segment per pair of neighbouring points; the part
  // drawn is segments of them from offset on.
  GraphicsPath whole;
  if (Status s = add_path_curve2(whole, points, tension); s != Status::Ok) return s;
  PathData data;
  get_path_data(whole, data);
  const std::size_t first = 3 * std::size_t(offset), last = 3 * (std::size_t(offset) + std::size_t(segments));
  if (last >= data.points.size()) return Status::InvalidParameter;
  GraphicsPath part;
  if (Status s = add_path_beziers(part, std::span<const PointF>(data.points).subspan(first, last - first + 1));
      s != Status::Ok)
    return s;
  return draw_path(graphics, pen, part);
}

Status draw_curve3_i(Graphics& graphics, const Pen& pen, std::span<const Point> points, int offset, int segments,
                     float tension) {
  const std::vector<PointF> f = to_float(points);
  return draw_curve3(graphics, pen, f, offset, segments, tension);
}

Status draw_closed_curve_i(Graphics& graphics, const Pen& pen, std::span<const Point> points) {
  const std::vector<PointF> f = to_float(points);
  return draw_closed_curve(graphics, pen, f);
}

Status draw_closed_curve2_i(Graphics& graphics, const Pen& pen, std::span<const Point> points, float tension) {
  const std::vector<PointF> f = to_float(points);
  return draw_closed_curve2(graphics, pen, f, tension);
}

}  // namespace gdip
