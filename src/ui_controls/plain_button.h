// The plain push button: the button base's own look, a gradient body in the window's
// background colour with two outlines and a shadow line, the caption and icon, and the
// dashed focus cue while the keyboard focus is on it.
#pragma once

#include "ui_controls/button_base.h"

namespace ui {

class PlainButton : public ButtonBase {
 public:
  PlainButton() = default;
  ~PlainButton() override;
};

}  // namespace ui
