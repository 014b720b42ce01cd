#include "platform/gdip/graphics.h"

#include "platform/gdi/gdi.h"
#include "platform/gdip/draw_image.h"
#include "platform/gdip/image_attributes.h"
#include "platform/gdip/pixel.h"
#include "platform/text/utf8.h"

#include <hb.h>
#include <pango/pangocairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <optional>

namespace gdip {

namespace {

// Device coordinates are kept within this distance of the origin, so sums of
// positions and sizes stay far from integer overflow.
constexpr double LIMIT = 1 << 24;

cairo_rectangle_int_t intersect(const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return {0, 0, 0, 0};
  return {left, top, right - left, bottom - top};
}

RectF to_rect_f(const cairo_rectangle_int_t& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
          static_cast<float>(r.height)};
}

bool finite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

bool all_finite(std::span<const PointF> points) {
  return std::all_of(points.begin(), points.end(), [](PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

std::vector<PointF> to_float(std::span<const Point> points) {
  std::vector<PointF> out;
  out.reserve(points.size());
  for (const Point& p : points) out.push_back({float(p.x), float(p.y)});
  return out;
}

// The bounding box of a box of cr's user space, in device space.
void user_box_to_device(cairo_t* cr, double& x1, double& y1, double& x2, double& y2) {
  double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
  double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  for (int i = 0; i < 4; ++i) {
    cairo_user_to_device(cr, &xs[i], &ys[i]);
    l = std::min(l, xs[i]);
    t = std::min(t, ys[i]);
    r = std::max(r, xs[i]);
    b = std::max(b, ys[i]);
  }
  x1 = l, y1 = t, x2 = r, y2 = b;
}

// The world transform's scale of lengths (the square root of its area scale).
double length_scale(const Matrix& m) {
  const auto& e = m.elements();
  return std::sqrt(std::fabs(double(e[0]) * e[3] - double(e[1]) * e[2]));
}

using Build = std::function<void(cairo_t*)>;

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

Build path_builder(const GraphicsPath& path) {
  return [&path](cairo_t* cr) { path.append_to(cr); };
}

Status valid_order(MatrixOrder order) {
  return order == MatrixOrder::Prepend || order == MatrixOrder::Append ? Status::Ok : Status::InvalidParameter;
}

// Sets the transform of the current container (the world transform when no container
// or page transform applies).
Status change_world(Graphics& graphics, const Matrix& m) {
  return graphics.set_local_world_transform(m) ? Status::Ok : Status::InvalidParameter;
}

// The size of a page unit in device pixels; 0 for World, which is no page unit.
double unit_pixels(Unit unit) {
  switch (unit) {
    case Unit::Display:
    case Unit::Pixel:
      return 1;
    case Unit::Point:
      return 96.0 / 72;
    case Unit::Inch:
      return 96;
    case Unit::Document:
      return 96.0 / 300;
    case Unit::Millimeter:
      return 96 / 25.4;
    default:
      return 0;
  }
}

// A region given in world coordinates, in device pixels.
Region to_device(const Graphics& graphics, const Region& region) {
  Region r = region.copy();
  r.transform(graphics.world_transform());
  return r;
}

}  // namespace

Graphics::Graphics(ContextPtr cr, std::shared_ptr<gdi::DcTarget> report_to)
    : cr_(std::move(cr)), report_to_(std::move(report_to)) {
  // A fresh context's clip is the whole surface.
  double x1, y1, x2, y2;
  cairo_clip_extents(cr_.get(), &x1, &y1, &x2, &y2);
  const auto lo = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -LIMIT, LIMIT)); };
  const auto hi = [](double v) { return static_cast<int>(std::clamp(std::ceil(v), -LIMIT, LIMIT)); };
  target_ = {lo(x1), lo(y1), hi(x2) - lo(x1), hi(y2) - lo(y1)};
  set_smoothing_mode(smoothing_);
}

