// The message box's skin pictures, drawn by draw_resources.
#pragma once

#include <filesystem>

// Draws <pictures folder>/message_box_strip.png (the 2 x 160 background strip) and
// <pictures folder>/message_box_icons.png (the 200 x 40 icon sprite). False when either
// could not be written.
bool draw_message_box_pictures(const std::filesystem::path& pictures_folder);
