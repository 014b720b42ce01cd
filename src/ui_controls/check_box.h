// A check box: a 17 x 17 box from g_check_box_sprite at the left, the caption to its
// right, no background of its own (the window shows through), and a checked flag that
// every click (mouse, Enter or Space while focused, its "&" mnemonic) toggles before
// the application's UIM_CLICK binding runs, so the binding reads the new value.
#pragma once

#include "platform/gdip/gdip.h"
#include "ui_controls/button_base.h"

#include <memory>
#include <optional>

namespace ui {

// The box frames every check box and the list view's row check boxes draw from:
// 68 x 17, four 17 x 17 frames at x 0 (unchecked), 17 (unchecked, under the mouse or
// pressed), 34 (checked) and 51 (checked, under the mouse or pressed). Decoded when
// the first check box is created and kept for the life of the program.
inline std::unique_ptr<const gdip::Bitmap> g_check_box_sprite;

// The x of the sprite frame for a checked flag and a button state.
int check_box_frame_x(bool checked, int state);

class CheckBox : public ButtonBase {
 public:
  CheckBox() = default;
  ~CheckBox() override;

  // Set: a different value is stored and repainted. Answers the flag.
  bool checked(std::optional<bool> value = {});

 protected:
  bool paint_background(PaintContext& context, int state) override;
  bool paint_content(PaintContext& context, int state, RectF& text_rect, RectF& icon_rect) override;
  Lresult filter_message(Msg message, Wparam w, Lparam l) override;

 private:
  bool checked_ = false;
};

}  // namespace ui
