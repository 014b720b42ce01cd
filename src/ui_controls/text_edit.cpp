#include "ui_controls/text_edit.h"

#include "platform/text/utf8.h"
#include "platform/win/ime.h"
#include "ui_controls/control_operations.h"
#include "ui_controls/string_format_holder.h"
#include "ui_core/environment.h"
#include "ui_core/image_helpers.h"

#include <algorithm>
#include <utility>

namespace ui {
namespace {

using gdip::StringFormatFlags;

// Text is measured and drawn with trailing spaces, unclipped, without font fallback;
// wrapping edits keep to whole lines.
constexpr StringFormatFlags EDIT_FORMAT_FLAGS =
    StringFormatFlags::NoFontFallback | StringFormatFlags::MeasureTrailingSpaces | StringFormatFlags::NoClip;
// Spaces are drawn as tabs with a stop every 8 pixels after an offset of 1.
constexpr float TAB_OFFSET = 1.0f;
constexpr float TAB_STOP = 8.0f;

}  // namespace

TextEdit::~TextEdit() { destroy(); }

ControlBase* TextEdit::create(ParentRef parent, int left, int top, int width, int height,
                              const TextEditOptions& options) {
  return on_ui_thread([&]() -> ControlBase* {
    if (!options.font_face && !options.font_size && !options.font_style) {
      store_font(nullptr);
    } else {
      const std::string face = options.font_face.value_or(font_family_name(g_default_font.get()));
      store_font(create_font_with_fallback(face, options.font_size.value_or(EDIT_FONT_SIZE),
                                           options.font_style.value_or(0)));
    }
    text_colour_ = options.text_colour.value_or(EDIT_TEXT_COLOUR);
    background_colour_ = options.background_colour.value_or(EDIT_BACKGROUND_COLOUR);
    border_ = options.border.value_or(EDIT_BORDER);
    mask_text_ = options.mask;
    input_mode_ = options.input_mode;
    multi_line_ = options.multi_line;
    layout_mode_ = options.layout_mode.value_or(multi_line_ ? 3 : 0);
    model_.set_text(options.text, multi_line_, input_mode_, mask_text_);

    StringFormatHolder holder;
    StringFormatFlags flags = EDIT_FORMAT_FLAGS;
    if (layout_mode_ == LAYOUT_MODE_WRAP) flags = flags | StringFormatFlags::LineLimit;
    holder.create(flags, {}, false);
    holder.trimming(gdip::StringTrimming::None);
    string_format_ = holder.take();
    if (string_format_) {
      const float stops[] = {TAB_STOP};
      gdip::set_string_format_tab_stops(*string_format_, TAB_OFFSET, stops);
    }
    ControlBase* made = ControlBase::create(parent, RectF{float(left), float(top), float(width), float(height)},
                                            TYPE_TEXT_EDIT, options.visible.value_or(true), true, win::IDC_IBEAM);
    if (!made) {
      release_font();
      string_format_.reset();
    }
    return made;
  });
}

Lresult TextEdit::handle_message(Msg message, Wparam w, Lparam l) {
  if (const Lresult answer = filter_message(message, w, l); answer != -1) return answer;
  switch (message) {
    case win::WM_CREATE: on_create(); break;
    case win::WM_DESTROY: on_destroy(); break;
    case win::WM_PAINT: paint(); break;
    case win::WM_TIMER:
      if (static_cast<win::TimerId>(w) == own_timer_id()) update_caret(!caret_shown_, false);
      break;
    case UIM_FOCUS_GAINED: on_focus(true); break;
    case UIM_FOCUS_LOST: on_focus(false); break;
    case UIM_RESIZED: paint(true); break;
    case UIM_ALPHA_CHANGED:
      if (layout_mode_ & LAYOUT_MODE_VERTICAL_BAR && vertical_bar_.handle()) vertical_bar_.alpha(static_cast<int>(l));
      if (layout_mode_ & LAYOUT_MODE_NO_WRAP && horizontal_bar_.handle()) horizontal_bar_.alpha(static_cast<int>(l));
      break;
    case win::WM_SETTEXT:
      if (w) set_text_now(*reinterpret_cast<const std::string_view*>(w), l == 1);
      break;
    case win::WM_GETTEXT:
      // The text is copied here, on the UI thread, into the asker's string: nothing
      // reads the model's bytes on another thread.
      if (l) *reinterpret_cast<std::string*>(l) = model_.text();
      return model_.length();
    case win::WM_KEYDOWN: {
      composition_echo_.clear();
      return on_key_down(static_cast<int>(w), l, false);
    }
    case win::WM_COMMAND: return on_key_down(static_cast<int>(w), l, true);
    case win::WM_CHAR: on_char(w); break;
    case win::WM_IME_COMPOSITION: on_composition(l); break;
    case win::WM_LBUTTONDOWN: on_left_down(w, l); break;
    case win::WM_LBUTTONUP: update_caret(has_focus()); break;
    case win::WM_MOUSEMOVE: on_mouse_move(w, l); break;
    case win::WM_MOUSEWHEEL: on_wheel(w); break;
    case win::WM_RBUTTONUP: on_right_up(); break;
    default: break;
  }
  return -1;
}

void TextEdit::on_create() {
  first_visible_line_ = anchor_line_ = caret_line_ = 1;
  if (multi_line_) {
    const auto make_bar = [this](ScrollBar& bar, int orientation, bool shown, void (TextEdit::*handler)(int)) {
      ScrollBarOptions options;
      options.orientation = orientation;
      options.visible = shown;
      options.maximum = 0;
      bar.create(this, 0, 0, 0, 0, options);
      bar.set_scroll_handler([this, handler](ControlBase*, int position) { (this->*handler)(position); });
      bar.transition_interval(0);
    };
    make_bar(vertical_bar_, SCROLL_BAR_VERTICAL, layout_mode_ & LAYOUT_MODE_VERTICAL_BAR, &TextEdit::scroll_vertical);
    make_bar(horizontal_bar_, SCROLL_BAR_HORIZONTAL, layout_mode_ & LAYOUT_MODE_NO_WRAP,
             &TextEdit::scroll_horizontal);
  }
  paint(true);
  int start = -1;
  caret_rect_ = move_caret_to(1, start, false);
}

void TextEdit::on_destroy() {
  win::kill_timer(window(), own_timer_id());
  if (win::get_caret_window() == window() && has_focus()) win::destroy_caret();
  if (saved_ime_context_) win::imm_associate_context(window(), saved_ime_context_);  // the window gets it back
  saved_ime_context_ = {};
  model_.set_text(std::string_view{}, multi_line_, input_mode_, mask_text_);
  string_format_.reset();
  release_font();
  scroll_x_ = scroll_y_ = anchor_column_ = caret_column_ = 0;
  anchor_line_ = caret_line_ = 1;
  caret_shown_ = false;
  composition_echo_.clear();
}

void TextEdit::on_focus(bool gained) {
  const bool keeps_ime_off = input_mode_ >= EDIT_MODE_READ_ONLY && input_mode_ <= EDIT_MODE_DECIMAL;
  if (gained) {
    // Each focused edit has the caret that places the input method's windows.
    win::create_caret(window(), 1, static_cast<int>(caret_rect_.height > 0 ? caret_rect_.height : 1));
    if (keeps_ime_off && !saved_ime_context_) saved_ime_context_ = win::imm_associate_context(window(), {});
    update_caret(true);
    return;
  }
  if (saved_ime_context_) win::imm_associate_context(window(), saved_ime_context_);
  saved_ime_context_ = {};
  win::kill_timer(window(), own_timer_id());
  if (win::get_caret_window() == window()) win::destroy_caret();
  anchor_column_ = caret_column_;
  anchor_line_ = caret_line_;
  caret_shown_ = false;
  paint();
}

void TextEdit::set_text_now(std::string_view value, bool caret_to_end) {
  model_.set_text(value, multi_line_, input_mode_, mask_text_);
  scroll_x_ = scroll_y_ = anchor_column_ = caret_column_ = 0;
  anchor_line_ = caret_line_ = 1;
  first_visible_line_ = 1;
  relayout();
  if (caret_to_end) {
    caret_line_ = anchor_line_ = model_.line_count();
    caret_column_ = anchor_column_ = model_.line_length(caret_line_);
    scroll_to_end();
  }
  refresh_caret(caret_to_end);
  if (!has_focus()) {
    win::kill_timer(window(), own_timer_id());
    if (caret_shown_) {
      caret_shown_ = false;
      paint();
    }
  }
  fire_change_event();
}

std::string TextEdit::text(std::optional<std::string_view> value, bool caret_to_end) {
  if (value) {
    // The text travels by address: send_message waits until the UI thread has taken it.
    send_message(win::WM_SETTEXT, reinterpret_cast<Wparam>(&*value), caret_to_end ? 1 : 0);
  }
  // The UI thread copies the text into `out` while this thread waits.
  std::string out;
  send_message(win::WM_GETTEXT, 0, reinterpret_cast<Lparam>(&out));
  return out;
}

std::string TextEdit::selected_text() {
  return on_ui_thread([&] {
    return model_.substring(line_char_to_offset(anchor_line_, anchor_column_),
                            line_char_to_offset(caret_line_, caret_column_));
  });
}

void TextEdit::text_colour(gdip::Argb colour) { set_and_repaint(*this, text_colour_, std::optional(colour)); }

gdip::Argb TextEdit::background_colour(std::optional<gdip::Argb> colour) {
  return set_and_repaint(*this, background_colour_, colour);
}

int TextEdit::input_mode(std::optional<int> mode) {
  return on_ui_thread([&] {
    if (mode) input_mode_ = *mode;
    return input_mode_;
  });
}

void TextEdit::set_change_handler(EditChangeHandler handler) {
  on_ui_thread([&] { change_handler_ = std::move(handler); });
}

void TextEdit::fire_change_event() { call_handler(change_handler_, parent(), this); }

void TextEdit::store_font(std::unique_ptr<gdip::Font> font) {
  own_font_ = std::move(font);
  font_ = own_font_ ? own_font_.get() : g_default_font.get();
  model_.invalidate_layout();
}

void TextEdit::release_font() {
  on_ui_thread([this] { store_font(nullptr); });
}

bool TextEdit::has_selection() const { return anchor_line_ != caret_line_ || anchor_column_ != caret_column_; }

bool TextEdit::shift_selects() const {
  return input_mode_ != EDIT_MODE_PASSWORD && key_is_down(win::VK_SHIFT);
}

int TextEdit::line_char_to_offset(int line, int column) const {
  return model_.line_start(line) +
         static_cast<int>(text::char_index_to_byte_offset(model_.line_text(line), column));
}

void TextEdit::select(int anchor_line, int anchor_column, int caret_line, int caret_column) {
  on_ui_thread([&] {
    const int lines = std::max(model_.line_count(), 1);
    anchor_line_ = std::clamp(anchor_line, 1, lines);
    caret_line_ = std::clamp(caret_line, 1, lines);
    anchor_column_ = std::clamp(anchor_column, 0, model_.line_length(anchor_line_));
    caret_column_ = std::clamp(caret_column, 0, model_.line_length(caret_line_));
    refresh_caret();
  });
}

}  // namespace ui
