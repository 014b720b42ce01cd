#include "platform/gdip/brush.h"

#include "platform/gdi/gdi.h"
#include "platform/gdip/path_internal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gdip {

namespace {

double channel(Argb c, int shift) { return ((c >> shift) & 0xFF) / 255.0; }

void add_stop(cairo_pattern_t* p, double position, Argb c) {
  cairo_pattern_add_color_stop_rgba(p, position, channel(c, 16), channel(c, 8), channel(c, 0), channel(c, 24));
}

std::uint32_t mix_channel(Argb a, Argb b, int shift, double t, bool gamma) {
  const double x = channel(a, shift), y = channel(b, shift);
  double v = gamma ? std::pow((1 - t) * std::pow(x, 2.2) + t * std::pow(y, 2.2), 1 / 2.2) : (1 - t) * x + t * y;
  return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// The colour t of the way from a to b (straight channels; colour channels in linear
// light when gamma-corrected).
Argb mix(Argb a, Argb b, double t, bool gamma = false) {
  return (mix_channel(a, b, 24, t, false) << 24) | (mix_channel(a, b, 16, t, gamma) << 16) |
         (mix_channel(a, b, 8, t, gamma) << 8) | mix_channel(a, b, 0, t, gamma);
}

bool valid(WrapMode mode) { return static_cast<int>(mode) >= 0 && static_cast<int>(mode) <= 4; }

// Positions rising from 0 to 1, at least two of them.
bool valid_positions(std::span<const float> positions) {
  if (positions.size() < 2 || positions.front() != 0.0f || positions.back() != 1.0f) return false;
  for (std::size_t i = 1; i < positions.size(); ++i)
    if (!(positions[i] >= positions[i - 1])) return false;
  return true;
}

cairo_extend_t extend_of(WrapMode mode, bool flips_along) {
  switch (mode) {
    case WrapMode::Clamp:
      return CAIRO_EXTEND_PAD;
    case WrapMode::TileFlipXY:
      return CAIRO_EXTEND_REFLECT;
    case WrapMode::TileFlipX:
      return flips_along ? CAIRO_EXTEND_REFLECT : CAIRO_EXTEND_REPEAT;
    default:
      return CAIRO_EXTEND_REPEAT;
  }
}

// The pattern matrix (user space to the brush's space) of a brush transform.
Matrix user_to_brush(const Matrix& transform) {
  Matrix m = transform;
  if (!m.invert()) m = Matrix();
  return m;
}

void set_pattern_matrix(cairo_pattern_t* p, const Matrix& m) {
  const cairo_matrix_t c = m.to_cairo();
  cairo_pattern_set_matrix(p, &c);
}

// u = a x + b y + c as a position matrix (its second output keeps it invertible).
Matrix position_matrix(double a, double b, double c) { return Matrix(float(a), float(-b), float(b), float(a), float(c), 0); }

using path_internal::finite;

// The transform operations of the brushes that have a transform (line and path
// gradients, textures).
template <class B>
Status get_transform(const B& brush, Matrix& matrix) {
  matrix = brush.transform();
  return Status::Ok;
}

template <class B>
Status change_transform(B& brush, const Matrix& changed) {
  if (!changed.is_invertible()) return Status::InvalidParameter;
  brush.transform() = changed;
  return Status::Ok;
}

template <class B>
Status multiply_transform(B& brush, const Matrix& matrix, MatrixOrder order) {
  if (!valid_order(order)) return Status::InvalidParameter;
  Matrix m = brush.transform();
  m.multiply(matrix, order);
  return change_transform(brush, m);
}

}  // namespace

void set_source_argb(cairo_t* cr, Argb colour) {
  cairo_set_source_rgba(cr, channel(colour, 16), channel(colour, 8), channel(colour, 0), channel(colour, 24));
}

void SolidBrush::set_as_source(cairo_t* cr) const { set_source_argb(cr, colour_); }

// ---- Linear gradients ----------------------------------------------------------------

void LineGradientBrush::set_blend(Blend blend) {
  blend_ = std::move(blend);
  preset_.clear();
}

void LineGradientBrush::set_preset(std::vector<ColourStop> preset) {
  preset_ = std::move(preset);
  blend_ = {};
}

std::vector<ColourStop> LineGradientBrush::stops() const {
  std::vector<ColourStop> stops;
  if (!preset_.empty()) {
    stops = preset_;
  } else if (!blend_.factors.empty()) {
    for (std::size_t i = 0; i < blend_.factors.size(); ++i)
      stops.push_back({blend_.positions[i], mix(colours_[0], colours_[1], blend_.factors[i], gamma_)});
  } else {
    stops = {{0, colours_[0]}, {1, colours_[1]}};
  }
  if (!gamma_) return stops;
  // Linear light between the stops, approximated by stops in between.
  constexpr int STEPS = 8;
  std::vector<ColourStop> fine{stops.front()};
  for (std::size_t i = 1; i < stops.size(); ++i) {
    const ColourStop a = stops[i - 1], b = stops[i];
    for (int k = 1; k <= STEPS; ++k) {
      const double t = double(k) / STEPS;
      fine.push_back({float(a.position + (b.position - a.position) * t), mix(a.colour, b.colour, t, true)});
    }
  }
  return fine;
}

void LineGradientBrush::set_as_source(cairo_t* cr) const {
  PatternPtr p(cairo_pattern_create_linear(0, 0, 1, 0));
  for (const ColourStop& s : stops()) add_stop(p.get(), s.position, s.colour);
  Matrix m = user_to_brush(transform_);
  m.multiply(to_position_, MatrixOrder::Append);
  set_pattern_matrix(p.get(), m);
  cairo_pattern_set_extend(p.get(), extend_of(wrap_, true));
  cairo_set_source(cr, p.get());
}

Status create_line_brush(const PointF& point1, const PointF& point2, Argb colour1, Argb colour2, WrapMode wrap,
                         std::unique_ptr<LineGradientBrush>& out) {
  if (!valid(wrap) || !finite({point1.x, point1.y, point2.x, point2.y})) return Status::InvalidParameter;
  const double dx = double(point2.x) - point1.x, dy = double(point2.y) - point1.y, len2 = dx * dx + dy * dy;
  if (!(len2 > 0)) return Status::OutOfMemory;
  const double a = dx / len2, b = dy / len2, c = -(a * point1.x + b * point1.y);
  const RectF rect{std::min(point1.x, point2.x), std::min(point1.y, point2.y), float(std::fabs(dx)),
                   float(std::fabs(dy))};
  out = std::make_unique<LineGradientBrush>(position_matrix(a, b, c), rect, colour1, colour2, wrap);
  return Status::Ok;
}

Status create_line_brush_i(const Point& point1, const Point& point2, Argb colour1, Argb colour2, WrapMode wrap,
                           std::unique_ptr<LineGradientBrush>& out) {
  return create_line_brush({float(point1.x), float(point1.y)}, {float(point2.x), float(point2.y)}, colour1, colour2,
                           wrap, out);
}

Status create_line_brush_from_rect(const RectF& rect, Argb colour1, Argb colour2, LinearGradientMode mode,
                                   WrapMode wrap, std::unique_ptr<LineGradientBrush>& out) {
  if (!valid(wrap) || !finite({rect.x, rect.y, rect.width, rect.height})) return Status::InvalidParameter;
  if (!(rect.width != 0) || !(rect.height != 0)) return Status::OutOfMemory;
  const double x = rect.x, y = rect.y, w = rect.width, h = rect.height;
  double a = 0, b = 0, c = 0;
  switch (mode) {
    case LinearGradientMode::Horizontal:
      a = 1 / w, c = -x / w;
      break;
    case LinearGradientMode::Vertical:
      b = 1 / h, c = -y / h;
      break;
    case LinearGradientMode::ForwardDiagonal:  // top-left to bottom-right
      a = 0.5 / w, b = 0.5 / h, c = -0.5 * (x / w + y / h);
      break;
    case LinearGradientMode::BackwardDiagonal:  // top-right to bottom-left
      a = -0.5 / w, b = 0.5 / h, c = 0.5 * ((x + w) / w - y / h);
      break;
    default:
      return Status::InvalidParameter;
  }
  out = std::make_unique<LineGradientBrush>(position_matrix(a, b, c), rect, colour1, colour2, wrap);
  return Status::Ok;
}

Status create_line_brush_from_rect_with_angle(const RectF& rect, Argb colour1, Argb colour2, float angle,
                                              bool angle_scalable, WrapMode wrap,
                                              std::unique_ptr<LineGradientBrush>& out) {
  if (!valid(wrap) || !finite({rect.x, rect.y, rect.width, rect.height, angle})) return Status::InvalidParameter;
  if (!(rect.width != 0) || !(rect.height != 0)) return Status::OutOfMemory;
  const double r = std::remainder(double(angle), 360.0) * std::numbers::pi / 180.0;
  double dx = std::cos(r), dy = std::sin(r);
  if (std::fabs(dx) < 1e-12) dx = 0;
  if (std::fabs(dy) < 1e-12) dy = 0;
  // The position is the projection on the direction, scaled so the corners met first
  // and last are 0 and 1. Scalable angles are taken in the unit square.
  const double sx = angle_scalable ? 1 / double(rect.width) : 1, sy = angle_scalable ? 1 / double(rect.height) : 1;
  const double ax = dx * sx, ay = dy * sy;  // projection coefficients in the brush's space
  double lo = INFINITY, hi = -INFINITY;
  for (double cx : {double(rect.x), double(rect.x) + rect.width})
    for (double cy : {double(rect.y), double(rect.y) + rect.height}) {
      const double v = ax * cx + ay * cy;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  if (!(hi > lo)) return Status::OutOfMemory;
  const double k = 1 / (hi - lo);
  out = std::make_unique<LineGradientBrush>(position_matrix(ax * k, ay * k, -lo * k), rect, colour1, colour2, wrap);
  return Status::Ok;
}

Status set_line_colors(LineGradientBrush& brush, Argb colour1, Argb colour2) {
  brush.set_colours(colour1, colour2);
  return Status::Ok;
}

Status get_line_colors(const LineGradientBrush& brush, Argb& colour1, Argb& colour2) {
  colour1 = brush.colour1();
  colour2 = brush.colour2();
  return Status::Ok;
}

Status get_line_rect(const LineGradientBrush& brush, RectF& rect) {
  rect = brush.rect();
  return Status::Ok;
}

Status get_line_rect_i(const LineGradientBrush& brush, Rect& rect) {
  const RectF& r = brush.rect();
  // Edges within half the int range, so that their difference fits as well.
  const auto round = [](double v) { return static_cast<int>(std::clamp(std::floor(v + 0.5), -1e9, 1e9)); };
  const int x = round(r.x), y = round(r.y);
  rect = {x, y, round(double(r.x) + r.width) - x, round(double(r.y) + r.height) - y};
  return Status::Ok;
}

Status create_line_brush_from_rect_i(const Rect& rect, Argb colour1, Argb colour2,
                                     LinearGradientMode mode, WrapMode wrap, std::unique_ptr<LineGradientBrush>& out) {
  const RectF r{float(rect.x), float(rect.y), float(rect.width), float(rect.height)};
  return create_line_brush_from_rect(r, colour1, colour2, mode, wrap, out);
}

Status create_line_brush_from_rect_with_angle_i(const Rect& rect, Argb colour1, Argb colour2,
                                                float angle, bool angle_scalable, WrapMode wrap,
                                                std::unique_ptr<LineGradientBrush>& out) {
  const RectF r{float(rect.x), float(rect.y), float(rect.width), float(rect.height)};
  return create_line_brush_from_rect_with_angle(r, colour1, colour2, angle, angle_scalable, wrap, out);
}

Status set_line_gamma_correction(LineGradientBrush& brush, bool use) {
  brush.set_gamma_correction(use);
  return Status::Ok;
}

Status get_line_gamma_correction(const LineGradientBrush& brush, bool& use) {
  use = brush.gamma_correction();
  return Status::Ok;
}

Status set_line_blend(LineGradientBrush& brush, std::span<const float> factors, std::span<const float> positions) {
  if (factors.size() != positions.size() || !valid_positions(positions)) return Status::InvalidParameter;
  for (float f : factors)
    if (!(f >= 0 && f <= 1)) return Status::InvalidParameter;
  brush.set_blend({{factors.begin(), factors.end()}, {positions.begin(), positions.end()}});
  return Status::Ok;
}

Status get_line_blend_count(const LineGradientBrush& brush, int& count) {
  count = static_cast<int>(brush.blend().factors.size());
  return Status::Ok;
}

Status get_line_blend(const LineGradientBrush& brush, std::span<float> factors, std::span<float> positions) {
  const Blend& b = brush.blend();
  if (factors.size() < b.factors.size() || positions.size() < b.positions.size()) return Status::InsufficientBuffer;
  std::copy(b.factors.begin(), b.factors.end(), factors.begin());
  std::copy(b.positions.begin(), b.positions.end(), positions.begin());
  return Status::Ok;
}

Status set_line_preset_blend(LineGradientBrush& brush, std::span<const Argb> colours,
                             std::span<const float> positions) {
  if (colours.size() != positions.size() || !valid_positions(positions)) return Status::InvalidParameter;
  std::vector<ColourStop> stops;
  for (std::size_t i = 0; i < colours.size(); ++i) stops.push_back({positions[i], colours[i]});
  brush.set_preset(std::move(stops));
  return Status::Ok;
}

Status get_line_preset_blend_count(const LineGradientBrush& brush, int& count) {
  count = static_cast<int>(brush.preset().size());
  return Status::Ok;
}

Status get_line_preset_blend(const LineGradientBrush& brush, std::span<Argb> colours, std::span<float> positions) {
  const auto& p = brush.preset();
  if (colours.size() < p.size() || positions.size() < p.size()) return Status::InsufficientBuffer;
  for (std::size_t i = 0; i < p.size(); ++i) {
    colours[i] = p[i].colour;
    positions[i] = p[i].position;
  }
  return Status::Ok;
}

Status set_line_sigma_blend(LineGradientBrush& brush, float focus, float scale) {
  if (!(focus >= 0 && focus <= 1) || !(scale >= 0 && scale <= 1)) return Status::InvalidParameter;
  // An S-shaped rise (a normalised error function) to the focus, the mirrored fall after it.
  constexpr int STEPS = 16;
  constexpr double K = 4;
  const auto rise = [](double s) {
    return (std::erf(K * (s - 0.5)) - std::erf(-K / 2)) / (std::erf(K / 2) - std::erf(-K / 2));
  };
  Blend b;
  const auto add = [&](double position, double factor) {
    b.positions.push_back(float(position));
    b.factors.push_back(float(std::clamp(factor * scale, 0.0, 1.0)));
  };
  if (focus > 0)
    for (int i = 0; i <= STEPS; ++i) add(focus * i / STEPS, rise(double(i) / STEPS));
  if (focus < 1)
    for (int i = focus > 0 ? 1 : 0; i <= STEPS; ++i) add(focus + (1 - focus) * i / STEPS, 1 - rise(double(i) / STEPS));
  b.positions.front() = 0;
  b.positions.back() = 1;
  brush.set_blend(std::move(b));
  return Status::Ok;
}

Status set_line_linear_blend(LineGradientBrush& brush, float focus, float scale) {
  if (!(focus >= 0 && focus <= 1) || !(scale >= 0 && scale <= 1)) return Status::InvalidParameter;
  Blend b;
  if (focus == 0)
    b = {{scale, 0}, {0, 1}};
  else if (focus == 1)
    b = {{0, scale}, {0, 1}};
  else
    b = {{0, scale, 0}, {0, focus, 1}};
  brush.set_blend(std::move(b));
  return Status::Ok;
}

Status set_line_wrap_mode(LineGradientBrush& brush, WrapMode mode) {
  if (!valid(mode)) return Status::InvalidParameter;
  brush.set_wrap_mode(mode);
  return Status::Ok;
}

Status get_line_wrap_mode(const LineGradientBrush& brush, WrapMode& mode) {
  mode = brush.wrap_mode();
  return Status::Ok;
}

Status get_line_transform(const LineGradientBrush& brush, Matrix& matrix) { return get_transform(brush, matrix); }

Status set_line_transform(LineGradientBrush& brush, const Matrix& matrix) { return change_transform(brush, matrix); }

Status reset_line_transform(LineGradientBrush& brush) { return change_transform(brush, Matrix()); }

Status multiply_line_transform(LineGradientBrush& brush, const Matrix& matrix, MatrixOrder order) {
  return multiply_transform(brush, matrix, order);
}

Status translate_line_transform(LineGradientBrush& brush, float dx, float dy, MatrixOrder order) {
  return multiply_transform(brush, Matrix::translation(dx, dy), order);
}

Status scale_line_transform(LineGradientBrush& brush, float sx, float sy, MatrixOrder order) {
  return multiply_transform(brush, Matrix::scaling(sx, sy), order);
}

Status rotate_line_transform(LineGradientBrush& brush, float angle, MatrixOrder order) {
  return multiply_transform(brush, Matrix::rotation(angle), order);
}

// ---- Path gradients ------------------------------------------------------------------

namespace {

struct ColouredPoint {
  PointF p;
  Argb colour;
};

// The outline's figures as polygons whose points carry their colour: an outline point
// its surround colour, a point on a curve the blend of the colours at its ends.
std::vector<std::vector<ColouredPoint>> coloured_outline(const GraphicsPath& path, const std::vector<Argb>& surround) {
  const auto& pts = path.points();
  const auto& types = path.types();
  auto colour = [&](std::size_t i) { return surround.empty() ? 0xFFFFFFFF : surround[std::min(i, surround.size() - 1)]; };
  std::vector<std::vector<ColouredPoint>> out;
  for (std::size_t i = 0; i < pts.size();) {
    const int kind = types[i] & PATH_POINT_TYPE_MASK;
    if (kind == PATH_POINT_TYPE_START || out.empty()) {
      out.push_back({{pts[i], colour(i)}});
      ++i;
    } else if (kind == PATH_POINT_TYPE_BEZIER && i + 2 < pts.size()) {
      const PointF p0 = out.back().back().p;
      const Argb c0 = out.back().back().colour, c3 = colour(i + 2);
      constexpr int STEPS = 16;
      for (int k = 1; k <= STEPS; ++k) {
        const double t = double(k) / STEPS, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.back().push_back({{float(a * p0.x + b * pts[i].x + c * pts[i + 1].x + d * pts[i + 2].x),
                               float(a * p0.y + b * pts[i].y + c * pts[i + 1].y + d * pts[i + 2].y)},
                              mix(c0, c3, t)});
      }
      i += 3;
    } else {
      out.back().push_back({pts[i], colour(i)});
      ++i;
    }
  }
  return out;
}

void set_corner(cairo_pattern_t* p, unsigned corner, Argb c) {
  cairo_mesh_pattern_set_corner_color_rgba(p, corner, channel(c, 16), channel(c, 8), channel(c, 0), channel(c, 24));
}

// The centroid of the outline's area; the mean of its points when it has no area.
PointF centroid(const GraphicsPath& path) {
  double area = 0, cx = 0, cy = 0, mx = 0, my = 0;
  std::size_t n = 0;
  for (const auto& polygon : path.flatten(Matrix(), 0.1f)) {
    const auto& p = polygon.points;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const PointF a = p[i], b = p[(i + 1) % p.size()];
      const double cross = double(a.x) * b.y - double(b.x) * a.y;
      area += cross;
      cx += (double(a.x) + b.x) * cross;
      cy += (double(a.y) + b.y) * cross;
      mx += a.x;
      my += a.y;
      ++n;
    }
  }
  if (std::fabs(area) > 1e-9) return {float(cx / (3 * area)), float(cy / (3 * area))};
  if (n == 0) return {};
  return {float(mx / n), float(my / n)};
}

}  // namespace

PathGradientBrush::PathGradientBrush(GraphicsPath boundary, WrapMode wrap)
    : boundary_(std::move(boundary)), centre_(centroid(boundary_)), wrap_(wrap) {}

RectF PathGradientBrush::rect() const {
  RectF r;
  get_path_world_bounds(boundary_, r, nullptr, nullptr);
  return r;
}

PatternPtr PathGradientBrush::mesh() const {
  PatternPtr p(cairo_pattern_create_mesh());
  for (const auto& polygon : coloured_outline(boundary_, surround_)) {
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const ColouredPoint& a = polygon[i];
      const ColouredPoint& b = polygon[(i + 1) % polygon.size()];
      if (a.p == b.p) continue;
      cairo_mesh_pattern_begin_patch(p.get());
      cairo_mesh_pattern_move_to(p.get(), centre_.x, centre_.y);
      cairo_mesh_pattern_line_to(p.get(), a.p.x, a.p.y);
      cairo_mesh_pattern_line_to(p.get(), b.p.x, b.p.y);
      set_corner(p.get(), 0, centre_colour_);
      set_corner(p.get(), 1, a.colour);
      set_corner(p.get(), 2, b.colour);
      set_corner(p.get(), 3, centre_colour_);
      cairo_mesh_pattern_end_patch(p.get());
    }
  }
  return p;
}

