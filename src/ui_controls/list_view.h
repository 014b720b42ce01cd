// The multi-column list: a header of titled columns over rows of cells, each cell a
// text and an icon from an image list, each row carrying a user value, an indent, a
// text colour and an optional check box. It keeps a current row and, in multiple-
// selection mode, a list of selected rows (Ctrl toggles, Shift extends from the
// anchor), hot-tracks the row under the pointer and reports presses, clicks, right
// clicks and check-box changes to handlers. Besides the report layout it has a grid of
// tiles and a single-column list, which share the data.
//
// Rows and columns count from 1; an invalid index makes an operation do nothing and
// answer 0, false or the empty text. Drawing is cached in three bitmaps (background,
// header, visible rows; a scroll moves the rows kept into a spare one) so scrolling and
// single-row changes stay cheap. Operations may be called from any thread: they run on
// the UI thread, except those marked "UI thread".
#pragma once

#include "platform/gdip/gdip.h"
#include "ui_core/control_base.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class ScrollBar;

// View modes, fixed at create.
constexpr int VIEW_MODE_REPORT = 0;
constexpr int VIEW_MODE_ICONS = 1;  // a grid of tiles, icon above text
constexpr int VIEW_MODE_LIST = 2;   // one column of icon-and-text items

// Grid line bits (report mode).
constexpr int GRID_LINE_HORIZONTAL = 1;
constexpr int GRID_LINE_VERTICAL = 2;

// A row's look.
constexpr int ROW_STATE_NORMAL = 0;
constexpr int ROW_STATE_HOT = 1;
constexpr int ROW_STATE_SELECTED = 4;

// The messages the list sends or posts to itself.
constexpr Msg LISTVIEW_REDRAW_ROWS = 4102;       // w 0: row l only; 1 or 2: from row l on
constexpr Msg LISTVIEW_ROWS_CLEARED = 4105;
constexpr Msg LISTVIEW_SCROLL_TO = 4115;         // l: the vertical position in pixels
constexpr Msg LISTVIEW_UPDATE_VSCROLL = 4116;
constexpr Msg LISTVIEW_COLUMNS_CHANGED = 4122;   // l 1: the rows are redrawn too

constexpr gdip::Argb LIST_TEXT_COLOUR = 0xD2000000;
constexpr gdip::Argb LIST_BACKGROUND_COLOUR = 0xD2FFFFFF;
constexpr std::int64_t LIST_BORDER = 0x50000000;
constexpr int LIST_COLUMN_WIDTH = 50;
// The side of a row's check box and the room it takes in the first cell.
constexpr int LIST_CHECK_BOX_SIDE = 17;
constexpr int LIST_CHECK_BOX_ROOM = 18;

// Icons of one size the list draws from; shared by whoever made it.
struct ImageList {
  int icon_width = 0;
  int icon_height = 0;
  std::vector<std::shared_ptr<const gdip::Bitmap>> icons;
  // The icon at the 0-based index; null for -1 or any index outside the list.
  const gdip::Bitmap* icon(int index) const;
};

struct ListViewColumn {
  std::string title;
  gdip::StringAlignment alignment = gdip::StringAlignment::Near;
  int width = LIST_COLUMN_WIDTH;  // 0 hides the column
  int icon = -1;                  // index in the header image list
};

struct ListViewRow {
  std::vector<std::string> texts;  // one per column
  std::vector<int> icons;          // one per column; -1 none
  int state = ROW_STATE_NORMAL;
  std::intptr_t data = 0;
  int indent = 0;  // of the first cell, in row icon widths
  gdip::Argb text_colour = LIST_TEXT_COLOUR;
  int check_state = 0;
  // Where the check box was last drawn, in window client coordinates without the
  // horizontal scroll.
  win::Point check_box_position{};
};

// What a list's handler receives: the list's parent control (null at top level), the
// list, the row, the event's value (the check event's new state, else 0) and the extra
// value fire_event was given (0 from the list's own events).
struct ListViewEvent {
  ControlBase* parent;
  class ListView* list;
  int row;
  std::intptr_t value;
  std::intptr_t extra;
};
using ListViewHandler = std::function<void(const ListViewEvent&)>;

