// Starts the player's main window.
#include "platform/win/gtk_backend.h"
#include "ui_core/host_window.h"

#include <cstdio>

namespace {

constexpr const char* WINDOW_CLASS = "Vu_RazadeDA";

// A plain coloured panel: the simplest control, painting its bitmap once.
class Panel final : public ui::ControlBase {
 public:
  explicit Panel(gdip::Argb colour) : colour_(colour) {}
  ~Panel() override { destroy(); }
  ui::Lresult handle_message(ui::Msg message, ui::Wparam, ui::Lparam) override {
    if (message != win::WM_PAINT || !graphics()) return -1;
    gdip::graphics_clear(*graphics(), colour_);
    return 0;
  }

 private:
  gdip::Argb colour_;
};

}  // namespace

int main() {
  auto backend = win::make_gtk_backend();
  if (!backend) {
    std::fprintf(stderr, "zuvo: no display could be opened (is DISPLAY set?)\n");
    return 1;
  }
  win::init(std::move(backend));
  win::register_class({WINDOW_CLASS, {}, win::CS_DBLCLKS, win::IDC_ARROW});
  const win::Hwnd window =
      win::create_window(0, WINDOW_CLASS, "Zuvo", win::WS_OVERLAPPEDWINDOW, 200, 120, 363, 470);
  int exit_code = 1;
  {
    ui::HostWindow host;
    ui::AttachOptions options;
    options.caption_flags = 0;
    options.background_colour = 0x00302820;
    host.attach(window, options);
    // Closing the window ends the program.
    host.set_message_hook([](win::Hwnd, win::Msg message, win::Wparam, win::Lparam) -> win::Lresult {
      if (message == win::WM_DESTROY) win::post_quit_message(0);
      return -1;
    });
    Panel header(0xFF3A7BD5), body(0xFF2A2E3A);
    header.create(window, {0, 0, 363, 60}, ui::TYPE_PICTURE_BOX, true, false);
    body.create(window, {12, 72, 339, 386}, ui::TYPE_PICTURE_BOX, true, false);
    host.render();
    win::show_window(window, win::SW_SHOW);
    exit_code = win::run_message_loop();
  }
  win::shutdown();
  return exit_code;
}