void PathGradientBrush::set_as_source(cairo_t* cr) const {
  const Matrix to_brush = user_to_brush(transform_);
  if (wrap_ == WrapMode::Clamp) {
    PatternPtr p = mesh();
    set_pattern_matrix(p.get(), to_brush);
    cairo_set_source(cr, p.get());
    return;
  }
  // Tiled: the outline's bounds painted once, then repeated. A tile larger than
  // MAX_TILE pixels a side is painted at a lower resolution and stretched, so the
  // picture stays bounded and the repeat keeps the outline's size.
  const RectF r = rect();
  static constexpr double MAX_TILE = 2048;
  const auto side = [](double extent) {
    return std::isfinite(extent) ? std::clamp(std::ceil(extent), 1.0, MAX_TILE) : 1.0;
  };
  const double w = side(r.width), h = side(r.height);
  const double sx = r.width > w ? w / r.width : 1.0, sy = r.height > h ? h / r.height : 1.0;
  if (!(sx > 0) || !(sy > 0)) {
    // Bounds beyond float range: no picture can stand for them.
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    return;
  }
  SurfacePtr tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h)));
  cairo_t* tc = cairo_create(tile.get());
  cairo_scale(tc, sx, sy);
  cairo_translate(tc, -r.x, -r.y);
  PatternPtr m = mesh();
  cairo_set_source(tc, m.get());
  cairo_paint(tc);
  cairo_destroy(tc);
  PatternPtr p(cairo_pattern_create_for_surface(tile.get()));
  Matrix to_tile = to_brush;
  to_tile.translate(-r.x, -r.y, MatrixOrder::Append);
  to_tile.scale(float(sx), float(sy), MatrixOrder::Append);
  set_pattern_matrix(p.get(), to_tile);
  cairo_pattern_set_extend(p.get(), wrap_ == WrapMode::Tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_REFLECT);
  cairo_set_source(cr, p.get());
}