// The options of ListView::create; what is left out takes the default shown.
struct ListViewOptions {
  int view_mode = VIEW_MODE_REPORT;
  bool header_hidden = false;      // always hidden in the icon and list modes
  std::optional<int> grid_lines;   // both in report mode, none otherwise
  bool single_selection = true;
  bool check_boxes = false;        // report mode only
  gdip::Argb text_colour = LIST_TEXT_COLOUR;
  gdip::Argb hot_text_colour = 0;       // 0: the row's own colour
  gdip::Argb selected_text_colour = 0;  // 0: the row's own colour
  gdip::Argb hot_fill_colour = 0;       // 0: the window's background colour, alpha 51
  gdip::Argb selected_fill_colour = 0;  // 0: the window's background colour, alpha 102
  gdip::Argb background_colour = LIST_BACKGROUND_COLOUR;  // 0: transparent
  gdip::Argb header_text_colour = 0;    // 0: LIST_TEXT_COLOUR
  // The font: g_default_font when none of the three is given; otherwise the face (the
  // default font's family when not given) at the size (12) in the style (0).
  std::optional<std::string> font_face;
  std::optional<float> font_size;
  std::optional<int> font_style;
  std::int64_t border = LIST_BORDER;  // a draw_border style or an outline colour; 0 none
  std::optional<bool> visible;        // true
};

class ListView : public ControlBase {
 public:
  ListView();
  ~ListView() override;

  Lresult handle_message(Msg message, Wparam w, Lparam l) override;

  ControlBase* create(ParentRef parent, int x, int y, int width, int height, const ListViewOptions& options = {});

  // Image lists: the extra one is only kept; the header's and the rows' icons are drawn.
  // The rows' icon width is also the unit of the first cell's indent.
  void set_image_lists(std::optional<std::shared_ptr<const ImageList>> extra,
                       std::optional<std::shared_ptr<const ImageList>> header,
                       std::optional<std::shared_ptr<const ImageList>> row);
  // Drops a font of the list's own; the list then draws with g_default_font.
  void release_font();

  // Columns. insert_column appends when the index is 0 or not given and answers the
  // new column's index; an index outside 1 .. count + 1 is refused (0). The first column
  // of a list is always near-aligned.
  int insert_column(std::optional<int> index = {}, std::optional<std::string_view> title = {},
                    std::optional<int> width = {}, std::optional<gdip::StringAlignment> alignment = {},
                    std::optional<int> icon = {});
  bool delete_column(int column);
  std::string column_title(int column);
  void set_column_title(int column, std::string_view title);
  int column_width(int column);
  bool set_column_width(int column, int width);
  int column_icon(int column);
  bool set_column_icon(int column, int icon);
  int column_count();

  // ((columns - 1) * 8 + 36) zero bytes per row in report mode with columns; else empty.
  std::vector<std::uint8_t> row_buffer(std::optional<int> argument = {});

  // Rows. insert_row appends when the index is 0 or not given; an index outside
  // 1 .. count + 1, or a list without columns, is refused (0). Otherwise the new row's
  // index; the selection, the current and the hot row after it move down with it. With
  // redraw the rows from it on are redrawn at once; without, rows inserted into the
  // view show once the posted scroll-bar update runs, after the whole batch.
  int row_count();
  int insert_row(std::optional<int> index = {}, std::optional<std::string_view> text = {},
                 std::optional<int> icon = {}, std::optional<std::intptr_t> data = {},
                 std::optional<int> indent = {}, std::optional<gdip::Argb> text_colour = {}, bool redraw = false);
  // The selection, current and hot rows after the row move up; the row itself leaves
  // them (the current and hot row become none).
  bool delete_row(int row);
  void clear_rows();
  // Appends rows the caller made, moved in whole (no cell text is copied), so they can
  // be built on another thread and handed over cheaply. Each takes the list's text
  // colour and one cell per column (missing cells empty, extra ones dropped); they show
  // as rows inserted without a redraw do. The number of rows appended; none (0) in a
  // list without columns.
  int append_rows(std::vector<ListViewRow> rows);
  // Empties the list as clear_rows does and hands its rows to the caller, who can free
  // them on another thread.
  std::deque<ListViewRow> take_rows();

  void set_cell_text(int row, std::optional<int> column, std::string_view text, std::optional<bool> redraw = {});
  std::string cell_text(int row, std::optional<int> column = {});
  bool set_cell_icon(int row, int column, int icon, std::optional<bool> redraw = {});
  int cell_icon(int row, int column);
  bool set_row_data(int row, std::intptr_t value);
  std::intptr_t row_data(int row);
  void set_row_text_colour(int row, gdip::Argb colour, std::optional<bool> redraw = {});
  // Sets the row's look (no repaint) when given; answers it, 0 for an invalid row.
  int row_state(int row, std::optional<int> state = {});

