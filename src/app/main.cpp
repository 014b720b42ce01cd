// Starts the player's main window.
#include "platform/win/gtk_backend.h"
#include "ui_controls/ui_module.h"
#include "ui_core/environment.h"
#include "ui_core/host_window.h"
#include "ui_core/paint.h"
#include "ui_core/text_toolkit.h"
#include "ui_core/window_helpers.h"

#include <cstdio>

namespace {

// A caption painted with the framework's glowing text.
class Caption final : public ui::ControlBase {
 public:
  explicit Caption(std::string text) : text_(std::move(text)) {}
  ~Caption() override { destroy(); }
  ui::Lresult handle_message(ui::Msg message, ui::Wparam, ui::Lparam) override {
    if (message != win::WM_PAINT && message != ui::UIM_BACKGROUND_CHANGED) return -1;
    ui::PaintContext context;
    if (!ui::begin_paint(*this, context, {}, true)) return 0;
    ui::RectF box = context.rect;
    ui::draw_text_glow(*context.graphics, box, text_, ui::g_default_font.get(), 0xFFFFFFFF, nullptr,
                       ui::TEXT_EFFECT_GLOW);
    ui::end_paint(*this, context);
    return 0;
  }

 private:
  std::string text_;
};

}  // namespace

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
    options.caption_flags = 0;
    options.background_colour = 0x00302820;
    host.attach(window, options);
    // Closing the window ends the program.
    host.set_message_hook([](win::Hwnd, win::Msg message, win::Wparam, win::Lparam) -> win::Lresult {
      if (message == win::WM_DESTROY) win::post_quit_message(0);
      return -1;
    });
    Caption title("Zuvo");
    title.create(window, {20, 18, 323, 24}, ui::TYPE_TEXT_LABEL, true, false);
    host.render();
    win::show_window(window, win::SW_SHOW);
    exit_code = win::run_message_loop();
  }
  win::shutdown();
  return exit_code;
}
