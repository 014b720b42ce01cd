#include "app/main_window.h"

#include "app/globals.h"
#include "app/background.h"
#include "app/history.h"
#include "app/lyrics_candidates.h"
#include "app/lyrics_panel.h"
#include "app/main_window_hook.h"
#include "app/page_tabs.h"
#include "app/playback.h"
#include "app/search.h"
#include "app/settings_window.h"
#include "app/song_download.h"
#include "downloads/downloader_window.h"
#include "platform/forms/forms.h"
#include "platform/shell/shell.h"
#include "platform/win/win.h"
#include "resources/embedded.h"
#include "ui_core/host_window.h"
#include "ui_core/image_helpers.h"
#include "ui_core/text_toolkit.h"
#include "ui_core/toolkit.h"
#include "ui_core/window_animation.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t WINDOW_COLOUR = 0xFFA8FF;
constexpr std::uint32_t WHITE = 0xFFFFFF;
constexpr const char* YAHEI = "微软雅黑";

// The text of the "关于我们" page.
constexpr std::string_view ABOUT_TEXT =
    "系统管理员：**********\r\n"
    "粉丝交流群：林小音  群号 731482905\r\n"
    "\r\n"
    "Zuvo音乐是一个小巧的在线音乐播放器：搜索歌曲，在线试听，"
    "同步显示窗口歌词或桌面歌词，下载喜欢的歌曲。\r\n"
    "\r\n"
    "歌曲、封面与歌词均来自音乐服务，版权归原作者所有。";

// A control event that runs a handler taking nothing.
ui::EventHandler run(void (*handler)()) {
  return [handler](const ui::ControlEvent&) { handler(); };
}

// White text with an outline, in the default font or the given face.
ui::TextLabelOptions white_label(std::optional<std::string> face = {}) {
  ui::TextLabelOptions o;
  o.text_colour = ui::rgb_to_argb(WHITE);
  o.font_face = std::move(face);
  o.text_effect = ui::TEXT_EFFECT_OUTLINE;
  return o;
}

void create_strip_button(ui::StripImageButton& button, win::Hwnd window, int left, int top, int width, int height,
                         std::span<const std::uint8_t> strip, bool visible = true) {
  button.create(window, left, top, width, height, {}, {}, {}, {}, {}, {}, {}, {}, visible);
  button.set_image(resources::copy_of(strip), 3);
}

// The lyrics panel, its two offset buttons with their labels, the title and the time,
// the lyrics candidates: the controls before the menus.
void create_lyrics_and_title(win::Hwnd window, int width) {
  lyrics::LyricsViewOptions view;
  view.background_colour = ui::rgb_to_argb(0xFF8000, 50);
  view.font_size = 12;
  view.cursor = win::IDC_HAND;
  view.seek_callback = seek_to_lyrics_time;
  g_lyrics_view->create(window, width + 5, 12, 280, 415, view);
  const int view_left = g_lyrics_view->left(), view_top = g_lyrics_view->top();
  const int view_width = g_lyrics_view->width(), view_height = g_lyrics_view->height();

  ui::ImageButton& back = *g_lyrics_back_button;
  back.create(window, view_left, view_top + view_height - 7, 30, 35);
  back.bind_event(ui::UIM_CLICK, run(lyrics_offset_back));
  back.set_images(resources::copy_of(resources::player_lyrics_back_normal()),
                  resources::copy_of(resources::player_lyrics_back_hover()),
                  resources::copy_of(resources::player_lyrics_back_pressed()));
  g_lyrics_back_label->create(window, back.left() + back.width() + 2, back.top() + 10, 110, 24, "歌词后退5秒",
                              white_label());

  ui::ImageButton& forward = *g_lyrics_forward_button;
  forward.create(window, view_left + view_width - 30, view_top + view_height - 15, 30, 38);
  forward.bind_event(ui::UIM_CLICK, run(lyrics_offset_forward));
  forward.set_images(resources::copy_of(resources::player_lyrics_forward_normal()),
                     resources::copy_of(resources::player_lyrics_forward_hover()),
                     resources::copy_of(resources::player_lyrics_forward_pressed()));
  g_lyrics_forward_label->create(window, forward.left() - 72, back.top() + 10, 110, 24, "歌词前进5秒", white_label());
  forward.set_z_order(ui::Z_ORDER_TOP);

  ui::TextLabelOptions title;
  title.text_colour = ui::rgb_to_argb(0x8050FF);
  title.font_face = YAHEI;
  title.font_size = 13;
  title.text_effect = ui::TEXT_EFFECT_GLOW;
  title.effect_colour = ui::rgb_to_argb(WHITE);
  g_title_label->create(window, 8, -1, 135, 50, "Zuvo音乐", title);

  ui::TextLabelOptions time;
  time.text_colour = ui::rgb_to_argb(0xFF0090);
  time.font_face = YAHEI;
  time.font_size = 12;
  time.alignment = gdip::StringAlignment::Center;
  time.text_effect = ui::TEXT_EFFECT_GLOW;
  time.effect_colour = ui::rgb_to_argb(WHITE);
  time.border_style = ui::BORDER_FOCUS;
  g_time_label->create(window, 140, 6, 90, 24, NO_TIME_TEXT, time);

  g_lyrics_candidate_toggle->create(window, 426, 5, 160, 10);
  g_lyrics_candidate_toggle->bind_event(ui::UIM_CLICK, run(toggle_lyrics_candidates));
  const Bytes toggle = resources::copy_of(resources::player_candidate_toggle_normal());
  g_lyrics_candidate_toggle->set_images(toggle, resources::copy_of(resources::player_candidate_toggle_hover()), toggle);

  ui::ListViewOptions candidates;
  candidates.header_hidden = true;
  candidates.grid_lines = 0;
  ui::ListView& list = *g_lyrics_candidate_list;
  list.create(window, width + 5, 14, 280, 200, candidates);
  list.insert_column({}, "歌曲", 150);
  list.insert_column({}, "歌手", 63);
  // The link of each row's lyrics file, never shown.
  list.insert_column({}, "1", 0);
  list.set_click_handler([](const ui::ListViewEvent&) { load_chosen_lyrics(); });
}

