// The list view's data: columns inserted, refused and deleted with the rows' cells kept
// in step; rows inserted, refused, deleted and cleared with the selection, the current
// and the hot row following; cells, icons and row data; the selection operations;
// finding texts and values; the events' arguments.
#include "ui_controls/list_view.h"

#include "list_view_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace ui {
namespace {

using zuvo_test::ListViewFixture;

class ListViewModelTest : public ListViewFixture {};

// Every row has one text and one icon per column.
::testing::AssertionResult cells_in_step(ListView& list) {
  for (int r = 1; r <= list.row_count(); ++r)
    for (int c = 1; c <= list.column_count() + 1; ++c) {
      const bool inside = c <= list.column_count();
      if (!inside && (!list.cell_text(r, c).empty() || list.cell_icon(r, c) != 0))
        return ::testing::AssertionFailure() << "row " << r << " has a cell past the last column";
    }
  return ::testing::AssertionSuccess();
}

TEST_F(ListViewModelTest, ColumnsAreAppendedInsertedAndRefusedAtABadIndex) {
  ListView list;
  ASSERT_TRUE(list.create(window, LEFT, TOP, LIST_WIDTH, LIST_HEIGHT));
  EXPECT_EQ(list.insert_row({}, "none"), 0) << "no row without a column";
  EXPECT_EQ(list.row_count(), 0);

  // The first column is near-aligned whatever is asked; later ones keep their alignment.
  EXPECT_EQ(list.insert_column({}, "A", 60, gdip::StringAlignment::Far), 1);
  EXPECT_EQ(list.insert_column({}, "B", {}, gdip::StringAlignment::Far), 2);
  EXPECT_EQ(list.column_width(2), LIST_COLUMN_WIDTH);
  ASSERT_EQ(list.insert_row({}, "a1", 7), 1);
  list.set_cell_text(1, 2, "b1");

  const struct {
    const char* name;
    std::optional<int> index;
    int answer;
    int count_after;
  } cases[] = {
      {"no index appends", {}, 3, 3},
      {"count + 1 appends", 4, 4, 4},
      {"index 1 inserts first", 1, 1, 5},
      {"count + 2 is refused", 7, 0, 5},
      {"a negative index is refused", -1, 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(list.insert_column(c.index, c.name, 40, gdip::StringAlignment::Center), c.answer);
    EXPECT_EQ(list.column_count(), c.count_after);
    EXPECT_TRUE(cells_in_step(list));
  }
  // Columns: new-first, A, B, appended, appended. The row's cells moved with them, and
  // the cells of columns added later are empty with no icon.
  EXPECT_EQ(list.column_title(1), "index 1 inserts first");
  EXPECT_EQ(list.cell_text(1, 2), "a1");
  EXPECT_EQ(list.cell_icon(1, 2), 7);
  EXPECT_EQ(list.cell_text(1, 3), "b1");
  EXPECT_EQ(list.cell_text(1, 1), "");
  EXPECT_EQ(list.cell_icon(1, 1), -1) << "a new column's cell has no icon";
  EXPECT_EQ(list.cell_icon(1, 4), -1);

  EXPECT_TRUE(list.delete_column(1));
  EXPECT_FALSE(list.delete_column(5));
  EXPECT_EQ(list.column_count(), 4);
  EXPECT_EQ(list.cell_text(1, 1), "a1");
  EXPECT_TRUE(cells_in_step(list));

  // Properties of a bad column answer nothing and change nothing.
  EXPECT_EQ(list.column_title(0), "");
  EXPECT_EQ(list.column_width(9), 0);
  EXPECT_FALSE(list.set_column_width(9, 10));
  EXPECT_FALSE(list.set_column_icon(0, 1));
  EXPECT_EQ(list.column_icon(9), 0);
  list.set_column_title(9, "x");
  EXPECT_TRUE(list.set_column_icon(2, 3));
  EXPECT_EQ(list.column_icon(2), 3);
  list.set_column_title(2, "标题");
  EXPECT_EQ(list.column_title(2), "标题");
}

TEST_F(ListViewModelTest, InsertingARowMovesTheSelectionTheCurrentAndTheHotRowWithIt) {
  ListView list;
  ASSERT_TRUE(make(list, 2, 5, multiple_selection()));
  list.select_row(2);
  list.select_row(4);
  list.row_state(3, ROW_STATE_NORMAL);
  list.selected_row();  // only reads
  // Make row 3 current and hot by pointing at it and pressing it with Ctrl held.
  move_to(row_point(list, 3));
  ASSERT_EQ(list.hot_row(), 3);
  win::headless::key_down(win::VK_CONTROL);
  click_at(row_point(list, 3));
  win::headless::key_up(win::VK_CONTROL);
  ASSERT_EQ(list.current_row(), 3);
  ASSERT_EQ(list.selection(), (std::vector<int>{2, 4, 3}));
  const int height = list.content_height();

  const struct {
    const char* name;
    std::optional<int> index;
    int answer;
    std::vector<int> selection;
    int current, hot;
  } cases[] = {
      {"appended", {}, 6, {2, 4, 3}, 3, 3},
      {"after every marked row", 5, 5, {2, 4, 3}, 3, 3},
      {"before row 3", 3, 3, {2, 5, 4}, 4, 4},
      {"first", 1, 1, {3, 6, 5}, 5, 5},
      {"refused past the end", 11, 0, {3, 6, 5}, 5, 5},
      {"refused below 0", -2, 0, {3, 6, 5}, 5, 5},
  };
  int rows = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(list.insert_row(c.index, c.name), c.answer);
    rows += c.answer != 0;
    EXPECT_EQ(list.row_count(), rows);
    EXPECT_EQ(list.content_height(), height + (rows - 5) * list.row_height());
    EXPECT_EQ(list.selection(), c.selection);
    EXPECT_EQ(list.current_row(), c.current);
    EXPECT_EQ(list.hot_row(), c.hot);
    EXPECT_EQ(list.cell_text(c.current), "r3c1") << "the current row still names the same row";
  }
  EXPECT_EQ(list.cell_text(1), "first");
  EXPECT_EQ(list.cell_icon(1, 1), -1);
  EXPECT_EQ(list.row_data(1), 0);
  EXPECT_EQ(list.row_data(5), 30);
}

TEST_F(ListViewModelTest, DeletingARowShiftsOrClearsTheMarkedRows) {
  const struct {
    const char* name;
    int deleted;
    std::vector<int> selection;
    int current, hot;
  } cases[] = {
      {"a row after them", 6, {2, 4}, 3, 3},
      {"a selected row", 2, {3}, 2, 2},
      {"the current and hot row", 3, {2, 3}, 0, 0},
      {"the first row", 1, {1, 3}, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListView list;
    ASSERT_TRUE(make(list, 2, 6, multiple_selection()));
    list.select_row(2);
    list.select_row(4);
    move_to(row_point(list, 3));
    win::headless::key_down(win::VK_CONTROL);
    win::headless::press(window, row_point(list, 3).x, row_point(list, 3).y);
    win::headless::key_up(win::VK_CONTROL);
    win::pump_messages();
    list.deselect_row(3);  // current and hot, but not selected
    ASSERT_EQ(list.current_row(), 3);
    ASSERT_EQ(list.hot_row(), 3);

    EXPECT_TRUE(list.delete_row(c.deleted));
    EXPECT_EQ(list.row_count(), 5);
    EXPECT_EQ(list.content_height(), 5 * list.row_height());
    EXPECT_EQ(list.selection(), c.selection);
    EXPECT_EQ(list.current_row(), c.current);
    EXPECT_EQ(list.hot_row(), c.hot);
    for (const int r : c.selection) EXPECT_TRUE(list.is_row_selected(r)) << "row " << r;
    win::headless::release(window, 0, 0);
    win::pump_messages();
  }
}

TEST_F(ListViewModelTest, BadRowsAnswerNothingAndClearResetsTheRows) {
  ListView list;
  ASSERT_TRUE(make(list, 3, 40));
  EXPECT_FALSE(list.delete_row(0));
  EXPECT_FALSE(list.delete_row(41));
  for (const int bad : {0, 41}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(list.cell_text(bad), "");
    EXPECT_EQ(list.cell_icon(bad, 1), 0);
    EXPECT_EQ(list.row_data(bad), 0);
    EXPECT_FALSE(list.set_row_data(bad, 5));
    EXPECT_FALSE(list.set_cell_icon(bad, 1, 2));
    EXPECT_EQ(list.row_checked(bad), 0);
    EXPECT_EQ(list.set_row_checked(bad, 1), 0);
    EXPECT_EQ(list.row_state(bad, ROW_STATE_SELECTED), 0);
    list.set_cell_text(bad, 1, "x");
    list.set_row_text_colour(bad, 0xFF000000);
  }
  EXPECT_EQ(list.cell_text(1, 4), "");
  EXPECT_EQ(list.cell_text(1, 0), "");
  list.set_cell_text(1, 4, "x");  // no such column
  EXPECT_TRUE(list.set_row_data(3, -77));
  EXPECT_EQ(list.row_data(3), -77);
  EXPECT_EQ(list.find_data({}, -77), 3);
  EXPECT_EQ(list.find_data(4, -77), 0);
  EXPECT_EQ(list.find_data(0, -77), 0);
  EXPECT_TRUE(list.set_cell_icon(2, 3, 5));
  EXPECT_EQ(list.cell_icon(2, 3), 5);
  EXPECT_EQ(list.set_row_checked(2, 2), 1) << "a check state is 0 or 1";
  EXPECT_TRUE(list.valid_index());
  EXPECT_TRUE(list.valid_index(40, 3));
  EXPECT_FALSE(list.valid_index(41));
  EXPECT_FALSE(list.valid_index({}, 4));
  EXPECT_EQ(list.row_buffer().size(), std::size_t{(2 * 8 + 36) * 40});
  EXPECT_TRUE(list.row_buffer(1).empty());

  list.selected_row(5);
  list.ensure_visible(40);
  ASSERT_LT(list.origin_y(), 0);
  list.clear_rows();
  EXPECT_EQ(list.row_count(), 0);
  EXPECT_EQ(list.current_row(), 0);
  EXPECT_EQ(list.origin_y(), 0);
  EXPECT_EQ(list.content_height(), 0);
  EXPECT_EQ(list.column_count(), 3);
  EXPECT_FALSE(list.vertical_bar()->visible());
  EXPECT_EQ(list.insert_row({}, "again"), 1);
}

// Rows built on another thread go in whole, one cell per column, below the rows there;
// the rows taken back are the list's own, in order, and the list is left empty.
TEST_F(ListViewModelTest, RowsMadeElsewhereAreAppendedWholeAndTakenBack) {
  ListView list;
  ASSERT_TRUE(make(list, 3, 2));
  list.selected_row(2);
  const std::uint64_t shown_before = checksum(rows_on_window(list));
  std::atomic<int> appended{-1};
  std::thread worker([&] {
    std::vector<ListViewRow> rows(3);
    rows[0].texts = {"a1"};                            // fewer cells than columns
    rows[1].texts = {"b1", "b2", "b3", "b4", "b5"};    // more
    rows[2].texts = {"c1", "c2", "c3"};
    rows[2].icons = {2, -1, 4};
    appended = list.append_rows(std::move(rows));
  });
  const bool answered = win::wait_pumping([&] { return appended != -1; }, std::chrono::seconds(20));
  worker.join();
  ASSERT_TRUE(answered);
  win::pump_messages();
  EXPECT_EQ(appended.load(), 3);
  ASSERT_EQ(list.row_count(), 5);
  EXPECT_TRUE(cells_in_step(list));
  const struct {
    int row, column;
    std::string text;
    int icon;
  } cells[] = {{3, 1, "a1", -1}, {3, 2, "", -1}, {4, 3, "b3", -1}, {4, 4, "", 0},
               {5, 1, "c1", 2},  {5, 3, "c3", 4}, {2, 1, "r2c1", -1}};
  for (const auto& c : cells) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    EXPECT_EQ(list.cell_text(c.row, c.column), c.text);
    EXPECT_EQ(list.cell_icon(c.row, c.column), c.icon);
  }
  EXPECT_EQ(list.current_row(), 2) << "rows below leave the selection where it was";
  EXPECT_EQ(list.content_height(), 5 * list.row_height());
  EXPECT_NE(checksum(rows_on_window(list)), shown_before) << "the new rows are drawn";
  EXPECT_EQ(list.append_rows({}), 0);

  std::deque<ListViewRow> taken = list.take_rows();
  ASSERT_EQ(taken.size(), 5u);
  EXPECT_EQ(taken[0].texts[0], "r1c1");
  EXPECT_EQ(taken[4].texts[2], "c3");
  EXPECT_EQ(list.row_count(), 0);
  EXPECT_EQ(list.current_row(), 0);
  EXPECT_EQ(list.content_height(), 0);

  ListView without_columns;
  ASSERT_TRUE(without_columns.create(window, LEFT, TOP, LIST_WIDTH, LIST_HEIGHT));
  EXPECT_EQ(without_columns.append_rows(std::vector<ListViewRow>(2)), 0);
  EXPECT_EQ(without_columns.row_count(), 0);
}

TEST_F(ListViewModelTest, SelectionOperationsFollowTheMode) {
  ListView list;
  ASSERT_TRUE(make(list, 2, 8));
  // Single selection: the current row is the selected one; the list stays empty.
  EXPECT_EQ(list.selected_row(3), 3);
  EXPECT_TRUE(list.is_row_selected(3));
  EXPECT_FALSE(list.select_row(4));
  EXPECT_EQ(list.selected_count(), 0);
  EXPECT_EQ(list.selected_row(5), 5);
  EXPECT_FALSE(list.is_row_selected(3)) << "one row is selected at a time";
  EXPECT_EQ(list.selected_row(99), 0);
  EXPECT_FALSE(list.is_row_selected(5));

  list.single_selection(false);
  EXPECT_TRUE(list.select_row(2));
  EXPECT_TRUE(list.select_row(6));
  EXPECT_TRUE(list.select_row(2)) << "listed once";
  EXPECT_EQ(list.selection(), (std::vector<int>{2, 6}));
  int position = 0;
  EXPECT_TRUE(list.selection_position(6, position));
  EXPECT_EQ(position, 2);
  EXPECT_FALSE(list.selection_position(3, position));
  EXPECT_EQ(position, 3);
  EXPECT_TRUE(list.deselect_row(2));
  EXPECT_TRUE(list.deselect_row(3)) << "a row not listed is left alone";
  EXPECT_FALSE(list.deselect_row(0));
  EXPECT_FALSE(list.is_row_selected(2));
  EXPECT_EQ(list.selected_count(), 1);
  // Making a row current drops the whole selection.
  EXPECT_EQ(list.selected_row(1), 1);
  EXPECT_EQ(list.selected_count(), 0);
  EXPECT_FALSE(list.is_row_selected(6));
}

TEST_F(ListViewModelTest, FindTextMatchesExactlyOrByContentWithoutCase) {
  ListView report, tiles;
  ASSERT_TRUE(report.create(window, LEFT, TOP, 300, 120));
  ASSERT_TRUE(tiles.create(window, LEFT, 150, 300, 120, in_mode(VIEW_MODE_LIST)));
  for (ListView* list : {&report, &tiles}) {
    list->insert_column({}, "a");
    list->insert_column({}, "b");
    list->insert_row({}, "plain");
    list->insert_row({}, "xABCx");
    list->set_cell_text(1, 2, "abc");
    list->insert_row({}, "É中文");
  }
  const struct {
    const char* text;
    std::optional<int> first;
    std::optional<bool> exact;
    std::optional<int> column;
    int report, list;
  } cases[] = {
      {"abc", {}, {}, {}, 0, 0},            // exact by default
      {"abc", {}, false, {}, 2, 2},         // within, without case
      {"abc", {}, {}, -1, 1, 0},            // every cell, in report mode only
      {"abc", 2, false, -1, 2, 2},          // from row 2
      {"abc", {}, {}, 2, 1, 1},             // one column
      {"abc", {}, {}, 3, 0, 0},             // no such column
      {"abc", 0, false, {}, 0, 0},          // no row 0
      {"é中", {}, false, {}, 0, 0},         // only ASCII letters fold
      {"É中", {}, false, {}, 3, 3},
      {"", {}, {}, 2, 2, 2},                // the empty text equals an empty cell
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.first.value_or(1)));
    EXPECT_EQ(report.find_text(c.text, c.first, c.exact, c.column), c.report);
    EXPECT_EQ(tiles.find_text(c.text, c.first, c.exact, c.column), c.list);
  }
}

