// The song list: 1-based rows inserted, appended, changed and deleted with the selection
// and hover following their songs, bad rows refused, the bar shown while the rows
// overflow, the wheel and the arrow keys, clicks, right presses and double clicks, and
// the look of a row by its pixels.
#include "ui_controls/song_list.h"

#include "platform/win/headless.h"
#include "support/pictures.h"
#include "ui_core/environment.h"
#include "ui_core/paint.h"
#include "ui_core/ui_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {
namespace {

using zuvo_test::near_colour;

SongListItem song(const std::string& title, const std::string& subtitle = "歌手") {
  return {title, subtitle, {}, "http://media/" + title, "http://cover/" + title};
}

class SongListTest : public zuvo_test::UiFixture {
 protected:
  // The list's window: 520 x 300, dark behind the list's translucent white.
  void SetUp() override {
    UiFixture::SetUp();
    if (!g_default_font) g_default_font = create_default_font();
    wide = win::create_window(0, "TestHost", "songs", win::WS_OVERLAPPEDWINDOW, 50, 50, 520, 300);
    win::show_window(wide, win::SW_SHOW);
    ASSERT_TRUE(wide_host.attach(wide, zuvo_test::with_caption(0)));
    win::pump_messages();
    wide_host.render({}, 0x00303030);
  }

  // A list at (10, 40), 500 x height, rows of row_height, holding n songs "1".."n".
  ::testing::AssertionResult make(int n, int row_height = 30, int height = 220) {
    if (!list.create(wide, X, Y, 500, height, {.row_height = row_height}))
      return ::testing::AssertionFailure() << "refused";
    for (int i = 1; i <= n; ++i) list.insert_item({}, song(std::to_string(i)));
    list.set_select_handler([this](SongList* l, int row) { events.push_back({"select", row, l->selected_index()}); });
    list.set_activate_handler([this](SongList* l, int row) {
      events.push_back({"activate", row, l->selected_index()});
    });
    return ::testing::AssertionSuccess();
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const SongListItem& i : list.items()) out.push_back(i.title);
    return out;
  }
  // The client y of the middle of a row while the list is not scrolled.
  int row_y(int row, int row_height = 30) const { return Y + (row - 1) * row_height + row_height / 2; }
  void wheel(int notches) {
    win::input::mouse_wheel(wide, {200, row_y(2)}, notches * 120);
    win::pump_messages();
  }

  struct Event {
    std::string what;
    int row, selected;
    bool operator==(const Event&) const = default;
  };

  static constexpr int X = 10, Y = 40;
  win::Hwnd wide;
  HostWindow wide_host;
  SongList list;
  std::vector<Event> events;
};

TEST_F(SongListTest, RowsInsertBeforeAnIndexOrAppendAndBadIndexesInsertNothing) {
  ASSERT_TRUE(make(0));
  EXPECT_EQ(list.insert_item({}, song("A")), 1);
  EXPECT_EQ(list.insert_item({}, song("B")), 2);
  EXPECT_EQ(list.insert_item(1, song("C")), 1);
  EXPECT_EQ(list.insert_item(4, song("D")), 4) << "count + 1 appends";
  EXPECT_EQ(list.insert_item(0, song("bad")), 0);
  EXPECT_EQ(list.insert_item(6, song("bad")), 0);
  EXPECT_EQ(titles(), (std::vector<std::string>{"C", "A", "B", "D"}));
  EXPECT_EQ(list.count(), 4);
  EXPECT_EQ(list.item(2), song("A"));
  EXPECT_FALSE(list.item(5));
}

TEST_F(SongListTest, SelectionAndHoverKeepTheirSongsThroughInsertionsAndDeletions) {
  ASSERT_TRUE(make(6));
  list.selected_index(5);
  win::headless::move_mouse(wide, 450, row_y(3));
  ASSERT_EQ(list.hovered_index(), 3);
  list.insert_item(2, song("new"));
  EXPECT_EQ(list.selected_index(), 6);
  EXPECT_EQ(list.item_title(6), "5") << "the selected song is still the one the play thread reads";
  EXPECT_EQ(list.hovered_index(), 4);
  list.insert_item(7, song("after"));  // after the selected row: nothing moves
  EXPECT_EQ(list.selected_index(), 6);
  EXPECT_TRUE(list.delete_item(2));
  EXPECT_EQ(list.selected_index(), 5);
  EXPECT_EQ(list.hovered_index(), 3);
  EXPECT_TRUE(list.delete_item(5));
  EXPECT_EQ(list.selected_index(), 0) << "deleting the selected row selects none";
  EXPECT_FALSE(list.delete_item(0));
  EXPECT_FALSE(list.delete_item(7));
  EXPECT_EQ(list.count(), 6);
}

