#include "ui_controls/scroll_bar.h"

#include "ui_controls/control_operations.h"
#include "ui_core/image_draw.h"
#include "ui_core/paint.h"
#include "ui_core/toolkit.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace ui {

namespace {

constexpr int ARROW_LENGTH = 9;
constexpr int HOVER_FADE_INTERVAL = 60;
constexpr int HOVER_FADE_FRAMES = 5;

constexpr gdip::Argb ARROW_FILL = 0x64000000;
constexpr gdip::Argb ARROW_FILL_HIGHLIGHTED = 0xA0000000;
constexpr int ARROW_OUTLINE_ALPHA = 60;
constexpr int ARROW_OUTLINE_ALPHA_HIGHLIGHTED = 140;
constexpr gdip::Argb ARROW_FRAME = 0xA0000000;
constexpr gdip::Argb TRACK_FILL = 0x28000000;
constexpr gdip::Argb TRACK_OUTLINE = 0x1E000000;
constexpr gdip::Argb THUMB_FILL = 0x6E000000;
constexpr gdip::Argb THUMB_OUTLINE = 0x50000000;
constexpr gdip::Argb REST_THUMB_FILL = 0x28000000;
constexpr gdip::Argb REST_THUMB_OUTLINE = 0x1E000000;
constexpr int BODY_CORNER = 6;
constexpr int ARROW_FRAME_CORNER = 4;

using Triangle = std::array<gdip::PointF, 3>;

// The arrow's triangle in the coordinates of its rectangle's origin.
Triangle arrow_triangle(const RectF& r, bool horizontal, bool first) {
  const float x = r.x, y = r.y;
  if (horizontal)
    return first ? Triangle{{{x + 2, y + 4.5f}, {x + 5, y + 1}, {x + 5, y + 8}}}
                 : Triangle{{{x + 6, y + 4.5f}, {x + 3, y + 1}, {x + 3, y + 8}}};
  return first ? Triangle{{{x + 4.5f, y + 2}, {x + 1, y + 5}, {x + 8, y + 5}}}
               : Triangle{{{x + 4.5f, y + 6}, {x + 1, y + 3}, {x + 8, y + 3}}};
}

}  // namespace

void fill_polygon(gdip::Graphics& graphics, std::span<const gdip::PointF> polygon, gdip::Argb colour) {
  if (polygon.empty()) return;
  if (const auto brush = create_solid_brush(colour))
    gdip::fill_polygon(graphics, *brush, polygon, gdip::FillMode::Alternate);
}

void draw_polygon(gdip::Graphics& graphics, std::span<const gdip::PointF> polygon, gdip::Argb colour, float width) {
  if (polygon.empty()) return;
  if (const auto pen = create_pen(colour, width)) gdip::draw_polygon(graphics, *pen, polygon);
}

gdip::Argb colour_with_alpha(gdip::Argb colour, int alpha) {
  return (colour & 0x00FFFFFFu) | (static_cast<gdip::Argb>(alpha & 0xFF) << 24);
}

ScrollBar::~ScrollBar() { destroy(); }

ControlBase* ScrollBar::create(ParentRef parent, int x, int y, int width, int height, const ScrollBarOptions& options) {
  return on_ui_thread([&] {
    minimum_ = options.minimum.value_or(0);
    maximum_ = options.maximum.value_or(100);
    page_ = options.page.value_or(10);
    step_ = options.step.value_or(1);
    live_tracking_ = options.live_tracking.value_or(true);
    orientation_ = options.orientation.value_or(SCROLL_BAR_HORIZONTAL);
    thumb_only_ = options.thumb_only.value_or(true);
    value_offset_ = -std::int64_t{minimum_};
    position_ = std::max(std::min(options.position.value_or(minimum_), maximum_), minimum_);
    pressed_part_ = drawn_part_ = SCROLL_PART_NONE;
    layout(width, height);
    return ControlBase::create(parent, RectF{float(x), float(y), float(width), float(height)}, TYPE_SCROLL_BAR,
                               options.visible.value_or(true), true, 0, HOVER_FADE_INTERVAL);
  });
}