  // Selection. selected_row(row) makes the row current and the only one selected (an
  // invalid row: none); answers the current row.
  int selected_row(std::optional<int> row = {});
  bool single_selection(std::optional<bool> value = {});
  // Multiple-selection mode only: adds the row; true when it is selected afterwards.
  bool select_row(int row);
  bool deselect_row(int row);
  std::vector<int> selection();
  int selected_count();
  bool is_row_selected(int row);
  // The row's 1-based place in the selection; false (position = length + 1) when absent.
  bool selection_position(int row, int& position);
  bool hot_tracking(std::optional<bool> value = {});
  int row_checked(int row);
  int set_row_checked(int row, int state);

  // The first row from first (1) whose cell text matches: exactly (the default), or
  // containing the text with ASCII letters compared without case. Column -1 tests every
  // cell in report mode, column 1 in the others. 0 when none.
  int find_text(std::string_view text, std::optional<int> first = {}, std::optional<bool> exact = {},
                std::optional<int> column = {});
  int find_data(std::optional<int> first, std::intptr_t value);
  // Scrolls so the row ends at the rows' bottom edge when it is not shown.
  bool ensure_visible(int row);

  void set_click_handler(ListViewHandler handler);
  void set_right_click_handler(ListViewHandler handler);
  void set_press_handler(ListViewHandler handler);
  void set_check_handler(ListViewHandler handler);
  void fire_event(const ListViewHandler& handler, int row, std::intptr_t value = 0, std::intptr_t extra = 0);

  // Redraw the row (and the visible ones after it) when shown; false when not.
  bool redraw_rows_from(int row);
  bool redraw_row(int row);
  // True when every index given lies in 1 .. count.
  bool valid_index(std::optional<int> row = {}, std::optional<int> column = {});

  // Layout, drawing and scrolling (UI thread).
  void on_horizontal_scroll(int position);
  void on_vertical_scroll(int position);
  void layout();
  void layout_scroll_bars();
  void create_scroll_bars();
  void render_background();
  void render_header(bool new_bitmap = false);
  void render_rows(bool rebuild, bool draw);
  void paint();
  void render_row(int row, bool present);
  int row_from_y(int x, int y) const;
  RectF row_rect(int row) const;
  // The row (0: none) and, in report mode, the column (1 when none) under a window
  // client point; true when a row is under it.
  bool hit_test(int x, int y, int& row, int* column = nullptr);

  int current_row() const;  // 0: none
  int hot_row() const;      // 0: none

  // The layout and the bars as they stand (UI thread).
  int view_mode() const { return view_mode_; }
  int first_visible() const { return first_visible_; }
  int last_visible() const { return last_visible_; }
  int origin_x() const { return origin_x_; }
  int origin_y() const { return origin_y_; }
  int row_height() const { return row_height_; }
  int item_width() const { return item_width_; }
  int items_per_line() const { return items_per_line_; }
  int content_width() const { return content_width_; }
  int content_height() const { return content_height_; }
  const RectF& header_rect() const { return header_rect_; }
  const RectF& body_rect() const { return body_rect_; }
  const RectF& rows_rect() const { return rows_rect_; }
  ScrollBar* horizontal_bar() const { return horizontal_bar_.get(); }
  ScrollBar* vertical_bar() const { return vertical_bar_.get(); }

 protected:
  // WM_KEYDOWN: the arrows, Home, End, Page Up and Page Down move the current row.
  virtual void on_key_down(Wparam key, Lparam l);
  // Offered every message first; an answer other than -1 is the message's answer.
  virtual Lresult filter_message(Msg message, Wparam w, Lparam l) {
    (void)message, (void)w, (void)l;
    return -1;
  }
  // Called at the end of layout with the rectangles it computed.
  virtual void layout_hook(RectF& frame, RectF& header, RectF& body) { (void)frame, (void)header, (void)body; }

 private:
  // Input (list_view_input.cpp).
  void on_mouse_move(int x, int y);
  void on_button_down(bool left, int x, int y);
  void on_button_up(bool left, int x, int y);
  void on_wheel(int delta);
  void clear_hot_row();
  void update_vertical_bar();
  // Lays the list out for its size and icons and draws it all again.
  void relayout();
  void on_redraw_rows_message(Wparam w, int row);
  void move_current_row(int row);
  // Scrolls the least that shows the whole row.
  void scroll_into_view(int row);
  // Scrolls the rows to y pixels from their top, kept within the vertical bar's range.
  void scroll_to_y(double y);
  // The vertical origin with the rows scrolled to their end (0 when they fit).
  int deepest_origin() const;

