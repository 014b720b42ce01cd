// Graphics: drawing images into parallelograms and at points, cached bitmaps, and
// metafile enumeration (not implemented).

#include "platform/gdip/graphics.h"

#include "platform/gdi/gdi.h"
#include "platform/gdip/draw_image.h"
#include "platform/gdip/graphics_internal.h"
#include "platform/gdip/image_attributes.h"

#include <cmath>

namespace gdip {

using namespace graphics_internal;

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