TEST_F(SongListTest, SetItemFieldsCopiesEveryFieldGivenAndKeepsTheOthers) {
  ASSERT_TRUE(make(2));
  const zuvo_test::Bytes icon = zuvo_test::png_bytes(4, 4, {0xFF2040C0});
  EXPECT_TRUE(list.set_item_fields(2, {.title = "晴天", .icon = icon, .cover_url = "c.jpg"}));
  std::string title, subtitle, media, cover;
  std::vector<std::uint8_t> got_icon;
  EXPECT_TRUE(list.item_fields(2, &title, &subtitle, &media, &cover, &got_icon));
  EXPECT_EQ(title, "晴天");
  EXPECT_EQ(subtitle, "歌手");
  EXPECT_EQ(media, "http://media/2");
  EXPECT_EQ(cover, "c.jpg");
  EXPECT_EQ(got_icon, icon);
  EXPECT_TRUE(list.set_item_fields(2, {.subtitle = "周杰伦", .media_url = "m.mp3"}));
  EXPECT_EQ(list.item(2), (SongListItem{"晴天", "周杰伦", icon, "m.mp3", "c.jpg"}));
  EXPECT_EQ(list.item(1), song("1"));
  EXPECT_FALSE(list.set_item_fields(3, {.title = "x"}));
  EXPECT_FALSE(list.set_item(0, song("x")));
  EXPECT_TRUE(list.set_item(1, song("one")));
  EXPECT_EQ(list.item_title(1), "one");
}

// A page of rows made with one icon keeps its bytes once: inserting, setting and
// reading rows share the buffer, and every row still shows the picture.
TEST_F(SongListTest, RowsMadeWithOneIconShareItsBytes) {
  ASSERT_TRUE(make(0, 40));
  const SongIcon icon(zuvo_test::png_bytes(8, 8, {0xFF2040C0}));
  list.insert_item({}, {"1", "a", icon, "", ""});
  list.insert_item({}, song("2"));
  EXPECT_TRUE(list.set_item_fields(2, {.icon = icon}));
  EXPECT_TRUE(list.set_item(1, {"one", "a", icon, "", ""}));
  list.repaint();
  for (int row = 1; row <= 2; ++row) {
    EXPECT_TRUE(list.item(row)->icon.shares_buffer_with(icon)) << row;
    EXPECT_TRUE(near_colour(win::headless::pixel(wide, X + 20, Y + (row - 1) * 40 + 18), 0xFF2040C0, 4)) << row;
  }
  // Equal bytes in another buffer are still the same icon.
  EXPECT_EQ(list.item(1)->icon, SongIcon(zuvo_test::png_bytes(8, 8, {0xFF2040C0})));
  EXPECT_NE(list.item(1)->icon, SongIcon(zuvo_test::png_bytes(8, 8, {0xFF000000})));
}

TEST_F(SongListTest, FieldsOfABadRowAreTheEmptyText) {
  ASSERT_TRUE(make(3));
  for (const int bad : {0, -1, 4, 1000}) {
    EXPECT_EQ(list.item_title(bad), "") << bad;
    EXPECT_EQ(list.item_subtitle(bad), "") << bad;
    EXPECT_EQ(list.item_media_url(bad), "") << bad;
    EXPECT_EQ(list.item_cover_url(bad), "") << bad;
    std::string title = "kept";
    EXPECT_FALSE(list.item_fields(bad, &title));
    EXPECT_EQ(title, "kept");
  }
  EXPECT_EQ(list.item_media_url(3), "http://media/3");
}