void ScrollBar::layout(int width, int height) {
  const float w = float(width), h = float(height);
  if (horizontal()) {
    first_arrow_rect_ = {0, 0, ARROW_LENGTH, SCROLL_BAR_THICKNESS};
    second_arrow_rect_ = {w - ARROW_LENGTH, 0, ARROW_LENGTH, SCROLL_BAR_THICKNESS};
    track_rect_ = {SCROLL_BAR_THICKNESS, 1, w - 2 * SCROLL_BAR_THICKNESS, SCROLL_BAR_THICKNESS - 2};
  } else {
    first_arrow_rect_ = {0, 0, SCROLL_BAR_THICKNESS, ARROW_LENGTH};
    second_arrow_rect_ = {0, h - ARROW_LENGTH, SCROLL_BAR_THICKNESS, ARROW_LENGTH};
    track_rect_ = {1, SCROLL_BAR_THICKNESS, SCROLL_BAR_THICKNESS - 2, h - 2 * SCROLL_BAR_THICKNESS};
  }
  thumb_length();
}

int ScrollBar::thumb_length() {
  const int track = static_cast<int>(horizontal() ? track_rect_.width : track_rect_.height);
  // Nothing to scroll, or no track to scroll along: no thumb (and no division).
  if (maximum_ <= 0 || track <= 0) {
    thumb_length_ = 0;
    return 0;
  }
  const double l = track;
  int length = static_cast<int>(l / (double(maximum_) + l) * l);
  length = std::min(std::max(length, SCROLL_MIN_THUMB), track);
  thumb_length_ = length;
  return length;
}

int ScrollBar::value_from_pixel(int pixel) const {
  const RectF& r = track_rect_;
  const int s = static_cast<int>(horizontal() ? r.x : r.y);
  const int l = static_cast<int>(horizontal() ? r.width : r.height);
  const int t = thumb_length_;
  const auto clamped = [this](int v) { return std::max(std::min(v, maximum_), minimum_); };
  if (pixel <= s) return clamped(minimum_);
  if (double(pixel) - (s + l - t) >= -1e-7) return clamped(maximum_);
  const double range = double(maximum_) - minimum_;
  if (range <= 0 || l - t <= 0) return clamped(minimum_);
  // In double until clamped: a range near the int limits must not overflow.
  const double v = double(pixel - s) / (double(l - t) / range) - double(value_offset_);
  return int(std::clamp(v, double(minimum_), double(std::max(minimum_, maximum_))));
}

int ScrollBar::pixel_from_value() const {
  const RectF& r = track_rect_;
  const int s = static_cast<int>(horizontal() ? r.x : r.y);
  const int l = static_cast<int>(horizontal() ? r.width : r.height);
  const int t = thumb_length_;
  const double range = double(maximum_) - minimum_;
  if (position_ == 0 || range <= 0 || l - t <= 0) return s;
  const double p = s + (double(position_) + double(value_offset_)) * (l - t) / range;
  return int(std::clamp(p, double(s), double(s + l - t)));
}

void ScrollBar::fire_scroll_event() {
  if (thumb_length_ != 0) call_handler(scroll_handler_, parent(), position_);
}

int ScrollBar::position(std::optional<int> value) {
  return on_ui_thread([&] {
    if (value) {
      const int v = std::max(std::min(*value, maximum_), minimum_);
      if (v != position_) {
        position_ = v;
        repaint();
      }
    }
    return position_;
  });
}

int ScrollBar::minimum(std::optional<int> value) {
  return on_ui_thread([&] {
    if (value) {
      minimum_ = *value;
      if (position_ < minimum_) position_ = minimum_;
      repaint();
    }
    return minimum_;
  });
}

int ScrollBar::maximum(std::optional<int> value) {
  return on_ui_thread([&] {
    if (value) {
      maximum_ = *value;
      if (position_ > maximum_) position_ = maximum_;
      if (position_ < minimum_) position_ = minimum_;
      thumb_length();
      repaint();
    }
    return maximum_;
  });
}

int ScrollBar::page(std::optional<int> value) {
  return on_ui_thread([&] { return page_ = value.value_or(page_); });
}

int ScrollBar::step(std::optional<int> value) {
  return on_ui_thread([&] { return step_ = value.value_or(step_); });
}

bool ScrollBar::live_tracking(std::optional<bool> value) {
  return on_ui_thread([&] { return live_tracking_ = value.value_or(live_tracking_); });
}

bool ScrollBar::thumb_only(std::optional<bool> value) {
  return on_ui_thread([&] { return thumb_only_ = value.value_or(thumb_only_); });
}

void ScrollBar::set_scroll_handler(ScrollHandler handler) {
  on_ui_thread([&] { scroll_handler_ = std::move(handler); });
}

