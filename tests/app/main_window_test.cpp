// The main window as the program builds it at start-up, on the headless display: every
// control at its place in its order with its texts, values and pictures, the popup
// menus, the tray icon, the desktop lyrics window, and the handlers bound so far. With
// ZUVO_TEST_PNG_DIR set, the window is saved there closed and widened to its lyrics
// panel, to look at.
#include "app/globals.h"
#include "app/main_window.h"
#include "app/main_window_hook.h"
#include "app/playback.h"
#include "program_fixture.h"
#include "resources/embedded.h"
#include "support/message_box_answer.h"
#include "support/pictures.h"
#include "ui_core/frame.h"
#include "ui_core/framework.h"
#include "ui_core/image_helpers.h"
#include "ui_core/text_toolkit.h"
#include "ui_core/ui_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app_test::ProgramTest;
using namespace app;

struct PngSaver : zuvo_test::UiFixture {
  using UiFixture::save_window_png;
};

using Bytes = std::vector<std::uint8_t>;
Bytes bytes_of(std::span<const std::uint8_t> span) { return {span.begin(), span.end()}; }

class MainWindowTest : public ProgramTest {};

struct Placed {
  const char* name;
  ui::ControlBase* control;
  ui::RectF rect;
  int type_id;
  bool visible;
};

// Every control of the main window in the order the window keeps them (the order they
// are drawn in: the background picture first, raised controls after their neighbours).
std::vector<Placed> expected_controls() {
  return {
      {"background picture", g_background_picture.get(), {8, 170, 350, 500}, ui::TYPE_PICTURE_BOX, true},
      {"lyrics view", g_lyrics_view.get(), {368, 12, 280, 415}, ui::TYPE_LYRICS_VIEW, true},
      {"lyrics back button", g_lyrics_back_button.get(), {368, 420, 30, 35}, ui::TYPE_IMAGE_BUTTON, true},
      {"lyrics back label", g_lyrics_back_label.get(), {400, 430, 110, 24}, ui::TYPE_TEXT_LABEL, true},
      {"lyrics forward label", g_lyrics_forward_label.get(), {546, 430, 110, 24}, ui::TYPE_TEXT_LABEL, true},
      {"lyrics forward button", g_lyrics_forward_button.get(), {618, 412, 30, 38}, ui::TYPE_IMAGE_BUTTON, true},
      {"title", g_title_label.get(), {8, -1, 135, 50}, ui::TYPE_TEXT_LABEL, true},
      {"time", g_time_label.get(), {140, 6, 90, 24}, ui::TYPE_TEXT_LABEL, true},
      {"candidate toggle", g_lyrics_candidate_toggle.get(), {426, 5, 160, 10}, ui::TYPE_IMAGE_BUTTON, true},
      {"candidate list", g_lyrics_candidate_list.get(), {368, 14, 280, 200}, ui::TYPE_LIST_VIEW, true},
      {"status", g_status_label.get(), {0, 50, 363, 30}, ui::TYPE_TEXT_LABEL, true},
      {"progress", g_progress_slider.get(), {110, 160, 235, 20}, ui::TYPE_SLIDER, true},
      {"close", g_close_button.get(), {318, 7, 38, 22}, ui::TYPE_STRIP_IMAGE_BUTTON, true},
      {"volume picture", g_volume_icon.get(), {265, 134, 80, 22}, ui::TYPE_PICTURE_BOX, true},
      {"volume", g_volume_slider.get(), {270, 134, 60, 20}, ui::TYPE_SLIDER, true},
      {"lyrics panel", g_lyrics_panel_button.get(), {320, 100, 24, 24}, ui::TYPE_STRIP_IMAGE_BUTTON, true},
      {"background", g_background_button.get(), {288, 7, 30, 22}, ui::TYPE_STRIP_IMAGE_BUTTON, true},
      {"settings", g_settings_button.get(), {258, 7, 30, 22}, ui::TYPE_STRIP_IMAGE_BUTTON, true},
      {"play", g_play_button.get(), {163, 103, 48, 48}, ui::TYPE_STRIP_IMAGE_BUTTON, true},
      {"pause", g_pause_button.get(), {163, 103, 48, 48}, ui::TYPE_STRIP_IMAGE_BUTTON, false},
      {"previous", g_previous_button.get(), {110, 110, 48, 48}, ui::TYPE_STRIP_IMAGE_BUTTON, true},
      {"next", g_next_button.get(), {216, 110, 48, 48}, ui::TYPE_STRIP_IMAGE_BUTTON, true},
      {"search list", g_search_list.get(), {10, 205, 340, 220}, ui::TYPE_SONG_LIST, true},
      {"history list", g_history_list.get(), {10, 205, 340, 220}, ui::TYPE_LIST_VIEW, false},
      {"about text", g_about_page_text.get(), {10, 205, 340, 220}, ui::TYPE_TEXT_EDIT, false},
      {"search button", g_search_button.get(), {85, 427, 31, 30}, ui::TYPE_IMAGE_BUTTON, true},
      {"search box", g_search_box.get(), {11, 430, 70, 24}, ui::TYPE_TEXT_EDIT, true},
      {"cover", g_cover_picture.get(), {18, 105, 90, 90}, ui::TYPE_ROUND_PICTURE, true},
      {"tab 1", g_page_tabs[0].get(), {90, 175, 100, 28}, ui::TYPE_STRIP_IMAGE_BUTTON, true},
      {"tab 2", g_page_tabs[1].get(), {170, 175, 100, 28}, ui::TYPE_STRIP_IMAGE_BUTTON, true},
      {"tab 3", g_page_tabs[2].get(), {260, 175, 100, 28}, ui::TYPE_STRIP_IMAGE_BUTTON, true},
      {"next page label", g_next_page_label.get(), {285, 430, 60, 24}, ui::TYPE_TEXT_LABEL, true},
      {"clear history label", g_clear_history_label.get(), {210, 430, 80, 24}, ui::TYPE_TEXT_LABEL, true},
      {"next page", g_next_page_button.get(), {328, 430, 24, 24}, ui::TYPE_STRIP_IMAGE_BUTTON, true},
      {"view downloads label", g_view_downloads_label.get(), {136, 430, 80, 24}, ui::TYPE_TEXT_LABEL, true},
      {"view downloads", g_view_downloads_button.get(), {183, 430, 24, 24}, ui::TYPE_IMAGE_BUTTON, true},
      {"clear history", g_clear_history_button.get(), {260, 430, 24, 24}, ui::TYPE_STRIP_IMAGE_BUTTON, true},
  };
}

