// The start-up of the interface module: the core's environment, then the text edit's
// context menu with its five items in their fixed positions.
#include "ui_controls/ui_module.h"

#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "ui_core/environment.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

class UiModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::start();
    g_edit_context_menu.clear();
  }
  void TearDown() override {
    g_edit_context_menu.clear();
    win::shutdown();
  }
};

TEST_F(UiModuleTest, InitSetsUpTheCoreAndFillsTheEditMenu) {
  EXPECT_EQ(init_ui_module(), 0);
  EXPECT_TRUE(win::is_class_registered(UI_WINDOW_CLASS));
  EXPECT_NE(g_default_font, nullptr);
  EXPECT_NE(g_title_bar_sprite, nullptr);
  EXPECT_EQ(g_edit_context_menu.count(), 5);
}

TEST_F(UiModuleTest, EditMenuHasItsFiveItemsInOrder) {
  fill_edit_context_menu();
  const struct {
    int position;
    const char* text;
    int type;
    bool by_message;
    std::intptr_t command;
  } expected[] = {
      {EDIT_MENU_CUT, "剪切(&T)", MENU_TYPE_NORMAL, true, 0x58},
      {EDIT_MENU_COPY, "复制(&C)", MENU_TYPE_NORMAL, true, 0x43},
      {EDIT_MENU_PASTE, "粘贴(&P)", MENU_TYPE_NORMAL, true, 0x56},
      {EDIT_MENU_SEPARATOR, "", MENU_TYPE_SEPARATOR, false, 0},
      {EDIT_MENU_SELECT_ALL, "全部选择(&A)", MENU_TYPE_NORMAL, true, 0x41},
  };
  ASSERT_EQ(g_edit_context_menu.count(), 5);
  for (const auto& e : expected) {
    SCOPED_TRACE(e.position);
    const PopupMenuItem* item = g_edit_context_menu.item(e.position);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text, e.text);
    EXPECT_EQ(item->type, e.type);
    EXPECT_EQ(item->notify_by_message, e.by_message);
    EXPECT_EQ(item->command.id, e.command);
    EXPECT_FALSE(item->command.subroutine);
    EXPECT_EQ(item->command.submenu, nullptr);
    // Nothing else is given: no icon, enabled, the default text colour.
    EXPECT_TRUE(item->icon.empty());
    EXPECT_EQ(item->state, MENU_STATE_NORMAL);
    EXPECT_EQ(item->text_colour, MENU_TEXT_COLOUR);
    EXPECT_EQ(item->highlight_colour, 0u);
  }
}

}  // namespace
}  // namespace ui
