// The list view's layout and drawing, read back from the window's pixels: the visible
// slots, the header and the grid, hidden columns, icons, the three view modes, the
// scroll bars, and a row's cached picture redrawn after its cell changes.
#include "ui_controls/list_view.h"

#include "list_view_fixture.h"
#include "ui_controls/control_operations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace ui {
namespace {

constexpr std::int64_t DARK = 0x00402020;  // 0x00BBGGRR

int brightness(std::uint32_t p) { return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)); }

std::shared_ptr<const ImageList> solid_icons(int side, std::initializer_list<gdip::Argb> colours) {
  auto list = std::make_shared<ImageList>();
  list->icon_width = list->icon_height = side;
  for (const gdip::Argb colour : colours) {
    std::shared_ptr<gdip::Bitmap> icon = create_argb_bitmap(side, side);
    std::unique_ptr<gdip::Graphics> g;
    gdip::get_image_graphics_context(*icon, g);
    gdip::graphics_clear(*g, colour);
    list->icons.push_back(icon);
  }
  return list;
}

class ListViewPaintTest : public zuvo_test::ListViewFixture {
 protected:
  // The row's slot on the window, clipped to the rows.
  static RectF row_on_window(const ListView& list, int row) {
    const RectF slot = list.row_rect(row);
    const RectF& rows = list.rows_rect();
    return {LEFT + rows.x + slot.x + list.origin_x(), TOP + rows.y + slot.y, std::min(slot.width, rows.width),
            slot.height};
  }
  // Pixels in the area darker than the darkest the background shows: ink.
  int ink(const RectF& area, int below) const {
    int n = 0;
    for (int y = int(area.y); y < int(area.y + area.height); ++y)
      for (int x = int(area.x); x < int(area.x + area.width); ++x)
        n += brightness(win::headless::pixel(window, x, y)) < below;
    return n;
  }
};

TEST_F(ListViewPaintTest, TheVisibleSlotsCoverTheRowsAreaAndOnlyRowsAreHit) {
  ListView list;
  ASSERT_TRUE(make(list, 3, 3));
  const int h = list.row_height();
  const int height = static_cast<int>(list.rows_rect().height);
  const int slots = (height + h - 1) / h;  // the slots whose top lies above the bottom edge
  EXPECT_EQ(list.first_visible(), 1);
  EXPECT_EQ(list.last_visible(), slots);
  int row = -1;
  EXPECT_TRUE(list.hit_test(row_point(list, 3).x, row_point(list, 3).y, row));
  EXPECT_EQ(row, 3);
  EXPECT_FALSE(list.hit_test(row_point(list, 4).x, row_point(list, 4).y, row)) << "an empty slot is not hit";
  EXPECT_EQ(row, 0);
  EXPECT_FALSE(list.hit_test(LEFT + 1, row_point(list, 1).y, row)) << "the border is outside the rows";

  fill(list, 0, 60);
  list.on_vertical_scroll(10);
  EXPECT_EQ(list.origin_y(), -10);
  EXPECT_EQ(list.first_visible(), 1);
  EXPECT_EQ(list.last_visible(), (height + 10 + h - 1) / h);
  list.on_vertical_scroll(h * 2 + 1);
  EXPECT_EQ(list.first_visible(), 3);
  EXPECT_TRUE(list.hit_test(row_point(list, 3).x, row_point(list, 3).y, row));
  EXPECT_EQ(row, 3);
}

