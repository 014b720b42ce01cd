// A brush whose colour changes along one direction: from a first colour to a second
// one, or through preset colours at positions, repeated beyond its ends by its wrap
// mode. New brushes tile (wrap mode Tile).
#pragma once

#include "gdiplus_wrappers/gdiplus_brush.h"

#include <span>
#include <vector>

namespace gdiplus {

class GdiplusLinearGradientBrush : public GdiplusBrush {
 public:
  GdiplusLinearGradientBrush() = default;

  // A wrapper holding a separate copy of the brush (empty when this one holds none).
  // Stores no status.
  GdiplusLinearGradientBrush clone() const;

  // Creation; each holds the new brush, releasing one held before. Coinciding points
  // or an empty rectangle are refused.
  bool create(const gdip::PointF& point1, const gdip::PointF& point2, gdip::Argb colour1, gdip::Argb colour2);
  bool create_i(const gdip::Point& point1, const gdip::Point& point2, gdip::Argb colour1, gdip::Argb colour2);
  bool create_from_rect(const gdip::RectF& rect, gdip::Argb colour1, gdip::Argb colour2,
                        gdip::LinearGradientMode mode = gdip::LinearGradientMode::Horizontal);
  bool create_from_rect_i(const gdip::Rect& rect, gdip::Argb colour1, gdip::Argb colour2,
                          gdip::LinearGradientMode mode = gdip::LinearGradientMode::Horizontal);
  // Along angle degrees (clockwise); angle_scalable takes it in the rectangle
  // stretched to a square.
  bool create_from_rect_with_angle(const gdip::RectF& rect, gdip::Argb colour1, gdip::Argb colour2, float angle,
                                   bool angle_scalable = false);
  bool create_from_rect_with_angle_i(const gdip::Rect& rect, gdip::Argb colour1, gdip::Argb colour2,
                                     float angle, bool angle_scalable = false);

  // The end colours; on failure both are set to 0.
  bool get_colors(gdip::Argb& colour1, gdip::Argb& colour2) const;
  bool set_colors(gdip::Argb colour1, gdip::Argb colour2);
  // The gradient's rectangle; all zero on failure.
  gdip::RectF get_rect() const;
  gdip::Rect get_rect_i() const;
  bool set_gamma_correction(bool use);
  bool get_gamma_correction() const;

  // Blend factors (0: first colour, 1: second) at positions rising from 0 to 1: at
  // least two, the same number of each, else InvalidParameter and the brush unchanged.
  bool set_blend(std::span<const float> factors, std::span<const float> positions);
  // Replaces both arrays by the blend (count elements each) and returns count; when the
  // count cannot be read, returns 0 and leaves both arrays as they were.
  int get_blend(std::vector<float>& factors, std::vector<float>& positions) const;
  // Colours at positions, with the rules of set_blend (so a single stop is refused).
  bool set_preset_blend(std::span<const gdip::Argb> colours, std::span<const float> positions);
  int get_preset_blend(std::vector<gdip::Argb>& colours, std::vector<float>& positions) const;
  // A bell-shaped (sigma) or triangular (linear) blend peaking at focus (0..1).
  bool set_sigma_blend(float focus, float scale);
  bool set_linear_blend(float focus, float scale);

  // Tile (0) when the call fails.
  gdip::WrapMode get_wrap_mode() const;
  bool set_wrap_mode(gdip::WrapMode mode);

  // The brush transform. get_transform copies it into the matrix the matrix object
  // holds (which must hold one); the object keeps its matrix.
  bool get_transform(GdiplusObject<gdip::Matrix>& matrix) const;
  bool set_transform(const GdiplusObject<gdip::Matrix>& matrix);
  bool reset_transform();
  bool multiply_transform(const GdiplusObject<gdip::Matrix>& matrix,
                          gdip::MatrixOrder order = gdip::MatrixOrder::Prepend);
  bool translate_transform(float dx, float dy, gdip::MatrixOrder order = gdip::MatrixOrder::Prepend);
  bool scale_transform(float sx, float sy, gdip::MatrixOrder order = gdip::MatrixOrder::Prepend);
  bool rotate_transform(float angle, gdip::MatrixOrder order = gdip::MatrixOrder::Prepend);

 private:
  // The held brush as a gradient; null, with InvalidParameter recorded, when none is
  // held or the brush held is of another kind.
  gdip::LineGradientBrush* gradient() const;
  bool hold(gdip::Status status, std::unique_ptr<gdip::LineGradientBrush> brush);
};

}  // namespace gdiplus
