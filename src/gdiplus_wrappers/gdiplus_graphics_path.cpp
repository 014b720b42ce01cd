#include "gdiplus_wrappers/gdiplus_graphics_path.h"

#include "gdiplus_wrappers/shared_routines.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

namespace gdiplus {

namespace {

// The size of an output array: count when given (negative: refused), else the path's
// point count. Never more than the path's points: a larger buffer would only hold zeros.
bool output_size(const gdip::GraphicsPath& path, std::optional<int> count, std::size_t& size) {
  int points = 0;
  if (!record_status(gdip::get_point_count(path, points))) return false;
  if (count) {
    if (*count < 0) return record_status(gdip::Status::InvalidParameter);
    size = static_cast<std::size_t>(std::min(*count, points));
    return true;
  }
  if (points == 0) return false;
  size = static_cast<std::size_t>(points);
  return true;
}

}  // namespace

GdiplusGraphicsPath GdiplusGraphicsPath::clone() const {
  GdiplusGraphicsPath copy;
  if (handle_) copy.set_native_handle(std::make_unique<gdip::GraphicsPath>(*handle_));
  return copy;
}

bool GdiplusGraphicsPath::create(gdip::FillMode mode) {
  std::unique_ptr<gdip::GraphicsPath> path;
  const gdip::Status s = gdip::create_path(mode, path);
  set_native_handle(std::move(path));
  return record_status(s);
}

bool GdiplusGraphicsPath::create2(std::span<const gdip::PointF> points, std::span<const std::uint8_t> types,
                                  gdip::FillMode mode) {
  std::unique_ptr<gdip::GraphicsPath> path;
  const gdip::Status s = gdip::create_path2(points, types, mode, path);
  set_native_handle(std::move(path));
  return record_status(s);
}

bool GdiplusGraphicsPath::create2_i(std::span<const gdip::Point> points, std::span<const std::uint8_t> types,
                                    gdip::FillMode mode) {
  std::unique_ptr<gdip::GraphicsPath> path;
  const gdip::Status s = gdip::create_path2_i(points, types, mode, path);
  set_native_handle(std::move(path));
  return record_status(s);
}

bool GdiplusGraphicsPath::clone_path(Path& target) const {
  std::unique_ptr<gdip::GraphicsPath> copy;
  const gdip::GraphicsPath* path = held();
  const gdip::Status s = path ? gdip::clone_path(*path, copy) : gdip::Status::InvalidParameter;
  target.set_native_handle(std::move(copy));
  return record_status(s);
}

bool GdiplusGraphicsPath::reset() {
  return act(held(), [](gdip::GraphicsPath& p) { return gdip::reset_path(p); });
}

gdip::FillMode GdiplusGraphicsPath::get_fill_mode() const {
  const gdip::GraphicsPath* path = held();
  gdip::FillMode mode = gdip::FillMode::Alternate;
  if (!path || !record_status(gdip::get_path_fill_mode(*path, mode))) return gdip::FillMode::Alternate;
  return mode;
}

bool GdiplusGraphicsPath::set_fill_mode(gdip::FillMode mode) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::set_path_fill_mode(p, mode); });
}

bool GdiplusGraphicsPath::get_data(PathDataRecord& data) const {
  const gdip::GraphicsPath* path = held();
  if (!path) return false;
  int count = 0;
  if (!record_status(gdip::get_point_count(*path, count))) return false;
  data.points.assign(static_cast<std::size_t>(std::max(count, 0)), gdip::PointF{});
  data.types.assign(static_cast<std::size_t>(std::max(count, 0)), 0);
  if (count <= 0) return false;
  gdip::PathData native;
  if (!record_status(gdip::get_path_data(*path, native))) return false;
  data.count = static_cast<int>(native.points.size());
  data.points = std::move(native.points);
  data.types = std::move(native.types);
  return true;
}

bool GdiplusGraphicsPath::get_types(std::vector<std::uint8_t>& types, std::optional<int> count) const {
  const gdip::GraphicsPath* path = held();
  std::size_t size = 0;
  if (!path || !output_size(*path, count, size)) return false;
  std::vector<std::uint8_t> out(size, 0);
  const gdip::Status s = gdip::get_path_types(*path, out);
  types = std::move(out);
  return record_status(s);
}