TEST_F(ListViewPaintTest, TheHeaderAndTheGridAreDrawn) {
  list_host.render({}, DARK);
  ListView grid, plain;
  ListViewOptions no_grid;
  no_grid.grid_lines = 0;
  ASSERT_TRUE(make(grid, 3, 4, {}, 250, 110));
  ASSERT_TRUE(plain.create(window, LEFT, TOP + 130, 250, 110, no_grid));
  fill(plain, 3, 4);
  for (ListView* list : {&grid, &plain}) {
    SCOPED_TRACE(list == &grid ? "grid" : "no grid");
    const int top = list == &grid ? TOP : TOP + 130;
    const RectF& header = list->header_rect();
    ASSERT_GT(header.height, 0);
    // The header: a light band with the titles' ink and a separator at each column's end.
    const int header_y = top + static_cast<int>(header.y + header.height / 2);
    const int gap_x = LEFT + static_cast<int>(header.x) + 60;  // past the title, before the separator
    EXPECT_GT(brightness(win::headless::pixel(window, gap_x, header_y)), 3 * 170);
    EXPECT_GT(ink({float(LEFT + header.x + 2), float(top + header.y + 2), 30, header.height - 4}, 3 * 120), 5);
    const int separator_x = LEFT + static_cast<int>(header.x) + 80 - 1;
    EXPECT_LT(brightness(win::headless::pixel(window, separator_x, header_y)),
              brightness(win::headless::pixel(window, separator_x - 2, header_y)) - 20);

    // The grid: a line at the first column's right edge and under the first row.
    const RectF row1{LEFT + list->rows_rect().x, top + list->rows_rect().y, 240, float(list->row_height())};
    const int mid_y = static_cast<int>(row1.y + row1.height / 2);
    const int line_x = static_cast<int>(row1.x) + 80 - 1;
    const int under_y = static_cast<int>(row1.y + row1.height - 1);
    const int empty_x = static_cast<int>(row1.x) + 200;  // the empty third cell
    const int vertical_step = brightness(win::headless::pixel(window, line_x - 1, mid_y)) -
                              brightness(win::headless::pixel(window, line_x, mid_y));
    const int horizontal_step = brightness(win::headless::pixel(window, empty_x, under_y - 2)) -
                                brightness(win::headless::pixel(window, empty_x, under_y));
    if (list == &grid) {
      EXPECT_GT(vertical_step, 20);
      EXPECT_GT(horizontal_step, 20);
    } else {
      EXPECT_LT(vertical_step, 4);
      EXPECT_LT(horizontal_step, 4);
    }
  }
}

TEST_F(ListViewPaintTest, AColumnOfWidthZeroIsNeitherDrawnNorHit) {
  ListView list;
  ASSERT_TRUE(make(list, 4, 3));
  const win::Point in_second = row_point(list, 1, 100);
  int row = 0, column = 0;
  ASSERT_TRUE(list.hit_test(in_second.x, in_second.y, row, &column));
  EXPECT_EQ(column, 2);
  const RectF second_cell{float(in_second.x - 18), float(in_second.y - 6), 60, 12};
  const int drawn = ink(second_cell, 3 * 120);
  ASSERT_GT(drawn, 5);

  EXPECT_TRUE(list.set_column_width(2, 0));
  win::pump_messages();  // the width change is posted
  list.hit_test(in_second.x, in_second.y, row, &column);
  EXPECT_EQ(column, 3) << "the third column moved into the second's place";
  EXPECT_EQ(list.content_width(), static_cast<int>(list.body_rect().width));
  // Past the last column the column is reported as the first.
  const win::Point beyond = row_point(list, 1, 80 * 3 + 20);
  list.hit_test(beyond.x, beyond.y, row, &column);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
}

