#include "gdiplus_wrappers/gdiplus_graphics.h"

#include "gdiplus_wrappers/gdiplus_region.h"
#include "platform/text/encoding.h"

#include <cmath>
#include <string>

namespace gdiplus {

namespace {

using gdip::Status;

// The image attributes an attributes object holds; null (no adjustment) when empty.
const gdip::ImageAttributes* attributes_of(const ImageAttributes& attributes) {
  return attributes.get_native_handle();
}

// The text of UTF-16 units up to the first zero unit, as UTF-8.
std::string utf16_text(std::u16string_view units) {
  units = units.substr(0, units.find(u'\0'));
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t u : units) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return text::to_utf8(bytes, text::Encoding::UTF16LE);
}

}  // namespace

template <class Call, class... Objects>
bool GdiplusGraphics::act(Call&& call, const Objects*... objects) const {
  gdip::Graphics* graphics = held();
  if (!graphics) return false;
  if (!(objects && ...)) return record_status(Status::InvalidParameter);
  return record_status(call(*graphics));
}

template <class Object, class Call>
bool GdiplusGraphics::with(const GdiplusObject<Object>& object, Call&& call) const {
  const Object* o = object.get_native_handle();
  return act([&](gdip::Graphics& g) { return call(g, *o); }, o);
}

template <class T, class Call>
T GdiplusGraphics::read(Call&& call, T fallback) const {
  T value = fallback;
  return act([&](gdip::Graphics& g) { return call(g, value); }) ? value : fallback;
}

// ---- Life ----------------------------------------------------------------------------------

bool GdiplusGraphics::create_from_hwnd(win::Hwnd window, bool use_icm) {
  std::unique_ptr<gdip::Graphics> graphics;
  const Status s =
      use_icm ? gdip::create_from_hwnd_icm(window, graphics) : gdip::create_from_hwnd(window, graphics);
  set_native_handle(std::move(graphics));
  return record_status(s);
}

bool GdiplusGraphics::create_from_hdc(gdi::Dc& dc, std::optional<std::intptr_t> device) {
  std::unique_ptr<gdip::Graphics> graphics;
  const Status s = device ? gdip::create_from_hdc2(dc, *device, graphics) : gdip::create_from_hdc(dc, graphics);
  set_native_handle(std::move(graphics));
  return record_status(s);
}

bool GdiplusGraphics::create_from_image(Image& image) {
  std::unique_ptr<gdip::Graphics> graphics;
  gdip::Image* native = image.get_native_handle();
  const Status s = native ? gdip::get_image_graphics_context(*native, graphics) : Status::InvalidParameter;
  set_native_handle(std::move(graphics));
  return record_status(s);
}

void GdiplusGraphics::flush(gdip::FlushIntention intention) {
  if (gdip::Graphics* g = get_native_handle()) gdip::flush(*g, intention);
}

gdi::Dc* GdiplusGraphics::get_dc() {
  gdi::Dc* dc = nullptr;
  act([&](gdip::Graphics& g) { return gdip::get_dc(g, dc); });
  return dc;
}

bool GdiplusGraphics::release_dc(gdi::Dc* dc) {
  return act([&](gdip::Graphics& g) { return gdip::release_dc(g, dc); });
}

// ---- Modes ---------------------------------------------------------------------------------

gdip::CompositingMode GdiplusGraphics::get_compositing_mode() const {
  return read<gdip::CompositingMode>(
      [](gdip::Graphics& g, gdip::CompositingMode& v) { return gdip::get_compositing_mode(g, v); });
}

bool GdiplusGraphics::set_compositing_mode(gdip::CompositingMode mode) {
  return act([&](gdip::Graphics& g) { return gdip::set_compositing_mode(g, mode); });
}

bool GdiplusGraphics::get_rendering_origin(int& x, int& y) const {
  return act([&](gdip::Graphics& g) { return gdip::get_rendering_origin(g, x, y); });
}

bool GdiplusGraphics::set_rendering_origin(int x, int y) {
  return act([&](gdip::Graphics& g) { return gdip::set_rendering_origin(g, x, y); });
}

gdip::CompositingQuality GdiplusGraphics::get_compositing_quality() const {
  return read<gdip::CompositingQuality>(
      [](gdip::Graphics& g, gdip::CompositingQuality& v) { return gdip::get_compositing_quality(g, v); });
}

bool GdiplusGraphics::set_compositing_quality(gdip::CompositingQuality quality) {
  return act([&](gdip::Graphics& g) { return gdip::set_compositing_quality(g, quality); });
}

bool GdiplusGraphics::set_smoothing_mode(gdip::SmoothingMode mode) {
  return act([&](gdip::Graphics& g) { return gdip::set_smoothing_mode(g, mode); });
}

gdip::SmoothingMode GdiplusGraphics::get_smoothing_mode() const {
  return read<gdip::SmoothingMode>(
      [](gdip::Graphics& g, gdip::SmoothingMode& v) { return gdip::get_smoothing_mode(g, v); });
}

bool GdiplusGraphics::set_text_rendering_hint(gdip::TextRenderingHint hint) {
  return act([&](gdip::Graphics& g) { return gdip::set_text_rendering_hint(g, hint); });
}

gdip::TextRenderingHint GdiplusGraphics::get_text_rendering_hint() const {
  return read<gdip::TextRenderingHint>(
      [](gdip::Graphics& g, gdip::TextRenderingHint& v) { return gdip::get_text_rendering_hint(g, v); });
}