bool ScrollBar::fit_overflow(int overflow) {
  return on_ui_thread([&] {
    if (overflow > 0) {
      if (overflow != maximum_) maximum(overflow);
      visible(true);
      return true;
    }
    visible(false);
    position(0);
    return false;
  });
}

void ScrollBar::reset_state() {
  if (window()) win::kill_timer(window(), own_timer_id());
  minimum_ = maximum_ = position_ = thumb_length_ = 0;
  thumb_picture_.reset();
  pressed_part_ = drawn_part_ = SCROLL_PART_NONE;
  scroll_handler_ = nullptr;
}

Lresult ScrollBar::handle_message(Msg message, Wparam w, Lparam l) {
  const win::Point point{low_word(l), high_word(l)};
  switch (message) {
    case win::WM_PAINT:
      paint(SCROLL_PAINT_REST);
      break;
    case win::WM_DESTROY:
      reset_state();
      break;
    case win::WM_MOUSEMOVE:
      if (pressed_part_ != SCROLL_PART_FIRST_ARROW && pressed_part_ != SCROLL_PART_SECOND_ARROW)
        paint(SCROLL_PAINT_HOVER, w, point);
      break;
    case UIM_MOUSE_ENTER:
    case UIM_MOUSE_LEAVE:
      if (transition_interval() != 0) transition_frames(HOVER_FADE_FRAMES);
      paint(message == UIM_MOUSE_ENTER ? SCROLL_PAINT_HOVER : SCROLL_PAINT_REST);
      break;
    case win::WM_LBUTTONDOWN:
      paint(SCROLL_PAINT_PRESS, w, point);
      break;
    case win::WM_LBUTTONUP: {
      const bool drag_ends = !live_tracking_ && pressed_part_ == SCROLL_PART_THUMB;
      pressed_part_ = SCROLL_PART_NONE;
      if (drag_ends) fire_scroll_event();  // last: the handler may end the bar
      break;
    }
    case win::WM_TIMER:
      auto_repeat_tick();
      break;
    case UIM_QUERY_CAPTURE:
      return 1;
    case UIM_RESIZED:
      layout(static_cast<int>(w), static_cast<int>(l));
      break;
    case UIM_TRANSITION_END:
      transition_frames(0);
      break;
    default:
      break;
  }
  return -1;
}

// One step of a held arrow; stops at the limits, and once nothing is held.
void ScrollBar::auto_repeat_tick() {
  // In 64 bits: a step near the int limits must not overflow the position.
  if (pressed_part_ == SCROLL_PART_FIRST_ARROW) {
    const std::int64_t next = std::int64_t{position_} - step_;
    position_ = int(std::max<std::int64_t>(next, minimum_));
    if (next <= minimum_) win::kill_timer(window(), own_timer_id());
  } else if (pressed_part_ == SCROLL_PART_SECOND_ARROW) {
    const std::int64_t next = std::int64_t{position_} + step_;
    position_ = int(std::min<std::int64_t>(next, maximum_));
    if (next >= maximum_) win::kill_timer(window(), own_timer_id());
  } else {
    win::kill_timer(window(), own_timer_id());
    return;
  }
  paint(SCROLL_PAINT_HOVER);
  fire_scroll_event();
}

void ScrollBar::rebuild_thumb_rect() {
  thumb_rect_ = track_rect_;
  const float start = float(pixel_from_value());
  if (horizontal()) {
    thumb_rect_.x = start;
    thumb_rect_.width = float(thumb_length_);
  } else {
    thumb_rect_.y = start;
    thumb_rect_.height = float(thumb_length_);
  }
}

int ScrollBar::part_at(int x, int y) const {
  if (point_in_rect_f(first_arrow_rect_, x, y)) return SCROLL_PART_FIRST_ARROW;
  if (point_in_rect_f(second_arrow_rect_, x, y)) return SCROLL_PART_SECOND_ARROW;
  if (thumb_length_ > 0 && point_in_rect_f(thumb_rect_, x, y)) return SCROLL_PART_THUMB;
  if (point_in_rect_f(track_rect_, x, y)) return SCROLL_PART_TRACK;
  return SCROLL_PART_NONE;
}