TEST_F(ListViewModelTest, HandlersGetTheParentTheListTheRowAndTheValue) {
  ListView list;
  ASSERT_TRUE(make(list, 2, 3));
  std::vector<ListViewEvent> events;
  list.set_click_handler([&](const ListViewEvent& e) { events.push_back(e); });
  click_at(row_point(list, 2));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].parent, nullptr);
  EXPECT_EQ(events[0].list, &list);
  EXPECT_EQ(events[0].row, 2);
  EXPECT_EQ(events[0].value, 0);

  // Under a parent control the parent comes first.
  ListView outer, inner;
  ASSERT_TRUE(outer.create(window, 10, 10, 440, 300));
  ASSERT_TRUE(inner.create(&outer, LEFT, TOP, LIST_WIDTH, LIST_HEIGHT));
  fill(inner, 2, 3);
  inner.set_click_handler([&](const ListViewEvent& e) { events.push_back(e); });
  click_at(row_point(inner, 3));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].parent, &outer);
  EXPECT_EQ(events[1].list, &inner);
  EXPECT_EQ(events[1].row, 3);
}

TEST_F(ListViewModelTest, OperationsFromAWorkerRunOnTheUiThread) {
  ListView list;
  ASSERT_TRUE(make(list, 3, 0));
  ASSERT_TRUE(zuvo_test::run_worker_while_pumping([&] {
    for (int r = 1; r <= 30; ++r) list.insert_row({}, "w" + std::to_string(r), {}, r, {}, {}, true);
    list.set_cell_text(2, 2, "changed");
    list.selected_row(2);
  }));
  win::pump_messages();
  EXPECT_EQ(list.row_count(), 30);
  EXPECT_EQ(list.cell_text(2, 2), "changed");
  EXPECT_EQ(list.current_row(), 2);
  EXPECT_TRUE(list.vertical_bar()->visible()) << "the posted bar update ran";
}

}  // namespace
}  // namespace ui
