// A picture composed over the window's background in one pass: what copying the
// background into the back buffer and then drawing the picture over it gives, without
// writing the back buffer twice.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdip/gdip.h"

namespace ui {

// Sets each pixel of the area on the graphics' target to the picture's pixel drawn over
// the background's pixel at the same place, rounding as drawing the picture over a copy
// of the background rounds. The picture's top-left corner lies at (x, y) of the target;
// the area lies inside the picture's place. Only what lies within the graphics' clip is
// written. False, with nothing drawn, when the graphics cannot take it this way: a
// target or background that is not a 32-bit image of the same size, a transformation,
// or a compositing mode other than drawing over.
bool compose_over_background(gdip::Graphics& graphics, cairo_surface_t* background, const gdip::Image& picture, int x,
                             int y, const gdi::Rect& area);

}  // namespace ui
