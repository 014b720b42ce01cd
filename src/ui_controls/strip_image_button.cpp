#include "ui_controls/strip_image_button.h"

#include "ui_controls/control_operations.h"
#include "ui_core/image_helpers.h"
#include "ui_core/toolkit.h"

namespace ui {

StripImageButton::~StripImageButton() { destroy(); }

void StripImageButton::set_image(std::optional<std::vector<std::uint8_t>> strip, std::optional<int> frame_count,
                                 std::optional<int> frame_gap, std::optional<int> draw_mode,
                                 std::optional<gdi::Rect> grid_centre) {
  on_ui_thread([&] {
    strip_image_.assign(strip ? std::move(*strip) : std::vector<std::uint8_t>());
    frame_count_ = frame_count.value_or(0);
    frame_gap_ = frame_gap.value_or(0);
    if (draw_mode) draw_mode_ = *draw_mode;
    if (grid_centre) grid_centre_ = rect_to_float_rect(*grid_centre);
    repaint();
  });
}

bool StripImageButton::paint_background(PaintContext& context, int state) {
  // No frame to cut from a strip said to hold none.
  if (frame_count_ < 1) return true;
  const gdip::Bitmap* const strip = strip_image_.decoded();
  if (!strip) return true;
  const int k = image_button_picture(state, disabled(), frame_count_ > 3);
  // The gaps lie between the frames: the frames share what is left of the width.
  const float count = static_cast<float>(frame_count_);
  const float width = (static_cast<float>(strip->width()) - static_cast<float>(frame_gap_) * (count - 1)) / count;
  const RectF frame{static_cast<float>(k) * (width + static_cast<float>(frame_gap_)), 0, width,
                    static_cast<float>(strip->height())};
  const std::unique_ptr<gdip::Bitmap> cell = clone_bitmap_area(strip, frame);
  draw_button_image(*context.graphics, cell.get(), draw_mode_, context.rect, grid_centre_);
  return true;
}

bool StripImageButton::paint_content(PaintContext&, int, RectF& text_rect, RectF&) {
  adjust_rect_f(text_rect, -2);
  return true;
}

Lresult StripImageButton::filter_message(Msg message, Wparam, Lparam) {
  switch (message) {
    case win::WM_CREATE:
      set_type_id(TYPE_STRIP_IMAGE_BUTTON);
      return -1;
    case win::WM_DESTROY:
      strip_image_.clear();
      frame_count_ = 0;
      return -1;
    default:
      return image_button_filter(message, frame_count_ > 3);
  }
}

}  // namespace ui