// The three popup menus: the lyrics-mode items, the tray menu's first item, the search
// list's item, then the rest of the tray menu.
void fill_menus() {
  g_lyrics_mode_menu->add_item("  使用窗口歌词  ", resources::player_menu_window_lyrics(), ui::MENU_STATE_NORMAL,
                               ui::MENU_TYPE_NORMAL, false, ui::MenuCommand(std::function<void()>(use_window_lyrics)));
  g_lyrics_mode_menu->add_item("  使用桌面歌词  ", resources::player_menu_desktop_lyrics(), ui::MENU_STATE_NORMAL,
                               ui::MENU_TYPE_NORMAL, false, ui::MenuCommand(std::function<void()>(use_desktop_lyrics)));

  ui::PopupMenu& tray = *g_tray_menu;
  const auto command = [&tray](const char* text, std::span<const std::uint8_t> icon, int id) {
    tray.add_item(text, icon, ui::MENU_STATE_NORMAL, ui::MENU_TYPE_NORMAL, true, id);
  };
  const auto separator = [&tray] { tray.add_item({}, {}, ui::MENU_STATE_NORMAL, ui::MENU_TYPE_SEPARATOR); };
  command("  显示窗口  ", resources::player_menu_show(), TRAY_COMMAND_SHOW);

  g_search_list_menu->add_item("  下载此歌曲  ", resources::player_download_icon(), ui::MENU_STATE_NORMAL,
                               ui::MENU_TYPE_NORMAL, false,
                               ui::MenuCommand(std::function<void()>(download_current_song)));

  command("  音乐来源  ", resources::player_menu_source(), TRAY_COMMAND_SOURCE_INFO);
  separator();
  command("  开始播放  ", resources::player_menu_play(), TRAY_COMMAND_PLAY);
  command("  暂停播放  ", resources::player_menu_pause(), TRAY_COMMAND_PAUSE);
  command("  上一曲  ", {}, TRAY_COMMAND_PREVIOUS);
  command("  下一曲  ", {}, TRAY_COMMAND_NEXT);
  separator();
  command("  退出  ", resources::player_menu_exit(), TRAY_COMMAND_EXIT);
}

