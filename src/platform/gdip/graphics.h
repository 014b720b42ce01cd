// Graphics: drawing on an image or on a device context, through a cairo context.
//
// A Graphics holds a reference to the surface it draws on (an image's, or the one its DC
// drew on when the Graphics was made), so it may outlive its image or DC. On a DC with
// no bitmap selected (a window's picture), the Graphics also holds the DC's target and
// tells it about every area it draws, so the window shows those areas; later selections
// in the DC change neither.
//
// Coordinates are world coordinates, mapped to device pixels by the world transform
// (the cairo context's matrix always equals it). The clip is kept in device pixels.
// Outlines follow GDI+'s pixel model: a pixel's centre is at whole coordinates, so an
// outline at whole coordinates drawn with a one-pixel pen covers exactly one row of
// pixels; fills keep cairo's model, where a fill of whole coordinates covers exactly
// the pixels inside it.
#pragma once

#include "platform/gdip/brush.h"
#include "platform/gdip/cairo_ptr.h"
#include "platform/gdip/image.h"
#include "platform/gdip/matrix.h"
#include "platform/gdip/path.h"
#include "platform/gdip/pen.h"
#include "platform/gdip/region.h"
#include "platform/gdip/types.h"

#include <cairo.h>

#include <memory>
#include <span>
#include <vector>

namespace gdi {
class Dc;
class DcTarget;
}  // namespace gdi

namespace gdip {

enum class PixelOffsetMode {
  Default = 0,
  HighSpeed = 1,
  HighQuality = 2,
  None = 3,
  Half = 4,
};

enum class CompositingQuality {
  Default = 0,
  HighSpeed = 1,
  HighQuality = 2,
  GammaCorrected = 3,
  AssumeLinear = 4,
};

enum class CoordinateSpace {
  World = 0,
  Page = 1,
  Device = 2,
};

class Graphics {
 public:
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // The context drawing operations use; its clip always equals clip() and its matrix
  // the world transform.
  cairo_t* context() const { return cr_.get(); }
  // The target's extent in device pixels.
  const cairo_rectangle_int_t& target_bounds() const { return target_; }

  SmoothingMode smoothing_mode() const { return smoothing_; }
  void set_smoothing_mode(SmoothingMode mode);
  // Whether shapes are drawn with smoothed edges.
  bool antialiased() const;
  TextRenderingHint text_rendering_hint() const { return text_hint_; }
  void set_text_rendering_hint(TextRenderingHint hint) { text_hint_ = hint; }
  InterpolationMode interpolation_mode() const { return interpolation_; }
  void set_interpolation_mode(InterpolationMode mode) { interpolation_ = mode; }
  CompositingMode compositing_mode() const { return compositing_; }
  void set_compositing_mode(CompositingMode mode) { compositing_ = mode; }
  CompositingQuality compositing_quality() const { return quality_; }
  void set_compositing_quality(CompositingQuality quality) { quality_ = quality; }
  PixelOffsetMode pixel_offset_mode() const { return pixel_offset_; }
  void set_pixel_offset_mode(PixelOffsetMode mode) { pixel_offset_ = mode; }
  // The device offset outlines are drawn at: half a pixel, unless the pixel offset mode
  // puts pixel centres at half coordinates already.
  double outline_offset() const;

  const Matrix& world_transform() const { return world_; }
  // False (nothing changed) for a matrix without inverse.
  bool set_world_transform(const Matrix& matrix);

  // The operator drawing operations compose with (from the compositing mode).
  cairo_operator_t drawing_operator() const;
  // The filter scaled images are sampled with (from the interpolation mode).
  cairo_filter_t image_filter() const;

  const Region& clip() const { return clip_; }
  Status combine_clip(const Region& region, CombineMode mode);
  void reset_clip();
  void translate_clip(int dx, int dy);
  // The clip's bounds within the target, in device pixels; {0, 0, 0, 0} when nothing
  // is visible.
  cairo_rectangle_int_t visible_clip_bounds() const;
  // Those bounds in world coordinates, widened to whole numbers.
  cairo_rectangle_int_t visible_world_bounds() const;

  // Reports an area drawn, in device coordinates, to the DC's target: every drawing
  // operation calls it with the bounding box of what it drew.
  void drawn(double left, double top, double right, double bottom);
  // The same for an area in world coordinates.
  void drawn_world(double left, double top, double right, double bottom);

  // What save_graphics keeps and restore_graphics brings back.
  struct State {
    unsigned id;
    Region clip;
    Matrix world;
    SmoothingMode smoothing;
    TextRenderingHint text_hint;
    InterpolationMode interpolation;
    CompositingMode compositing;
    CompositingQuality quality;
    PixelOffsetMode pixel_offset;
  };
  unsigned save();
  bool restore(unsigned id);

