// GDI regions: sets of whole-pixel rectangles (cairo_region_t), right and bottom edges
// exclusive, as window shapes and clips use them.
#pragma once

#include "platform/gdi/gdi.h"

#include <cairo.h>

#include <cstdint>
#include <memory>

namespace gdi {

struct RegionRelease {
  void operator()(cairo_region_t* r) const { cairo_region_destroy(r); }
};
// An owned region; null stands for "no region".
using RegionPtr = std::unique_ptr<cairo_region_t, RegionRelease>;

// What the region operations answer: the kind of region left, or ERROR.
constexpr int REGION_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// combine_rgn modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// The rectangle {left, top, right, bottom}; swapped edges are put in order. Empty when
// either side is 0. Coordinates beyond 2^27 either way are clamped to it.
RegionPtr create_rect_rgn(int left, int top, int right, int bottom);
RegionPtr create_rect_rgn_indirect(const Rect& rect);
// The rectangle with each corner cut to a quarter of an ellipse corner_width wide and
// corner_height high (clamped to the rectangle), rasterised into one rectangle per
// scanline of the corners: a pixel of a corner row is inside when its centre lies in
// the ellipse. A corner size of 0 or 1 gives the plain rectangle. Null (no region) for
// a corner more than 2^17 pixels high, which would take too many rectangles.
RegionPtr create_round_rect_rgn(int left, int top, int right, int bottom, int corner_width, int corner_height);
// The pixels whose centres lie in the ellipse inscribed in the rectangle.
RegionPtr create_elliptic_rgn(int left, int top, int right, int bottom);

// The pixels of the bitmap whose alpha is at least min_alpha, as a region of runs:
// the shape a window takes from its picture.
RegionPtr region_from_alpha(Bitmap& picture, std::uint8_t min_alpha);
// The same for the pixels inside area only (clipped to the bitmap).
RegionPtr region_from_alpha(Bitmap& picture, std::uint8_t min_alpha, const Rect& area);

// dest becomes src1 combined with src2 by mode (src2 is not read for RGN_COPY); dest may
// be one of the sources. The kind of the result, or REGION_ERROR (dest unchanged) for
// a null region, an unknown mode or no memory.
int combine_rgn(cairo_region_t* dest, const cairo_region_t* src1, const cairo_region_t* src2, int mode);
// Moves the region; the kind of the result.
int offset_rgn(cairo_region_t* region, int dx, int dy);
// The bounding box ({0, 0, 0, 0} when empty); the kind of the region.
int get_rgn_box(const cairo_region_t* region, Rect& box);
bool pt_in_region(const cairo_region_t* region, int x, int y);
bool rect_in_region(const cairo_region_t* region, const Rect& rect);
bool equal_rgn(const cairo_region_t* a, const cairo_region_t* b);
// An independent copy; null for null.
RegionPtr copy_rgn(const cairo_region_t* region);

}  // namespace gdi
