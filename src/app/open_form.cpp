#include "app/open_form.h"

#include "platform/forms/forms.h"
#include "platform/win/win.h"
#include "ui_core/framework.h"
#include "ui_core/host_window.h"

namespace app {

bool show_open_form(std::string_view name) {
  forms::Form* open = forms::find(name);
  if (!open) return false;
  const win::Hwnd window = open->handle();
  ui::HostWindow* host = ui::host_of_window(window);
  if (!host) return true;  // not built by its created handler: never shown bare
  // A window on its way out (its close animation playing) is let go at once, and the
  // caller loads it afresh.
  if (host->finish_close() && !forms::find(name)) return false;
  if (!ui::host_of_window(window)) return true;
  win::show_window(window, win::is_iconic(window) ? win::SW_RESTORE : win::SW_SHOW);
  win::set_window_pos(window, win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  win::set_foreground_window(window);
  return true;
}

}  // namespace app
