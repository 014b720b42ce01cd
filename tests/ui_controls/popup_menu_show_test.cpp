// Showing popup menus on the headless display: size and place in the work area, hover,
// sub-menus, the delivery of commands once the menu is gone, the ways a menu closes,
// items that ignore the mouse, empty menus and a quit while a menu is open.
//
// Each test acts on a menu from inside its own nested loop: the menu's popup handler
// posts a task that the menu's loop runs once the window is shown.
#include "popup_menu_fixture.h"
#include "ui_controls/control_operations.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
namespace {

using namespace menu_test;
using PopupMenuShowTest = PopupMenuFixture;

PopupMenu three_texts_and_a_separator() {
  PopupMenu menu;
  menu.add_item("播放(&P)", {}, 0, 0, true, 1);
  menu.add_item("暂停", {}, 0, 0, true, 2);
  menu.add_item("", {}, 0, MENU_TYPE_SEPARATOR);
  menu.add_item("停止", {}, 0, 0, true, 3);
  return menu;
}

// ---- Size and place -------------------------------------------------------------------

TEST_F(PopupMenuShowTest, RowsStackFromTheTopAndTheWindowFitsThem) {
  PopupMenu menu = three_texts_and_a_separator();
  menu.add_item("隐藏", {}, MENU_STATE_HIDDEN);
  menu.add_item("不可用", {}, MENU_STATE_DISABLED);
  menu.set_width(120);
  std::vector<RectF> rows;
  std::vector<bool> disabled;
  gdi::Rect window_rect;
  open(menu, [&](Hwnd w) {
    window_rect = win::get_window_rect(w);
    for (MenuItem* item : items_of(w)) {
      rows.push_back(item->current_rect());
      disabled.push_back(item->disabled());
    }
    win::headless::key_press(win::VK_ESCAPE);
  });
  // Four rows of 22, a separator of 3, 8 above and below; the hidden item takes nothing.
  EXPECT_EQ(window_rect.width(), 120);
  EXPECT_EQ(window_rect.height(), 4 * 22 + 3 + 16);
  const std::vector<RectF> expected{
      {8, 8, 104, 22}, {8, 30, 104, 22}, {33, 52, 80, 3}, {8, 55, 104, 22}, {8, 77, 104, 22}};
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(disabled, (std::vector<bool>{false, false, false, false, true}));
}

TEST_F(PopupMenuShowTest, WidthsComeFromTheOptionOrFromTheTextsInTheItemFont) {
  const std::string long_text = "在新窗口中打开播放列表(&O)";
  std::vector<PopupMenuItem> texts(2), with_submenu(2), separators(2);
  texts[0].text = "短";
  texts[1].text = long_text;
  with_submenu = texts;
  with_submenu[0].type = MENU_TYPE_SUBMENU;
  separators[0].type = separators[1].type = MENU_TYPE_SEPARATOR;

  EXPECT_EQ(measure_popup_menu(texts, 30).width, 50);
  EXPECT_EQ(measure_popup_menu(texts, -5).width, 50);
  EXPECT_EQ(measure_popup_menu(texts, 180).width, 180);
  EXPECT_EQ(measure_popup_menu(separators, 0), (win::Size{50, 22}));
  EXPECT_EQ(measure_popup_menu(std::vector<PopupMenuItem>(1), 0), (win::Size{50, 38}));  // an empty text

  // Automatic: the widest text as drawn (the "&" not counted) plus 50, plus 15 with a
  // sub-menu; the item's text room then holds the whole text.
  const int automatic = measure_popup_menu(texts, 0).width;
  EXPECT_EQ(measure_popup_menu(with_submenu, 0).width, automatic + 15);
  std::unique_ptr<gdip::Bitmap> scratch = create_argb_bitmap(1, 1);
  ASSERT_TRUE(scratch);
  std::unique_ptr<gdip::Graphics> g;
  ASSERT_EQ(gdip::get_image_graphics_context(*scratch, g), gdip::Status::Ok);
  gdip::RectF drawn{};
  const auto format = create_menu_item_format();
  ASSERT_TRUE(measure_string(*g, long_text, g_default_font.get(), format.get(), {}, drawn));
  EXPECT_GT(drawn.width, 100);
  EXPECT_EQ(automatic, int(drawn.width) + 50);
  EXPECT_GE(float(automatic - 16 - 30), drawn.width);
}

struct PlaceCase {
  const char* name;
  std::optional<win::Point> given;  // else at the cursor
  win::Point cursor;
  win::Point expected;
};

TEST_F(PopupMenuShowTest, OpensAtThePointOrAtTheCursorInsideTheWorkArea) {
  PopupMenu menu = three_texts_and_a_separator();
  menu.set_width(150);
  const int w = 150, h = 3 * 22 + 3 + 16;
  const PlaceCase cases[] = {
      {"at the cursor", {}, {400, 300}, {400, 300}},
      {"near the right edge: left of the cursor", {}, {WORK_WIDTH - 100, 300}, {WORK_WIDTH - 100 - w, 300}},
      {"just fits on the right", {}, {WORK_WIDTH - w + 5, 300}, {WORK_WIDTH - w + 5, 300}},
      {"near the bottom: above the cursor", {}, {400, WORK_HEIGHT - 20}, {400, WORK_HEIGHT - 20 - h + 5}},
      {"bottom right corner", {}, {WORK_WIDTH - 2, WORK_HEIGHT - 2}, {WORK_WIDTH - 2 - w, WORK_HEIGHT - 2 - h + 5}},
      {"top left corner", {}, {0, 0}, {0, 0}},
      {"a point given is kept", win::Point{5, 0}, {400, 300}, {5, 0}},
      {"also (0, 5)", win::Point{0, 5}, {400, 300}, {0, 5}},
      {"even partly off the screen", win::Point{WORK_WIDTH - 20, 30}, {400, 300}, {WORK_WIDTH - 20, 30}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    cursor_at(c.cursor.x, c.cursor.y);
    gdi::Rect r{};
    const auto act = [&](Hwnd window) {
      r = win::get_window_rect(window);
      win::headless::key_press(win::VK_ESCAPE);
    };
    if (c.given)
      open(menu, act, c.given->x, c.given->y);
    else
      open(menu, act);
    EXPECT_EQ((win::Point{r.left, r.top}), c.expected);
    EXPECT_EQ(r.width(), w);
    EXPECT_EQ(r.height(), h);
  }
}

// A work area smaller than the menu: flipped left of the cursor it would leave it.
TEST_F(PopupMenuShowTest, AFlipNeverPutsTheMenuBeyondTheLeftOrTopEdge) {
  win::headless::backend().set_work_area({100, 50, 160, 90});
  PopupMenu menu = three_texts_and_a_separator();
  menu.set_width(150);
  cursor_at(200, 120);
  gdi::Rect r{};
  open(menu, [&](Hwnd w) {
    r = win::get_window_rect(w);
    win::headless::key_press(win::VK_ESCAPE);
  });
  EXPECT_EQ((win::Point{r.left, r.top}), (win::Point{100, 50}));
}

// ---- Mouse ----------------------------------------------------------------------------

TEST_F(PopupMenuShowTest, HoverLightsAnItemAndLeavingPutsItBack) {
  PopupMenu menu = three_texts_and_a_separator();
  menu.set_width(160);
  std::uint32_t before = 0, lit = 0, after = 0, separator_lit = 0, separator_before = 0;
  bool hot = false;
  open(menu, [&](Hwnd w) {
    const std::vector<MenuItem*> items = items_of(w);
    ASSERT_EQ(items.size(), 4u);
    const win::Point spot{int(items[1]->current_rect().x) + 110, int(items[1]->current_rect().y) + 11};
    before = win::headless::pixel(w, spot.x, spot.y);
    move_onto(w, items[1]);
    hot = items[1]->hot();
    lit = win::headless::pixel(w, spot.x, spot.y);
    const win::Point sep{int(items[2]->current_rect().x) + 40, int(items[2]->current_rect().y) + 1};
    separator_before = win::headless::pixel(w, sep.x, sep.y);
    move_onto(w, items[2]);
    separator_lit = win::headless::pixel(w, sep.x, sep.y);
    after = win::headless::pixel(w, spot.x, spot.y);
    win::headless::key_press(win::VK_ESCAPE);
  });
  EXPECT_TRUE(hot);
  EXPECT_NE(lit, before);
  // The highlight is the owner's dark blue.
  EXPECT_GT(lit & 0xFF, (lit >> 16) & 0xFF);
  EXPECT_EQ(after, before);
  EXPECT_EQ(separator_lit, separator_before);
}

struct DeliveryCase {
  const char* name;
  bool by_message;
};

// The menu is gone when the command arrives, and popup returns after it.
TEST_F(PopupMenuShowTest, AClickDeliversTheCommandOnceTheMenuIsGone) {
  for (const DeliveryCase c : {DeliveryCase{"WM_COMMAND to the owner", true}, DeliveryCase{"the subroutine", false}}) {
    SCOPED_TRACE(c.name);
    commands.clear();
    std::vector<bool> called_with_menu_open;
    PopupMenu menu;
    menu.add_item("一", {}, 0, 0, true, 0x58);
    if (c.by_message)
      menu.add_item("复制(&C)", {}, 0, 0, true, 0x43);
    else
      menu.add_item("复制(&C)", {}, 0, 0, false,
                    MenuCommand([&] { called_with_menu_open.push_back(win::is_window(menu_window)); }));
    // The cursor rests on the owner's control when the menu opens.
    const gdi::Rect owner_rect = win::get_window_rect(owner);
    cursor_at(owner_rect.left + 60, owner_rect.top + 60);
    bool delivered_inside = false;
    open(menu, [&](Hwnd w) {
      click_on(w, items_of(w)[1]);
      delivered_inside = !commands.empty() || !called_with_menu_open.empty();
    });
    EXPECT_FALSE(delivered_inside);
    EXPECT_FALSE(win::is_window(menu_window));
    if (c.by_message) {
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(commands[0].id, 0x43);
      EXPECT_EQ(commands[0].l, to_param(target.get()));
      EXPECT_FALSE(commands[0].menu_open);
      // The owner handed it to the control that was under the cursor, now focused.
      EXPECT_EQ(owner_host.focused_control, target.get());
      EXPECT_EQ(target->count(win::WM_COMMAND), 1);
    } else {
      EXPECT_TRUE(commands.empty());
      EXPECT_EQ(called_with_menu_open, std::vector<bool>{false});
    }
  }
}

TEST_F(PopupMenuShowTest, AMnemonicKeyChoosesItsItem) {
  PopupMenu menu = three_texts_and_a_separator();
  open(menu, [&](Hwnd) { win::headless::key_press('P', "p"); });
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].id, 1);
}