bool GdiplusGraphics::set_interpolation_mode(gdip::InterpolationMode mode) {
  return act([&](gdip::Graphics& g) { return gdip::set_interpolation_mode(g, mode); });
}

gdip::InterpolationMode GdiplusGraphics::get_interpolation_mode() const {
  return read<gdip::InterpolationMode>(
      [](gdip::Graphics& g, gdip::InterpolationMode& v) { return gdip::get_interpolation_mode(g, v); });
}

bool GdiplusGraphics::set_pixel_offset_mode(gdip::PixelOffsetMode mode) {
  return act([&](gdip::Graphics& g) { return gdip::set_pixel_offset_mode(g, mode); });
}

gdip::PixelOffsetMode GdiplusGraphics::get_pixel_offset_mode() const {
  return read<gdip::PixelOffsetMode>(
      [](gdip::Graphics& g, gdip::PixelOffsetMode& v) { return gdip::get_pixel_offset_mode(g, v); });
}

// ---- Transforms and units ------------------------------------------------------------------

bool GdiplusGraphics::set_world_transform(const Matrix& matrix) {
  const gdip::Matrix* m = matrix.get_native_handle();
  return act([&](gdip::Graphics& g) { return gdip::set_world_transform(g, *m); }, m);
}

bool GdiplusGraphics::get_world_transform(Matrix& matrix) const {
  gdip::Matrix* m = matrix.get_native_handle();
  return act([&](gdip::Graphics& g) { return gdip::get_world_transform(g, *m); }, m);
}

bool GdiplusGraphics::reset_world_transform() {
  return act([&](gdip::Graphics& g) { return gdip::reset_world_transform(g); });
}

bool GdiplusGraphics::multiply_world_transform(const Matrix& matrix, gdip::MatrixOrder order) {
  const gdip::Matrix* m = matrix.get_native_handle();
  return act([&](gdip::Graphics& g) { return gdip::multiply_world_transform(g, *m, order); }, m);
}

bool GdiplusGraphics::translate_world_transform(float dx, float dy, gdip::MatrixOrder order) {
  return act([&](gdip::Graphics& g) { return gdip::translate_world_transform(g, dx, dy, order); });
}

bool GdiplusGraphics::scale_world_transform(float sx, float sy, gdip::MatrixOrder order) {
  return act([&](gdip::Graphics& g) { return gdip::scale_world_transform(g, sx, sy, order); });
}

bool GdiplusGraphics::rotate_world_transform(float angle, gdip::MatrixOrder order) {
  return act([&](gdip::Graphics& g) { return gdip::rotate_world_transform(g, angle, order); });
}

bool GdiplusGraphics::set_page_unit(gdip::Unit unit) {
  return act([&](gdip::Graphics& g) { return gdip::set_page_unit(g, unit); });
}

gdip::Unit GdiplusGraphics::get_page_unit() const {
  return read<gdip::Unit>([](gdip::Graphics& g, gdip::Unit& v) { return gdip::get_page_unit(g, v); });
}

bool GdiplusGraphics::set_page_scale(float scale) {
  return act([&](gdip::Graphics& g) { return gdip::set_page_scale(g, scale); });
}

float GdiplusGraphics::get_page_scale() const {
  return read<float>([](gdip::Graphics& g, float& v) { return gdip::get_page_scale(g, v); });
}

float GdiplusGraphics::get_dpi_x() const {
  return read<float>([](gdip::Graphics& g, float& v) { return gdip::get_dpi_x(g, v); });
}

float GdiplusGraphics::get_dpi_y() const {
  return read<float>([](gdip::Graphics& g, float& v) { return gdip::get_dpi_y(g, v); });
}

bool GdiplusGraphics::transform_points(gdip::CoordinateSpace destination, gdip::CoordinateSpace source,
                                       std::span<gdip::PointF> points) const {
  return act([&](gdip::Graphics& g) { return gdip::transform_points(g, destination, source, points); });
}

bool GdiplusGraphics::transform_points_i(gdip::CoordinateSpace destination, gdip::CoordinateSpace source,
                                         std::span<gdip::Point> points) const {
  return act([&](gdip::Graphics& g) { return gdip::transform_points_i(g, destination, source, points); });
}

gdip::Argb GdiplusGraphics::get_nearest_color(gdip::Argb colour) const {
  gdip::Argb adjusted = colour;
  return act([&](gdip::Graphics& g) { return gdip::get_nearest_color(g, adjusted); }) ? adjusted : colour;
}

// ---- Outlines ------------------------------------------------------------------------------

bool GdiplusGraphics::draw_line(const Pen& pen, float x1, float y1, float x2, float y2) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_line(g, p, x1, y1, x2, y2);
  });
}

bool GdiplusGraphics::draw_line_i(const Pen& pen, int x1, int y1, int x2, int y2) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_line_i(g, p, x1, y1, x2, y2);
  });
}

bool GdiplusGraphics::draw_lines(const Pen& pen, std::span<const gdip::PointF> points) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_lines(g, p, points);
  });
}

bool GdiplusGraphics::draw_lines_i(const Pen& pen, std::span<const gdip::Point> points) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_lines_i(g, p, points);
  });
}

