// The list view's data: create, columns, rows, cells, the selection and the events.
// Layout and drawing are in list_view_paint.cpp, messages and the mouse in
// list_view_input.cpp.
#include "ui_controls/list_view.h"

#include "ui_controls/control_operations.h"
#include "ui_controls/scroll_bar.h"
#include "ui_controls/string_format_holder.h"
#include "ui_core/environment.h"
#include "ui_core/framework.h"
#include "ui_core/image_helpers.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace ui {
namespace {

constexpr float DEFAULT_LIST_FONT_SIZE = 12.0f;
// The room the header keeps beyond overflowing columns, for the vertical bar.
constexpr int OVERFLOW_MARGIN = 12;

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the cell holds the text: byte for byte, or containing it with ASCII letters
// compared without case (no byte of a multi-byte UTF-8 character is ASCII, so a match
// always covers whole characters).
bool text_matches(std::string_view cell, std::string_view text, bool exact) {
  if (exact) return cell == text;
  const auto found = std::search(cell.begin(), cell.end(), text.begin(), text.end(),
                                 [](char a, char b) { return ascii_lower(a) == ascii_lower(b); });
  return found != cell.end() || text.empty();
}

}  // namespace

const gdip::Bitmap* ImageList::icon(int index) const {
  if (index < 0 || index >= static_cast<int>(icons.size())) return nullptr;
  return icons[static_cast<std::size_t>(index)].get();
}

ListView::ListView() = default;

ListView::~ListView() { destroy(); }

ControlBase* ListView::create(ParentRef parent, int x, int y, int width, int height, const ListViewOptions& o) {
  return on_ui_thread([&]() -> ControlBase* {
    StringFormatHolder holder;
    holder.create(gdip::StringFormatFlags::NoWrap | gdip::StringFormatFlags::MeasureTrailingSpaces, {}, false);
    holder.alignment(gdip::StringAlignment::Near);
    holder.trimming(gdip::StringTrimming::EllipsisCharacter);
    holder.hotkey_prefix(gdip::HotkeyPrefix::None);

    view_mode_ = o.view_mode == VIEW_MODE_ICONS || o.view_mode == VIEW_MODE_LIST ? o.view_mode : VIEW_MODE_REPORT;
    const bool report = view_mode_ == VIEW_MODE_REPORT;
    own_font_.reset();
    if (!o.font_face && !o.font_size && !o.font_style) {
      font_ = g_default_font.get();
    } else {
      own_font_ = create_font_with_fallback(o.font_face.value_or(font_family_name(g_default_font.get())),
                                            o.font_size.value_or(DEFAULT_LIST_FONT_SIZE), o.font_style.value_or(0));
      font_ = own_font_ ? own_font_.get() : g_default_font.get();
    }
    item_layout_ = view_mode_ == VIEW_MODE_ICONS ? 6 : 4;
    string_format_ = holder.take();
    text_colour_ = o.text_colour;
    background_colour_ = o.background_colour;
    border_ = o.border;
    header_hidden_ = o.header_hidden || !report;
    grid_lines_ = o.grid_lines.value_or(report ? GRID_LINE_HORIZONTAL | GRID_LINE_VERTICAL : 0);
    single_selection_ = o.single_selection;
    hot_fill_colour_ = o.hot_fill_colour;
    selected_fill_colour_ = o.selected_fill_colour;
    hot_text_colour_ = o.hot_text_colour;
    selected_text_colour_ = o.selected_text_colour;
    header_text_colour_ = o.header_text_colour;
    check_boxes_ = report && o.check_boxes;
    ControlBase* made =
        ControlBase::create(parent, RectF{float(x), float(y), float(width), float(height)}, TYPE_LIST_VIEW,
                            o.visible.value_or(true), true);
    if (!made) release_resources();
    return made;
  });
}

void ListView::release_resources() {
  background_image_.reset();
  header_image_.reset();
  rows_graphics_.reset();
  rows_image_.reset();
  rows_image_blank_ = false;
  spare_rows_graphics_.reset();
  spare_rows_image_.reset();
  rows_.clear();
  columns_.clear();
  selection_.clear();
  release_font();
  string_format_.reset();
  first_visible_ = last_visible_ = hot_row_ = current_row_ = 0;
  origin_x_ = origin_y_ = content_height_ = 0;
}

