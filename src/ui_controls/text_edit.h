// The framework's text-entry control: a UTF-8 text in one line or in many, with its own
// blinking caret, mouse and keyboard selection, input-method text, cut, copy and paste,
// a right-click menu (g_edit_context_menu), password masking, digit-only and
// number-only input, a read-only mode, two scroll bars and a change event.
//
// The caret and the anchor are (line, column) pairs: lines count from 1, a column is the
// number of characters before the position in its line, so neither can stand inside a
// character; line_char_to_offset turns a pair into the model's byte position.
//
// The edit draws itself into its own bitmap: the background, the border, the lines
// that fall in the view (only those), the selection and the caret. Text and selection
// can be read and set from any thread: the operations run on the UI thread.
//
// This header holds the whole class; text_edit.cpp holds its life and properties,
// text_edit_paint.cpp painting, scrolling, the caret's place and hit tests, and
// text_edit_input.cpp keys, characters, mouse, wheel, input method, clipboard and menu.
#pragma once

#include "platform/gdip/gdip.h"
#include "platform/win/ime.h"
#include "platform/win/win.h"
#include "ui_controls/scroll_bar.h"
#include "ui_controls/text_edit_model.h"
#include "ui_core/control_base.h"
#include "ui_core/paint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// Input modes.
constexpr int EDIT_MODE_NORMAL = 0;
constexpr int EDIT_MODE_READ_ONLY = 1;
constexpr int EDIT_MODE_PASSWORD = 2;  // DISPLAY_MODE_MASKED
constexpr int EDIT_MODE_INTEGER = 3;   // digits and "-"
constexpr int EDIT_MODE_DECIMAL = 4;   // digits, "-", "/" and one "."

// Defaults of create.
constexpr gdip::Argb EDIT_TEXT_COLOUR = 0xE6000000;        // black, alpha 230
constexpr gdip::Argb EDIT_BACKGROUND_COLOUR = 0xA0FFFFFF;  // white, alpha 160
constexpr std::int64_t EDIT_BORDER = 0x50000000;           // a faint one-pixel outline
constexpr float EDIT_FONT_SIZE = 12.0f;
// The selection's fill and outline, and the selected text's colour.
constexpr gdip::Argb EDIT_SELECTION_COLOUR = 0xFE3399FF;
constexpr gdip::Argb EDIT_SELECTED_TEXT_COLOUR = 0xFEFFFFFF;
// The caret's colour, and how long it stays shown and hidden.
constexpr gdip::Argb EDIT_CARET_COLOUR = 0xE6000000;
constexpr unsigned EDIT_CARET_BLINK_MS = 500;
// A plain press within this long after a double click selects the whole line.
constexpr int EDIT_TRIPLE_CLICK_MS = 500;

// The options of TextEdit::create; what is left out takes the default shown.
struct TextEditOptions {
  std::string text;                       // empty
  std::optional<gdip::Argb> text_colour;  // EDIT_TEXT_COLOUR
  std::optional<gdip::Argb> background_colour;  // EDIT_BACKGROUND_COLOUR
  // The font: g_default_font when none of the three is given; otherwise the face (the
  // default font's family) at the size (12 pixels) in the style (0).
  std::optional<std::string> font_face;
  std::optional<float> font_size;
  std::optional<int> font_style;
  bool multi_line = false;
  int input_mode = EDIT_MODE_NORMAL;
  std::string mask = "*";
  std::optional<int> layout_mode;  // 3 (both bars, no wrapping) when multi-line, else 0
  std::optional<std::int64_t> border;  // EDIT_BORDER; a draw_border style or an outline colour
  std::optional<bool> visible;     // true
};

// Called once per change of the text: (the edit's parent control or null, the edit).
using EditChangeHandler = std::function<void(ControlBase* parent, ControlBase* edit)>;

class TextEdit : public ControlBase {
 public:
  TextEdit() = default;
  ~TextEdit() override;

  Lresult handle_message(Msg message, Wparam w, Lparam l) override;

  // Creates the edit (type TYPE_TEXT_EDIT, focusable, I-beam cursor); the control, or
  // null when refused.
  ControlBase* create(ParentRef parent, int left, int top, int width, int height, const TextEditOptions& options = {});

  // ---- Properties (any thread) ----------------------------------------------------

  // Given a text: replaces the text (the caret at its start, or at its end with
  // caret_to_end), fires the change event and answers the text as stored. Not given:
  // a copy of the current text.
  std::string text(std::optional<std::string_view> value = {}, bool caret_to_end = false);
  std::string selected_text();
  // Selects from (anchor line, column) to (caret line, column), clamped to the text.
  void select(int anchor_line, int anchor_column, int caret_line, int caret_column);
  void text_colour(gdip::Argb colour);
  gdip::Argb background_colour(std::optional<gdip::Argb> colour = {});
  // Stored without a repaint; the display follows with the next change of the text.
  int input_mode(std::optional<int> mode = {});
  void set_change_handler(EditChangeHandler handler);
  // Drops a font of the edit's own; the edit then draws with g_default_font.
  void release_font();

  // ---- Painting, scrolling, caret and hit tests (UI thread) ------------------------

