// The list view under the mouse and the keys, read back from the window's pixels: single,
// Ctrl and Shift selection with the pressed row as the anchor, hot rows and hot
// tracking, the tooltip of the cell under the pointer, the click handlers on release,
// check boxes, the wheel and keyboard navigation.
#include "ui_controls/list_view.h"

#include "list_view_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ui {
namespace {

using Fired = zuvo_test::ListViewFixture::Fired;

class ListViewInputTest : public zuvo_test::ListViewFixture {
 protected:
  void press_with(int vk, int row) {
    win::headless::key_down(vk);
    click_at(row_point(*list_, row));
    win::headless::key_up(vk);
  }
  std::vector<int> rows_that_look_selected(int count) const {
    std::vector<int> out;
    for (int r = 1; r <= count; ++r)
      if (looks_selected(*list_, r)) out.push_back(r);
    return out;
  }
  // A list of three columns and the rows, each with a check box; its events recorded.
  ::testing::AssertionResult make_with_check_boxes(ListView& list, int rows) {
    list_ = &list;
    ListViewOptions options = strong_fills();
    options.check_boxes = true;
    ::testing::AssertionResult made = make(list, 3, rows, options);
    record_events(list);
    return made;
  }
  ListView* list_ = nullptr;
};

TEST_F(ListViewInputTest, ASinglePressSelectsThePressedRowAndOnlyIt) {
  ListView list;
  list_ = &list;
  ASSERT_TRUE(make(list, 4, 6, strong_fills()));
  record_events(list);
  // Row 2 is pressed straight away, without a move over it first, then row 4 the same
  // way: every press hands the selected look to the pressed row.
  win::headless::press(window, row_point(list, 2).x, row_point(list, 2).y);
  win::pump_messages();
  EXPECT_EQ(list.current_row(), 2);
  EXPECT_EQ(rows_that_look_selected(6), (std::vector<int>{2}));
  win::headless::release(window, row_point(list, 2).x, row_point(list, 2).y);
  win::headless::press(window, row_point(list, 4).x, row_point(list, 4).y);
  win::headless::release(window, row_point(list, 4).x, row_point(list, 4).y);
  win::pump_messages();
  EXPECT_EQ(list.current_row(), 4);
  EXPECT_EQ(rows_that_look_selected(6), (std::vector<int>{4}));
  EXPECT_FALSE(list.is_row_selected(2));
  EXPECT_EQ(list.selected_count(), 0) << "single selection keeps no list";
  EXPECT_EQ(fired, (std::vector<Fired>{{"press", 2, 0}, {"click", 2, 0}, {"press", 4, 0}, {"click", 4, 0}}));
}

TEST_F(ListViewInputTest, ReleasesFireTheClickHandlersOnlyOverTheCurrentRow) {
  ListView list;
  list_ = &list;
  ASSERT_TRUE(make(list, 3, 6, strong_fills()));
  record_events(list);
  const win::Point below{LEFT + 30, TOP + LIST_HEIGHT - 20};  // under the last row
  click_at(below);
  EXPECT_TRUE(fired.empty()) << "no row, no current row: nothing fires";

  // Pressed on row 1, released on row 3: row 1 is current, so nothing is clicked.
  win::headless::press(window, row_point(list, 1).x, row_point(list, 1).y);
  win::headless::release(window, row_point(list, 3).x, row_point(list, 3).y);
  win::pump_messages();
  click_at(row_point(list, 5), win::Button::right);
  EXPECT_EQ(fired, (std::vector<Fired>{{"press", 1, 0}, {"press", 5, 0}, {"right", 5, 0}}));
}

TEST_F(ListViewInputTest, CtrlTogglesAndShiftSelectsFromTheAnchor) {
  ListView list;
  list_ = &list;
  ASSERT_TRUE(make(list, 4, 9, multiple_selection()));
  const struct {
    const char* name;
    int key;  // 0: a plain press
    int row;
    bool right = false;
    std::vector<int> selection;
    int current;
  } steps[] = {
      {"a plain press", 0, 3, false, {3}, 3},
      {"shift extends down from the anchor", win::VK_SHIFT, 6, false, {3, 4, 5, 6}, 3},
      {"shift again replaces the range", win::VK_SHIFT, 2, false, {3, 2}, 3},
      {"ctrl adds a row", win::VK_CONTROL, 8, false, {3, 2, 8}, 8},
      {"ctrl on a selected row deselects it", win::VK_CONTROL, 3, false, {2, 8}, 3},
      {"a right press on a selected row keeps the selection", 0, 8, true, {2, 8}, 8},
      {"a right press elsewhere selects that row alone", 0, 5, true, {5}, 5},
      {"a plain left press on a selected row selects it alone", 0, 5, false, {5}, 5},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.key != 0) press_with(s.key, s.row);
    else click_at(row_point(list, s.row), s.right ? win::Button::right : win::Button::left);
    EXPECT_EQ(list.selection(), s.selection);
    EXPECT_EQ(list.current_row(), s.current);
    std::vector<int> sorted = s.selection;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(rows_that_look_selected(9), sorted);
  }
}

