// A picture composed over the window's background in one pass: what copying the
// background into the back buffer and then drawing the picture over it gives, without
// writing the back buffer twice.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdip/gdip.h"

#include <cstdint>
#include <vector>

namespace ui {

// The background under a place with one pixel (premultiplied ARGB) drawn over it
// everywhere: where a picture in that place shows that pixel, its composition over the
// background is already here. It is kept while the background, the place and the pixel
// stay.
struct PlainUnderlay {
  gdi::Rect place;
  std::uint32_t pixel = 0;
  std::uint64_t background_version = 0;  // the version of the background it was made from
  std::vector<std::uint32_t> pixels;      // rows of place.width() pixels

  // Makes the underlay for the place and the pixel over the background, whose content
  // the version names, unless it is that one already. False (and nothing kept) when the
  // background is not a 32-bit image holding the place.
  bool prepare(cairo_surface_t* background, std::uint64_t version, const gdi::Rect& place, std::uint32_t pixel);
};

// Sets each pixel of the area on the graphics' target to the picture's pixel drawn over
// the background's pixel at the same place, rounding as drawing the picture over a copy
// of the background rounds. The picture's top-left corner lies at (x, y) of the target;
// the area lies inside the picture's place. Only what lies within the graphics' clip is
// written. False, with nothing drawn, when the graphics cannot take it this way: a
// target or background that is not a 32-bit image of the same size, a transformation,
// or a compositing mode other than drawing over. With an underlay made for the
// picture's place, the pixels showing its pixel are copied from it.
bool compose_over_background(gdip::Graphics& graphics, cairo_surface_t* background, const gdip::Image& picture, int x,
                             int y, const gdi::Rect& area, const PlainUnderlay* underlay = nullptr);

}  // namespace ui
