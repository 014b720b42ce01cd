// GraphicsPath: the path object (points and types, figures, markers, reversal, cairo
// paths), and the flat functions that make, query and transform paths, their bounds and
// hit tests.

#include "platform/gdip/path.h"

#include "platform/gdip/cairo_ptr.h"
#include "platform/gdip/path_internal.h"
#include "platform/gdip/pen.h"

#include <algorithm>
#include <cmath>

namespace gdip {

using namespace path_internal;

namespace {

bool valid(FillMode mode) { return mode == FillMode::Alternate || mode == FillMode::Winding; }

}  // namespace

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

Status transform_path(GraphicsPath& path, const Matrix* matrix) {
  if (matrix) path.transform(*matrix);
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

Status is_outline_visible_path_point_i(const GraphicsPath& path, int x, int y, const Pen& pen, const Graphics* graphics,
                                       bool& result) {
  return is_outline_visible_path_point(path, float(x), float(y), pen, graphics, result);
}

}  // namespace gdip