TEST_F(ListViewInputTest, AShiftPressWithoutACurrentRowAnchorsAtThePressedRow) {
  ListView list;
  list_ = &list;
  ASSERT_TRUE(make(list, 3, 6, multiple_selection()));
  press_with(win::VK_SHIFT, 4);
  EXPECT_EQ(list.selection(), (std::vector<int>{4}));
  EXPECT_EQ(list.current_row(), 4);
  EXPECT_EQ(rows_that_look_selected(6), (std::vector<int>{4}));
  press_with(win::VK_SHIFT, 2);
  EXPECT_EQ(list.selection(), (std::vector<int>{4, 3, 2}));
}

TEST_F(ListViewInputTest, TheRowUnderThePointerIsHotAndShowsItsCellInTheTooltip) {
  ListView list;
  list_ = &list;
  ASSERT_TRUE(make(list, 4, 6, strong_fills()));
  move_to(row_point(list, 2));
  EXPECT_EQ(list.hot_row(), 2);
  EXPECT_TRUE(looks_hot(list, 2));
  EXPECT_EQ(list_host.tool_info.text, "r2c1");
  move_to(row_point(list, 2, 100));  // the second cell of the same row
  EXPECT_EQ(list_host.tool_info.text, "r2c2");
  move_to(row_point(list, 3, 100));
  EXPECT_FALSE(looks_hot(list, 2));
  EXPECT_TRUE(looks_hot(list, 3));
  EXPECT_EQ(list_host.tool_info.text, "r3c2");

  // A selected row keeps its look under the pointer.
  click_at(row_point(list, 3));
  move_to(row_point(list, 4));
  move_to(row_point(list, 3));
  EXPECT_TRUE(looks_selected(list, 3));

  move_to({LEFT + 30, TOP + LIST_HEIGHT - 20});  // below the rows
  EXPECT_EQ(list.hot_row(), 0);
  EXPECT_EQ(list_host.tool_control, nullptr) << "no tooltip off the rows";
  move_to(row_point(list, 5));
  win::headless::leave(window);
  win::pump_messages();
  EXPECT_EQ(list.hot_row(), 0);
  EXPECT_FALSE(looks_hot(list, 5));
}

TEST_F(ListViewInputTest, HotTrackingMakesTheHoveredRowCurrent) {
  ListView list;
  list_ = &list;
  ASSERT_TRUE(make(list, 3, 6, strong_fills()));
  list.hot_tracking(true);
  record_events(list);
  move_to(row_point(list, 2));
  move_to(row_point(list, 3));
  move_to(row_point(list, 3, 120));  // within row 3
  EXPECT_EQ(fired, (std::vector<Fired>{{"press", 2, 0}, {"press", 3, 0}}));
  EXPECT_EQ(list.current_row(), 3);
  EXPECT_EQ(rows_that_look_selected(6), (std::vector<int>{3}));
  EXPECT_EQ(list.hot_row(), 0) << "hot tracking does not use the hot row";
}

TEST_F(ListViewInputTest, APressOnACheckBoxTogglesItAndDoesNothingElse) {
  ListView list;
  ASSERT_TRUE(make_with_check_boxes(list, 5));
  click_at(row_point(list, 1, 40));
  ASSERT_EQ(list.current_row(), 1);
  fired.clear();

  const win::Point box = row_point(list, 3, 1 + LIST_CHECK_BOX_SIDE / 2);
  const std::uint32_t unchecked = shown(box);
  win::headless::press(window, box.x, box.y);
  win::pump_messages();
  EXPECT_EQ(list.row_checked(3), 1);
  EXPECT_NE(shown(box), unchecked) << "the box is drawn checked";
  win::headless::release(window, box.x, box.y);
  click_at(box);
  EXPECT_EQ(list.row_checked(3), 0);
  EXPECT_EQ(fired, (std::vector<Fired>{{"check", 3, 1}, {"check", 3, 0}}));
  EXPECT_EQ(list.current_row(), 1) << "the current row stays";
  EXPECT_EQ(shown(box), unchecked);

  // From code: drawn, but not reported.
  list.set_row_checked(4, 1);
  EXPECT_NE(shown(row_point(list, 4, 1 + LIST_CHECK_BOX_SIDE / 2)), unchecked);
  EXPECT_EQ(fired.size(), 2u);
}

