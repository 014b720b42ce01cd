// The settings window "效率设置": three switches right of the main window.
//   "开启歌词渲染" (g_lyrics_rendering): the current lyric line's glow colour.
//   "使用彩色背景" (g_colour_background): a coloured main window; allows a background
//                   picture.
//   "加压歌词组件" (g_fast_lyrics_sync): the lyrics panel follows every 200 ms instead of
//                   700 ms.
// The settings take effect at once and are not saved.
#pragma once

#include <string_view>

namespace forms {
class Form;
}

namespace app {

// The form's name.
inline constexpr std::string_view SETTINGS_WINDOW_NAME = "SettingsWindow";

// The settings button: loads SettingsWindow, or shows and raises the one open. UI thread.
void open_settings_window();
// SettingsWindow's created event.
void on_settings_window_created(forms::Form& form);
void close_settings_window();
void on_lyrics_rendering_toggled();
void on_colour_background_toggled();
void on_fast_lyrics_sync_toggled();

}  // namespace app