void ListView::set_image_lists(std::optional<std::shared_ptr<const ImageList>> extra,
                               std::optional<std::shared_ptr<const ImageList>> header,
                               std::optional<std::shared_ptr<const ImageList>> row) {
  on_ui_thread([&] {
    if (extra) extra_image_list_ = std::move(*extra);
    if (header) header_image_list_ = std::move(*header);
    if (row) row_image_list_ = std::move(*row);
    // Icons change the header's and the rows' heights: everything is laid out and
    // drawn again.
    if (handle()) relayout();
  });
}

void ListView::release_font() {
  on_ui_thread([&] {
    own_font_.reset();
    font_ = g_default_font.get();
  });
}

ListViewRow* ListView::row_at(int row) {
  return row >= 1 && row <= static_cast<int>(rows_.size()) ? &rows_[static_cast<std::size_t>(row - 1)] : nullptr;
}

ListViewColumn* ListView::column_at(int column) {
  return column >= 1 && column <= static_cast<int>(columns_.size()) ? &columns_[static_cast<std::size_t>(column - 1)]
                                                                   : nullptr;
}

bool ListView::valid_index(std::optional<int> row, std::optional<int> column) {
  return on_ui_thread([&] { return (!row || row_at(*row)) && (!column || column_at(*column)); });
}

// ---- Columns ----

void ListView::recompute_content_width() {
  if (view_mode_ != VIEW_MODE_REPORT) {
    content_width_ = static_cast<int>(rows_rect_.width);
    return;
  }
  int sum = 0;
  for (const ListViewColumn& c : columns_) sum += c.width;
  content_width_ = sum - body_rect_.width > RECT_TOLERANCE ? sum + OVERFLOW_MARGIN : static_cast<int>(body_rect_.width);
}

int ListView::insert_column(std::optional<int> index, std::optional<std::string_view> title, std::optional<int> width,
                            std::optional<gdip::StringAlignment> alignment, std::optional<int> icon) {
  return on_ui_thread([&] {
    const int count = static_cast<int>(columns_.size());
    const int at = index.value_or(0) == 0 ? count + 1 : *index;
    if (at < 1 || at > count + 1) return 0;  // the rows' cells would fall out of step
    ListViewColumn column;
    column.title = std::string(title.value_or(""));
    column.alignment = alignment && !columns_.empty() ? *alignment : gdip::StringAlignment::Near;
    column.width = std::max(0, width.value_or(LIST_COLUMN_WIDTH));
    column.icon = icon.value_or(-1);
    columns_.insert(columns_.begin() + (at - 1), std::move(column));
    for (ListViewRow& row : rows_) {
      row.texts.insert(row.texts.begin() + (at - 1), std::string());
      row.icons.insert(row.icons.begin() + (at - 1), -1);
    }
    recompute_content_width();
    send_message(LISTVIEW_COLUMNS_CHANGED, 0, 1);
    return at;
  });
}

bool ListView::delete_column(int column) {
  return on_ui_thread([&] {
    if (!column_at(column)) return false;
    columns_.erase(columns_.begin() + (column - 1));
    for (ListViewRow& row : rows_) {
      row.texts.erase(row.texts.begin() + (column - 1));
      row.icons.erase(row.icons.begin() + (column - 1));
    }
    recompute_content_width();
    send_message(LISTVIEW_COLUMNS_CHANGED, 0, 1);
    return true;
  });
}

std::string ListView::column_title(int column) {
  return on_ui_thread([&] {
    const ListViewColumn* c = column_at(column);
    return c ? c->title : std::string();
  });
}

void ListView::set_column_title(int column, std::string_view title) {
  on_ui_thread([&] {
    ListViewColumn* c = column_at(column);
    if (!c) return;
    c->title = std::string(title);
    send_message(LISTVIEW_COLUMNS_CHANGED, 0, 0);
  });
}

int ListView::column_width(int column) {
  return on_ui_thread([&] {
    const ListViewColumn* c = column_at(column);
    return c ? c->width : 0;
  });
}

bool ListView::set_column_width(int column, int width) {
  return on_ui_thread([&] {
    ListViewColumn* c = column_at(column);
    if (!c) return false;
    c->width = std::max(0, width);
    recompute_content_width();
    post_message(LISTVIEW_COLUMNS_CHANGED, 0, 1);
    return true;
  });
}

int ListView::column_icon(int column) {
  return on_ui_thread([&] {
    const ListViewColumn* c = column_at(column);
    return c ? c->icon : 0;
  });
}

bool ListView::set_column_icon(int column, int icon) {
  return on_ui_thread([&] {
    ListViewColumn* c = column_at(column);
    if (!c) return false;
    c->icon = icon;
    send_message(LISTVIEW_COLUMNS_CHANGED, 0, 0);
    return true;
  });
}