void Graphics::set_smoothing_mode(SmoothingMode mode) {
  smoothing_ = mode;
  cairo_set_antialias(cr_.get(), antialiased() ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

bool Graphics::antialiased() const {
  return smoothing_ == SmoothingMode::HighQuality || smoothing_ == SmoothingMode::AntiAlias;
}

double Graphics::outline_offset() const {
  return pixel_offset_ == PixelOffsetMode::Half || pixel_offset_ == PixelOffsetMode::HighQuality ? 0.0 : 0.5;
}

bool Graphics::set_world_transform(const Matrix& matrix) {
  if (!matrix.is_invertible()) return false;
  world_ = matrix;
  const cairo_matrix_t m = matrix.to_cairo();
  cairo_set_matrix(cr_.get(), &m);
  return true;
}

Matrix Graphics::page_transform() const {
  const float f = static_cast<float>(page_scale_ * unit_pixels(page_unit_));
  return f == 1 ? Matrix() : Matrix(f, 0, 0, f, 0, 0);
}

Matrix Graphics::outer_transform() const {
  Matrix m = container_;
  m.multiply(page_transform(), MatrixOrder::Append);
  return m;
}

Matrix Graphics::local_world_transform() const {
  Matrix outer = outer_transform();
  if (outer.is_identity() || !outer.invert()) return world_;
  Matrix m = world_;
  m.multiply(outer, MatrixOrder::Append);
  return m;
}

bool Graphics::set_local_world_transform(const Matrix& local) {
  const Matrix outer = outer_transform();
  if (outer.is_identity()) return set_world_transform(local);
  Matrix m = local;
  m.multiply(outer, MatrixOrder::Append);
  return set_world_transform(m);
}

bool Graphics::set_page(Unit unit, float scale) {
  const Matrix local = local_world_transform();
  const Unit old_unit = page_unit_;
  const float old_scale = page_scale_;
  page_unit_ = unit;
  page_scale_ = scale;
  if (set_local_world_transform(local)) return true;
  page_unit_ = old_unit;
  page_scale_ = old_scale;
  return false;
}

unsigned Graphics::begin_container(const Matrix& mapping) {
  const unsigned id = save();
  // The container's space maps by mapping into the world space outside, which the
  // transform set there and the outer containers map on.
  Matrix container = local_world_transform();
  container.multiply(mapping, MatrixOrder::Prepend);
  container.multiply(container_, MatrixOrder::Append);
  Matrix world = world_;
  world.multiply(mapping, MatrixOrder::Prepend);
  if (set_world_transform(world)) container_ = container;
  return id;
}

cairo_operator_t Graphics::drawing_operator() const {
  return compositing_ == CompositingMode::SourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER;
}

cairo_filter_t Graphics::image_filter() const {
  switch (interpolation_) {
    case InterpolationMode::NearestNeighbor:
      return CAIRO_FILTER_NEAREST;
    case InterpolationMode::HighQuality:
    case InterpolationMode::Bicubic:
    case InterpolationMode::HighQualityBilinear:
    case InterpolationMode::HighQualityBicubic:
      return CAIRO_FILTER_GOOD;
    default:
      return CAIRO_FILTER_BILINEAR;
  }
}

Status Graphics::combine_clip(const Region& region, CombineMode mode) {
  const Status s = clip_.combine(region, mode);
  apply_clip();
  return s;
}

void Graphics::reset_clip() {
  clip_.make_infinite();
  apply_clip();
}

void Graphics::translate_clip(int dx, int dy) {
  clip_.translate(dx, dy);
  apply_clip();
}

cairo_rectangle_int_t Graphics::visible_clip_bounds() const { return intersect(clip_.bounds(), target_); }

cairo_rectangle_int_t Graphics::visible_world_bounds() const {
  const cairo_rectangle_int_t v = visible_clip_bounds();
  if (world_.is_identity() || v.width <= 0) return v;
  Matrix to_world = world_;
  to_world.invert();
  double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  for (int cx : {v.x, v.x + v.width})
    for (int cy : {v.y, v.y + v.height}) {
      const PointF p = to_world.apply({float(cx), float(cy)});
      l = std::min<double>(l, p.x), t = std::min<double>(t, p.y);
      r = std::max<double>(r, p.x), b = std::max<double>(b, p.y);
    }
  const auto lo = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -LIMIT, LIMIT)); };
  const auto hi = [](double v) { return static_cast<int>(std::clamp(std::ceil(v), -LIMIT, LIMIT)); };
  return {lo(l), lo(t), hi(r) - lo(l), hi(b) - lo(t)};
}

void Graphics::drawn(double left, double top, double right, double bottom) {
  if (!report_to_ || !(right > left) || !(bottom > top)) return;
  const auto limit = [](double v) { return static_cast<int>(std::clamp(v, -LIMIT, LIMIT)); };
  const int l = limit(std::floor(left)), t = limit(std::floor(top));
  const cairo_rectangle_int_t area =
      intersect({l, t, limit(std::ceil(right)) - l, limit(std::ceil(bottom)) - t}, visible_clip_bounds());
  if (area.width > 0) report_to_->changed({area.x, area.y, area.x + area.width, area.y + area.height});
}

void Graphics::drawn_world(double left, double top, double right, double bottom) {
  if (!report_to_) return;
  if (!world_.is_identity()) user_box_to_device(cr_.get(), left, top, right, bottom);
  drawn(left, top, right, bottom);
}

unsigned Graphics::save() {
  const unsigned id = next_state_++;
  saved_.push_back({id, clip_.copy(), world_, smoothing_, text_hint_, interpolation_, compositing_, quality_,
                    pixel_offset_, container_, page_unit_, page_scale_});
  return id;
}

bool Graphics::restore(unsigned id) {
  const auto it = std::find_if(saved_.begin(), saved_.end(), [id](const State& s) { return s.id == id; });
  if (it == saved_.end()) return false;
  clip_ = std::move(it->clip);
  container_ = it->container;
  page_unit_ = it->page_unit;
  page_scale_ = it->page_scale;
  set_world_transform(it->world);
  set_smoothing_mode(it->smoothing);
  text_hint_ = it->text_hint;
  interpolation_ = it->interpolation;
  compositing_ = it->compositing;
  quality_ = it->quality;
  pixel_offset_ = it->pixel_offset;
  saved_.erase(it, saved_.end());
  apply_clip();
  return true;
}

void Graphics::apply_clip() {
  cairo_reset_clip(cr_.get());
  clip_.clip(cr_.get());
}

Status get_image_graphics_context(Image& image, std::unique_ptr<Graphics>& out) {
  ContextPtr cr(cairo_create(image.surface()));
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return Status::OutOfMemory;
  out.reset(new Graphics(std::move(cr), nullptr));
  return Status::Ok;
}

