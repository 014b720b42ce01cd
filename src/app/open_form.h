// Opening and closing the program's side windows: a window that is already open is
// brought back instead of loading a second one over the same global controls.
#pragma once

#include "platform/win/types.h"

#include <string_view>

namespace app {

// Shows a window, restoring it first when it is minimised.
void show_restored(win::Hwnd window);

// Loads the form of that name, or, when it is open, shows it (restored when minimised)
// and raises it; an open form its created handler has not built is left hidden. UI
// thread.
void open_form(std::string_view name);

// Asks the form of that name to close (posts WM_CLOSE) when it is open. UI thread.
void close_form(std::string_view name);

}  // namespace app
