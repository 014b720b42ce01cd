// A button whose body is one of four pictures: normal, hover (also while focused),
// pressed, and disabled. The picture is drawn at its own size, stretched, or as a
// nine-grid; the button base draws the icon and caption over it. It has no focused
// look and no focus cue. Without a disabled picture a disabled button shows its
// normal one, which the window composes at half alpha.
#pragma once

#include "platform/gdi/gdi.h"
#include "ui_controls/button_base.h"
#include "ui_controls/encoded_picture.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ui {

// How an image button draws its picture into its rectangle; any other value draws
// none.
constexpr int IMAGE_MODE_NATURAL = 0;    // its own size, at the top-left corner
constexpr int IMAGE_MODE_STRETCH = 1;    // stretched over the whole rectangle
constexpr int IMAGE_MODE_NINE_GRID = 3;  // corners kept, the grid centre stretched

// Draws the picture into the rectangle by the mode (the centre is used by the
// nine-grid). Nothing for no picture or another mode.
void draw_button_image(gdip::Graphics& graphics, const gdip::Image* image, int mode, const RectF& rect,
                       const RectF& grid_centre);

// Which of an image button's pictures (or a strip button's frames) the state shows: 0
// normal, 1 hover (also focused), 2 pressed, 3 disabled (BUTTON_FADED). A disabled
// button shows picture 3 when it has one of its own, else picture 0.
int image_button_picture(int state, bool disabled, bool has_disabled_picture);

// What the image buttons answer that the other buttons do not: 0 to the focus messages
// (they have no focused look), 0 to UIM_QUERY_DISABLED_LOOK when they draw a disabled
// picture of their own; -1 to every other message.
Lresult image_button_filter(Msg message, bool has_disabled_picture);

class ImageButton : public ButtonBase {
 public:
  using Bytes = std::vector<std::uint8_t>;

  ImageButton() = default;
  ~ImageButton() override;

  // Stores each value given (pictures are encoded image files; the grid centre is a
  // rectangle {left, top, right, bottom} in picture pixels), then repaints once.
  void set_images(std::optional<Bytes> normal = {}, std::optional<Bytes> hover = {},
                  std::optional<Bytes> pressed = {}, std::optional<Bytes> disabled = {},
                  std::optional<int> draw_mode = {}, std::optional<gdi::Rect> grid_centre = {});
  // Each picture: set repaints; answers a copy.
  Bytes normal_image(std::optional<Bytes> bytes = {});
  Bytes hover_image(std::optional<Bytes> bytes = {});
  Bytes pressed_image(std::optional<Bytes> bytes = {});
  Bytes disabled_image(std::optional<Bytes> bytes = {});
  int draw_mode(std::optional<int> mode = {});
  // Set repaints only while the mode is IMAGE_MODE_NINE_GRID.
  gdi::Rect grid_centre(std::optional<gdi::Rect> centre = {});

 protected:
  // Sees every message before the button does; an answer other than -1 is the
  // button's answer. This class answers -1.
  virtual Lresult message_hook(Msg message, Wparam w, Lparam l);

  bool paint_background(PaintContext& context, int state) override;
  bool paint_content(PaintContext& context, int state, RectF& text_rect, RectF& icon_rect) override;
  Lresult filter_message(Msg message, Wparam w, Lparam l) override;

 private:
  EncodedPicture normal_image_;
  EncodedPicture hover_image_;
  EncodedPicture pressed_image_;
  EncodedPicture disabled_image_;
  int draw_mode_ = IMAGE_MODE_NATURAL;
  RectF grid_centre_{};
};

}  // namespace ui
