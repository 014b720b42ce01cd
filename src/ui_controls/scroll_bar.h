// The framework's scroll bar: a bar 10 pixels thick with an arrow at each end, a track
// between them and a draggable thumb, drawn in translucent black over what lies behind
// it. Controls that scroll their content (song list, list view, text edit) own one or
// two as child controls: they set the range and step, move the bar with position when
// their content scrolls, and learn of user scrolling through the scroll handler.
//
// The user moves the position only by holding an arrow (the position moves by the step
// every 100 ms) and by dragging the thumb; a press on the track does not page, and the
// bar handles no keys and no wheel. The thumb shrinks as the maximum (the content's
// overflow in pixels) grows, never below 30 pixels nor beyond the track; a maximum of 0
// or less leaves no thumb.
//
// Property operations called from a worker thread run on the UI thread.
#pragma once

#include "platform/gdip/gdip.h"
#include "ui_core/control_base.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace ui {

constexpr int SCROLL_BAR_HORIZONTAL = 1;
constexpr int SCROLL_BAR_VERTICAL = 2;  // any value other than 1 is vertical

// The parts of a bar, as pressed_part and drawn_part name them.
constexpr int SCROLL_PART_NONE = 0;
constexpr int SCROLL_PART_FIRST_ARROW = 1;   // left or up
constexpr int SCROLL_PART_SECOND_ARROW = 2;  // right or down
constexpr int SCROLL_PART_THUMB = 3;
constexpr int SCROLL_PART_TRACK = 4;

// Kinds of ScrollBar::paint.
constexpr int SCROLL_PAINT_REST = 0;
constexpr int SCROLL_PAINT_HOVER = 1;
constexpr int SCROLL_PAINT_PRESS = 2;

// The bar's thickness, in pixels: the room an owner leaves for it.
constexpr int SCROLL_BAR_THICKNESS = 10;
// The shortest thumb, in pixels (a track shorter than this gets a thumb as long as it).
constexpr int SCROLL_MIN_THUMB = 30;
// The interval of the auto-repeat while an arrow is held.
constexpr unsigned SCROLL_REPEAT_MS = 100;

// Called when the user scrolls: (the bar's parent control or null, the new position).
using ScrollHandler = std::function<void(ControlBase* parent, int position)>;

// The options of ScrollBar::create; what is left out takes the default shown.
struct ScrollBarOptions {
  std::optional<int> position{};        // the minimum
  std::optional<int> minimum{};         // 0
  std::optional<int> maximum{};         // 100
  std::optional<int> page{};            // 10
  std::optional<int> step{};            // 1
  std::optional<bool> live_tracking{};  // true
  std::optional<int> orientation{};     // SCROLL_BAR_HORIZONTAL
  std::optional<bool> thumb_only{};     // true
  std::optional<bool> visible{};        // true
};

class ScrollBar : public ControlBase {
 public:
  ScrollBar() = default;
  ~ScrollBar() override;

  Lresult handle_message(Msg message, Wparam w, Lparam l) override;

  // Creates the bar under the parent (type TYPE_SCROLL_BAR, focusable, 60 ms hover
  // fade); the control, or null when refused.
  ControlBase* create(ParentRef parent, int x, int y, int width, int height, const ScrollBarOptions& options = {});

  // Draws the bar: kind SCROLL_PAINT_REST, _HOVER or _PRESS; w is the mouse message's
  // wParam (the bar's own address while it holds the capture); point in client
  // coordinates when the paint follows the mouse. UI thread.
  void paint(int kind, Wparam w = 0, std::optional<win::Point> point = {});

  // Geometry (UI thread). The position for a coordinate along the axis, in the bar's
  // coordinates.
  int value_from_pixel(int pixel) const;
  // The coordinate along the axis of the thumb's leading edge for the position.
  int pixel_from_value() const;
  // Recomputes the thumb's length from the maximum and the track and stores it; answers
  // it (0: no thumb, the maximum is not positive).
  int thumb_length();
  // The thumb's length as stored; 0 while there is no thumb.
  int current_thumb_length() const { return thumb_length_; }
  // Calls the scroll handler with the position, when the bar has a thumb.
  void fire_scroll_event();
  // Places the arrows and the track for the bar's size and recomputes the thumb.
  void layout(int width, int height);