int ListView::column_count() {
  return on_ui_thread([&] { return static_cast<int>(columns_.size()); });
}

std::vector<std::uint8_t> ListView::row_buffer(std::optional<int> argument) {
  return on_ui_thread([&] {
    if (argument || view_mode_ != VIEW_MODE_REPORT || columns_.empty()) return std::vector<std::uint8_t>();
    const std::size_t per_row = (columns_.size() - 1) * 8 + 36;
    return std::vector<std::uint8_t>(per_row * rows_.size(), 0);
  });
}

// ---- Rows ----

int ListView::row_count() {
  return on_ui_thread([&] { return static_cast<int>(rows_.size()); });
}

void ListView::update_content_height() {
  const std::int64_t count = static_cast<std::int64_t>(rows_.size());
  std::int64_t lines = count;
  if (view_mode_ == VIEW_MODE_ICONS) {
    const int per_line = tiles_per_line();
    lines = count / per_line + (count % per_line != 0 ? 1 : 0);
  }
  // A height beyond what an int holds (hundreds of millions of rows) stops there.
  content_height_ = static_cast<int>(std::min<std::int64_t>(lines * row_height_, INT_MAX));
}

void ListView::post_vscroll_update() {
  // One pending update serves any number of insertions made before it runs.
  if (vscroll_update_posted_) return;
  vscroll_update_posted_ = post_message(LISTVIEW_UPDATE_VSCROLL, 0, 0);
}

int ListView::insert_row(std::optional<int> index, std::optional<std::string_view> text, std::optional<int> icon,
                         std::optional<std::intptr_t> data, std::optional<int> indent,
                         std::optional<gdip::Argb> text_colour, bool redraw) {
  return on_ui_thread([&] {
    if (columns_.empty()) return 0;
    const int count = static_cast<int>(rows_.size());
    const int at = index.value_or(0) == 0 ? count + 1 : *index;
    if (at < 1 || at > count + 1) return 0;
    ListViewRow row;
    row.texts.assign(columns_.size(), std::string());
    row.texts[0] = std::string(text.value_or(""));
    row.icons.assign(columns_.size(), -1);
    row.icons[0] = icon.value_or(-1);
    row.data = data.value_or(0);
    row.indent = indent.value_or(0);
    row.text_colour = text_colour.value_or(text_colour_);
    if (at == count + 1) rows_.push_back(std::move(row));
    else rows_.insert(rows_.begin() + (at - 1), std::move(row));
    update_content_height();
    // Every row number at or after the new row now names the row one further down.
    for (int& selected : selection_)
      if (selected >= at) ++selected;
    if (current_row_ >= at) ++current_row_;
    if (hot_row_ >= at) ++hot_row_;
    if (!redraw && at <= last_visible_) rows_stale_ = true;
    post_vscroll_update();
    // A row inserted above the view moves every row shown, as one inside it moves those after it.
    if (redraw && at <= last_visible_) send_message(LISTVIEW_REDRAW_ROWS, 1, at);
    return at;
  });
}

bool ListView::delete_row(int row) {
  return on_ui_thread([&] {
    if (!row_at(row)) return false;
    std::erase(selection_, row);
    for (int& selected : selection_)
      if (selected > row) --selected;
    current_row_ = current_row_ == row ? 0 : current_row_ - (current_row_ > row ? 1 : 0);
    hot_row_ = hot_row_ == row ? 0 : hot_row_ - (hot_row_ > row ? 1 : 0);
    rows_.erase(rows_.begin() + (row - 1));
    update_content_height();
    send_message(LISTVIEW_UPDATE_VSCROLL, 0, 0);
    send_message(LISTVIEW_REDRAW_ROWS, 2, row);
    return true;
  });
}

void ListView::clear_rows() { take_rows(); }

std::deque<ListViewRow> ListView::take_rows() {
  return on_ui_thread([&] {
    std::deque<ListViewRow> taken;
    taken.swap(rows_);
    selection_.clear();
    first_visible_ = last_visible_ = hot_row_ = current_row_ = 0;
    origin_y_ = origin_x_ = content_height_ = 0;
    send_message(LISTVIEW_ROWS_CLEARED, 0, 0);
    return taken;
  });
}