Status create_from_hdc(gdi::Dc& dc, std::unique_ptr<Graphics>& out) {
  cairo_surface_t* surface = dc.surface();
  if (!surface) return Status::InvalidParameter;
  ContextPtr cr(cairo_create(surface));
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return Status::OutOfMemory;
  // Drawing on a selected bitmap is nothing to report; a target hears of every change.
  out.reset(new Graphics(std::move(cr), dc.selected() ? nullptr : dc.target()));
  return Status::Ok;
}

// ---- Modes -----------------------------------------------------------------------------

Status set_smoothing_mode(Graphics& graphics, SmoothingMode mode) {
  if (static_cast<int>(mode) < 0 || static_cast<int>(mode) > 4) return Status::InvalidParameter;
  graphics.set_smoothing_mode(mode);
  return Status::Ok;
}

Status get_smoothing_mode(const Graphics& graphics, SmoothingMode& mode) {
  mode = graphics.smoothing_mode();
  return Status::Ok;
}

Status set_text_rendering_hint(Graphics& graphics, TextRenderingHint hint) {
  if (static_cast<int>(hint) < 0 || static_cast<int>(hint) > 5) return Status::InvalidParameter;
  graphics.set_text_rendering_hint(hint);
  return Status::Ok;
}

Status get_text_rendering_hint(const Graphics& graphics, TextRenderingHint& hint) {
  hint = graphics.text_rendering_hint();
  return Status::Ok;
}

Status set_interpolation_mode(Graphics& graphics, InterpolationMode mode) {
  if (static_cast<int>(mode) < 0 || static_cast<int>(mode) > 7) return Status::InvalidParameter;
  graphics.set_interpolation_mode(mode);
  return Status::Ok;
}

Status get_interpolation_mode(const Graphics& graphics, InterpolationMode& mode) {
  mode = graphics.interpolation_mode();
  return Status::Ok;
}

Status set_compositing_mode(Graphics& graphics, CompositingMode mode) {
  if (mode != CompositingMode::SourceOver && mode != CompositingMode::SourceCopy) return Status::InvalidParameter;
  graphics.set_compositing_mode(mode);
  return Status::Ok;
}

Status get_compositing_mode(const Graphics& graphics, CompositingMode& mode) {
  mode = graphics.compositing_mode();
  return Status::Ok;
}

Status set_compositing_quality(Graphics& graphics, CompositingQuality quality) {
  if (static_cast<int>(quality) < 0 || static_cast<int>(quality) > 4) return Status::InvalidParameter;
  graphics.set_compositing_quality(quality);
  return Status::Ok;
}

Status get_compositing_quality(const Graphics& graphics, CompositingQuality& quality) {
  quality = graphics.compositing_quality();
  return Status::Ok;
}

Status set_pixel_offset_mode(Graphics& graphics, PixelOffsetMode mode) {
  if (static_cast<int>(mode) < 0 || static_cast<int>(mode) > 4) return Status::InvalidParameter;
  graphics.set_pixel_offset_mode(mode);
  return Status::Ok;
}

Status get_pixel_offset_mode(const Graphics& graphics, PixelOffsetMode& mode) {
  mode = graphics.pixel_offset_mode();
  return Status::Ok;
}

// ---- World transform ---------------------------------------------------------------

Status set_world_transform(Graphics& graphics, const Matrix& matrix) { return change_world(graphics, matrix); }

Status get_world_transform(const Graphics& graphics, Matrix& matrix) {
  matrix = graphics.local_world_transform();
  return Status::Ok;
}

Status reset_world_transform(Graphics& graphics) { return change_world(graphics, Matrix()); }

Status multiply_world_transform(Graphics& graphics, const Matrix& matrix, MatrixOrder order) {
  if (Status s = valid_order(order); s != Status::Ok) return s;
  Matrix m = graphics.local_world_transform();
  m.multiply(matrix, order);
  return change_world(graphics, m);
}

Status translate_world_transform(Graphics& graphics, float dx, float dy, MatrixOrder order) {
  if (!finite({dx, dy})) return Status::InvalidParameter;
  return multiply_world_transform(graphics, Matrix(1, 0, 0, 1, dx, dy), order);
}

Status scale_world_transform(Graphics& graphics, float sx, float sy, MatrixOrder order) {
  if (!finite({sx, sy})) return Status::InvalidParameter;
  return multiply_world_transform(graphics, Matrix(sx, 0, 0, sy, 0, 0), order);
}

Status rotate_world_transform(Graphics& graphics, float angle, MatrixOrder order) {
  if (!std::isfinite(angle)) return Status::InvalidParameter;
  Matrix r;
  r.rotate(angle, MatrixOrder::Prepend);
  return multiply_world_transform(graphics, r, order);
}

Status transform_points(const Graphics& graphics, CoordinateSpace destination, CoordinateSpace source,
                        std::span<PointF> points) {
  const auto valid = [](CoordinateSpace s) { return static_cast<int>(s) >= 0 && static_cast<int>(s) <= 2; };
  if (!valid(destination) || !valid(source)) return Status::InvalidParameter;
  if (source == destination) return Status::Ok;
  // Each space's mapping to device pixels.
  const auto to_device = [&graphics](CoordinateSpace space) {
    return space == CoordinateSpace::World  ? graphics.world_transform()
           : space == CoordinateSpace::Page ? graphics.page_transform()
                                            : Matrix();
  };
  Matrix back = to_device(destination);
  if (!back.invert()) return Status::InvalidParameter;
  Matrix m = to_device(source);
  m.multiply(back, MatrixOrder::Append);
  for (PointF& p : points) p = m.apply(p);
  return Status::Ok;
}