TEST_F(SongListTest, SelectionOutsideTheRowsIsRefusedAndTheOldOneKept) {
  ASSERT_TRUE(make(4));
  EXPECT_EQ(list.selected_index(3), 3);
  for (const int bad : {0, -2, 5}) EXPECT_EQ(list.selected_index(bad), 3) << bad;
  EXPECT_TRUE(events.empty()) << "selection from code calls no handler";
}

TEST_F(SongListTest, ClickSelectsDoubleClickActivatesAndAClickBelowTheRowsSelectsNone) {
  ASSERT_TRUE(make(4));
  win::headless::double_click(wide, 200, row_y(2));
  EXPECT_EQ(events, (std::vector<Event>{{"select", 2, 2}, {"activate", 2, 2}}));
  events.clear();
  win::headless::double_click(wide, 200, row_y(2));
  EXPECT_EQ(events, (std::vector<Event>{{"activate", 2, 2}})) << "the selected row only activates";
  events.clear();
  win::headless::click(wide, 200, row_y(6));  // below the 4 rows
  EXPECT_EQ(list.selected_index(), 0);
  EXPECT_TRUE(events.empty());
}

// As in a list box, a right press selects the row under it before a context menu shows,
// so the menu acts on that row; below the last row the selection stays.
TEST_F(SongListTest, ARightPressSelectsTheRowUnderItAndBelowTheRowsChangesNothing) {
  ASSERT_TRUE(make(4));
  list.selected_index(1);
  win::headless::click(wide, 200, row_y(3), win::Button::right);
  EXPECT_EQ(list.selected_index(), 3);
  EXPECT_EQ(events, (std::vector<Event>{{"select", 3, 3}}));
  events.clear();
  win::headless::click(wide, 200, row_y(3), win::Button::right);
  win::headless::click(wide, 200, row_y(6), win::Button::right);  // below the 4 rows
  EXPECT_EQ(list.selected_index(), 3);
  EXPECT_TRUE(events.empty());
}

TEST_F(SongListTest, DoubleClickActivatesTheRowSelectedAfterTheSelectHandlerChangedTheRows) {
  ASSERT_TRUE(make(4));
  // Each select drops row 1: the selected song moves up, and the second click of the
  // double click lands on the next song, which the activate handler must get.
  list.set_select_handler([](SongList* l, int) { l->delete_item(1); });
  win::headless::double_click(wide, 200, row_y(2));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().what, "activate");
  EXPECT_EQ(events.back().row, list.selected_index());
  EXPECT_EQ(list.item_title(events.back().row), "3");

  // A select handler that empties the list leaves nothing to activate.
  events.clear();
  list.clear();
  for (int i = 1; i <= 4; ++i) list.insert_item({}, song(std::to_string(i)));
  list.set_select_handler([](SongList* l, int) { l->clear(); });
  win::headless::double_click(wide, 200, row_y(2));
  EXPECT_TRUE(events.empty());

  // Nor does one that ends the list itself.
  auto owned = std::make_unique<SongList>();
  ASSERT_TRUE(owned->create(wide, X, Y, 500, 220, {.row_height = 30}));
  for (int i = 1; i <= 4; ++i) owned->insert_item({}, song(std::to_string(i)));
  int activated = 0;
  owned->set_select_handler([&](SongList*, int) { owned.reset(); });
  owned->set_activate_handler([&](SongList*, int) { ++activated; });
  win::headless::double_click(wide, 200, row_y(3));
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(activated, 0);
}

TEST_F(SongListTest, ClearWithoutRepaintScrollsBackSoNewRowsShowFromTheTop) {
  ASSERT_TRUE(make(20));
  wide_host.set_focus(&list, true);
  wheel(-1);
  ASSERT_GT(list.scroll_offset(), 0);
  list.clear(false);
  for (int i = 1; i <= 3; ++i) list.insert_item({}, song(std::to_string(i)), false);
  EXPECT_EQ(list.scroll_offset(), 0);
  EXPECT_EQ(list.row_at(row_y(1)), 1);
}