TEST_F(ListViewPaintTest, EachViewModeLaysOutItsItems) {
  const auto icons = solid_icons(24, {0xFFE02020});
  const struct {
    const char* name;
    int mode;
  } modes[] = {{"report", VIEW_MODE_REPORT}, {"tiles", VIEW_MODE_ICONS}, {"list", VIEW_MODE_LIST}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.name);
    ListView list;
    ListViewOptions options = strong_fills();
    options.view_mode = m.mode;
    options.header_hidden = false;
    ASSERT_TRUE(list.create(window, LEFT, TOP, LIST_WIDTH, LIST_HEIGHT, options));
    list.set_image_lists({}, {}, icons);
    list.insert_column({}, "名称", 120);
    for (int r = 1; r <= 30; ++r) list.insert_row({}, "项" + std::to_string(r), 0);
    win::pump_messages();
    const int h = list.row_height();
    EXPECT_GE(h, 24 + 6) << "a row is as tall as its icon";
    if (m.mode == VIEW_MODE_REPORT) {
      EXPECT_GT(list.header_rect().height, 0);
    } else {
      EXPECT_EQ(list.header_rect().height, 0) << "only the report shows a header";
    }
    const RectF slot = list.row_rect(5);
    if (m.mode == VIEW_MODE_ICONS) {
      const int per_line = list.items_per_line();
      EXPECT_EQ(list.item_width(), h + 20);
      EXPECT_EQ(per_line, static_cast<int>(list.rows_rect().width) / list.item_width());
      EXPECT_EQ(slot.x, float(((5 - 1) % per_line) * list.item_width()));
      EXPECT_EQ(slot.y, float(((5 - 1) / per_line) * h));
      EXPECT_EQ(list.content_height(), ((30 + per_line - 1) / per_line) * h);
    } else {
      EXPECT_EQ(slot.x, 0);
      EXPECT_EQ(slot.y, float(4 * h));
      EXPECT_EQ(list.content_height(), 30 * h);
    }
    // The middle of the slot hits the row; the icon is drawn in the slot.
    const RectF on_window = row_on_window(list, 5);
    int row = 0;
    EXPECT_TRUE(list.hit_test(int(on_window.x + on_window.width / 2), int(on_window.y + on_window.height / 2), row));
    EXPECT_EQ(row, 5);
    int red = 0;
    for (int y = int(on_window.y); y < int(on_window.y + on_window.height); ++y)
      for (int x = int(on_window.x); x < int(on_window.x + std::min(on_window.width, 120.0f)); ++x)
        red += zuvo_test::near_colour(win::headless::pixel(window, x, y), 0xFFE02020, 8) ? 1 : 0;
    EXPECT_GT(red, 24 * 20) << "the icon";
    EXPECT_TRUE(list.vertical_bar()->visible());

    // The keys step by a line of tiles in the tile grid.
    click_at({int(on_window.x + 4), int(on_window.y + on_window.height / 2)});
    win::headless::key_press(win::VK_DOWN);
    win::pump_messages();
    EXPECT_EQ(list.current_row(), 5 + (m.mode == VIEW_MODE_ICONS ? list.items_per_line() : 1));
    save_window_png(window, std::string("list_view_") + m.name + ".png");
  }
}

TEST_F(ListViewPaintTest, ATileGridNarrowerThanOneTileShowsOnePerLine) {
  ListView list;
  ASSERT_TRUE(list.create(window, LEFT, TOP, 30, 200, in_mode(VIEW_MODE_ICONS)));
  list.insert_column();
  for (int r = 1; r <= 5; ++r) list.insert_row({}, "x");
  win::pump_messages();
  EXPECT_EQ(list.items_per_line(), 1);
  EXPECT_EQ(list.content_height(), 5 * list.row_height());
  EXPECT_EQ(list.row_rect(3).y, float(2 * list.row_height()));
  EXPECT_TRUE(list.ensure_visible(5));
}

