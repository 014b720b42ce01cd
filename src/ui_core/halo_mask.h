// The halo of a glowing text as alpha alone: the text's alpha spread over the pixels
// around it, shrunk by averaging and enlarged back, which blurs it. The colour is
// applied when the halo is drawn, so one picture serves every colour of the same alpha.
//
// Each step gives the alpha that drawing the text in a colour of that alpha, composing
// the copies over each other, shrinking and enlarging with bilinear sampling would give
// the colour picture, rounding as that drawing rounds.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdip/gdip.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ui {

// An alpha picture: rows of width bytes, stride bytes apart (a multiple of 4). Outside
// its ink (empty when the whole picture is transparent) every pixel is 0; the steps
// below only work inside it.
struct AlphaPicture {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint8_t> alpha;
  gdi::Rect ink;

  AlphaPicture() = default;
  AlphaPicture(int w, int h);
  std::uint8_t at(int x, int y) const { return alpha[static_cast<std::size_t>(y) * stride + x]; }
  std::uint8_t* row(int y) { return alpha.data() + static_cast<std::size_t>(y) * stride; }
  const std::uint8_t* row(int y) const { return alpha.data() + static_cast<std::size_t>(y) * stride; }
  bool empty() const { return width <= 0 || height <= 0; }
};

// The alpha channel of an ARGB32 image surface.
AlphaPicture alpha_of(cairo_surface_t* surface);

// The picture's alpha with copies of it moved by each offset, in order, composed over
// each other (the pixels a copy leaves are transparent); the picture keeps its size.
struct PixelOffset {
  int dx;
  int dy;
};
AlphaPicture spread(const AlphaPicture& picture, const PixelOffset* offsets, int count);

// The picture shrunk to width x height (each no larger than the picture's): every pixel
// the area-weighted mean of the pixels it covers, across and then down.
AlphaPicture shrink_by_area(const AlphaPicture& picture, int width, int height);

// The picture enlarged to width x height with bilinear sampling, its edge pixels
// extended: what drawing it scaled to that size with a bilinear filter shows.
AlphaPicture enlarge_bilinear(const AlphaPicture& picture, int width, int height);

// Draws the picture in colour (its alpha times the colour's) over the graphics with its
// top-left corner at (x, y), within the clip. False, with nothing drawn, when the
// graphics cannot take it directly: a target that is not a 32-bit image, a
// transformation other than a move by whole pixels, or a compositing mode other than
// drawing over.
bool compose_alpha(gdip::Graphics& graphics, const AlphaPicture& picture, int x, int y, gdip::Argb colour);

// The picture as an ARGB bitmap in colour; null when no bitmap can be made.
std::unique_ptr<gdip::Bitmap> coloured_bitmap(const AlphaPicture& picture, gdip::Argb colour);

}  // namespace ui
