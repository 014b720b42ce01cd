// The program's long-lived objects and variables.
//
// Every object lives from create_global_objects to destroy_global_objects, which build
// and release them in one fixed order (the order of the declarations below). Windows
// are loaded later and create their controls on these ready-made objects. The objects
// are touched on the UI thread only (a worker reaches a control through the control's
// own operations, which run on the UI thread); the variables that workers read or
// write are atomics, the rest belong to the UI thread.
//
// Arrays of controls are std::arrays counted from 0: element k of a list the user sees
// (the first page tab, the second check box...) is index k - 1.
//
// The text edits' context menu is the framework's own object (ui::g_edit_context_menu
// in ui_controls/ui_module.h): it is emptied last when the objects are built and when
// they are released. The default font, the title-bar sprite and the other settings of
// the interface are the framework's (ui_core/environment.h); the desktop lyrics keep
// their colour matrix and layout rectangle inside their LayeredCanvas.
#pragma once

#include "lyrics/desktop_lyrics.h"
#include "lyrics/lyrics_view.h"
#include "platform/win/types.h"
#include "ui_controls/check_box.h"
#include "ui_controls/image_button.h"
#include "ui_controls/list_view.h"
#include "ui_controls/picture_box.h"
#include "ui_controls/popup_menu.h"
#include "ui_controls/round_picture.h"
#include "ui_controls/slider.h"
#include "ui_controls/song_list.h"
#include "ui_controls/strip_image_button.h"
#include "ui_controls/text_edit.h"
#include "ui_controls/text_label.h"
#include "ui_core/host_window.h"
#include "ui_core/environment.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace app {

class AudioPlayer;

// ---- Objects, in the order they are built and released ----------------------------

extern std::unique_ptr<lyrics::DesktopLyrics> g_desktop_lyrics;
extern std::unique_ptr<ui::HostWindow> g_main_host;
extern std::unique_ptr<lyrics::LyricsView> g_lyrics_view;
extern std::unique_ptr<ui::ImageButton> g_lyrics_back_button;
extern std::unique_ptr<ui::TextLabel> g_lyrics_back_label;
extern std::unique_ptr<ui::ImageButton> g_lyrics_forward_button;
extern std::unique_ptr<ui::TextLabel> g_lyrics_forward_label;
extern std::unique_ptr<ui::TextLabel> g_title_label;
extern std::unique_ptr<ui::TextLabel> g_time_label;
extern std::unique_ptr<ui::ImageButton> g_lyrics_candidate_toggle;
extern std::unique_ptr<ui::ListView> g_lyrics_candidate_list;
extern std::unique_ptr<ui::PopupMenu> g_lyrics_mode_menu;
extern std::unique_ptr<ui::PopupMenu> g_tray_menu;
extern std::unique_ptr<ui::PopupMenu> g_search_list_menu;
extern std::unique_ptr<ui::TextLabel> g_status_label;
extern std::unique_ptr<ui::Slider> g_progress_slider;
extern std::unique_ptr<ui::StripImageButton> g_close_button;
extern std::unique_ptr<ui::PictureBox> g_volume_icon;
extern std::unique_ptr<ui::Slider> g_volume_slider;
extern std::unique_ptr<ui::StripImageButton> g_lyrics_panel_button;
extern std::unique_ptr<ui::StripImageButton> g_background_button;
extern std::unique_ptr<ui::StripImageButton> g_settings_button;
extern std::unique_ptr<ui::StripImageButton> g_play_button;
extern std::unique_ptr<ui::StripImageButton> g_pause_button;
extern std::unique_ptr<ui::StripImageButton> g_previous_button;
extern std::unique_ptr<ui::StripImageButton> g_next_button;
extern std::unique_ptr<ui::SongList> g_search_list;
extern std::unique_ptr<ui::ListView> g_history_list;
extern std::unique_ptr<ui::TextEdit> g_about_page_text;
extern std::unique_ptr<ui::ImageButton> g_search_button;
extern std::unique_ptr<ui::TextEdit> g_search_box;
extern std::unique_ptr<ui::RoundPicture> g_cover_picture;
extern std::unique_ptr<ui::PictureBox> g_background_picture;
// " 网络音乐", " 本地历史", " 关于我们".
extern std::array<std::unique_ptr<ui::StripImageButton>, 3> g_page_tabs;
extern std::unique_ptr<ui::TextLabel> g_next_page_label;
extern std::unique_ptr<ui::TextLabel> g_clear_history_label;
extern std::unique_ptr<ui::StripImageButton> g_next_page_button;
extern std::unique_ptr<ui::TextLabel> g_view_downloads_label;
extern std::unique_ptr<ui::ImageButton> g_view_downloads_button;
extern std::unique_ptr<ui::StripImageButton> g_clear_history_button;
extern std::unique_ptr<AudioPlayer> g_player;
extern std::unique_ptr<ui::HostWindow> g_downloader_host;
extern std::unique_ptr<ui::StripImageButton> g_downloader_close_button;
extern std::unique_ptr<ui::PictureBox> g_downloader_logo;
extern std::unique_ptr<ui::TextLabel> g_downloader_title_label;
extern std::unique_ptr<ui::ListView> g_download_list;
extern std::array<std::unique_ptr<ui::ImageButton>, 5> g_download_toolbar;
extern std::unique_ptr<ui::HostWindow> g_source_info_host;
extern std::unique_ptr<ui::StripImageButton> g_source_info_close_button;
extern std::unique_ptr<ui::PictureBox> g_source_info_logo;
extern std::unique_ptr<ui::TextEdit> g_source_info_text;
extern std::unique_ptr<ui::TextLabel> g_source_info_title_label;
extern std::unique_ptr<ui::HostWindow> g_settings_host;
extern std::unique_ptr<ui::StripImageButton> g_settings_close_button;
// "开启歌词渲染", "使用彩色背景", "加压歌词组件".
extern std::array<std::unique_ptr<ui::CheckBox>, 3> g_settings_checkboxes;

