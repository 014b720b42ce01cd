#include "ui_controls/check_box.h"

#include "resources/embedded.h"
#include "ui_controls/control_operations.h"
#include "ui_core/host_window.h"
#include "ui_core/image_draw.h"
#include "ui_core/image_helpers.h"
#include "ui_core/toolkit.h"

#include <cmath>

namespace ui {

namespace {

constexpr float FRAME_SIDE = 17;
// Where the box is drawn: 4 pixels in from the left and top, 20 wide.
constexpr float BOX_LEFT = 4, BOX_TOP = 4, BOX_WIDTH = 20;

}  // namespace

int check_box_frame_x(bool checked, int state) {
  const bool resting = state == BUTTON_NORMAL || state == BUTTON_FOCUSED;
  if (checked) return resting ? 34 : 51;
  return resting ? 0 : 17;
}

CheckBox::~CheckBox() { destroy(); }

bool CheckBox::checked(std::optional<bool> value) {
  return on_ui_thread([&] {
    if (value && *value != checked_) {
      checked_ = *value;
      repaint();
    }
    return checked_;
  });
}

bool CheckBox::paint_background(PaintContext&, int) { return true; }

bool CheckBox::paint_content(PaintContext& context, int state, RectF& text_rect, RectF&) {
  gdip::Graphics& g = *context.graphics;
  const RectF area = context.rect;
  const RectF box{BOX_LEFT, BOX_TOP, BOX_WIDTH, std::trunc(area.height - 8)};
  text_rect.x = box.x + box.width;
  if (state == BUTTON_PRESSED) text_rect.y -= 1;

  RectF kept{};
  gdip::get_visible_clip_bounds(g, kept);
  gdip::set_clip_rect(g, box.x, box.y, box.width, box.height, gdip::CombineMode::Replace);
  const RectF frame{static_cast<float>(check_box_frame_x(checked_, state)), 0, FRAME_SIDE, FRAME_SIDE};
  if (const std::unique_ptr<gdip::Bitmap> cell = clone_bitmap_area(g_check_box_sprite.get(), frame))
    draw_image_at(g, *cell, box, true);
  gdip::reset_clip(g);

  if (host_keyboard_focus(host()) == this) {
    // The dashed cue surrounds the caption, ending 2 pixels inside the right edge.
    RectF cue{text_rect.x - 2, text_rect.y - 2, text_rect.width + 3, text_rect.height + 3};
    if (cue.x + cue.width - (area.width - 8) > RECT_TOLERANCE) cue.width = area.width - cue.x - 2;
    draw_border(g, cue, BORDER_FOCUS);
  }
  gdip::set_clip_rect(g, kept.x, kept.y, kept.width, kept.height, gdip::CombineMode::Replace);
  return true;
}

Lresult CheckBox::filter_message(Msg message, Wparam, Lparam) {
  switch (message) {
    case win::WM_CREATE:
      set_type_id(TYPE_CHECK_BOX);
      if (!g_check_box_sprite) g_check_box_sprite = image_from_bytes(resources::check_box_sprite(), true);
      break;
    case win::WM_DESTROY:
      checked_ = false;
      break;
    case UIM_CLICK:
      checked_ = !checked_;
      repaint();
      break;
    default:
      break;
  }
  return -1;
}

}  // namespace ui
