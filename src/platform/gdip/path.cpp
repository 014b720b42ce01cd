#include "platform/gdip/path.h"

#include "platform/gdip/cairo_ptr.h"
#include "platform/gdip/pen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gdip {

namespace {

constexpr double PI = std::numbers::pi;

bool finite_point(PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool all_finite(std::span<const PointF> points) { return std::all_of(points.begin(), points.end(), finite_point); }

bool finite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

std::vector<PointF> to_float(std::span<const Point> points) {
  std::vector<PointF> out;
  out.reserve(points.size());
  for (const Point& p : points) out.push_back({float(p.x), float(p.y)});
  return out;
}

// The parametric angle of the point of an ellipse with radii a, b that lies on the ray
// at polar angle theta, kept within a quarter turn of theta so a sweep stays monotonic.
double parametric_angle(double theta, double a, double b) {
  const double t = std::atan2(a * std::sin(theta), b * std::cos(theta));
  double d = std::remainder(t - theta, 2 * PI);
  return theta + d;
}

// The Bézier points of a cardinal spline through points (closed: back to the first).
std::vector<PointF> cardinal_points(std::span<const PointF> p, float tension, bool closed) {
  const std::size_t n = p.size();
  const double k = tension / 3.0;
  const auto count = static_cast<std::ptrdiff_t>(n);
  auto at = [&](std::ptrdiff_t i) -> PointF {
    if (closed) return p[static_cast<std::size_t>((i % count + count) % count)];
    return p[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, count - 1))];
  };
  std::vector<PointF> out{p[0]};
  const std::size_t segments = closed ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const auto j = static_cast<std::ptrdiff_t>(i);
    const PointF a = at(j - 1), b = at(j), c = at(j + 1), d = at(j + 2);
    out.push_back({float(b.x + k * (c.x - a.x)), float(b.y + k * (c.y - a.y))});
    out.push_back({float(c.x - k * (d.x - b.x)), float(c.y - k * (d.y - b.y))});
    out.push_back(c);
  }
  return out;
}

void flatten_bezier(std::vector<PointF>& out, PointF p0, PointF p1, PointF p2, PointF p3, float tolerance) {
  // The chord error of n equal steps is at most 3/4 of the larger second difference of
  // the control points divided by n squared.
  const double dx = std::max(std::fabs(p0.x - 2.0 * p1.x + p2.x), std::fabs(p1.x - 2.0 * p2.x + p3.x));
  const double dy = std::max(std::fabs(p0.y - 2.0 * p1.y + p2.y), std::fabs(p1.y - 2.0 * p2.y + p3.y));
  const double d = std::hypot(dx, dy);
  const double tol = std::max(double(tolerance), 1e-3);
  const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75 * d / tol))), 1, 1000);
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
    out.push_back({float(a * p0.x + b * p1.x + c * p2.x + e * p3.x), float(a * p0.y + b * p1.y + c * p2.y + e * p3.y)});
  }
}

bool valid(FillMode mode) { return mode == FillMode::Alternate || mode == FillMode::Winding; }

}  // namespace

std::vector<PointF> arc_bezier_points(float x, float y, float width, float height, float start_angle,
                                      float sweep_angle) {
  const double a = width / 2.0, b = height / 2.0, cx = x + a, cy = y + b;
  const double sweep = std::clamp<double>(sweep_angle, -360, 360);
  const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 90.0 - 1e-9)));
  const double start = start_angle * PI / 180.0, step = sweep * PI / 180.0 / n;
  auto param = [&](int i) {
    // A whole turn ends where it began, whatever the rounding of the angles.
    const double theta = start + step * i;
    return parametric_angle(theta, a, b);
  };
  auto point = [&](double t) { return PointF{float(cx + a * std::cos(t)), float(cy + b * std::sin(t))}; };
  std::vector<PointF> out;
  out.reserve(3 * n + 1);
  double t0 = param(0);
  out.push_back(point(t0));
  for (int i = 1; i <= n; ++i) {
    const double t1 = param(i);
    const double k = 4.0 / 3.0 * std::tan((t1 - t0) / 4);
    out.push_back({float(cx + a * (std::cos(t0) - k * std::sin(t0))), float(cy + b * (std::sin(t0) + k * std::cos(t0)))});
    out.push_back({float(cx + a * (std::cos(t1) + k * std::sin(t1))), float(cy + b * (std::sin(t1) - k * std::cos(t1)))});
    out.push_back(point(t1));
    t0 = t1;
  }
  return out;
}

