// A control showing one picture: decoded from image bytes (PNG, JPEG, BMP, GIF, ICO) or
// made from an icon, drawn at its own size, stretched, centred or as a nine-grid, over
// an optional background colour and under an optional border. An animated GIF plays on
// the window's timer (id: the control's own timer id) with the delays stored in it. A
// new picture may replace the old one with a transition.
//
// Setters called from a worker thread repaint through the window's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdip/gdip.h"
#include "platform/win/win.h"
#include "ui_core/control_base.h"

namespace ui {

// How a picture box lays its picture out.
constexpr int PICTURE_MODE_NATURAL = 0;    // own size at the top-left
constexpr int PICTURE_MODE_STRETCH = 1;    // scaled to the control (the default)
constexpr int PICTURE_MODE_CENTRE = 2;     // own size, centred
constexpr int PICTURE_MODE_NINE_GRID = 3;  // corners kept, the grid centre stretched

// A frame delay in hundredths of a second that a picture box uses where it has none
// (and, with fix_zero_delays, in place of 0).
constexpr int PICTURE_DEFAULT_DELAY = 10;
// The shortest interval an animation's timer is armed with, in milliseconds: a delay of
// 0 never makes a busy timer.
constexpr unsigned PICTURE_MIN_FRAME_MS = 10;

class PictureBox : public ControlBase {
 public:
  PictureBox() = default;
  ~PictureBox() override;

  Lresult handle_message(Msg message, Wparam w, Lparam l) override;

  // Creates the control with the picture decoded from the bytes (none when they do not
  // decode: only the colour and the border are drawn). playing: animate a multi-frame picture. background_colour:
  // filled behind the picture when not 0. fix_zero_delays: a frame delay of 0 counts as PICTURE_DEFAULT_DELAY.
  // draw_mode: PICTURE_MODE_*, stretched when not given. grid_centre: the stretchable middle of the picture for the
  // nine-grid, in picture pixels (empty: the picture at its own size). border_style: a draw_border style, 0 none. The
  // control is focusable. Returns the control, or null when refused.
  ControlBase* create(ParentRef parent, int left, int top, int width, int height,
                      std::span<const std::uint8_t> image_bytes = {}, bool playing = false,
                      gdip::Argb background_colour = 0, bool fix_zero_delays = false, std::optional<int> draw_mode = {},
                      gdi::Rect grid_centre = {}, std::int64_t border_style = 0, std::optional<bool> visible = {});
  // The same with the icon's picture; never animated.
  ControlBase* create_from_icon(ParentRef parent, int left, int top, int width, int height, const win::Icon& icon,
                                gdip::Argb background_colour = 0, std::optional<int> draw_mode = {},
                                std::int64_t border_style = 0, std::optional<bool> visible = {});

  // Given: restarts from the first frame, stores the value and repaints (which starts or
  // stops the animation). Answers the value in force.
  bool playing(std::optional<bool> value = {});
  // With bytes: replaces the picture. transition_style (TRANSITION_*) given: the change
  // runs as a transition of frames (default 5) at interval ms (default 60), during which
  // the animation waits. repaint false stores the picture without drawing it. Answers a
  // copy of the picture's bytes.
  std::vector<std::uint8_t> set_image(std::optional<std::span<const std::uint8_t>> bytes = {},
                                      std::optional<int> transition_style = {}, std::optional<int> frames = {},
                                      std::optional<int> interval = {}, bool repaint = true);
  gdip::Argb background_colour(std::optional<gdip::Argb> colour = {});

  // Paints the current frame and arms the timer for the next. Any thread: it runs on
  // the UI thread.
  void paint();

  // What the control holds, for its owner and tests.
  const gdip::Bitmap* image() const { return image_.get(); }
  int current_frame() const { return current_frame_; }  // 1-based; 0 without a picture
  int frame_count() const { return frame_count_; }
  const std::vector<int>& frame_delays() const { return frame_delays_; }  // hundredths of a second
  int draw_mode() const { return draw_mode_; }

 private:
  void paint_now();
  // Decodes the bytes into image_ and counts and reads its frames.
  void load(std::span<const std::uint8_t> bytes);
  void read_frames();
  // How long the frame (1-based) stays on screen, in milliseconds.
  unsigned frame_interval(int frame) const;
  void release();

  std::vector<std::uint8_t> image_bytes_;
  std::unique_ptr<gdip::Bitmap> image_;
  bool playing_ = false;
  std::int64_t border_style_ = 0;
  int current_frame_ = 0;
  int frame_count_ = 0;
  gdip::Argb background_colour_ = 0;
  std::vector<int> frame_delays_;
  int draw_mode_ = PICTURE_MODE_STRETCH;
  bool fix_zero_delays_ = false;
  gdi::Rect grid_centre_{};
  int pending_transition_ = -1;
};

}  // namespace ui
