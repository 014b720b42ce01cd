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
#include "platform/gdip/font.h"
#include "platform/gdip/image.h"
#include "platform/gdip/matrix.h"
#include "platform/gdip/path.h"
#include "platform/gdip/pen.h"
#include "platform/gdip/rect.h"
#include "platform/gdip/region.h"
#include "platform/gdip/types.h"
#include "platform/win/types.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace gdi {
class Dc;
class DcTarget;
}  // namespace gdi

namespace gdip {

class ImageAttributes;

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

  // The mapping of world coordinates to device pixels; set_world_transform replaces it.
  const Matrix& world_transform() const { return world_; }
  // False (nothing changed) for a matrix without inverse.
  bool set_world_transform(const Matrix& matrix);

  // The world transform is made of three parts applied in turn: the transform set
  // inside the current container (what get_world_transform reports), the mapping of
  // the containers begun, and the page transform (page unit and scale). Without
  // containers and with a page of pixels at scale 1 the first is the whole of it.
  // What follows the container's own transform: containers, then the page.
  Matrix outer_transform() const;
  // The page transform alone: page coordinates to device pixels.
  Matrix page_transform() const;
  Matrix local_world_transform() const;
  // False (nothing changed) when the resulting world transform has no inverse.
  bool set_local_world_transform(const Matrix& local);
  Unit page_unit() const { return page_unit_; }
  float page_scale() const { return page_scale_; }
  // False (nothing changed) when the world transform would have no inverse.
  bool set_page(Unit unit, float scale);
  // Starts a container whose coordinates map to the current world coordinates by
  // mapping: saves the state (as save() does) and returns its id.
  unsigned begin_container(const Matrix& mapping);

  // Where dither and hatch patterns start; kept and reported back.
  int rendering_origin_x() const { return origin_x_; }
  int rendering_origin_y() const { return origin_y_; }
  void set_rendering_origin(int x, int y) { origin_x_ = x, origin_y_ = y; }
  // The gamma of antialiased text, 0 to 12; kept and reported back.
  unsigned text_contrast() const { return text_contrast_; }
  void set_text_contrast(unsigned contrast) { text_contrast_ = contrast; }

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
    Matrix container;
    Unit page_unit;
    float page_scale;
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
  Matrix container_;  // the containers' mapping, in page coordinates
  Unit page_unit_ = Unit::Display;
  float page_scale_ = 1;
  int origin_x_ = 0;
  int origin_y_ = 0;
  unsigned text_contrast_ = 4;
};

// A Graphics drawing into image.
Status get_image_graphics_context(Image& image, std::unique_ptr<Graphics>& out);
// A Graphics drawing on what dc draws on; InvalidParameter when dc has no surface.
Status create_from_hdc(gdi::Dc& dc, std::unique_ptr<Graphics>& out);
// The same for a device: device 0 is create_from_hdc; a device handle (a printer's)
// has no counterpart here: NotImplemented.
Status create_from_hdc2(gdi::Dc& dc, std::intptr_t device, std::unique_ptr<Graphics>& out);
// A window's picture is drawn through a DC of its own (the window system's), never
// through a Graphics made from the window: NotImplemented, with or without colour
// management.
Status create_from_hwnd(win::Hwnd window, std::unique_ptr<Graphics>& out);
Status create_from_hwnd_icm(win::Hwnd window, std::unique_ptr<Graphics>& out);
// A DC sharing a Graphics' target has no counterpart: NotImplemented (dc set to null).
Status get_dc(Graphics& graphics, gdi::Dc*& dc);
Status release_dc(Graphics& graphics, gdi::Dc* dc);

enum class FlushIntention {
  Flush = 0,
  Sync = 1,
};
// Finishes pending drawing on the target (it is drawn at once, so nothing waits).
Status flush(Graphics& graphics, FlushIntention intention = FlushIntention::Flush);
Status get_rendering_origin(const Graphics& graphics, int& x, int& y);
Status set_rendering_origin(Graphics& graphics, int x, int y);
// Text contrast: 0 to 12, else InvalidParameter.
Status set_text_contrast(Graphics& graphics, unsigned contrast);
Status get_text_contrast(const Graphics& graphics, unsigned& contrast);
// The colour the target shows for colour: 32-bit targets show every colour as it is.
Status get_nearest_color(const Graphics& graphics, Argb& colour);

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
// Between world, page and device coordinates (page coordinates become device pixels
// by the page transform).
Status transform_points(const Graphics& graphics, CoordinateSpace destination, CoordinateSpace source,
                        std::span<PointF> points);
// The same, rounding the results to the nearest whole numbers.
Status transform_points_i(const Graphics& graphics, CoordinateSpace destination, CoordinateSpace source,
                          std::span<Point> points);

