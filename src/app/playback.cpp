#include "app/playback.h"

#include "app/audio_player.h"
#include "app/globals.h"
#include "app/lyrics_sync.h"
#include "platform/forms/forms.h"
#include "platform/shell/shell.h"
#include "platform/win/win.h"

namespace app {
namespace {

void set_playback_timer(int interval) {
  win::run_on_ui_thread([interval] {
    if (forms::Form* form = forms::find("MainWindow")) form->timer(PLAYBACK_TIMER).interval(interval);
  });
}

// Shows one of the two buttons sharing a place and hides the other, in one step on the
// UI thread: a play and a pause handler running on two workers at once cannot leave both
// buttons shown or both hidden.
void show_playing(bool playing) {
  win::run_on_ui_thread([playing] {
    if (!g_play_button || !g_pause_button) return;
    g_pause_button->visible(playing);
    g_play_button->visible(!playing);
  });
}

}  // namespace

void hide_to_tray() {
  stop_lyrics_sync();
  win::run_on_ui_thread([] {
    const win::Hwnd main = g_main_hwnd;
    if (!win::is_window(main)) return;
    win::show_window(main, shell::tray_host_available() ? win::SW_HIDE : win::SW_MINIMIZE);
  });
}

void on_play_clicked() {
  if (g_player) g_player->play(g_stream, 0);
  start_lyrics_sync();
  set_playback_timer(PLAYBACK_TIMER_INTERVAL);
  show_playing(true);
}

void on_pause_clicked() {
  set_playback_timer(0);
  stop_lyrics_sync();
  if (g_player) g_player->pause(g_stream);
  show_playing(false);
}

void play_song(SongToPlay) {}
void start_play_thread() {}
void play_previous() {}
void play_next() {}
void seek_by_slider() {}
void apply_volume_slider() {}
std::uint32_t wave_volume_value(int, int) { return 0; }
void set_wave_volume(int, int) {}
void on_playback_timer() {}
std::string format_mm_ss(int) { return {}; }
void raise_cover_picture() {}

}  // namespace app
