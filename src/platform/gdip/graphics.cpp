// Graphics: the object itself (its target, modes, state, world and page transforms,
// containers) and its clip, with the flat functions that set and query them.

#include "platform/gdip/graphics.h"

#include "platform/gdi/gdi.h"
#include "platform/gdip/graphics_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gdip {

using namespace graphics_internal;

namespace {

RectF to_rect_f(const cairo_rectangle_int_t& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
          static_cast<float>(r.height)};
}

// Sets the transform of the current container (the world transform when no container
// or page transform applies).
Status change_world(Graphics& graphics, const Matrix& m) {
  return graphics.set_local_world_transform(m) ? Status::Ok : Status::InvalidParameter;
}

// The size of a page unit in device pixels; 0 for World, which is no page unit.
double unit_pixels(Unit unit) {
  switch (unit) {
    case Unit::Display:
    case Unit::Pixel:
      return 1;
    case Unit::Point:
      return 96.0 / 72;
    case Unit::Inch:
      return 96;
    case Unit::Document:
      return 96.0 / 300;
    case Unit::Millimeter:
      return 96 / 25.4;
    default:
      return 0;
  }
}

}  // namespace

Graphics::Graphics(ContextPtr cr, std::shared_ptr<gdi::DcTarget> report_to)
    : cr_(std::move(cr)), report_to_(std::move(report_to)) {
  // A fresh context's clip is the whole surface.
  double x1, y1, x2, y2;
  cairo_clip_extents(cr_.get(), &x1, &y1, &x2, &y2);
  const auto lo = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -LIMIT, LIMIT)); };
  const auto hi = [](double v) { return static_cast<int>(std::clamp(std::ceil(v), -LIMIT, LIMIT)); };
  target_ = {lo(x1), lo(y1), hi(x2) - lo(x1), hi(y2) - lo(y1)};
  set_smoothing_mode(smoothing_);
}

void Graphics::set_smoothing_mode(SmoothingMode mode) {
  smoothing_ = mode;
  cairo_set_antialias(cr_.get(), antialiased() ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

bool Graphics::antialiased() const {
  return smoothing_ == SmoothingMode::HighQuality || smoothing_ == SmoothingMode::AntiAlias;
}

double Graphics::outline_offset() const {
  return pixel_offset_ == PixelOffsetMode::Half || pixel_offset_ == PixelOffsetMode::HighQuality ? 0.0 : 0.5;
}

bool Graphics::set_world_transform(const Matrix& matrix) {
  if (!matrix.is_invertible()) return false;
  world_ = matrix;
  const cairo_matrix_t m = matrix.to_cairo();
  cairo_set_matrix(cr_.get(), &m);
  return true;
}

Matrix Graphics::page_transform() const {
  const float f = static_cast<float>(page_scale_ * unit_pixels(page_unit_));
  return f == 1 ? Matrix() : Matrix(f, 0, 0, f, 0, 0);
}

Matrix Graphics::outer_transform() const {
  Matrix m = container_;
  m.multiply(page_transform(), MatrixOrder::Append);
  return m;
}

Matrix Graphics::local_world_transform() const {
  Matrix outer = outer_transform();
  if (outer.is_identity() || !outer.invert()) return world_;
  Matrix m = world_;
  m.multiply(outer, MatrixOrder::Append);
  return m;
}

bool Graphics::set_local_world_transform(const Matrix& local) {
  const Matrix outer = outer_transform();
  if (outer.is_identity()) return set_world_transform(local);
  Matrix m = local;
  m.multiply(outer, MatrixOrder::Append);
  return set_world_transform(m);
}

bool Graphics::set_page(Unit unit, float scale) {
  const Matrix local = local_world_transform();
  const Unit old_unit = page_unit_;
  const float old_scale = page_scale_;
  page_unit_ = unit;
  page_scale_ = scale;
  if (set_local_world_transform(local)) return true;
  page_unit_ = old_unit;
  page_scale_ = old_scale;
  return false;
}

unsigned Graphics::begin_container(const Matrix& mapping) {
  const unsigned id = save();
  // The container's space maps by mapping into the world space outside, which the
  // transform set there and the outer containers map on.
  Matrix container = local_world_transform();
  container.multiply(mapping, MatrixOrder::Prepend);
  container.multiply(container_, MatrixOrder::Append);
  Matrix world = world_;
  world.multiply(mapping, MatrixOrder::Prepend);
  if (set_world_transform(world)) container_ = container;
  return id;
}

cairo_operator_t Graphics::drawing_operator() const {
  return compositing_ == CompositingMode::SourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER;
}

cairo_filter_t Graphics::image_filter() const {
  switch (interpolation_) {
    case InterpolationMode::NearestNeighbor:
      return CAIRO_FILTER_NEAREST;
    case InterpolationMode::HighQuality:
    case InterpolationMode::Bicubic:
    case InterpolationMode::HighQualityBilinear:
    case InterpolationMode::HighQualityBicubic:
      return CAIRO_FILTER_GOOD;
    default:
      return CAIRO_FILTER_BILINEAR;
  }
}

Status Graphics::combine_clip(const Region& region, CombineMode mode) {
  const Status s = clip_.combine(region, mode);
  apply_clip();
  return s;
}

void Graphics::reset_clip() {
  clip_.make_infinite();
  apply_clip();
}

void Graphics::translate_clip(int dx, int dy) {
  clip_.translate(dx, dy);
  apply_clip();
}

cairo_rectangle_int_t Graphics::visible_clip_bounds() const { return intersect(clip_.bounds(), target_); }

cairo_rectangle_int_t Graphics::visible_world_bounds() const {
  const cairo_rectangle_int_t v = visible_clip_bounds();
  if (world_.is_identity() || v.width <= 0) return v;
  Matrix to_world = world_;
  to_world.invert();
  double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  for (int cx : {v.x, v.x + v.width})
    for (int cy : {v.y, v.y + v.height}) {
      const PointF p = to_world.apply({float(cx), float(cy)});
      l = std::min<double>(l, p.x), t = std::min<double>(t, p.y);
      r = std::max<double>(r, p.x), b = std::max<double>(b, p.y);
    }
  const auto lo = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -LIMIT, LIMIT)); };
  const auto hi = [](double v) { return static_cast<int>(std::clamp(std::ceil(v), -LIMIT, LIMIT)); };
  return {lo(l), lo(t), hi(r) - lo(l), hi(b) - lo(t)};
}