void ScrollBar::draw_arrow(gdip::Graphics& g, int part, bool highlighted) const {
  const RectF& r = part == SCROLL_PART_FIRST_ARROW ? first_arrow_rect_ : second_arrow_rect_;
  const Triangle triangle = arrow_triangle(r, horizontal(), part == SCROLL_PART_FIRST_ARROW);
  if (highlighted) draw_rounded_rect(g, r, ARROW_FRAME_CORNER, ARROW_FRAME);
  const gdip::Argb fill = highlighted ? ARROW_FILL_HIGHLIGHTED : ARROW_FILL;
  fill_polygon(g, triangle, fill);
  draw_polygon(g, triangle,
               colour_with_alpha(fill, highlighted ? ARROW_OUTLINE_ALPHA_HIGHLIGHTED : ARROW_OUTLINE_ALPHA));
}

const gdip::Bitmap* ScrollBar::thumb_picture(bool full) {
  const int w = int(thumb_rect_.width), h = int(thumb_rect_.height);
  if (thumb_picture_ && thumb_picture_full_ == full && thumb_picture_->width() == w && thumb_picture_->height() == h)
    return thumb_picture_.get();
  thumb_picture_ = create_argb_bitmap(w, h);
  const std::unique_ptr<gdip::Graphics> g = bitmap_graphics(thumb_picture_.get());
  if (!g) {
    thumb_picture_.reset();
    return nullptr;
  }
  const RectF body{0, 0, float(w), float(h)};
  fill_rounded_rect(*g, body, BODY_CORNER, full ? THUMB_FILL : REST_THUMB_FILL);
  draw_rounded_rect(*g, body, BODY_CORNER, full ? THUMB_OUTLINE : REST_THUMB_OUTLINE);
  thumb_picture_full_ = full;
  return thumb_picture_.get();
}

void ScrollBar::paint(int kind, Wparam w, std::optional<win::Point> point) {
  int lx = 0, ly = 0;
  if (point) {
    lx = static_cast<int>(point->x - current_rect().x);
    ly = static_cast<int>(point->y - current_rect().y);
  }
  const int along = horizontal() ? lx : ly;

  // A move under the bar's own capture drags the thumb; nothing to draw while the
  // position stays.
  if (kind == SCROLL_PAINT_HOVER && point && w == to_param(this) && pressed_part_ == SCROLL_PART_THUMB) {
    const int v = value_from_pixel(along - grab_offset_);
    if (v == position_) return;
    position_ = v;
    if (live_tracking_) {
      fire_scroll_event();
      if (!is_live_control(this)) return;  // the handler ended the bar (or its owner)
    }
  }
  rebuild_thumb_rect();

  const bool full = kind == SCROLL_PAINT_HOVER || kind == SCROLL_PAINT_PRESS || !thumb_only_;
  int h = SCROLL_PART_NONE;
  if (full) {
    h = pressed_part_ != SCROLL_PART_NONE ? pressed_part_ : point ? part_at(lx, ly) : SCROLL_PART_NONE;
    if (kind == SCROLL_PAINT_PRESS) {
      pressed_part_ = h;
      if (h == SCROLL_PART_THUMB) grab_offset_ = along - static_cast<int>(horizontal() ? thumb_rect_.x : thumb_rect_.y);
    } else if (pressed_part_ == SCROLL_PART_NONE && h == drawn_part_ && h != SCROLL_PART_NONE) {
      return;  // the same part is highlighted already
    }
  }

  PaintContext context;
  const bool drawing = begin_paint(*this, context, std::nullopt, true);
  if (drawing) {
    gdip::Graphics& g = *context.graphics;
    const bool has_thumb = thumb_length_ > 0;
    if (full) {
      draw_arrow(g, SCROLL_PART_FIRST_ARROW, h == SCROLL_PART_FIRST_ARROW && has_thumb);
      draw_arrow(g, SCROLL_PART_SECOND_ARROW, h == SCROLL_PART_SECOND_ARROW && has_thumb);
      fill_rounded_rect(g, track_rect_, BODY_CORNER, TRACK_FILL);
      draw_rounded_rect(g, track_rect_, BODY_CORNER, TRACK_OUTLINE);
    }
    if (has_thumb)
      if (const gdip::Bitmap* thumb = thumb_picture(full)) draw_image_at(g, *thumb, thumb_rect_);
  }
  drawn_part_ = thumb_length_ == 0 ? SCROLL_PART_NONE : h;
  if (kind == SCROLL_PAINT_PRESS && window()) ui::set_timer(window(), own_timer_id(), SCROLL_REPEAT_MS);
  if (drawing) end_paint(*this, context);
}

}  // namespace ui