Status create_path_gradient(std::span<const PointF> points, WrapMode wrap, std::unique_ptr<PathGradientBrush>& out) {
  if (points.size() < 2 || !valid(wrap)) return Status::InvalidParameter;
  GraphicsPath path;
  if (add_path_line2(path, points) != Status::Ok) return Status::InvalidParameter;
  path.close_figure();
  out = std::make_unique<PathGradientBrush>(std::move(path), wrap);
  return Status::Ok;
}

Status create_path_gradient_i(std::span<const Point> points, WrapMode wrap, std::unique_ptr<PathGradientBrush>& out) {
  std::vector<PointF> f;
  for (const Point& p : points) f.push_back({float(p.x), float(p.y)});
  return create_path_gradient(f, wrap, out);
}

Status create_path_gradient_from_path(const GraphicsPath& path, std::unique_ptr<PathGradientBrush>& out) {
  if (path.points().size() < 2) return Status::OutOfMemory;
  out = std::make_unique<PathGradientBrush>(path, WrapMode::Clamp);
  return Status::Ok;
}

Status get_path_gradient_center_color(const PathGradientBrush& brush, Argb& colour) {
  colour = brush.centre_colour();
  return Status::Ok;
}

Status set_path_gradient_center_color(PathGradientBrush& brush, Argb colour) {
  brush.set_centre_colour(colour);
  return Status::Ok;
}

