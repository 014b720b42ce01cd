#include "app/lyrics_panel.h"

namespace app {

void seek_to_lyrics_time(int) {}
void lyrics_offset_back() {}
void lyrics_offset_forward() {}
void toggle_lyrics_panel() {}
void use_window_lyrics() {}
void use_desktop_lyrics() {}
void on_desktop_lyrics_timer() {}

}  // namespace app