Status save_graphics(Graphics& graphics, unsigned& state) {
  state = graphics.save();
  return Status::Ok;
}

Status restore_graphics(Graphics& graphics, unsigned state) {
  return graphics.restore(state) ? Status::Ok : Status::InvalidParameter;
}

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
  if (rects.empty()) return Status::InvalidParameter;
  for (const RectF& r : rects)
    if (!finite({r.x, r.y, r.width, r.height})) return Status::InvalidParameter;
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
  if (rects.empty()) return Status::InvalidParameter;
  for (const RectF& r : rects)
    if (!finite({r.x, r.y, r.width, r.height})) return Status::InvalidParameter;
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

Status draw_curve2(Graphics& graphics, const Pen& pen, std::span<const PointF> points, float tension) {
  GraphicsPath path;
  if (Status s = add_path_curve2(path, points, tension); s != Status::Ok) return s;
  return draw_path(graphics, pen, path);
}

Status draw_closed_curve(Graphics& graphics, const Pen& pen, std::span<const PointF> points) {
  return draw_closed_curve2(graphics, pen, points, 0.5f);
}

Status draw_closed_curve2(Graphics& graphics, const Pen& pen, std::span<const PointF> points, float tension) {
  GraphicsPath path;
  if (Status s = add_path_closed_curve2(path, points, tension); s != Status::Ok) return s;
  return draw_path(graphics, pen, path);
}

Status draw_path(Graphics& graphics, const Pen& pen, const GraphicsPath& path) {
  if (path.empty()) return Status::Ok;
  return stroke_shape(graphics, pen, path_builder(path));
}

// ---- Clipping --------------------------------------------------------------------------

Status set_clip_rect(Graphics& graphics, float x, float y, float width, float height, CombineMode mode) {
  const Matrix& world = graphics.world_transform();
  if (world.is_identity()) return graphics.combine_clip(Region(RectF{x, y, width, height}), mode);
  if (!finite({x, y, width, height})) return Status::InvalidParameter;
  GraphicsPath path;
  if (width > 0 && height > 0) add_path_rectangle(path, x, y, width, height);
  return graphics.combine_clip(Region(path, world), mode);
}

Status set_clip_rect_i(Graphics& graphics, int x, int y, int width, int height, CombineMode mode) {
  return set_clip_rect(graphics, float(x), float(y), float(width), float(height), mode);
}

Status set_clip_path(Graphics& graphics, const GraphicsPath& path, CombineMode mode) {
  return graphics.combine_clip(Region(path, graphics.world_transform()), mode);
}

Status set_clip_region(Graphics& graphics, const Region& region, CombineMode mode) {
  if (graphics.world_transform().is_identity()) return graphics.combine_clip(region, mode);
  return graphics.combine_clip(to_device(graphics, region), mode);
}

Status set_clip_hrgn(Graphics& graphics, const cairo_region_t* hrgn, CombineMode mode) {
  if (!hrgn) return Status::InvalidParameter;
  return graphics.combine_clip(Region(hrgn), mode);
}

Status set_clip_graphics(Graphics& graphics, const Graphics& other, CombineMode mode) {
  return graphics.combine_clip(other.clip(), mode);
}

Status reset_clip(Graphics& graphics) {
  graphics.reset_clip();
  return Status::Ok;
}

Status translate_clip(Graphics& graphics, float dx, float dy) {
  const PointF d = graphics.world_transform().apply_vector({dx, dy});
  // In device pixels, which the world transform may make much larger.
  if (!(std::fabs(d.x) < 1e8f) || !(std::fabs(d.y) < 1e8f)) return Status::InvalidParameter;
  graphics.translate_clip(static_cast<int>(std::floor(d.x + 0.5f)), static_cast<int>(std::floor(d.y + 0.5f)));
  return Status::Ok;
}

Status translate_clip_i(Graphics& graphics, int dx, int dy) {
  if (!graphics.world_transform().is_identity()) return translate_clip(graphics, float(dx), float(dy));
  graphics.translate_clip(dx, dy);
  return Status::Ok;
}

Status get_clip(const Graphics& graphics, Region& region) {
  region = graphics.clip().copy();
  Matrix to_world = graphics.world_transform();
  if (!to_world.is_identity() && to_world.invert()) region.transform(to_world);
  return Status::Ok;
}

Status get_clip_bounds(const Graphics& graphics, RectF& bounds) {
  Region r;
  get_clip(graphics, r);
  bounds = to_rect_f(r.bounds());
  return Status::Ok;
}

Status get_visible_clip_bounds(const Graphics& graphics, RectF& bounds) {
  bounds = to_rect_f(graphics.world_transform().is_identity() ? graphics.visible_clip_bounds()
                                                              : graphics.visible_world_bounds());
  return Status::Ok;
}

Status is_clip_empty(const Graphics& graphics, bool& result) {
  result = graphics.clip().is_empty();
  return Status::Ok;
}

