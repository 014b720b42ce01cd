// The popup menu's records: what add_item stores, the operations on items by
// position, the menu's options, and copies.
#include "ui_controls/popup_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(PopupMenuTest, AddItemStoresWhatIsGivenAndDefaultsTheRest) {
  PopupMenu menu;
  const Bytes icon{0x89, 'P', 'N', 'G', 1, 2, 3};
  menu.add_item();
  menu.add_item("打开(&O)", icon, MENU_STATE_CHECKED, MENU_TYPE_NORMAL, true, 0x4F, 0xFF102030, 3, 0x80FFFFFF,
                0xFF00A0A0);
  ASSERT_EQ(menu.count(), 2);

  const PopupMenuItem& bare = *menu.item(1);
  EXPECT_EQ(bare.text, "");
  EXPECT_TRUE(bare.icon.empty());
  EXPECT_EQ(bare.state, MENU_STATE_NORMAL);
  EXPECT_EQ(bare.type, MENU_TYPE_NORMAL);
  EXPECT_FALSE(bare.notify_by_message);
  EXPECT_EQ(bare.command.id, 0);
  EXPECT_FALSE(bare.command.subroutine);
  EXPECT_EQ(bare.command.submenu, nullptr);
  EXPECT_EQ(bare.text_colour, 0xD2000000u);
  EXPECT_EQ(bare.effect, 0);
  EXPECT_EQ(bare.glow_colour, 0u);
  EXPECT_EQ(bare.highlight_colour, 0u);

  const PopupMenuItem& full = *menu.item(2);
  EXPECT_EQ(full.text, "打开(&O)");
  EXPECT_EQ(full.icon, icon);
  EXPECT_EQ(full.state, MENU_STATE_CHECKED);
  EXPECT_TRUE(full.notify_by_message);
  EXPECT_EQ(full.command.id, 0x4F);
  EXPECT_EQ(full.text_colour, 0xFF102030u);
  EXPECT_EQ(full.effect, 3);
  EXPECT_EQ(full.glow_colour, 0x80FFFFFFu);
  EXPECT_EQ(full.highlight_colour, 0xFF00A0A0u);

  // An invalid byte of a text becomes U+FFFD; nothing after it is lost.
  menu.add_item("a\xFFz");
  EXPECT_EQ(menu.item_text(3), "a\xEF\xBF\xBDz");
}

TEST(PopupMenuTest, CommandsAreTypedByWhatTheyDo) {
  auto submenu = std::make_shared<PopupMenu>();
  submenu->add_item("子项");
  int calls = 0;
  PopupMenu menu;
  menu.add_item("id", {}, 0, MENU_TYPE_NORMAL, true, 0x41);
  menu.add_item("call", {}, 0, MENU_TYPE_NORMAL, false, std::function<void()>([&] { ++calls; }));
  menu.add_item("more", {}, 0, MENU_TYPE_SUBMENU, false, submenu);

  EXPECT_EQ(menu.item(1)->command.id, 0x41);
  ASSERT_TRUE(menu.item(2)->command.subroutine);
  menu.item(2)->command.subroutine();
  EXPECT_EQ(calls, 1);
  // The sub-menu is the menu itself, shared: it lives while the item refers to it.
  EXPECT_EQ(menu.item(3)->command.submenu, submenu);
  std::weak_ptr<PopupMenu> weak = submenu;
  submenu.reset();
  ASSERT_FALSE(weak.expired());
  EXPECT_EQ(menu.item(3)->command.submenu->item_text(1), "子项");
}

TEST(PopupMenuTest, InvalidIndexesChangeNothing) {
  PopupMenu menu;
  menu.add_item("one", {}, MENU_STATE_DISABLED);
  menu.add_item("two", Bytes{1, 2});
  const Bytes icon{7};
  for (int index : {0, -1, 3, 1000}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(menu.is_valid_index(index));
    EXPECT_EQ(menu.item(index), nullptr);
    EXPECT_EQ(menu.item_state(index, 4), 0);
    EXPECT_EQ(menu.item_text(index, "x"), "");
    EXPECT_TRUE(menu.item_icon(index, icon).empty());
    EXPECT_FALSE(menu.delete_item(index));
  }
  ASSERT_EQ(menu.count(), 2);
  EXPECT_EQ(menu.item_text(1), "one");
  EXPECT_EQ(menu.item_state(1), MENU_STATE_DISABLED);
  EXPECT_EQ(menu.item_icon(2), (Bytes{1, 2}));
}