void GraphicsPath::reset() {
  points_.clear();
  types_.clear();
  figure_open_ = false;
  fill_mode_ = FillMode::Alternate;
}

void GraphicsPath::add_point(PointF p, std::uint8_t type) {
  points_.push_back(p);
  types_.push_back(type);
}

void GraphicsPath::close_figure() {
  if (!points_.empty() && figure_open_) types_.back() |= PATH_POINT_TYPE_CLOSE_SUBPATH;
  figure_open_ = false;
}

void GraphicsPath::close_all_figures() {
  for (std::size_t i = 1; i <= types_.size(); ++i) {
    // The last point of each figure: before a start, or the path's last point.
    if (i == types_.size() || (types_[i] & PATH_POINT_TYPE_MASK) == PATH_POINT_TYPE_START)
      types_[i - 1] |= PATH_POINT_TYPE_CLOSE_SUBPATH;
  }
  figure_open_ = false;
}

void GraphicsPath::add_lines(std::span<const PointF> points) {
  if (points.empty()) return;
  // An open figure continues with a line to the first point (none when it is already there).
  if (figure_open_ && !points_.empty()) {
    if (!(points_.back() == points[0])) add_point(points[0], PATH_POINT_TYPE_LINE);
  } else {
    add_point(points[0], PATH_POINT_TYPE_START);
    figure_open_ = true;
  }
  for (std::size_t i = 1; i < points.size(); ++i) add_point(points[i], PATH_POINT_TYPE_LINE);
}

void GraphicsPath::add_beziers(std::span<const PointF> points) {
  if (points.empty()) return;
  add_lines(points.first(1));
  for (std::size_t i = 1; i < points.size(); ++i) add_point(points[i], PATH_POINT_TYPE_BEZIER);
}

void GraphicsPath::add_closed(std::span<const PointF> points, bool beziers) {
  if (points.empty()) return;
  start_figure();
  if (beziers)
    add_beziers(points);
  else
    add_lines(points);
  close_figure();
}

bool GraphicsPath::assign(std::span<const PointF> points, std::span<const std::uint8_t> types) {
  if (points.size() != types.size()) return false;
  std::size_t run = 0;  // Bézier points since the last other point
  for (std::size_t i = 0; i < types.size(); ++i) {
    const int kind = types[i] & PATH_POINT_TYPE_MASK;
    const bool starts = kind == PATH_POINT_TYPE_START;
    if (i == 0 && !starts) return false;
    if (kind != PATH_POINT_TYPE_START && kind != PATH_POINT_TYPE_LINE && kind != PATH_POINT_TYPE_BEZIER) return false;
    if (kind != PATH_POINT_TYPE_BEZIER && run % 3 != 0) return false;
    run = kind == PATH_POINT_TYPE_BEZIER ? run + 1 : 0;
  }
  if (run % 3 != 0) return false;
  points_.assign(points.begin(), points.end());
  types_.assign(types.begin(), types.end());
  figure_open_ = !types_.empty() && !(types_.back() & PATH_POINT_TYPE_CLOSE_SUBPATH);
  return true;
}

void GraphicsPath::append_path(const GraphicsPath& other, bool connect) {
  if (other.points_.empty()) return;
  const std::vector<PointF> points = other.points_;  // other may be this path
  const std::vector<std::uint8_t> types = other.types_;
  std::size_t first = 0;
  if (connect && figure_open_ && !points_.empty()) {
    if (!(points_.back() == points[0])) add_point(points[0], PATH_POINT_TYPE_LINE | (types[0] & ~PATH_POINT_TYPE_MASK));
    else if (types[0] & PATH_POINT_TYPE_CLOSE_SUBPATH) types_.back() |= PATH_POINT_TYPE_CLOSE_SUBPATH;
    first = 1;
  }
  for (std::size_t i = first; i < points.size(); ++i) add_point(points[i], types[i]);
  figure_open_ = !(types.back() & PATH_POINT_TYPE_CLOSE_SUBPATH);
}

