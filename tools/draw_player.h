// The main window's pictures, drawn by draw_resources: the button strips and button
// pictures, the menu and page-tab icons, the volume plate, the default cover and the
// background.
#pragma once

#include <filesystem>

// Draws every picture of the main window as a PNG into the folder (see tools/README.md
// for the list). False when one could not be written.
bool draw_player_pictures(const std::filesystem::path& player_folder);