TEST_F(MainWindowTest, EveryControlStandsAtItsPlaceInItsOrder) {
  const ui::HostWindow* host = ui::host_of_window(main);
  ASSERT_EQ(host, g_main_host.get());
  const ui::ControlBase* control = host->first_control;
  for (const Placed& e : expected_controls()) {
    SCOPED_TRACE(e.name);
    ASSERT_EQ(control, e.control) << "another control stands in this place of the window's order";
    EXPECT_EQ(control->window(), main);
    EXPECT_EQ(control->parent(), nullptr);
    EXPECT_EQ(control->current_rect(), e.rect);
    EXPECT_EQ(control->type_id(), e.type_id);
    EXPECT_EQ(e.control->visible(), e.visible);
    control = control->next_sibling();
  }
  EXPECT_EQ(control, nullptr) << "the window holds controls of its own beyond the player's";

  // Only shows through behind the volume slider, which takes the mouse.
  EXPECT_EQ(g_volume_icon->alpha(), 100);
  EXPECT_TRUE(g_volume_icon->disabled());
  EXPECT_EQ(g_background_picture->alpha(), 80);
  EXPECT_EQ(g_history_list->alpha(), 150);
}

TEST_F(MainWindowTest, StartsWithNoSongAndTheSearchPage) {
  // Colours are ARGB at alpha 254: red, green and blue in that order from the top byte.
  const struct {
    const char* name;
    ui::TextLabel* label;
    const char* text;
    gdip::Argb colour;
    int effect;
    gdip::Argb effect_colour;
  } labels[] = {
      {"title", g_title_label.get(), "Zuvo音乐", 0xFEFF5080, ui::TEXT_EFFECT_GLOW, 0xFEFFFFFF},
      {"time", g_time_label.get(), "00:00/00:00", 0xFE9000FF, ui::TEXT_EFFECT_GLOW, 0xFEFFFFFF},
      {"status", g_status_label.get(), "未播放音乐", 0xFEDEEDFF, ui::TEXT_EFFECT_GLOW, 0xFEFF8000},
      {"lyrics back", g_lyrics_back_label.get(), "歌词后退5秒", 0xFEFFFFFF, ui::TEXT_EFFECT_OUTLINE, 0},
      {"lyrics forward", g_lyrics_forward_label.get(), "歌词前进5秒", 0xFEFFFFFF, ui::TEXT_EFFECT_OUTLINE, 0},
      {"next page", g_next_page_label.get(), "下一页", 0xFEFFFFFF, ui::TEXT_EFFECT_OUTLINE, 0},
      {"clear history", g_clear_history_label.get(), "清空历史", 0xFEFFFFFF, ui::TEXT_EFFECT_OUTLINE, 0},
      {"view downloads", g_view_downloads_label.get(), "查看下载", 0xFEFFFFFF, ui::TEXT_EFFECT_OUTLINE, 0},
  };
  for (const auto& e : labels) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.label->text(), e.text);
    EXPECT_EQ(e.label->text_colour(), e.colour);
    EXPECT_EQ(e.label->text_effect(), e.effect);
    EXPECT_EQ(e.label->effect_colour(), e.effect_colour);
  }
  EXPECT_EQ(g_page_tabs[0]->caption(), " 网络音乐");
  EXPECT_EQ(g_page_tabs[1]->caption(), " 本地历史");
  EXPECT_EQ(g_page_tabs[2]->caption(), " 关于我们");

  const struct {
    const char* name;
    ui::Slider* slider;
    int value, maximum, secondary;
  } sliders[] = {
      {"progress", g_progress_slider.get(), 0, 100, 100},
      {"volume", g_volume_slider.get(), 60, 100, 100},
  };
  for (const auto& e : sliders) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.slider->minimum(), 0);
    EXPECT_EQ(e.slider->value(), e.value);
    EXPECT_EQ(e.slider->maximum(), e.maximum);
    EXPECT_EQ(e.slider->secondary_value(), e.secondary);
  }

  EXPECT_EQ(g_search_list->count(), 0);
  EXPECT_EQ(g_search_box->text(), SAMPLE_KEYWORD);
  EXPECT_EQ(g_about_page_text->text().rfind("系统管理员：**********", 0), 0u) << g_about_page_text->text();
  EXPECT_EQ(g_cover_picture->image(), bytes_of(resources::player_default_cover()));

  ASSERT_EQ(g_lyrics_candidate_list->column_count(), 3);
  EXPECT_EQ(g_lyrics_candidate_list->column_width(3), 0);
  ASSERT_EQ(g_history_list->column_count(), 6);
  const char* const history_columns[] = {"ID", "歌曲名称", "歌手", "歌曲地址", "图片", "时间"};
  const int history_widths[] = {50, 100, 75, 0, 0, 100};
  for (int c = 1; c <= 6; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(g_history_list->column_title(c), history_columns[c - 1]);
    EXPECT_EQ(g_history_list->column_width(c), history_widths[c - 1]);
  }

  EXPECT_EQ(g_lyrics_rendering, 1);
  EXPECT_EQ(g_fast_lyrics_sync, 1);
  EXPECT_EQ(g_colour_background, 0);
  EXPECT_EQ(g_current_index, 0);
  forms::Form& form = main_form();
  EXPECT_EQ(form.timer("时钟1").interval(), 0);
  EXPECT_EQ(form.timer("时钟2").interval(), 0);
}