bool GdiplusGraphics::draw_arc(const Pen& pen, float x, float y, float width, float height, float start_angle,
                               float sweep_angle) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_arc(g, p, x, y, width, height, start_angle, sweep_angle);
  });
}

bool GdiplusGraphics::draw_arc_i(const Pen& pen, int x, int y, int width, int height, float start_angle,
                                 float sweep_angle) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_arc_i(g, p, x, y, width, height, start_angle, sweep_angle);
  });
}

bool GdiplusGraphics::draw_bezier(const Pen& pen, float x1, float y1, float x2, float y2, float x3, float y3,
                                  float x4, float y4) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_bezier(g, p, x1, y1, x2, y2, x3, y3, x4, y4);
  });
}

bool GdiplusGraphics::draw_bezier_i(const Pen& pen, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                                    int y4) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_bezier_i(g, p, x1, y1, x2, y2, x3, y3, x4, y4);
  });
}

bool GdiplusGraphics::draw_beziers(const Pen& pen, std::span<const gdip::PointF> points) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_beziers(g, p, points);
  });
}

bool GdiplusGraphics::draw_beziers_i(const Pen& pen, std::span<const gdip::Point> points) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_beziers_i(g, p, points);
  });
}

bool GdiplusGraphics::draw_rectangle(const Pen& pen, float x, float y, float width, float height) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_rectangle(g, p, x, y, width, height);
  });
}

bool GdiplusGraphics::draw_rectangle_i(const Pen& pen, int x, int y, int width, int height) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_rectangle_i(g, p, x, y, width, height);
  });
}

bool GdiplusGraphics::draw_rectangles(const Pen& pen, std::span<const gdip::RectF> rects) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_rectangles(g, p, rects);
  });
}

bool GdiplusGraphics::draw_rectangles_i(const Pen& pen, std::span<const gdip::Rect> rects) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_rectangles_i(g, p, rects);
  });
}

bool GdiplusGraphics::draw_ellipse(const Pen& pen, float x, float y, float width, float height) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_ellipse(g, p, x, y, width, height);
  });
}

bool GdiplusGraphics::draw_ellipse_i(const Pen& pen, int x, int y, int width, int height) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_ellipse_i(g, p, x, y, width, height);
  });
}

bool GdiplusGraphics::draw_pie(const Pen& pen, float x, float y, float width, float height, float start_angle,
                               float sweep_angle) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_pie(g, p, x, y, width, height, start_angle, sweep_angle);
  });
}

bool GdiplusGraphics::draw_pie_i(const Pen& pen, int x, int y, int width, int height, float start_angle,
                                 float sweep_angle) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_pie_i(g, p, x, y, width, height, start_angle, sweep_angle);
  });
}

bool GdiplusGraphics::draw_polygon(const Pen& pen, std::span<const gdip::PointF> points) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_polygon(g, p, points);
  });
}

bool GdiplusGraphics::draw_polygon_i(const Pen& pen, std::span<const gdip::Point> points) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_polygon_i(g, p, points);
  });
}

bool GdiplusGraphics::draw_path(const Pen& pen, const Path& path) {
  const gdip::Pen* p = pen.get_native_handle();
  const gdip::GraphicsPath* q = path.get_native_handle();
  return act([&](gdip::Graphics& g) { return gdip::draw_path(g, *p, *q); }, p, q);
}

bool GdiplusGraphics::draw_curve(const Pen& pen, std::span<const gdip::PointF> points) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_curve(g, p, points);
  });
}

bool GdiplusGraphics::draw_curve_i(const Pen& pen, std::span<const gdip::Point> points) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_curve_i(g, p, points);
  });
}

bool GdiplusGraphics::draw_curve2(const Pen& pen, std::span<const gdip::PointF> points, float tension) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_curve2(g, p, points, tension);
  });
}

bool GdiplusGraphics::draw_curve2_i(const Pen& pen, std::span<const gdip::Point> points, float tension) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_curve2_i(g, p, points, tension);
  });
}

bool GdiplusGraphics::draw_curve3(const Pen& pen, std::span<const gdip::PointF> points, int offset, int segments,
                                  float tension) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_curve3(g, p, points, offset, segments, tension);
  });
}

bool GdiplusGraphics::draw_curve3_i(const Pen& pen, std::span<const gdip::Point> points, int offset, int segments,
                                    float tension) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_curve3_i(g, p, points, offset, segments, tension);
  });
}

bool GdiplusGraphics::draw_closed_curve(const Pen& pen, std::span<const gdip::PointF> points) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_closed_curve(g, p, points);
  });
}

bool GdiplusGraphics::draw_closed_curve_i(const Pen& pen, std::span<const gdip::Point> points) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_closed_curve_i(g, p, points);
  });
}

bool GdiplusGraphics::draw_closed_curve2(const Pen& pen, std::span<const gdip::PointF> points, float tension) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_closed_curve2(g, p, points, tension);
  });
}

bool GdiplusGraphics::draw_closed_curve2_i(const Pen& pen, std::span<const gdip::Point> points, float tension) {
  return with(pen, [&](gdip::Graphics& g, const gdip::Pen& p) {
    return gdip::draw_closed_curve2_i(g, p, points, tension);
  });
}

// ---- Clear and fills -----------------------------------------------------------------------

