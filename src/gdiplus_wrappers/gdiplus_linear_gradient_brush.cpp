#include "gdiplus_wrappers/gdiplus_linear_gradient_brush.h"

namespace gdiplus {

namespace {

constexpr gdip::WrapMode NEW_BRUSH_WRAP = gdip::WrapMode::Tile;

}  // namespace

gdip::LineGradientBrush* GdiplusLinearGradientBrush::gradient() const {
  auto* brush = dynamic_cast<gdip::LineGradientBrush*>(handle_.get());
  if (!brush) record_status(gdip::Status::InvalidParameter);
  return brush;
}

GdiplusLinearGradientBrush GdiplusLinearGradientBrush::clone() const {
  GdiplusLinearGradientBrush copy;
  if (handle_) copy.set_native_handle(handle_->clone());
  return copy;
}

bool GdiplusLinearGradientBrush::hold(gdip::Status status, std::unique_ptr<gdip::LineGradientBrush> brush) {
  set_native_handle(std::move(brush));
  return record_status(status);
}

bool GdiplusLinearGradientBrush::create(const gdip::PointF& point1, const gdip::PointF& point2, gdip::Argb colour1,
                                        gdip::Argb colour2) {
  std::unique_ptr<gdip::LineGradientBrush> brush;
  const gdip::Status s = gdip::create_line_brush(point1, point2, colour1, colour2, NEW_BRUSH_WRAP, brush);
  return hold(s, std::move(brush));
}

bool GdiplusLinearGradientBrush::create_i(const gdip::Point& point1, const gdip::Point& point2, gdip::Argb colour1,
                                          gdip::Argb colour2) {
  std::unique_ptr<gdip::LineGradientBrush> brush;
  const gdip::Status s = gdip::create_line_brush_i(point1, point2, colour1, colour2, NEW_BRUSH_WRAP, brush);
  return hold(s, std::move(brush));
}

bool GdiplusLinearGradientBrush::create_from_rect(const gdip::RectF& rect, gdip::Argb colour1, gdip::Argb colour2,
                                                  gdip::LinearGradientMode mode) {
  std::unique_ptr<gdip::LineGradientBrush> brush;
  const gdip::Status s = gdip::create_line_brush_from_rect(rect, colour1, colour2, mode, NEW_BRUSH_WRAP, brush);
  return hold(s, std::move(brush));
}

bool GdiplusLinearGradientBrush::create_from_rect_i(const gdip::Rect& rect, gdip::Argb colour1,
                                                    gdip::Argb colour2, gdip::LinearGradientMode mode) {
  std::unique_ptr<gdip::LineGradientBrush> brush;
  const gdip::Status s = gdip::create_line_brush_from_rect_i(rect, colour1, colour2, mode, NEW_BRUSH_WRAP, brush);
  return hold(s, std::move(brush));
}

bool GdiplusLinearGradientBrush::create_from_rect_with_angle(const gdip::RectF& rect, gdip::Argb colour1,
                                                             gdip::Argb colour2, float angle, bool angle_scalable) {
  std::unique_ptr<gdip::LineGradientBrush> brush;
  const gdip::Status s = gdip::create_line_brush_from_rect_with_angle(rect, colour1, colour2, angle, angle_scalable,
                                                                      NEW_BRUSH_WRAP, brush);
  return hold(s, std::move(brush));
}

bool GdiplusLinearGradientBrush::create_from_rect_with_angle_i(const gdip::Rect& rect, gdip::Argb colour1,
                                                               gdip::Argb colour2, float angle,
                                                               bool angle_scalable) {
  std::unique_ptr<gdip::LineGradientBrush> brush;
  const gdip::Status s = gdip::create_line_brush_from_rect_with_angle_i(rect, colour1, colour2, angle,
                                                                        angle_scalable, NEW_BRUSH_WRAP, brush);
  return hold(s, std::move(brush));
}

bool GdiplusLinearGradientBrush::get_colors(gdip::Argb& colour1, gdip::Argb& colour2) const {
  colour1 = colour2 = 0;
  const gdip::LineGradientBrush* brush = gradient();
  if (!brush) return false;
  gdip::Argb c1 = 0, c2 = 0;
  if (!record_status(gdip::get_line_colors(*brush, c1, c2))) return false;
  colour1 = c1;
  colour2 = c2;
  return true;
}

bool GdiplusLinearGradientBrush::set_colors(gdip::Argb colour1, gdip::Argb colour2) {
  gdip::LineGradientBrush* brush = gradient();
  return brush && record_status(gdip::set_line_colors(*brush, colour1, colour2));
}

gdip::RectF GdiplusLinearGradientBrush::get_rect() const {
  gdip::RectF rect;
  const gdip::LineGradientBrush* brush = gradient();
  if (!brush || !record_status(gdip::get_line_rect(*brush, rect))) return {};
  return rect;
}

gdip::Rect GdiplusLinearGradientBrush::get_rect_i() const {
  gdip::Rect rect{};
  const gdip::LineGradientBrush* brush = gradient();
  if (!brush || !record_status(gdip::get_line_rect_i(*brush, rect))) return {};
  return rect;
}

bool GdiplusLinearGradientBrush::set_gamma_correction(bool use) {
  gdip::LineGradientBrush* brush = gradient();
  return brush && record_status(gdip::set_line_gamma_correction(*brush, use));
}

bool GdiplusLinearGradientBrush::get_gamma_correction() const {
  bool use = false;
  const gdip::LineGradientBrush* brush = gradient();
  return brush && record_status(gdip::get_line_gamma_correction(*brush, use)) && use;
}

bool GdiplusLinearGradientBrush::set_blend(std::span<const float> factors, std::span<const float> positions) {
  gdip::LineGradientBrush* brush = gradient();
  if (!brush) return false;
  if (factors.size() != positions.size()) return record_status(gdip::Status::InvalidParameter);
  return record_status(gdip::set_line_blend(*brush, factors, positions));
}

int GdiplusLinearGradientBrush::get_blend(std::vector<float>& factors, std::vector<float>& positions) const {
  const gdip::LineGradientBrush* brush = gradient();
  if (!brush) return 0;
  int count = 0;
  if (!record_status(gdip::get_line_blend_count(*brush, count))) return 0;
  factors.assign(static_cast<std::size_t>(count), 0.0f);
  positions.assign(static_cast<std::size_t>(count), 0.0f);
  record_status(gdip::get_line_blend(*brush, factors, positions));
  return count;
}

bool GdiplusLinearGradientBrush::set_preset_blend(std::span<const gdip::Argb> colours,
                                                  std::span<const float> positions) {
  gdip::LineGradientBrush* brush = gradient();
  if (!brush) return false;
  if (colours.size() != positions.size()) return record_status(gdip::Status::InvalidParameter);
  return record_status(gdip::set_line_preset_blend(*brush, colours, positions));
}

int GdiplusLinearGradientBrush::get_preset_blend(std::vector<gdip::Argb>& colours,
                                                 std::vector<float>& positions) const {
  const gdip::LineGradientBrush* brush = gradient();
  if (!brush) return 0;
  int count = 0;
  if (!record_status(gdip::get_line_preset_blend_count(*brush, count))) return 0;
  colours.assign(static_cast<std::size_t>(count), 0u);
  positions.assign(static_cast<std::size_t>(count), 0.0f);
  record_status(gdip::get_line_preset_blend(*brush, colours, positions));
  return count;
}

bool GdiplusLinearGradientBrush::set_sigma_blend(float focus, float scale) {
  gdip::LineGradientBrush* brush = gradient();
  return brush && record_status(gdip::set_line_sigma_blend(*brush, focus, scale));
}

bool GdiplusLinearGradientBrush::set_linear_blend(float focus, float scale) {
  gdip::LineGradientBrush* brush = gradient();
  return brush && record_status(gdip::set_line_linear_blend(*brush, focus, scale));
}

gdip::WrapMode GdiplusLinearGradientBrush::get_wrap_mode() const {
  gdip::WrapMode mode = gdip::WrapMode::Tile;
  const gdip::LineGradientBrush* brush = gradient();
  if (!brush || !record_status(gdip::get_line_wrap_mode(*brush, mode))) return gdip::WrapMode::Tile;
  return mode;
}

bool GdiplusLinearGradientBrush::set_wrap_mode(gdip::WrapMode mode) {
  gdip::LineGradientBrush* brush = gradient();
  return brush && record_status(gdip::set_line_wrap_mode(*brush, mode));
}

bool GdiplusLinearGradientBrush::get_transform(GdiplusObject<gdip::Matrix>& matrix) const {
  const gdip::LineGradientBrush* brush = gradient();
  if (!brush) return false;
  gdip::Matrix* m = matrix.get_native_handle();
  if (!m) return record_status(gdip::Status::InvalidParameter);
  return record_status(gdip::get_line_transform(*brush, *m));
}

bool GdiplusLinearGradientBrush::set_transform(const GdiplusObject<gdip::Matrix>& matrix) {
  gdip::LineGradientBrush* brush = gradient();
  if (!brush) return false;
  const gdip::Matrix* m = matrix.get_native_handle();
  if (!m) return record_status(gdip::Status::InvalidParameter);
  return record_status(gdip::set_line_transform(*brush, *m));
}

bool GdiplusLinearGradientBrush::reset_transform() {
  gdip::LineGradientBrush* brush = gradient();
  return brush && record_status(gdip::reset_line_transform(*brush));
}

bool GdiplusLinearGradientBrush::multiply_transform(const GdiplusObject<gdip::Matrix>& matrix,
                                                    gdip::MatrixOrder order) {
  gdip::LineGradientBrush* brush = gradient();
  if (!brush) return false;
  const gdip::Matrix* m = matrix.get_native_handle();
  if (!m) return record_status(gdip::Status::InvalidParameter);
  return record_status(gdip::multiply_line_transform(*brush, *m, order));
}

bool GdiplusLinearGradientBrush::translate_transform(float dx, float dy, gdip::MatrixOrder order) {
  gdip::LineGradientBrush* brush = gradient();
  return brush && record_status(gdip::translate_line_transform(*brush, dx, dy, order));
}

bool GdiplusLinearGradientBrush::scale_transform(float sx, float sy, gdip::MatrixOrder order) {
  gdip::LineGradientBrush* brush = gradient();
  return brush && record_status(gdip::scale_line_transform(*brush, sx, sy, order));
}

bool GdiplusLinearGradientBrush::rotate_transform(float angle, gdip::MatrixOrder order) {
  gdip::LineGradientBrush* brush = gradient();
  return brush && record_status(gdip::rotate_line_transform(*brush, angle, order));
}

}  // namespace gdiplus
