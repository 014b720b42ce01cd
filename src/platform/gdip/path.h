// Graphics paths: figures of lines and cubic Bézier curves, as GDI+ stores them. Every
// shape added (arcs, ellipses, pies, cardinal curves) is kept as those two kinds of
// segment, so the points and types read back are the ones a GDI+ path would give.
#pragma once

#include "platform/gdip/matrix.h"
#include "platform/gdip/rect.h"
#include "platform/gdip/types.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace gdip {

class Pen;
class Graphics;

enum class FillMode {
  Alternate = 0,
  Winding = 1,
};

enum class WarpMode {
  Perspective = 0,
  Bilinear = 1,
};

// A point's type byte: its kind in the low bits, then flags.
enum PathPointType : std::uint8_t {
  PATH_POINT_TYPE_START = 0,
  PATH_POINT_TYPE_LINE = 1,
  PATH_POINT_TYPE_BEZIER = 3,
  PATH_POINT_TYPE_MASK = 0x07,
  PATH_POINT_TYPE_DASH_MODE = 0x10,
  PATH_POINT_TYPE_MARKER = 0x20,
  PATH_POINT_TYPE_CLOSE_SUBPATH = 0x80,
};

// The flatness used when a caller gives none.
constexpr float FLATNESS_DEFAULT = 0.25f;

struct PathData {
  std::vector<PointF> points;
  std::vector<std::uint8_t> types;
};

class GraphicsPath {
 public:
  explicit GraphicsPath(FillMode mode = FillMode::Alternate) : fill_mode_(mode) {}
  GraphicsPath(const GraphicsPath&) = default;  // a path is plain data
  GraphicsPath& operator=(const GraphicsPath&) = default;

  FillMode fill_mode() const { return fill_mode_; }
  void set_fill_mode(FillMode mode) { fill_mode_ = mode; }
  const std::vector<PointF>& points() const { return points_; }
  const std::vector<std::uint8_t>& types() const { return types_; }
  bool empty() const { return points_.empty(); }

  void reset();
  // The next shape starts a new figure.
  void start_figure() { figure_open_ = false; }
  // Closes the current figure (a line back to its first point when filled or drawn).
  void close_figure();
  void close_all_figures();
  // Appends a polyline to the open figure, joined to it by a line, or starts a figure.
  void add_lines(std::span<const PointF> points);
  // first + 3 * n points: joined like add_lines, then n cubic segments.
  void add_beziers(std::span<const PointF> points);
  // A closed figure of its own.
  void add_closed(std::span<const PointF> points, bool beziers);
  // Replaces points and types wholesale (false when they do not form a valid path).
  bool assign(std::span<const PointF> points, std::span<const std::uint8_t> types);
  void append_path(const GraphicsPath& other, bool connect);
  void transform(const Matrix& matrix);
  void reverse();
  void set_marker();
  void clear_markers();

  // Adds the path to cr's current path, each point first mapped by to_user (in cr's
  // user space). Closed figures are closed; open ones stay open.
  void append_to(cairo_t* cr, const Matrix* to_user = nullptr) const;
  // The figures as polygons (curves cut into lines no further than tolerance from the
  // curve), each point mapped by matrix; each polygon's closed flag says whether the
  // figure was closed.
  struct Polygon {
    std::vector<PointF> points;
    bool closed = false;
  };
  std::vector<Polygon> flatten(const Matrix& matrix, float tolerance) const;

 private:
  void add_point(PointF p, std::uint8_t type);

  FillMode fill_mode_;
  std::vector<PointF> points_;
  std::vector<std::uint8_t> types_;
  bool figure_open_ = false;
};

// The Bézier points (first point, then three per segment) of an elliptical arc of the
// ellipse inscribed in {x, y, width, height}, from start_angle over sweep_angle degrees
// (clockwise in a y-down space; angles measured on the ellipse, as GDI+ does). A sweep
// beyond 360 degrees either way is cut to a whole turn.
std::vector<PointF> arc_bezier_points(float x, float y, float width, float height, float start_angle,
                                      float sweep_angle);