void Graphics::drawn(double left, double top, double right, double bottom) {
  if (!report_to_ || !(right > left) || !(bottom > top)) return;
  const auto limit = [](double v) { return static_cast<int>(std::clamp(v, -LIMIT, LIMIT)); };
  const int l = limit(std::floor(left)), t = limit(std::floor(top));
  const cairo_rectangle_int_t area =
      intersect({l, t, limit(std::ceil(right)) - l, limit(std::ceil(bottom)) - t}, visible_clip_bounds());
  if (area.width > 0) report_to_->changed({area.x, area.y, area.x + area.width, area.y + area.height});
}

void Graphics::drawn_world(double left, double top, double right, double bottom) {
  if (!report_to_) return;
  if (!world_.is_identity()) user_box_to_device(cr_.get(), left, top, right, bottom);
  drawn(left, top, right, bottom);
}

unsigned Graphics::save() {
  const unsigned id = next_state_++;
  saved_.push_back({id, clip_.copy(), world_, smoothing_, text_hint_, interpolation_, compositing_, quality_,
                    pixel_offset_, container_, page_unit_, page_scale_});
  return id;
}

bool Graphics::restore(unsigned id) {
  const auto it = std::find_if(saved_.begin(), saved_.end(), [id](const State& s) { return s.id == id; });
  if (it == saved_.end()) return false;
  clip_ = std::move(it->clip);
  container_ = it->container;
  page_unit_ = it->page_unit;
  page_scale_ = it->page_scale;
  set_world_transform(it->world);
  set_smoothing_mode(it->smoothing);
  text_hint_ = it->text_hint;
  interpolation_ = it->interpolation;
  compositing_ = it->compositing;
  quality_ = it->quality;
  pixel_offset_ = it->pixel_offset;
  saved_.erase(it, saved_.end());
  apply_clip();
  return true;
}

void Graphics::apply_clip() {
  cairo_reset_clip(cr_.get());
  clip_.clip(cr_.get());
}

