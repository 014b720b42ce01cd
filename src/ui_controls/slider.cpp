#include "ui_controls/slider.h"

#include "resources/embedded.h"
#include "ui_controls/control_operations.h"
#include "ui_core/image_draw.h"
#include "ui_core/image_helpers.h"
#include "ui_core/paint.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace ui {

namespace {

constexpr Wparam KEEP_CACHE = 1;
constexpr Wparam REBUILD_CACHE = 0;

// maximum - minimum, kept within an int for bounds far apart.
int range_between(int minimum, int maximum) {
  return int(std::clamp<std::int64_t>(std::int64_t{maximum} - minimum, INT_MIN, INT_MAX));
}

bool has_centre(const RectF& centre) { return centre.width > RECT_TOLERANCE || centre.height > RECT_TOLERANCE; }

// Draws a bar picture into its rectangle: nine-grid around its centre, or stretched whole.
void draw_bar(gdip::Graphics& g, const gdip::Bitmap* image, const RectF& rect, const RectF& centre) {
  if (!image || rect.width <= 0 || rect.height <= 0) return;
  if (has_centre(centre))
    draw_image_nine_grid(g, image, rect, centre);
  else
    draw_image_rect(g, *image, rect);
}

}  // namespace

Slider::~Slider() { destroy(); }

ControlBase* Slider::create(ParentRef parent, int x, int y, int width, int height, const SliderOptions& options) {
  return on_ui_thread([&]() -> ControlBase* {
    if (handle()) destroy();
    minimum_ = options.minimum.value_or(0);
    maximum_ = options.maximum.value_or(100);
    value_ = options.value.value_or(minimum_);
    secondary_value_ = options.secondary_value.value_or(minimum_);
    orientation_ = options.orientation.value_or(SLIDER_HORIZONTAL);
    clamp_values();
    thumb_state_ = SLIDER_THUMB_NORMAL;
    grab_point_ = {};
    bar_cache_ = create_argb_bitmap(width, height);
    thumb_rect(true);
    return ControlBase::create(parent, RectF{float(x), float(y), float(width), float(height)}, TYPE_SLIDER,
                               options.visible.value_or(true), true);
  });
}

// Keeps the value and the secondary value inside the range; with an empty range both
// are the minimum.
void Slider::clamp_values() {
  const int top = std::max(maximum_, minimum_);
  value_ = std::clamp(value_, minimum_, top);
  secondary_value_ = std::clamp(secondary_value_, minimum_, top);
}

namespace {

// The built-in skins, decoded the first time a slider is made and shared by every
// slider: they are only ever drawn from, never changed.
struct DefaultSkins {
  std::shared_ptr<const gdip::Bitmap> thumb = image_from_bytes(resources::slider_thumb());
  std::shared_ptr<const gdip::Bitmap> thumb_hover = image_from_bytes(resources::slider_thumb_hover());
  std::shared_ptr<const gdip::Bitmap> thumb_pressed = image_from_bytes(resources::slider_thumb_pressed());
  std::shared_ptr<const gdip::Bitmap> track = image_from_bytes(resources::slider_track());
  std::shared_ptr<const gdip::Bitmap> secondary = image_from_bytes(resources::slider_secondary());
  std::shared_ptr<const gdip::Bitmap> fill = image_from_bytes(resources::slider_fill());
};

const DefaultSkins& default_skins() {
  static const DefaultSkins skins;
  return skins;
}

}  // namespace

void Slider::load_skins() {
  const DefaultSkins& skins = default_skins();
  thumb_image_ = skins.thumb;
  thumb_hover_image_ = skins.thumb_hover;
  thumb_pressed_image_ = skins.thumb_pressed;
  track_image_ = skins.track;
  secondary_image_ = skins.secondary;
  fill_image_ = skins.fill;
  track_centre_ = secondary_centre_ = fill_centre_ = SLIDER_BAR_CENTRE;
}

void Slider::release_images() {
  for (auto* image : {&thumb_image_, &thumb_hover_image_, &thumb_pressed_image_, &track_image_, &secondary_image_,
                      &fill_image_})
    image->reset();
  dispose_image(bar_cache_);
}

void Slider::send_paint(bool keep_cache) { send_message(win::WM_PAINT, keep_cache ? KEEP_CACHE : REBUILD_CACHE, 0); }

double Slider::fraction_of(int v) const {
  const double range = exact_range();
  return range > 0 ? std::clamp((double(v) - minimum_) / range, 0.0, 1.0) : 0.0;
}

RectF Slider::thumb_rect(bool recompute) {
  return on_ui_thread([&] {
    if (recompute) {
      if (!thumb_image_) {
        thumb_rect_ = {};
      } else {
        const int tw = image_width(thumb_image_.get()), th = image_height(thumb_image_.get());
        const RectF r = current_rect();
        const double f = fraction_of(value_);
        if (horizontal())
          thumb_rect_ = {std::trunc(float(f * (r.width - tw))), std::trunc((r.height - th) / 2), float(tw), float(th)};
        else
          thumb_rect_ = {std::trunc((r.width - tw) / 2), std::trunc(float(f * (r.height - th))), float(tw), float(th)};
      }
    }
    return thumb_rect_;
  });
}

