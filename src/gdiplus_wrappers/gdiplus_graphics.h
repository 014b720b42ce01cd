// A drawing surface: a Graphics of the drawing layer on an image (or a device
// context), with its quality modes, transforms, clip and saved states, and every way
// of drawing on it: outlines with a pen, fills with a brush, text, images.
//
// Argument objects are wrappers holding the object of their kind: brushes
// (GdiplusBrush), images, fonts, string formats, paths and regions (their wrappers
// are GdiplusObject<gdip::Image> and so on), and pens, matrices, image attributes,
// cached bitmaps and metafiles, which have no wrapper class of their own: any
// GdiplusObject of that kind. A required argument object that holds nothing is an
// InvalidParameter; so is every operation on a wrapper that holds no graphics.
//
// Point and rectangle records are gdip::PointF, gdip::Point, gdip::RectF and
// gdip::Rect ({x, y, width, height} of ints); arrays of them are spans, so
// a count is always the array's own. Texts are UTF-8.
#pragma once

#include "gdiplus_wrappers/gdiplus_brush.h"
#include "gdiplus_wrappers/gdiplus_object.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace gdi {
class Dc;
}  // namespace gdi

namespace gdiplus {

class GdiplusRegion;

class GdiplusGraphics : public GdiplusObject<gdip::Graphics> {
 public:
  GdiplusGraphics() = default;

  // ---- Life ----
  // Each create holds the new graphics, releasing one held before (also on failure,
  // which leaves the wrapper empty).
  // Windows draw through DCs of the window system: NotImplemented.
  bool create_from_hwnd(win::Hwnd window, bool use_icm = false);
  // A device handle (a printer's) has no counterpart: NotImplemented when given.
  bool create_from_hdc(gdi::Dc& dc, std::optional<std::intptr_t> device = {});
  // Draws into the image from now on.
  bool create_from_image(Image& image);
  // Releases the graphics: true when Ok; nothing held: false, status word untouched.
  bool delete_graphics() { return release_native(); }
  // Finishes pending drawing. Stores no status.
  void flush(gdip::FlushIntention intention = gdip::FlushIntention::Flush);
  // No DC shares a graphics' target here: null (release_dc false), NotImplemented.
  gdi::Dc* get_dc();
  bool release_dc(gdi::Dc* dc);

  // ---- Modes ----
  gdip::CompositingMode get_compositing_mode() const;
  bool set_compositing_mode(gdip::CompositingMode mode);
  bool get_rendering_origin(int& x, int& y) const;
  bool set_rendering_origin(int x, int y);
  gdip::CompositingQuality get_compositing_quality() const;
  bool set_compositing_quality(gdip::CompositingQuality quality);
  bool set_smoothing_mode(gdip::SmoothingMode mode);
  gdip::SmoothingMode get_smoothing_mode() const;
  bool set_text_rendering_hint(gdip::TextRenderingHint hint);
  gdip::TextRenderingHint get_text_rendering_hint() const;
  bool set_interpolation_mode(gdip::InterpolationMode mode);
  gdip::InterpolationMode get_interpolation_mode() const;
  bool set_pixel_offset_mode(gdip::PixelOffsetMode mode);
  gdip::PixelOffsetMode get_pixel_offset_mode() const;