TEST_F(ListViewPaintTest, TilesMakeRoomForTheVerticalBar) {
  int tile = 0;
  {
    ListView probe;
    ASSERT_TRUE(probe.create(window, LEFT, TOP, LIST_WIDTH, LIST_HEIGHT, in_mode(VIEW_MODE_ICONS)));
    tile = probe.item_width();
  }
  ASSERT_GT(tile, SCROLL_BAR_THICKNESS);
  // Three tiles fill the rows exactly (the frame is inset 2 pixels on each side), so
  // the bar leaves room for two.
  ListView list;
  ASSERT_TRUE(list.create(window, LEFT, TOP, 3 * tile + 4, LIST_HEIGHT, in_mode(VIEW_MODE_ICONS)));
  list.insert_column();
  for (int r = 1; r <= 3; ++r) list.insert_row({}, "项");
  win::pump_messages();
  ASSERT_FALSE(list.vertical_bar()->visible());
  EXPECT_EQ(list.items_per_line(), 3);

  for (int r = 4; r <= 40; ++r) list.insert_row({}, "项");
  win::pump_messages();
  ASSERT_TRUE(list.vertical_bar()->visible());
  EXPECT_EQ(list.items_per_line(), 2);
  const RectF last = list.row_rect(list.items_per_line());
  EXPECT_LE(last.x + last.width, list.rows_rect().width) << "the line's last tile is clear of the bar";
  EXPECT_EQ(list.content_height(), 20 * list.row_height());
  EXPECT_EQ(list.vertical_bar()->maximum(), list.content_height() - static_cast<int>(list.rows_rect().height));
  EXPECT_EQ(list.row_rect(3).y, float(list.row_height())) << "the third tile opens the second line";
  // Nothing of the third tile stays where it stood before the bar came.
  const RectF& rows = list.rows_rect();
  const RectF beside{LEFT + rows.x + 2 * tile, TOP + rows.y, rows.width - 2 * tile, float(list.row_height())};
  EXPECT_EQ(ink(beside, 3 * 120), 0);
  save_window_png(window, "list_view_tiles_beside_bar.png");

  // Without the bar the three tiles per line come back.
  for (int r = 40; r > 3; --r) list.delete_row(r);
  win::pump_messages();
  EXPECT_FALSE(list.vertical_bar()->visible());
  EXPECT_EQ(list.items_per_line(), 3);
  EXPECT_EQ(list.content_height(), list.row_height());
}

TEST_F(ListViewPaintTest, TheBarsAppearWhenTheContentOverflows) {
  ListView list;
  ASSERT_TRUE(make(list, 3, 3));
  const RectF body = list.body_rect();
  EXPECT_FALSE(list.horizontal_bar()->visible());
  EXPECT_FALSE(list.vertical_bar()->visible());
  EXPECT_EQ(list.rows_rect().height, body.height);

  // Wider columns than the body: the horizontal bar, and rows less its thickness.
  list.insert_column({}, "wide", 300);
  win::pump_messages();
  EXPECT_TRUE(list.horizontal_bar()->visible());
  EXPECT_EQ(list.rows_rect().height, body.height - SCROLL_BAR_THICKNESS);
  EXPECT_EQ(list.content_width(), 3 * 80 + 300 + 12);
  EXPECT_EQ(list.horizontal_bar()->maximum(), list.content_width() - static_cast<int>(list.rows_rect().width) - 2);
  const int before = list.origin_x();
  list.on_horizontal_scroll(40);
  EXPECT_EQ(list.origin_x(), before - 40);
  int row = 0, column = 0;
  const win::Point p = row_point(list, 1, 50);  // 90 pixels into the content: column 2
  list.hit_test(p.x, p.y, row, &column);
  EXPECT_EQ(column, 2);

  // More rows than fit: the vertical bar, and rows less its thickness.
  fill(list, 0, 40);
  EXPECT_TRUE(list.vertical_bar()->visible());
  EXPECT_EQ(list.rows_rect().width, body.width - SCROLL_BAR_THICKNESS);
  EXPECT_EQ(list.vertical_bar()->maximum(), list.content_height() - static_cast<int>(list.rows_rect().height));
  EXPECT_TRUE(list.ensure_visible(43));
  EXPECT_EQ(list.last_visible(), 43) << "the row ends at the rows' bottom edge";
  EXPECT_EQ(list.vertical_bar()->position(), -list.origin_y());
  EXPECT_TRUE(list.ensure_visible(1));
  EXPECT_EQ(list.origin_y(), 0);

  // Deleting rows from the end of a list scrolled to the end leaves no gap below.
  list.ensure_visible(43);
  for (int r = 43; r > 20; --r) list.delete_row(r);
  win::pump_messages();
  EXPECT_EQ(-list.origin_y(), list.content_height() - static_cast<int>(list.rows_rect().height));
  // Narrow columns again: no horizontal bar, back at the left edge.
  EXPECT_TRUE(list.delete_column(4));
  win::pump_messages();
  EXPECT_FALSE(list.horizontal_bar()->visible());
  EXPECT_EQ(list.origin_x(), 0);
  list.clear_rows();
  EXPECT_FALSE(list.vertical_bar()->visible());
  EXPECT_EQ(list.rows_rect().width, body.width);
}

