// The main window's message hook and its tray icon: the tray menu's commands, the tray
// icon's clicks, and the shut-down when the main window is destroyed.
#pragma once

#include "platform/win/types.h"

namespace app {

// The commands of the tray menu, sent to the main window as WM_COMMAND's wParam.
inline constexpr win::Wparam TRAY_COMMAND_SHOW = 1;          // "  显示窗口  "
inline constexpr win::Wparam TRAY_COMMAND_SOURCE_INFO = 3;   // "  音乐来源  "
inline constexpr win::Wparam TRAY_COMMAND_EXIT = 4;          // "  退出  "
inline constexpr win::Wparam TRAY_COMMAND_PLAY = 5;          // "  开始播放  "
inline constexpr win::Wparam TRAY_COMMAND_PAUSE = 6;         // "  暂停播放  "
inline constexpr win::Wparam TRAY_COMMAND_PREVIOUS = 7;      // "  上一曲  "
inline constexpr win::Wparam TRAY_COMMAND_NEXT = 8;          // "  下一曲  "

// The tray icon's actions.
inline constexpr int TRAY_ACTION_CLICK = 1;         // left button released
inline constexpr int TRAY_ACTION_DOUBLE_CLICK = 2;  // left button double click
inline constexpr int TRAY_ACTION_MENU = 3;          // right button released, or the menu key

// The hook of g_main_host: carries out the tray menu's commands and, on WM_DESTROY,
// frees the stream and the audio device, removes the tray icon and ends the message
// loop. Always answers -1, so the framework handles every message as usual. UI thread.
win::Lresult on_main_window_message(win::Hwnd window, win::Msg message, win::Wparam w, win::Lparam l);

// MainWindow's tray event: a click shows the window (as TRAY_COMMAND_SHOW); a double
// click or a right click pops the tray menu up at the cursor. UI thread.
void on_tray_icon_event(int action);

// Shows the main window again (restoring it when it was minimised) and restarts the
// lyrics synchronisation when the window is wide enough to show the lyrics panel.
void show_main_window();

// Shows SourceInfoWindow: loads it, or shows and raises the one already open. UI thread.
void open_source_info_window();

}  // namespace app