void GraphicsPath::transform(const Matrix& matrix) {
  for (PointF& p : points_) p = matrix.apply(p);
}

void GraphicsPath::reverse() {
  std::vector<PointF> points;
  std::vector<std::uint8_t> types;
  points.reserve(points_.size());
  types.reserve(types_.size());
  // Figures in reverse order, each walked backwards: a point takes the kind of the
  // segment that now ends at it, which is the kind of the segment that began there.
  std::size_t end = points_.size();
  while (end > 0) {
    std::size_t begin = end - 1;
    while (begin > 0 && (types_[begin] & PATH_POINT_TYPE_MASK) != PATH_POINT_TYPE_START) --begin;
    const bool closed = types_[end - 1] & PATH_POINT_TYPE_CLOSE_SUBPATH;
    for (std::size_t i = end; i-- > begin;) {
      points.push_back(points_[i]);
      std::uint8_t t = i == end - 1 ? PATH_POINT_TYPE_START : (types_[i + 1] & PATH_POINT_TYPE_MASK);
      t |= types_[i] & PATH_POINT_TYPE_MARKER;
      types.push_back(t);
    }
    if (closed) types.back() |= PATH_POINT_TYPE_CLOSE_SUBPATH;
    end = begin;
  }
  points_ = std::move(points);
  types_ = std::move(types);
  figure_open_ = !types_.empty() && !(types_.back() & PATH_POINT_TYPE_CLOSE_SUBPATH);
}

void GraphicsPath::set_marker() {
  if (!types_.empty()) types_.back() |= PATH_POINT_TYPE_MARKER;
}

void GraphicsPath::clear_markers() {
  for (auto& t : types_) t &= ~PATH_POINT_TYPE_MARKER;
}

void GraphicsPath::append_to(cairo_t* cr, const Matrix* to_user) const {
  auto at = [&](std::size_t i) { return to_user ? to_user->apply(points_[i]) : points_[i]; };
  for (std::size_t i = 0; i < points_.size();) {
    const int kind = types_[i] & PATH_POINT_TYPE_MASK;
    std::size_t last = i;
    if (kind == PATH_POINT_TYPE_START) {
      const PointF p = at(i);
      cairo_move_to(cr, p.x, p.y);
    } else if (kind == PATH_POINT_TYPE_BEZIER && i + 2 < points_.size()) {
      const PointF a = at(i), b = at(i + 1), c = at(i + 2);
      cairo_curve_to(cr, a.x, a.y, b.x, b.y, c.x, c.y);
      last = i + 2;
    } else {
      const PointF p = at(i);
      cairo_line_to(cr, p.x, p.y);
    }
    if (types_[last] & PATH_POINT_TYPE_CLOSE_SUBPATH) cairo_close_path(cr);
    i = last + 1;
  }
}

std::vector<GraphicsPath::Polygon> GraphicsPath::flatten(const Matrix& matrix, float tolerance) const {
  std::vector<Polygon> out;
  for (std::size_t i = 0; i < points_.size();) {
    const int kind = types_[i] & PATH_POINT_TYPE_MASK;
    std::size_t last = i;
    if (kind == PATH_POINT_TYPE_START || out.empty()) {
      out.push_back({{matrix.apply(points_[i])}, false});
    } else if (kind == PATH_POINT_TYPE_BEZIER && i + 2 < points_.size()) {
      flatten_bezier(out.back().points, out.back().points.back(), matrix.apply(points_[i]),
                     matrix.apply(points_[i + 1]), matrix.apply(points_[i + 2]), tolerance);
      last = i + 2;
    } else {
      out.back().points.push_back(matrix.apply(points_[i]));
    }
    if (types_[last] & PATH_POINT_TYPE_CLOSE_SUBPATH) out.back().closed = true;
    i = last + 1;
  }
  return out;
}

// ---- The flat functions -------------------------------------------------------------