bool GdiplusGraphics::clear(std::optional<gdip::Argb> colour) {
  return act([&](gdip::Graphics& g) { return gdip::graphics_clear(g, colour.value_or(0xFFFFFFFF)); });
}

bool GdiplusGraphics::fill_rectangle(const GdiplusBrush& brush, float x, float y, float width, float height) {
  return with(brush, [&](gdip::Graphics& g, const gdip::Brush& b) {
    return gdip::fill_rectangle(g, b, x, y, width, height);
  });
}

bool GdiplusGraphics::fill_rectangle_record(const GdiplusBrush& brush, const gdip::RectF& rect) {
  return with(brush, [&](gdip::Graphics& g, const gdip::Brush& b) {
    return gdip::fill_rectangle(g, b, rect.x, rect.y, rect.width, rect.height);
  });
}

bool GdiplusGraphics::fill_rectangle_i(const GdiplusBrush& brush, int x, int y, int width, int height) {
  return with(brush, [&](gdip::Graphics& g, const gdip::Brush& b) {
    return gdip::fill_rectangle_i(g, b, x, y, width, height);
  });
}

bool GdiplusGraphics::fill_rectangles(const GdiplusBrush& brush, std::span<const gdip::RectF> rects) {
  return with(brush, [&](gdip::Graphics& g, const gdip::Brush& b) {
    return gdip::fill_rectangles(g, b, rects);
  });
}

bool GdiplusGraphics::fill_rectangles_i(const GdiplusBrush& brush, std::span<const gdip::Rect> rects) {
  return with(brush, [&](gdip::Graphics& g, const gdip::Brush& b) {
    return gdip::fill_rectangles_i(g, b, rects);
  });
}

bool GdiplusGraphics::fill_polygon(const GdiplusBrush& brush, std::span<const gdip::PointF> points,
                                   gdip::FillMode mode) {
  return with(brush, [&](gdip::Graphics& g, const gdip::Brush& b) {
    return gdip::fill_polygon(g, b, points, mode);
  });
}

bool GdiplusGraphics::fill_polygon_i(const GdiplusBrush& brush, std::span<const gdip::Point> points,
                                     gdip::FillMode mode) {
  return with(brush, [&](gdip::Graphics& g, const gdip::Brush& b) {
    return gdip::fill_polygon_i(g, b, points, mode);
  });
}

bool GdiplusGraphics::fill_ellipse(const GdiplusBrush& brush, float x, float y, float width, float height) {
  return with(brush, [&](gdip::Graphics& g, const gdip::Brush& b) {
    return gdip::fill_ellipse(g, b, x, y, width, height);
  });
}

bool GdiplusGraphics::fill_ellipse_i(const GdiplusBrush& brush, int x, int y, int width, int height) {
  return with(brush, [&](gdip::Graphics& g, const gdip::Brush& b) {
    return gdip::fill_ellipse_i(g, b, x, y, width, height);
  });
}

bool GdiplusGraphics::fill_pie(const GdiplusBrush& brush, float x, float y, float width, float height,
                               float start_angle, float sweep_angle) {
  return with(brush, [&](gdip::Graphics& g, const gdip::Brush& b) {
    return gdip::fill_pie(g, b, x, y, width, height, start_angle, sweep_angle);
  });
}

bool GdiplusGraphics::fill_pie_i(const GdiplusBrush& brush, int x, int y, int width, int height, float start_angle,
                                 float sweep_angle) {
  return with(brush, [&](gdip::Graphics& g, const gdip::Brush& b) {
    return gdip::fill_pie_i(g, b, x, y, width, height, start_angle, sweep_angle);
  });
}

bool GdiplusGraphics::fill_path(const GdiplusBrush& brush, const Path& path) {
  const gdip::Brush* b = brush.get_native_handle();
  const gdip::GraphicsPath* q = path.get_native_handle();
  return act([&](gdip::Graphics& g) { return gdip::fill_path(g, *b, *q); }, b, q);
}

bool GdiplusGraphics::fill_closed_curve(const GdiplusBrush& brush, std::span<const gdip::PointF> points) {
  return with(brush, [&](gdip::Graphics& g, const gdip::Brush& b) {
    return gdip::fill_closed_curve(g, b, points);
  });
}

bool GdiplusGraphics::fill_closed_curve2(const GdiplusBrush& brush, std::span<const gdip::PointF> points,
                                         float tension, gdip::FillMode mode) {
  return with(brush, [&](gdip::Graphics& g, const gdip::Brush& b) {
    return gdip::fill_closed_curve2(g, b, points, tension, mode);
  });
}

bool GdiplusGraphics::fill_closed_curve_i(const GdiplusBrush& brush, std::span<const gdip::Point> points) {
  return with(brush, [&](gdip::Graphics& g, const gdip::Brush& b) {
    return gdip::fill_closed_curve_i(g, b, points);
  });
}

bool GdiplusGraphics::fill_closed_curve2_i(const GdiplusBrush& brush, std::span<const gdip::Point> points,
                                           float tension, gdip::FillMode mode) {
  return with(brush, [&](gdip::Graphics& g, const gdip::Brush& b) {
    return gdip::fill_closed_curve2_i(g, b, points, tension, mode);
  });
}

bool GdiplusGraphics::fill_region(const GdiplusBrush& brush, const Region& region) {
  const gdip::Brush* b = brush.get_native_handle();
  const gdip::Region* r = region.get_native_handle();
  return act([&](gdip::Graphics& g) { return gdip::fill_region(g, *b, *r); }, b, r);
}