// Builds every object above in its order. UI thread.
void create_global_objects();
// Releases every object above in the same order (g_downloaded_lrc is emptied between
// g_player and the downloader's objects). UI thread; no worker may be running.
void destroy_global_objects();

// Told of each object right after create_global_objects built it (built true) or
// destroy_global_objects released it (built false), with the object's name, so a
// test can follow the order. Empty: nobody is told.
using GlobalObjectObserver = std::function<void(std::string_view name, bool built)>;
void set_global_object_observer(GlobalObjectObserver observer);

// ---- Variables ------------------------------------------------------------------

inline constexpr int LYRICS_MODE_WINDOW = 1;
inline constexpr int LYRICS_MODE_DESKTOP = 2;
// The main window counts as showing its lyrics panel from this width on (363 closed,
// 663 open).
inline constexpr int WIDE_WINDOW_WIDTH = 401;

// A text that several threads read and replace whole.
class SharedText {
 public:
  std::string get() const {
    std::lock_guard lock(mutex_);
    return text_;
  }
  void set(std::string text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

// The "开启歌词渲染" switch (the main window's set-up turns it on).
extern std::atomic<int> g_lyrics_rendering;
// The "加压歌词组件" switch: the lyrics synchronisation waits 200 ms between steps when
// it is 1, otherwise 700 ms.
extern std::atomic<int> g_fast_lyrics_sync;
// The "使用彩色背景" switch: a background picture can be chosen only when it is 1.
extern std::atomic<int> g_colour_background;
// MainWindow; owner of popups and dialogs. Set by the main window's set-up.
extern std::atomic<win::Hwnd> g_main_hwnd;
// The row of g_search_list being played (counted from 1), 0 for none.
extern std::atomic<int> g_current_index;
// The current song's stream (an audio::Stream), 0 for none.
extern std::atomic<std::uint32_t> g_stream;
// Seconds added to the play position for the lyrics panel.
extern std::atomic<int> g_lyrics_offset;
// The LRC text downloaded last.
extern SharedText g_downloaded_lrc;
// LYRICS_MODE_WINDOW or LYRICS_MODE_DESKTOP; 0 until the user picks one.
extern std::atomic<int> g_lyrics_mode;
// The page counter of the music search.
extern std::atomic<int> g_search_page;
// The selected row of g_download_list.
extern std::atomic<int> g_selected_download_row;

// Gives every variable above its start value: all 0 (and the text empty), except the
// two switches g_lyrics_rendering and g_fast_lyrics_sync, which start at 1.
void init_global_variables();
// Releases what the variables hold (the downloaded text) and zeroes them again.
void free_global_variables();

// create_global_objects, then init_global_variables.
void init_globals();

}  // namespace app