Status create_path(FillMode mode, std::unique_ptr<GraphicsPath>& out) {
  if (!valid(mode)) return Status::InvalidParameter;
  out = std::make_unique<GraphicsPath>(mode);
  return Status::Ok;
}

Status create_path2(std::span<const PointF> points, std::span<const std::uint8_t> types, FillMode mode,
                    std::unique_ptr<GraphicsPath>& out) {
  if (!valid(mode) || !all_finite(points)) return Status::InvalidParameter;
  auto path = std::make_unique<GraphicsPath>(mode);
  if (!path->assign(points, types)) return Status::InvalidParameter;
  out = std::move(path);
  return Status::Ok;
}

Status create_path2_i(std::span<const Point> points, std::span<const std::uint8_t> types, FillMode mode,
                      std::unique_ptr<GraphicsPath>& out) {
  const std::vector<PointF> f = to_float(points);
  return create_path2(f, types, mode, out);
}

Status clone_path(const GraphicsPath& path, std::unique_ptr<GraphicsPath>& out) {
  out = std::make_unique<GraphicsPath>(path);
  return Status::Ok;
}

Status reset_path(GraphicsPath& path) {
  path.reset();
  return Status::Ok;
}

Status get_path_fill_mode(const GraphicsPath& path, FillMode& mode) {
  mode = path.fill_mode();
  return Status::Ok;
}

Status set_path_fill_mode(GraphicsPath& path, FillMode mode) {
  if (!valid(mode)) return Status::InvalidParameter;
  path.set_fill_mode(mode);
  return Status::Ok;
}

Status get_point_count(const GraphicsPath& path, int& count) {
  count = static_cast<int>(path.points().size());
  return Status::Ok;
}

Status get_path_points(const GraphicsPath& path, std::span<PointF> points) {
  if (points.size() < path.points().size()) return Status::InsufficientBuffer;
  std::copy(path.points().begin(), path.points().end(), points.begin());
  return Status::Ok;
}

Status get_path_points_i(const GraphicsPath& path, std::span<Point> points) {
  if (points.size() < path.points().size()) return Status::InsufficientBuffer;
  for (std::size_t i = 0; i < path.points().size(); ++i)
    points[i] = {static_cast<int>(std::lround(path.points()[i].x)), static_cast<int>(std::lround(path.points()[i].y))};
  return Status::Ok;
}

Status get_path_types(const GraphicsPath& path, std::span<std::uint8_t> types) {
  if (types.size() < path.types().size()) return Status::InsufficientBuffer;
  std::copy(path.types().begin(), path.types().end(), types.begin());
  return Status::Ok;
}

Status get_path_data(const GraphicsPath& path, PathData& data) {
  data.points = path.points();
  data.types = path.types();
  return Status::Ok;
}

Status get_path_last_point(const GraphicsPath& path, PointF& point) {
  if (path.empty()) return Status::InvalidParameter;
  point = path.points().back();
  return Status::Ok;
}

Status start_path_figure(GraphicsPath& path) {
  path.start_figure();
  return Status::Ok;
}

Status close_path_figure(GraphicsPath& path) {
  path.close_figure();
  return Status::Ok;
}

Status close_path_figures(GraphicsPath& path) {
  path.close_all_figures();
  return Status::Ok;
}

Status set_path_marker(GraphicsPath& path) {
  path.set_marker();
  return Status::Ok;
}

Status clear_path_markers(GraphicsPath& path) {
  path.clear_markers();
  return Status::Ok;
}

Status reverse_path(GraphicsPath& path) {
  path.reverse();
  return Status::Ok;
}

Status add_path_line(GraphicsPath& path, float x1, float y1, float x2, float y2) {
  const PointF p[] = {{x1, y1}, {x2, y2}};
  return add_path_line2(path, p);
}

Status add_path_line_i(GraphicsPath& path, int x1, int y1, int x2, int y2) {
  return add_path_line(path, float(x1), float(y1), float(x2), float(y2));
}

Status add_path_line2(GraphicsPath& path, std::span<const PointF> points) {
  if (points.empty() || !all_finite(points)) return Status::InvalidParameter;
  path.add_lines(points);
  return Status::Ok;
}

