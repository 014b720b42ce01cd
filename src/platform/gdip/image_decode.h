// Decoding pictures from bytes in memory: PNG, JPEG, BMP, GIF (every frame) and ICO
// (every size), with gdk-pixbuf.
//
// The format is recognised by its signature, never by a name; other formats (TIFF,
// SVG, ...) are refused. Decoding happens wholly while loading: the image keeps no
// reference to the bytes. Formats without alpha give opaque pixels.
//
// Pictures are untrusted (covers come from the network). Damaged or truncated bytes
// fail with InvalidParameter: a PNG must run whole to its end chunk and a BMP hold every
// row its header declares; a JPEG or GIF cut after its last picture data (only its end
// marker lost) still gives the whole picture. A GIF image that the logical screen does
// not wholly hold, or that has no pixels, makes the file fail. A picture is refused with OutOfMemory before its pixels
// are allocated when a side exceeds MAX_IMAGE_SIDE or its pixels, summed over all its
// frames, exceed MAX_IMAGE_PIXELS (256 MiB of ARGB32), or when it has more than
// MAX_IMAGE_FRAMES frames.
//
// What each format gives:
// - PNG: one page; PixelFormat32bppARGB with an alpha channel or transparency, the
//   indexed formats for palette pictures, PixelFormat24bppRGB otherwise.
// - JPEG: one page, PixelFormat24bppRGB.
// - BMP: one page; the format of its bit count (the indexed formats, 16bppRGB555,
//   24bppRGB, 32bppRGB with the fourth byte ignored), 32bppARGB when a bit-field alpha
//   mask gives real transparency.
// - GIF: FRAME_DIMENSION_TIME, one frame per image of the file as it shows composed on
//   the logical screen, PixelFormat8bppIndexed; the property PROPERTY_TAG_FRAME_DELAY
//   (Long per frame, hundredths of a second as stored, 0 kept) and, when the file has
//   a looping extension, PROPERTY_TAG_LOOP_COUNT (Short).
// - ICO: FRAME_DIMENSION_PAGE, one frame per distinct size in the file's order (of
//   entries with the same size, the one with the most colours), PixelFormat32bppARGB;
//   the active frame is the largest size. Entries may hold a DIB of any bit count or a
//   PNG.
#pragma once

#include "platform/gdip/image.h"
#include "platform/gdip/types.h"

#include <cstdint>
#include <memory>
#include <span>

namespace gdip {

constexpr int MAX_IMAGE_SIDE = 16384;
constexpr long long MAX_IMAGE_PIXELS = 64LL * 1024 * 1024;
constexpr int MAX_IMAGE_FRAMES = 10000;

// GdipLoadImageFromStream over bytes in memory.
Status load_image_from_memory(std::span<const std::uint8_t> bytes, std::unique_ptr<Image>& out);
// GdipCreateBitmapFromStream over bytes in memory: the same decoding.
Status create_bitmap_from_memory(std::span<const std::uint8_t> bytes, std::unique_ptr<Bitmap>& out);

// Makes the frame closest to a wanted size active, for icons with several sizes: the
// smallest frame whose width and height both reach wanted_pixels, else the largest.
// InvalidParameter when wanted_pixels < 1.
Status select_icon_size(Image& image, int wanted_pixels);

}  // namespace gdip
