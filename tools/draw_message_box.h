// The message box's skin pictures, drawn by draw_resources.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>

// Writes one drawn picture to a PNG file; false when it cannot.
using PngWriter = std::function<bool(const std::filesystem::path&, cairo_surface_t*)>;

// Draws <pictures folder>/message_box_strip.png (the 2 x 160 background strip) and
// <pictures folder>/message_box_icons.png (the 200 x 40 icon sprite) and writes them
// with write. False when either could not be written.
bool draw_message_box_pictures(const std::filesystem::path& pictures_folder, const PngWriter& write);
