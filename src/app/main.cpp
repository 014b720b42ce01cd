// Starts the player's main window.
#include "platform/win/gtk_backend.h"
#include "ui_controls/ui_module.h"
#include "ui_core/environment.h"
#include "ui_core/host_window.h"
#include "ui_core/window_helpers.h"

#include <cstdio>

int main() {
  auto backend = win::make_gtk_backend();
  if (!backend) {
    std::fprintf(stderr, "zuvo: no display could be opened (is DISPLAY set?)\n");
    return 1;
  }
  win::init(std::move(backend));
  ui::init_ui_module();
  ui::UiWindowOptions window_options;
  window_options.title = "Zuvo";
  window_options.width = 363;
  window_options.height = 470;
  const win::Hwnd window = ui::create_ui_window(window_options);
  int exit_code = 1;
  {
    ui::HostWindow host;
    ui::AttachOptions options;
    // The window's icon, its title and the close and minimize buttons.
    options.caption_flags = ui::CAPTION_ICON | ui::CAPTION_TITLE | ui::CAPTION_CLOSE | ui::CAPTION_MINIMIZE;
    options.background_colour = 0x00302820;
    host.attach(window, options);
    // Closing the window ends the program.
    host.set_message_hook([](win::Hwnd, win::Msg message, win::Wparam, win::Lparam) -> win::Lresult {
      if (message == win::WM_DESTROY) win::post_quit_message(0);
      return -1;
    });
    win::show_window(window, win::SW_SHOW);
    exit_code = win::run_message_loop();
  }
  win::shutdown();
  return exit_code;
}