TEST_F(MainWindowTest, WindowHasItsHostTrayIconAndDesktopLyrics) {
  forms::Form& form = main_form();
  EXPECT_EQ(form.handle(), main);
  EXPECT_EQ(form.width(), 363);
  EXPECT_EQ(form.height(), 470);
  EXPECT_TRUE(win::is_window_visible(main));
  // The host has no caption of its own: the window draws its title and close button.
  EXPECT_EQ(g_main_host->title_label, nullptr);
  EXPECT_TRUE(g_main_host->caption_buttons.empty());

  const shell::headless::TrayState tray = shell::headless::tray();
  EXPECT_EQ(tray.owner, main);
  EXPECT_EQ(tray.tip, TRAY_TIP);
  EXPECT_EQ(tray.ico_bytes, bytes_of(resources::program_icon_ico()));

  forms::Form* lyrics = forms::find("DesktopLyricsWindow");
  ASSERT_NE(lyrics, nullptr);
  EXPECT_EQ(lyrics->parent(), main);
  EXPECT_EQ(lyrics->left(), 50);
  EXPECT_EQ(lyrics->top(), DESKTOP_LYRICS_TOP);
  EXPECT_EQ(g_desktop_lyrics->width(), 922);
  EXPECT_EQ(g_desktop_lyrics->height(), 105);
  EXPECT_EQ(g_desktop_lyrics->canvas().window(), lyrics->handle());
}

