// A graphics path: figures of lines, arcs, Bézier and cardinal curves, rectangles,
// ellipses, pies, polygons, other paths and text outlines, with a fill mode and
// markers; transformed, flattened, widened, outlined and warped; read back as points
// and types; measured and hit-tested.
//
// Operations follow the shapes of gdiplus_object.h; every operation on a wrapper that
// holds no path is an InvalidParameter. Point and rectangle records are gdip::PointF,
// gdip::Point, gdip::RectF and gdip::Rect; arrays of them are spans, so a count is
// always the array's own.
//
// Argument objects: other paths, a font family and a string format (an empty format
// object stands for the default format), and pens, matrices and graphics, which have
// no wrapper class of their own (any GdiplusObject of that kind). A matrix is optional
// where a default is shown (an empty one transforms nothing), and so is the pen of
// get_world_bounds and the graphics of the hit tests; a required argument object that
// holds nothing is an InvalidParameter.
#pragma once

#include "gdiplus_wrappers/gdiplus_object.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace gdiplus {

// The points of a path and their type bytes (gdip::PathPointType), count of each.
struct PathDataRecord {
  int count = 0;
  std::vector<gdip::PointF> points;
  std::vector<std::uint8_t> types;
};

class GdiplusGraphicsPath : public GdiplusObject<gdip::GraphicsPath> {
 public:
  GdiplusGraphicsPath() = default;

  // A wrapper holding a copy of the path (empty when this one holds none). Stores no
  // status.
  GdiplusGraphicsPath clone() const;

  // ---- Life ----
  // Releases the path: true when Ok; nothing held: false, status word untouched.
  bool delete_path() { return release_native(); }
  // Each create holds the new path and releases the one held before (also on failure,
  // which leaves the wrapper empty).
  bool create(gdip::FillMode mode = gdip::FillMode::Alternate);
  // From points and their types: the two arrays must be of one length (else
  // InvalidParameter).
  bool create2(std::span<const gdip::PointF> points, std::span<const std::uint8_t> types,
               gdip::FillMode mode = gdip::FillMode::Alternate);
  bool create2_i(std::span<const gdip::Point> points, std::span<const std::uint8_t> types,
                 gdip::FillMode mode = gdip::FillMode::Alternate);
  // A copy of the path into target (which releases what it held, also on failure).
  bool clone_path(Path& target) const;
  bool reset();
  gdip::FillMode get_fill_mode() const;
  bool set_fill_mode(gdip::FillMode mode);

  // ---- Points and types ----
  // Fills data with the path's points and types; false (data's arrays emptied, its
  // count unchanged, the status word Ok) for a path without points.
  bool get_data(PathDataRecord& data) const;
  // types becomes count bytes (the path's point count when count is not given) filled
  // with the type bytes. A count not given on a path without points: false, types
  // unchanged. A negative count: InvalidParameter, types unchanged; a count below the
  // point count: InsufficientBuffer.
  bool get_types(std::vector<std::uint8_t>& types, std::optional<int> count = {}) const;
  // The same with the points.
  bool get_points(std::vector<gdip::PointF>& points, std::optional<int> count = {}) const;
  int get_point_count() const;
  // The last point; {0, 0} when the path has none (InvalidParameter).
  gdip::PointF get_last_point() const;

  // ---- Figures and markers ----
  bool start_figure();
  bool close_figure();
  bool close_figures();
  bool set_marker();
  bool clear_markers();
  bool reverse();