RectF Slider::bar_rect(const gdip::Image* image, double fraction) const {
  const RectF r = current_rect();
  const float tw = float(image_width(thumb_image_.get())), th = float(image_height(thumb_image_.get()));
  const float iw = float(image_width(image)), ih = float(image_height(image));
  if (horizontal())
    return {std::trunc(tw / 2), std::trunc((r.height - ih) / 2), std::trunc(float((r.width - tw) * fraction)), ih};
  return {std::trunc((r.width - iw) / 2), std::trunc(th / 2), iw, std::trunc(float((r.height - th) * fraction))};
}

int Slider::value_from_point(int x, int y) const {
  const RectF r = current_rect();
  const int s = horizontal() ? int(thumb_rect_.width) : int(thumb_rect_.height);
  const int span = horizontal() ? int(r.width - s) : int(r.height - s);
  const double range = exact_range();
  if (range <= 0 || span <= 0) return minimum_;
  const double along = horizontal() ? x : y;
  // A pointer dragged far outside the slider maps beyond the range: kept within an int
  // (value clamps it into the range).
  const double v = minimum_ + range * ((along + s / 2.0) / span);
  return static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

void Slider::rebuild_bars() {
  const std::unique_ptr<gdip::Graphics> g = bitmap_graphics(bar_cache_.get());
  if (!g) return;
  gdip::graphics_clear(*g, 0x00FFFFFF);
  if (track_image_) draw_bar(*g, track_image_.get(), bar_rect(track_image_.get(), 1.0), track_centre_);
  if (secondary_image_ && secondary_value_ > minimum_)
    draw_bar(*g, secondary_image_.get(), bar_rect(secondary_image_.get(), fraction_of(secondary_value_)),
             secondary_centre_);
  if (fill_image_ && show_fill_)
    draw_bar(*g, fill_image_.get(), bar_rect(fill_image_.get(), fraction_of(value_)), fill_centre_);
}

void Slider::paint(bool keep_cache) {
  on_ui_thread([&] {
    PaintContext context;
    if (!begin_paint(*this, context, std::nullopt, true)) return;
    if (!keep_cache) rebuild_bars();
    gdip::Graphics& g = *context.graphics;
    if (bar_cache_) draw_image_at(g, *bar_cache_, {0, 0, 0, 0});
    const gdip::Bitmap* thumb = thumb_state_ == SLIDER_THUMB_PRESSED ? thumb_pressed_image_.get()
                                : thumb_state_ == SLIDER_THUMB_HOVER ? thumb_hover_image_.get()
                                                                     : thumb_image_.get();
    if (thumb) draw_image_at(g, *thumb, thumb_rect_);
    end_paint(*this, context);
  });
}

int Slider::value(std::optional<int> new_value, bool notify) {
  return on_ui_thread([&] {
    if (new_value) {
      const int v = std::clamp(*new_value, minimum_, std::max(maximum_, minimum_));
      if (v != value_) {
        value_ = v;
        if (notify && change_handler_) {
          call_handler(change_handler_, this, v);
          if (!is_live_control(this)) return v;  // the handler ended the slider
        }
        thumb_rect(true);
        send_paint(!show_fill_);
      }
    }
    return value_;
  });
}

int Slider::secondary_value(std::optional<int> new_value) {
  return on_ui_thread([&] {
    if (new_value) {
      const int v = std::clamp(*new_value, minimum_, std::max(maximum_, minimum_));
      if (v != secondary_value_) {
        secondary_value_ = v;
        send_paint(false);
      }
    }
    return secondary_value_;
  });
}

int Slider::maximum(std::optional<int> new_maximum) {
  return on_ui_thread([&] {
    // Not above the minimum: one above it (a minimum at the int's limit leaves the
    // range empty, the thumb at the start). The same maximum again changes nothing.
    int maximum = maximum_;
    if (new_maximum)
      maximum = *new_maximum > minimum_ ? *new_maximum
                                        : int(std::min<std::int64_t>(std::int64_t{minimum_} + 1, INT_MAX));
    if (maximum != maximum_) {
      maximum_ = maximum;
      clamp_values();
      thumb_rect(true);
      send_paint(false);
    }
    return maximum_;
  });
}

int Slider::minimum(std::optional<int> new_minimum) {
  return on_ui_thread([&] {
    if (new_minimum) {
      // Not below the maximum: one below it.
      minimum_ = *new_minimum < maximum_ ? *new_minimum
                                         : int(std::max<std::int64_t>(std::int64_t{maximum_} - 1, INT_MIN));
      clamp_values();
      thumb_rect(true);
      send_paint(false);
    }
    return minimum_;
  });
}

int Slider::range() const {
  return on_ui_thread([&] { return range_between(minimum_, maximum_); });
}

int Slider::thumb_state() const {
  return on_ui_thread([&] { return thumb_state_; });
}

void Slider::set_change_handler(SliderChangeHandler handler) {
  on_ui_thread([&] { change_handler_ = std::move(handler); });
}

bool Slider::locked(std::optional<bool> flag) {
  return on_ui_thread([&] { return locked_ = flag.value_or(locked_); });
}

bool Slider::show_fill(std::optional<bool> flag) {
  return on_ui_thread([&] {
    if (flag) {
      show_fill_ = *flag;
      send_paint(false);
    }
    return show_fill_;
  });
}

bool Slider::set_thumb_images(std::span<const std::uint8_t> normal, std::span<const std::uint8_t> hover,
                              std::span<const std::uint8_t> pressed, bool repaint) {
  return on_ui_thread([&] {
    if (!handle()) return false;
    thumb_image_ = image_from_bytes(normal);
    thumb_hover_image_ = image_from_bytes(hover.empty() ? normal : hover);
    thumb_pressed_image_ = image_from_bytes(pressed.empty() ? normal : pressed);
    thumb_rect(true);
    if (repaint) send_paint(false);
    return true;
  });
}

bool Slider::set_bar_image(std::shared_ptr<const gdip::Bitmap>& image, RectF& centre,
                           std::span<const std::uint8_t> picture, const RectF& new_centre, bool repaint) {
  return on_ui_thread([&] {
    if (!handle()) return false;
    image = image_from_bytes(picture);
    centre = new_centre;
    if (repaint) send_paint(false);
    return true;
  });
}

bool Slider::set_track_image(std::span<const std::uint8_t> picture, const RectF& centre, bool repaint) {
  return set_bar_image(track_image_, track_centre_, picture, centre, repaint);
}

bool Slider::set_secondary_image(std::span<const std::uint8_t> picture, const RectF& centre, bool repaint) {
  return set_bar_image(secondary_image_, secondary_centre_, picture, centre, repaint);
}

// A press on the thumb grabs it where it is; anywhere else the thumb's centre jumps
// under the pointer.
void Slider::press(int lx, int ly) {
  const RectF t = thumb_rect_;
  thumb_state_ = SLIDER_THUMB_PRESSED;
  if (point_in_rect_f(t, lx, ly)) {
    grab_point_ = {int(lx - t.x + t.width / 2), int(ly - t.y + t.height / 2)};
    send_paint(true);
    return;
  }
  grab_point_ = {int(t.width / 2 + t.width / 2), int(t.height / 2 + t.height / 2)};
  const int before = value_;
  if (value(value_from_point(lx - grab_point_.x, ly - grab_point_.y), true) == before && is_live_control(this))
    send_paint(true);  // the pressed picture all the same
}

Lresult Slider::handle_message(Msg message, Wparam w, Lparam l) {
  const bool input = message == win::WM_MOUSEMOVE || message == win::WM_LBUTTONDOWN || message == win::WM_LBUTTONUP ||
                     message == win::WM_KEYDOWN;
  if (locked_ && input) return 0;
  const int lx = int(low_word(l) - current_rect().x), ly = int(high_word(l) - current_rect().y);
  switch (message) {
    case win::WM_CREATE:
      load_skins();
      thumb_rect(true);
      break;
    case win::WM_DESTROY:
      release_images();
      break;
    case win::WM_PAINT:
      paint(w == KEEP_CACHE);
      break;
    case win::WM_MOUSEMOVE:
      if (thumb_state_ == SLIDER_THUMB_PRESSED) {
        const int v = value_from_point(lx - grab_point_.x, ly - grab_point_.y);
        if (v != value_) value(v, true);
      } else {
        const int state = point_in_rect_f(thumb_rect_, lx, ly) ? SLIDER_THUMB_HOVER : SLIDER_THUMB_NORMAL;
        if (state != thumb_state_) {
          thumb_state_ = state;
          send_paint(true);
        }
      }
      break;
    case win::WM_LBUTTONDOWN:
      press(lx, ly);
      break;
    case win::WM_LBUTTONUP:
      thumb_state_ = SLIDER_THUMB_NORMAL;
      grab_point_ = {};
      send_paint(true);
      break;
    case win::WM_KEYDOWN: {
      const int back = horizontal() ? win::VK_LEFT : win::VK_UP;
      const int forward = horizontal() ? win::VK_RIGHT : win::VK_DOWN;
      // In 64 bits: a value at the int limits must not overflow.
      if (int(w) == back) value(int(std::max<std::int64_t>(std::int64_t{value_} - 1, minimum_)), true);
      if (int(w) == forward) value(int(std::min<std::int64_t>(std::int64_t{value_} + 1, maximum_)), true);
      break;
    }
    default:
      break;
  }
  return -1;
}

}  // namespace ui
