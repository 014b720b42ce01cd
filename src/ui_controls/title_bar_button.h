// A caption button of a framework window: close, maximize/restore, minimize, or one of
// the window's own kinds. It draws its cell of the title-bar sprite for its kind and
// state, fades between cells as the mouse comes and goes, holds the mouse while pressed,
// and on a click posts the window command of its kind. It never takes the focus.
//
// The host window makes these for its caption (HostWindow::attach) and places them.
#pragma once

#include "platform/gdip/gdip.h"
#include "ui_core/control_base.h"

#include <optional>

namespace ui {

// Visual states of a caption button.
constexpr int TITLE_BUTTON_NORMAL = 0;
constexpr int TITLE_BUTTON_HOVER = 1;
constexpr int TITLE_BUTTON_PRESSED = 2;

// The fades between cells: frames on entry and on leaving, and their interval in ms.
constexpr int TITLE_BUTTON_ENTER_FRAMES = 3;
constexpr int TITLE_BUTTON_LEAVE_FRAMES = 4;
constexpr int TITLE_BUTTON_FADE_INTERVAL = 60;

// The sprite cell of a kind (a CAPTION_* button bit) in a visual state: the restore
// glyph for the maximize kind of a maximized window. States 3 and -1 take the normal
// cell; another kind or state gives an empty rectangle.
RectF title_bar_sprite_rect(int kind, int visual, bool maximized);

class TitleBarButton : public ControlBase {
 public:
  TitleBarButton() = default;
  ~TitleBarButton() override { destroy(); }

  Lresult handle_message(Msg message, Wparam w, Lparam l) override;

  // Creates the button of a kind at its place; the control, or null when refused.
  ControlBase* create(ParentRef parent, int left, int top, int width, int height, int kind,
                      std::optional<bool> visible = {});

  // Paints the cell of a visual state, fading over frames from the cell shown (none: at
  // once); nothing when that state shows already, unless forced. UI thread.
  void paint(int visual, bool force = false, int frames = 0);

  int kind() const { return kind_; }
  int visual() const { return visual_; }

 private:
  int kind_ = 0;
  int visual_ = TITLE_BUTTON_NORMAL;
};

}  // namespace ui