int ListView::append_rows(std::vector<ListViewRow> rows) {
  return on_ui_thread([&] {
    if (columns_.empty() || rows.empty()) return 0;
    const std::size_t columns = columns_.size();
    const int first = static_cast<int>(rows_.size()) + 1;
    for (ListViewRow& row : rows) {
      row.texts.resize(columns);
      row.icons.resize(columns, -1);
      row.text_colour = text_colour_;
      rows_.push_back(std::move(row));
    }
    update_content_height();
    if (first <= last_visible_) rows_stale_ = true;
    post_vscroll_update();
    return static_cast<int>(rows.size());
  });
}

void ListView::redraw_if_shown(int row) {
  if (row >= first_visible_ && row <= last_visible_) send_message(LISTVIEW_REDRAW_ROWS, 0, row);
}

void ListView::set_cell_text(int row, std::optional<int> column, std::string_view text, std::optional<bool> redraw) {
  on_ui_thread([&] {
    const int c = column.value_or(1);
    ListViewRow* r = row_at(row);
    if (!r || !column_at(c)) return;
    r->texts[static_cast<std::size_t>(c - 1)] = std::string(text);
    if (redraw.value_or(true)) redraw_if_shown(row);
  });
}

std::string ListView::cell_text(int row, std::optional<int> column) {
  return on_ui_thread([&] {
    const int c = column.value_or(1);
    const ListViewRow* r = row_at(row);
    return r && column_at(c) ? r->texts[static_cast<std::size_t>(c - 1)] : std::string();
  });
}

bool ListView::set_cell_icon(int row, int column, int icon, std::optional<bool> redraw) {
  return on_ui_thread([&] {
    ListViewRow* r = row_at(row);
    if (!r || !column_at(column)) return false;
    r->icons[static_cast<std::size_t>(column - 1)] = icon;
    if (redraw.value_or(false)) redraw_if_shown(row);
    return true;
  });
}

int ListView::cell_icon(int row, int column) {
  return on_ui_thread([&] {
    const ListViewRow* r = row_at(row);
    return r && column_at(column) ? r->icons[static_cast<std::size_t>(column - 1)] : 0;
  });
}

bool ListView::set_row_data(int row, std::intptr_t value) {
  return on_ui_thread([&] {
    ListViewRow* r = row_at(row);
    if (r) r->data = value;
    return r != nullptr;
  });
}

std::intptr_t ListView::row_data(int row) {
  return on_ui_thread([&] {
    const ListViewRow* r = row_at(row);
    return r ? r->data : std::intptr_t{0};
  });
}

void ListView::set_row_text_colour(int row, gdip::Argb colour, std::optional<bool> redraw) {
  on_ui_thread([&] {
    ListViewRow* r = row_at(row);
    if (!r) return;
    r->text_colour = colour;
    if (redraw.value_or(true)) redraw_if_shown(row);
  });
}

int ListView::row_state(int row, std::optional<int> state) {
  return on_ui_thread([&] {
    ListViewRow* r = row_at(row);
    if (!r) return 0;
    if (state) r->state = *state;
    return r->state;
  });
}

// ---- Selection ----

void ListView::set_state_and_redraw(int row, int state) {
  if (ListViewRow* r = row_at(row)) {
    r->state = state;
    redraw_if_shown(row);
  }
}

int ListView::selected_row(std::optional<int> row) {
  return on_ui_thread([&] {
    if (!row) return current_row_;
    std::vector<int> dropped;
    dropped.swap(selection_);
    for (const int selected : dropped) set_state_and_redraw(selected, ROW_STATE_NORMAL);
    if (current_row_ != 0) set_state_and_redraw(current_row_, ROW_STATE_NORMAL);
    current_row_ = row_at(*row) ? *row : 0;
    if (current_row_ != 0) set_state_and_redraw(current_row_, ROW_STATE_SELECTED);
    return current_row_;
  });
}

bool ListView::single_selection(std::optional<bool> value) {
  return on_ui_thread([&] {
    if (value) single_selection_ = *value;
    return single_selection_;
  });
}

bool ListView::select_row(int row) {
  return on_ui_thread([&] {
    if (single_selection_ || !row_at(row)) return false;
    if (std::find(selection_.begin(), selection_.end(), row) == selection_.end()) {
      selection_.push_back(row);
      set_state_and_redraw(row, ROW_STATE_SELECTED);
    }
    return true;
  });
}

bool ListView::deselect_row(int row) {
  return on_ui_thread([&] {
    if (!row_at(row)) return false;
    if (const auto it = std::find(selection_.begin(), selection_.end(), row); it != selection_.end()) {
      selection_.erase(it);
      set_state_and_redraw(row, ROW_STATE_NORMAL);
    }
    return true;
  });
}

std::vector<int> ListView::selection() {
  return on_ui_thread([&] { return selection_; });
}