Status is_visible_clip_empty(const Graphics& graphics, bool& result) {
  result = graphics.visible_clip_bounds().width <= 0;
  return Status::Ok;
}

Status is_visible_point(const Graphics& graphics, float x, float y, bool& result) {
  result = false;
  if (!finite({x, y})) return Status::InvalidParameter;
  const PointF p = graphics.world_transform().apply({x, y});
  const double px = std::floor(p.x), py = std::floor(p.y);
  const cairo_rectangle_int_t t = graphics.target_bounds();
  if (px < t.x || py < t.y || px >= double(t.x) + t.width || py >= double(t.y) + t.height) return Status::Ok;
  result = graphics.clip().contains(static_cast<int>(px), static_cast<int>(py));
  return Status::Ok;
}

Status is_visible_rect(const Graphics& graphics, float x, float y, float width, float height, bool& result) {
  result = false;
  if (!finite({x, y, width, height})) return Status::InvalidParameter;
  GraphicsPath path;
  if (width > 0 && height > 0) add_path_rectangle(path, x, y, width, height);
  Region r(path, graphics.world_transform());
  const cairo_rectangle_int_t t = graphics.target_bounds();
  Region target(RectF{float(t.x), float(t.y), float(t.width), float(t.height)});
  r.combine(target, CombineMode::Intersect);
  r.combine(graphics.clip(), CombineMode::Intersect);
  result = !r.is_empty();
  return Status::Ok;
}

// ---- Devices, modes and units ------------------------------------------------------------

Status create_from_hdc2(gdi::Dc& dc, std::intptr_t device, std::unique_ptr<Graphics>& out) {
  if (device != 0) return Status::NotImplemented;
  return create_from_hdc(dc, out);
}

Status create_from_hwnd(win::Hwnd, std::unique_ptr<Graphics>&) { return Status::NotImplemented; }

Status create_from_hwnd_icm(win::Hwnd, std::unique_ptr<Graphics>&) { return Status::NotImplemented; }

Status get_dc(Graphics&, gdi::Dc*& dc) {
  dc = nullptr;
  return Status::NotImplemented;
}

Status release_dc(Graphics&, gdi::Dc*) { return Status::NotImplemented; }

Status flush(Graphics& graphics, FlushIntention intention) {
  if (intention != FlushIntention::Flush && intention != FlushIntention::Sync) return Status::InvalidParameter;
  cairo_surface_flush(cairo_get_target(graphics.context()));
  return Status::Ok;
}

Status get_rendering_origin(const Graphics& graphics, int& x, int& y) {
  x = graphics.rendering_origin_x();
  y = graphics.rendering_origin_y();
  return Status::Ok;
}

Status set_rendering_origin(Graphics& graphics, int x, int y) {
  graphics.set_rendering_origin(x, y);
  return Status::Ok;
}

Status set_text_contrast(Graphics& graphics, unsigned contrast) {
  if (contrast > 12) return Status::InvalidParameter;
  graphics.set_text_contrast(contrast);
  return Status::Ok;
}

Status get_text_contrast(const Graphics& graphics, unsigned& contrast) {
  contrast = graphics.text_contrast();
  return Status::Ok;
}

Status get_nearest_color(const Graphics&, Argb&) { return Status::Ok; }

Status transform_points_i(const Graphics& graphics, CoordinateSpace destination, CoordinateSpace source,
                          std::span<Point> points) {
  std::vector<PointF> f = to_float(points);
  if (Status s = transform_points(graphics, destination, source, f); s != Status::Ok) return s;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!(std::fabs(f[i].x) < 2e9f) || !(std::fabs(f[i].y) < 2e9f)) return Status::ValueOverflow;
  }
  for (std::size_t i = 0; i < points.size(); ++i)
    points[i] = {static_cast<int>(std::lround(f[i].x)), static_cast<int>(std::lround(f[i].y))};
  return Status::Ok;
}

Status set_page_unit(Graphics& graphics, Unit unit) {
  if (unit_pixels(unit) == 0) return Status::InvalidParameter;
  return graphics.set_page(unit, graphics.page_scale()) ? Status::Ok : Status::InvalidParameter;
}

Status get_page_unit(const Graphics& graphics, Unit& unit) {
  unit = graphics.page_unit();
  return Status::Ok;
}

Status set_page_scale(Graphics& graphics, float scale) {
  if (!(std::isfinite(scale) && scale > 0)) return Status::InvalidParameter;
  return graphics.set_page(graphics.page_unit(), scale) ? Status::Ok : Status::InvalidParameter;
}

Status get_page_scale(const Graphics& graphics, float& scale) {
  scale = graphics.page_scale();
  return Status::Ok;
}

Status get_dpi_x(const Graphics&, float& dpi) {
  dpi = 96;
  return Status::Ok;
}

Status get_dpi_y(const Graphics&, float& dpi) {
  dpi = 96;
  return Status::Ok;
}

namespace {

RectF to_rect_f(const Rect& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width), static_cast<float>(r.height)};
}

}  // namespace

// ---- Containers ------------------------------------------------------------------------