// The page transform: page units (Display and Pixel are device pixels; Point, Inch,
// Document and Millimeter their size at 96 pixels an inch; World is refused) times the
// page scale (finite and > 0). InvalidParameter otherwise, nothing changed.
Status set_page_unit(Graphics& graphics, Unit unit);
Status get_page_unit(const Graphics& graphics, Unit& unit);
Status set_page_scale(Graphics& graphics, float scale);
Status get_page_scale(const Graphics& graphics, float& scale);
// Targets carry no resolution: 96 pixels an inch.
Status get_dpi_x(const Graphics& graphics, float& dpi);
Status get_dpi_y(const Graphics& graphics, float& dpi);

// Containers: a nested state whose world transform starts as the identity. The
// rectangle forms map the source rectangle onto the destination rectangle (both in the
// world coordinates outside, whose unit World, Display and Pixel name; other units are
// NotImplemented); an empty source is an InvalidParameter. end_container (as
// restore_graphics) brings back the state from before the container.
Status begin_container(Graphics& graphics, const RectF& destination, const RectF& source, Unit unit,
                       unsigned& state);
Status begin_container_i(Graphics& graphics, const Rect& destination,
                         const Rect& source, Unit unit, unsigned& state);
Status begin_container2(Graphics& graphics, unsigned& state);
Status end_container(Graphics& graphics, unsigned state);
// Comments go into metafiles, which are not made here: NotImplemented.
Status comment(Graphics& graphics, std::span<const std::uint8_t> data);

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
Status fill_rectangles_i(Graphics& graphics, const Brush& brush, std::span<const Rect> rects);
Status fill_closed_curve_i(Graphics& graphics, const Brush& brush, std::span<const Point> points);
Status fill_closed_curve2_i(Graphics& graphics, const Brush& brush, std::span<const Point> points, float tension,
                            FillMode mode = FillMode::Alternate);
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
Status draw_bezier_i(Graphics& graphics, const Pen& pen, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                     int y4);
Status draw_beziers_i(Graphics& graphics, const Pen& pen, std::span<const Point> points);
Status draw_rectangles_i(Graphics& graphics, const Pen& pen, std::span<const Rect> rects);
Status draw_pie_i(Graphics& graphics, const Pen& pen, int x, int y, int width, int height, float start_angle,
                  float sweep_angle);
Status draw_curve_i(Graphics& graphics, const Pen& pen, std::span<const Point> points);
Status draw_curve2_i(Graphics& graphics, const Pen& pen, std::span<const Point> points, float tension);
// The part of the curve through all the points from point offset on, segments long:
// offset >= 0, segments >= 1 and offset + segments < the number of points, else
// InvalidParameter.
Status draw_curve3(Graphics& graphics, const Pen& pen, std::span<const PointF> points, int offset, int segments,
                   float tension);
Status draw_curve3_i(Graphics& graphics, const Pen& pen, std::span<const Point> points, int offset, int segments,
                     float tension);
Status draw_closed_curve_i(Graphics& graphics, const Pen& pen, std::span<const Point> points);
Status draw_closed_curve2_i(Graphics& graphics, const Pen& pen, std::span<const Point> points, float tension);

// Driver strings: each character (UTF-16 unit) of the text drawn with its origin on
// the baseline at its own position, in the font alone (no fallback, no shaping).
enum DriverStringOptions : int {
  DRIVER_STRING_CMAP_LOOKUP = 1,  // the text is characters; else its units are glyph indices
  DRIVER_STRING_VERTICAL = 2,     // not supported: NotImplemented
  DRIVER_STRING_REALIZED_ADVANCE = 4,  // only the first position is used; glyphs follow by their advances
  DRIVER_STRING_LIMIT_SUBPIXEL = 8,    // accepted; glyphs are placed as given
};
// One position per UTF-16 unit of the text (with REALIZED_ADVANCE one, or one per
// unit), else InvalidParameter: a position array of another length is a caller's
// mistake, never read past its end. matrix (may be null) transforms the glyphs and
// their positions before the world transform. Flags beyond the four are refused.
Status draw_driver_string(Graphics& graphics, std::string_view text, const Font& font, const Brush& brush,
                          std::span<const PointF> positions, int flags, const Matrix* matrix);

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
// Integer forms: the bounds widened to whole numbers.
Status get_clip_bounds_i(const Graphics& graphics, Rect& bounds);
Status get_visible_clip_bounds_i(const Graphics& graphics, Rect& bounds);
Status is_visible_point_i(const Graphics& graphics, int x, int y, bool& result);
Status is_visible_rect_i(const Graphics& graphics, int x, int y, int width, int height, bool& result);

// Images drawn into parallelograms: the three points are the destination's
// upper-left, upper-right and lower-left corners (exactly three, else
// InvalidParameter). The point-rect forms draw the source rectangle at its own size
// with its upper-left corner at (x, y). Units as draw_image_rect_rect takes them.
Status draw_image_points(Graphics& graphics, const Image& image, std::span<const PointF> points);
Status draw_image_points_i(Graphics& graphics, const Image& image, std::span<const Point> points);
Status draw_image_point_rect(Graphics& graphics, const Image& image, float x, float y, float src_x, float src_y,
                             float src_width, float src_height, Unit unit);
