// Graphics: drawing on an image or on a device context, through a cairo context.
//
// A Graphics holds a reference to the surface it draws on (an image's, or the one its DC
// drew on when the Graphics was made), so it may outlive its image or DC. On a DC with
// no bitmap selected (a window's picture), the Graphics also holds the DC's target and
// tells it about every area it draws, so the window shows those areas; later selections
// in the DC change neither.
#pragma once

#include "platform/gdip/brush.h"
#include "platform/gdip/cairo_ptr.h"
#include "platform/gdip/image.h"
#include "platform/gdip/region.h"
#include "platform/gdip/types.h"

#include <cairo.h>

#include <memory>

namespace gdi {
class Dc;
class DcTarget;
}  // namespace gdi

namespace gdip {

class Graphics {
 public:
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // The context drawing operations use; its clip always equals clip().
  cairo_t* context() const { return cr_.get(); }
  // The target's extent in device pixels.
  const cairo_rectangle_int_t& target_bounds() const { return target_; }

  SmoothingMode smoothing_mode() const { return smoothing_; }
  void set_smoothing_mode(SmoothingMode mode);
  TextRenderingHint text_rendering_hint() const { return text_hint_; }
  void set_text_rendering_hint(TextRenderingHint hint) { text_hint_ = hint; }
  InterpolationMode interpolation_mode() const { return interpolation_; }
  void set_interpolation_mode(InterpolationMode mode) { interpolation_ = mode; }
  CompositingMode compositing_mode() const { return compositing_; }
  void set_compositing_mode(CompositingMode mode) { compositing_ = mode; }

  // The operator drawing operations compose with (from the compositing mode).
  cairo_operator_t drawing_operator() const;
  // The filter scaled images are sampled with (from the interpolation mode).
  cairo_filter_t image_filter() const;

  const Region& clip() const { return clip_; }
  Status combine_clip(const Region& region, CombineMode mode);
  void reset_clip();
  void translate_clip(int dx, int dy);
  // The clip's bounds within the target; {0, 0, 0, 0} when nothing is visible.
  cairo_rectangle_int_t visible_clip_bounds() const;

  // Reports an area drawn, in device coordinates, to the DC's target: every drawing
  // operation calls it with the bounding box of what it drew.
  void drawn(double left, double top, double right, double bottom);

 private:
  Graphics(ContextPtr cr, std::shared_ptr<gdi::DcTarget> report_to);
  void apply_clip();

  friend Status get_image_graphics_context(Image& image, std::unique_ptr<Graphics>& out);
  friend Status create_from_hdc(gdi::Dc& dc, std::unique_ptr<Graphics>& out);

  ContextPtr cr_;
  std::shared_ptr<gdi::DcTarget> report_to_;  // told about areas drawn; may be null
  cairo_rectangle_int_t target_{};
  Region clip_;
  SmoothingMode smoothing_ = SmoothingMode::Default;
  TextRenderingHint text_hint_ = TextRenderingHint::SystemDefault;
  InterpolationMode interpolation_ = InterpolationMode::Bilinear;
  CompositingMode compositing_ = CompositingMode::SourceOver;
};

// A Graphics drawing into image.
Status get_image_graphics_context(Image& image, std::unique_ptr<Graphics>& out);
// A Graphics drawing on what dc draws on; InvalidParameter when dc has no surface.
Status create_from_hdc(gdi::Dc& dc, std::unique_ptr<Graphics>& out);

Status set_smoothing_mode(Graphics& graphics, SmoothingMode mode);
Status get_smoothing_mode(const Graphics& graphics, SmoothingMode& mode);
Status set_text_rendering_hint(Graphics& graphics, TextRenderingHint hint);
Status get_text_rendering_hint(const Graphics& graphics, TextRenderingHint& hint);
Status set_interpolation_mode(Graphics& graphics, InterpolationMode mode);
Status get_interpolation_mode(const Graphics& graphics, InterpolationMode& mode);
Status set_compositing_mode(Graphics& graphics, CompositingMode mode);
Status get_compositing_mode(const Graphics& graphics, CompositingMode& mode);

// Replaces every pixel inside the clip by colour.
Status graphics_clear(Graphics& graphics, Argb colour);

// Fills a rectangle; nothing for a width or height <= 0.
Status fill_rectangle(Graphics& graphics, const Brush& brush, float x, float y, float width, float height);
Status fill_rectangle_i(Graphics& graphics, const Brush& brush, int x, int y, int width, int height);

Status set_clip_rect(Graphics& graphics, float x, float y, float width, float height, CombineMode mode);
Status set_clip_region(Graphics& graphics, const Region& region, CombineMode mode);
Status reset_clip(Graphics& graphics);
Status translate_clip(Graphics& graphics, float dx, float dy);  // rounded to whole pixels
Status translate_clip_i(Graphics& graphics, int dx, int dy);
Status get_clip(const Graphics& graphics, Region& region);
Status get_clip_bounds(const Graphics& graphics, RectF& bounds);
Status get_visible_clip_bounds(const Graphics& graphics, RectF& bounds);

}  // namespace gdip