TEST_F(PopupMenuShowTest, EscapeAndAClickOutsideCloseWithoutACommand) {
  const std::function<void(Hwnd)> ways[] = {
      [](Hwnd) { win::headless::key_press(win::VK_ESCAPE); },
      [this](Hwnd) { win::headless::click(owner, 300, 250); },
  };
  for (const auto& way : ways) {
    PopupMenu menu = three_texts_and_a_separator();
    bool closed_by_act = false;
    open(menu, [&](Hwnd w) {
      way(w);
      closed_by_act = !win::is_window(w);
    });
    EXPECT_TRUE(closed_by_act);
  }
  EXPECT_TRUE(commands.empty());
}

TEST_F(PopupMenuShowTest, DisabledItemsAndSeparatorsIgnoreClicks) {
  PopupMenu menu;
  int calls = 0;
  menu.add_item("不可用", {}, MENU_STATE_DISABLED, 0, false, MenuCommand([&] { ++calls; }));
  menu.add_item("", {}, 0, MENU_TYPE_SEPARATOR, false, MenuCommand([&] { ++calls; }));
  menu.add_item("可用", {}, 0, 0, false, MenuCommand([&] { ++calls; }));
  bool open_after_clicks = false, disabled_hot = true;
  open(menu, [&](Hwnd w) {
    const std::vector<MenuItem*> items = items_of(w);
    click_on(w, items[0]);
    disabled_hot = items[0]->hot();
    click_on(w, items[1]);
    open_after_clicks = win::is_window(w) && win::is_window_visible(w);
    win::headless::key_press(win::VK_ESCAPE);
  });
  EXPECT_TRUE(open_after_clicks);
  EXPECT_FALSE(disabled_hot);
  EXPECT_EQ(calls, 0);
}

