#include "platform/gdip/graphics.h"

#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace gdip {

namespace {

// Device coordinates are kept within this distance of the origin, so sums of
// positions and sizes stay far from integer overflow.
constexpr double LIMIT = 1 << 24;

cairo_rectangle_int_t intersect(const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return {0, 0, 0, 0};
  return {left, top, right - left, bottom - top};
}

RectF to_rect_f(const cairo_rectangle_int_t& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
          static_cast<float>(r.height)};
}

bool finite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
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
  const bool smooth = mode == SmoothingMode::HighQuality || mode == SmoothingMode::AntiAlias;
  cairo_set_antialias(cr_.get(), smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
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

void Graphics::drawn(double left, double top, double right, double bottom) {
  if (!report_to_ || !(right > left) || !(bottom > top)) return;
  const auto limit = [](double v) { return static_cast<int>(std::clamp(v, -LIMIT, LIMIT)); };
  const int l = limit(std::floor(left)), t = limit(std::floor(top));
  const cairo_rectangle_int_t area =
      intersect({l, t, limit(std::ceil(right)) - l, limit(std::ceil(bottom)) - t}, visible_clip_bounds());
  if (area.width > 0) report_to_->changed({area.x, area.y, area.x + area.width, area.y + area.height});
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

Status graphics_clear(Graphics& graphics, Argb colour) {
  cairo_t* cr = graphics.context();
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  set_source_argb(cr, colour);
  cairo_paint(cr);
  cairo_restore(cr);
  const cairo_rectangle_int_t v = graphics.visible_clip_bounds();
  graphics.drawn(v.x, v.y, v.x + v.width, v.y + v.height);
  return Status::Ok;
}

Status fill_rectangle(Graphics& graphics, const Brush& brush, float x, float y, float width, float height) {
  if (!finite({x, y, width, height})) return Status::InvalidParameter;
  if (width <= 0 || height <= 0) return Status::Ok;
  cairo_t* cr = graphics.context();
  cairo_save(cr);
  cairo_set_operator(cr, graphics.drawing_operator());
  brush.set_as_source(cr);
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
  cairo_restore(cr);
  graphics.drawn(x, y, double(x) + width, double(y) + height);
  return Status::Ok;
}

Status fill_rectangle_i(Graphics& graphics, const Brush& brush, int x, int y, int width, int height) {
  return fill_rectangle(graphics, brush, float(x), float(y), float(width), float(height));
}

Status set_clip_rect(Graphics& graphics, float x, float y, float width, float height, CombineMode mode) {
  return graphics.combine_clip(Region(RectF{x, y, width, height}), mode);
}

Status set_clip_region(Graphics& graphics, const Region& region, CombineMode mode) {
  return graphics.combine_clip(region, mode);
}

Status reset_clip(Graphics& graphics) {
  graphics.reset_clip();
  return Status::Ok;
}

Status translate_clip(Graphics& graphics, float dx, float dy) {
  if (!(std::fabs(dx) < 1e8f) || !(std::fabs(dy) < 1e8f)) return Status::InvalidParameter;
  graphics.translate_clip(static_cast<int>(std::floor(dx + 0.5f)), static_cast<int>(std::floor(dy + 0.5f)));
  return Status::Ok;
}

Status translate_clip_i(Graphics& graphics, int dx, int dy) {
  graphics.translate_clip(dx, dy);
  return Status::Ok;
}

Status get_clip(const Graphics& graphics, Region& region) {
  region = graphics.clip().copy();
  return Status::Ok;
}

Status get_clip_bounds(const Graphics& graphics, RectF& bounds) {
  bounds = to_rect_f(graphics.clip().bounds());
  return Status::Ok;
}

Status get_visible_clip_bounds(const Graphics& graphics, RectF& bounds) {
  bounds = to_rect_f(graphics.visible_clip_bounds());
  return Status::Ok;
}

}  // namespace gdip