Status create_path(FillMode mode, std::unique_ptr<GraphicsPath>& out);
// From points and their types, one byte per point; InvalidParameter when the sizes
// differ or the types do not form figures of lines and whole Bézier segments.
Status create_path2(std::span<const PointF> points, std::span<const std::uint8_t> types, FillMode mode,
                    std::unique_ptr<GraphicsPath>& out);
Status create_path2_i(std::span<const Point> points, std::span<const std::uint8_t> types, FillMode mode,
                      std::unique_ptr<GraphicsPath>& out);
Status clone_path(const GraphicsPath& path, std::unique_ptr<GraphicsPath>& out);
Status reset_path(GraphicsPath& path);
Status get_path_fill_mode(const GraphicsPath& path, FillMode& mode);
Status set_path_fill_mode(GraphicsPath& path, FillMode mode);
Status get_point_count(const GraphicsPath& path, int& count);
// Copy the path's points (types) to the start of the span; InsufficientBuffer when it
// is shorter than the path.
Status get_path_points(const GraphicsPath& path, std::span<PointF> points);
Status get_path_points_i(const GraphicsPath& path, std::span<Point> points);  // rounded
Status get_path_types(const GraphicsPath& path, std::span<std::uint8_t> types);
Status get_path_data(const GraphicsPath& path, PathData& data);
// InvalidParameter for an empty path.
Status get_path_last_point(const GraphicsPath& path, PointF& point);
Status start_path_figure(GraphicsPath& path);
Status close_path_figure(GraphicsPath& path);
Status close_path_figures(GraphicsPath& path);
Status set_path_marker(GraphicsPath& path);
Status clear_path_markers(GraphicsPath& path);
Status reverse_path(GraphicsPath& path);

Status add_path_line(GraphicsPath& path, float x1, float y1, float x2, float y2);
Status add_path_line_i(GraphicsPath& path, int x1, int y1, int x2, int y2);
// InvalidParameter for no points.
Status add_path_line2(GraphicsPath& path, std::span<const PointF> points);
Status add_path_line2_i(GraphicsPath& path, std::span<const Point> points);
Status add_path_arc(GraphicsPath& path, float x, float y, float width, float height, float start_angle,
                    float sweep_angle);
Status add_path_arc_i(GraphicsPath& path, int x, int y, int width, int height, float start_angle,
                      float sweep_angle);
