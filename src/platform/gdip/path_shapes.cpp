// GraphicsPath: adding shapes to a path: lines, arcs, Béziers, cardinal splines,
// rectangles, ellipses, pies, polygons and other paths.

#include "platform/gdip/path.h"

#include "platform/gdip/path_internal.h"

#include <algorithm>
#include <cmath>

namespace gdip {

using namespace path_internal;

namespace {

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

Status add_path_curve3(GraphicsPath& path, std::span<const PointF> points, int offset, int segments, float tension) {
  if (points.size() < 2 || !all_finite(points) || !std::isfinite(tension) || offset < 0 || segments < 1 ||
      std::size_t(offset) + std::size_t(segments) >= points.size())
    return Status::InvalidParameter;
  const std::vector<PointF> all = cardinal_points(points, tension, false);
  const auto from = static_cast<std::ptrdiff_t>(3 * std::size_t(offset));
  const auto to = static_cast<std::ptrdiff_t>(3 * (std::size_t(offset) + std::size_t(segments)) + 1);
  path.add_beziers(std::vector<PointF>(all.begin() + from, all.begin() + to));
  return Status::Ok;
}

Status add_path_curve_i(GraphicsPath& path, std::span<const Point> points) {
  return add_path_curve(path, to_float(points));
}

Status add_path_curve2_i(GraphicsPath& path, std::span<const Point> points, float tension) {
  return add_path_curve2(path, to_float(points), tension);
}

Status add_path_curve3_i(GraphicsPath& path, std::span<const Point> points, int offset, int segments, float tension) {
  return add_path_curve3(path, to_float(points), offset, segments, tension);
}

Status add_path_closed_curve_i(GraphicsPath& path, std::span<const Point> points) {
  return add_path_closed_curve(path, to_float(points));
}

Status add_path_closed_curve2_i(GraphicsPath& path, std::span<const Point> points, float tension) {
  return add_path_closed_curve2(path, to_float(points), tension);
}

Status add_path_rectangles_i(GraphicsPath& path, std::span<const Rect> rects) {
  std::vector<RectF> f;
  f.reserve(rects.size());
  for (const auto& r : rects) f.push_back({float(r.x), float(r.y), float(r.width), float(r.height)});
  return add_path_rectangles(path, f);
}

}  // namespace gdip
