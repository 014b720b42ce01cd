// The caption of a framework window made of this library's controls: the icon as a
// PictureBox, the title as a TextLabel, the buttons as TitleBarButtons. The interface's
// start-up installs it as the framework core's g_caption_builder.
#pragma once

#include "ui_core/host_window.h"

namespace ui {

// The title's text colour: white, alpha 250; over a light background the label's
// automatic colour takes black instead.
constexpr gdip::Argb CAPTION_TITLE_COLOUR = 0xFAFFFFFF;

class ControlCaptionBuilder final : public CaptionBuilder {
 public:
  std::unique_ptr<ControlBase> create_icon(Hwnd window, const win::Icon& icon) override;
  std::unique_ptr<ControlBase> create_title(Hwnd window, const std::string& text, const RectF& rect) override;
  void set_title(ControlBase& title, const std::string& text) override;
  std::unique_ptr<ControlBase> create_button(Hwnd window, int kind, const RectF& rect) override;
};

}  // namespace ui
