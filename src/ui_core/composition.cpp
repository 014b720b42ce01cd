#include "ui_core/composition.h"

#include "ui_core/background_compose.h"
#include "ui_core/control_base.h"
#include "ui_core/frame.h"
#include "ui_core/host_window.h"
#include "ui_core/image_draw.h"
#include "ui_core/paint.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ui {

namespace {

bool in_transition(ControlBase& c) {
  return c.transition_interval() != 0 && c.transition_frames() != 0 && c.transition_frame() != c.transition_frames();
}

// The alpha a control is composed with: a disabled control that does not draw its own
// disabled look is faded to half.
int composed_alpha(ControlBase& c) {
  int alpha = c.alpha();
  if (c.disabled() && send_control_message(&c, UIM_QUERY_DISABLED_LOOK, 0, 1) == -1) alpha /= 2;
  return alpha;
}

// The sibling after c once a handler of c has run: c's own next sibling while c lives,
// else the sibling noted before the call if it still belongs to the same list.
ControlBase* next_after_call(ControlBase* c, ControlBase* noted_next, ControlBase* parent, Hwnd window) {
  if (is_live_control(c)) return c->next_sibling();
  if (is_live_control(noted_next) && noted_next->parent() == parent && noted_next->window() == window)
    return noted_next;
  return nullptr;
}

void set_clip_rect(gdip::Graphics& g, const RectF& r, gdip::CombineMode mode) {
  gdip::set_clip_rect(g, r.x, r.y, r.width, r.height, mode);
}

// Whether the host's buffers are still those a composition started with: a handler
// that resizes or destroys the window remakes or releases them.
struct BuffersGuard {
  const HostWindow* host;
  std::uint64_t generation;
  explicit BuffersGuard(const HostWindow* h) : host(h), generation(h ? h->buffers_generation() : 0) {}
  bool stale() const { return host && host->buffers_generation() != generation; }
};

// Whether the rectangle is whole pixels, as gdi::Rect holds it.
bool whole_pixels(const RectF& r) {
  const auto whole = [](float v) { return std::floor(v) == v && std::fabs(v) < (1 << 24); };
  return whole(r.x) && whole(r.y) && whole(r.width) && whole(r.height);
}

// Whether the area is whole pixels lying inside the region (the region's intersection
// with the area is then the area itself).
bool inside_region(const gdip::Region& region, const RectF& area) {
  if (!whole_pixels(area)) return false;
  if (region.is_infinite()) return true;
  const cairo_rectangle_int_t r{int(area.x), int(area.y), int(area.width), int(area.height)};
  return r.width > 0 && r.height > 0 && cairo_region_contains_rectangle(region.rectangles(), &r) == CAIRO_REGION_OVERLAP_IN;
}

// Composes one control in its rectangle r. False when a handler of the control
// remade or released the host's buffers: the composition must stop.
bool draw_control(HostWindow& host, ControlBase& c, const RectF& r, gdip::Graphics& g) {
  const BuffersGuard guard(&host);
  if (!c.bitmap()) return true;
  if (c.disabled() || !in_transition(c)) {
    // A disabled control is never drawn as a transition.
    const int alpha = composed_alpha(c);
    if (guard.stale()) return false;
    // The handler may have repainted or resized the control: its bitmap is read again.
    if (is_live_control(&c) && c.bitmap()) draw_image_with_alpha(g, *c.bitmap(), r, alpha);
    return true;
  }
  TransitionRecord record;
  record.back_dc = host.back_dc.get();
  record.back_graphics = &g;
  record.scratch_dc = host.scratch_dc.get();
  record.scratch_graphics = host.scratch_graphics.get();
  record.bitmap = c.bitmap();
  record.previous_image = c.previous_image();
  record.rect = r;
  gdip::get_visible_clip_bounds(g, record.clip);
  record.frame = c.transition_frame();
  record.frames = c.transition_frames();
  TransitionRecord copy = record;  // the control may scribble on what it is given
  const Lresult drawn = send_control_message(&c, UIM_DRAW_TRANSITION, 0, reinterpret_cast<Lparam>(&copy));
  if (guard.stale()) return false;
  if (drawn >= 1 || !is_live_control(&c)) return true;
  // A repaint in the handler replaces the images (and frees the old one).
  record.bitmap = c.bitmap();
  record.previous_image = c.previous_image();
  blend_transition(c, record);
  return true;
}

// The control whose picture an area's composition starts with, when that picture can be
// composed over the background in one pass: the first visible control the area meets
// (those before it leave the area to the background) when it covers the whole area and
// is drawn as its plain picture, unscaled and fully opaque. Null otherwise.
ControlBase* covering_control(ControlBase* first, const RectF& area) {
  ControlBase* c = first;
  while (c && !(c->visible() && rects_intersect(area, c->current_rect()))) c = c->next_sibling();
  if (!c || !c->bitmap() || c->disabled() || in_transition(*c) || control_alpha(*c) != 255) return nullptr;
  const RectF& r = c->current_rect();
  if (!whole_pixels(r) || int(r.width) != c->bitmap()->width() || int(r.height) != c->bitmap()->height())
    return nullptr;
  if (area.x < r.x || area.y < r.y || area.x + area.width > r.x + r.width || area.y + area.height > r.y + r.height)
    return nullptr;
  return c;
}

}  // namespace