// ---- Text ----------------------------------------------------------------------------------

bool GdiplusGraphics::draw_string(std::string_view text, const Font& font, const GdiplusBrush& brush,
                                  const gdip::RectF& layout, const StringFormat& format) {
  const gdip::Font* f = font.get_native_handle();
  const gdip::Brush* b = brush.get_native_handle();
  return act([&](gdip::Graphics& g) { return gdip::draw_string(g, text, *f, layout, format.get_native_handle(), *b); },
             f, b);
}

bool GdiplusGraphics::draw_string_utf16(std::u16string_view text, const Font& font, const GdiplusBrush& brush,
                                        const gdip::RectF& layout, const StringFormat& format) {
  return draw_string(utf16_text(text), font, brush, layout, format);
}

bool GdiplusGraphics::measure_string(std::string_view text, const Font& font, const gdip::RectF& layout,
                                     const StringFormat& format, gdip::RectF& bounds) const {
  const gdip::Font* f = font.get_native_handle();
  return act(
      [&](gdip::Graphics& g) {
        return gdip::measure_string(g, text, *f, layout, format.get_native_handle(), bounds);
      },
      f);
}

bool GdiplusGraphics::measure_character_ranges(std::string_view text, const Font& font, const gdip::RectF& layout,
                                               const StringFormat& format, int count,
                                               std::vector<GdiplusRegion>& regions) const {
  const gdip::Font* f = font.get_native_handle();
  const gdip::StringFormat* sf = format.get_native_handle();
  // The regions are made here and handed over only when all of them are there, so a
  // failure keeps (and leaks) none of them.
  std::vector<std::unique_ptr<gdip::Region>> made;
  const bool measured = act(
      [&](gdip::Graphics& g) {
        if (count < 1 || static_cast<std::size_t>(count) != sf->character_ranges.size())
          return Status::InvalidParameter;
        return gdip::measure_character_ranges(g, text, *f, layout, *sf, made);
      },
      f, sf);
  if (!measured) return false;
  std::vector<GdiplusRegion> out(made.size());
  for (std::size_t k = 0; k < made.size(); ++k) out[k].set_native_handle(std::move(made[k]));
  regions = std::move(out);
  return true;
}

bool GdiplusGraphics::draw_driver_string(std::string_view text, const Font& font, const GdiplusBrush& brush,
                                         std::span<const gdip::PointF> positions, std::optional<int> flags,
                                         const Matrix& matrix) {
  const gdip::Font* f = font.get_native_handle();
  const gdip::Brush* b = brush.get_native_handle();
  return act(
      [&](gdip::Graphics& g) {
        return gdip::draw_driver_string(g, text, *f, *b, positions, flags.value_or(gdip::DRIVER_STRING_CMAP_LOOKUP),
                                        matrix.get_native_handle());
      },
      f, b);
}

bool GdiplusGraphics::set_text_contrast(unsigned contrast) {
  return act([&](gdip::Graphics& g) { return gdip::set_text_contrast(g, contrast); });
}

unsigned GdiplusGraphics::get_text_contrast() const {
  return read<unsigned>([](gdip::Graphics& g, unsigned& v) { return gdip::get_text_contrast(g, v); });
}

// ---- Images --------------------------------------------------------------------------------

bool GdiplusGraphics::draw_image(const Image& image, float x, float y) {
  return with(image, [&](gdip::Graphics& g, const gdip::Image& i) { return gdip::draw_image(g, i, x, y); });
}

bool GdiplusGraphics::draw_image_i(const Image& image, int x, int y) {
  return with(image, [&](gdip::Graphics& g, const gdip::Image& i) { return gdip::draw_image_i(g, i, x, y); });
}

bool GdiplusGraphics::draw_cached_bitmap(const CachedBitmap& bitmap, float x, float y) {
  const gdip::CachedBitmap* c = bitmap.get_native_handle();
  if (!(std::fabs(x) < 2e9f) || !(std::fabs(y) < 2e9f)) {
    if (held()) record_status(Status::InvalidParameter);
    return false;
  }
  const int ix = static_cast<int>(std::trunc(x)), iy = static_cast<int>(std::trunc(y));
  return act([&](gdip::Graphics& g) { return gdip::draw_cached_bitmap(g, *c, ix, iy); }, c);
}

bool GdiplusGraphics::draw_image_rect(const Image& image, float x, float y, float width, float height,
                                      gdip::Unit unit) {
  return with(image, [&](gdip::Graphics& g, const gdip::Image& i) {
    return gdip::draw_image_rect_rect(g, i, x, y, width, height, 0, 0, static_cast<float>(i.width()),
                                        static_cast<float>(i.height()), unit, nullptr);
  });
}

bool GdiplusGraphics::draw_image_rect_i(const Image& image, int x, int y, int width, int height, gdip::Unit unit) {
  return with(image, [&](gdip::Graphics& g, const gdip::Image& i) {
    return gdip::draw_image_rect_rect_i(g, i, x, y, width, height, 0, 0, i.width(), i.height(), unit, nullptr);
  });
}