bool GdiplusGraphicsPath::get_points(std::vector<gdip::PointF>& points, std::optional<int> count) const {
  const gdip::GraphicsPath* path = held();
  std::size_t size = 0;
  if (!path || !output_size(*path, count, size)) return false;
  std::vector<gdip::PointF> out(size);
  const gdip::Status s = gdip::get_path_points(*path, out);
  points = std::move(out);
  return record_status(s);
}

int GdiplusGraphicsPath::get_point_count() const {
  const gdip::GraphicsPath* path = held();
  int count = 0;
  if (!path || !record_status(gdip::get_point_count(*path, count))) return 0;
  return count;
}

gdip::PointF GdiplusGraphicsPath::get_last_point() const {
  const gdip::GraphicsPath* path = held();
  gdip::PointF point;
  if (!path || !record_status(gdip::get_path_last_point(*path, point))) return {};
  return point;
}

bool GdiplusGraphicsPath::start_figure() {
  return act(held(), [](gdip::GraphicsPath& p) { return gdip::start_path_figure(p); });
}

bool GdiplusGraphicsPath::close_figure() {
  return act(held(), [](gdip::GraphicsPath& p) { return gdip::close_path_figure(p); });
}

bool GdiplusGraphicsPath::close_figures() {
  return act(held(), [](gdip::GraphicsPath& p) { return gdip::close_path_figures(p); });
}

bool GdiplusGraphicsPath::set_marker() {
  return act(held(), [](gdip::GraphicsPath& p) { return gdip::set_path_marker(p); });
}

bool GdiplusGraphicsPath::clear_markers() {
  return act(held(), [](gdip::GraphicsPath& p) { return gdip::clear_path_markers(p); });
}

bool GdiplusGraphicsPath::reverse() {
  return act(held(), [](gdip::GraphicsPath& p) { return gdip::reverse_path(p); });
}

bool GdiplusGraphicsPath::add_line(float x1, float y1, float x2, float y2) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_line(p, x1, y1, x2, y2); });
}

bool GdiplusGraphicsPath::add_line_i(int x1, int y1, int x2, int y2) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_line_i(p, x1, y1, x2, y2); });
}

bool GdiplusGraphicsPath::add_line2(std::span<const gdip::PointF> points) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_line2(p, points); });
}

bool GdiplusGraphicsPath::add_line2_i(std::span<const gdip::Point> points) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_line2_i(p, points); });
}

bool GdiplusGraphicsPath::add_arc(float x, float y, float width, float height, float start_angle, float sweep_angle) {
  return act(held(), [&](gdip::GraphicsPath& p) {
    return gdip::add_path_arc(p, x, y, width, height, start_angle, sweep_angle);
  });
}

bool GdiplusGraphicsPath::add_arc_i(int x, int y, int width, int height, float start_angle, float sweep_angle) {
  return act(held(), [&](gdip::GraphicsPath& p) {
    return gdip::add_path_arc_i(p, x, y, width, height, start_angle, sweep_angle);
  });
}

bool GdiplusGraphicsPath::add_bezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_bezier(p, x1, y1, x2, y2, x3, y3, x4, y4); });
}

bool GdiplusGraphicsPath::add_bezier_i(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_bezier_i(p, x1, y1, x2, y2, x3, y3, x4, y4); });
}

bool GdiplusGraphicsPath::add_beziers(std::span<const gdip::PointF> points) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_beziers(p, points); });
}

bool GdiplusGraphicsPath::add_beziers_i(std::span<const gdip::Point> points) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_beziers_i(p, points); });
}

bool GdiplusGraphicsPath::add_curve(std::span<const gdip::PointF> points) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_curve(p, points); });
}

bool GdiplusGraphicsPath::add_curve2(std::span<const gdip::PointF> points, float tension) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_curve2(p, points, tension); });
}

bool GdiplusGraphicsPath::add_curve3(std::span<const gdip::PointF> points, int offset, int segments, float tension) {
  return act(held(),
             [&](gdip::GraphicsPath& p) { return gdip::add_path_curve3(p, points, offset, segments, tension); });
}

bool GdiplusGraphicsPath::add_curve_i(std::span<const gdip::Point> points) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_curve_i(p, points); });
}

bool GdiplusGraphicsPath::add_curve2_i(std::span<const gdip::Point> points, float tension) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_curve2_i(p, points, tension); });
}