Status set_path_gradient_surround_colors_with_count(PathGradientBrush& brush, std::span<const Argb> colours) {
  if (colours.empty() || colours.size() > brush.boundary().points().size()) return Status::InvalidParameter;
  brush.set_surround_colours({colours.begin(), colours.end()});
  return Status::Ok;
}

Status get_path_gradient_surround_colors_with_count(const PathGradientBrush& brush, std::vector<Argb>& colours) {
  colours = brush.surround_colours();
  return Status::Ok;
}

Status get_path_gradient_surround_color_count(const PathGradientBrush& brush, int& count) {
  count = static_cast<int>(brush.surround_colours().size());
  return Status::Ok;
}

Status get_path_gradient_point_count(const PathGradientBrush& brush, int& count) {
  count = static_cast<int>(brush.boundary().points().size());
  return Status::Ok;
}

Status get_path_gradient_center_point(const PathGradientBrush& brush, PointF& point) {
  point = brush.centre_point();
  return Status::Ok;
}

Status set_path_gradient_center_point(PathGradientBrush& brush, const PointF& point) {
  if (!finite({point.x, point.y})) return Status::InvalidParameter;
  brush.set_centre_point(point);
  return Status::Ok;
}

Status get_path_gradient_rect(const PathGradientBrush& brush, RectF& rect) {
  rect = brush.rect();
  return Status::Ok;
}