bool GdiplusGraphics::draw_image_points(const Image& image, float x1, float y1, float x2, float y2, float x3,
                                        float y3) {
  const gdip::PointF corners[] = {{x1, y1}, {x2, y2}, {x3, y3}};
  return with(image, [&](gdip::Graphics& g, const gdip::Image& i) {
    return gdip::draw_image_points(g, i, corners);
  });
}

bool GdiplusGraphics::draw_image_points_i(const Image& image, int x1, int y1, int x2, int y2, int x3, int y3) {
  const gdip::Point corners[] = {{x1, y1}, {x2, y2}, {x3, y3}};
  return with(image, [&](gdip::Graphics& g, const gdip::Image& i) {
    return gdip::draw_image_points_i(g, i, corners);
  });
}

bool GdiplusGraphics::draw_image_point_rect(const Image& image, float x, float y, float src_x, float src_y,
                                            float src_width, float src_height, gdip::Unit unit) {
  return with(image, [&](gdip::Graphics& g, const gdip::Image& i) {
    return gdip::draw_image_point_rect(g, i, x, y, src_x, src_y, src_width, src_height, unit);
  });
}

bool GdiplusGraphics::draw_image_point_rect_i(const Image& image, int x, int y, int src_x, int src_y, int src_width,
                                              int src_height, gdip::Unit unit) {
  return with(image, [&](gdip::Graphics& g, const gdip::Image& i) {
    return gdip::draw_image_point_rect_i(g, i, x, y, src_x, src_y, src_width, src_height, unit);
  });
}

bool GdiplusGraphics::draw_image_rect_rect(const Image& image, float x, float y, float width, float height,
                                           float src_x, float src_y, float src_width, float src_height,
                                           std::optional<gdip::Unit> unit, const ImageAttributes& attributes) {
  return with(image, [&](gdip::Graphics& g, const gdip::Image& i) {
    return gdip::draw_image_rect_rect(g, i, x, y, width, height, src_x, src_y, src_width, src_height,
                                        unit.value_or(gdip::Unit::Pixel), attributes_of(attributes));
  });
}

bool GdiplusGraphics::draw_image_rect_rect_i(const Image& image, int x, int y, int width, int height, int src_x,
                                             int src_y, int src_width, int src_height, std::optional<gdip::Unit> unit,
                                             const ImageAttributes& attributes) {
  return with(image, [&](gdip::Graphics& g, const gdip::Image& i) {
    return gdip::draw_image_rect_rect_i(g, i, x, y, width, height, src_x, src_y, src_width, src_height,
                                          unit.value_or(gdip::Unit::Pixel), attributes_of(attributes));
  });
}

bool GdiplusGraphics::draw_image_points_rect(const Image& image, float x1, float y1, float x2, float y2, float x3,
                                             float y3, float src_x, float src_y, float src_width, float src_height,
                                             std::optional<gdip::Unit> unit, const ImageAttributes& attributes) {
  const gdip::PointF corners[] = {{x1, y1}, {x2, y2}, {x3, y3}};
  return with(image, [&](gdip::Graphics& g, const gdip::Image& i) {
    return gdip::draw_image_points_rect(g, i, corners, src_x, src_y, src_width, src_height,
                                          unit.value_or(gdip::Unit::Pixel), attributes_of(attributes));
  });
}

bool GdiplusGraphics::draw_image_points_rect_i(const Image& image, int x1, int y1, int x2, int y2, int x3, int y3,
                                               int src_x, int src_y, int src_width, int src_height,
                                               std::optional<gdip::Unit> unit, const ImageAttributes& attributes) {
  const gdip::Point corners[] = {{x1, y1}, {x2, y2}, {x3, y3}};
  return with(image, [&](gdip::Graphics& g, const gdip::Image& i) {
    return gdip::draw_image_points_rect_i(g, i, corners, src_x, src_y, src_width, src_height,
                                            unit.value_or(gdip::Unit::Pixel), attributes_of(attributes));
  });
}

// ---- Metafiles -----------------------------------------------------------------------------

bool GdiplusGraphics::enumerate_metafile_dest_point(const Metafile& metafile, const gdip::PointF& destination,
                                                    const EnumerateMetafileProc& callback,
                                                    const ImageAttributes& attributes) {
  return with(metafile, [&](gdip::Graphics& g, const gdip::Metafile& m) {
    return gdip::enumerate_metafile_dest_point(g, m, destination, callback, attributes_of(attributes));
  });
}

bool GdiplusGraphics::enumerate_metafile_dest_point_i(const Metafile& metafile, const gdip::Point& destination,
                                                      const EnumerateMetafileProc& callback,
                                                      const ImageAttributes& attributes) {
  return with(metafile, [&](gdip::Graphics& g, const gdip::Metafile& m) {
    return gdip::enumerate_metafile_dest_point_i(g, m, destination, callback, attributes_of(attributes));
  });
}

bool GdiplusGraphics::enumerate_metafile_dest_points(const Metafile& metafile,
                                                     std::span<const gdip::PointF> destination,
                                                     const EnumerateMetafileProc& callback,
                                                     const ImageAttributes& attributes) {
  return with(metafile, [&](gdip::Graphics& g, const gdip::Metafile& m) {
    return gdip::enumerate_metafile_dest_points(g, m, destination, callback, attributes_of(attributes));
  });
}

