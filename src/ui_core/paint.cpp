#include "ui_core/paint.h"

#include "ui_core/control_base.h"
#include "ui_core/host_window.h"
#include "ui_core/image_draw.h"
#include "ui_core/redraw_queue.h"

#include <algorithm>

namespace ui {

namespace {

bool transition_configured(ControlBase& c) {
  return c.transition_frames() != 0 && c.transition_interval() != 0;
}

RectF whole_bitmap(const ControlBase& c) { return {0, 0, c.current_rect().width, c.current_rect().height}; }

}  // namespace

bool fill_paint_context(ControlBase& control, PaintContext& context, const RectF& rect) {
  HostWindow* host = control.host();
  // A control without an area has no bitmap and nothing to paint.
  if (!control.window() || !host || !control.graphics()) return false;
  context.window = control.window();
  context.graphics = control.graphics();
  context.rect = rect;
  context.host_surfaces = {host, host->window_dc.get(), host->back_dc.get(), host->back_graphics.get(),
                           control.bitmap()};
  return true;
}

bool begin_paint(ControlBase& control, PaintContext& context, std::optional<RectF> rect, bool present) {
  if (win::is_initialised() && !win::is_ui_thread()) return false;
  if (!is_live_control(&control)) return false;
  const RectF area = rect.value_or(whole_bitmap(control));
  if (!fill_paint_context(control, context, area)) return false;
  context.present = present;
  if (present) {
    control.set_previous_image(nullptr);
    HostWindow& host = *control.host();
    if (!host.busy && transition_configured(control)) {
      // A running transition stops; the screen shows the image about to be replaced,
      // which becomes the old image of the next transition.
      win::kill_timer(control.window(), control.transition_timer_id());
      control.set_transition_frame(control.transition_frames());
      host.render_rect(control.current_rect(), true);
      // The composition's handlers may have destroyed the control or its window.
      if (!is_live_control(&control) || control.host() != &host || !control.window()) return false;
      // The whole image is kept: the composition blends it over the control's whole
      // rectangle, whatever part is repainted now.
      if (gdip::Bitmap* bitmap = control.bitmap()) {
        std::unique_ptr<gdip::Bitmap> snapshot;
        if (gdip::clone_bitmap_area_i(0, 0, bitmap->width(), bitmap->height(), gdip::PIXEL_FORMAT_32BPP_ARGB,
                                      *bitmap, snapshot) == gdip::Status::Ok)
          control.set_previous_image(std::move(snapshot));
      }
    }
    // A bitmap nothing has drawn on yet is already clear.
    const bool blank = control.take_blank_bitmap();
    if (gdip::Graphics* g = control.graphics()) {
      // The painter starts without a clip either way.
      gdip::reset_clip(*g);
      if (!blank) {
        const RectF all = whole_bitmap(control);
        const bool whole = area.x <= 0 && area.y <= 0 && area.x + area.width >= all.width &&
                           area.y + area.height >= all.height;
        if (!whole) gdip::set_clip_rect(*g, area.x, area.y, area.width, area.height, gdip::CombineMode::Replace);
        gdip::graphics_clear(*g, 0);
        if (!whole) gdip::reset_clip(*g);
      } else if (gdip::Bitmap* bitmap = control.bitmap()) {
        // What is drawn next is drawn as on a cleared bitmap (cairo no longer takes it
        // for one never touched).
        cairo_surface_mark_dirty(bitmap->surface());
      }
    }
  }
  // Whatever is painted now lands on the bitmap.
  control.take_blank_bitmap();
  control.before_paint(context);
  return true;
}

void end_paint(ControlBase& control, PaintContext& context) {
  control.after_paint(context);
  if (!is_live_control(&control)) return;
  if (!context.present || !control.redraw_enabled() || !control.visible()) return;
  if (!transition_configured(control)) {
    RectF area = control.current_rect();
    win::send_message(control.window(), UIM_REDRAW_RECT, REDRAW_APPEND, reinterpret_cast<Lparam>(&area));
    return;
  }
  control.set_transition_frame(0);
  send_control_message(&control, UIM_TRANSITION_START, 0, 0);
  if (!is_live_control(&control)) return;
  win::set_timer(control.window(), control.transition_timer_id(),
                 static_cast<unsigned>(control.transition_interval()), transition_tick);
}

void transition_tick(Hwnd window, Msg, win::TimerId id, std::uint32_t) {
  ControlBase* control = control_from(static_cast<std::intptr_t>(id - 1));
  if (!is_live_control(control) || control->window() != window) {
    win::kill_timer(window, id);
    return;
  }
  control->set_transition_frame(control->transition_frame() + 1);
  // While the window is busy the frame is not drawn, but it still counts; the area is
  // kept and composed once the window is free.
  if (HostWindow* host = control->host()) host->render_rect(control->current_rect(), true);
  if (!is_live_control(control)) return;
  if (control->transition_frame() < control->transition_frames()) return;
  win::kill_timer(window, id);
  control->set_previous_image(nullptr);
  control->set_transition_frame(0);
  send_control_message(control, UIM_TRANSITION_END, 0, 0);
}

void blend_transition(ControlBase& control, const TransitionRecord& record) {
  if (!record.back_graphics || !record.bitmap || record.frames == 0) return;
  gdip::Graphics& back = *record.back_graphics;
  const int f = record.frame, n = record.frames;
  RectF r = record.rect;
  const int style = control.transition_style();
  if (style >= TRANSITION_SLIDE_DOWN && style <= TRANSITION_SLIDE_LEFT) {
    // The old image moves out by a whole step per frame along the slide's axis; the new
    // one follows right behind it, a whole rectangle back.
    const bool vertical = style == TRANSITION_SLIDE_DOWN || style == TRANSITION_SLIDE_UP;
    const float sign = style == TRANSITION_SLIDE_DOWN || style == TRANSITION_SLIDE_RIGHT ? 1.0f : -1.0f;
    float& position = vertical ? r.y : r.x;
    const float length = vertical ? r.height : r.width;
    position += sign * static_cast<float>(static_cast<int>(length / n) * f);
    if (record.previous_image) draw_image_at(back, *record.previous_image, r);
    position -= sign * length;
    draw_image_at(back, *record.bitmap, r);
    return;
  }
  // Cross-fade: the scratch receives what lies under the control and the new image
  // over it, the back buffer the old image over the same background; then the scratch
  // is blended over the back buffer at the frame's share of the control's alpha.
  if (!record.back_dc || !record.scratch_dc || !record.scratch_graphics) return;
  const int alpha = control.alpha();
  const gdi::Rect c = float_rect_to_rect(record.clip);
  if (c.width() <= 0 || c.height() <= 0) return;
  gdi::bit_blt(*record.scratch_dc, c.left, c.top, c.width(), c.height(), *record.back_dc, c.left, c.top);
  if (record.previous_image) draw_image_with_alpha(back, *record.previous_image, r, alpha);
  draw_image_with_alpha(*record.scratch_graphics, *record.bitmap, r, alpha);
  const int blend = alpha * f / n;
  gdi::alpha_blend(*record.back_dc, c.left, c.top, c.width(), c.height(), *record.scratch_dc, c.left, c.top,
                   c.width(), c.height(), static_cast<std::uint8_t>(std::clamp(blend, 0, 255)), false);
}

ControlBase* host_keyboard_focus(const HostWindow* host) { return host ? host->keyboard_cue_control : nullptr; }

}  // namespace ui