  // Paints the whole edit; with relayout the lines are measured again first.
  void paint(bool relayout = false);
  // The bars' scroll handlers: the content moves to the bar's position.
  void scroll_vertical(int position);
  void scroll_horizontal(int position);
  // The line whose box holds the content y (start: where to look first); past the end
  // the last line when y > 0, else 0.
  int line_hit_test(int y, int start) const;
  // The column under a point (window client coordinates); the line goes to `line`.
  int point_to_position(int x, int y, int& line);
  // Where the caret stands after character `column` of the line (-1: at its start), in
  // control coordinates; with scroll the view first scrolls just enough to show it. A
  // column at or past the line's end is moved back one, as the caller's variable shows.
  RectF move_caret_to(int line, int& column, bool scroll = false);
  // Places the bars (and narrows the view by their room) and/or sets their ranges.
  void update_scroll_bars(bool place, bool ranges);
  // Shows (show) or hides the caret; restart begins a new blink period shown.
  void update_caret(bool show, bool restart = true);

  // ---- Editing (UI thread) ----------------------------------------------------------

  // A key (from WM_KEYDOWN) or a context-menu command (from_menu); 0 when handled, -1
  // when not.
  Lresult on_key_down(int key, Lparam l, bool from_menu = false);
  // Replaces the selection with the text and puts the caret after it; fires the change
  // event. Nothing in read-only mode or for an empty text.
  void insert_text(std::string_view text);
  // Removes the selection: true when it did (read-only mode answers true and removes
  // nothing), false when the selection is empty. Fires the change event unless quiet.
  bool delete_selection(bool quiet = false);
  // The model's byte position of (line, column).
  int line_char_to_offset(int line, int column) const;

  // ---- State, for the owner and tests (UI thread) ----------------------------------

  const TextEditModel& model() const { return model_; }
  int caret_line() const { return caret_line_; }
  int caret_column() const { return caret_column_; }
  int anchor_line() const { return anchor_line_; }
  int anchor_column() const { return anchor_column_; }
  int scroll_x() const { return scroll_x_; }
  int scroll_y() const { return scroll_y_; }
  const RectF& caret_rect() const { return caret_rect_; }
  const RectF& view_rect() const { return view_rect_; }
  bool caret_shown() const { return caret_shown_; }
  bool multi_line() const { return multi_line_; }
  int layout_mode() const { return layout_mode_; }
  const gdip::Font* font() const { return font_; }
  ScrollBar& vertical_bar() { return vertical_bar_; }
  ScrollBar& horizontal_bar() { return horizontal_bar_; }

 protected:
  // Called by every paint before the text is drawn, with the view.
  virtual void paint_hook(PaintContext& context, RectF& view) {
    (void)context, (void)view;
  }
  // Offered every message first; an answer other than -1 is the message's answer.
  virtual Lresult filter_message(Msg message, Wparam w, Lparam l) {
    (void)message, (void)w, (void)l;
    return -1;
  }

 private:
  // text_edit.cpp
  void on_create();
  void on_destroy();
  void on_focus(bool gained);
  void set_text_now(std::string_view value, bool caret_to_end);
  void fire_change_event();
  void store_font(std::unique_ptr<gdip::Font> font);
  bool has_selection() const;
  bool shift_selects() const;

  // text_edit_paint.cpp
  void paint_lines(PaintContext& context);
  void paint_text(PaintContext& context, int line, const RectF& rect, const gdip::SolidBrush& text_brush,
                  const gdip::SolidBrush& selected_brush);
  void draw_caret(gdip::Graphics& graphics) const;
  void relayout();
  // Scrolls the content's end into the view (the caret's place then corrects it).
  void scroll_to_end();
  // Moves the caret to its place (scrolling to show it), updates the bars and paints.
  void refresh_caret(bool scroll = true);
  // The display text of a line, and a column as the units the drawing layer counts in it.
  std::string shown_text(int line) const;
  int column_to_units(const std::string& shown, int column) const;
  int char_at_point(const std::string& shown, const RectF& layout, int px, int py) const;

  // text_edit_input.cpp
  Lresult on_char(Wparam code);
  void on_left_down(Wparam w, Lparam l);
  void on_mouse_move(Wparam w, Lparam l);
  void on_wheel(Wparam w);
  void on_right_up();
  void on_composition(Lparam l);
  void select_all();
  void copy_selection();
  void paste();
  void cut();
  void caret_left();
  void caret_right();
  void caret_vertical(int direction);
  void step_back_for_backspace();
  void select_word();

  TextEditModel model_;
  std::unique_ptr<gdip::StringFormat> string_format_;
  RectF view_rect_{};
  const gdip::Font* font_ = nullptr;  // own_font_, or g_default_font
  std::unique_ptr<gdip::Font> own_font_;
  gdip::Argb text_colour_ = EDIT_TEXT_COLOUR;
  gdip::Argb background_colour_ = EDIT_BACKGROUND_COLOUR;
  std::int64_t border_ = EDIT_BORDER;
  int input_mode_ = EDIT_MODE_NORMAL;
  std::string mask_text_ = "*";
  bool multi_line_ = false;
  int layout_mode_ = 0;
  int first_visible_line_ = 1;
  int scroll_y_ = 0;
  int scroll_x_ = 0;
  int anchor_line_ = 1;
  int caret_line_ = 1;
  int anchor_column_ = 0;
  int caret_column_ = 0;
  ScrollBar horizontal_bar_;
  ScrollBar vertical_bar_;
  RectF caret_rect_{};
  bool caret_shown_ = false;
  win::Himc saved_ime_context_{};
  bool double_click_pending_ = false;
  win::Clock::time_point double_click_time_{};
  EditChangeHandler change_handler_;
  // The finished input-method text just inserted, whose characters the window then
  // types again as WM_CHAR: those echoes are dropped.
  std::string composition_echo_;
};

}  // namespace ui