// The rows kept in view by a scroll are not drawn again: their check boxes answer where
// they now are, whichever way the list was scrolled.
TEST_F(ListViewInputTest, CheckBoxesAnswerWhereTheyAreAfterAScroll) {
  ListView list;
  ASSERT_TRUE(make_with_check_boxes(list, 40));
  const int h = list.row_height();
  const struct {
    const char* how;
    std::function<void()> scroll;
    int row;  // a row shown before and after the scroll
  } scrolls[] = {
      {"the wheel, down", [&] { send_control_message(&list, win::WM_MOUSEWHEEL, win::Wparam(std::uint32_t(-120) << 16), 0); }, 6},
      {"the bar, a part of a row", [&] { list.on_vertical_scroll(3 * h + 7); }, 8},
      {"the wheel, up", [&] { send_control_message(&list, win::WM_MOUSEWHEEL, win::Wparam(std::uint32_t(120) << 16), 0); }, 7},
  };
  for (const auto& s : scrolls) {
    SCOPED_TRACE(s.how);
    const int before = list.origin_y();
    s.scroll();
    win::pump_messages();
    ASSERT_NE(list.origin_y(), before);
    ASSERT_GE(s.row, list.first_visible() + 1);
    fired.clear();
    const int checked = list.row_checked(s.row);
    click_at(row_point(list, s.row, 1 + LIST_CHECK_BOX_SIDE / 2));
    EXPECT_EQ(list.row_checked(s.row), checked == 0 ? 1 : 0);
    EXPECT_EQ(fired, (std::vector<Fired>{{"check", s.row, checked == 0 ? 1 : 0}}));
  }
}

TEST_F(ListViewInputTest, TheWheelScrollsThreeRowsAndStopsAtTheEnds) {
  ListView list;
  list_ = &list;
  ASSERT_TRUE(make(list, 3, 30, strong_fills()));
  const int h = list.row_height();
  const int most = list.content_height() - static_cast<int>(list.rows_rect().height);
  ASSERT_GT(most, 3 * h);
  const win::Point over = row_point(list, 2);
  click_at(over);  // the wheel goes to the focused control
  const auto wheel = [&](int delta) {
    win::input::mouse_wheel(window, over, delta);
    win::pump_messages();
  };
  wheel(-120);
  EXPECT_EQ(list.origin_y(), -3 * h);
  EXPECT_EQ(list.first_visible(), 4);
  EXPECT_EQ(list.vertical_bar()->position(), 3 * h);
  EXPECT_EQ(list.cell_text(list.first_visible()), "r4c1");
  for (int i = 0; i < 20; ++i) wheel(-120);
  EXPECT_EQ(list.origin_y(), -most) << "stops at the end of the content";
  EXPECT_EQ(list.vertical_bar()->position(), most);
  for (int i = 0; i < 20; ++i) wheel(120);
  EXPECT_EQ(list.origin_y(), 0);

  // Scrolling keeps the rows already drawn and draws the ones coming into view: what it
  // shows is what drawing every row afresh shows.
  for (const int delta : {-120, -120, 120, -120, -120, -120, 120, 120}) {
    wheel(delta);
    const std::uint64_t scrolled = checksum(rows_on_window(list));
    list.render_rows(false, true);
    list.paint();
    EXPECT_EQ(checksum(rows_on_window(list)), scrolled) << "at " << list.origin_y();
  }
  list.on_vertical_scroll(7);  // by the bar, a part of a row
  const std::uint64_t scrolled = checksum(rows_on_window(list));
  list.render_rows(false, true);
  list.paint();
  EXPECT_EQ(checksum(rows_on_window(list)), scrolled);
  list.on_vertical_scroll(0);

  // The rows follow the scroll: row 4's fill now shows where row 1 was.
  list.selected_row(4);
  wheel(-120);
  EXPECT_EQ(list.origin_y(), -3 * h);
  EXPECT_TRUE(looks_selected(list, 4));

  ListView short_list;
  ASSERT_TRUE(short_list.create(window, LEFT, TOP + LIST_HEIGHT + 5, 200, 60));
  fill(short_list, 2, 1);
  const win::Point first_row = row_point(short_list, 1);
  click_at({first_row.x, first_row.y + LIST_HEIGHT + 5});
  win::input::mouse_wheel(window, {LEFT + 20, TOP + LIST_HEIGHT + 20}, -120);
  win::pump_messages();
  EXPECT_EQ(short_list.origin_y(), 0) << "content shorter than the rows does not scroll";
}

TEST_F(ListViewInputTest, KeysMoveTheCurrentRowAndKeepItInView) {
  ListView list;
  list_ = &list;
  ASSERT_TRUE(make(list, 3, 40, strong_fills()));
  click_at(row_point(list, 2));
  const struct {
    int key;
    int current;
  } steps[] = {{win::VK_DOWN, 3}, {win::VK_UP, 2}, {win::VK_UP, 1}, {win::VK_UP, 1},
               {win::VK_END, 40}, {win::VK_DOWN, 40}, {win::VK_HOME, 1}, {win::VK_NEXT, 0}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.key);
    win::headless::key_press(s.key);
    win::pump_messages();
    if (s.current != 0) EXPECT_EQ(list.current_row(), s.current);
    else EXPECT_GT(list.current_row(), 2) << "a page down";
    EXPECT_GE(list.current_row(), list.first_visible());
    EXPECT_LE(list.current_row(), list.last_visible());
    EXPECT_TRUE(looks_selected(list, list.current_row()));
    EXPECT_EQ(rows_that_look_selected(40).size(), 1u);
  }
}

}  // namespace
}  // namespace ui