// The status line, the sliders, the window buttons and the play buttons.
void create_player_controls(win::Hwnd window, int width) {
  ui::TextLabelOptions status;
  status.text_colour = ui::rgb_to_argb(0xFFEDDE);
  status.font_face = YAHEI;
  status.font_size = 16;
  status.alignment = gdip::StringAlignment::Center;
  status.text_effect = ui::TEXT_EFFECT_GLOW;
  status.effect_colour = ui::rgb_to_argb(0x0080FF);
  g_status_label->create(window, 0, 50, width, 30, NO_SONG_TEXT, status);

  ui::SliderOptions progress;
  progress.minimum = 0;
  progress.maximum = 100;
  progress.value = 0;
  progress.secondary_value = 300;
  progress.orientation = ui::SLIDER_HORIZONTAL;
  g_progress_slider->create(window, 110, 160, 235, 20, progress);
  g_progress_slider->set_change_handler([](ui::Slider*, int) { seek_by_slider(); });

  create_strip_button(*g_close_button, window, 318, 7, 38, 22, resources::player_close_strip());
  g_close_button->bind_event(ui::UIM_CLICK, run(hide_to_tray));

  // The picture behind the volume slider only shows through: it takes no mouse input.
  g_volume_icon->create(window, 265, 134, 80, 22, resources::player_volume(), false, 0, true);
  g_volume_icon->alpha(100);
  g_volume_icon->disabled(true);

  ui::SliderOptions volume;
  volume.minimum = 0;
  volume.maximum = 100;
  volume.value = 60;
  volume.secondary_value = 100;
  volume.orientation = ui::SLIDER_HORIZONTAL;
  g_volume_slider->create(window, 270, 134, 60, 20, volume);
  g_volume_slider->set_change_handler([](ui::Slider*, int) { apply_volume_slider(); });
  g_volume_slider->set_z_order(ui::Z_ORDER_TOP);

  create_strip_button(*g_lyrics_panel_button, window, 320, 100, 24, 24, resources::player_lyrics_panel_strip());
  g_lyrics_panel_button->bind_event(ui::UIM_CLICK, run(toggle_lyrics_panel));
  const int close_left = g_close_button->left();
  create_strip_button(*g_background_button, window, close_left - 30, 7, 30, 22,
                      resources::player_background_strip());
  g_background_button->bind_event(ui::UIM_CLICK, run(change_background));
  create_strip_button(*g_settings_button, window, g_background_button->left() - 30, 7, 30, 22,
                      resources::player_settings_strip());
  g_settings_button->bind_event(ui::UIM_CLICK, run(open_settings_window));

  create_strip_button(*g_play_button, window, 163, 103, 48, 48, resources::player_play_strip());
  g_play_button->bind_event(win::WM_MOUSEMOVE, run(raise_cover_picture));
  g_play_button->bind_event(ui::UIM_CLICK, run(on_play_clicked));
  create_strip_button(*g_pause_button, window, 163, 103, 48, 48, resources::player_pause_strip(), false);
  g_pause_button->bind_event(win::WM_MOUSEMOVE, run(raise_cover_picture));
  g_pause_button->bind_event(ui::UIM_CLICK, run(on_pause_clicked));
  create_strip_button(*g_previous_button, window, 110, 110, 48, 48, resources::player_previous_strip());
  g_previous_button->bind_event(ui::UIM_CLICK, run(play_previous));
  create_strip_button(*g_next_button, window, 216, 110, 48, 48, resources::player_next_strip());
  g_next_button->bind_event(ui::UIM_CLICK, run(play_next));
}

// The three pages: search results, play history and the about text.
void create_pages(win::Hwnd window) {
  ui::SongListOptions songs;
  songs.row_height = 30;
  g_search_list->create(window, 10, 205, 340, 220, songs);
  g_search_list->set_activate_handler([](ui::SongList*, int) { start_play_thread(); });
  g_search_list->bind_event(win::WM_RBUTTONDOWN, show_search_list_menu);

  ui::ListViewOptions history;
  history.grid_lines = 0;
  history.text_colour = ui::rgb_to_argb(0xFF0090);
  history.header_text_colour = ui::rgb_to_argb(0x000000);
  history.font_face = YAHEI;
  history.font_size = 12;
  history.visible = false;
  ui::ListView& list = *g_history_list;
  list.create(window, 10, 205, 340, 220, history);
  list.alpha(150);
  list.insert_column({}, "ID", 50);
  list.insert_column({}, "歌曲名称", 100, {}, 1);
  list.insert_column({}, "歌手", 75, {}, 1);
  // The song's and its picture's addresses, never shown.
  list.insert_column({}, "歌曲地址", 0);
  list.insert_column({}, "图片", 0);
  list.insert_column({}, "时间", 100);
  list.set_click_handler([](const ui::ListViewEvent&) { start_history_play_thread(); });
  load_history_list();

  ui::TextEditOptions about;
  about.text = std::string(ABOUT_TEXT);
  about.text_colour = ui::rgb_to_argb(0x808080);
  about.font_face = YAHEI;
  about.font_size = 12;
  about.multi_line = true;
  about.input_mode = ui::EDIT_MODE_READ_ONLY;
  about.layout_mode = ui::LAYOUT_MODE_VERTICAL_BAR;
  about.border = ui::BORDER_NONE;
  about.visible = false;
  g_about_page_text->create(window, 10, 205, 340, 220, about);
}