bool GdiplusGraphics::enumerate_metafile_dest_points_i(const Metafile& metafile,
                                                       std::span<const gdip::Point> destination,
                                                       const EnumerateMetafileProc& callback,
                                                       const ImageAttributes& attributes) {
  return with(metafile, [&](gdip::Graphics& g, const gdip::Metafile& m) {
    return gdip::enumerate_metafile_dest_points_i(g, m, destination, callback, attributes_of(attributes));
  });
}

bool GdiplusGraphics::enumerate_metafile_dest_rect(const Metafile& metafile, const gdip::RectF& destination,
                                                   const EnumerateMetafileProc& callback,
                                                   const ImageAttributes& attributes) {
  return with(metafile, [&](gdip::Graphics& g, const gdip::Metafile& m) {
    return gdip::enumerate_metafile_dest_rect(g, m, destination, callback, attributes_of(attributes));
  });
}

bool GdiplusGraphics::enumerate_metafile_dest_rect_i(const Metafile& metafile,
                                                     const gdip::Rect& destination,
                                                     const EnumerateMetafileProc& callback,
                                                     const ImageAttributes& attributes) {
  return with(metafile, [&](gdip::Graphics& g, const gdip::Metafile& m) {
    return gdip::enumerate_metafile_dest_rect_i(g, m, destination, callback, attributes_of(attributes));
  });
}

bool GdiplusGraphics::enumerate_metafile_src_rect_dest_point(const Metafile& metafile,
                                                             const gdip::PointF& destination,
                                                             const gdip::RectF& source, gdip::Unit source_unit,
                                                             const EnumerateMetafileProc& callback,
                                                             const ImageAttributes& attributes) {
  return with(metafile, [&](gdip::Graphics& g, const gdip::Metafile& m) {
    return gdip::enumerate_metafile_src_rect_dest_point(g, m, destination, source, source_unit, callback,
                                                        attributes_of(attributes));
  });
}

bool GdiplusGraphics::enumerate_metafile_src_rect_dest_point_i(const Metafile& metafile,
                                                               const gdip::Point& destination,
                                                               const gdip::Rect& source,
                                                               gdip::Unit source_unit,
                                                               const EnumerateMetafileProc& callback,
                                                               const ImageAttributes& attributes) {
  return with(metafile, [&](gdip::Graphics& g, const gdip::Metafile& m) {
    return gdip::enumerate_metafile_src_rect_dest_point_i(g, m, destination, source, source_unit, callback,
                                                          attributes_of(attributes));
  });
}

bool GdiplusGraphics::enumerate_metafile_src_rect_dest_points(const Metafile& metafile,
                                                              std::span<const gdip::PointF> destination,
                                                              const gdip::RectF& source, gdip::Unit source_unit,
                                                              const EnumerateMetafileProc& callback,
                                                              const ImageAttributes& attributes) {
  return with(metafile, [&](gdip::Graphics& g, const gdip::Metafile& m) {
    return gdip::enumerate_metafile_src_rect_dest_points(g, m, destination, source, source_unit, callback,
                                                         attributes_of(attributes));
  });
}

bool GdiplusGraphics::enumerate_metafile_src_rect_dest_points_i(const Metafile& metafile,
                                                                std::span<const gdip::Point> destination,
                                                                const gdip::Rect& source,
                                                                gdip::Unit source_unit,
                                                                const EnumerateMetafileProc& callback,
                                                                const ImageAttributes& attributes) {
  return with(metafile, [&](gdip::Graphics& g, const gdip::Metafile& m) {
    return gdip::enumerate_metafile_src_rect_dest_points_i(g, m, destination, source, source_unit, callback,
                                                           attributes_of(attributes));
  });
}

bool GdiplusGraphics::enumerate_metafile_src_rect_dest_rect(const Metafile& metafile,
                                                            const gdip::RectF& destination,
                                                            const gdip::RectF& source, gdip::Unit source_unit,
                                                            const EnumerateMetafileProc& callback,
                                                            const ImageAttributes& attributes) {
  return with(metafile, [&](gdip::Graphics& g, const gdip::Metafile& m) {
    return gdip::enumerate_metafile_src_rect_dest_rect(g, m, destination, source, source_unit, callback,
                                                       attributes_of(attributes));
  });
}

bool GdiplusGraphics::enumerate_metafile_src_rect_dest_rect_i(const Metafile& metafile,
                                                              const gdip::Rect& destination,
                                                              const gdip::Rect& source,
                                                              gdip::Unit source_unit,
                                                              const EnumerateMetafileProc& callback,
                                                              const ImageAttributes& attributes) {
  return with(metafile, [&](gdip::Graphics& g, const gdip::Metafile& m) {
    return gdip::enumerate_metafile_src_rect_dest_rect_i(g, m, destination, source, source_unit, callback,
                                                         attributes_of(attributes));
  });
}

// ---- Clipping ------------------------------------------------------------------------------

bool GdiplusGraphics::set_clip(const GdiplusGraphics& other, gdip::CombineMode mode) {
  const gdip::Graphics* o = other.get_native_handle();
  return act([&](gdip::Graphics& g) { return gdip::set_clip_graphics(g, *o, mode); }, o);
}

bool GdiplusGraphics::set_clip_path(const Path& path, gdip::CombineMode mode) {
  const gdip::GraphicsPath* p = path.get_native_handle();
  return act([&](gdip::Graphics& g) { return gdip::set_clip_path(g, *p, mode); }, p);
}

