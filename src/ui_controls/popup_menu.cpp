#include "ui_controls/popup_menu.h"

#include "ui_core/window_helpers.h"

#include <utility>

namespace ui {

void PopupMenu::add_item(std::optional<std::string> text, std::span<const std::uint8_t> icon, int state, int type,
                         bool notify_by_message, MenuCommand command, std::optional<gdip::Argb> text_colour,
                         int effect, gdip::Argb glow_colour, gdip::Argb highlight_colour) {
  PopupMenuItem item;
  item.text = text_to_utf16(text.value_or(std::string{}));
  item.icon.assign(icon.begin(), icon.end());
  item.state = state;
  item.type = type;
  item.notify_by_message = notify_by_message;
  item.command = std::move(command);
  item.text_colour = text_colour.value_or(MENU_TEXT_COLOUR);
  item.effect = effect;
  item.glow_colour = glow_colour;
  item.highlight_colour = highlight_colour;
  items_.push_back(std::move(item));
}

bool PopupMenu::delete_item(int index) {
  if (!is_valid_index(index)) return false;
  items_.erase(items_.begin() + (index - 1));
  return true;
}

void PopupMenu::clear() { items_.clear(); }

const PopupMenuItem* PopupMenu::item(int index) const {
  return is_valid_index(index) ? &items_[static_cast<std::size_t>(index - 1)] : nullptr;
}

PopupMenuItem* PopupMenu::find(int index) { return const_cast<PopupMenuItem*>(std::as_const(*this).item(index)); }

int PopupMenu::item_state(int index, std::optional<int> state) {
  PopupMenuItem* item = find(index);
  if (!item) return 0;
  if (state) item->state = *state;
  return item->state;
}

std::string PopupMenu::item_text(int index, std::optional<std::string> text) {
  PopupMenuItem* item = find(index);
  if (!item) return {};
  if (text) item->text = text_to_utf16(*text);
  return item->text;
}

std::vector<std::uint8_t> PopupMenu::item_icon(int index, std::optional<std::span<const std::uint8_t>> icon) {
  PopupMenuItem* item = find(index);
  if (!item) return {};
  if (icon) item->icon.assign(icon->begin(), icon->end());
  return item->icon;
}

void PopupMenu::set_highlight_colour(gdip::Argb colour) {
  highlight_colour_ = colour;
  if (colour == 0) return;
  for (PopupMenuItem& item : items_)
    if (item.highlight_colour == 0) item.highlight_colour = colour;
}

}  // namespace ui