Status get_image_graphics_context(Image& image, std::unique_ptr<Graphics>& out) {
  ContextPtr cr(cairo_create(image.surface()));
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return Status::OutOfMemory;
  out.reset(new Graphics(std::move(cr), nullptr));
  return Status::Ok;
}

Status create_from_hdc(gdi::Dc& dc, std::unique_ptr<Graphics>& out) {
  cairo_surface_t* surface = dc.surface();
  if (!surface) return Status::InvalidParameter;
  ContextPtr cr(cairo_create(surface));
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return Status::OutOfMemory;
  // Drawing on a selected bitmap is nothing to report; a target hears of every change.
  out.reset(new Graphics(std::move(cr), dc.selected() ? nullptr : dc.target()));
  return Status::Ok;
}

// ---- Modes -----------------------------------------------------------------------------

Status set_smoothing_mode(Graphics& graphics, SmoothingMode mode) {
  if (static_cast<int>(mode) < 0 || static_cast<int>(mode) > 4) return Status::InvalidParameter;
  graphics.set_smoothing_mode(mode);
  return Status::Ok;
}

Status get_smoothing_mode(const Graphics& graphics, SmoothingMode& mode) {
  mode = graphics.smoothing_mode();
  return Status::Ok;
}

Status set_text_rendering_hint(Graphics& graphics, TextRenderingHint hint) {
  if (static_cast<int>(hint) < 0 || static_cast<int>(hint) > 5) return Status::InvalidParameter;
  graphics.set_text_rendering_hint(hint);
  return Status::Ok;
}

Status get_text_rendering_hint(const Graphics& graphics, TextRenderingHint& hint) {
  hint = graphics.text_rendering_hint();
  return Status::Ok;
}

Status set_interpolation_mode(Graphics& graphics, InterpolationMode mode) {
  if (static_cast<int>(mode) < 0 || static_cast<int>(mode) > 7) return Status::InvalidParameter;
  graphics.set_interpolation_mode(mode);
  return Status::Ok;
}

Status get_interpolation_mode(const Graphics& graphics, InterpolationMode& mode) {
  mode = graphics.interpolation_mode();
  return Status::Ok;
}

Status set_compositing_mode(Graphics& graphics, CompositingMode mode) {
  if (mode != CompositingMode::SourceOver && mode != CompositingMode::SourceCopy) return Status::InvalidParameter;
  graphics.set_compositing_mode(mode);
  return Status::Ok;
}

Status get_compositing_mode(const Graphics& graphics, CompositingMode& mode) {
  mode = graphics.compositing_mode();
  return Status::Ok;
}

Status set_compositing_quality(Graphics& graphics, CompositingQuality quality) {
  if (static_cast<int>(quality) < 0 || static_cast<int>(quality) > 4) return Status::InvalidParameter;
  graphics.set_compositing_quality(quality);
  return Status::Ok;
}

Status get_compositing_quality(const Graphics& graphics, CompositingQuality& quality) {
  quality = graphics.compositing_quality();
  return Status::Ok;
}

Status set_pixel_offset_mode(Graphics& graphics, PixelOffsetMode mode) {
  if (static_cast<int>(mode) < 0 || static_cast<int>(mode) > 4) return Status::InvalidParameter;
  graphics.set_pixel_offset_mode(mode);
  return Status::Ok;
}

Status get_pixel_offset_mode(const Graphics& graphics, PixelOffsetMode& mode) {
  mode = graphics.pixel_offset_mode();
  return Status::Ok;
}

// ---- World transform ---------------------------------------------------------------

Status set_world_transform(Graphics& graphics, const Matrix& matrix) { return change_world(graphics, matrix); }

Status get_world_transform(const Graphics& graphics, Matrix& matrix) {
  matrix = graphics.local_world_transform();
  return Status::Ok;
}

Status reset_world_transform(Graphics& graphics) { return change_world(graphics, Matrix()); }

Status multiply_world_transform(Graphics& graphics, const Matrix& matrix, MatrixOrder order) {
  if (!valid_order(order)) return Status::InvalidParameter;
  Matrix m = graphics.local_world_transform();
  m.multiply(matrix, order);
  return change_world(graphics, m);
}

Status translate_world_transform(Graphics& graphics, float dx, float dy, MatrixOrder order) {
  if (!finite({dx, dy})) return Status::InvalidParameter;
  return multiply_world_transform(graphics, Matrix::translation(dx, dy), order);
}