Status get_path_gradient_wrap_mode(const PathGradientBrush& brush, WrapMode& mode) {
  mode = brush.wrap_mode();
  return Status::Ok;
}

Status set_path_gradient_wrap_mode(PathGradientBrush& brush, WrapMode mode) {
  if (!valid(mode)) return Status::InvalidParameter;
  brush.set_wrap_mode(mode);
  return Status::Ok;
}

Status get_path_gradient_focus_scales(const PathGradientBrush& brush, float& x, float& y) {
  x = brush.focus_scales().x;
  y = brush.focus_scales().y;
  return Status::Ok;
}

Status set_path_gradient_focus_scales(PathGradientBrush& brush, float x, float y) {
  if (!finite({x, y})) return Status::InvalidParameter;
  brush.set_focus_scales({x, y});
  return Status::Ok;
}

Status get_path_gradient_gamma_correction(const PathGradientBrush& brush, bool& use) {
  use = brush.gamma_correction();
  return Status::Ok;
}

Status set_path_gradient_gamma_correction(PathGradientBrush& brush, bool use) {
  brush.set_gamma_correction(use);
  return Status::Ok;
}

Status get_path_gradient_transform(const PathGradientBrush& brush, Matrix& matrix) {
  return get_transform(brush, matrix);
}

Status set_path_gradient_transform(PathGradientBrush& brush, const Matrix& matrix) {
  return change_transform(brush, matrix);
}