  // ---- Transforms and units ----
  bool set_world_transform(const Matrix& matrix);
  // Copies the world transform into the matrix the object holds (it keeps its handle).
  bool get_world_transform(Matrix& matrix) const;
  bool reset_world_transform();
  bool multiply_world_transform(const Matrix& matrix, gdip::MatrixOrder order = gdip::MatrixOrder::Prepend);
  bool translate_world_transform(float dx, float dy, gdip::MatrixOrder order = gdip::MatrixOrder::Prepend);
  bool scale_world_transform(float sx, float sy, gdip::MatrixOrder order = gdip::MatrixOrder::Prepend);
  bool rotate_world_transform(float angle, gdip::MatrixOrder order = gdip::MatrixOrder::Prepend);
  bool set_page_unit(gdip::Unit unit);
  gdip::Unit get_page_unit() const;
  bool set_page_scale(float scale);
  float get_page_scale() const;
  float get_dpi_x() const;
  float get_dpi_y() const;
  // Transforms the records in place.
  bool transform_points(gdip::CoordinateSpace destination, gdip::CoordinateSpace source,
                        std::span<gdip::PointF> points) const;
  bool transform_points_i(gdip::CoordinateSpace destination, gdip::CoordinateSpace source,
                          std::span<gdip::Point> points) const;
  // The colour the surface shows for colour; colour itself when the call fails.
  gdip::Argb get_nearest_color(gdip::Argb colour) const;