Status scale_world_transform(Graphics& graphics, float sx, float sy, MatrixOrder order) {
  if (!finite({sx, sy})) return Status::InvalidParameter;
  return multiply_world_transform(graphics, Matrix::scaling(sx, sy), order);
}

Status rotate_world_transform(Graphics& graphics, float angle, MatrixOrder order) {
  if (!std::isfinite(angle)) return Status::InvalidParameter;
  return multiply_world_transform(graphics, Matrix::rotation(angle), order);
}

Status transform_points(const Graphics& graphics, CoordinateSpace destination, CoordinateSpace source,
                        std::span<PointF> points) {
  const auto valid = [](CoordinateSpace s) { return static_cast<int>(s) >= 0 && static_cast<int>(s) <= 2; };
  if (!valid(destination) || !valid(source)) return Status::InvalidParameter;
  if (source == destination) return Status::Ok;
  // Each space's mapping to device pixels.
  const auto to_device = [&graphics](CoordinateSpace space) {
    return space == CoordinateSpace::World  ? graphics.world_transform()
           : space == CoordinateSpace::Page ? graphics.page_transform()
                                            : Matrix();
  };
  Matrix back = to_device(destination);
  if (!back.invert()) return Status::InvalidParameter;
  Matrix m = to_device(source);
  m.multiply(back, MatrixOrder::Append);
  for (PointF& p : points) p = m.apply(p);
  return Status::Ok;
}

Status save_graphics(Graphics& graphics, unsigned& state) {
  state = graphics.save();
  return Status::Ok;
}

Status restore_graphics(Graphics& graphics, unsigned state) {
  return graphics.restore(state) ? Status::Ok : Status::InvalidParameter;
}

// ---- Clipping --------------------------------------------------------------------------

Status set_clip_rect(Graphics& graphics, float x, float y, float width, float height, CombineMode mode) {
  const Matrix& world = graphics.world_transform();
  if (world.is_identity()) return graphics.combine_clip(Region(RectF{x, y, width, height}), mode);
  if (!finite({x, y, width, height})) return Status::InvalidParameter;
  GraphicsPath path;
  if (width > 0 && height > 0) add_path_rectangle(path, x, y, width, height);
  return graphics.combine_clip(Region(path, world), mode);
}

Status set_clip_rect_i(Graphics& graphics, int x, int y, int width, int height, CombineMode mode) {
  return set_clip_rect(graphics, float(x), float(y), float(width), float(height), mode);
}

Status set_clip_path(Graphics& graphics, const GraphicsPath& path, CombineMode mode) {
  return graphics.combine_clip(Region(path, graphics.world_transform()), mode);
}

Status set_clip_region(Graphics& graphics, const Region& region, CombineMode mode) {
  if (graphics.world_transform().is_identity()) return graphics.combine_clip(region, mode);
  return graphics.combine_clip(to_device(graphics, region), mode);
}

Status set_clip_hrgn(Graphics& graphics, const cairo_region_t* hrgn, CombineMode mode) {
  if (!hrgn) return Status::InvalidParameter;
  return graphics.combine_clip(Region(hrgn), mode);
}

Status set_clip_graphics(Graphics& graphics, const Graphics& other, CombineMode mode) {
  return graphics.combine_clip(other.clip(), mode);
}

Status reset_clip(Graphics& graphics) {
  graphics.reset_clip();
  return Status::Ok;
}

Status translate_clip(Graphics& graphics, float dx, float dy) {
  const PointF d = graphics.world_transform().apply_vector({dx, dy});
  // In device pixels, which the world transform may make much larger.
  if (!(std::fabs(d.x) < 1e8f) || !(std::fabs(d.y) < 1e8f)) return Status::InvalidParameter;
  graphics.translate_clip(static_cast<int>(std::floor(d.x + 0.5f)), static_cast<int>(std::floor(d.y + 0.5f)));
  return Status::Ok;
}

Status translate_clip_i(Graphics& graphics, int dx, int dy) {
  if (!graphics.world_transform().is_identity()) return translate_clip(graphics, float(dx), float(dy));
  graphics.translate_clip(dx, dy);
  return Status::Ok;
}