TEST_F(SongListTest, ListsOfNoOrNegativeSizeTakeRowsAndInputSafely) {
  for (const int size : {0, -12}) {
    SongList small;
    ASSERT_TRUE(small.create(wide, 20, 20, size, size, {.row_height = 30}));
    for (int i = 1; i <= 5; ++i) small.insert_item({}, song(std::to_string(i)));
    EXPECT_TRUE(small.scroll_bar().visible()) << "every row overflows";
    send_control_message(&small, win::WM_MOUSEMOVE, 0, win::make_lparam(20, 25));
    send_control_message(&small, win::WM_LBUTTONDOWN, DOUBLE_CLICK_MARKER, win::make_lparam(20, 25));
    send_control_message(&small, win::WM_MOUSEWHEEL, win::Wparam(std::uint32_t(-120) << 16), win::make_lparam(20, 25));
    send_control_message(&small, win::WM_KEYDOWN, win::VK_DOWN, 0);
    small.repaint();
    EXPECT_EQ(small.count(), 5);
  }
}

TEST_F(SongListTest, OverflowShowsTheBarAndTheWheelScrollsHalfTheListClamped) {
  ASSERT_TRUE(make(10));  // 300 pixels of rows in 220
  ScrollBar& bar = list.scroll_bar();
  EXPECT_TRUE(bar.visible());
  EXPECT_EQ(bar.maximum(), 80);
  EXPECT_EQ(bar.step(), 30);
  EXPECT_EQ(bar.page(), 110);
  EXPECT_EQ(bar.current_rect(), (RectF{X + 500 - 11, Y + 1, 10, 218}));
  wide_host.set_focus(&list, true);
  wheel(-1);  // toward the user
  EXPECT_EQ(bar.position(), 80) << "110 clamped to the maximum";
  EXPECT_EQ(list.row_at(Y + 215), 10);
  EXPECT_EQ(list.hovered_index(), 5) << "the hover follows the rows under the pointer";
  wheel(1);
  EXPECT_EQ(bar.position(), 0);
  // Down to 7 rows (210 <= 220): the bar goes and the list is back at the top.
  wheel(-1);
  for (int i = 0; i < 3; ++i) list.delete_item(list.count());
  EXPECT_FALSE(bar.visible());
  EXPECT_EQ(bar.position(), 0);
  EXPECT_EQ(list.row_at(Y + 215), 0) << "below the last row";
  wheel(-1);
  EXPECT_EQ(list.row_at(Y + 5), 1) << "a hidden bar scrolls nothing";
}

TEST_F(SongListTest, WheelOverTheFocusedBarScrollsTheList) {
  ASSERT_TRUE(make(10));
  ScrollBar& bar = list.scroll_bar();
  const RectF b = bar.current_rect();
  win::headless::click(wide, int(b.x + 5), int(b.y + b.height - 20));  // the track: the bar takes the focus
  win::input::mouse_wheel(wide, {int(b.x + 5), int(b.y + 50)}, -120);
  win::pump_messages();
  EXPECT_EQ(bar.position(), 80);
}

// A sum of the pixels of a client area, to tell pictures apart.
std::uint64_t area_sum(win::Hwnd window, int x0, int y0, int w, int h) {
  std::uint64_t sum = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) sum = sum * 31 + win::headless::pixel(window, x, y);
  return sum;
}

TEST_F(SongListTest, ChangedRowIsDrawnAnewWhenRepaintedAndOnlyThen) {
  ASSERT_TRUE(make(3));
  const auto title_area = [&] { return area_sum(wide, X + 40, Y + 30, 200, 30); };  // row 2
  const std::uint64_t before = title_area();
  list.set_item_fields(2, {.title = "稻香"});
  EXPECT_EQ(title_area(), before) << "no repaint asked";
  list.repaint();
  const std::uint64_t changed = title_area();
  EXPECT_NE(changed, before);
  list.set_item_fields(2, {.title = "2"}, true);
  EXPECT_EQ(title_area(), before);
  // Hover and selection recolour the kept picture; leaving them gives the same pixels.
  win::headless::move_mouse(wide, 300, row_y(2));
  EXPECT_NE(title_area(), before);
  win::headless::move_mouse(wide, 300, row_y(3));
  EXPECT_EQ(title_area(), before);
}

struct KeyCase {
  const char* name;
  int selected, key, expected;
};

