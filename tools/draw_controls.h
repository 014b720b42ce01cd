// The controls' pictures, drawn by draw_resources: the glow button's glyph cells and
// the check box's frames.
#pragma once

#include <filesystem>

// Draws <pictures folder>/glow_button_sprite.png (55 x 28: the normal, hover, pressed
// and spare glyph cells, 13 x 28 each at x 0, 14, 28, 42) and
// <pictures folder>/check_box_sprite.png (68 x 17: unchecked, unchecked under the
// mouse, checked, checked under the mouse, 17 x 17 each). False when either could not
// be written.
bool draw_control_pictures(const std::filesystem::path& pictures_folder);