Status get_clip(const Graphics& graphics, Region& region) {
  region = graphics.clip().copy();
  Matrix to_world = graphics.world_transform();
  if (!to_world.is_identity() && to_world.invert()) region.transform(to_world);
  return Status::Ok;
}

Status get_clip_bounds(const Graphics& graphics, RectF& bounds) {
  Region r;
  get_clip(graphics, r);
  bounds = to_rect_f(r.bounds());
  return Status::Ok;
}

Status get_visible_clip_bounds(const Graphics& graphics, RectF& bounds) {
  bounds = to_rect_f(graphics.world_transform().is_identity() ? graphics.visible_clip_bounds()
                                                              : graphics.visible_world_bounds());
  return Status::Ok;
}

Status is_clip_empty(const Graphics& graphics, bool& result) {
  result = graphics.clip().is_empty();
  return Status::Ok;
}

Status is_visible_clip_empty(const Graphics& graphics, bool& result) {
  result = graphics.visible_clip_bounds().width <= 0;
  return Status::Ok;
}

Status is_visible_point(const Graphics& graphics, float x, float y, bool& result) {
  result = false;
  if (!finite({x, y})) return Status::InvalidParameter;
  const PointF p = graphics.world_transform().apply({x, y});
  const double px = std::floor(p.x), py = std::floor(p.y);
  const cairo_rectangle_int_t t = graphics.target_bounds();
  if (px < t.x || py < t.y || px >= double(t.x) + t.width || py >= double(t.y) + t.height) return Status::Ok;
  result = graphics.clip().contains(static_cast<int>(px), static_cast<int>(py));
  return Status::Ok;
}

Status is_visible_rect(const Graphics& graphics, float x, float y, float width, float height, bool& result) {
  result = false;
  if (!finite({x, y, width, height})) return Status::InvalidParameter;
  GraphicsPath path;
  if (width > 0 && height > 0) add_path_rectangle(path, x, y, width, height);
  Region r(path, graphics.world_transform());
  const cairo_rectangle_int_t t = graphics.target_bounds();
  Region target(RectF{float(t.x), float(t.y), float(t.width), float(t.height)});
  r.combine(target, CombineMode::Intersect);
  r.combine(graphics.clip(), CombineMode::Intersect);
  result = !r.is_empty();
  return Status::Ok;
}

// ---- Devices, modes and units ------------------------------------------------------------

Status create_from_hdc2(gdi::Dc& dc, std::intptr_t device, std::unique_ptr<Graphics>& out) {
  if (device != 0) return Status::NotImplemented;
  return create_from_hdc(dc, out);
}

Status create_from_hwnd(win::Hwnd, std::unique_ptr<Graphics>&) { return Status::NotImplemented; }

Status create_from_hwnd_icm(win::Hwnd, std::unique_ptr<Graphics>&) { return Status::NotImplemented; }

Status get_dc(Graphics&, gdi::Dc*& dc) {
  dc = nullptr;
  return Status::NotImplemented;
}

Status release_dc(Graphics&, gdi::Dc*) { return Status::NotImplemented; }

Status flush(Graphics& graphics, FlushIntention intention) {
  if (intention != FlushIntention::Flush && intention != FlushIntention::Sync) return Status::InvalidParameter;
  cairo_surface_flush(cairo_get_target(graphics.context()));
  return Status::Ok;
}

Status get_rendering_origin(const Graphics& graphics, int& x, int& y) {
  x = graphics.rendering_origin_x();
  y = graphics.rendering_origin_y();
  return Status::Ok;
}

Status set_rendering_origin(Graphics& graphics, int x, int y) {
  graphics.set_rendering_origin(x, y);
  return Status::Ok;
}

Status set_text_contrast(Graphics& graphics, unsigned contrast) {
  if (contrast > 12) return Status::InvalidParameter;
  graphics.set_text_contrast(contrast);
  return Status::Ok;
}

Status get_text_contrast(const Graphics& graphics, unsigned& contrast) {
  contrast = graphics.text_contrast();
  return Status::Ok;
}

Status get_nearest_color(const Graphics&, Argb&) { return Status::Ok; }

