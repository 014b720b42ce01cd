// The framework's slider (track bar) drawn from skins: a thin track, an optional
// secondary bar up to a secondary value (how much of a song has loaded), an optional
// fill bar up to the value, and a round thumb with a normal, a hover and a pressed
// picture. The user drags the thumb, presses anywhere to bring the thumb there, or
// moves the value by one with the arrow keys; every user change calls the change
// handler. A value set from code calls it only when asked.
//
// The bars live in a cache bitmap of the slider's size, rebuilt only when they change;
// a change of value, hover or press alone redraws the thumb over the cached bars.
//
// Operations called from a worker thread run on the UI thread.
#pragma once

#include "platform/gdip/gdip.h"
#include "ui_core/control_base.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace ui {

constexpr int SLIDER_HORIZONTAL = 0;
constexpr int SLIDER_VERTICAL = 1;  // any value other than 0: the minimum at the top

// Thumb states.
constexpr int SLIDER_THUMB_NORMAL = 0;
constexpr int SLIDER_THUMB_HOVER = 1;
constexpr int SLIDER_THUMB_PRESSED = 2;

// The stretchable middle of the bar skins.
constexpr RectF SLIDER_BAR_CENTRE{4, 5, 97, 6};

class Slider;
// Called on a change by the user (or from code when asked): (the slider, the new value).
using SliderChangeHandler = std::function<void(Slider* slider, int value)>;

// The options of Slider::create; what is left out takes the default shown.
struct SliderOptions {
  std::optional<int> minimum{};          // 0
  std::optional<int> maximum{};          // 100
  std::optional<int> value{};            // the minimum
  std::optional<int> secondary_value{};  // the minimum
  std::optional<int> orientation{};      // SLIDER_HORIZONTAL
  std::optional<bool> visible{};         // true
};

class Slider : public ControlBase {
 public:
  Slider() = default;
  ~Slider() override;

  Lresult handle_message(Msg message, Wparam w, Lparam l) override;

  // Creates the slider (again, when it exists: it is destroyed first), focusable, type
  // TYPE_SLIDER, with its skins. A value outside the range is brought into it; an empty
  // range (maximum not above minimum) keeps the thumb at the start and the value at the
  // minimum. The control, or null when refused.
  ControlBase* create(ParentRef parent, int x, int y, int width, int height, const SliderOptions& options = {});

  // Draws the slider; keep_cache: the bars are as cached, only the thumb changed.
  void paint(bool keep_cache);
  // The value for a point in the slider's own coordinates (not clamped); the minimum
  // when the range or the thumb's span is empty. UI thread.
  int value_from_point(int x, int y) const;
  // The thumb in the slider's own coordinates; recompute: from the value first.
  RectF thumb_rect(bool recompute = false);

  // Picture setters: PNG (or any decodable) bytes, copied. False before create. A hover
  // or pressed picture given empty uses the normal one.
  bool set_thumb_images(std::span<const std::uint8_t> normal, std::span<const std::uint8_t> hover,
                        std::span<const std::uint8_t> pressed, bool repaint = true);
  bool set_track_image(std::span<const std::uint8_t> picture, const RectF& centre, bool repaint = true);
  bool set_secondary_image(std::span<const std::uint8_t> picture, const RectF& centre, bool repaint = true);

  // Set: clamped into minimum .. maximum; a change is drawn and, with notify, reported to
  // the change handler.
  int value(std::optional<int> new_value = {}, bool notify = false);
  // Set: clamped into minimum .. maximum; the bars are redrawn.
  int secondary_value(std::optional<int> new_value = {});
  // Set: kept above the minimum (at least minimum + 1); the value and the secondary
  // value are brought into the new range without notifying.
  int maximum(std::optional<int> new_maximum = {});
  // Set: kept below the maximum (at most maximum - 1); as for the maximum.
  int minimum(std::optional<int> new_minimum = {});
  void set_change_handler(SliderChangeHandler handler);
  // While locked the mouse and the keys change nothing; code still can.
  bool locked(std::optional<bool> flag = {});
  // Whether the fill bar up to the value is drawn (false at first).
  bool show_fill(std::optional<bool> flag = {});

  // maximum - minimum, saturated at the int's limits.
  int range() const;
  int orientation() const { return orientation_; }  // fixed at create
  int thumb_state() const;

 private:
  bool horizontal() const { return orientation_ == SLIDER_HORIZONTAL; }
  void load_skins();
  void release_images();
  void rebuild_bars();
  // The bar geometry for a length along the axis from the thumb's centre at the minimum.
  RectF bar_rect(const gdip::Image* image, double fraction) const;
  double fraction_of(int v) const;
  // maximum - minimum without the int's limits (range() saturates there).
  double exact_range() const { return double(maximum_) - minimum_; }
  void send_paint(bool keep_cache);
  // Replaces a bar's skin and its stretchable middle.
  bool set_bar_image(std::shared_ptr<const gdip::Bitmap>& image, RectF& centre,
                     std::span<const std::uint8_t> picture, const RectF& new_centre, bool repaint);
  void press(int lx, int ly);
  void clamp_values();

  int maximum_ = 100;
  int minimum_ = 0;
  int value_ = 0;
  int secondary_value_ = 0;
  int orientation_ = SLIDER_HORIZONTAL;
  // The skins; the built-in ones are shared by every slider (see load_skins).
  std::shared_ptr<const gdip::Bitmap> thumb_image_;
  std::shared_ptr<const gdip::Bitmap> thumb_hover_image_;
  std::shared_ptr<const gdip::Bitmap> thumb_pressed_image_;
  int thumb_state_ = SLIDER_THUMB_NORMAL;
  std::shared_ptr<const gdip::Bitmap> track_image_;
  RectF track_centre_{};
  std::shared_ptr<const gdip::Bitmap> secondary_image_;
  RectF secondary_centre_{};
  std::shared_ptr<const gdip::Bitmap> fill_image_;
  RectF fill_centre_{};
  std::unique_ptr<gdip::Bitmap> bar_cache_;
  RectF thumb_rect_{};
  win::Point grab_point_{};
  SliderChangeHandler change_handler_;
  bool locked_ = false;
  bool show_fill_ = false;
};

}  // namespace ui
