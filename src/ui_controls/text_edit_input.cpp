// The text edit's input side: keys and menu commands, typed characters, the editing
// operations, mouse selection, the wheel, the input method, the clipboard and the
// right-click menu.
#include "platform/text/utf8.h"
#include "platform/win/clipboard.h"
#include "platform/win/ime.h"
#include "ui_controls/control_operations.h"
#include "ui_controls/text_edit.h"
#include "ui_controls/ui_module.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace ui {
namespace {

bool is_word_char(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool has_non_ascii_byte(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
}

std::vector<char32_t> code_points(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size(); i += text::char_length(s, i)) out.push_back(text::decode_char(s, i));
  return out;
}

// The input method's finished text for the window; empty when there is none (a
// length the input method reports as 0 or an error included).
std::string ime_result_text(win::Hwnd window) {
  const win::Himc context = win::imm_get_context(window);
  if (!context) return {};
  std::string result;
  char probe = 0;
  const std::intptr_t length = win::imm_get_composition_string(context, win::GCS_RESULTSTR, &probe, 0);
  if (length > 0) {
    result.resize(static_cast<std::size_t>(length));
    const std::intptr_t got = win::imm_get_composition_string(context, win::GCS_RESULTSTR, result.data(), length);
    result.resize(static_cast<std::size_t>(std::clamp<std::intptr_t>(got, 0, length)));
  }
  win::imm_release_context(window, context);
  return text::sanitize_utf8(result);
}

}  // namespace

// ---- Keys -----------------------------------------------------------------------------

Lresult TextEdit::on_key_down(int key, Lparam l, bool from_menu) {
  (void)l;
  const bool read_only = input_mode_ == EDIT_MODE_READ_ONLY;
  if (from_menu || key_is_down(win::VK_CONTROL)) {
    if (input_mode_ == EDIT_MODE_PASSWORD) return 0;  // nothing of a password leaves or is selected
    switch (key) {
      case 'A': select_all(); return 0;
      case 'C': copy_selection(); return 0;
      case 'V': paste(); return 0;
      case 'X':
        if (read_only) return -1;
        cut();
        return 0;
      default: return -1;
    }
  }
  const bool shift = shift_selects();
  const auto finish_move = [&] {
    if (!shift) anchor_line_ = caret_line_, anchor_column_ = caret_column_;
    refresh_caret();
  };
  switch (key) {
    case win::VK_BACK:
      if (!delete_selection()) {
        anchor_line_ = caret_line_, anchor_column_ = caret_column_;
        step_back_for_backspace();
        delete_selection();
      }
      return 0;
    case win::VK_DELETE:
      // Without a selection the character after the caret (or the line break) goes.
      if (!read_only && !has_selection()) {
        anchor_line_ = caret_line_, anchor_column_ = caret_column_;
        caret_right();
      }
      delete_selection();
      return 0;
    case win::VK_RETURN:
      if (multi_line_) insert_text("\r\n");
      return 0;
    case win::VK_END:
    case win::VK_HOME:
      caret_column_ = key == win::VK_END ? model_.line_length(caret_line_) : 0;
      finish_move();
      return 0;
    case win::VK_LEFT:
      caret_left();
      finish_move();
      return 0;
    case win::VK_RIGHT:
      caret_right();
      finish_move();
      return 0;
    case win::VK_UP:
    case win::VK_DOWN:
      if (multi_line_) {
        caret_vertical(key == win::VK_UP ? -1 : 1);
        finish_move();
      }
      return 0;
    case win::VK_SPACE: return 0;  // the space arrives as WM_CHAR
    default: return -1;
  }
}

void TextEdit::caret_left() {
  if (caret_column_ > 0) {
    --caret_column_;
  } else if (multi_line_ && caret_line_ > 1) {
    --caret_line_;
    caret_column_ = model_.line_length(caret_line_);
  }
}

void TextEdit::caret_right() {
  if (caret_column_ < model_.line_length(caret_line_)) {
    ++caret_column_;
  } else if (multi_line_ && caret_line_ < model_.line_count()) {
    ++caret_line_;
    caret_column_ = 0;
  }
}

void TextEdit::caret_vertical(int direction) {
  caret_line_ = std::clamp(caret_line_ + direction, 1, std::max(model_.line_count(), 1));
  caret_column_ = std::min(caret_column_, model_.line_length(caret_line_));
}

