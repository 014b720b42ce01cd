#include "ui_controls/caption_builder.h"

#include "ui_controls/picture_box.h"
#include "ui_controls/text_label.h"
#include "ui_controls/title_bar_button.h"
#include "ui_core/text_toolkit.h"

namespace ui {
namespace {

constexpr int ICON_LEFT = 11;
constexpr int ICON_TOP = 11;
constexpr int ICON_SIZE = 16;

}  // namespace

std::unique_ptr<ControlBase> ControlCaptionBuilder::create_icon(Hwnd window, const win::Icon& icon) {
  auto picture = std::make_unique<PictureBox>();
  if (!picture->create_from_icon(window, ICON_LEFT, ICON_TOP, ICON_SIZE, ICON_SIZE, icon)) return nullptr;
  picture->focusable(false);
  return picture;
}

std::unique_ptr<ControlBase> ControlCaptionBuilder::create_title(Hwnd window, const std::string& text,
                                                                 const RectF& rect) {
  TextLabelOptions options;
  options.text_colour = CAPTION_TITLE_COLOUR;
  options.word_wrap = false;
  options.auto_text_colour = true;
  options.trimming = gdip::StringTrimming::EllipsisCharacter;
  options.text_effect = TEXT_EFFECT_GLOW;
  auto label = std::make_unique<TextLabel>();
  if (!label->create(window, int(rect.x), int(rect.y), int(rect.width), int(rect.height), text, options))
    return nullptr;
  return label;
}

void ControlCaptionBuilder::set_title(ControlBase& title, const std::string& text) {
  if (auto* label = dynamic_cast<TextLabel*>(&title)) label->set_text_wide(text);
}

std::unique_ptr<ControlBase> ControlCaptionBuilder::create_button(Hwnd window, int kind, const RectF& rect) {
  auto button = std::make_unique<TitleBarButton>();
  if (!button->create(window, int(rect.x), int(rect.y), int(rect.width), int(rect.height), kind)) return nullptr;
  return button;
}

}  // namespace ui
