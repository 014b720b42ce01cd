// The handlers around the lyrics: the panel's seek callback, the two offset buttons, the
// panel button with its lyrics-mode menu, and the desktop lyrics' timer.
#pragma once

#include <string_view>

namespace app {

// The main window's width with the panel closed, and what choosing a mode adds.
inline constexpr int NARROW_WINDOW_WIDTH = 363;
inline constexpr int LYRICS_PANEL_WIDTH = 300;
// The timer that draws the desktop lyrics five times a second once a lyrics file was
// loaded for them.
inline constexpr const char* DESKTOP_LYRICS_TIMER = "时钟2";
inline constexpr int DESKTOP_LYRICS_TIMER_INTERVAL = 200;
// The step of the offset buttons, in seconds.
inline constexpr int LYRICS_OFFSET_STEP = 2;

// The lyrics panel's seek callback: moves the player to whole seconds of the song, less
// the offset buttons' seconds, on the seek worker.
void seek_to_lyrics_time(int seconds);
// The offset buttons: the panel shows the lyrics 2 s earlier / later.
void lyrics_offset_back();
void lyrics_offset_forward();
// The panel button: narrows a wide window (stopping the synchronisation), or offers the
// lyrics-mode menu on a narrow one.
void toggle_lyrics_panel();
// The lyrics-mode menu's items: take the mode and widen the window by the panel.
void use_window_lyrics();
void use_desktop_lyrics();
// Timer "时钟2": the desktop lyrics at the play position.
void on_desktop_lyrics_timer();

}  // namespace app