bool create_dib_section(int width, int height, gdi::DcPtr& dc, gdi::BitmapPtr& bitmap) {
  dc.reset();
  bitmap = gdi::create_dib_section(width, height);
  if (!bitmap) return false;
  dc = gdi::create_compatible_dc();
  dc->select_object(bitmap);
  return true;
}

std::unique_ptr<gdip::Graphics> create_buffer_graphics(gdi::Dc& dc) {
  std::unique_ptr<gdip::Graphics> g;
  if (gdip::create_from_hdc(dc, g) != gdip::Status::Ok) return nullptr;
  g->set_smoothing_mode(gdip::SmoothingMode::AntiAlias);
  g->set_text_rendering_hint(gdip::TextRenderingHint::AntiAliasGridFit);
  return g;
}

void draw_control_tree(HostWindow& host, ControlBase* first, const RectF& area, gdip::Graphics& g,
                       const ControlBase* composed) {
  const BuffersGuard guard(&host);
  ControlBase* const parent = first ? first->parent() : nullptr;
  for (ControlBase* c = first; c;) {
    ControlBase* const next = c->next_sibling();
    const RectF r = c->current_rect();
    if (!c->visible() || !rects_intersect(area, r)) {
      c = next;
      continue;
    }
    gdip::RectF bounds;
    gdip::get_visible_clip_bounds(g, bounds);
    if (c != composed && !draw_control(host, *c, r, g)) return;
    if (is_live_control(c) && c->first_child()) {
      set_clip_rect(g, r, gdip::CombineMode::Intersect);
      draw_control_tree(host, c->first_child(), area, g, composed);
      if (guard.stale()) return;
      set_clip_rect(g, bounds, gdip::CombineMode::Replace);
    }
    c = next_after_call(c, next, parent, host.hwnd);
  }
}

namespace {

// The full render's walk over a sibling list and its descendants: each visible control
// is told of the new background (notify), then drawn (when a graphics is given).
void walk_control_tree(ControlBase* first, gdip::Graphics* g, bool notify) {
  const BuffersGuard guard(first ? first->host() : nullptr);
  ControlBase* const parent = first ? first->parent() : nullptr;
  const Hwnd window = first ? first->window() : Hwnd{};
  for (ControlBase* c = first; c;) {
    ControlBase* const next = c->next_sibling();
    if (!c->visible()) {
      c = next;
      continue;
    }
    if (notify) send_control_message(c, UIM_BACKGROUND_CHANGED, 0, 0);
    if (g && guard.stale()) return;
    if (g && is_live_control(c)) {
      const int alpha = composed_alpha(*c);
      if (guard.stale()) return;
      if (is_live_control(c) && c->bitmap()) draw_image_with_alpha(*g, *c->bitmap(), c->current_rect(), alpha);
    }
    if (is_live_control(c) && c->first_child()) {
      gdip::RectF bounds;
      if (g) {
        gdip::get_visible_clip_bounds(*g, bounds);
        set_clip_rect(*g, c->current_rect(), gdip::CombineMode::Intersect);
      }
      walk_control_tree(c->first_child(), g, notify);
      if (g && guard.stale()) return;
      if (g) set_clip_rect(*g, bounds, gdip::CombineMode::Replace);
    }
    c = next_after_call(c, next, parent, window);
  }
}

}  // namespace

void paint_control_tree(ControlBase* first, gdip::Graphics& g, bool notify) { walk_control_tree(first, &g, notify); }

void notify_background_changed(ControlBase* first) { walk_control_tree(first, nullptr, true); }

void render_host_rect(HostWindow& host, const RectF& area, bool present) { host.render_rect(area, present); }
void present_host_rect(HostWindow& host, const RectF& area) { host.present_rect(area); }
gdi::Dc* host_window_dc(const HostWindow& host) { return host.window_dc.get(); }
gdi::Dc* host_memory_dc(const HostWindow& host) { return host.back_dc.get(); }
int control_alpha(ControlBase& control) { return control.alpha(); }

// ---- The host's buffers and composition ----------------------------------------------