bool GdiplusGraphics::set_clip_rect(float x, float y, float width, float height, gdip::CombineMode mode) {
  return act([&](gdip::Graphics& g) { return gdip::set_clip_rect(g, x, y, width, height, mode); });
}

bool GdiplusGraphics::set_clip_rect_i(int x, int y, int width, int height, gdip::CombineMode mode) {
  return act([&](gdip::Graphics& g) { return gdip::set_clip_rect_i(g, x, y, width, height, mode); });
}

bool GdiplusGraphics::set_clip_region(const Region& region, gdip::CombineMode mode) {
  const gdip::Region* r = region.get_native_handle();
  return act([&](gdip::Graphics& g) { return gdip::set_clip_region(g, *r, mode); }, r);
}

bool GdiplusGraphics::set_clip_hrgn(const cairo_region_t* region, gdip::CombineMode mode) {
  return act([&](gdip::Graphics& g) { return gdip::set_clip_hrgn(g, region, mode); });
}

bool GdiplusGraphics::reset_clip() {
  return act([&](gdip::Graphics& g) { return gdip::reset_clip(g); });
}

bool GdiplusGraphics::translate_clip(float dx, float dy) {
  return act([&](gdip::Graphics& g) { return gdip::translate_clip(g, dx, dy); });
}

bool GdiplusGraphics::translate_clip_i(int dx, int dy) {
  return act([&](gdip::Graphics& g) { return gdip::translate_clip_i(g, dx, dy); });
}

bool GdiplusGraphics::get_clip(Region& region) const {
  gdip::Region* r = region.get_native_handle();
  return act([&](gdip::Graphics& g) { return gdip::get_clip(g, *r); }, r);
}

gdip::RectF GdiplusGraphics::get_clip_bounds() const {
  return read<gdip::RectF>([](gdip::Graphics& g, gdip::RectF& v) { return gdip::get_clip_bounds(g, v); });
}

gdip::Rect GdiplusGraphics::get_clip_bounds_i() const {
  return read<gdip::Rect>(
      [](gdip::Graphics& g, gdip::Rect& v) { return gdip::get_clip_bounds_i(g, v); });
}

gdip::RectF GdiplusGraphics::get_visible_clip_bounds() const {
  return read<gdip::RectF>([](gdip::Graphics& g, gdip::RectF& v) { return gdip::get_visible_clip_bounds(g, v); });
}

gdip::Rect GdiplusGraphics::get_visible_clip_bounds_i() const {
  return read<gdip::Rect>(
      [](gdip::Graphics& g, gdip::Rect& v) { return gdip::get_visible_clip_bounds_i(g, v); });
}

bool GdiplusGraphics::is_clip_empty() const {
  return read<bool>([](gdip::Graphics& g, bool& v) { return gdip::is_clip_empty(g, v); });
}

bool GdiplusGraphics::is_visible_clip_empty() const {
  return read<bool>([](gdip::Graphics& g, bool& v) { return gdip::is_visible_clip_empty(g, v); });
}

bool GdiplusGraphics::is_visible_point(float x, float y) const {
  return read<bool>([&](gdip::Graphics& g, bool& v) { return gdip::is_visible_point(g, x, y, v); });
}

bool GdiplusGraphics::is_visible_point_i(int x, int y) const {
  return read<bool>([&](gdip::Graphics& g, bool& v) { return gdip::is_visible_point_i(g, x, y, v); });
}

bool GdiplusGraphics::is_visible_rect(float x, float y, float width, float height) const {
  return read<bool>([&](gdip::Graphics& g, bool& v) { return gdip::is_visible_rect(g, x, y, width, height, v); });
}

bool GdiplusGraphics::is_visible_rect_i(int x, int y, int width, int height) const {
  return read<bool>(
      [&](gdip::Graphics& g, bool& v) { return gdip::is_visible_rect_i(g, x, y, width, height, v); });
}

// ---- States, containers and comments -------------------------------------------------------

unsigned GdiplusGraphics::save() {
  return read<unsigned>([](gdip::Graphics& g, unsigned& v) { return gdip::save_graphics(g, v); });
}

bool GdiplusGraphics::restore(unsigned state) {
  return act([&](gdip::Graphics& g) { return gdip::restore_graphics(g, state); });
}

unsigned GdiplusGraphics::begin_container(const gdip::RectF& destination, const gdip::RectF& source,
                                          gdip::Unit unit) {
  return read<unsigned>(
      [&](gdip::Graphics& g, unsigned& v) { return gdip::begin_container(g, destination, source, unit, v); });
}

unsigned GdiplusGraphics::begin_container_i(const gdip::Rect& destination,
                                            const gdip::Rect& source, gdip::Unit unit) {
  return read<unsigned>(
      [&](gdip::Graphics& g, unsigned& v) { return gdip::begin_container_i(g, destination, source, unit, v); });
}

unsigned GdiplusGraphics::begin_container2() {
  return read<unsigned>([](gdip::Graphics& g, unsigned& v) { return gdip::begin_container2(g, v); });
}

bool GdiplusGraphics::end_container(unsigned state) {
  return act([&](gdip::Graphics& g) { return gdip::end_container(g, state); });
}

bool GdiplusGraphics::comment(std::span<const std::uint8_t> data) {
  return act([&](gdip::Graphics& g) { return gdip::comment(g, data); });
}

}  // namespace gdiplus