Status add_path_bezier(GraphicsPath& path, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                       float y4);
Status add_path_bezier_i(GraphicsPath& path, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
// 3n + 1 points; InvalidParameter otherwise.
Status add_path_beziers(GraphicsPath& path, std::span<const PointF> points);
Status add_path_beziers_i(GraphicsPath& path, std::span<const Point> points);
// Cardinal splines through the points; tension 0.5 when not given. At least 2 points
// (3 for the closed forms).
Status add_path_curve(GraphicsPath& path, std::span<const PointF> points);
Status add_path_curve2(GraphicsPath& path, std::span<const PointF> points, float tension);
// The segments offset .. offset + segments of the spline through all the points (the
// points around them still shape it); InvalidParameter unless offset >= 0,
// segments >= 1 and offset + segments < the number of points.
Status add_path_curve3(GraphicsPath& path, std::span<const PointF> points, int offset, int segments,
                       float tension);
Status add_path_curve_i(GraphicsPath& path, std::span<const Point> points);
Status add_path_curve2_i(GraphicsPath& path, std::span<const Point> points, float tension);
Status add_path_curve3_i(GraphicsPath& path, std::span<const Point> points, int offset, int segments,
                         float tension);
Status add_path_closed_curve(GraphicsPath& path, std::span<const PointF> points);
Status add_path_closed_curve2(GraphicsPath& path, std::span<const PointF> points, float tension);
Status add_path_closed_curve_i(GraphicsPath& path, std::span<const Point> points);
Status add_path_closed_curve2_i(GraphicsPath& path, std::span<const Point> points, float tension);
Status add_path_rectangle(GraphicsPath& path, float x, float y, float width, float height);
Status add_path_rectangle_i(GraphicsPath& path, int x, int y, int width, int height);
Status add_path_rectangles(GraphicsPath& path, std::span<const RectF> rects);
Status add_path_rectangles_i(GraphicsPath& path, std::span<const Rect> rects);
Status add_path_ellipse(GraphicsPath& path, float x, float y, float width, float height);
Status add_path_ellipse_i(GraphicsPath& path, int x, int y, int width, int height);
Status add_path_pie(GraphicsPath& path, float x, float y, float width, float height, float start_angle,
                    float sweep_angle);
Status add_path_pie_i(GraphicsPath& path, int x, int y, int width, int height, float start_angle,
                      float sweep_angle);
// At least 3 points; a closed figure of its own.
Status add_path_polygon(GraphicsPath& path, std::span<const PointF> points);
Status add_path_polygon_i(GraphicsPath& path, std::span<const Point> points);
// connect: other's first figure continues the open figure of path.
Status add_path_path(GraphicsPath& path, const GraphicsPath& other, bool connect);

// No matrix: nothing changes.
Status transform_path(GraphicsPath& path, const Matrix* matrix);
// Cuts curves into lines after mapping the points by matrix (none: as they are).
Status flatten_path(GraphicsPath& path, const Matrix* matrix, float flatness = FLATNESS_DEFAULT);
// The bounds of the points mapped by matrix (none: as they are), grown by half the
// pen's width (none: not grown). {0, 0, 0, 0} for an empty path.
Status get_path_world_bounds(const GraphicsPath& path, RectF& bounds, const Matrix* matrix, const Pen* pen);
// Replaces the path by the outline of the area the pen would draw along it (points
// mapped by matrix, none: as they are; curves flattened to within flatness): the
// pen's width, joins (a miter beyond the miter limit becomes a bevel), start, end and
// dash caps and dashes; pen alignment and the pen's own transform are not applied. The
// result is closed figures of lines: outer edges turning one way, holes the other, so
// either fill mode fills the drawn area. A pen narrower than 1 counts as 1 wide.
// OutOfMemory (path unchanged) for dashes too many to spell out; ValueOverflow when
// the outline lies beyond the float range.
Status widen_path(GraphicsPath& path, const Pen& pen, const Matrix* matrix, float flatness = FLATNESS_DEFAULT);
// Replaces the path by the outline of the area it fills by its fill mode (points
// mapped by matrix, curves flattened to within flatness): closed figures of lines
// without inner edges, and the fill mode becomes Winding.
Status winding_mode_outline(GraphicsPath& path, const Matrix* matrix, float flatness = FLATNESS_DEFAULT);
// Maps the path (first by matrix, then flattened) from the source rectangle onto the
// quadrilateral of the points: upper-left, upper-right, lower-left and, with four
// points, lower-right (three points: a parallelogram). Perspective keeps straight lines
// straight; bilinear interpolates along both sides. InvalidParameter unless there are 3
// or 4 points and the rectangle has a size; ValueOverflow (path unchanged) when a point
// has no finite image.
Status warp_path(GraphicsPath& path, const Matrix* matrix, std::span<const PointF> points, float src_x,
                 float src_y, float src_width, float src_height, WarpMode mode, float flatness = FLATNESS_DEFAULT);
// Whether the point lies inside the path by its fill mode. graphics (may be null) is
// not needed: points are in the path's own coordinates.
Status is_visible_path_point(const GraphicsPath& path, float x, float y, const Graphics* graphics, bool& result);
Status is_visible_path_point_i(const GraphicsPath& path, int x, int y, const Graphics* graphics, bool& result);
// Whether the point lies on the outline the pen would draw.
Status is_outline_visible_path_point(const GraphicsPath& path, float x, float y, const Pen& pen,
                                     const Graphics* graphics, bool& result);
Status is_outline_visible_path_point_i(const GraphicsPath& path, int x, int y, const Pen& pen,
                                       const Graphics* graphics, bool& result);

}  // namespace gdip