bool GdiplusGraphicsPath::add_curve3_i(std::span<const gdip::Point> points, int offset, int segments, float tension) {
  return act(held(),
             [&](gdip::GraphicsPath& p) { return gdip::add_path_curve3_i(p, points, offset, segments, tension); });
}

bool GdiplusGraphicsPath::add_closed_curve(std::span<const gdip::PointF> points) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_closed_curve(p, points); });
}

bool GdiplusGraphicsPath::add_closed_curve2(std::span<const gdip::PointF> points, float tension) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_closed_curve2(p, points, tension); });
}

bool GdiplusGraphicsPath::add_closed_curve_i(std::span<const gdip::Point> points) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_closed_curve_i(p, points); });
}

bool GdiplusGraphicsPath::add_closed_curve2_i(std::span<const gdip::Point> points, float tension) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_closed_curve2_i(p, points, tension); });
}

bool GdiplusGraphicsPath::add_rectangle(float x, float y, float width, float height) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_rectangle(p, x, y, width, height); });
}

bool GdiplusGraphicsPath::add_rounded_rectangle(float x, float y, float width, float height, int percent) {
  gdip::GraphicsPath* path = held();
  if (!path) return false;
  percent = std::clamp(percent, 1, 100);
  const double corner_width = double(width) * percent / 100.0, corner_height = double(height) * percent / 100.0;
  const auto fits = [](double v) { return std::isfinite(v) && std::fabs(v) < double(INT_MAX); };
  if (!fits(corner_width) || !fits(corner_height)) return record_status(gdip::Status::InvalidParameter);
  const auto cw = static_cast<float>(static_cast<int>(corner_width));
  const auto ch = static_cast<float>(static_cast<int>(corner_height));
  const auto right = static_cast<float>(double(x) + width), bottom = static_cast<float>(double(y) + height);
  // The arcs' own statuses are not kept: closing the figure decides.
  gdip::add_path_arc(*path, right - cw, y, cw, ch, 270, 90);
  gdip::add_path_arc(*path, right - cw, bottom - ch, cw, ch, 0, 90);
  gdip::add_path_arc(*path, x, bottom - ch, cw, ch, 90, 90);
  gdip::add_path_arc(*path, x, y, cw, ch, 180, 90);
  return record_status(gdip::close_path_figure(*path));
}

bool GdiplusGraphicsPath::add_rectangles(std::span<const gdip::RectF> rects) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_rectangles(p, rects); });
}

bool GdiplusGraphicsPath::add_rectangle_i(int x, int y, int width, int height) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_rectangle_i(p, x, y, width, height); });
}

bool GdiplusGraphicsPath::add_rectangles_i(std::span<const gdip::Rect> rects) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_rectangles_i(p, rects); });
}

bool GdiplusGraphicsPath::add_ellipse(float x, float y, float width, float height) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_ellipse(p, x, y, width, height); });
}

bool GdiplusGraphicsPath::add_ellipse_i(int x, int y, int width, int height) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_ellipse_i(p, x, y, width, height); });
}

bool GdiplusGraphicsPath::add_pie_i(int x, int y, int width, int height, float start_angle, float sweep_angle) {
  return act(held(), [&](gdip::GraphicsPath& p) {
    return gdip::add_path_pie_i(p, x, y, width, height, start_angle, sweep_angle);
  });
}

bool GdiplusGraphicsPath::add_polygon(std::span<const gdip::PointF> points) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_polygon(p, points); });
}

bool GdiplusGraphicsPath::add_polygon_i(std::span<const gdip::Point> points) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::add_path_polygon_i(p, points); });
}

bool GdiplusGraphicsPath::add_path(const Path& other, bool connect) {
  return act(held(), [&](gdip::GraphicsPath& p) {
    const gdip::GraphicsPath* o = other.get_native_handle();
    return o ? gdip::add_path_path(p, *o, connect) : gdip::Status::InvalidParameter;
  });
}

bool GdiplusGraphicsPath::add_string(std::string_view text, const FontFamily& family, int em_size,
                                     const gdip::RectF& layout, std::optional<gdip::FontStyle> style,
                                     const StringFormat& format) {
  return act(held(), [&](gdip::GraphicsPath& p) {
    const gdip::FontFamily* f = family.get_native_handle();
    if (!f) return gdip::Status::InvalidParameter;
    return gdip::add_path_string(p, gdip_text_to_utf16(text), *f, style.value_or(gdip::FontStyle::Regular),
                                 static_cast<float>(em_size), layout, format.get_native_handle());
  });
}