Status begin_container(Graphics& graphics, const RectF& destination, const RectF& source, Unit unit,
                       unsigned& state) {
  state = 0;
  if (static_cast<int>(unit) < 0 || static_cast<int>(unit) > static_cast<int>(Unit::Millimeter))
    return Status::InvalidParameter;
  if (unit != Unit::World && unit != Unit::Display && unit != Unit::Pixel) return Status::NotImplemented;
  if (!finite({destination.x, destination.y, destination.width, destination.height, source.x, source.y,
               source.width, source.height}) ||
      source.width == 0 || source.height == 0)
    return Status::InvalidParameter;
  const double sx = double(destination.width) / source.width, sy = double(destination.height) / source.height;
  const Matrix mapping(float(sx), 0, 0, float(sy), float(destination.x - source.x * sx),
                       float(destination.y - source.y * sy));
  if (!mapping.is_invertible()) return Status::InvalidParameter;
  state = graphics.begin_container(mapping);
  return Status::Ok;
}

Status begin_container_i(Graphics& graphics, const Rect& destination,
                         const Rect& source, Unit unit, unsigned& state) {
  return begin_container(graphics, to_rect_f(destination), to_rect_f(source), unit, state);
}

Status begin_container2(Graphics& graphics, unsigned& state) {
  state = graphics.begin_container(Matrix());
  return Status::Ok;
}

Status end_container(Graphics& graphics, unsigned state) { return restore_graphics(graphics, state); }

Status comment(Graphics&, std::span<const std::uint8_t>) { return Status::NotImplemented; }

// ---- Integer and partial forms of fills and outlines -------------------------------------

namespace {

std::vector<RectF> to_float(std::span<const Rect> rects) {
  std::vector<RectF> out;
  out.reserve(rects.size());
  for (const Rect& r : rects) out.push_back(to_rect_f(r));
  return out;
}

}  // namespace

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

// ---- Driver strings ----------------------------------------------------------------------

namespace {

struct PangoFontUnref {
  void operator()(PangoFont* f) const {
    if (f) g_object_unref(f);
  }
};

struct GlyphStringFree {
  void operator()(PangoGlyphString* g) const { pango_glyph_string_free(g); }
};

}  // namespace

Status draw_driver_string(Graphics& graphics, std::string_view text, const Font& font, const Brush& brush,
                          std::span<const PointF> positions, int flags, const Matrix* matrix) {
  constexpr int KNOWN = DRIVER_STRING_CMAP_LOOKUP | DRIVER_STRING_VERTICAL | DRIVER_STRING_REALIZED_ADVANCE |
                        DRIVER_STRING_LIMIT_SUBPIXEL;
  if ((flags & ~KNOWN) != 0) return Status::InvalidParameter;
  text = text.substr(0, text.find('\0'));
  const std::size_t units = text::utf16_length(text);
  const bool realized = (flags & DRIVER_STRING_REALIZED_ADVANCE) != 0;
  if (positions.size() != units && !(realized && positions.size() == 1 && units > 0))
    return Status::InvalidParameter;
  if (!all_finite(positions)) return Status::InvalidParameter;
  if (matrix && !matrix->is_invertible()) return Status::InvalidParameter;
  if ((flags & DRIVER_STRING_VERTICAL) != 0) return Status::NotImplemented;
  if (units == 0) return Status::Ok;

  const TextRenderingHint hint = graphics.text_rendering_hint();
  const bool antialias =
      hint != TextRenderingHint::SingleBitPerPixel && hint != TextRenderingHint::SingleBitPerPixelGridFit;
  PangoContext* context = text_context(antialias, false);
  const std::unique_ptr<PangoFont, PangoFontUnref> pango_font(pango_context_load_font(context, font.description()));
  if (!pango_font) return Status::FontFamilyNotFound;
  hb_font_t* hb = pango_font_get_hb_font(pango_font.get());

  // One glyph per character (a surrogate pair's two units are one character, drawn at
  // the first unit's position).
  struct Placed {
    PangoGlyph glyph;
    std::size_t unit;
  };
  std::vector<Placed> placed;
  std::size_t unit = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += text::char_length(text, pos)) {
    const char32_t c = text::decode_char(text, pos);
    PangoGlyph glyph = PANGO_GLYPH_EMPTY;
    if ((flags & DRIVER_STRING_CMAP_LOOKUP) != 0) {
      hb_codepoint_t g = 0;
      glyph = hb && hb_font_get_nominal_glyph(hb, c, &g) ? g : PANGO_GET_UNKNOWN_GLYPH(c);
      placed.push_back({glyph, unit});
    } else if (c > 0xFFFF) {
      // Glyph indices are 16-bit units: a character beyond them stands for its two units.
      placed.push_back({(0xD800 + ((c - 0x10000) >> 10)), unit});
      placed.push_back({(0xDC00 + ((c - 0x10000) & 0x3FF)), unit + 1});
    } else {
      placed.push_back({c, unit});
    }
    unit += c > 0xFFFF ? 2 : 1;
  }

  const std::unique_ptr<PangoGlyphString, GlyphStringFree> glyphs(pango_glyph_string_new());
  pango_glyph_string_set_size(glyphs.get(), static_cast<int>(placed.size()));
  const PointF origin = positions[0];
  double advance = 0;  // pango units past the first position, with realized advances
  for (std::size_t i = 0; i < placed.size(); ++i) {
    PangoGlyphInfo& g = glyphs->glyphs[i];
    g.glyph = placed[i].glyph;
    g.attr.is_cluster_start = 1;
    g.geometry.width = 0;  // every glyph is placed by its own offset
    if (realized) {
      g.geometry.x_offset = static_cast<int>(std::lround(advance));
      g.geometry.y_offset = 0;
      PangoRectangle logical;
      pango_font_get_glyph_extents(pango_font.get(), g.glyph, nullptr, &logical);
      advance += logical.width;
    } else {
      const PointF p = positions[placed[i].unit];
      g.geometry.x_offset = static_cast<int>(std::lround((double(p.x) - origin.x) * PANGO_SCALE));
      g.geometry.y_offset = static_cast<int>(std::lround((double(p.y) - origin.y) * PANGO_SCALE));
    }
  }

  cairo_t* cr = graphics.context();
  cairo_save(cr);
  cairo_set_operator(cr, graphics.drawing_operator());
  brush.set_as_source(cr);  // in world coordinates, whatever the matrix does to the glyphs
  if (matrix) {
    const cairo_matrix_t m = matrix->to_cairo();
    cairo_transform(cr, &m);
  }
  cairo_move_to(cr, origin.x, origin.y);
  pango_cairo_show_glyph_string(cr, pango_font.get(), glyphs.get());
  // The ink, for the DC's target: the union of the glyphs' ink at their offsets.
  PangoRectangle ink;
  pango_glyph_string_extents(glyphs.get(), pango_font.get(), &ink, nullptr);
  double x1 = origin.x + double(ink.x) / PANGO_SCALE - 1, y1 = origin.y + double(ink.y) / PANGO_SCALE - 1;
  double x2 = origin.x + double(ink.x + ink.width) / PANGO_SCALE + 1;
  double y2 = origin.y + double(ink.y + ink.height) / PANGO_SCALE + 1;
  user_box_to_device(cr, x1, y1, x2, y2);
  cairo_restore(cr);
  graphics.drawn(x1, y1, x2, y2);
  return Status::Ok;
}