class SongListKeyTest : public SongListTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SongListKeyTest, ArrowKeysMoveTheSelectionWithinTheRows) {
  ASSERT_TRUE(make(3));
  if (GetParam().selected) list.selected_index(GetParam().selected);
  wide_host.set_focus(&list, true);
  int row_paints = 0;
  list.bind_event(SONG_LIST_REPAINT_ROW, [&](const ControlEvent&) { ++row_paints; });
  win::headless::key_press(GetParam().key);
  EXPECT_EQ(list.selected_index(), GetParam().expected);
  EXPECT_EQ(row_paints, GetParam().expected == GetParam().selected ? 0 : 2);
  EXPECT_TRUE(events.empty());
}

INSTANTIATE_TEST_SUITE_P(SongList, SongListKeyTest,
                         ::testing::Values(KeyCase{"Down", 1, win::VK_DOWN, 2}, KeyCase{"Up", 3, win::VK_UP, 2},
                                           KeyCase{"UpOnTheFirstRow", 1, win::VK_UP, 1},
                                           KeyCase{"DownOnTheLastRow", 3, win::VK_DOWN, 3},
                                           KeyCase{"NothingSelected", 0, win::VK_DOWN, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The list, noting whether any of its paints ended off the UI thread.
class PaintThreadProbe : public SongList {
 public:
  void after_paint(PaintContext&) override { painted_off_ui_thread |= !win::is_ui_thread(); }
  bool painted_off_ui_thread = false;
};

// A search fills the list from a worker while the play thread reads the selected row.
TEST_F(SongListTest, OperationsFromAWorkerRunOnTheUiThread) {
  PaintThreadProbe probe;
  ASSERT_TRUE(probe.create(wide, X, Y, 500, 220, {.row_height = 30}));
  int count = 0;
  std::string title;
  ASSERT_TRUE(zuvo_test::run_worker_while_pumping([&] {
    for (int i = 1; i <= 20; ++i) probe.insert_item({}, song(std::to_string(i)));
    probe.set_item_fields(2, {.title = "改过的歌"}, true);
    probe.selected_index(2);
    count = probe.count();
    title = probe.item_title(probe.selected_index());
  }));
  win::pump_messages();
  EXPECT_EQ(count, 20);
  EXPECT_EQ(title, "改过的歌");
  EXPECT_TRUE(probe.scroll_bar().visible()) << "the rows overflow the list";
  EXPECT_FALSE(probe.painted_off_ui_thread);
}

TEST_F(SongListTest, ClearResetsSelectionAndHoverAndRowHeightBelowOneIsRefused) {
  ASSERT_TRUE(make(12));
  list.selected_index(2);
  win::headless::move_mouse(wide, 450, row_y(3));
  ASSERT_EQ(list.hovered_index(), 3);
  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.selected_index(), 0);
  EXPECT_EQ(list.hovered_index(), 0);
  EXPECT_FALSE(list.scroll_bar().visible());
  EXPECT_EQ(list.row_height(0), 30);
  EXPECT_EQ(list.row_height(-4), 30);
  EXPECT_EQ(list.row_height(45), 45);
  EXPECT_EQ(list.scroll_bar().step(), 45);
  EXPECT_EQ(list.row_at(Y + 50), 0);
  SongList other;
  ASSERT_TRUE(other.create(wide, 10, 10, 100, 20, {.row_height = 0}));
  EXPECT_EQ(other.row_height(), SONG_LIST_ROW_HEIGHT);
}

TEST_F(SongListTest, HoveredRowTakesTheHoverColourAndTheTitleAsTooltip) {
  ASSERT_TRUE(make(3));
  const auto empty_part = [&](int row) { return win::headless::pixel(wide, 490, row_y(row)); };
  const std::uint32_t plain = empty_part(2);
  win::headless::move_mouse(wide, 300, row_y(2));
  EXPECT_EQ(list.hovered_index(), 2);
  EXPECT_EQ(list.tooltip(), "2");
  const std::uint32_t hovered = empty_part(2);
  EXPECT_LT(hovered & 0xFF, plain & 0xFF) << "black at alpha 75 over the row";
  EXPECT_EQ(empty_part(1), plain);
  list.selected_index(1);
  EXPECT_LT(empty_part(1) & 0xFF, hovered & 0xFF) << "the selected row is darker still";
  win::headless::move_mouse(wide, 300, row_y(5));  // inside the list, below its rows
  EXPECT_EQ(list.hovered_index(), 0);
  EXPECT_EQ(list.tooltip(), "");
  win::headless::move_mouse(wide, 300, row_y(2));
  win::headless::move_mouse(wide, 5, 5);  // off the list
  EXPECT_EQ(list.hovered_index(), 0);
  EXPECT_EQ(empty_part(2), plain);
}

// Whether some pixel of the client area matches.
bool any_pixel(win::Hwnd window, const RectF& area, const std::function<bool(int r, int g, int b)>& match) {
  for (int y = int(area.y); y < int(area.y + area.height); ++y)
    for (int x = int(area.x); x < int(area.x + area.width); ++x) {
      const std::uint32_t p = win::headless::pixel(window, x, y);
      if (match(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF))) return true;
    }
  return false;
}

TEST_F(SongListTest, RowShowsItsIconBoldGlowingTitleAndGreySubtitle) {
  ASSERT_TRUE(make(0, 40));
  list.insert_item({}, {"七里香 Qi Li Xiang", "周杰伦", zuvo_test::png_bytes(8, 8, {0xFF2040C0}), "", ""});
  save_window_png(wide, "song_list_row.png");
  // The icon: {5, 3, 30, 30}.
  EXPECT_TRUE(near_colour(win::headless::pixel(wide, X + 20, Y + 18), 0xFF2040C0, 4));
  const RectF title{X + 40, Y + 6, 200, 34}, subtitle{X + 270, Y + 11, 200, 30};
  EXPECT_TRUE(any_pixel(wide, title, [](int r, int g, int b) { return r > 0xD0 && g < 0x90 && b > 0x50 && b < 0xB0; }))
      << "the title's pink";
  EXPECT_TRUE(any_pixel(wide, title, [](int r, int g, int b) { return r > 0xE8 && g > 0xE8 && b > 0xE8; }))
      << "the white glow, brighter than the list's background";
  EXPECT_TRUE(any_pixel(wide, subtitle, [](int r, int g, int b) {
    return r < 0x98 && std::abs(r - g) < 6 && std::abs(g - b) < 6;
  })) << "the grey subtitle";
  EXPECT_FALSE(any_pixel(wide, {X + 250, Y + 2, 15, 36}, [](int r, int g, int b) {
    return r > 0xE8 && g > 0xE8 && b > 0xE8;
  })) << "nothing between the title and the subtitle";
}

// The icon is scaled once for the rows sharing it: a row given another icon, and rows of
// another height, show theirs.
TEST_F(SongListTest, TheScaledIconFollowsTheRowsIconAndTheRowHeight) {
  ASSERT_TRUE(make(0, 40));
  const zuvo_test::Bytes blue = zuvo_test::png_bytes(8, 8, {0xFF2040C0});
  const zuvo_test::Bytes green = zuvo_test::png_bytes(8, 8, {0xFF20C040});
  for (int i = 1; i <= 3; ++i) list.insert_item({}, {std::to_string(i), "歌手", blue, "", ""});
  const auto icon_at = [&](int row, int y, int row_height) {
    return win::headless::pixel(wide, X + 20, Y + (row - 1) * row_height + y);
  };
  EXPECT_TRUE(near_colour(icon_at(2, 18, 40), 0xFF2040C0, 4));
  // Rows of 60: icons of 50 x 50 from (5, 3), reaching below where one of 30 x 30 ends.
  list.row_height(60);
  for (int row : {1, 2}) EXPECT_TRUE(near_colour(icon_at(row, 48, 60), 0xFF2040C0, 4)) << "row " << row;
  list.set_item_fields(2, {.icon = SongIcon(green)}, true);
  EXPECT_TRUE(near_colour(icon_at(2, 48, 60), 0xFF20C040, 4)) << "the row's new icon";
  EXPECT_TRUE(near_colour(icon_at(3, 48, 60), 0xFF2040C0, 4)) << "the other rows keep theirs";
}

}  // namespace
}  // namespace ui
