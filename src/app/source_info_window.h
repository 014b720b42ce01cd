// The source-information window "关于本软件音乐搜索来源地址": a logo, the music
// service's name and a description of it. The tray menu's "音乐来源" opens it
// (open_source_info_window, main_window_hook.h).
#pragma once

#include "platform/win/types.h"

#include <string_view>

namespace forms {
class Form;
}

namespace app {

// The form's name.
inline constexpr std::string_view SOURCE_INFO_WINDOW_NAME = "SourceInfoWindow";
// The name under the logo.
inline constexpr std::string_view SOURCE_SERVICE_NAME = "旋风音乐";

// SourceInfoWindow's created event.
void on_source_info_window_created(forms::Form& form);
void close_source_info_window();
// The window's message hook: only answers -1, letting every message pass. The host
// detaches itself when the window is destroyed, so the next load builds it afresh on
// the same objects.
win::Lresult source_info_message_filter(win::Hwnd window, win::Msg message, win::Wparam w, win::Lparam l);

}  // namespace app