// ---- Sub-menus ------------------------------------------------------------------------

TEST_F(PopupMenuShowTest, ASubMenuOpensBesideItsItemAfterARestAndClosesWhenTheMouseMovesOn) {
  auto sub = std::make_shared<PopupMenu>();
  sub->add_item("歌词", {}, 0, 0, true, 0x10);
  PopupMenu menu = three_texts_and_a_separator();
  menu.add_item("更多", {}, 0, MENU_TYPE_SUBMENU, false, sub);
  menu.set_width(140);
  cursor_at(300, 200);

  gdi::Rect parent_rect{}, sub_rect{};
  RectF opener_rect{};
  bool opener_lit_in_sub = false, sub_gone_after_rest = false, parent_open = false;
  std::size_t opened_before_the_rest_ended = 0;
  arm(*sub, [&](Hwnd s) {
    sub_rect = win::get_window_rect(s);
    const Hwnd parent = menu_window;
    MenuItem* opener = items_of(parent)[4];
    // Into the sub-menu: its opener stays lit.
    move_onto(s, items_of(s)[0]);
    opener_lit_in_sub = opener->has_focus() || opener->hot();
    // Back onto another item of the parent, resting there: the sub-menu closes.
    move_onto(parent, items_of(parent)[0]);
    win::headless::advance(500ms);
    wait_gone(s);
    sub_gone_after_rest = !win::is_window(s);
    parent_open = win::is_window(parent);
  });
  open(menu, [&](Hwnd w) {
    parent_rect = win::get_window_rect(w);
    MenuItem* opener = items_of(w)[4];
    opener_rect = opener->current_rect();
    move_onto(w, opener);
    win::headless::advance(499ms);
    opened_before_the_rest_ended = opened.size();
    win::headless::advance(1ms);  // the sub-menu runs its loop in here
    win::headless::key_press(win::VK_ESCAPE);
  });
  EXPECT_EQ(opened_before_the_rest_ended, 1u);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(sub_rect.left, parent_rect.right - 10);
  EXPECT_EQ(sub_rect.top, parent_rect.top + int(opener_rect.y) - 7);
  EXPECT_TRUE(opener_lit_in_sub);
  EXPECT_TRUE(sub_gone_after_rest);
  EXPECT_TRUE(parent_open);
  EXPECT_FALSE(win::is_window(menu_window));
}