// ---- Images ------------------------------------------------------------------------------

namespace {

// Draws the source rectangle of the image into the parallelogram of three points.
Status draw_into_parallelogram(Graphics& graphics, const Image& image, std::span<const PointF> points, float sx,
                               float sy, float sw, float sh, Unit unit, const ImageAttributes* attributes) {
  if (points.size() != 3 || !all_finite(points) || !finite({sx, sy, sw, sh})) return Status::InvalidParameter;
  if (sw == 0 || sh == 0) return Status::InvalidParameter;
  // The source rectangle's size, laid at the origin, goes to the three corners; the
  // destination is drawn there in units of about a source pixel.
  const PointF a = points[0], b = points[1], c = points[2];
  const float w = std::fabs(sw), h = std::fabs(sh);
  const Matrix mapping((b.x - a.x) / w, (b.y - a.y) / w, (c.x - a.x) / h, (c.y - a.y) / h, a.x, a.y);
  if (!mapping.is_invertible()) return Status::Ok;  // a flat parallelogram shows nothing
  const Matrix world = graphics.world_transform();
  Matrix m = world;
  m.multiply(mapping, MatrixOrder::Prepend);
  if (!graphics.set_world_transform(m)) return Status::Ok;
  const Status s = draw_image_rect_rect(graphics, image, 0, 0, w, h, sx, sy, sw, sh, unit, attributes);
  graphics.set_world_transform(world);
  return s;
}

std::vector<PointF> to_float_points(std::span<const Point> points) { return to_float(points); }

}  // namespace

Status draw_image_points(Graphics& graphics, const Image& image, std::span<const PointF> points) {
  return draw_into_parallelogram(graphics, image, points, 0, 0, float(image.width()), float(image.height()),
                                 Unit::Pixel, nullptr);
}

Status draw_image_points_i(Graphics& graphics, const Image& image, std::span<const Point> points) {
  const std::vector<PointF> f = to_float_points(points);
  return draw_image_points(graphics, image, f);
}

Status draw_image_point_rect(Graphics& graphics, const Image& image, float x, float y, float src_x, float src_y,
                             float src_width, float src_height, Unit unit) {
  return draw_image_rect_rect(graphics, image, x, y, src_width, src_height, src_x, src_y, src_width, src_height,
                              unit, nullptr);
}

Status draw_image_point_rect_i(Graphics& graphics, const Image& image, int x, int y, int src_x, int src_y,
                               int src_width, int src_height, Unit unit) {
  return draw_image_point_rect(graphics, image, float(x), float(y), float(src_x), float(src_y), float(src_width),
                               float(src_height), unit);
}

Status draw_image_points_rect(Graphics& graphics, const Image& image, std::span<const PointF> points, float src_x,
                              float src_y, float src_width, float src_height, Unit unit,
                              const ImageAttributes* attributes) {
  return draw_into_parallelogram(graphics, image, points, src_x, src_y, src_width, src_height, unit, attributes);
}

Status draw_image_points_rect_i(Graphics& graphics, const Image& image, std::span<const Point> points, int src_x,
                                int src_y, int src_width, int src_height, Unit unit,
                                const ImageAttributes* attributes) {
  const std::vector<PointF> f = to_float_points(points);
  return draw_image_points_rect(graphics, image, f, float(src_x), float(src_y), float(src_width),
                                float(src_height), unit, attributes);
}