Status add_path_line2_i(GraphicsPath& path, std::span<const Point> points) {
  const std::vector<PointF> f = to_float(points);
  return add_path_line2(path, f);
}

Status add_path_arc(GraphicsPath& path, float x, float y, float width, float height, float start_angle,
                    float sweep_angle) {
  // An arc of no size collapses to its box's centre: a rounded corner of size 0 is square.
  if (!finite({x, y, width, height, start_angle, sweep_angle}) || width < 0 || height < 0)
    return Status::InvalidParameter;
  path.add_beziers(arc_bezier_points(x, y, width, height, start_angle, sweep_angle));
  return Status::Ok;
}

Status add_path_arc_i(GraphicsPath& path, int x, int y, int width, int height, float start_angle,
                      float sweep_angle) {
  return add_path_arc(path, float(x), float(y), float(width), float(height), start_angle, sweep_angle);
}

Status add_path_bezier(GraphicsPath& path, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                       float y4) {
  const PointF p[] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  return add_path_beziers(path, p);
}

Status add_path_bezier_i(GraphicsPath& path, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return add_path_bezier(path, float(x1), float(y1), float(x2), float(y2), float(x3), float(y3), float(x4),
                         float(y4));
}

Status add_path_beziers(GraphicsPath& path, std::span<const PointF> points) {
  if (points.size() < 4 || (points.size() - 1) % 3 != 0 || !all_finite(points)) return Status::InvalidParameter;
  path.add_beziers(points);
  return Status::Ok;
}

Status add_path_beziers_i(GraphicsPath& path, std::span<const Point> points) {
  const std::vector<PointF> f = to_float(points);
  return add_path_beziers(path, f);
}

Status add_path_curve(GraphicsPath& path, std::span<const PointF> points) {
  return add_path_curve2(path, points, 0.5f);
}

Status add_path_curve2(GraphicsPath& path, std::span<const PointF> points, float tension) {
  if (points.size() < 2 || !all_finite(points) || !std::isfinite(tension)) return Status::InvalidParameter;
  path.add_beziers(cardinal_points(points, tension, false));
  return Status::Ok;
}

Status add_path_closed_curve(GraphicsPath& path, std::span<const PointF> points) {
  return add_path_closed_curve2(path, points, 0.5f);
}

Status add_path_closed_curve2(GraphicsPath& path, std::span<const PointF> points, float tension) {
  if (points.size() < 3 || !all_finite(points) || !std::isfinite(tension)) return Status::InvalidParameter;
  path.add_closed(cardinal_points(points, tension, true), true);
  return Status::Ok;
}

Status add_path_rectangle(GraphicsPath& path, float x, float y, float width, float height) {
  const RectF r{x, y, width, height};
  return add_path_rectangles(path, std::span<const RectF>(&r, 1));
}

Status add_path_rectangle_i(GraphicsPath& path, int x, int y, int width, int height) {
  return add_path_rectangle(path, float(x), float(y), float(width), float(height));
}

Status add_path_rectangles(GraphicsPath& path, std::span<const RectF> rects) {
  if (rects.empty()) return Status::InvalidParameter;
  for (const RectF& r : rects)
    if (!finite({r.x, r.y, r.width, r.height})) return Status::InvalidParameter;
  for (const RectF& r : rects) {
    const PointF p[] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    path.add_closed(p, false);
  }
  return Status::Ok;
}

Status add_path_ellipse(GraphicsPath& path, float x, float y, float width, float height) {
  if (!finite({x, y, width, height})) return Status::InvalidParameter;
  path.add_closed(arc_bezier_points(x, y, width, height, 0, 360), true);
  return Status::Ok;
}

Status add_path_ellipse_i(GraphicsPath& path, int x, int y, int width, int height) {
  return add_path_ellipse(path, float(x), float(y), float(width), float(height));
}

Status add_path_pie(GraphicsPath& path, float x, float y, float width, float height, float start_angle,
                    float sweep_angle) {
  if (!finite({x, y, width, height, start_angle, sweep_angle}) || width <= 0 || height <= 0)
    return Status::InvalidParameter;
  path.start_figure();
  const PointF centre{x + width / 2, y + height / 2};
  path.add_lines(std::span<const PointF>(&centre, 1));
  path.add_beziers(arc_bezier_points(x, y, width, height, start_angle, sweep_angle));
  path.close_figure();
  return Status::Ok;
}

