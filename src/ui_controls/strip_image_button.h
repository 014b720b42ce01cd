// A button whose body is one frame of a horizontal strip of state frames: 0 normal,
// 1 hover (also while focused), 2 pressed, 3 disabled (used only when the strip has at
// least 4 frames; otherwise a disabled button shows frame 0, which the window composes
// at half alpha). Frames are drawn like ImageButton's pictures. No focused look.
#pragma once

#include "platform/gdi/gdi.h"
#include "ui_controls/button_base.h"
#include "ui_controls/encoded_picture.h"
#include "ui_controls/image_button.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ui {

class StripImageButton : public ButtonBase {
 public:
  StripImageButton() = default;
  ~StripImageButton() override;

  // Stores the strip (an encoded image file; empty when not given), its frame count and
  // the gap between frames (0 when not given), and the draw mode and grid centre
  // ({left, top, right, bottom} in frame pixels) when given; repaints. A frame count
  // below 1 draws no frame.
  void set_image(std::optional<std::vector<std::uint8_t>> strip = {}, std::optional<int> frame_count = {},
                 std::optional<int> frame_gap = {}, std::optional<int> draw_mode = {},
                 std::optional<gdi::Rect> grid_centre = {});

  int frame_count() const { return frame_count_; }
  int frame_gap() const { return frame_gap_; }
  int draw_mode() const { return draw_mode_; }

 protected:
  bool paint_background(PaintContext& context, int state) override;
  bool paint_content(PaintContext& context, int state, RectF& text_rect, RectF& icon_rect) override;
  Lresult filter_message(Msg message, Wparam w, Lparam l) override;

 private:
  EncodedPicture strip_image_;
  int frame_count_ = 0;
  int frame_gap_ = 0;
  RectF grid_centre_{};
  int draw_mode_ = IMAGE_MODE_NATURAL;
};

}  // namespace ui