bool GdiplusGraphicsPath::add_string_i(std::string_view text, const FontFamily& family, int em_size,
                                       const gdip::Rect& layout, std::optional<gdip::FontStyle> style,
                                       const StringFormat& format) {
  return act(held(), [&](gdip::GraphicsPath& p) {
    const gdip::FontFamily* f = family.get_native_handle();
    if (!f) return gdip::Status::InvalidParameter;
    return gdip::add_path_string_i(p, gdip_text_to_utf16(text), *f, style.value_or(gdip::FontStyle::Regular),
                                   static_cast<float>(em_size), layout, format.get_native_handle());
  });
}

bool GdiplusGraphicsPath::transform(const Matrix& matrix) {
  return act(held(), [&](gdip::GraphicsPath& p) { return gdip::transform_path(p, matrix.get_native_handle()); });
}

bool GdiplusGraphicsPath::flatten(const Matrix& matrix, float flatness) {
  return act(held(),
             [&](gdip::GraphicsPath& p) { return gdip::flatten_path(p, matrix.get_native_handle(), flatness); });
}

bool GdiplusGraphicsPath::widen(const Pen& pen, const Matrix& matrix, float flatness) {
  return act(held(), [&](gdip::GraphicsPath& p) {
    const gdip::Pen* q = pen.get_native_handle();
    return q ? gdip::widen_path(p, *q, matrix.get_native_handle(), flatness) : gdip::Status::InvalidParameter;
  });
}

bool GdiplusGraphicsPath::winding_mode_outline(const Matrix& matrix, float flatness) {
  return act(held(), [&](gdip::GraphicsPath& p) {
    return gdip::winding_mode_outline(p, matrix.get_native_handle(), flatness);
  });
}

bool GdiplusGraphicsPath::warp(std::span<const gdip::PointF> destination, const gdip::RectF& source,
                               const Matrix& matrix, gdip::WarpMode mode, float flatness) {
  return act(held(), [&](gdip::GraphicsPath& p) {
    return gdip::warp_path(p, matrix.get_native_handle(), destination, source.x, source.y, source.width, source.height,
                           mode, flatness);
  });
}

gdip::RectF GdiplusGraphicsPath::get_world_bounds(const Matrix& matrix, const Pen& pen) const {
  const gdip::GraphicsPath* path = held();
  gdip::RectF bounds;
  if (!path ||
      !record_status(gdip::get_path_world_bounds(*path, bounds, matrix.get_native_handle(), pen.get_native_handle())))
    return {};
  return bounds;
}

bool GdiplusGraphicsPath::is_visible_point(float x, float y, const Graphics& graphics) const {
  const gdip::GraphicsPath* path = held();
  bool inside = false;
  return path && record_status(gdip::is_visible_path_point(*path, x, y, graphics.get_native_handle(), inside)) &&
         inside;
}

bool GdiplusGraphicsPath::is_visible_point_i(int x, int y, const Graphics& graphics) const {
  const gdip::GraphicsPath* path = held();
  bool inside = false;
  return path && record_status(gdip::is_visible_path_point_i(*path, x, y, graphics.get_native_handle(), inside)) &&
         inside;
}

bool GdiplusGraphicsPath::is_outline_visible_point(float x, float y, const Pen& pen, const Graphics& graphics) const {
  const gdip::GraphicsPath* path = held();
  if (!path) return false;
  const gdip::Pen* q = pen.get_native_handle();
  if (!q) return record_status(gdip::Status::InvalidParameter);
  bool on = false;
  return record_status(gdip::is_outline_visible_path_point(*path, x, y, *q, graphics.get_native_handle(), on)) && on;
}

bool GdiplusGraphicsPath::is_outline_visible_point_i(int x, int y, const Pen& pen, const Graphics& graphics) const {
  const gdip::GraphicsPath* path = held();
  if (!path) return false;
  const gdip::Pen* q = pen.get_native_handle();
  if (!q) return record_status(gdip::Status::InvalidParameter);
  bool on = false;
  return record_status(gdip::is_outline_visible_path_point_i(*path, x, y, *q, graphics.get_native_handle(), on)) && on;
}

}  // namespace gdiplus