TEST_F(PopupMenuShowTest, ClickingASubMenuItemOpensItAtOnceAndItsItemsDeliver) {
  auto sub = std::make_shared<PopupMenu>();
  sub->add_item("歌词", {}, 0, 0, true, 0x10);
  sub->add_item("封面", {}, 0, 0, true, 0x11);
  PopupMenu menu;
  menu.add_item("更多", {}, 0, MENU_TYPE_SUBMENU, false, sub);
  // Near the right edge the sub-menu opens on the parent's left.
  cursor_at(WORK_WIDTH - 100, 300);
  gdi::Rect parent_rect{}, sub_rect{};
  bool open_after_second_click = false;
  arm(*sub, [&](Hwnd s) {
    sub_rect = win::get_window_rect(s);
    // Its item clicked again: the sub-menu stays.
    click_on(menu_window, items_of(menu_window)[0]);
    win::headless::advance(600ms);
    open_after_second_click = win::is_window(s) && win::is_window_visible(s);
    click_on(s, items_of(s)[1]);
  });
  open(menu, [&](Hwnd w) {
    parent_rect = win::get_window_rect(w);
    click_on(w, items_of(w)[0]);
  });
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_TRUE(open_after_second_click);
  EXPECT_EQ(sub_rect.left, parent_rect.left - sub_rect.width() + 10);
  EXPECT_FALSE(win::is_window(opened[0]));
  EXPECT_FALSE(win::is_window(opened[1]));
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].id, 0x11);
  EXPECT_FALSE(commands[0].menu_open);
}