void TextEdit::step_back_for_backspace() {
  if (caret_column_ > 0 && model_.line_length(caret_line_) > 0) {
    --caret_column_;
  } else if (caret_line_ > 1) {
    --caret_line_;
    caret_column_ = model_.line_length(caret_line_);
  } else {
    caret_column_ = 0;
  }
}

void TextEdit::select_all() {
  anchor_line_ = 1, anchor_column_ = 0;
  caret_line_ = std::max(model_.line_count(), 1);
  caret_column_ = model_.line_length(caret_line_);
  scroll_to_end();
  refresh_caret();
}

// ---- Characters and the editing operations --------------------------------------------

Lresult TextEdit::on_char(Wparam code) {
  if (!composition_echo_.empty()) {
    // The window types the input method's finished text again, character by character.
    const char32_t expected = text::decode_char(composition_echo_, 0);
    if (static_cast<char32_t>(code) == expected) {
      composition_echo_.erase(0, text::char_length(composition_echo_, 0));
      return -1;
    }
    composition_echo_.clear();
  }
  const auto c = static_cast<char32_t>(code);
  const bool printable_ascii = c >= 32 && c <= 126;
  bool accepted = false;
  switch (input_mode_) {
    case EDIT_MODE_INTEGER: accepted = (c >= '0' && c <= '9') || c == '-'; break;
    case EDIT_MODE_DECIMAL:
      accepted = c >= '-' && c <= '9' && (c != '.' || model_.text().find('.') == std::string::npos);
      break;
    default:
      // Characters beyond ASCII (a keyboard layout's own letters) are whole code points
      // here; C1 controls, surrogates and non-characters are not.
      accepted = printable_ascii || (c >= 0xA0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF));
      break;
  }
  if (!accepted) return -1;
  std::string typed;
  text::append_char(typed, c);
  insert_text(typed);
  return -1;
}

void TextEdit::insert_text(std::string_view given) {
  if (input_mode_ == EDIT_MODE_READ_ONLY || given.empty() || !handle()) return;
  delete_selection(true);
  const int position = line_char_to_offset(caret_line_, caret_column_);
  const int old_length = model_.length();
  model_.insert_at(position, given, multi_line_);
  // The caret goes after the text as stored; a single line keeps the inserted text up
  // to its first break and nothing after it, so the caret goes to its end.
  int caret = position + (model_.length() - old_length);
  if (!multi_line_ && given.find("\r\n") != std::string_view::npos) caret = model_.length() + 1;
  caret = std::clamp(caret, 1, model_.length() + 1);
  caret_line_ = model_.line_of_position(caret);
  const std::string line = model_.line_text(caret_line_);
  caret_column_ = static_cast<int>(
      text::byte_offset_to_char_index(line, static_cast<std::size_t>(caret - model_.line_start(caret_line_))));
  anchor_line_ = caret_line_, anchor_column_ = caret_column_;
  relayout();
  if (caret_line_ == model_.line_count())
    scroll_to_end();
  refresh_caret();
  fire_change_event();
}

bool TextEdit::delete_selection(bool quiet) {
  if (input_mode_ == EDIT_MODE_READ_ONLY) return true;
  if (!has_selection()) return false;
  const int a = line_char_to_offset(anchor_line_, anchor_column_);
  const int c = line_char_to_offset(caret_line_, caret_column_);
  if (a < c) {
    caret_line_ = anchor_line_, caret_column_ = anchor_column_;
  } else {
    anchor_line_ = caret_line_, anchor_column_ = caret_column_;
  }
  model_.delete_range(a, c, multi_line_);
  relayout();
  if (!model_.is_valid_line(first_visible_line_)) first_visible_line_ = 1;
  refresh_caret();
  if (!quiet) fire_change_event();
  return true;
}

// ---- Clipboard ------------------------------------------------------------------------

void TextEdit::copy_selection() {
  const std::string selected = selected_text();
  if (!selected.empty()) win::set_clipboard_text(selected);
}

void TextEdit::paste() {
  // Text from another program arrives well-formed: its invalid bytes as U+FFFD.
  const std::string pasted = win::get_clipboard_text();
  if (!pasted.empty()) insert_text(pasted);
}

void TextEdit::cut() {
  if (!has_selection()) return;
  win::set_clipboard_text(selected_text());
  delete_selection();
}

// ---- Mouse ----------------------------------------------------------------------------