Status reset_path_gradient_transform(PathGradientBrush& brush) { return change_transform(brush, Matrix()); }

Status multiply_path_gradient_transform(PathGradientBrush& brush, const Matrix& matrix, MatrixOrder order) {
  return multiply_transform(brush, matrix, order);
}

Status translate_path_gradient_transform(PathGradientBrush& brush, float dx, float dy, MatrixOrder order) {
  return multiply_transform(brush, Matrix::translation(dx, dy), order);
}

Status scale_path_gradient_transform(PathGradientBrush& brush, float sx, float sy, MatrixOrder order) {
  return multiply_transform(brush, Matrix::scaling(sx, sy), order);
}

Status rotate_path_gradient_transform(PathGradientBrush& brush, float angle, MatrixOrder order) {
  return multiply_transform(brush, Matrix::rotation(angle), order);
}

// ---- Textures ------------------------------------------------------------------------

TextureBrush::TextureBrush(SurfacePtr picture, WrapMode wrap) : picture_(std::move(picture)), wrap_(wrap) {}

std::unique_ptr<Brush> TextureBrush::clone() const {
  auto copy = std::make_unique<TextureBrush>(
      gdi::surface_area(picture_.get(), 0, 0, cairo_image_surface_get_width(picture_.get()),
                        cairo_image_surface_get_height(picture_.get()), true),
      wrap_);
  copy->transform_ = transform_;
  return copy;
}

