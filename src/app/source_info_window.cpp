#include "app/source_info_window.h"

#include "platform/forms/forms.h"

namespace app {

void on_source_info_window_created(forms::Form&) {}
void close_source_info_window() {}
win::Lresult source_info_message_filter(win::Hwnd, win::Msg, win::Wparam, win::Lparam) { return -1; }

}  // namespace app