Status add_path_pie_i(GraphicsPath& path, int x, int y, int width, int height, float start_angle,
                      float sweep_angle) {
  return add_path_pie(path, float(x), float(y), float(width), float(height), start_angle, sweep_angle);
}

Status add_path_polygon(GraphicsPath& path, std::span<const PointF> points) {
  if (points.size() < 3 || !all_finite(points)) return Status::InvalidParameter;
  // A last point repeating the first adds nothing: closing the figure joins them.
  if (points.back() == points.front()) points = points.first(points.size() - 1);
  path.add_closed(points, false);
  return Status::Ok;
}

Status add_path_polygon_i(GraphicsPath& path, std::span<const Point> points) {
  const std::vector<PointF> f = to_float(points);
  return add_path_polygon(path, f);
}

Status add_path_path(GraphicsPath& path, const GraphicsPath& other, bool connect) {
  path.append_path(other, connect);
  return Status::Ok;
}

Status transform_path(GraphicsPath& path, const Matrix* matrix) {
  if (matrix) path.transform(*matrix);
  return Status::Ok;
}

Status flatten_path(GraphicsPath& path, const Matrix* matrix, float flatness) {
  if (!std::isfinite(flatness)) return Status::InvalidParameter;
  const auto polygons = path.flatten(matrix ? *matrix : Matrix(), flatness);
  GraphicsPath flat(path.fill_mode());
  for (const auto& polygon : polygons) {
    flat.start_figure();
    flat.add_lines(polygon.points);
    if (polygon.closed) flat.close_figure();
  }
  flat.start_figure();
  path = flat;
  return Status::Ok;
}

Status get_path_world_bounds(const GraphicsPath& path, RectF& bounds, const Matrix* matrix, const Pen* pen) {
  bounds = {};
  if (path.empty()) return Status::Ok;
  const Matrix m = matrix ? *matrix : Matrix();
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (const PointF& point : path.points()) {
    const PointF p = m.apply(point);
    left = std::min<double>(left, p.x);
    top = std::min<double>(top, p.y);
    right = std::max<double>(right, p.x);
    bottom = std::max<double>(bottom, p.y);
  }
  if (pen) {
    const double half = pen->width() / 2.0;
    left -= half;
    top -= half;
    right += half;
    bottom += half;
  }
  bounds = {float(left), float(top), float(right - left), float(bottom - top)};
  return Status::Ok;
}

Status is_visible_path_point(const GraphicsPath& path, float x, float y, const Graphics*, bool& result) {
  result = false;
  if (!finite({x, y})) return Status::InvalidParameter;
  int winding = 0, crossings = 0;
  for (const auto& polygon : path.flatten(Matrix(), 0.05f)) {
    const auto& p = polygon.points;
    // Every figure is filled as if closed.
    for (std::size_t i = 0; i < p.size(); ++i) {
      const PointF a = p[i], b = p[(i + 1) % p.size()];
      if ((a.y <= y) == (b.y <= y)) continue;
      const double cx = a.x + (double(y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
      if (cx > x) {
        ++crossings;
        winding += b.y > a.y ? 1 : -1;
      }
    }
  }
  result = path.fill_mode() == FillMode::Winding ? winding != 0 : (crossings & 1) != 0;
  return Status::Ok;
}

Status is_visible_path_point_i(const GraphicsPath& path, int x, int y, const Graphics* graphics, bool& result) {
  return is_visible_path_point(path, float(x), float(y), graphics, result);
}

Status is_outline_visible_path_point(const GraphicsPath& path, float x, float y, const Pen& pen, const Graphics*,
                                     bool& result) {
  result = false;
  if (!finite({x, y})) return Status::InvalidParameter;
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
  cairo_t* cr = cairo_create(surface.get());
  path.append_to(cr);
  apply_pen_geometry(cr, pen, std::max(pen.width(), 1.0f));
  result = cairo_in_stroke(cr, x, y);
  cairo_destroy(cr);
  return Status::Ok;
}

}  // namespace gdip