TEST_F(MainWindowTest, MenusHoldTheirItemsInOrder) {
  struct Item {
    const char* text;
    int type;
    bool by_message;
    std::intptr_t id;
    bool icon;
  };
  constexpr int SEPARATOR = ui::MENU_TYPE_SEPARATOR, NORMAL = ui::MENU_TYPE_NORMAL;
  const struct {
    const char* name;
    ui::PopupMenu* menu;
    std::vector<Item> items;
  } menus[] = {
      {"lyrics mode",
       g_lyrics_mode_menu.get(),
       {{"  使用窗口歌词  ", NORMAL, false, 0, true}, {"  使用桌面歌词  ", NORMAL, false, 0, true}}},
      {"tray",
       g_tray_menu.get(),
       {{"  显示窗口  ", NORMAL, true, 1, true},
        {"  音乐来源  ", NORMAL, true, 3, true},
        {"", SEPARATOR, false, 0, false},
        {"  开始播放  ", NORMAL, true, 5, true},
        {"  暂停播放  ", NORMAL, true, 6, true},
        {"  上一曲  ", NORMAL, true, 7, false},
        {"  下一曲  ", NORMAL, true, 8, false},
        {"", SEPARATOR, false, 0, false},
        {"  退出  ", NORMAL, true, 4, true}}},
      {"search list", g_search_list_menu.get(), {{"  下载此歌曲  ", NORMAL, false, 0, true}}},
  };
  for (const auto& m : menus) {
    SCOPED_TRACE(m.name);
    ASSERT_EQ(m.menu->count(), static_cast<int>(m.items.size()));
    for (int i = 1; i <= m.menu->count(); ++i) {
      SCOPED_TRACE(i);
      const ui::PopupMenuItem& item = *m.menu->item(i);
      const Item& e = m.items[static_cast<std::size_t>(i - 1)];
      EXPECT_EQ(item.text, e.text);
      EXPECT_EQ(item.type, e.type);
      EXPECT_EQ(item.notify_by_message, e.by_message);
      EXPECT_EQ(item.command.id, e.id);
      EXPECT_EQ(!item.icon.empty(), e.icon);
      EXPECT_EQ(item.state, ui::MENU_STATE_NORMAL);
    }
  }
}

// What a click on each bound button does; the buttons of later features do nothing yet.
TEST_F(MainWindowTest, PlayPauseAndCloseButtonsRunTheirHandlers) {
  forms::Form& form = main_form();
  win::headless::click(main, 187, 127);
  settle(100);
  EXPECT_TRUE(g_pause_button->visible());
  EXPECT_FALSE(g_play_button->visible());
  EXPECT_EQ(form.timer("时钟1").interval(), PLAYBACK_TIMER_INTERVAL);

  win::headless::click(main, 187, 127);
  settle(100);
  EXPECT_TRUE(g_play_button->visible());
  EXPECT_FALSE(g_pause_button->visible());
  EXPECT_EQ(form.timer("时钟1").interval(), 0);

  {
    // The search button searches the catalogue; a message box it may show is answered.
    test_support::MessageBoxAnswerer boxes(ui::MSGBOX_RESULT_OK);
    // The lyrics panel button offers the lyrics-mode menu: it is closed without a choice.
    g_lyrics_mode_menu->set_popup_handler([](win::Hwnd popup, bool) { win::destroy_window(popup); });
    for (const auto& [x, y] : {std::pair{134, 134}, {240, 134}, {332, 112}, {273, 18}, {100, 441}, {140, 189}}) {
      SCOPED_TRACE(testing::Message() << x << ", " << y);
      win::headless::click(main, x, y);
      settle(100);
      EXPECT_TRUE(win::is_window_visible(main));
      EXPECT_EQ(form.width(), 363);
    }
    g_lyrics_mode_menu->set_popup_handler({});
  }

  win::headless::click(main, 337, 18);
  settle(100);
  EXPECT_FALSE(win::is_window_visible(main));
  shell::headless::tray_action(main, TRAY_ACTION_CLICK);
  settle(400);
  EXPECT_TRUE(win::is_window_visible(main));
}