Status draw_image_point_rect_i(Graphics& graphics, const Image& image, int x, int y, int src_x, int src_y,
                               int src_width, int src_height, Unit unit);
Status draw_image_points_rect(Graphics& graphics, const Image& image, std::span<const PointF> points, float src_x,
                              float src_y, float src_width, float src_height, Unit unit,
                              const ImageAttributes* attributes);
Status draw_image_points_rect_i(Graphics& graphics, const Image& image, std::span<const Point> points, int src_x,
                                int src_y, int src_width, int src_height, Unit unit,
                                const ImageAttributes* attributes);

// A copy of an image's active frame made ready for drawing on one kind of target.
class CachedBitmap {
 public:
  explicit CachedBitmap(SurfacePtr picture) : picture_(std::move(picture)) {}
  cairo_surface_t* picture() const { return picture_.get(); }

 private:
  SurfacePtr picture_;
};
Status create_cached_bitmap(const Image& image, const Graphics& graphics, std::unique_ptr<CachedBitmap>& out);
// Draws the copy at its size with its upper-left corner at (x, y) moved by the world
// transform, which must be a translation (WrongState otherwise); no colour adjustment,
// no scaling.
Status draw_cached_bitmap(Graphics& graphics, const CachedBitmap& bitmap, int x, int y);

// Metafiles: recorded drawing commands. None is made or played here, so every function
// taking one answers NotImplemented and calls nothing back.
class Metafile {
 public:
  virtual ~Metafile() = default;
};
// Called once per record: record type, flags, the record's data; false stops.
using EnumerateMetafileProc = std::function<bool(int record_type, unsigned flags, std::span<const std::uint8_t> data)>;
Status enumerate_metafile_dest_point(Graphics& graphics, const Metafile& metafile, const PointF& destination,
                                     const EnumerateMetafileProc& callback, const ImageAttributes* attributes);
Status enumerate_metafile_dest_point_i(Graphics& graphics, const Metafile& metafile, const Point& destination,
                                       const EnumerateMetafileProc& callback, const ImageAttributes* attributes);
Status enumerate_metafile_dest_points(Graphics& graphics, const Metafile& metafile,
                                      std::span<const PointF> destination, const EnumerateMetafileProc& callback,
                                      const ImageAttributes* attributes);
Status enumerate_metafile_dest_points_i(Graphics& graphics, const Metafile& metafile,
                                        std::span<const Point> destination, const EnumerateMetafileProc& callback,
                                        const ImageAttributes* attributes);
Status enumerate_metafile_dest_rect(Graphics& graphics, const Metafile& metafile, const RectF& destination,
                                    const EnumerateMetafileProc& callback, const ImageAttributes* attributes);
Status enumerate_metafile_dest_rect_i(Graphics& graphics, const Metafile& metafile,
                                      const Rect& destination,
                                      const EnumerateMetafileProc& callback, const ImageAttributes* attributes);
Status enumerate_metafile_src_rect_dest_point(Graphics& graphics, const Metafile& metafile,
                                              const PointF& destination, const RectF& source, Unit source_unit,
                                              const EnumerateMetafileProc& callback,
                                              const ImageAttributes* attributes);
Status enumerate_metafile_src_rect_dest_point_i(Graphics& graphics, const Metafile& metafile,
                                                const Point& destination, const Rect& source,
                                                Unit source_unit, const EnumerateMetafileProc& callback,
                                                const ImageAttributes* attributes);
Status enumerate_metafile_src_rect_dest_points(Graphics& graphics, const Metafile& metafile,
                                               std::span<const PointF> destination, const RectF& source,
                                               Unit source_unit, const EnumerateMetafileProc& callback,
                                               const ImageAttributes* attributes);
Status enumerate_metafile_src_rect_dest_points_i(Graphics& graphics, const Metafile& metafile,
                                                 std::span<const Point> destination,
                                                 const Rect& source, Unit source_unit,
                                                 const EnumerateMetafileProc& callback,
                                                 const ImageAttributes* attributes);
Status enumerate_metafile_src_rect_dest_rect(Graphics& graphics, const Metafile& metafile,
                                             const RectF& destination, const RectF& source, Unit source_unit,
                                             const EnumerateMetafileProc& callback,
                                             const ImageAttributes* attributes);
Status enumerate_metafile_src_rect_dest_rect_i(Graphics& graphics, const Metafile& metafile,
                                               const Rect& destination,
                                               const Rect& source, Unit source_unit,
                                               const EnumerateMetafileProc& callback,
                                               const ImageAttributes* attributes);

}  // namespace gdip
