// Bringing back a window of the program that is already open, instead of loading a
// second one over the same global controls.
#pragma once

#include <string_view>

namespace app {

// When the form of that name is open, shows it (restored when minimised), raises it and
// answers true; a form its created handler has not built is left hidden (still true).
// False when no such form is open, so that the caller loads it. UI thread.
bool show_open_form(std::string_view name);

}  // namespace app
