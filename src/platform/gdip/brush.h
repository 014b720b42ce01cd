// Brushes: what fills (and pens) are painted with: a solid colour, a linear gradient,
// a gradient from a path's centre to its outline, or a tiled picture.
#pragma once

#include "platform/gdip/cairo_ptr.h"
#include "platform/gdip/image.h"
#include "platform/gdip/matrix.h"
#include "platform/gdip/path.h"
#include "platform/gdip/rect.h"
#include "platform/gdip/types.h"

#include <cairo.h>

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace gdip {

enum class WrapMode {
  Tile = 0,
  TileFlipX = 1,
  TileFlipY = 2,
  TileFlipXY = 3,
  Clamp = 4,
};

enum class LinearGradientMode {
  Horizontal = 0,
  Vertical = 1,
  ForwardDiagonal = 2,
  BackwardDiagonal = 3,
};

// A brush sets itself as the source of a cairo context. Held by std::unique_ptr.
class Brush {
 public:
  virtual ~Brush() = default;
  Brush& operator=(const Brush&) = delete;

  virtual BrushType type() const = 0;
  virtual std::unique_ptr<Brush> clone() const = 0;
  // Makes this brush the source of cr, its coordinates those of cr's user space.
  virtual void set_as_source(cairo_t* cr) const = 0;

 protected:
  Brush() = default;
  Brush(const Brush&) = default;  // for clone()
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(Argb colour) : colour_(colour) {}

  Argb colour() const { return colour_; }
  void set_colour(Argb colour) { colour_ = colour; }

  BrushType type() const override { return BrushType::SolidColor; }
  std::unique_ptr<Brush> clone() const override { return std::make_unique<SolidBrush>(colour_); }
  void set_as_source(cairo_t* cr) const override;

 private:
  Argb colour_;
};

// Colours at positions 0 to 1 along a gradient.
struct ColourStop {
  float position;
  Argb colour;
};

// Factors (0: the first colour, 1: the second) at positions 0 to 1.
struct Blend {
  std::vector<float> factors;
  std::vector<float> positions;
};

// A gradient whose colour changes along one direction: position 0 has the first colour,
// position 1 the second, and the lines of equal colour are parallel. Beyond 0 and 1 the
// wrap mode repeats (Tile, TileFlipY), mirrors (TileFlipX, TileFlipXY) or extends
// (Clamp) it.
class LineGradientBrush : public Brush {
 public:
  // to_position maps a point of the brush's space to (position, anything): only its
  // first output is used, and the matrix must be invertible.
  LineGradientBrush(const Matrix& to_position, const RectF& rect, Argb colour1, Argb colour2, WrapMode wrap)
      : to_position_(to_position), rect_(rect), colours_{colour1, colour2}, wrap_(wrap) {}

  BrushType type() const override { return BrushType::LinearGradient; }
  std::unique_ptr<Brush> clone() const override { return std::make_unique<LineGradientBrush>(*this); }
  void set_as_source(cairo_t* cr) const override;

  // The stops the gradient is painted with: the preset colours, else the blend applied
  // to the two colours, else the two colours; finer when gamma-corrected.
  std::vector<ColourStop> stops() const;

  Argb colour1() const { return colours_[0]; }
  Argb colour2() const { return colours_[1]; }
  void set_colours(Argb c1, Argb c2) { colours_ = {c1, c2}; }
  const RectF& rect() const { return rect_; }
  WrapMode wrap_mode() const { return wrap_; }
  void set_wrap_mode(WrapMode mode) { wrap_ = mode; }
  bool gamma_correction() const { return gamma_; }
  void set_gamma_correction(bool use) { gamma_ = use; }
  const Blend& blend() const { return blend_; }
  // Replaces the preset colours, if any.
  void set_blend(Blend blend);
  const std::vector<ColourStop>& preset() const { return preset_; }
  // Replaces the blend, if any.
  void set_preset(std::vector<ColourStop> preset);
  const Matrix& transform() const { return transform_; }
  Matrix& transform() { return transform_; }

  LineGradientBrush(const LineGradientBrush&) = default;

 private:
  Matrix to_position_;
  RectF rect_;
  std::array<Argb, 2> colours_;
  WrapMode wrap_;
  bool gamma_ = false;
  Blend blend_;
  std::vector<ColourStop> preset_;
  Matrix transform_;
};

// A gradient from a centre point to the outline of a path: the centre has the centre
// colour, each point of the outline its surround colour (the last one repeats for
// points without one), blended linearly in between. Outside the outline a Clamp brush
// paints nothing; the tiling modes repeat the outline's bounds. A new brush has a black
// centre, a white outline and its centre point at the outline's centroid.
class PathGradientBrush : public Brush {
 public:
  PathGradientBrush(GraphicsPath boundary, WrapMode wrap);

  BrushType type() const override { return BrushType::PathGradient; }
  std::unique_ptr<Brush> clone() const override { return std::make_unique<PathGradientBrush>(*this); }
  void set_as_source(cairo_t* cr) const override;

  const GraphicsPath& boundary() const { return boundary_; }
  Argb centre_colour() const { return centre_colour_; }
  void set_centre_colour(Argb colour) { centre_colour_ = colour; }
  const std::vector<Argb>& surround_colours() const { return surround_; }
  void set_surround_colours(std::vector<Argb> colours) { surround_ = std::move(colours); }
  PointF centre_point() const { return centre_; }
  void set_centre_point(PointF p) { centre_ = p; }
  WrapMode wrap_mode() const { return wrap_; }
  void set_wrap_mode(WrapMode mode) { wrap_ = mode; }
  PointF focus_scales() const { return focus_scales_; }
  void set_focus_scales(PointF scales) { focus_scales_ = scales; }
  bool gamma_correction() const { return gamma_; }
  void set_gamma_correction(bool use) { gamma_ = use; }
  const Matrix& transform() const { return transform_; }
  Matrix& transform() { return transform_; }
  // The bounds of the outline's points.
  RectF rect() const;

  PathGradientBrush(const PathGradientBrush&) = default;

 private:
  // The mesh painting the outline's area, in the brush's space.
  PatternPtr mesh() const;

  GraphicsPath boundary_;
  Argb centre_colour_ = 0xFF000000;
  std::vector<Argb> surround_{0xFFFFFFFF};
  PointF centre_;
  WrapMode wrap_;
  PointF focus_scales_{0, 0};
  bool gamma_ = false;
  Matrix transform_;
};

// A picture repeated (or mirrored, or shown once for Clamp) from the origin of the
// brush's space.
class TextureBrush : public Brush {
 public:
  TextureBrush(SurfacePtr picture, WrapMode wrap);

  BrushType type() const override { return BrushType::TextureFill; }
  std::unique_ptr<Brush> clone() const override;
  void set_as_source(cairo_t* cr) const override;

  cairo_surface_t* picture() const { return picture_.get(); }
  WrapMode wrap_mode() const { return wrap_; }
  void set_wrap_mode(WrapMode mode) { wrap_ = mode; }
  const Matrix& transform() const { return transform_; }
  Matrix& transform() { return transform_; }

 private:
  SurfacePtr picture_;
  WrapMode wrap_;
  Matrix transform_;
};

// Makes colour (straight ARGB) the source of cr.
void set_source_argb(cairo_t* cr, Argb colour);

Status create_solid_fill(Argb colour, std::unique_ptr<SolidBrush>& out);
Status get_solid_fill_color(const SolidBrush& brush, Argb& colour);
Status set_solid_fill_color(SolidBrush& brush, Argb colour);
Status clone_brush(const Brush& brush, std::unique_ptr<Brush>& out);
Status get_brush_type(const Brush& brush, BrushType& type);

// Linear gradients. A gradient made from points runs from point1 (colour1) to point2
// (colour2); from a rectangle, across it in the mode's direction (the diagonal modes
// from one corner to the opposite one, the middle colour on the other diagonal), or
// along angle degrees (clockwise), from the corner first met to the one met last; with
// angle_scalable the angle is taken in the rectangle stretched to a square. Points
// that coincide, or an empty rectangle, are refused (OutOfMemory, as GDI+ answers).
Status create_line_brush(const PointF& point1, const PointF& point2, Argb colour1, Argb colour2, WrapMode wrap,
                         std::unique_ptr<LineGradientBrush>& out);
Status create_line_brush_i(const Point& point1, const Point& point2, Argb colour1, Argb colour2, WrapMode wrap,
                           std::unique_ptr<LineGradientBrush>& out);
Status create_line_brush_from_rect(const RectF& rect, Argb colour1, Argb colour2, LinearGradientMode mode,
                                   WrapMode wrap, std::unique_ptr<LineGradientBrush>& out);
Status create_line_brush_from_rect_with_angle(const RectF& rect, Argb colour1, Argb colour2, float angle,
                                              bool angle_scalable, WrapMode wrap,
                                              std::unique_ptr<LineGradientBrush>& out);
// Integer rectangles, as the float forms take them.
Status create_line_brush_from_rect_i(const Rect& rect, Argb colour1, Argb colour2,
                                     LinearGradientMode mode, WrapMode wrap, std::unique_ptr<LineGradientBrush>& out);
Status create_line_brush_from_rect_with_angle_i(const Rect& rect, Argb colour1, Argb colour2,
                                                float angle, bool angle_scalable, WrapMode wrap,
                                                std::unique_ptr<LineGradientBrush>& out);
Status set_line_colors(LineGradientBrush& brush, Argb colour1, Argb colour2);
Status get_line_colors(const LineGradientBrush& brush, Argb& colour1, Argb& colour2);
Status get_line_rect(const LineGradientBrush& brush, RectF& rect);
// The rectangle's edges rounded to the nearest whole numbers.
Status get_line_rect_i(const LineGradientBrush& brush, Rect& rect);
Status set_line_gamma_correction(LineGradientBrush& brush, bool use);
Status get_line_gamma_correction(const LineGradientBrush& brush, bool& use);
// Factors at positions: at least two, positions rising from 0 to 1, factors in 0..1,
// both of the same length; otherwise InvalidParameter and the brush is unchanged.
Status set_line_blend(LineGradientBrush& brush, std::span<const float> factors, std::span<const float> positions);
Status get_line_blend_count(const LineGradientBrush& brush, int& count);
// The spans must hold the count; InsufficientBuffer otherwise.
Status get_line_blend(const LineGradientBrush& brush, std::span<float> factors, std::span<float> positions);
// Colours at positions, with the same rules as set_line_blend.
Status set_line_preset_blend(LineGradientBrush& brush, std::span<const Argb> colours,
                             std::span<const float> positions);
Status get_line_preset_blend_count(const LineGradientBrush& brush, int& count);
Status get_line_preset_blend(const LineGradientBrush& brush, std::span<Argb> colours, std::span<float> positions);
// A bell-shaped (sigma) or triangular (linear) blend peaking at focus (0..1) with the
// factor scale (0..1).
Status set_line_sigma_blend(LineGradientBrush& brush, float focus, float scale);
Status set_line_linear_blend(LineGradientBrush& brush, float focus, float scale);
Status set_line_wrap_mode(LineGradientBrush& brush, WrapMode mode);
Status get_line_wrap_mode(const LineGradientBrush& brush, WrapMode& mode);
Status get_line_transform(const LineGradientBrush& brush, Matrix& matrix);
// InvalidParameter for a matrix without inverse.
Status set_line_transform(LineGradientBrush& brush, const Matrix& matrix);
Status reset_line_transform(LineGradientBrush& brush);
Status multiply_line_transform(LineGradientBrush& brush, const Matrix& matrix, MatrixOrder order = MatrixOrder::Prepend);
Status translate_line_transform(LineGradientBrush& brush, float dx, float dy, MatrixOrder order = MatrixOrder::Prepend);
Status scale_line_transform(LineGradientBrush& brush, float sx, float sy, MatrixOrder order = MatrixOrder::Prepend);
Status rotate_line_transform(LineGradientBrush& brush, float angle, MatrixOrder order = MatrixOrder::Prepend);

// Path gradients. From points (at least 2) with the wrap mode, or from a path (Clamp);
// the centre point starts at the mean of the outline's points.
Status create_path_gradient(std::span<const PointF> points, WrapMode wrap, std::unique_ptr<PathGradientBrush>& out);
Status create_path_gradient_i(std::span<const Point> points, WrapMode wrap, std::unique_ptr<PathGradientBrush>& out);
Status create_path_gradient_from_path(const GraphicsPath& path, std::unique_ptr<PathGradientBrush>& out);
Status get_path_gradient_center_color(const PathGradientBrush& brush, Argb& colour);
Status set_path_gradient_center_color(PathGradientBrush& brush, Argb colour);
// At most one colour per point of the outline; InvalidParameter otherwise.
Status set_path_gradient_surround_colors_with_count(PathGradientBrush& brush, std::span<const Argb> colours);
Status get_path_gradient_surround_colors_with_count(const PathGradientBrush& brush, std::vector<Argb>& colours);
Status get_path_gradient_surround_color_count(const PathGradientBrush& brush, int& count);
Status get_path_gradient_point_count(const PathGradientBrush& brush, int& count);
Status get_path_gradient_center_point(const PathGradientBrush& brush, PointF& point);
Status set_path_gradient_center_point(PathGradientBrush& brush, const PointF& point);
Status get_path_gradient_rect(const PathGradientBrush& brush, RectF& rect);
Status get_path_gradient_wrap_mode(const PathGradientBrush& brush, WrapMode& mode);
Status set_path_gradient_wrap_mode(PathGradientBrush& brush, WrapMode mode);
Status get_path_gradient_focus_scales(const PathGradientBrush& brush, float& x, float& y);
Status set_path_gradient_focus_scales(PathGradientBrush& brush, float x, float y);
Status get_path_gradient_gamma_correction(const PathGradientBrush& brush, bool& use);
Status set_path_gradient_gamma_correction(PathGradientBrush& brush, bool use);
Status get_path_gradient_transform(const PathGradientBrush& brush, Matrix& matrix);
Status set_path_gradient_transform(PathGradientBrush& brush, const Matrix& matrix);
Status reset_path_gradient_transform(PathGradientBrush& brush);
Status multiply_path_gradient_transform(PathGradientBrush& brush, const Matrix& matrix,
                                        MatrixOrder order = MatrixOrder::Prepend);
Status translate_path_gradient_transform(PathGradientBrush& brush, float dx, float dy,
                                         MatrixOrder order = MatrixOrder::Prepend);
Status scale_path_gradient_transform(PathGradientBrush& brush, float sx, float sy,
                                     MatrixOrder order = MatrixOrder::Prepend);
Status rotate_path_gradient_transform(PathGradientBrush& brush, float angle, MatrixOrder order = MatrixOrder::Prepend);

// Textures: a copy of the image's active frame (create_texture) or of an area of it,
// which must lie inside the image (create_texture2).
Status create_texture(const Image& image, WrapMode wrap, std::unique_ptr<TextureBrush>& out);
Status create_texture2(const Image& image, WrapMode wrap, float x, float y, float width, float height,
                       std::unique_ptr<TextureBrush>& out);
// A bitmap holding a copy of the brush's picture.
Status get_texture_image(const TextureBrush& brush, std::unique_ptr<Image>& image);
Status get_texture_wrap_mode(const TextureBrush& brush, WrapMode& mode);
Status set_texture_wrap_mode(TextureBrush& brush, WrapMode mode);
Status get_texture_transform(const TextureBrush& brush, Matrix& matrix);
Status set_texture_transform(TextureBrush& brush, const Matrix& matrix);
Status reset_texture_transform(TextureBrush& brush);
Status multiply_texture_transform(TextureBrush& brush, const Matrix& matrix, MatrixOrder order = MatrixOrder::Prepend);
Status translate_texture_transform(TextureBrush& brush, float dx, float dy, MatrixOrder order = MatrixOrder::Prepend);
Status scale_texture_transform(TextureBrush& brush, float sx, float sy, MatrixOrder order = MatrixOrder::Prepend);
Status rotate_texture_transform(TextureBrush& brush, float angle, MatrixOrder order = MatrixOrder::Prepend);

}  // namespace gdip
