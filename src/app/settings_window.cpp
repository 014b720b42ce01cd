#include "app/settings_window.h"

#include "platform/forms/forms.h"

namespace app {

void open_settings_window() {}
void on_settings_window_created(forms::Form&) {}
void close_settings_window() {}
void on_lyrics_rendering_toggled() {}
void on_colour_background_toggled() {}
void on_fast_lyrics_sync_toggled() {}

}  // namespace app
