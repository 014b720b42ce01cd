#include "app/globals.h"

#include "app/audio_player.h"
#include "ui_controls/ui_module.h"

#include <utility>

namespace app {

std::unique_ptr<lyrics::DesktopLyrics> g_desktop_lyrics;
std::unique_ptr<ui::HostWindow> g_main_host;
std::unique_ptr<lyrics::LyricsView> g_lyrics_view;
std::unique_ptr<ui::ImageButton> g_lyrics_back_button;
std::unique_ptr<ui::TextLabel> g_lyrics_back_label;
std::unique_ptr<ui::ImageButton> g_lyrics_forward_button;
std::unique_ptr<ui::TextLabel> g_lyrics_forward_label;
std::unique_ptr<ui::TextLabel> g_title_label;
std::unique_ptr<ui::TextLabel> g_time_label;
std::unique_ptr<ui::ImageButton> g_lyrics_candidate_toggle;
std::unique_ptr<ui::ListView> g_lyrics_candidate_list;
std::unique_ptr<ui::PopupMenu> g_lyrics_mode_menu;
std::unique_ptr<ui::PopupMenu> g_tray_menu;
std::unique_ptr<ui::PopupMenu> g_search_list_menu;
std::unique_ptr<ui::TextLabel> g_status_label;
std::unique_ptr<ui::Slider> g_progress_slider;
std::unique_ptr<ui::StripImageButton> g_close_button;
std::unique_ptr<ui::PictureBox> g_volume_icon;
std::unique_ptr<ui::Slider> g_volume_slider;
std::unique_ptr<ui::StripImageButton> g_lyrics_panel_button;
std::unique_ptr<ui::StripImageButton> g_background_button;
std::unique_ptr<ui::StripImageButton> g_settings_button;
std::unique_ptr<ui::StripImageButton> g_play_button;
std::unique_ptr<ui::StripImageButton> g_pause_button;
std::unique_ptr<ui::StripImageButton> g_previous_button;
std::unique_ptr<ui::StripImageButton> g_next_button;
std::unique_ptr<ui::SongList> g_search_list;
std::unique_ptr<ui::ListView> g_history_list;
std::unique_ptr<ui::TextEdit> g_about_page_text;
std::unique_ptr<ui::ImageButton> g_search_button;
std::unique_ptr<ui::TextEdit> g_search_box;
std::unique_ptr<ui::RoundPicture> g_cover_picture;
std::unique_ptr<ui::PictureBox> g_background_picture;
std::array<std::unique_ptr<ui::StripImageButton>, 3> g_page_tabs;
std::unique_ptr<ui::TextLabel> g_next_page_label;
std::unique_ptr<ui::TextLabel> g_clear_history_label;
std::unique_ptr<ui::StripImageButton> g_next_page_button;
std::unique_ptr<ui::TextLabel> g_view_downloads_label;
std::unique_ptr<ui::ImageButton> g_view_downloads_button;
std::unique_ptr<ui::StripImageButton> g_clear_history_button;
std::unique_ptr<AudioPlayer> g_player;
std::unique_ptr<ui::HostWindow> g_downloader_host;
std::unique_ptr<ui::StripImageButton> g_downloader_close_button;
std::unique_ptr<ui::PictureBox> g_downloader_logo;
std::unique_ptr<ui::TextLabel> g_downloader_title_label;
std::unique_ptr<ui::ListView> g_download_list;
std::array<std::unique_ptr<ui::ImageButton>, 5> g_download_toolbar;
std::unique_ptr<ui::HostWindow> g_source_info_host;
std::unique_ptr<ui::StripImageButton> g_source_info_close_button;
std::unique_ptr<ui::PictureBox> g_source_info_logo;
std::unique_ptr<ui::TextEdit> g_source_info_text;
std::unique_ptr<ui::TextLabel> g_source_info_title_label;
std::unique_ptr<ui::HostWindow> g_settings_host;
std::unique_ptr<ui::StripImageButton> g_settings_close_button;
std::array<std::unique_ptr<ui::CheckBox>, 3> g_settings_checkboxes;

std::atomic<int> g_lyrics_rendering = 0;
std::atomic<int> g_fast_lyrics_sync = 0;
std::atomic<int> g_colour_background = 0;
std::atomic<win::Hwnd> g_main_hwnd = win::Hwnd{};
std::atomic<int> g_current_index = 0;
std::atomic<std::uint32_t> g_stream = 0;
std::atomic<int> g_lyrics_offset = 0;
SharedText g_downloaded_lrc;
std::atomic<int> g_lyrics_mode = 0;
std::atomic<int> g_search_page = 0;
std::atomic<int> g_selected_download_row = 0;

namespace {

GlobalObjectObserver g_observer;

void tell(std::string_view name, bool built) {
  if (g_observer) g_observer(name, built);
}

template <typename T>
void build(std::unique_ptr<T>& object, std::string_view name) {
  object = std::make_unique<T>();
  tell(name, true);
}

template <typename T, std::size_t N>
void build(std::array<std::unique_ptr<T>, N>& objects, std::string_view name) {
  for (auto& object : objects) object = std::make_unique<T>();
  tell(name, true);
}

template <typename T>
void release(std::unique_ptr<T>& object, std::string_view name) {
  object.reset();
  tell(name, false);
}

template <typename T, std::size_t N>
void release(std::array<std::unique_ptr<T>, N>& objects, std::string_view name) {
  for (auto& object : objects) object.reset();
  tell(name, false);
}

// Runs step (build or release) on every object in the fixed order, with the
// downloaded lyrics text emptied between the player and the downloader when releasing.
template <typename Step>
void for_each_object(Step&& step, bool releasing) {
#define ZUVO_GLOBAL(name) step(name, #name)
  ZUVO_GLOBAL(g_desktop_lyrics);
  ZUVO_GLOBAL(g_main_host);
  ZUVO_GLOBAL(g_lyrics_view);
  ZUVO_GLOBAL(g_lyrics_back_button);
  ZUVO_GLOBAL(g_lyrics_back_label);
  ZUVO_GLOBAL(g_lyrics_forward_button);
  ZUVO_GLOBAL(g_lyrics_forward_label);
  ZUVO_GLOBAL(g_title_label);
  ZUVO_GLOBAL(g_time_label);
  ZUVO_GLOBAL(g_lyrics_candidate_toggle);
  ZUVO_GLOBAL(g_lyrics_candidate_list);
  ZUVO_GLOBAL(g_lyrics_mode_menu);
  ZUVO_GLOBAL(g_tray_menu);
  ZUVO_GLOBAL(g_search_list_menu);
  ZUVO_GLOBAL(g_status_label);
  ZUVO_GLOBAL(g_progress_slider);
  ZUVO_GLOBAL(g_close_button);
  ZUVO_GLOBAL(g_volume_icon);
  ZUVO_GLOBAL(g_volume_slider);
  ZUVO_GLOBAL(g_lyrics_panel_button);
  ZUVO_GLOBAL(g_background_button);
  ZUVO_GLOBAL(g_settings_button);
  ZUVO_GLOBAL(g_play_button);
  ZUVO_GLOBAL(g_pause_button);
  ZUVO_GLOBAL(g_previous_button);
  ZUVO_GLOBAL(g_next_button);
  ZUVO_GLOBAL(g_search_list);
  ZUVO_GLOBAL(g_history_list);
  ZUVO_GLOBAL(g_about_page_text);
  ZUVO_GLOBAL(g_search_button);
  ZUVO_GLOBAL(g_search_box);
  ZUVO_GLOBAL(g_cover_picture);
  ZUVO_GLOBAL(g_background_picture);
  ZUVO_GLOBAL(g_page_tabs);
  ZUVO_GLOBAL(g_next_page_label);
  ZUVO_GLOBAL(g_clear_history_label);
  ZUVO_GLOBAL(g_next_page_button);
  ZUVO_GLOBAL(g_view_downloads_label);
  ZUVO_GLOBAL(g_view_downloads_button);
  ZUVO_GLOBAL(g_clear_history_button);
  ZUVO_GLOBAL(g_player);
  if (releasing) g_downloaded_lrc.set({});
  ZUVO_GLOBAL(g_downloader_host);
  ZUVO_GLOBAL(g_downloader_close_button);
  ZUVO_GLOBAL(g_downloader_logo);
  ZUVO_GLOBAL(g_downloader_title_label);
  ZUVO_GLOBAL(g_download_list);
  ZUVO_GLOBAL(g_download_toolbar);
  ZUVO_GLOBAL(g_source_info_host);
  ZUVO_GLOBAL(g_source_info_close_button);
  ZUVO_GLOBAL(g_source_info_logo);
  ZUVO_GLOBAL(g_source_info_text);
  ZUVO_GLOBAL(g_source_info_title_label);
  ZUVO_GLOBAL(g_settings_host);
  ZUVO_GLOBAL(g_settings_close_button);
  ZUVO_GLOBAL(g_settings_checkboxes);
#undef ZUVO_GLOBAL
  // The text edits' context menu is the framework's own object; the program's start
  // gives it to the interface empty, and its end leaves it empty again.
  ui::g_edit_context_menu = ui::PopupMenu{};
  tell("g_edit_context_menu", !releasing);
}

}  // namespace

void create_global_objects() {
  for_each_object([](auto& object, std::string_view name) { build(object, name); }, false);
}

void destroy_global_objects() {
  for_each_object([](auto& object, std::string_view name) { release(object, name); }, true);
}

void set_global_object_observer(GlobalObjectObserver observer) { g_observer = std::move(observer); }

void init_global_variables() {
  g_lyrics_rendering = 1;
  g_fast_lyrics_sync = 1;
  g_colour_background = 0;
  g_main_hwnd = win::Hwnd{};
  g_current_index = 0;
  g_stream = 0;
  g_lyrics_offset = 0;
  g_downloaded_lrc.set({});
  g_lyrics_mode = 0;
  g_search_page = 0;
  g_selected_download_row = 0;
}

void free_global_variables() {
  init_global_variables();
  g_lyrics_rendering = 0;
  g_fast_lyrics_sync = 0;
}

void init_globals() {
  create_global_objects();
  init_global_variables();
}

}  // namespace app