TEST_F(ListViewPaintTest, ResizingAndTallerIconsLayTheListOutAgain) {
  ListView list;
  ASSERT_TRUE(make(list, 3, 6));
  ASSERT_FALSE(list.vertical_bar()->visible());
  const int text_row = list.row_height();
  list.move({}, {}, {}, 100);
  win::pump_messages();
  EXPECT_EQ(list.body_rect().height, 100 - 4 - list.header_rect().height);
  EXPECT_TRUE(list.vertical_bar()->visible());
  EXPECT_EQ(list.vertical_bar()->height(), static_cast<int>(list.body_rect().height) - 2);
  EXPECT_EQ(list.vertical_bar()->left(), LEFT + static_cast<int>(list.body_rect().x + list.body_rect().width) - 10);

  // Icons taller than the text make taller rows and a taller header.
  list.set_image_lists({}, solid_icons(40, {0xFF000000}), solid_icons(30, {0xFF000000}));
  EXPECT_EQ(list.row_height(), 36);
  EXPECT_EQ(list.header_rect().height, 46);
  EXPECT_EQ(list.content_height(), 6 * 36);
  EXPECT_EQ(list.last_visible(), list.first_visible() + (static_cast<int>(list.rows_rect().height) + 35) / 36 - 1);
  list.set_image_lists({}, std::shared_ptr<const ImageList>(), std::shared_ptr<const ImageList>());
  EXPECT_EQ(list.row_height(), text_row);
}

TEST_F(ListViewPaintTest, ARowsCachedPictureIsRedrawnAfterItsCellChanges) {
  ListView list;
  ASSERT_TRUE(make(list, 4, 6));
  list.set_image_lists({}, {}, solid_icons(16, {0xFF20A020}));
  win::pump_messages();
  const std::uint64_t row2 = checksum(row_on_window(list, 2)), row3 = checksum(row_on_window(list, 3));

  list.set_cell_text(2, 2, "完全不同的文字");
  EXPECT_NE(checksum(row_on_window(list, 2)), row2) << "the row is redrawn at once";
  EXPECT_EQ(checksum(row_on_window(list, 3)), row3) << "its neighbours are not touched";
  const std::uint64_t changed = checksum(row_on_window(list, 2));

  // An icon change waits for a redraw unless one is asked for.
  EXPECT_TRUE(list.set_cell_icon(2, 3, 0));
  EXPECT_EQ(checksum(row_on_window(list, 2)), changed);
  EXPECT_TRUE(list.set_cell_icon(2, 4, 0, true));
  EXPECT_NE(checksum(row_on_window(list, 2)), changed);
  const win::Point icon = row_point(list, 2, 3 * 80 + 8);
  EXPECT_TRUE(zuvo_test::near_colour(shown(icon), 0xFF20A020, 8));
  const win::Point earlier = row_point(list, 2, 2 * 80 + 8);
  EXPECT_TRUE(zuvo_test::near_colour(shown(earlier), 0xFF20A020, 8)) << "both icons now";

  // Without a redraw flag a text change repaints; with false it waits.
  list.set_cell_text(3, 1, "安静", false);
  EXPECT_EQ(checksum(row_on_window(list, 3)), row3);
  list.set_row_text_colour(3, 0xFFC00000);
  EXPECT_NE(checksum(row_on_window(list, 3)), row3);
}