  // ---- Outlines with a pen ----
  bool draw_line(const Pen& pen, float x1, float y1, float x2, float y2);
  bool draw_line_i(const Pen& pen, int x1, int y1, int x2, int y2);
  bool draw_lines(const Pen& pen, std::span<const gdip::PointF> points);
  bool draw_lines_i(const Pen& pen, std::span<const gdip::Point> points);
  bool draw_arc(const Pen& pen, float x, float y, float width, float height, float start_angle, float sweep_angle);
  bool draw_arc_i(const Pen& pen, int x, int y, int width, int height, float start_angle, float sweep_angle);
  bool draw_bezier(const Pen& pen, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
  bool draw_bezier_i(const Pen& pen, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  bool draw_beziers(const Pen& pen, std::span<const gdip::PointF> points);
  bool draw_beziers_i(const Pen& pen, std::span<const gdip::Point> points);
  bool draw_rectangle(const Pen& pen, float x, float y, float width, float height);
  bool draw_rectangle_i(const Pen& pen, int x, int y, int width, int height);
  bool draw_rectangles(const Pen& pen, std::span<const gdip::RectF> rects);
  bool draw_rectangles_i(const Pen& pen, std::span<const gdip::Rect> rects);
  bool draw_ellipse(const Pen& pen, float x, float y, float width, float height);
  bool draw_ellipse_i(const Pen& pen, int x, int y, int width, int height);
  bool draw_pie(const Pen& pen, float x, float y, float width, float height, float start_angle, float sweep_angle);
  bool draw_pie_i(const Pen& pen, int x, int y, int width, int height, float start_angle, float sweep_angle);
  bool draw_polygon(const Pen& pen, std::span<const gdip::PointF> points);
  bool draw_polygon_i(const Pen& pen, std::span<const gdip::Point> points);
  bool draw_path(const Pen& pen, const Path& path);
  bool draw_curve(const Pen& pen, std::span<const gdip::PointF> points);
  bool draw_curve_i(const Pen& pen, std::span<const gdip::Point> points);
  bool draw_curve2(const Pen& pen, std::span<const gdip::PointF> points, float tension);
  bool draw_curve2_i(const Pen& pen, std::span<const gdip::Point> points, float tension);
  bool draw_curve3(const Pen& pen, std::span<const gdip::PointF> points, int offset, int segments, float tension);
  bool draw_curve3_i(const Pen& pen, std::span<const gdip::Point> points, int offset, int segments, float tension);
  bool draw_closed_curve(const Pen& pen, std::span<const gdip::PointF> points);
  bool draw_closed_curve_i(const Pen& pen, std::span<const gdip::Point> points);
  bool draw_closed_curve2(const Pen& pen, std::span<const gdip::PointF> points, float tension);
  bool draw_closed_curve2_i(const Pen& pen, std::span<const gdip::Point> points, float tension);

  // ---- Clear and fills with a brush ----
  // Every pixel in the clip becomes colour; opaque white when no colour is given.
  bool clear(std::optional<gdip::Argb> colour = {});
  bool fill_rectangle(const GdiplusBrush& brush, float x, float y, float width, float height);
  bool fill_rectangle_record(const GdiplusBrush& brush, const gdip::RectF& rect);
  bool fill_rectangle_i(const GdiplusBrush& brush, int x, int y, int width, int height);
  bool fill_rectangles(const GdiplusBrush& brush, std::span<const gdip::RectF> rects);
  bool fill_rectangles_i(const GdiplusBrush& brush, std::span<const gdip::Rect> rects);
  bool fill_polygon(const GdiplusBrush& brush, std::span<const gdip::PointF> points,
                    gdip::FillMode mode = gdip::FillMode::Alternate);
  bool fill_polygon_i(const GdiplusBrush& brush, std::span<const gdip::Point> points,
                      gdip::FillMode mode = gdip::FillMode::Alternate);
  bool fill_ellipse(const GdiplusBrush& brush, float x, float y, float width, float height);
  bool fill_ellipse_i(const GdiplusBrush& brush, int x, int y, int width, int height);
  bool fill_pie(const GdiplusBrush& brush, float x, float y, float width, float height, float start_angle,
                float sweep_angle);
  bool fill_pie_i(const GdiplusBrush& brush, int x, int y, int width, int height, float start_angle,
                  float sweep_angle);
  bool fill_path(const GdiplusBrush& brush, const Path& path);
  bool fill_closed_curve(const GdiplusBrush& brush, std::span<const gdip::PointF> points);
  bool fill_closed_curve2(const GdiplusBrush& brush, std::span<const gdip::PointF> points, float tension,
                          gdip::FillMode mode = gdip::FillMode::Alternate);
  bool fill_closed_curve_i(const GdiplusBrush& brush, std::span<const gdip::Point> points);
  bool fill_closed_curve2_i(const GdiplusBrush& brush, std::span<const gdip::Point> points, float tension,
                            gdip::FillMode mode = gdip::FillMode::Alternate);
  bool fill_region(const GdiplusBrush& brush, const Region& region);

  // ---- Text ----
  // The text up to its first NUL, laid out in the layout rectangle by the format (an
  // empty format object stands for the default format).
  bool draw_string(std::string_view text, const Font& font, const GdiplusBrush& brush, const gdip::RectF& layout,
                   const StringFormat& format);
  // The same with UTF-16 units (up to the first zero unit); an unpaired surrogate is
  // drawn as U+FFFD.
  bool draw_string_utf16(std::u16string_view text, const Font& font, const GdiplusBrush& brush,
                         const gdip::RectF& layout, const StringFormat& format);
  // The box the text takes when drawn so, written into bounds.
  bool measure_string(std::string_view text, const Font& font, const gdip::RectF& layout, const StringFormat& format,
                      gdip::RectF& bounds) const;
  // One region per character range of the format, where its characters are drawn.
  // count must be the format's number of ranges (InvalidParameter when it is below 1
  // or differs). On success regions holds exactly count new regions; on failure it is
  // left as it was and nothing made is kept.
  bool measure_character_ranges(std::string_view text, const Font& font, const gdip::RectF& layout,
                                const StringFormat& format, int count, std::vector<GdiplusRegion>& regions) const;
  // Each character at its own baseline position: one position per UTF-16 unit of the
  // text (with DRIVER_STRING_REALIZED_ADVANCE one position or one per unit), else
  // InvalidParameter. flags: DRIVER_STRING_CMAP_LOOKUP when not given. An empty matrix
  // object transforms nothing.
  bool draw_driver_string(std::string_view text, const Font& font, const GdiplusBrush& brush,
                          std::span<const gdip::PointF> positions, std::optional<int> flags, const Matrix& matrix);
  bool set_text_contrast(unsigned contrast);
  unsigned get_text_contrast() const;

  // ---- Images ----
  bool draw_image(const Image& image, float x, float y);
  bool draw_image_i(const Image& image, int x, int y);
  // At (x, y) truncated toward zero.
  bool draw_cached_bitmap(const CachedBitmap& bitmap, float x, float y);
  // The whole image scaled into the rectangle.
  bool draw_image_rect(const Image& image, float x, float y, float width, float height,
                       gdip::Unit unit = gdip::Unit::Pixel);
  bool draw_image_rect_i(const Image& image, int x, int y, int width, int height,
                         gdip::Unit unit = gdip::Unit::Pixel);
  // The whole image in the parallelogram of its upper-left, upper-right and lower-left
  // corners.
  bool draw_image_points(const Image& image, float x1, float y1, float x2, float y2, float x3, float y3);
  bool draw_image_points_i(const Image& image, int x1, int y1, int x2, int y2, int x3, int y3);
  // The source rectangle at its own size at (x, y).
  bool draw_image_point_rect(const Image& image, float x, float y, float src_x, float src_y, float src_width,
                             float src_height, gdip::Unit unit = gdip::Unit::Pixel);
  bool draw_image_point_rect_i(const Image& image, int x, int y, int src_x, int src_y, int src_width,
                               int src_height, gdip::Unit unit = gdip::Unit::Pixel);
  // The source rectangle into the destination; unit Pixel when not given. An empty
  // attributes object adjusts nothing.
  bool draw_image_rect_rect(const Image& image, float x, float y, float width, float height, float src_x,
                            float src_y, float src_width, float src_height, std::optional<gdip::Unit> unit,
                            const ImageAttributes& attributes);
  bool draw_image_rect_rect_i(const Image& image, int x, int y, int width, int height, int src_x, int src_y,
                              int src_width, int src_height, std::optional<gdip::Unit> unit,
                              const ImageAttributes& attributes);
  bool draw_image_points_rect(const Image& image, float x1, float y1, float x2, float y2, float x3, float y3,
                              float src_x, float src_y, float src_width, float src_height,
                              std::optional<gdip::Unit> unit, const ImageAttributes& attributes);
  bool draw_image_points_rect_i(const Image& image, int x1, int y1, int x2, int y2, int x3, int y3, int src_x,
                                int src_y, int src_width, int src_height, std::optional<gdip::Unit> unit,
                                const ImageAttributes& attributes);

  // ---- Metafiles (none is made here: NotImplemented, the callback never runs) ----
  using EnumerateMetafileProc = gdip::EnumerateMetafileProc;
  bool enumerate_metafile_dest_point(const Metafile& metafile, const gdip::PointF& destination,
                                     const EnumerateMetafileProc& callback, const ImageAttributes& attributes);
  bool enumerate_metafile_dest_point_i(const Metafile& metafile, const gdip::Point& destination,
                                       const EnumerateMetafileProc& callback, const ImageAttributes& attributes);
  bool enumerate_metafile_dest_points(const Metafile& metafile, std::span<const gdip::PointF> destination,
                                      const EnumerateMetafileProc& callback, const ImageAttributes& attributes);
  bool enumerate_metafile_dest_points_i(const Metafile& metafile, std::span<const gdip::Point> destination,
                                        const EnumerateMetafileProc& callback, const ImageAttributes& attributes);
  bool enumerate_metafile_dest_rect(const Metafile& metafile, const gdip::RectF& destination,
                                    const EnumerateMetafileProc& callback, const ImageAttributes& attributes);
  bool enumerate_metafile_dest_rect_i(const Metafile& metafile, const gdip::Rect& destination,
                                      const EnumerateMetafileProc& callback, const ImageAttributes& attributes);
  bool enumerate_metafile_src_rect_dest_point(const Metafile& metafile, const gdip::PointF& destination,
                                              const gdip::RectF& source, gdip::Unit source_unit,
                                              const EnumerateMetafileProc& callback,
                                              const ImageAttributes& attributes);
  bool enumerate_metafile_src_rect_dest_point_i(const Metafile& metafile, const gdip::Point& destination,
                                                const gdip::Rect& source, gdip::Unit source_unit,
                                                const EnumerateMetafileProc& callback,
                                                const ImageAttributes& attributes);
  bool enumerate_metafile_src_rect_dest_points(const Metafile& metafile, std::span<const gdip::PointF> destination,
                                               const gdip::RectF& source, gdip::Unit source_unit,
                                               const EnumerateMetafileProc& callback,
                                               const ImageAttributes& attributes);
  bool enumerate_metafile_src_rect_dest_points_i(const Metafile& metafile, std::span<const gdip::Point> destination,
                                                 const gdip::Rect& source, gdip::Unit source_unit,
                                                 const EnumerateMetafileProc& callback,
                                                 const ImageAttributes& attributes);
  bool enumerate_metafile_src_rect_dest_rect(const Metafile& metafile, const gdip::RectF& destination,
                                             const gdip::RectF& source, gdip::Unit source_unit,
                                             const EnumerateMetafileProc& callback,
                                             const ImageAttributes& attributes);
  bool enumerate_metafile_src_rect_dest_rect_i(const Metafile& metafile, const gdip::Rect& destination,
                                               const gdip::Rect& source, gdip::Unit source_unit,
                                               const EnumerateMetafileProc& callback,
                                               const ImageAttributes& attributes);

  // ---- Clipping ----
  // Takes the other graphics' clip.
  bool set_clip(const GdiplusGraphics& other, gdip::CombineMode mode = gdip::CombineMode::Replace);
  bool set_clip_path(const Path& path, gdip::CombineMode mode = gdip::CombineMode::Replace);
  bool set_clip_rect(float x, float y, float width, float height,
                     gdip::CombineMode mode = gdip::CombineMode::Replace);
  bool set_clip_rect_i(int x, int y, int width, int height, gdip::CombineMode mode = gdip::CombineMode::Replace);
  bool set_clip_region(const Region& region, gdip::CombineMode mode = gdip::CombineMode::Replace);
  // A GDI region, in device pixels.
  bool set_clip_hrgn(const cairo_region_t* region, gdip::CombineMode mode = gdip::CombineMode::Replace);
  bool reset_clip();
  bool translate_clip(float dx, float dy);
  bool translate_clip_i(int dx, int dy);
  // Copies the clip into the region the object holds (it keeps its handle).
  bool get_clip(Region& region) const;
  // All zero when the call fails.
  gdip::RectF get_clip_bounds() const;
  gdip::Rect get_clip_bounds_i() const;
  gdip::RectF get_visible_clip_bounds() const;
  gdip::Rect get_visible_clip_bounds_i() const;
  // False also when the call fails.
  bool is_clip_empty() const;
  bool is_visible_clip_empty() const;
  bool is_visible_point(float x, float y) const;
  bool is_visible_point_i(int x, int y) const;
  bool is_visible_rect(float x, float y, float width, float height) const;
  bool is_visible_rect_i(int x, int y, int width, int height) const;

  // ---- States, containers and comments ----
  // The state's id; 0 when the call fails.
  unsigned save();
  bool restore(unsigned state);
  unsigned begin_container(const gdip::RectF& destination, const gdip::RectF& source,
                           gdip::Unit unit = gdip::Unit::World);
  unsigned begin_container_i(const gdip::Rect& destination, const gdip::Rect& source,
                             gdip::Unit unit = gdip::Unit::World);
  unsigned begin_container2();
  bool end_container(unsigned state);
  bool comment(std::span<const std::uint8_t> data);

 private:
  // Runs call on the held graphics when it and every object given are there, and
  // records its status; InvalidParameter otherwise.
  template <class Call, class... Objects>
  bool act(Call&& call, const Objects*... objects) const;
  // act with one argument object, handed to call as (graphics, object).
  template <class Object, class Call>
  bool with(const GdiplusObject<Object>& object, Call&& call) const;
  // The value a getter call reads, or fallback when it fails.
  template <class T, class Call>
  T read(Call&& call, T fallback = T{}) const;
};

}  // namespace gdiplus
