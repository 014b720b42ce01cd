// Free helpers over pictures, colours and regions that the framework's painting uses.
// They keep no state; any thread may call them.
#pragma once

#include "platform/gdip/gdip.h"
#include "platform/win/win.h"
#include "ui_core/framework.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace ui {

// A picture carried as bytes (PNG, JPEG, BMP, GIF or ICO) decoded into a bitmap in
// PixelFormat32bppARGB that depends on nothing else. without_signature: the bytes are
// a PNG stored without its 8-byte signature, which is put back first. A GIF keeps all
// its frames with their delays, an icon all its sizes (gdip/image_decode.h). Null for
// empty bytes and for bytes that do not decode.
std::unique_ptr<gdip::Bitmap> image_from_bytes(std::span<const std::uint8_t> bytes, bool without_signature = false);

// Releases the picture and empties the variable; nothing for an empty one.
void dispose_image(std::unique_ptr<gdip::Image>& image);
void dispose_image(std::unique_ptr<gdip::Bitmap>& image);

// The picture's size in pixels; 0 for none.
int image_width(const gdip::Image* image);
int image_height(const gdip::Image* image);

// The source rectangle of the picture (the whole picture when source is null) drawn
// scaled into the destination. Nothing for no picture.
void draw_image_part(gdip::Graphics& graphics, const gdip::Image* image, const RectF& destination,
                     const RectF* source = nullptr, const gdip::ImageAttributes* attributes = nullptr);

// The picture stretched into the destination with its four corners unscaled. centre is
// the stretchable middle in picture pixels: the corners are centre.x (left) and centre.y
// (top) wide and high, the rest of the picture beyond the centre the right and bottom.
// Every coordinate is truncated toward zero. A part left with no width or height (a
// destination smaller than the corners) is not drawn. alpha 0 to 254 fades the picture;
// any other value, or none, draws it as it is. Nothing for no picture.
void draw_image_nine_grid(gdip::Graphics& graphics, const gdip::Image* image, const RectF& destination,
                          const RectF& centre, std::optional<int> alpha = {});

// A PixelFormat32bppARGB copy of an icon's picture, alpha included; null for no icon.
std::unique_ptr<gdip::Bitmap> icon_to_bitmap(const win::Icon& icon);

// A colour value 0x00BBGGRR as an ARGB value. The alpha's low byte is used; no alpha,
// or 255, gives 254: these conversions never make a fully opaque colour.
gdip::Argb rgb_to_argb(std::uint32_t colour, std::optional<int> alpha = {});
// An ARGB value as a colour value 0x00BBGGRR; its alpha goes to alpha.
std::uint32_t colour_from_argb(gdip::Argb argb, std::uint8_t& alpha);

// Fills x, y, width - 1, height - 1 with a solid colour: one pixel short on the right
// and the bottom.
void fill_rect_f(gdip::Graphics& graphics, const RectF& rect, gdip::Argb colour);

// The height of one line of the font's text in the graphics' pixels
// (gdip::get_font_height); 0 for no font.
float font_height(const gdip::Graphics& graphics, const gdip::Font* font);

// Given an alignment: sets the format's horizontal alignment to it and returns it. Not
// given: the alignment in force. Near (0) for no format.
gdip::StringAlignment string_format_alignment(gdip::StringFormat* format,
                                              std::optional<gdip::StringAlignment> alignment = {});

// Releases the font and empties the variable.
void gdip_delete_font(std::unique_ptr<gdip::Font>& font);

// A region copied from a GDI region; null for none. The caller owns it.
std::unique_ptr<gdip::Region> region_from_hrgn(const cairo_region_t* hrgn);
// Releases the region and empties the variable.
void delete_region(std::unique_ptr<gdip::Region>& region);

}  // namespace ui
