// The slider's skins, drawn by draw_resources: the thumb in three states and the three
// bars (track, secondary, fill).
#pragma once

#include <filesystem>

// Draws into the pictures folder: slider_thumb.png, slider_thumb_hover.png and
// slider_thumb_pressed.png (15 x 15 round knobs: white, light grey and pale green in the
// middle) and slider_track.png, slider_secondary.png and slider_fill.png (107 x 15, a
// line two pixels high in rows 6 and 7, ends rounded inside the 4-pixel left and
// 6-pixel right margins the slider keeps unscaled). False when one could not be written.
bool draw_slider_pictures(const std::filesystem::path& pictures_folder);
