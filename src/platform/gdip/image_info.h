// What an image tells about itself (raw format, type, flags, size, resolution, palette),
// and the operations that make a new picture of a whole image: thumbnails and turning
// or mirroring it in steps of 90 degrees.
#pragma once

#include "platform/gdip/image.h"
#include "platform/gdip/types.h"

#include <cstdint>
#include <memory>

namespace gdip {

enum class ImageType {
  Unknown = 0,
  Bitmap = 1,
  Metafile = 2,
};

constexpr unsigned IMAGE_FLAGS_NONE = 0;
constexpr unsigned IMAGE_FLAGS_HAS_ALPHA = 0x2;
constexpr unsigned IMAGE_FLAGS_COLOR_SPACE_RGB = 0x10;
constexpr unsigned IMAGE_FLAGS_HAS_REAL_PIXEL_SIZE = 0x2000;

// The size of a thumbnail asked for as 0 x 0.
constexpr int DEFAULT_THUMBNAIL_SIZE = 120;

enum class RotateFlipType {
  RotateNoneFlipNone = 0,
  Rotate90FlipNone = 1,
  Rotate180FlipNone = 2,
  Rotate270FlipNone = 3,
  RotateNoneFlipX = 4,
  Rotate90FlipX = 5,
  Rotate180FlipX = 6,
  Rotate270FlipX = 7,
};

Status get_image_raw_format(const Image& image, Guid& format);
// Every image here is a bitmap.
Status get_image_type(const Image& image, ImageType& type);
// IMAGE_FLAGS_HAS_ALPHA for a pixel format that may hold transparent pixels; a decoded
// image adds IMAGE_FLAGS_COLOR_SPACE_RGB and IMAGE_FLAGS_HAS_REAL_PIXEL_SIZE.
Status get_image_flags(const Image& image, unsigned& flags);
// The active frame's size in pixels.
Status get_image_dimension(const Image& image, float& width, float& height);
// {0, 0, width, height} in Unit::Pixel.
Status get_image_bounds(const Image& image, RectF& bounds, Unit& unit);

Status get_image_horizontal_resolution(const Image& image, float& dpi);
Status get_image_vertical_resolution(const Image& image, float& dpi);
// InvalidParameter unless both are finite and above 0.
Status bitmap_set_resolution(Bitmap& bitmap, float x_dpi, float y_dpi);

// A new 32bppPARGB bitmap of width x height holding the active frame scaled to it;
// 0 x 0 gives DEFAULT_THUMBNAIL_SIZE square. InvalidParameter for any other size
// below 1 or above MAX_IMAGE_SIDE.
Status get_image_thumbnail(const Image& image, int width, int height, std::unique_ptr<Image>& out);

// Turns every frame clockwise by the type's quarter turns, then mirrors it left to
// right when the type says FlipX. InvalidParameter for a type outside 0 to 7;
// WrongState while the bitmap's bits are locked.
Status image_rotate_flip(Image& image, RotateFlipType type);

// The bytes GDI+ would take for the palette: 8, and 4 a colour.
Status get_image_palette_size(const Image& image, int& size);
Status get_image_palette(const Image& image, ColorPalette& palette);
// InvalidParameter for more than MAX_PALETTE_ENTRIES colours.
Status set_image_palette(Image& image, const ColorPalette& palette);

}  // namespace gdip
