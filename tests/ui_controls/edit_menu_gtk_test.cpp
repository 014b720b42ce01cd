// The text edit's context menu on a real X server (Xvfb): a search box holding Chinese
// text with a selection, and its menu opened below it with a sub-menu open beside it.
// The screenshot is kept (ZUVO_TEST_PNG_DIR) to look at.
#include "ui_controls/menu_item.h"
#include "ui_controls/popup_menu.h"
#include "ui_controls/text_edit.h"

#include <gtest/gtest.h>

#include "support/gtk_window.h"  // after gtest: X11 defines macros like None

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace test_support;

constexpr int WINDOW_X = 120, WINDOW_Y = 90, WINDOW_W = 520, WINDOW_H = 320;

bool light(std::uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0xD0 && (rgb >> 8 & 0xFF) > 0xD0 && (rgb & 0xFF) > 0xD0; }

// Runs act in the menu's loop once its window is active.
void arm(ui::PopupMenu& menu, std::function<void(win::Hwnd)> act) {
  menu.set_popup_handler([act](win::Hwnd window, bool) { act_once_active(window, act); });
}

// Waits until the display shows a light pixel at a screen point.
bool shows_light(int x, int y) { return wait_for_colour(x, y, light); }

TEST(GtkEditMenu, TheSearchBoxMenuAndItsSubMenuShowOnTheDisplay) {
  GtkUi display;
  ASSERT_TRUE(display.start());
  FrameworkWindow main;
  ASSERT_TRUE(main.open("Zuvo 搜索", WINDOW_X, WINDOW_Y, WINDOW_W, WINDOW_H, 0x6A4A24));  // a deep slate blue
  const win::Hwnd window = main.hwnd();

  ui::TextEdit search;
  ui::TextEditOptions edit_options;
  edit_options.text = "周杰伦 - 晴天（现场版）";
  edit_options.background_colour = 0xF0FFFFFF;
  ASSERT_TRUE(search.create(window, 40, 60, 300, 28, edit_options));
  ASSERT_TRUE(main.show(display));
  main.host().set_focus(&search);
  search.select(1, 0, 1, 3);  // "周杰伦"
  ASSERT_TRUE(shows_light(WINDOW_X + 300, WINDOW_Y + 74)) << "the window never showed";

  // The edit's menu with a sub-menu item added to a copy of it, set as the edit sets
  // it for a selection and an empty clipboard.
  auto languages = std::make_shared<ui::PopupMenu>();
  languages->add_item("简体中文", {}, ui::MENU_STATE_CHECKED);
  languages->add_item("繁體中文");
  languages->add_item("English");
  ui::PopupMenu menu = ui::g_edit_context_menu;
  menu.item_state(ui::EDIT_MENU_PASTE, ui::MENU_STATE_DISABLED);
  menu.add_item("", {}, 0, ui::MENU_TYPE_SEPARATOR);
  menu.add_item("输入语言(&L)", {}, 0, ui::MENU_TYPE_SUBMENU, false, languages);

  gdi::Rect root_rect{}, sub_rect{};
  bool root_shown = false, sub_shown = false;
  std::uint32_t opener_rgb = 0;
  arm(*languages, [&](win::Hwnd sub) {
    sub_rect = win::get_window_rect(sub);
    sub_shown = shows_light(sub_rect.left + sub_rect.width() / 2, sub_rect.top + 10);
    pump_for(300ms);  // the slide-in ends
    const std::vector<ui::MenuItem*> items = items_of(sub);
    ui::send_control_message(items[1], ui::UIM_MOUSE_ENTER, 0, 0);
    pump_for(100ms);
    Pixbuf opener = screenshot(root_rect.right - 30, root_rect.bottom - 12, 1, 1);
    if (opener) opener_rgb = rgb(opener, 0, 0);
    Pixbuf shot = main.screenshot();
    ASSERT_TRUE(shot);
    keep_png(shot, "edit_menu_gtk.png");
    win::post_message(win::hwnd_from(win::get_prop(sub, ui::MENU_ROOT_PROPERTY)), win::WM_CLOSE, 0, 0);
  });
  arm(menu, [&](win::Hwnd root) {
    root_rect = win::get_window_rect(root);
    root_shown = shows_light(root_rect.right - 20, root_rect.top + 12);  // the row right of its text
    // The sub-menu item, last: clicked, it opens its sub-menu at once.
    ui::send_control_message(items_of(root).back(), ui::UIM_CLICK, 0, 0);
  });
  menu.popup(window, WINDOW_X + 40 + 60, WINDOW_Y + 60 + 28);

  EXPECT_TRUE(root_shown) << "the menu never showed";
  EXPECT_TRUE(sub_shown) << "the sub-menu never showed";
  // Below the search box, and the sub-menu beside its item on the right.
  EXPECT_EQ(root_rect.left, WINDOW_X + 100);
  EXPECT_EQ(root_rect.top, WINDOW_Y + 88);
  EXPECT_EQ(sub_rect.left, root_rect.right - 10);
  // The opener stays lit in the window's own colour while its sub-menu is open.
  EXPECT_FALSE(light(opener_rgb));
  EXPECT_GT(opener_rgb & 0xFF, opener_rgb >> 16 & 0xFF);
}

}  // namespace
