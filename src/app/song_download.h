// The search list's context menu and its download command, and the view-downloads
// button.
#pragma once

#include "ui_core/framework.h"

#include <string_view>

namespace app {

inline constexpr std::string_view NO_ROW_SELECTED_MESSAGE = "请先播放你要下载的歌曲才能下载！";
inline constexpr std::string_view EMPTY_TITLE_MESSAGE = "你还没有点击某一首歌曲哦= =";
inline constexpr std::string_view DOWNLOAD_MESSAGE_TITLE = "我去";

// Right button pressed on g_search_list (which has selected the row under it): the
// menu g_search_list_menu at the cursor; none below the last row.
void show_search_list_menu(const ui::ControlEvent& press);
// "  下载此歌曲  ": shows the downloader and a new-task window for the selected song
// (address: its media URL, name: its title + ".mp3").
void download_current_song();

}  // namespace app
