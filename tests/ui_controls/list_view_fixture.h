// Shared helpers of the list view tests: a window large enough for a list, lists filled
// with numbered cells, and where a row lies on the window.
#pragma once

#include "button_fixture.h"
#include "platform/win/headless.h"
#include "support/pictures.h"
#include "ui_controls/list_view.h"
#include "ui_controls/scroll_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zuvo_test {

class ListViewFixture : public ButtonFixture {
 public:
  // What the handlers received, in order.
  struct Fired {
    std::string event;
    int row;
    std::intptr_t value;
    bool operator==(const Fired&) const = default;
  };

 protected:
  static constexpr int WINDOW_WIDTH = 460, WINDOW_HEIGHT = 340;
  static constexpr int LEFT = 20, TOP = 20, LIST_WIDTH = 400, LIST_HEIGHT = 240;
  // Strong fills, easy to tell apart on the window.
  static constexpr gdip::Argb SELECTED_FILL = 0xFF2050C0;
  static constexpr gdip::Argb HOT_FILL = 0xFF30B040;

  void SetUp() override {
    ButtonFixture::SetUp();
    window = win::create_window(0, "TestHost", "list", win::WS_OVERLAPPEDWINDOW, 60, 60, WINDOW_WIDTH, WINDOW_HEIGHT);
    win::show_window(window, win::SW_SHOW);
    ASSERT_TRUE(list_host.attach(window, with_caption(0)));
    win::pump_messages();
  }

  static ui::ListViewOptions strong_fills(ui::ListViewOptions options = {}) {
    options.selected_fill_colour = SELECTED_FILL;
    options.hot_fill_colour = HOT_FILL;
    return options;
  }

  static ui::ListViewOptions multiple_selection() {
    ui::ListViewOptions options = strong_fills();
    options.single_selection = false;
    return options;
  }
  static ui::ListViewOptions in_mode(int view_mode) {
    ui::ListViewOptions options;
    options.view_mode = view_mode;
    return options;
  }

  // A list at (LEFT, TOP) with the columns (50 wide unless given) and rows whose cells
  // read "r<row>c<column>"; the last column's cells stay empty, so the row's fill
  // shows there.
  void fill(ui::ListView& list, int columns, int rows, int column_width = 80) {
    for (int c = 1; c <= columns; ++c) list.insert_column({}, "列" + std::to_string(c), column_width);
    for (int r = 1; r <= rows; ++r) {
      list.insert_row({}, "r" + std::to_string(r) + "c1", {}, r * 10);
      for (int c = 2; c < columns; ++c) list.set_cell_text(r, c, "r" + std::to_string(r) + "c" + std::to_string(c));
    }
    win::pump_messages();
  }
  ::testing::AssertionResult make(ui::ListView& list, int columns, int rows, const ui::ListViewOptions& options = {},
                                  int width = LIST_WIDTH, int height = LIST_HEIGHT) {
    if (!list.create(window, LEFT, TOP, width, height, options)) return ::testing::AssertionFailure() << "refused";
    fill(list, columns, rows);
    return ::testing::AssertionSuccess();
  }

  // The window point in the middle of the row's slot (report and list modes), at x
  // pixels into the rows.
  static win::Point row_point(const ui::ListView& list, int row, int x = 10) {
    const ui::RectF& rows = list.rows_rect();
    const int y = static_cast<int>(rows.y) + (row - 1) * list.row_height() + list.origin_y() + list.row_height() / 2;
    return {LEFT + static_cast<int>(rows.x) + x, TOP + y};
  }
  // The window point in the row's empty last cell.
  static win::Point fill_point(const ui::ListView& list, int row) {
    return row_point(list, row, static_cast<int>(list.rows_rect().width) - 30);
  }
  // A sum over the window's pixels in the area (window coordinates).
  std::uint64_t checksum(const ui::RectF& area) const {
    std::uint64_t sum = 0;
    for (int y = int(area.y); y < int(area.y + area.height); ++y)
      for (int x = int(area.x); x < int(area.x + area.width); ++x)
        sum = sum * 31 + win::headless::pixel(window, x, y);
    return sum;
  }
  // The list's rows on the window.
  static ui::RectF rows_on_window(const ui::ListView& list) {
    const ui::RectF& r = list.rows_rect();
    return {LEFT + r.x, TOP + r.y, r.width, r.height};
  }
  std::uint32_t shown(win::Point p) const { return win::headless::pixel(window, p.x, p.y); }
  bool looks_selected(const ui::ListView& list, int row) const {
    return near_colour(shown(fill_point(list, row)), SELECTED_FILL, 6);
  }
  bool looks_hot(const ui::ListView& list, int row) const { return near_colour(shown(fill_point(list, row)), HOT_FILL, 6); }

  void click_at(win::Point p, win::Button button = win::Button::left) {
    win::headless::click(window, p.x, p.y, button);
    win::pump_messages();
  }
  void move_to(win::Point p) {
    win::headless::move_mouse(window, p.x, p.y);
    win::pump_messages();
  }

  void record_events(ui::ListView& list) {
    list.set_click_handler([this](const ui::ListViewEvent& e) { fired.push_back({"click", e.row, e.value}); });
    list.set_right_click_handler([this](const ui::ListViewEvent& e) { fired.push_back({"right", e.row, e.value}); });
    list.set_press_handler([this](const ui::ListViewEvent& e) { fired.push_back({"press", e.row, e.value}); });
    list.set_check_handler([this](const ui::ListViewEvent& e) { fired.push_back({"check", e.row, e.value}); });
  }

  win::Hwnd window;
  ui::HostWindow list_host;
  std::vector<Fired> fired;
};

inline void PrintTo(const ListViewFixture::Fired& f, std::ostream* os) {
  *os << f.event << "(" << f.row << ", " << f.value << ")";
}

}  // namespace zuvo_test
