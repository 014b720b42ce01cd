// The transport controls of the main window and hiding it to the tray.
//
// Whether a song plays is read from the buttons: the pause button visible means a song
// plays, the play button visible means none does; exactly one of them is visible. The
// handlers may run on the UI thread (button clicks) or on a worker (the tray menu's
// commands): what they do to windows and controls runs on the UI thread.
#pragma once

namespace app {

// The name of the main window's playback timer, which ticks once a second while a song
// plays.
inline constexpr const char* PLAYBACK_TIMER = "时钟1";
inline constexpr int PLAYBACK_TIMER_INTERVAL = 1000;

// The close button: stops the lyrics synchronisation and hides the main window; where
// nothing shows tray icons (so a hidden window could not come back) it minimises the
// window instead. Playback goes on.
void hide_to_tray();

// Resumes the current stream, starts the lyrics synchronisation and the playback timer,
// and shows the pause button in place of the play button.
void on_play_clicked();
// Stops the playback timer and the lyrics synchronisation, pauses the current stream,
// and shows the play button in place of the pause button.
void on_pause_clicked();

// Plays the row above / below the current one of the search results, and plays the
// selected row. They do nothing until the play thread exists.
void play_previous();
void play_next();
void start_play_thread();

}  // namespace app
