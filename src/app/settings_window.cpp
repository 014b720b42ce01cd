#include "app/settings_window.h"

#include "app/globals.h"
#include "app/lyrics_panel.h"
#include "app/open_form.h"
#include "platform/forms/forms.h"
#include "platform/win/win.h"
#include "resources/embedded.h"
#include "ui_core/framework.h"
#include "ui_core/host_window.h"
#include "ui_core/image_helpers.h"
#include "ui_core/text_toolkit.h"
#include "ui_core/window_animation.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace app {
namespace {

// The main window's coloured background: its host's background alpha and colour.
constexpr int COLOURED_ALPHA = 254;
constexpr int GLASS_ALPHA = 1;
constexpr std::int64_t COLOURED_BACKGROUND = 0xA498EF;

// The colour the main window had before it was coloured, given back when the colour
// is switched off; -1 when it is not coloured.
std::int64_t g_colour_before = -1;

struct Switch {
  const char* caption;
  int top;
  int width;
  std::atomic<int>* setting;
  void (*handler)();
};

// Box k of the window is element k - 1 of g_settings_checkboxes.
const Switch SWITCHES[] = {
    {"开启歌词渲染", 44, 120, &g_lyrics_rendering, on_lyrics_rendering_toggled},
    {"使用彩色背景", 76, 104, &g_colour_background, on_colour_background_toggled},
    {"加压歌词组件", 108, 104, &g_fast_lyrics_sync, on_fast_lyrics_sync_toggled},
};

int checked_setting(int box) { return g_settings_checkboxes[box]->checked() ? 1 : 0; }

}  // namespace

void open_settings_window() { open_form(SETTINGS_WINDOW_NAME); }

void on_settings_window_created(forms::Form& form) {
  const win::Hwnd window = form.handle();
  const gdi::Rect main = win::get_window_rect(g_main_hwnd);
  form.left(main.left + main.width() + 2);
  form.top(main.top);
  form.visible(true);

  // Our window system has no glass of its own behind a nearly clear window: the host
  // frosts it, as the main window's.
  ui::AttachOptions options;
  options.caption_flags = ui::CAPTION_TITLE;
  options.layered_alpha = GLASS_ALPHA;
  options.blur = 1;
  g_settings_host->attach(window, options);

  ui::StripImageButton& close = *g_settings_close_button;
  close.create(window, 139, 7, 38, 22);
  close.set_image(resources::copy_of(resources::player_close_strip()), 3);
  close.bind_event(ui::UIM_CLICK, [](const ui::ControlEvent&) { close_settings_window(); });

  g_settings_host->show(ui::WINDOW_ANIM_FROM_TOP);
  g_settings_host->set_close_animation(ui::WINDOW_ANIM_FROM_BOTTOM);

  for (std::size_t i = 0; i < std::size(SWITCHES); ++i) {
    const Switch& s = SWITCHES[i];
    ui::CheckBox& box = *g_settings_checkboxes[i];
    box.create(window, 32, s.top, s.width, 28, s.caption, ui::rgb_to_argb(0xFFFFFF), {}, {}, {},
               ui::TEXT_EFFECT_OUTLINE);
    box.bind_event(ui::UIM_CLICK, [handler = s.handler](const ui::ControlEvent&) { handler(); });
    // The objects outlive the window: a box built again shows the setting in force.
    box.checked(s.setting->load() == 1);
  }
}

void close_settings_window() { close_form(SETTINGS_WINDOW_NAME); }

void on_fast_lyrics_sync_toggled() { g_fast_lyrics_sync = checked_setting(2); }

void on_lyrics_rendering_toggled() {
  g_lyrics_rendering = checked_setting(0);
  forms::Form* settings = forms::find(SETTINGS_WINDOW_NAME);
  // The panel exists already: it keeps its place and takes the new look and font.
  lyrics::LyricsViewOptions view;
  view.background_colour = ui::rgb_to_argb(0xFF8000, 20);
  view.font_size = 12;
  view.seek_callback = seek_to_lyrics_time;
  view.cursor = win::IDC_HAND;
  view.visible = true;
  if (g_lyrics_rendering != 1) view.highlight_colour = ui::rgb_to_argb(0x000000);
  g_lyrics_view->create(g_main_hwnd.load(), (settings ? settings->width() : 0) + 5, 12, 280, 445, view);
}

void on_colour_background_toggled() {
  g_colour_background = checked_setting(1);
  ui::HostWindow* host = ui::host_of_window(g_main_hwnd);
  if (!host) return;
  if (g_colour_background == 1) {
    if (host->layered_alpha != GLASS_ALPHA) return;
    host->layered_alpha = COLOURED_ALPHA;
    g_colour_before = host->background_colour;
    g_main_host->render(std::vector<std::uint8_t>{}, COLOURED_BACKGROUND);
    return;
  }
  host->layered_alpha = GLASS_ALPHA;
  // Back to the window's own colour: the resize renders it again at the glass's alpha.
  if (g_colour_before != -1) host->background_colour = std::exchange(g_colour_before, -1);
  forms::Form* main = forms::find("MainWindow");
  if (!main) return;
  const int height = main->height();
  main->height(height + 1);
  main->height(height);
}

}  // namespace app