TEST_F(PopupMenuShowTest, EscapeInASubMenuClosesOnlyTheSubMenu) {
  auto sub = std::make_shared<PopupMenu>();
  sub->add_item("歌词");
  PopupMenu menu;
  menu.add_item("更多", {}, 0, MENU_TYPE_SUBMENU, false, sub);
  menu.add_item("关闭", {}, 0, 0, true, 7);
  bool parent_open_after = false, parent_active = false;
  arm(*sub, [&](Hwnd s) {
    win::headless::key_press(win::VK_ESCAPE);
    wait_gone(s);
  });
  open(menu, [&](Hwnd w) {
    click_on(w, items_of(w)[0]);
    parent_open_after = win::is_window(w);
    parent_active = win::get_active_window() == w;
    click_on(w, items_of(w)[1]);
  });
  EXPECT_TRUE(parent_open_after);
  EXPECT_TRUE(parent_active);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].id, 7);
}

// ---- Empty menus and quits ------------------------------------------------------------

TEST_F(PopupMenuShowTest, AMenuWithoutVisibleItemsReturnsAtOnce) {
  PopupMenu empty, hidden;
  hidden.add_item("隐藏", {}, MENU_STATE_HIDDEN);
  for (PopupMenu* menu : {&empty, &hidden}) {
    open(*menu, [](Hwnd) {});
    EXPECT_TRUE(opened.empty());
  }
}

// A quit ends every loop: each window is destroyed before its run releases what it
// built, and the quit is posted again with its code for the loop it interrupted.
TEST_F(PopupMenuShowTest, AQuitDuringAMenuDestroysItsWindowsAndIsPassedOn) {
  auto sub = std::make_shared<PopupMenu>();
  sub->add_item("歌词");
  PopupMenu menu;
  menu.add_item("更多", {}, 0, MENU_TYPE_SUBMENU, false, sub);
  arm(*sub, [](Hwnd) { win::post_quit_message(9); });
  open(menu, [&](Hwnd w) { click_on(w, items_of(w)[0]); });
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_FALSE(win::is_window(opened[0]));
  EXPECT_FALSE(win::is_window(opened[1]));
  EXPECT_TRUE(win::quit_requested());
  EXPECT_EQ(win::quit_exit_code(), 9);
  EXPECT_TRUE(commands.empty());
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// The owner may go while its menu is open or in the command itself; a second menu may
// open while one is shown. Every loop ends, every window goes and nothing is touched
// after it was freed.
TEST_F(PopupMenuShowTest, TheOwnerDestroyedWhileTheMenuIsOpenEndsIt) {
  PopupMenu menu = three_texts_and_a_separator();
  open(menu, [&](Hwnd) { win::destroy_window(owner); });
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_FALSE(win::is_window(opened[0]));
  EXPECT_TRUE(commands.empty());
}

TEST_F(PopupMenuShowTest, APopupHandlerThatClosesTheMenuEndsItBeforeItShows) {
  PopupMenu menu = three_texts_and_a_separator();
  menu.set_popup_handler([&](Hwnd w, bool) {
    opened.push_back(w);
    win::destroy_window(w);
  });
  menu.popup(owner);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_FALSE(win::is_window(opened[0]));
  EXPECT_TRUE(commands.empty());
}

TEST_F(PopupMenuShowTest, ACommandMayDestroyTheOwner) {
  PopupMenu menu;
  int calls = 0;
  menu.add_item("关闭窗口", {}, 0, 0, false, MenuCommand([&] {
                  ++calls;
                  win::destroy_window(owner);
                }));
  open(menu, [&](Hwnd w) { click_on(w, items_of(w)[0]); });
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(win::is_window(owner));
  EXPECT_FALSE(win::is_window(opened[0]));
}

TEST_F(PopupMenuShowTest, AMenuOpenedWhileAnotherIsOpen) {
  PopupMenu outer = three_texts_and_a_separator(), inner;
  int inner_calls = 0;
  inner.add_item("里面", {}, 0, 0, false, MenuCommand([&] { ++inner_calls; }));
  open(outer, [&](Hwnd w) {
    open(inner, [&](Hwnd v) { click_on(v, items_of(v)[0]); });
    if (win::is_window(w)) win::headless::key_press(win::VK_ESCAPE);
    wait_gone(w);
  });
  EXPECT_EQ(inner_calls, 1);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_FALSE(win::is_window(opened[0]));
  EXPECT_FALSE(win::is_window(opened[1]));
  EXPECT_TRUE(commands.empty());
}

}  // namespace
}  // namespace ui