Status create_cached_bitmap(const Image& image, const Graphics&, std::unique_ptr<CachedBitmap>& out) {
  SurfacePtr copy = gdi::surface_area(image.surface(), 0, 0, image.width(), image.height(), true);
  if (!copy) return Status::OutOfMemory;
  out = std::make_unique<CachedBitmap>(std::move(copy));
  return Status::Ok;
}

Status draw_cached_bitmap(Graphics& graphics, const CachedBitmap& bitmap, int x, int y) {
  const auto& e = graphics.world_transform().elements();
  if (e[0] != 1 || e[1] != 0 || e[2] != 0 || e[3] != 1) return Status::WrongState;
  // Placed on whole device pixels.
  const double dx = std::floor(x + double(e[4]) + 0.5), dy = std::floor(y + double(e[5]) + 0.5);
  cairo_surface_t* picture = bitmap.picture();
  const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
  cairo_t* cr = graphics.context();
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, graphics.drawing_operator());
  cairo_set_source_surface(cr, picture, dx, dy);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, dx, dy, w, h);
  cairo_fill(cr);
  cairo_restore(cr);
  graphics.drawn(dx, dy, dx + w, dy + h);
  return Status::Ok;
}

// ---- Integer clip queries ----------------------------------------------------------------

namespace {

Rect widened(const RectF& r) {
  const auto lo = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -LIMIT, LIMIT)); };
  const auto hi = [](double v) { return static_cast<int>(std::clamp(std::ceil(v), -LIMIT, LIMIT)); };
  const int x = lo(r.x), y = lo(r.y);
  return {x, y, hi(double(r.x) + r.width) - x, hi(double(r.y) + r.height) - y};
}

}  // namespace

Status get_clip_bounds_i(const Graphics& graphics, Rect& bounds) {
  RectF f;
  const Status s = get_clip_bounds(graphics, f);
  bounds = widened(f);
  return s;
}

Status get_visible_clip_bounds_i(const Graphics& graphics, Rect& bounds) {
  RectF f;
  const Status s = get_visible_clip_bounds(graphics, f);
  bounds = widened(f);
  return s;
}

Status is_visible_point_i(const Graphics& graphics, int x, int y, bool& result) {
  return is_visible_point(graphics, float(x), float(y), result);
}

Status is_visible_rect_i(const Graphics& graphics, int x, int y, int width, int height, bool& result) {
  return is_visible_rect(graphics, float(x), float(y), float(width), float(height), result);
}

// ---- Metafiles ---------------------------------------------------------------------------

Status enumerate_metafile_dest_point(Graphics&, const Metafile&, const PointF&, const EnumerateMetafileProc&,
                                     const ImageAttributes*) {
  return Status::NotImplemented;
}

Status enumerate_metafile_dest_point_i(Graphics&, const Metafile&, const Point&, const EnumerateMetafileProc&,
                                       const ImageAttributes*) {
  return Status::NotImplemented;
}

Status enumerate_metafile_dest_points(Graphics&, const Metafile&, std::span<const PointF>,
                                      const EnumerateMetafileProc&, const ImageAttributes*) {
  return Status::NotImplemented;
}

Status enumerate_metafile_dest_points_i(Graphics&, const Metafile&, std::span<const Point>,
                                        const EnumerateMetafileProc&, const ImageAttributes*) {
  return Status::NotImplemented;
}

Status enumerate_metafile_dest_rect(Graphics&, const Metafile&, const RectF&, const EnumerateMetafileProc&,
                                    const ImageAttributes*) {
  return Status::NotImplemented;
}

Status enumerate_metafile_dest_rect_i(Graphics&, const Metafile&, const Rect&,
                                      const EnumerateMetafileProc&, const ImageAttributes*) {
  return Status::NotImplemented;
}

Status enumerate_metafile_src_rect_dest_point(Graphics&, const Metafile&, const PointF&, const RectF&, Unit,
                                              const EnumerateMetafileProc&, const ImageAttributes*) {
  return Status::NotImplemented;
}

Status enumerate_metafile_src_rect_dest_point_i(Graphics&, const Metafile&, const Point&,
                                                const Rect&, Unit, const EnumerateMetafileProc&,
                                                const ImageAttributes*) {
  return Status::NotImplemented;
}

Status enumerate_metafile_src_rect_dest_points(Graphics&, const Metafile&, std::span<const PointF>, const RectF&,
                                               Unit, const EnumerateMetafileProc&, const ImageAttributes*) {
  return Status::NotImplemented;
}

Status enumerate_metafile_src_rect_dest_points_i(Graphics&, const Metafile&, std::span<const Point>,
                                                 const Rect&, Unit, const EnumerateMetafileProc&,
                                                 const ImageAttributes*) {
  return Status::NotImplemented;
}

Status enumerate_metafile_src_rect_dest_rect(Graphics&, const Metafile&, const RectF&, const RectF&, Unit,
                                             const EnumerateMetafileProc&, const ImageAttributes*) {
  return Status::NotImplemented;
}

Status enumerate_metafile_src_rect_dest_rect_i(Graphics&, const Metafile&, const Rect&,
                                               const Rect&, Unit, const EnumerateMetafileProc&,
                                               const ImageAttributes*) {
  return Status::NotImplemented;
}

}  // namespace gdip