void TextEdit::select_word() {
  const std::vector<char32_t> line = code_points(model_.line_text(caret_line_));
  const int length = static_cast<int>(line.size());
  // Both ends lie on the caret's line, within it.
  anchor_column_ = std::clamp(anchor_column_, 0, length);
  caret_column_ = std::clamp(caret_column_, 0, length);
  while (anchor_column_ > 0 && is_word_char(line[static_cast<std::size_t>(anchor_column_ - 1)])) --anchor_column_;
  while (caret_column_ < length && is_word_char(line[static_cast<std::size_t>(caret_column_)])) ++caret_column_;
  if (anchor_column_ == caret_column_) caret_column_ = std::min(caret_column_ + 1, length);
}

void TextEdit::on_left_down(Wparam w, Lparam l) {
  const bool password = input_mode_ == EDIT_MODE_PASSWORD;
  if (w == DOUBLE_CLICK_MARKER && !password) {
    double_click_pending_ = true;
    double_click_time_ = win::now();
    // The word around the click: where the first press put the caret (a first press
    // beside the text put nothing, and the anchor may still be on another line).
    anchor_line_ = caret_line_, anchor_column_ = caret_column_;
    select_word();
  } else {
    const bool triple = double_click_pending_ && !password &&
                        win::now() - double_click_time_ <= std::chrono::milliseconds(EDIT_TRIPLE_CLICK_MS);
    const RectF c = current_rect();
    const int x = low_word(l), y = high_word(l);
    if (triple) {
      anchor_line_ = caret_line_, anchor_column_ = 0;
      caret_column_ = model_.line_length(caret_line_);
    } else if (point_in_rect_f(view_rect_, static_cast<int>(x - c.x), static_cast<int>(y - c.y))) {
      caret_column_ = point_to_position(x, y, caret_line_);
      anchor_line_ = caret_line_, anchor_column_ = caret_column_;
    }
    double_click_pending_ = false;
  }
  refresh_caret();
}

void TextEdit::on_mouse_move(Wparam w, Lparam l) {
  if (w != to_param(this) || input_mode_ == EDIT_MODE_PASSWORD) return;  // only a drag holding the capture
  const RectF c = current_rect();
  const int x = low_word(l), y = high_word(l);
  const int hit_y = multi_line_ ? y : static_cast<int>(c.y + view_rect_.y + 2);
  if (static_cast<float>(x) - c.x < 0 && scroll_x_ < 0)
    scroll_x_ = std::min(0, static_cast<int>(static_cast<float>(scroll_x_) - (static_cast<float>(x) - c.x)));
  caret_column_ = point_to_position(x, hit_y, caret_line_);
  refresh_caret();
}

void TextEdit::on_wheel(Wparam w) {
  if (!multi_line_ || !vertical_bar_.handle() || vertical_bar_.maximum() <= 0) return;
  const int step = 3 * model_.line_height();
  const int delta = static_cast<std::int16_t>((w >> 16) & 0xFFFF);
  scroll_y_ += delta > 0 ? step : -step;
  const int lowest = model_.content_height() - static_cast<int>(view_rect_.height);
  scroll_y_ = std::clamp(scroll_y_, -std::max(lowest, 0), 0);
  refresh_caret(false);
}

void TextEdit::on_right_up() {
  if (input_mode_ == EDIT_MODE_PASSWORD || g_edit_context_menu.count() < EDIT_MENU_SELECT_ALL) return;
  const bool read_only = input_mode_ == EDIT_MODE_READ_ONLY;
  const bool selected = !selected_text().empty();
  PopupMenu& menu = g_edit_context_menu;
  menu.item_state(EDIT_MENU_CUT, selected && !read_only ? MENU_STATE_NORMAL : MENU_STATE_DISABLED);
  menu.item_state(EDIT_MENU_COPY, selected ? MENU_STATE_NORMAL : MENU_STATE_DISABLED);
  menu.item_state(EDIT_MENU_PASTE,
                  read_only || win::get_clipboard_text().empty() ? MENU_STATE_DISABLED : MENU_STATE_NORMAL);
  menu.item_state(EDIT_MENU_SELECT_ALL, model_.length() > 0 ? MENU_STATE_NORMAL : MENU_STATE_DISABLED);
  menu.popup(window());
}

// ---- Input method ---------------------------------------------------------------------

void TextEdit::on_composition(Lparam l) {
  if (!(l & win::GCS_RESULTSTR)) return;
  const std::string finished = ime_result_text(window());
  // Text of ASCII characters alone arrives as WM_CHAR, which the window types from it.
  if (!has_non_ascii_byte(finished)) return;
  // Set before inserting: the change event may end the edit.
  composition_echo_ = finished;
  insert_text(finished);
}

}  // namespace ui
