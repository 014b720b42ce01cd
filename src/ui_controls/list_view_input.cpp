// The list view's message handler: its set-up and tear-down, its own messages, the
// mouse (hot row, tooltip, selection, check boxes, events), the wheel and the keys.
#include "ui_controls/list_view.h"

#include "ui_controls/control_operations.h"
#include "ui_controls/scroll_bar.h"
#include "ui_core/framework.h"

#include <algorithm>

namespace ui {
namespace {

// The cell's text; empty when the row has no such cell (its columns were all deleted).
std::string cell_text_of(const ListViewRow& row, int column) {
  return column >= 1 && column <= static_cast<int>(row.texts.size()) ? row.texts[static_cast<std::size_t>(column - 1)]
                                                                     : std::string();
}

}  // namespace

Lresult ListView::handle_message(Msg message, Wparam w, Lparam l) {
  if (const Lresult answer = filter_message(message, w, l); answer != -1) return answer;
  switch (message) {
    case win::WM_CREATE:
      layout();
      create_scroll_bars();
      render_background();
      render_header(false);
      render_rows(true, true);
      layout_scroll_bars();
      break;
    case win::WM_DESTROY:
      release_resources();
      vscroll_update_posted_ = rows_stale_ = false;
      break;
    case win::WM_PAINT:
      render_rows(false, true);
      paint();
      break;
    case win::WM_KEYDOWN: on_key_down(w, l); break;
    case win::WM_MOUSEMOVE: on_mouse_move(low_word(l), high_word(l)); break;
    case win::WM_LBUTTONDOWN:
    case win::WM_RBUTTONDOWN: on_button_down(message == win::WM_LBUTTONDOWN, low_word(l), high_word(l)); break;
    case win::WM_LBUTTONUP:
    case win::WM_RBUTTONUP: on_button_up(message == win::WM_LBUTTONUP, low_word(l), high_word(l)); break;
    case win::WM_MOUSEWHEEL: on_wheel(high_word(static_cast<Lparam>(w))); break;
    case UIM_FOCUS_GAINED:
    case UIM_FOCUS_LOST: render_row(current_row_, true); break;
    case UIM_MOUSE_LEAVE: clear_hot_row(); break;
    case UIM_RESIZED: relayout(); break;
    case UIM_ALPHA_CHANGED:
      if (horizontal_bar_) horizontal_bar_->alpha(static_cast<int>(l));
      if (vertical_bar_) vertical_bar_->alpha(static_cast<int>(l));
      break;
    case UIM_BACKGROUND_CHANGED:
      if (single_selection_) {
        render_row(current_row_, true);
      } else {
        render_rows(false, true);
        paint();
      }
      break;
    case LISTVIEW_REDRAW_ROWS: on_redraw_rows_message(w, static_cast<int>(l)); break;
    case LISTVIEW_ROWS_CLEARED:
      if (horizontal_bar_) horizontal_bar_->position(0);
      update_vertical_bar();
      render_rows(false, true);
      paint();
      break;
    case LISTVIEW_SCROLL_TO:
      on_vertical_scroll(static_cast<int>(l));
      if (vertical_bar_) vertical_bar_->position(static_cast<int>(l));
      break;
    case LISTVIEW_UPDATE_VSCROLL:
      vscroll_update_posted_ = false;
      update_vertical_bar();
      if (rows_stale_) {
        // Rows inserted without a redraw show once the batch is in.
        rows_stale_ = false;
        render_rows(false, true);
        paint();
      }
      break;
    case LISTVIEW_COLUMNS_CHANGED:
      render_header(false);
      if (l == 1) render_rows(true, true);
      paint();
      break;
    default: break;
  }
  return -1;
}

void ListView::relayout() {
  layout();
  recompute_content_width();
  render_background();
  render_header(true);
  render_rows(true, true);
  layout_scroll_bars();
  update_vertical_bar();
  paint();
}

void ListView::on_redraw_rows_message(Wparam w, int row) {
  if (w == 0) {
    redraw_row(row);
    return;
  }
  if (redraw_rows_from(row)) return;
  const bool bar_shown = vertical_bar_ && vertical_bar_->visible();
  if (row >= first_visible_ || !bar_shown) return;  // a row below the view needs nothing
  // A row above the view moved every row shown; after a deletion the view may also
  // reach past the shorter content.
  if (w == 2 && origin_y_ < deepest_origin()) {
    origin_y_ = deepest_origin();
    vertical_bar_->position(-origin_y_);
  }
  render_rows(false, true);
  paint();
}

void ListView::clear_hot_row() {
  if (hot_row_ == 0) return;
  const int old = hot_row_;
  hot_row_ = 0;
  if (ListViewRow* r = row_at(old); r && r->state != ROW_STATE_SELECTED) {
    r->state = ROW_STATE_NORMAL;
    render_row(old, true);
  }
}

void ListView::on_mouse_move(int x, int y) {
  int row = 0, column = 1;
  if (!hit_test(x, y, row, &column)) {
    publish_tooltip("");
    clear_hot_row();
    return;
  }
  if (hot_tracking_) {
    if (row == current_row_) return;
    fire_event(press_handler_, row);
    if (!is_live_control(this) || !row_at(row)) return;
    if (current_row_ != 0 && row_at(current_row_)) {
      row_at(current_row_)->state = ROW_STATE_NORMAL;
      render_row(current_row_, true);
    }
    current_row_ = 0;
    row_at(row)->state = ROW_STATE_SELECTED;
    render_row(row, true);
    current_row_ = row;
    return;
  }
  if (row != hot_row_) {
    publish_tooltip(cell_text_of(rows_[static_cast<std::size_t>(row - 1)], column));
    clear_hot_row();
    if (ListViewRow* now = row_at(row); now->state != ROW_STATE_SELECTED) {
      now->state = ROW_STATE_HOT;
      render_row(row, true);
    }
  } else if (column != hot_column_) {
    publish_tooltip(cell_text_of(rows_[static_cast<std::size_t>(row - 1)], column));
  }
  hot_row_ = row;
  hot_column_ = column;
}

void ListView::on_button_down(bool left, int x, int y) {
  int row = 0;
  if (!hit_test(x, y, row)) return;
  ListViewRow* pressed = row_at(row);
  if (check_boxes_) {
    const win::Point box = pressed->check_box_position;
    const RectF area{float(box.x + origin_x_), float(box.y), LIST_CHECK_BOX_SIDE, LIST_CHECK_BOX_SIDE};
    if (point_in_rect_f(area, x, y)) {
      pressed->check_state = pressed->check_state == 0 ? 1 : 0;
      render_row(row, true);
      fire_event(check_handler_, row, row_at(row) ? row_at(row)->check_state : 0);
      return;
    }
  }
  fire_event(press_handler_, row);
  // The handler may have changed the rows or ended the list.
  if (!is_live_control(this) || !row_at(row)) return;
  if (single_selection_) {
    // The old current row always gives up its look, so one row looks selected: the
    // one the program reads as current.
    if (current_row_ != row) set_state_and_redraw(current_row_, ROW_STATE_NORMAL);
    rows_[static_cast<std::size_t>(row - 1)].state = ROW_STATE_SELECTED;
    current_row_ = row;
    redraw_row(row);
    return;
  }
  if (key_is_down(win::VK_CONTROL)) {
    ListViewRow& r = rows_[static_cast<std::size_t>(row - 1)];
    if (r.state == ROW_STATE_SELECTED) {
      r.state = ROW_STATE_NORMAL;
      if (const auto it = std::find(selection_.begin(), selection_.end(), row); it != selection_.end())
        selection_.erase(it);
    } else {
      r.state = ROW_STATE_SELECTED;
      selection_.push_back(row);
    }
    redraw_row(row);
    current_row_ = row;
    return;
  }
  if (key_is_down(win::VK_SHIFT)) {
    for (const int selected : selection_)
      if (ListViewRow* r = row_at(selected)) r->state = ROW_STATE_NORMAL;
    selection_.clear();
    // Without a current row the pressed row anchors the range, and becomes current.
    if (!row_at(current_row_)) current_row_ = row;
    const int step = current_row_ > row ? -1 : 1;
    for (int r = current_row_;; r += step) {
      rows_[static_cast<std::size_t>(r - 1)].state = ROW_STATE_SELECTED;
      selection_.push_back(r);
      if (r == row) break;
    }
    render_rows(false, true);
    paint();
    return;
  }
  const bool listed = std::find(selection_.begin(), selection_.end(), row) != selection_.end();
  if (left || !listed) {
    std::vector<int> dropped;
    dropped.swap(selection_);
    for (const int selected : dropped)
      if (selected != row) set_state_and_redraw(selected, ROW_STATE_NORMAL);
    if (current_row_ != 0 && current_row_ != row) set_state_and_redraw(current_row_, ROW_STATE_NORMAL);
    current_row_ = 0;
    selection_.push_back(row);
    if (rows_[static_cast<std::size_t>(row - 1)].state != ROW_STATE_SELECTED || !listed)
      set_state_and_redraw(row, ROW_STATE_SELECTED);
  }
  current_row_ = row;
}

void ListView::on_button_up(bool left, int x, int y) {
  int row = 0;
  if (!hit_test(x, y, row) || row != current_row_) return;
  fire_event(left ? click_handler_ : right_click_handler_, current_row_);
}

void ListView::on_wheel(int delta) {
  if (!vertical_bar_ || !vertical_bar_->visible()) return;
  const int step = view_mode_ == VIEW_MODE_REPORT ? 3 * row_height_ : row_height_;
  scroll_rows_to(std::clamp(origin_y_ + (delta > 0 ? step : -step), deepest_origin(), 0));
  vertical_bar_->position(-origin_y_);
  paint();
}

void ListView::move_current_row(int row) {
  const int count = static_cast<int>(rows_.size());
  if (count == 0) return;
  row = std::clamp(row, 1, count);
  if (row == current_row_) return;
  fire_event(press_handler_, row);
  if (!is_live_control(this) || !row_at(row)) return;
  if (!single_selection_) {
    for (const int selected : selection_)
      if (selected != row) set_state_and_redraw(selected, ROW_STATE_NORMAL);
    selection_.assign(1, row);
  }
  if (current_row_ != 0) set_state_and_redraw(current_row_, ROW_STATE_NORMAL);
  current_row_ = row;
  rows_[static_cast<std::size_t>(row - 1)].state = ROW_STATE_SELECTED;
  scroll_into_view(row);
  redraw_row(row);
}

void ListView::scroll_into_view(int row) {
  const int line = view_mode_ == VIEW_MODE_ICONS ? (row - 1) / tiles_per_line() : row - 1;
  const std::int64_t top = std::int64_t{line} * row_height_, shown_height = static_cast<int>(rows_rect_.height);
  std::int64_t y = -origin_y_;
  if (top < y) y = top;
  else if (top + row_height_ > y + shown_height) y = top + row_height_ - shown_height;
  else return;
  scroll_to_y(double(y));
}

void ListView::scroll_to_y(double y) {
  const int most = vertical_bar_ ? vertical_bar_->maximum() : 0;
  send_message(LISTVIEW_SCROLL_TO, 0, static_cast<Lparam>(std::clamp(y, 0.0, double(std::max(0, most)))));
}

int ListView::deepest_origin() const {
  return -std::max(0, static_cast<int>(content_height_ - rows_rect_.height));
}

void ListView::on_key_down(Wparam key, Lparam) {
  const int per_line = view_mode_ == VIEW_MODE_ICONS ? tiles_per_line() : 1;
  const int page = std::max(1, static_cast<int>(rows_rect_.height) / std::max(1, row_height_)) * per_line;
  const int from = current_row_;
  switch (static_cast<int>(key)) {
    case win::VK_UP: move_current_row(from == 0 ? 1 : from - per_line); break;
    case win::VK_DOWN: move_current_row(from == 0 ? 1 : from + per_line); break;
    case win::VK_LEFT:
      if (view_mode_ == VIEW_MODE_ICONS) move_current_row(from == 0 ? 1 : from - 1);
      break;
    case win::VK_RIGHT:
      if (view_mode_ == VIEW_MODE_ICONS) move_current_row(from == 0 ? 1 : from + 1);
      break;
    case win::VK_PRIOR: move_current_row(from - page); break;
    case win::VK_NEXT: move_current_row(from + page); break;
    case win::VK_HOME: move_current_row(1); break;
    case win::VK_END: move_current_row(static_cast<int>(rows_.size())); break;
    default: break;
  }
}

}  // namespace ui