void TextureBrush::set_as_source(cairo_t* cr) const {
  cairo_surface_t* tile = picture_.get();
  SurfacePtr mirrored;
  const bool flip_x = wrap_ == WrapMode::TileFlipX || wrap_ == WrapMode::TileFlipXY;
  const bool flip_y = wrap_ == WrapMode::TileFlipY || wrap_ == WrapMode::TileFlipXY;
  if (flip_x || flip_y) {
    // One tile of the picture and its mirror images, repeated.
    const int w = cairo_image_surface_get_width(tile), h = cairo_image_surface_get_height(tile);
    mirrored.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, flip_x ? 2 * w : w, flip_y ? 2 * h : h));
    cairo_t* mc = cairo_create(mirrored.get());
    for (int fy = 0; fy <= int(flip_y); ++fy)
      for (int fx = 0; fx <= int(flip_x); ++fx) {
        cairo_save(mc);
        cairo_translate(mc, fx ? 2 * w : 0, fy ? 2 * h : 0);
        cairo_scale(mc, fx ? -1 : 1, fy ? -1 : 1);
        cairo_set_source_surface(mc, tile, 0, 0);
        cairo_paint(mc);
        cairo_restore(mc);
      }
    cairo_destroy(mc);
    tile = mirrored.get();
  }
  PatternPtr p(cairo_pattern_create_for_surface(tile));
  set_pattern_matrix(p.get(), user_to_brush(transform_));
  cairo_pattern_set_extend(p.get(), wrap_ == WrapMode::Clamp ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_REPEAT);
  cairo_set_source(cr, p.get());
}

