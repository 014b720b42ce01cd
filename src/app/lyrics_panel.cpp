#include "app/lyrics_panel.h"

#include "app/audio_player.h"
#include "app/globals.h"
#include "app/lyrics_sync.h"
#include "app/playback.h"
#include "platform/audio/audio.h"
#include "platform/forms/forms.h"
#include "platform/win/win.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace app {
namespace {

// Widens the main window by the panel and takes the lyrics mode. When a song plays, the
// synchronisation that closing the panel stopped starts again, so the panel shown does
// not stand still.
void open_panel(int mode) {
  g_lyrics_mode = mode;
  bool playing = false;
  win::run_on_ui_thread([&playing] {
    forms::Form* form = forms::find("MainWindow");
    if (!form) return;
    form->width(form->width() + LYRICS_PANEL_WIDTH);
    playing = g_pause_button && g_pause_button->visible();
  });
  if (playing) start_lyrics_sync();
}

}  // namespace

// The panel reports the position at which the picked line shows; the synchronisation
// shows lines g_lyrics_offset seconds early, so the song position is that much less.
// The seek runs on the progress slider's worker: a slow media server never holds up
// the window.
void seek_to_lyrics_time(int seconds) {
  if (!g_player) return;
  const audio::Stream stream = g_stream;
  const double target = std::max(0.0, static_cast<double>(seconds) - g_lyrics_offset);
  seek_stream(stream, g_player->seconds_to_bytes(stream, target), g_pause_button && g_pause_button->visible());
}

void lyrics_offset_back() { g_lyrics_offset -= LYRICS_OFFSET_STEP; }

void lyrics_offset_forward() { g_lyrics_offset += LYRICS_OFFSET_STEP; }

void toggle_lyrics_panel() {
  bool narrowed = false;
  win::run_on_ui_thread([&narrowed] {
    forms::Form* form = forms::find("MainWindow");
    if (!form || form->width() < WIDE_WINDOW_WIDTH) return;
    form->width(NARROW_WINDOW_WIDTH);
    narrowed = true;
  });
  if (narrowed) {
    stop_lyrics_sync();
    return;
  }
  // The chosen item runs use_window_lyrics or use_desktop_lyrics.
  if (g_lyrics_mode_menu) g_lyrics_mode_menu->popup(g_main_hwnd);
}

void use_window_lyrics() { open_panel(LYRICS_MODE_WINDOW); }

void use_desktop_lyrics() { open_panel(LYRICS_MODE_DESKTOP); }

// The desktop lyrics follow the sound itself: neither the offset buttons nor the panel's
// lead apply. Seconds are rounded to nanoseconds first, so a position that is a whole
// number of milliseconds is not truncated to the one before.
void on_desktop_lyrics_timer() {
  if (!g_player || !g_desktop_lyrics) return;
  const audio::Stream stream = g_stream;
  const double seconds = g_player->bytes_to_seconds(stream, g_player->position_bytes(stream));
  if (!std::isfinite(seconds)) return;
  const double rounded = std::round(seconds * 1e9) / 1e9;
  g_desktop_lyrics->update(static_cast<std::int64_t>(rounded * 1000.0));
}

}  // namespace app