 private:
  Graphics(ContextPtr cr, std::shared_ptr<gdi::DcTarget> report_to);
  void apply_clip();

  friend Status get_image_graphics_context(Image& image, std::unique_ptr<Graphics>& out);
  friend Status create_from_hdc(gdi::Dc& dc, std::unique_ptr<Graphics>& out);

  ContextPtr cr_;
  std::shared_ptr<gdi::DcTarget> report_to_;  // told about areas drawn; may be null
  cairo_rectangle_int_t target_{};
  Region clip_;
  Matrix world_;
  SmoothingMode smoothing_ = SmoothingMode::Default;
  TextRenderingHint text_hint_ = TextRenderingHint::SystemDefault;
  InterpolationMode interpolation_ = InterpolationMode::Bilinear;
  CompositingMode compositing_ = CompositingMode::SourceOver;
  CompositingQuality quality_ = CompositingQuality::Default;
  PixelOffsetMode pixel_offset_ = PixelOffsetMode::Default;
  std::vector<State> saved_;
  unsigned next_state_ = 1;
};

// A Graphics drawing into image.
Status get_image_graphics_context(Image& image, std::unique_ptr<Graphics>& out);
// A Graphics drawing on what dc draws on; InvalidParameter when dc has no surface.
Status create_from_hdc(gdi::Dc& dc, std::unique_ptr<Graphics>& out);

Status set_smoothing_mode(Graphics& graphics, SmoothingMode mode);
Status get_smoothing_mode(const Graphics& graphics, SmoothingMode& mode);
Status set_text_rendering_hint(Graphics& graphics, TextRenderingHint hint);
Status get_text_rendering_hint(const Graphics& graphics, TextRenderingHint& hint);
Status set_interpolation_mode(Graphics& graphics, InterpolationMode mode);
Status get_interpolation_mode(const Graphics& graphics, InterpolationMode& mode);
Status set_compositing_mode(Graphics& graphics, CompositingMode mode);
Status get_compositing_mode(const Graphics& graphics, CompositingMode& mode);
// Kept and reported back; blending is the same at every quality.
Status set_compositing_quality(Graphics& graphics, CompositingQuality quality);
Status get_compositing_quality(const Graphics& graphics, CompositingQuality& quality);
Status set_pixel_offset_mode(Graphics& graphics, PixelOffsetMode mode);
Status get_pixel_offset_mode(const Graphics& graphics, PixelOffsetMode& mode);

// The world transform. A matrix without inverse is refused (InvalidParameter).
Status set_world_transform(Graphics& graphics, const Matrix& matrix);
Status get_world_transform(const Graphics& graphics, Matrix& matrix);
Status reset_world_transform(Graphics& graphics);
Status multiply_world_transform(Graphics& graphics, const Matrix& matrix, MatrixOrder order = MatrixOrder::Prepend);
Status translate_world_transform(Graphics& graphics, float dx, float dy, MatrixOrder order = MatrixOrder::Prepend);
Status scale_world_transform(Graphics& graphics, float sx, float sy, MatrixOrder order = MatrixOrder::Prepend);
Status rotate_world_transform(Graphics& graphics, float angle, MatrixOrder order = MatrixOrder::Prepend);
// Between world and device coordinates (page coordinates are device coordinates here).
Status transform_points(const Graphics& graphics, CoordinateSpace destination, CoordinateSpace source,
                        std::span<PointF> points);

// The saved state's id (never 0); restoring a state drops those saved after it.
Status save_graphics(Graphics& graphics, unsigned& state);
Status restore_graphics(Graphics& graphics, unsigned state);

// Replaces every pixel inside the clip by colour.
Status graphics_clear(Graphics& graphics, Argb colour);

// Fills. Nothing for a rectangle, ellipse or pie whose width or height is <= 0.
Status fill_rectangle(Graphics& graphics, const Brush& brush, float x, float y, float width, float height);
Status fill_rectangle_i(Graphics& graphics, const Brush& brush, int x, int y, int width, int height);
Status fill_rectangles(Graphics& graphics, const Brush& brush, std::span<const RectF> rects);
Status fill_ellipse(Graphics& graphics, const Brush& brush, float x, float y, float width, float height);
Status fill_ellipse_i(Graphics& graphics, const Brush& brush, int x, int y, int width, int height);
Status fill_pie(Graphics& graphics, const Brush& brush, float x, float y, float width, float height,
                float start_angle, float sweep_angle);
Status fill_pie_i(Graphics& graphics, const Brush& brush, int x, int y, int width, int height, float start_angle,
                  float sweep_angle);
// At least 3 points.
Status fill_polygon(Graphics& graphics, const Brush& brush, std::span<const PointF> points,
                    FillMode mode = FillMode::Alternate);
Status fill_polygon_i(Graphics& graphics, const Brush& brush, std::span<const Point> points,
                      FillMode mode = FillMode::Alternate);
Status fill_polygon2(Graphics& graphics, const Brush& brush, std::span<const PointF> points);
Status fill_closed_curve(Graphics& graphics, const Brush& brush, std::span<const PointF> points);
Status fill_closed_curve2(Graphics& graphics, const Brush& brush, std::span<const PointF> points, float tension,
                          FillMode mode = FillMode::Alternate);
Status fill_path(Graphics& graphics, const Brush& brush, const GraphicsPath& path);
// The region's pixels (the region in world coordinates).
Status fill_region(Graphics& graphics, const Brush& brush, const Region& region);

// Outlines with a pen.
Status draw_line(Graphics& graphics, const Pen& pen, float x1, float y1, float x2, float y2);
Status draw_line_i(Graphics& graphics, const Pen& pen, int x1, int y1, int x2, int y2);
// At least 2 points.
Status draw_lines(Graphics& graphics, const Pen& pen, std::span<const PointF> points);
Status draw_lines_i(Graphics& graphics, const Pen& pen, std::span<const Point> points);
Status draw_arc(Graphics& graphics, const Pen& pen, float x, float y, float width, float height, float start_angle,
                float sweep_angle);
Status draw_arc_i(Graphics& graphics, const Pen& pen, int x, int y, int width, int height, float start_angle,
                  float sweep_angle);
Status draw_bezier(Graphics& graphics, const Pen& pen, float x1, float y1, float x2, float y2, float x3, float y3,
                   float x4, float y4);
Status draw_beziers(Graphics& graphics, const Pen& pen, std::span<const PointF> points);
Status draw_rectangle(Graphics& graphics, const Pen& pen, float x, float y, float width, float height);
Status draw_rectangle_i(Graphics& graphics, const Pen& pen, int x, int y, int width, int height);
Status draw_rectangles(Graphics& graphics, const Pen& pen, std::span<const RectF> rects);
Status draw_ellipse(Graphics& graphics, const Pen& pen, float x, float y, float width, float height);
Status draw_ellipse_i(Graphics& graphics, const Pen& pen, int x, int y, int width, int height);
Status draw_pie(Graphics& graphics, const Pen& pen, float x, float y, float width, float height, float start_angle,
                float sweep_angle);
Status draw_polygon(Graphics& graphics, const Pen& pen, std::span<const PointF> points);
Status draw_polygon_i(Graphics& graphics, const Pen& pen, std::span<const Point> points);
Status draw_curve(Graphics& graphics, const Pen& pen, std::span<const PointF> points);
Status draw_curve2(Graphics& graphics, const Pen& pen, std::span<const PointF> points, float tension);
Status draw_closed_curve(Graphics& graphics, const Pen& pen, std::span<const PointF> points);
Status draw_closed_curve2(Graphics& graphics, const Pen& pen, std::span<const PointF> points, float tension);
Status draw_path(Graphics& graphics, const Pen& pen, const GraphicsPath& path);

// Clipping. Rectangles, paths and regions are in world coordinates; a GDI region is in
// device pixels.
Status set_clip_rect(Graphics& graphics, float x, float y, float width, float height, CombineMode mode);
Status set_clip_rect_i(Graphics& graphics, int x, int y, int width, int height, CombineMode mode);
Status set_clip_path(Graphics& graphics, const GraphicsPath& path, CombineMode mode = CombineMode::Replace);
Status set_clip_region(Graphics& graphics, const Region& region, CombineMode mode);
Status set_clip_hrgn(Graphics& graphics, const cairo_region_t* hrgn, CombineMode mode = CombineMode::Replace);
Status set_clip_graphics(Graphics& graphics, const Graphics& other, CombineMode mode = CombineMode::Replace);
Status reset_clip(Graphics& graphics);
Status translate_clip(Graphics& graphics, float dx, float dy);  // rounded to whole pixels
Status translate_clip_i(Graphics& graphics, int dx, int dy);
Status get_clip(const Graphics& graphics, Region& region);
Status get_clip_bounds(const Graphics& graphics, RectF& bounds);
Status get_visible_clip_bounds(const Graphics& graphics, RectF& bounds);
Status is_clip_empty(const Graphics& graphics, bool& result);
Status is_visible_clip_empty(const Graphics& graphics, bool& result);
// Whether the pixel under the world point is visible (inside the clip and the target).
Status is_visible_point(const Graphics& graphics, float x, float y, bool& result);
Status is_visible_rect(const Graphics& graphics, float x, float y, float width, float height, bool& result);

}  // namespace gdip