// The history and the lyrics candidates are drawn without grid lines: an empty row's
// last pixel line and a column's right edge look like the row's inside.
TEST_F(MainWindowTest, HistoryAndCandidateListsDrawNoGridLines) {
  for (ui::ListView* list : {g_history_list.get(), g_lyrics_candidate_list.get()}) {
    SCOPED_TRACE(list == g_history_list.get() ? "history" : "candidates");
    list->visible(true);
    for (int row = 1; row <= 3; ++row) list->insert_row();
    settle(50);
    const gdip::Bitmap& bitmap = *list->bitmap();
    const ui::RectF rows = list->rows_rect();
    const int x = int(rows.x) + 20, edge = int(rows.x) + list->column_width(1) - 1;
    const int middle = int(rows.y) + list->row_height() / 2, bottom = int(rows.y) + list->row_height() - 1;
    const gdip::Argb inside = zuvo_test::pixel_at(bitmap, x, middle);
    EXPECT_EQ(zuvo_test::pixel_at(bitmap, x, bottom), inside) << "a line under the row";
    EXPECT_EQ(zuvo_test::pixel_at(bitmap, edge, middle), inside) << "a line at the column's edge";
  }
  // How the history page looks with a few entries.
  g_search_list->visible(false);
  for (int row = 1; row <= 3; ++row) {
    g_history_list->set_cell_text(row, 1, std::to_string(row));
    g_history_list->set_cell_text(row, 2, "歌手 - 歌" + std::to_string(row));
    g_history_list->set_cell_text(row, 3, "歌手");
    g_history_list->set_cell_text(row, 6, "2015.11.3");
  }
  settle(50);
  PngSaver::save_window_png(main, "main_window_history.png");
}

// Right after a search the focus is in the search box; the wheel over the results
// scrolls them all the same, as everything on this desktop scrolls under the pointer.
TEST_F(MainWindowTest, TheWheelScrollsTheResultsWhileTheSearchBoxHasTheFocus) {
  for (int i = 1; i <= 30; ++i)
    g_search_list->insert_item({}, {"歌手 - 歌" + std::to_string(i), "歌手", {}, "http://m.test/", "http://c.test/"});
  settle(50);
  click(*g_search_box);
  ASSERT_EQ(g_main_host->focused_control, g_search_box.get());
  ASSERT_EQ(g_search_list->scroll_offset(), 0);
  const ui::RectF r = g_search_list->current_rect();
  win::input::mouse_wheel(main, {int(r.x + r.width / 2), int(r.y + r.height / 2)}, -120);
  settle(50);
  EXPECT_GT(g_search_list->scroll_offset(), 0);
  EXPECT_EQ(g_main_host->focused_control, g_search_box.get());
}

// The lyrics panel lies beyond the window's first width and shows once it is widened.
TEST_F(MainWindowTest, LyricsPanelShowsOnlyInTheWidenedWindow) {
  const struct {
    int width;
    const char* file;
  } looks[] = {{363, "main_window.png"}, {663, "main_window_lyrics_panel.png"}};
  for (const auto& look : looks) {
    SCOPED_TRACE(look.width);
    main_form().width(look.width);
    settle(300);
    EXPECT_EQ(main_form().width(), look.width);
    PngSaver::save_window_png(main, look.file);
  }
  // The window's glass between the status line and the buttons is frosted, so the texts
  // stay readable over any desktop.
  EXPECT_GE(win::headless::pixel(main, 60, 92) >> 24, std::uint32_t(ui::GLASS_WITHOUT_BLUR_ALPHA));
  // The panel's own tint, blue at alpha 50, over the window's frosted glass.
  const std::uint32_t panel = win::headless::pixel(main, 500, 300);
  EXPECT_GE(panel >> 24, 40u) << std::hex << panel;
  EXPECT_GT(panel & 0xFF, (panel >> 16) & 0xFF) << std::hex << panel;
}

}  // namespace