  // Model helpers (list_view.cpp).
  ListViewRow* row_at(int row);
  ListViewColumn* column_at(int column);
  void recompute_content_width();
  void update_content_height();
  void redraw_if_shown(int row);
  void set_state_and_redraw(int row, int state);
  void post_vscroll_update();
  void release_resources();

  // Drawing helpers (list_view_paint.cpp).
  gdip::Argb hot_fill() const;
  gdip::Argb selected_fill() const;
  void draw_row_content(gdip::Graphics& g, int row, const RectF& slot, RectF& focus);
  // The width of the cells after `column` of the row that show nothing (no text but
  // blanks, no icon), up to the first that shows something.
  float blank_width_after(const ListViewRow& row, std::size_t column) const;
  // The stretches (from, to; x in the row's slot) of the row drawn last where a text runs
  // on over the cells after its own.
  std::vector<std::pair<float, float>> run_overs_;
  void show_horizontal_bar(float header_width);
  // Tile mode: fits the tiles per line to the rows' width and recomputes the content's
  // height; true when the count changed.
  bool fit_tiles();
  // Moves the rows to the vertical origin, drawing only the slots that come into view.
  void scroll_rows_to(int origin_y);
  int tiles_per_line() const { return items_per_line_ < 1 ? 1 : items_per_line_; }

  // Fixed at create.
  const gdip::Font* font_ = nullptr;  // own_font_, or g_default_font
  std::unique_ptr<gdip::Font> own_font_;
  std::unique_ptr<gdip::StringFormat> string_format_;
  gdip::Argb text_colour_ = LIST_TEXT_COLOUR;
  gdip::Argb background_colour_ = LIST_BACKGROUND_COLOUR;
  std::int64_t border_ = LIST_BORDER;
  bool header_hidden_ = false;
  int view_mode_ = VIEW_MODE_REPORT;
  int grid_lines_ = 0;
  int item_layout_ = 4;
  gdip::Argb hot_fill_colour_ = 0;
  gdip::Argb selected_fill_colour_ = 0;
  gdip::Argb hot_text_colour_ = 0;
  gdip::Argb selected_text_colour_ = 0;
  gdip::Argb header_text_colour_ = 0;
  bool check_boxes_ = false;

  std::vector<ListViewColumn> columns_;
  std::deque<ListViewRow> rows_;
  std::vector<int> selection_;
  std::unique_ptr<gdip::Bitmap> background_image_;
  std::unique_ptr<gdip::Bitmap> header_image_;
  std::unique_ptr<gdip::Bitmap> rows_image_;
  std::unique_ptr<gdip::Graphics> rows_graphics_;  // draws into rows_image_
  // Nothing drawn on rows_image_ since it was made: a new image of the same size is
  // not needed, and a slot without a row is already clear.
  bool rows_image_blank_ = false;
  // Scrolling moves the rows kept into this one and swaps the two.
  std::unique_ptr<gdip::Bitmap> spare_rows_image_;
  std::unique_ptr<gdip::Graphics> spare_rows_graphics_;
  std::unique_ptr<ScrollBar> horizontal_bar_;
  std::unique_ptr<ScrollBar> vertical_bar_;
  RectF frame_rect_{};
  RectF body_rect_{};
  RectF rows_rect_{};
  RectF header_rect_{};
  int origin_x_ = 0;  // <= 0
  int origin_y_ = 0;  // <= 0
  int first_visible_ = 0;
  int last_visible_ = 0;
  int hot_row_ = 0;
  int hot_column_ = 0;
  int current_row_ = 0;
  int item_width_ = 0;
  int row_height_ = 0;
  int text_height_ = 0;  // of one line of text in the font
  int content_width_ = 0;
  int content_height_ = 0;
  int items_per_line_ = 0;
  bool single_selection_ = true;
  bool hot_tracking_ = false;
  bool vscroll_update_posted_ = false;
  bool rows_stale_ = false;  // rows were inserted without a redraw
  std::shared_ptr<const ImageList> extra_image_list_;
  std::shared_ptr<const ImageList> header_image_list_;
  std::shared_ptr<const ImageList> row_image_list_;
  ListViewHandler click_handler_;
  ListViewHandler right_click_handler_;
  ListViewHandler press_handler_;
  ListViewHandler check_handler_;
};

}  // namespace ui