  // Property operations: given a value, store it (see each); answer the value in force.
  // Set: clamped into minimum .. maximum; a change repaints. Never fires the handler.
  int position(std::optional<int> value = {});
  // Set: a position below it is raised to it; repaints.
  int minimum(std::optional<int> value = {});
  // Set: the position is clamped into the new range, the thumb recomputed; repaints.
  int maximum(std::optional<int> value = {});
  // Kept for the owner; the bar never reads it.
  int page(std::optional<int> value = {});
  int step(std::optional<int> value = {});
  // True: the handler fires on every change while the thumb is dragged; false: once,
  // when the thumb is released.
  bool live_tracking(std::optional<bool> value = {});
  // True: at rest only a faint thumb shows; arrows and track appear under the mouse.
  bool thumb_only(std::optional<bool> value = {});
  void set_scroll_handler(ScrollHandler handler);
  // Fits the bar to content that overflows its owner's view by overflow pixels: a
  // positive overflow becomes the maximum (the bar repaints only when it changes) and
  // shows the bar; none hides it at position 0. Answers whether the bar shows.
  bool fit_overflow(int overflow);

  // The state as stored, read on the UI thread.
  int current_position() const { return position_; }
  int orientation() const { return orientation_; }
  bool horizontal() const { return orientation_ == SCROLL_BAR_HORIZONTAL; }
  int pressed_part() const { return pressed_part_; }
  int drawn_part() const { return drawn_part_; }
  int grab_offset() const { return grab_offset_; }
  // In the bar's own coordinates.
  const RectF& track_rect() const { return track_rect_; }
  const RectF& thumb_rect() const { return thumb_rect_; }
  const RectF& first_arrow_rect() const { return first_arrow_rect_; }
  const RectF& second_arrow_rect() const { return second_arrow_rect_; }

 private:
  void auto_repeat_tick();
  void reset_state();
  void rebuild_thumb_rect();
  int part_at(int x, int y) const;
  void draw_arrow(gdip::Graphics& g, int part, bool highlighted) const;
  // The thumb's picture in the full or the rest look, drawn again only when its length
  // or look changes.
  const gdip::Bitmap* thumb_picture(bool full);

  int minimum_ = 0;
  int maximum_ = 0;
  int page_ = 10;
  int step_ = 1;
  bool live_tracking_ = true;
  int orientation_ = SCROLL_BAR_HORIZONTAL;
  int pressed_part_ = SCROLL_PART_NONE;
  bool thumb_only_ = true;
  int position_ = 0;
  int thumb_length_ = 0;
  int grab_offset_ = 0;
  std::int64_t value_offset_ = 0;  // the minimum given to create, negated
  RectF track_rect_{};
  RectF thumb_rect_{};
  RectF first_arrow_rect_{};
  RectF second_arrow_rect_{};
  ScrollHandler scroll_handler_;
  int drawn_part_ = SCROLL_PART_NONE;
  std::unique_ptr<gdip::Bitmap> thumb_picture_;
  bool thumb_picture_full_ = false;
};

// Polygon routines the bar draws its arrows with (the menu item uses them too).
// Fills the polygon in a solid colour (alternate fill mode).
void fill_polygon(gdip::Graphics& graphics, std::span<const gdip::PointF> polygon, gdip::Argb colour);
// Outlines the polygon with a pen of the colour and width.
void draw_polygon(gdip::Graphics& graphics, std::span<const gdip::PointF> polygon, gdip::Argb colour,
                  float width = 1.0f);
// The colour with its alpha replaced by the alpha's low byte.
gdip::Argb colour_with_alpha(gdip::Argb colour, int alpha);

}  // namespace ui