Status transform_points_i(const Graphics& graphics, CoordinateSpace destination, CoordinateSpace source,
                          std::span<Point> points) {
  std::vector<PointF> f = to_float(points);
  if (Status s = transform_points(graphics, destination, source, f); s != Status::Ok) return s;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!(std::fabs(f[i].x) < 2e9f) || !(std::fabs(f[i].y) < 2e9f)) return Status::ValueOverflow;
  }
  for (std::size_t i = 0; i < points.size(); ++i)
    points[i] = {static_cast<int>(std::lround(f[i].x)), static_cast<int>(std::lround(f[i].y))};
  return Status::Ok;
}

Status set_page_unit(Graphics& graphics, Unit unit) {
  if (unit_pixels(unit) == 0) return Status::InvalidParameter;
  return graphics.set_page(unit, graphics.page_scale()) ? Status::Ok : Status::InvalidParameter;
}

Status get_page_unit(const Graphics& graphics, Unit& unit) {
  unit = graphics.page_unit();
  return Status::Ok;
}

Status set_page_scale(Graphics& graphics, float scale) {
  if (!(std::isfinite(scale) && scale > 0)) return Status::InvalidParameter;
  return graphics.set_page(graphics.page_unit(), scale) ? Status::Ok : Status::InvalidParameter;
}

Status get_page_scale(const Graphics& graphics, float& scale) {
  scale = graphics.page_scale();
  return Status::Ok;
}

Status get_dpi_x(const Graphics&, float& dpi) {
  dpi = 96;
  return Status::Ok;
}

Status get_dpi_y(const Graphics&, float& dpi) {
  dpi = 96;
  return Status::Ok;
}

// ---- Containers ------------------------------------------------------------------------

Status begin_container(Graphics& graphics, const RectF& destination, const RectF& source, Unit unit,
                       unsigned& state) {
  state = 0;
  if (static_cast<int>(unit) < 0 || static_cast<int>(unit) > static_cast<int>(Unit::Millimeter))
    return Status::InvalidParameter;
  if (unit != Unit::World && unit != Unit::Display && unit != Unit::Pixel) return Status::NotImplemented;
  if (!finite({destination.x, destination.y, destination.width, destination.height, source.x, source.y,
               source.width, source.height}) ||
      source.width == 0 || source.height == 0)
    return Status::InvalidParameter;
  const double sx = double(destination.width) / source.width, sy = double(destination.height) / source.height;
  const Matrix mapping(float(sx), 0, 0, float(sy), float(destination.x - source.x * sx),
                       float(destination.y - source.y * sy));
  if (!mapping.is_invertible()) return Status::InvalidParameter;
  state = graphics.begin_container(mapping);
  return Status::Ok;
}

Status begin_container_i(Graphics& graphics, const Rect& destination,
                         const Rect& source, Unit unit, unsigned& state) {
  return begin_container(graphics, to_rect_f(destination), to_rect_f(source), unit, state);
}

Status begin_container2(Graphics& graphics, unsigned& state) {
  state = graphics.begin_container(Matrix());
  return Status::Ok;
}

Status end_container(Graphics& graphics, unsigned state) { return restore_graphics(graphics, state); }

Status comment(Graphics&, std::span<const std::uint8_t>) { return Status::NotImplemented; }

// ---- Integer clip queries ----------------------------------------------------------------

namespace {

Rect widened(const RectF& r) {
  const auto lo = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -LIMIT, LIMIT)); };
  const auto hi = [](double v) { return static_cast<int>(std::clamp(std::ceil(v), -LIMIT, LIMIT)); };
  const int x = lo(r.x), y = lo(r.y);
  return {x, y, hi(double(r.x) + r.width) - x, hi(double(r.y) + r.height) - y};
}

}  // namespace

Status get_clip_bounds_i(const Graphics& graphics, Rect& bounds) {
  RectF f;
  const Status s = get_clip_bounds(graphics, f);
  bounds = widened(f);
  return s;
}

Status get_visible_clip_bounds_i(const Graphics& graphics, Rect& bounds) {
  RectF f;
  const Status s = get_visible_clip_bounds(graphics, f);
  bounds = widened(f);
  return s;
}

Status is_visible_point_i(const Graphics& graphics, int x, int y, bool& result) {
  return is_visible_point(graphics, float(x), float(y), result);
}

Status is_visible_rect_i(const Graphics& graphics, int x, int y, int width, int height, bool& result) {
  return is_visible_rect(graphics, float(x), float(y), float(width), float(height), result);
}

}  // namespace gdip