TEST(PopupMenuTest, ItemsChangeByPosition) {
  PopupMenu menu;
  for (const char* text : {"剪切(&T)", "复制(&C)", "粘贴(&P)"}) menu.add_item(text);

  EXPECT_EQ(menu.item_state(2, MENU_STATE_DISABLED), MENU_STATE_DISABLED);
  EXPECT_EQ(menu.item_state(2), MENU_STATE_DISABLED);
  EXPECT_EQ(menu.item_text(3, "贴上"), "贴上");
  EXPECT_EQ(menu.item_icon(1, Bytes{9, 8}), (Bytes{9, 8}));
  // A getter's copy is not the record.
  menu.item_icon(1)[0] = 0;
  EXPECT_EQ(menu.item_icon(1), (Bytes{9, 8}));

  // Deleting the last keeps the others in order; deleting the first moves them up.
  EXPECT_TRUE(menu.delete_item(3));
  ASSERT_EQ(menu.count(), 2);
  EXPECT_EQ(menu.item_text(2), "复制(&C)");
  EXPECT_TRUE(menu.delete_item(1));
  ASSERT_EQ(menu.count(), 1);
  EXPECT_EQ(menu.item_text(1), "复制(&C)");
  EXPECT_EQ(menu.item_state(1), MENU_STATE_DISABLED);

  menu.clear();
  EXPECT_EQ(menu.count(), 0);
  EXPECT_FALSE(menu.is_valid_index(1));
}

TEST(PopupMenuTest, HighlightColourFillsOnlyItemsWithoutOne) {
  PopupMenu menu;
  menu.add_item("own", {}, 0, 0, false, {}, {}, 0, 0, 0xFF112233);
  menu.add_item("none");
  menu.set_highlight_colour(0);
  EXPECT_EQ(menu.item(2)->highlight_colour, 0u);

  menu.set_highlight_colour(0xFFA0B0C0);
  EXPECT_EQ(menu.highlight_colour(), 0xFFA0B0C0u);
  EXPECT_EQ(menu.item(1)->highlight_colour, 0xFF112233u);
  EXPECT_EQ(menu.item(2)->highlight_colour, 0xFFA0B0C0u);
  // Items added later keep their own.
  menu.add_item("later");
  EXPECT_EQ(menu.item(3)->highlight_colour, 0u);
}

TEST(PopupMenuTest, OptionsAreKept) {
  PopupMenu menu;
  EXPECT_EQ(menu.width(), 0);
  EXPECT_FALSE(menu.popup_handler());
  EXPECT_FALSE(menu.paint_handler());
  menu.set_width(120);
  int popups = 0;
  menu.set_popup_handler([&](win::Hwnd, bool) { ++popups; });
  menu.set_paint_handler([](win::Hwnd, gdip::Graphics&, int, int) {});
  EXPECT_EQ(menu.width(), 120);
  ASSERT_TRUE(menu.popup_handler());
  menu.popup_handler()(win::Hwnd{}, true);
  EXPECT_EQ(popups, 1);
  EXPECT_TRUE(menu.paint_handler());
}

TEST(PopupMenuTest, CopiesOwnTheirRecords) {
  PopupMenu menu;
  menu.add_item("一", Bytes{1});
  menu.set_width(80);
  menu.set_highlight_colour(0xFF010203);
  PopupMenu copy = menu;
  copy.item_text(1, "二");
  copy.item_icon(1, Bytes{2});
  copy.add_item("三");
  EXPECT_EQ(menu.count(), 1);
  EXPECT_EQ(menu.item_text(1), "一");
  EXPECT_EQ(menu.item_icon(1), Bytes{1});
  EXPECT_EQ(copy.width(), 80);
  EXPECT_EQ(copy.highlight_colour(), 0xFF010203u);
}

}  // namespace
}  // namespace ui