// The search box and button, the cover, the background picture, the page tabs and the
// bottom row of labels and buttons.
void create_lower_part(win::Hwnd window) {
  g_search_button->create(window, 85, 427, 31, 30);
  g_search_button->bind_event(ui::UIM_CLICK, run(search_music));
  const Bytes search = resources::copy_of(resources::player_search_normal());
  g_search_button->set_images(search, resources::copy_of(resources::player_search_hover()), search);

  ui::TextEditOptions keyword;
  keyword.text = std::string(SAMPLE_KEYWORD);
  g_search_box->create(window, 11, 430, 70, 24, keyword);

  g_cover_picture->create(window, 18, 105, 90, 90, resources::player_default_cover());
  g_cover_picture->set_z_order(ui::Z_ORDER_TOP);

  g_background_picture->create(window, 8, 170, 350, 500, resources::player_background());
  g_background_picture->set_z_order(ui::Z_ORDER_BOTTOM);
  g_background_picture->alpha(80);
  g_background_picture->bind_event(win::WM_MOUSEMOVE, run(raise_cover_picture));

  const char* const tab_captions[] = {" 网络音乐", " 本地历史", " 关于我们"};
  const std::span<const std::uint8_t> tab_icons[] = {resources::player_tab_search(), resources::player_tab_history(),
                                                      resources::player_tab_about()};
  const int tab_lefts[] = {90, 170, 260};
  void (*const tab_handlers[])() = {show_search_page, show_history_page, show_about_page};
  for (int i = 0; i < 3; ++i) {
    ui::StripImageButton& tab = *g_page_tabs[i];
    tab.create(window, tab_lefts[i], 175, 100, 28, tab_captions[i], ui::rgb_to_argb(WHITE), {}, {}, {},
               ui::TEXT_EFFECT_OUTLINE);
    tab.icon(resources::copy_of(tab_icons[i]));
    tab.bind_event(ui::UIM_CLICK, run(tab_handlers[i]));
  }

  g_next_page_label->create(window, 285, 430, 60, 24, "下一页", white_label(YAHEI));
  g_clear_history_label->create(window, 210, 430, 80, 24, "清空历史", white_label(YAHEI));
  create_strip_button(*g_next_page_button, window, 328, 430, 24, 24, resources::player_next_page_strip());
  g_next_page_button->bind_event(ui::UIM_CLICK, run(search_music_next_page));
  g_view_downloads_label->create(window, 136, 430, 80, 24, "查看下载", white_label(YAHEI));
  g_view_downloads_button->create(window, 183, 430, 24, 24);
  g_view_downloads_button->set_images(resources::copy_of(resources::player_download_icon()),
                                      resources::copy_of(resources::player_view_downloads_hover()),
                                      resources::copy_of(resources::player_view_downloads_pressed()));
  g_view_downloads_button->bind_event(ui::UIM_CLICK, run(downloads::show_downloader_window));
  create_strip_button(*g_clear_history_button, window, 260, 430, 24, 24, resources::player_clear_history_strip());
  g_clear_history_button->bind_event(ui::UIM_CLICK, run(clear_history));
}

}  // namespace

void on_desktop_lyrics_window_created(forms::Form& form) { form.top(DESKTOP_LYRICS_TOP); }

void on_main_window_created(forms::Form& form) {
  forms::set_created_handler("DesktopLyricsWindow", on_desktop_lyrics_window_created);
  if (forms::Form* lyrics = forms::load("DesktopLyricsWindow", false, form.handle()))
    g_desktop_lyrics->attach(lyrics->handle(), lyrics->width(), lyrics->height());

  g_lyrics_rendering = 1;
  g_fast_lyrics_sync = 1;
  g_colour_background = 0;

  g_main_hwnd = form.handle();
  form.timer(PLAYBACK_TIMER).set_tick_handler(on_playback_timer);
  form.timer(DESKTOP_LYRICS_TIMER).set_tick_handler(on_desktop_lyrics_timer);
  const win::Hwnd window = g_main_hwnd.load();

  // A layered glass window with square corners and no caption of its own: the window
  // draws its title and close button as controls. Nothing blurs behind it, so the host
  // keeps its nearly clear background frosted (ui::GLASS_WITHOUT_BLUR_ALPHA).
  ui::AttachOptions options;
  options.background_colour = WINDOW_COLOUR;
  options.caption_flags = 0;
  options.layered_alpha = 1;
  options.background_layout = 1;
  options.frame_option = 0;
  options.border = 1;
  options.blur = 1;
  g_main_host->attach(window, options);
  g_main_host->show(ui::WINDOW_ANIM_FROM_TOP);
  g_main_host->set_close_animation(ui::WINDOW_ANIM_ZOOM);
  g_main_host->set_message_hook(on_main_window_message);
  form.set_tray_handler([](int action) { on_tray_icon_event(action); });

  shell::set_tray_icon(window, resources::program_icon_ico(), TRAY_TIP);
  g_current_index = 0;

  const int width = form.width();
  create_lyrics_and_title(window, width);
  fill_menus();
  create_player_controls(window, width);
  create_pages(window);
  create_lower_part(window);

  win::update_window(window);
}

}  // namespace app
