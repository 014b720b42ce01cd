// The main window's set-up: the created events of MainWindow and DesktopLyricsWindow.
//
// on_main_window_created turns the loaded MainWindow into a framework window and builds
// the whole player on it, on the global objects (globals.h): the desktop lyrics, the
// three switches, the host with its show and close animations and message hook, the tray
// icon, every control with its pictures, texts and colours, the three popup menus and
// the event bindings of the handlers. The lyrics panel and its buttons lie right of the
// window's width, seen only once the window is widened.
#pragma once

#include <string_view>

namespace forms {
class Form;
}

namespace app {

// The texts the window starts with.
inline constexpr std::string_view TRAY_TIP = "Zuvo音乐1.54";
inline constexpr std::string_view NO_SONG_TEXT = "未播放音乐";
inline constexpr std::string_view NO_TIME_TEXT = "00:00/00:00";
// The keyword in the search box at start: one the demo catalogue answers.
inline constexpr std::string_view SAMPLE_KEYWORD = "音乐";

// Where the desktop lyrics window starts: near the top of the screen.
inline constexpr int DESKTOP_LYRICS_TOP = 10;

// MainWindow's created event. UI thread; runs once.
void on_main_window_created(forms::Form& form);
// DesktopLyricsWindow's created event: moves the window to DESKTOP_LYRICS_TOP.
void on_desktop_lyrics_window_created(forms::Form& form);

}  // namespace app
