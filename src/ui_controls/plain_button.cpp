#include "ui_controls/plain_button.h"

namespace ui {

PlainButton::~PlainButton() { destroy(); }

}  // namespace ui
