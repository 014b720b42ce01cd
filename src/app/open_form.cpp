#include "app/open_form.h"

#include "platform/forms/forms.h"
#include "platform/win/win.h"
#include "ui_core/framework.h"
#include "ui_core/host_window.h"

namespace app {
namespace {

// When the form is open, shows and raises it and answers true; a form its created
// handler has not built is left hidden (still true). False when no such form is open.
bool show_open_form(std::string_view name) {
  forms::Form* open = forms::find(name);
  if (!open) return false;
  const win::Hwnd window = open->handle();
  ui::HostWindow* host = ui::host_of_window(window);
  if (!host) return true;  // not built by its created handler: never shown bare
  // A window on its way out (its close animation playing) is let go at once, and
  // open_form loads it afresh.
  if (host->finish_close() && !forms::find(name)) return false;
  if (!ui::host_of_window(window)) return true;
  show_restored(window);
  win::set_window_pos(window, win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  win::set_foreground_window(window);
  return true;
}

}  // namespace

void show_restored(win::Hwnd window) {
  win::show_window(window, win::is_iconic(window) ? win::SW_RESTORE : win::SW_SHOW);
}

void open_form(std::string_view name) {
  if (!show_open_form(name)) forms::load(name);
}

void close_form(std::string_view name) {
  if (forms::Form* form = forms::find(name)) win::post_message(form->handle(), win::WM_CLOSE, 0, 0);
}

}  // namespace app