int ListView::selected_count() {
  return on_ui_thread([&] { return static_cast<int>(selection_.size()); });
}

bool ListView::is_row_selected(int row) {
  return on_ui_thread([&] {
    const ListViewRow* r = row_at(row);
    return r && r->state == ROW_STATE_SELECTED;
  });
}

bool ListView::selection_position(int row, int& position) {
  return on_ui_thread([&] {
    const auto it = std::find(selection_.begin(), selection_.end(), row);
    position = static_cast<int>(it - selection_.begin()) + 1;
    return it != selection_.end();
  });
}

bool ListView::hot_tracking(std::optional<bool> value) {
  return on_ui_thread([&] {
    if (value) hot_tracking_ = *value;
    return hot_tracking_;
  });
}

int ListView::row_checked(int row) {
  return on_ui_thread([&] {
    const ListViewRow* r = row_at(row);
    return r ? r->check_state : 0;
  });
}

int ListView::set_row_checked(int row, int state) {
  return on_ui_thread([&] {
    ListViewRow* r = row_at(row);
    if (!r) return 0;
    const int normal = state != 0 ? 1 : 0;
    if (r->check_state != normal) {
      r->check_state = normal;
      send_message(LISTVIEW_REDRAW_ROWS, 0, row);
    }
    return r->check_state;
  });
}

// ---- Finding ----

int ListView::find_text(std::string_view text, std::optional<int> first, std::optional<bool> exact,
                        std::optional<int> column) {
  return on_ui_thread([&] {
    const int from = first.value_or(1);
    int col = column.value_or(1);
    const bool every = col == -1 && view_mode_ == VIEW_MODE_REPORT;
    if (col == -1 && !every) col = 1;
    if (from < 1 || (!every && !column_at(col))) return 0;
    const bool whole = exact.value_or(true);
    for (int r = from; r <= static_cast<int>(rows_.size()); ++r) {
      const ListViewRow& row = rows_[static_cast<std::size_t>(r - 1)];
      if (every) {
        for (const std::string& cell : row.texts)
          if (text_matches(cell, text, whole)) return r;
      } else if (text_matches(row.texts[static_cast<std::size_t>(col - 1)], text, whole)) {
        return r;
      }
    }
    return 0;
  });
}

int ListView::find_data(std::optional<int> first, std::intptr_t value) {
  return on_ui_thread([&] {
    const int from = first.value_or(1);
    if (from < 1) return 0;
    for (int r = from; r <= static_cast<int>(rows_.size()); ++r)
      if (rows_[static_cast<std::size_t>(r - 1)].data == value) return r;
    return 0;
  });
}

bool ListView::ensure_visible(int row) {
  return on_ui_thread([&] {
    if (!row_at(row)) return false;
    if (row >= first_visible_ && row <= last_visible_) return true;
    const int line = view_mode_ == VIEW_MODE_ICONS ? (row - 1) / tiles_per_line() + 1 : row;
    scroll_to_y(double(line) * row_height_ - rows_rect_.height);
    return true;
  });
}

// ---- Events ----

void ListView::set_click_handler(ListViewHandler handler) {
  on_ui_thread([&] { click_handler_ = std::move(handler); });
}
void ListView::set_right_click_handler(ListViewHandler handler) {
  on_ui_thread([&] { right_click_handler_ = std::move(handler); });
}
void ListView::set_press_handler(ListViewHandler handler) {
  on_ui_thread([&] { press_handler_ = std::move(handler); });
}
void ListView::set_check_handler(ListViewHandler handler) {
  on_ui_thread([&] { check_handler_ = std::move(handler); });
}

void ListView::fire_event(const ListViewHandler& handler, int row, std::intptr_t value, std::intptr_t extra) {
  call_handler(handler, ListViewEvent{parent(), this, row, value, extra});
}

int ListView::current_row() const {
  return on_ui_thread([&] { return current_row_; });
}

int ListView::hot_row() const {
  return on_ui_thread([&] { return hot_row_; });
}

bool ListView::redraw_rows_from(int row) {
  return on_ui_thread([&] {
    if (row < first_visible_ || row > last_visible_) return false;
    // The rows are drawn into the rows image and the list is composed once.
    for (int r = row; r <= last_visible_; ++r) render_row(r, false);
    paint();
    return true;
  });
}

bool ListView::redraw_row(int row) {
  return on_ui_thread([&] {
    if (row < first_visible_ || row > last_visible_) return false;
    render_row(row, true);
    return true;
  });
}

}  // namespace ui