Status create_texture(const Image& image, WrapMode wrap, std::unique_ptr<TextureBrush>& out) {
  return create_texture2(image, wrap, 0, 0, float(image.width()), float(image.height()), out);
}

Status create_texture2(const Image& image, WrapMode wrap, float x, float y, float width, float height,
                       std::unique_ptr<TextureBrush>& out) {
  // Beyond any picture's size (or not a number): refused before rounding to integers.
  const auto fits = [](float v) { return std::fabs(v) < 1e9f; };
  if (!valid(wrap) || !fits(x) || !fits(y) || !fits(width) || !fits(height)) return Status::InvalidParameter;
  const int ix = static_cast<int>(std::lround(x)), iy = static_cast<int>(std::lround(y));
  const int iw = static_cast<int>(std::lround(width)), ih = static_cast<int>(std::lround(height));
  if (ix < 0 || iy < 0 || iw <= 0 || ih <= 0 || iw > image.width() - ix || ih > image.height() - iy)
    return Status::InvalidParameter;
  SurfacePtr copy = gdi::surface_area(image.surface(), ix, iy, iw, ih, true);
  if (!copy) return Status::OutOfMemory;
  out = std::make_unique<TextureBrush>(std::move(copy), wrap);
  return Status::Ok;
}

Status get_texture_image(const TextureBrush& brush, std::unique_ptr<Image>& image) {
  cairo_surface_t* s = brush.picture();
  SurfacePtr copy =
      gdi::surface_area(s, 0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s), true);
  if (!copy) return Status::OutOfMemory;
  image = std::make_unique<Bitmap>(std::move(copy), PIXEL_FORMAT_32BPP_ARGB);
  return Status::Ok;
}

Status get_texture_wrap_mode(const TextureBrush& brush, WrapMode& mode) {
  mode = brush.wrap_mode();
  return Status::Ok;
}

Status set_texture_wrap_mode(TextureBrush& brush, WrapMode mode) {
  if (!valid(mode)) return Status::InvalidParameter;
  brush.set_wrap_mode(mode);
  return Status::Ok;
}

Status get_texture_transform(const TextureBrush& brush, Matrix& matrix) { return get_transform(brush, matrix); }

Status set_texture_transform(TextureBrush& brush, const Matrix& matrix) { return change_transform(brush, matrix); }

Status reset_texture_transform(TextureBrush& brush) { return change_transform(brush, Matrix()); }

Status multiply_texture_transform(TextureBrush& brush, const Matrix& matrix, MatrixOrder order) {
  return multiply_transform(brush, matrix, order);
}

Status translate_texture_transform(TextureBrush& brush, float dx, float dy, MatrixOrder order) {
  return multiply_transform(brush, Matrix::translation(dx, dy), order);
}

Status scale_texture_transform(TextureBrush& brush, float sx, float sy, MatrixOrder order) {
  return multiply_transform(brush, Matrix::scaling(sx, sy), order);
}

Status rotate_texture_transform(TextureBrush& brush, float angle, MatrixOrder order) {
  return multiply_transform(brush, Matrix::rotation(angle), order);
}

// ---- Every brush ---------------------------------------------------------------------

Status create_solid_fill(Argb colour, std::unique_ptr<SolidBrush>& out) {
  out = std::make_unique<SolidBrush>(colour);
  return Status::Ok;
}

Status get_solid_fill_color(const SolidBrush& brush, Argb& colour) {
  colour = brush.colour();
  return Status::Ok;
}

Status set_solid_fill_color(SolidBrush& brush, Argb colour) {
  brush.set_colour(colour);
  return Status::Ok;
}

Status clone_brush(const Brush& brush, std::unique_ptr<Brush>& out) {
  out = brush.clone();
  return Status::Ok;
}

Status get_brush_type(const Brush& brush, BrushType& type) {
  type = brush.type();
  return Status::Ok;
}

}  // namespace gdip
