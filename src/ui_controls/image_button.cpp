#include "ui_controls/image_button.h"

#include "ui_controls/control_operations.h"
#include "ui_core/image_draw.h"
#include "ui_core/image_helpers.h"

namespace ui {

void draw_button_image(gdip::Graphics& graphics, const gdip::Image* image, int mode, const RectF& rect,
                       const RectF& grid_centre) {
  if (!image) return;
  switch (mode) {
    case IMAGE_MODE_NATURAL: draw_image_at(graphics, *image, rect); break;
    case IMAGE_MODE_STRETCH: draw_image_rect(graphics, *image, rect); break;
    case IMAGE_MODE_NINE_GRID: draw_image_nine_grid(graphics, image, rect, grid_centre); break;
    default: break;
  }
}

int image_button_picture(int state, bool disabled, bool has_disabled_picture) {
  if (disabled) return has_disabled_picture ? 3 : 0;
  switch (state) {
    case BUTTON_HOVER:
    case BUTTON_FOCUSED: return 1;
    case BUTTON_PRESSED: return 2;
    case BUTTON_FADED: return 3;
    default: return 0;
  }
}

Lresult image_button_filter(Msg message, bool has_disabled_picture) {
  switch (message) {
    case UIM_QUERY_DISABLED_LOOK: return has_disabled_picture ? 0 : -1;
    case UIM_FOCUS_GAINED:
    case UIM_FOCUS_LOST: return 0;
    default: return -1;
  }
}

ImageButton::~ImageButton() { destroy(); }

void ImageButton::set_images(std::optional<Bytes> normal, std::optional<Bytes> hover, std::optional<Bytes> pressed,
                             std::optional<Bytes> disabled, std::optional<int> draw_mode,
                             std::optional<gdi::Rect> grid_centre) {
  on_ui_thread([&] {
    if (normal) normal_image_.assign(std::move(*normal));
    if (hover) hover_image_.assign(std::move(*hover));
    if (pressed) pressed_image_.assign(std::move(*pressed));
    if (disabled) disabled_image_.assign(std::move(*disabled));
    if (draw_mode) draw_mode_ = *draw_mode;
    if (grid_centre) grid_centre_ = rect_to_float_rect(*grid_centre);
    repaint();
  });
}

ImageButton::Bytes ImageButton::normal_image(std::optional<Bytes> bytes) {
  return set_and_repaint(*this, normal_image_, std::move(bytes));
}
ImageButton::Bytes ImageButton::hover_image(std::optional<Bytes> bytes) {
  return set_and_repaint(*this, hover_image_, std::move(bytes));
}
ImageButton::Bytes ImageButton::pressed_image(std::optional<Bytes> bytes) {
  return set_and_repaint(*this, pressed_image_, std::move(bytes));
}
ImageButton::Bytes ImageButton::disabled_image(std::optional<Bytes> bytes) {
  return set_and_repaint(*this, disabled_image_, std::move(bytes));
}

int ImageButton::draw_mode(std::optional<int> mode) { return set_and_repaint(*this, draw_mode_, mode); }

gdi::Rect ImageButton::grid_centre(std::optional<gdi::Rect> centre) {
  return on_ui_thread([&] {
    if (centre) {
      grid_centre_ = rect_to_float_rect(*centre);
      if (draw_mode_ == IMAGE_MODE_NINE_GRID) repaint();
    }
    return float_rect_to_rect(grid_centre_);
  });
}

Lresult ImageButton::message_hook(Msg, Wparam, Lparam) { return -1; }

bool ImageButton::paint_background(PaintContext& context, int state) {
  EncodedPicture* const pictures[] = {&normal_image_, &hover_image_, &pressed_image_, &disabled_image_};
  EncodedPicture& picture = *pictures[image_button_picture(state, disabled(), !disabled_image_.empty())];
  draw_button_image(*context.graphics, picture.decoded(), draw_mode_, context.rect, grid_centre_);
  return true;
}

bool ImageButton::paint_content(PaintContext&, int, RectF&, RectF&) { return true; }

Lresult ImageButton::filter_message(Msg message, Wparam w, Lparam l) {
  if (const Lresult answer = message_hook(message, w, l); answer != -1) return answer;
  switch (message) {
    case win::WM_CREATE:
      set_type_id(TYPE_IMAGE_BUTTON);
      return -1;
    case win::WM_DESTROY:
      normal_image_.clear();
      hover_image_.clear();
      pressed_image_.clear();
      disabled_image_.clear();
      return -1;
    default:
      return image_button_filter(message, !disabled_image_.empty());
  }
}

}  // namespace ui