  // ---- Shapes ----
  bool add_line(float x1, float y1, float x2, float y2);
  bool add_line_i(int x1, int y1, int x2, int y2);
  bool add_line2(std::span<const gdip::PointF> points);
  bool add_line2_i(std::span<const gdip::Point> points);
  bool add_arc(float x, float y, float width, float height, float start_angle, float sweep_angle);
  bool add_arc_i(int x, int y, int width, int height, float start_angle, float sweep_angle);
  bool add_bezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
  bool add_bezier_i(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  bool add_beziers(std::span<const gdip::PointF> points);
  bool add_beziers_i(std::span<const gdip::Point> points);
  bool add_curve(std::span<const gdip::PointF> points);
  bool add_curve2(std::span<const gdip::PointF> points, float tension);
  bool add_curve3(std::span<const gdip::PointF> points, int offset, int segments, float tension);
  bool add_curve_i(std::span<const gdip::Point> points);
  bool add_curve2_i(std::span<const gdip::Point> points, float tension);
  bool add_curve3_i(std::span<const gdip::Point> points, int offset, int segments, float tension);
  bool add_closed_curve(std::span<const gdip::PointF> points);
  bool add_closed_curve2(std::span<const gdip::PointF> points, float tension);
  bool add_closed_curve_i(std::span<const gdip::Point> points);
  bool add_closed_curve2_i(std::span<const gdip::Point> points, float tension);
  bool add_rectangle(float x, float y, float width, float height);
  // A closed figure of four quarter arcs joined by lines: each corner's ellipse box is
  // percent (clamped to 1..100) of the width and of the height, in whole units
  // (truncated). The status is that of closing the figure.
  bool add_rounded_rectangle(float x, float y, float width, float height, int percent);
  bool add_rectangles(std::span<const gdip::RectF> rects);
  bool add_rectangle_i(int x, int y, int width, int height);
  bool add_rectangles_i(std::span<const gdip::Rect> rects);
  bool add_ellipse(float x, float y, float width, float height);
  bool add_ellipse_i(int x, int y, int width, int height);
  bool add_pie_i(int x, int y, int width, int height, float start_angle, float sweep_angle);
  bool add_polygon(std::span<const gdip::PointF> points);
  bool add_polygon_i(std::span<const gdip::Point> points);
  // connect: the other path's first figure continues this path's open figure.
  bool add_path(const Path& other, bool connect = false);
  // The outlines of the text (UTF-8) in the family at em_size path units, laid out in
  // the rectangle by the format; style not given: regular.
  bool add_string(std::string_view text, const FontFamily& family, int em_size, const gdip::RectF& layout,
                  std::optional<gdip::FontStyle> style, const StringFormat& format);
  bool add_string_i(std::string_view text, const FontFamily& family, int em_size, const gdip::Rect& layout,
                    std::optional<gdip::FontStyle> style, const StringFormat& format);

  // ---- Transforms ----
  bool transform(const Matrix& matrix = {});
  bool flatten(const Matrix& matrix = {}, float flatness = gdip::FLATNESS_DEFAULT);
  // The outline of what the pen (required) draws along the path.
  bool widen(const Pen& pen, const Matrix& matrix = {}, float flatness = gdip::FLATNESS_DEFAULT);
  bool winding_mode_outline(const Matrix& matrix = {}, float flatness = gdip::FLATNESS_DEFAULT);
  // Maps the source rectangle onto the quadrilateral of the 3 or 4 destination points.
  bool warp(std::span<const gdip::PointF> destination, const gdip::RectF& source, const Matrix& matrix = {},
            gdip::WarpMode mode = gdip::WarpMode::Perspective, float flatness = gdip::FLATNESS_DEFAULT);

  // ---- Bounds and hit tests ----
  // The bounds of the path mapped by the matrix and widened by the pen; zeros on
  // failure.
  gdip::RectF get_world_bounds(const Matrix& matrix = {}, const Pen& pen = {}) const;
  // Whether the point lies inside the path (false also when the call fails).
  bool is_visible_point(float x, float y, const Graphics& graphics = {}) const;
  bool is_visible_point_i(int x, int y, const Graphics& graphics = {}) const;
  // Whether the point lies on the outline the pen (required) would draw.
  bool is_outline_visible_point(float x, float y, const Pen& pen, const Graphics& graphics = {}) const;
  bool is_outline_visible_point_i(int x, int y, const Pen& pen, const Graphics& graphics = {}) const;
};

}  // namespace gdiplus