void HostWindow::make_buffers(int width, int height) {
  ++buffers_generation_;
  ++background_version_;
  back_graphics.reset();
  back_buffer_blank_ = false;
  // A size too large for a picture leaves no buffers: nothing is drawn or shown.
  if (!create_dib_section(width, height, back_dc, back_bitmap) ||
      !create_dib_section(width, height, background_dc, background_bitmap)) {
    back_dc.reset();
    background_dc.reset();
    return;
  }
  back_graphics = create_buffer_graphics(*back_dc);
  back_buffer_blank_ = back_graphics != nullptr;
  ensure_scratch_dib(width, height);
}

// The cross-fade's scratch bitmap covers the whole client area. It only grows, and only
// here (attach and resize), never while a frame is being blended.
void HostWindow::ensure_scratch_dib(int width, int height) {
  int w = width, h = height;
  if (scratch_bitmap) {
    if (scratch_bitmap->width() >= width && scratch_bitmap->height() >= height) return;
    w = std::max(width, scratch_bitmap->width());
    h = std::max(height, scratch_bitmap->height());
  }
  recreate_back_buffer(w, h, scratch_dc, scratch_bitmap, scratch_graphics);
}

void HostWindow::queue_redraw(const RectF& area, int mode) {
  on_ui_thread([&] { redraw_queue.enqueue(area, mode); });
}

void HostWindow::set_busy(bool value) {
  busy = value;
  if (busy || dirty_while_busy_.empty()) return;
  auto pending = std::move(dirty_while_busy_);
  dirty_while_busy_.clear();
  // What was asked for meanwhile is composed area by area, then put on the screen at
  // once: a layered window shows its whole buffer at each present.
  float left = pending.front().x, top = pending.front().y;
  float right = left + pending.front().width, bottom = top + pending.front().height;
  for (const RectF& r : pending) {
    render_rect(r, false);
    left = std::min(left, r.x), top = std::min(top, r.y);
    right = std::max(right, r.x + r.width), bottom = std::max(bottom, r.y + r.height);
  }
  present_rect({left, top, right - left, bottom - top});
}

void HostWindow::render_rect(const RectF& area, bool present) {
  if (!hwnd || !back_dc || !back_graphics) return;
  if (busy) {
    dirty_while_busy_.push_back(area);
    return;
  }
  // Controls stay inside the panel's interior (when the window has a frame); an area of
  // whole pixels inside the interior is its own clip.
  const bool clip_is_area = !frame_region || inside_region(*frame_region, area);
  if (!clip_is_area) {
    gdip::Region clip = frame_region->copy();
    clip.combine(gdip::Region(area), gdip::CombineMode::Intersect);
    gdip::set_clip_region(*back_graphics, clip, gdip::CombineMode::Replace);
  } else {
    set_clip_rect(*back_graphics, area, gdip::CombineMode::Replace);
  }
  const gdi::Rect r = float_rect_to_rect(area);
  back_buffer_blank_ = false;
  // The control the area starts with is composed over the background as it is copied,
  // when the clip is the area itself; otherwise the background is copied first.
  ControlBase* composed = clip_is_area && whole_pixels(area) ? covering_control(first_control, area) : nullptr;
  if (composed) {
    const gdi::Rect place = float_rect_to_rect(composed->current_rect());
    const std::optional<std::uint32_t> plain = composed->plain_pixel();
    const bool underlay =
        plain && plain_underlay_.prepare(background_bitmap->surface(), background_version_, place, *plain);
    if (!compose_over_background(*back_graphics, background_bitmap->surface(), *composed->bitmap(), place.left,
                                 place.top, r, underlay ? &plain_underlay_ : nullptr))
      composed = nullptr;
  }
  if (!composed) gdi::bit_blt(*back_dc, r.left, r.top, r.width(), r.height(), *background_dc, r.left, r.top);
  const BuffersGuard guard(this);
  draw_control_tree(*this, first_control, area, *back_graphics, composed);
  if (guard.stale()) return;  // a handler resized or destroyed the window
  gdip::reset_clip(*back_graphics);
  if (present) present_rect(area);
}

void HostWindow::present_rect(const RectF& area) {
  if (busy || !hwnd || !back_dc) return;
  if (layered_alpha != -1) {
    // Only the area was composed since the last present (an empty area: the whole buffer).
    std::optional<gdi::Rect> dirty;
    if (area.width > 0 && area.height > 0)
      dirty = gdi::Rect{int(std::floor(area.x)), int(std::floor(area.y)), int(std::ceil(area.x + area.width)),
                        int(std::ceil(area.y + area.height))};
    win::update_layered_window(hwnd, *back_dc, client_size, dirty);
    return;
  }
  const gdi::Rect r = float_rect_to_rect(area);
  gdi::bit_blt(*window_dc, r.left, r.top, r.width(), r.height(), *back_dc, r.left, r.top);
}

RectF HostWindow::redraw(std::optional<RectF> area) {
  return on_ui_thread([&] {
    const RectF r = area.value_or(RectF{0, 0, float(client_size.width), float(client_size.height)});
    present_rect(r);
    return r;
  });
}

}  // namespace ui