TEST_F(ListViewPaintTest, ARowInsertedAboveTheViewWithARedrawMovesEveryRowShown) {
  ListView list;
  ASSERT_TRUE(make(list, 3, 30));
  list.on_vertical_scroll(5 * list.row_height());
  ASSERT_EQ(list.first_visible(), 6);
  list.insert_row(2, "新的一行", {}, {}, {}, {}, true);
  win::pump_messages();
  const std::uint64_t shown_after = checksum(rows_on_window(list));
  list.render_rows(false, true);
  list.paint();
  EXPECT_EQ(checksum(rows_on_window(list)), shown_after) << "the view shows the rows as they now are";
}

TEST_F(ListViewPaintTest, RowsLeftWithoutColumnsDrawAndTakeThePointerSafely) {
  for (const int mode : {VIEW_MODE_REPORT, VIEW_MODE_ICONS, VIEW_MODE_LIST}) {
    ListView list;
    ASSERT_TRUE(make(list, 2, 5, in_mode(mode)));
    EXPECT_TRUE(list.delete_column(1));
    EXPECT_TRUE(list.delete_column(1));
    EXPECT_EQ(list.row_count(), 5);
    list.selected_row(2);
    list.render_rows(false, true);
    list.paint();
    move_to(row_point(list, 1));
    move_to(row_point(list, 2));
    EXPECT_EQ(list.cell_text(1), "");
    EXPECT_EQ(list.find_text("r1c1"), 0);
  }
}

TEST_F(ListViewPaintTest, ListsOfNoOrNegativeSizeTakeRowsAndInputSafely) {
  for (const int mode : {VIEW_MODE_REPORT, VIEW_MODE_ICONS, VIEW_MODE_LIST})
    for (const int size : {0, -12}) {
      ListView list;
      ASSERT_TRUE(list.create(window, LEFT, TOP, size, size, in_mode(mode)));
      fill(list, 3, 20);
      list.selected_row(2);
      EXPECT_TRUE(list.ensure_visible(20));
      send_control_message(&list, win::WM_MOUSEMOVE, 0, win::make_lparam(LEFT + 1, TOP + 1));
      send_control_message(&list, win::WM_LBUTTONDOWN, 0, win::make_lparam(LEFT + 1, TOP + 1));
      send_control_message(&list, win::WM_LBUTTONUP, 0, win::make_lparam(LEFT + 1, TOP + 1));
      send_control_message(&list, win::WM_MOUSEWHEEL, win::Wparam(std::uint32_t(-120) << 16), 0);
      send_control_message(&list, win::WM_KEYDOWN, win::VK_NEXT, 0);
      list.delete_row(1);
      list.clear_rows();
      EXPECT_EQ(list.row_count(), 0);
    }
}

TEST_F(ListViewPaintTest, AFullListLooksRight) {
  list_host.render({}, 0x00E0C8A0);
  ListView list;
  ListViewOptions options;
  options.check_boxes = true;
  ASSERT_TRUE(list.create(window, LEFT, TOP, LIST_WIDTH, LIST_HEIGHT, options));
  list.set_image_lists({}, solid_icons(14, {0xFF3080E0}), solid_icons(16, {0xFFE08020, 0xFF20A060}));
  list.insert_column({}, "歌曲", 140, {}, 0);
  list.insert_column({}, "歌手", 90);
  list.insert_column({}, "时长", 60, gdip::StringAlignment::Far);
  list.insert_column({}, "状态", 80, gdip::StringAlignment::Center);
  for (int r = 1; r <= 50; ++r) {
    list.insert_row({}, "第" + std::to_string(r) + "首歌 Song title", r % 2);
    list.set_cell_text(r, 2, "歌手" + std::to_string(r));
    list.set_cell_text(r, 3, std::to_string(3 + r % 3) + ":" + std::to_string(10 + r));
    list.set_cell_text(r, 4, r % 3 == 0 ? "已完成" : "下载中");
  }
  list.set_row_checked(2, 1);
  list.selected_row(3);
  win::pump_messages();
  move_to(row_point(list, 5));
  EXPECT_TRUE(list.vertical_bar()->visible());
  EXPECT_FALSE(list.horizontal_bar()->visible());
  save_window_png(window, "list_view_report.png");
}

}  // namespace
}  // namespace ui
