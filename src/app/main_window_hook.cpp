#include "app/main_window_hook.h"

#include "app/audio_player.h"
#include "app/globals.h"
#include "app/lyrics_sync.h"
#include "app/open_form.h"
#include "app/playback.h"
#include "app/source_info_window.h"
#include "app/workers.h"
#include "platform/shell/shell.h"
#include "platform/win/win.h"

namespace app {
namespace {

void run_on_worker(const char* name, void (*handler)()) {
  start_worker(name, [handler](std::stop_token) { handler(); });
}

void on_command(win::Wparam command) {
  switch (command) {
    case TRAY_COMMAND_SHOW:
      show_main_window();
      break;
    case TRAY_COMMAND_SOURCE_INFO:
      open_source_info_window();
      break;
    case TRAY_COMMAND_EXIT:
      win::post_message(g_main_hwnd, win::WM_CLOSE, 0, 0);
      break;
    case TRAY_COMMAND_PLAY:
      if (g_play_button && g_play_button->visible()) run_on_worker("play", on_play_clicked);
      break;
    case TRAY_COMMAND_PAUSE:
      if (g_pause_button && g_pause_button->visible()) run_on_worker("pause", on_pause_clicked);
      break;
    case TRAY_COMMAND_PREVIOUS:
      run_on_worker("previous", play_previous);
      break;
    case TRAY_COMMAND_NEXT:
      run_on_worker("next", play_next);
      break;
    default:
      break;
  }
}

void on_destroy(win::Hwnd window) {
  if (g_player) {
    g_player->free_stream(g_stream.exchange(0));
    g_player->free_device();
  }
  shell::set_tray_icon(window, {}, {});
  win::post_quit_message(0);
}

}  // namespace

win::Lresult on_main_window_message(win::Hwnd window, win::Msg message, win::Wparam w, win::Lparam) {
  if (message == win::WM_COMMAND) on_command(w);
  else if (message == win::WM_DESTROY) on_destroy(window);
  return -1;
}

void on_tray_icon_event(int action) {
  if (action == TRAY_ACTION_CLICK) {
    show_main_window();
  } else if (action == TRAY_ACTION_DOUBLE_CLICK || action == TRAY_ACTION_MENU) {
    if (g_tray_menu) g_tray_menu->popup(g_main_hwnd);
  }
}

void show_main_window() {
  const win::Hwnd main = g_main_hwnd;
  if (!win::is_window(main)) return;
  show_restored(main);
  if (win::get_window_rect(main).width() >= WIDE_WINDOW_WIDTH) start_lyrics_sync();
}

void open_source_info_window() { open_form(SOURCE_INFO_WINDOW_NAME); }

}  // namespace app
