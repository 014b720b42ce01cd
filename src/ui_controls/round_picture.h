// A picture cut to the ellipse inscribed in the control (a circle for a square one),
// with a ring of a set colour along its edge: the cover of the playing song. The control
// keeps the picture's bytes, decoded once per new picture; a new picture may fade in.
// It takes no input and no focus.
//
// Setters called from a worker thread run on the window's thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdip/gdip.h"
#include "ui_controls/encoded_picture.h"
#include "ui_core/control_base.h"

namespace ui {

// The ring's colour unless told otherwise: opaque white.
constexpr gdip::Argb ROUND_PICTURE_RING_COLOUR = 0xFFFFFFFF;
// The fade of a new picture: frames, and the interval between them in milliseconds.
constexpr int ROUND_PICTURE_FADE_FRAMES = 10;
constexpr int ROUND_PICTURE_FADE_INTERVAL = 50;

class RoundPicture : public ControlBase {
 public:
  RoundPicture() = default;
  ~RoundPicture() override { destroy(); }

  Lresult handle_message(Msg message, Wparam w, Lparam l) override;

  // Creates the control with a copy of the picture; the control, or null when refused.
  ControlBase* create(ParentRef parent, int x, int y, int width, int height, std::span<const std::uint8_t> picture,
                      std::optional<gdip::Argb> ring_colour = {});

  // With bytes: stores a copy and repaints, fading the new picture in when animate is
  // set. Answers a copy of the picture held.
  std::vector<std::uint8_t> image(std::optional<std::span<const std::uint8_t>> picture = {},
                                  std::optional<bool> animate = {});
  gdip::Argb ring_colour(std::optional<gdip::Argb> colour = {});

  // Paints the control: transparent, with the picture and its ring when the bytes
  // decode. Any thread: it runs on the UI thread.
  void paint();

 private:
  void paint_now();

  EncodedPicture picture_;
  gdip::Argb ring_colour_ = ROUND_PICTURE_RING_COLOUR;
};

}  // namespace ui
