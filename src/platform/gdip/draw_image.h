// Drawing images on a Graphics.
//
// Images are drawn at their pixel size (they carry no resolution). Scaled images are
// sampled with the graphics' interpolation mode; their edge pixels extend to the edge
// of the destination, so stretched parts meet without seams. The part of a source
// rectangle outside the image draws nothing. Image edges are never smoothed, whatever
// the smoothing mode: an image covers the pixels whose centres lie in its destination.
#pragma once

#include "platform/gdip/graphics.h"
#include "platform/gdip/image.h"
#include "platform/gdip/image_attributes.h"
#include "platform/gdip/types.h"

#include <functional>

union pixman_image;  // pixman_image_t

namespace gdip {

// The whole image at its size with its top-left corner at (x, y).
Status draw_image(Graphics& graphics, const Image& image, float x, float y);
Status draw_image_i(Graphics& graphics, const Image& image, int x, int y);

// The whole image scaled into the rectangle.
Status draw_image_rect(Graphics& graphics, const Image& image, float x, float y, float width, float height);
Status draw_image_rect_i(Graphics& graphics, const Image& image, int x, int y, int width, int height);

// The source rectangle of the image scaled into the destination rectangle. A negative
// source or destination width (height) mirrors the picture horizontally (vertically).
// Only Unit::Pixel is supported. attributes may be null.
Status draw_image_rect_rect(Graphics& graphics, const Image& image, float dx, float dy, float dw, float dh,
                            float sx, float sy, float sw, float sh, Unit unit,
                            const ImageAttributes* attributes);
Status draw_image_rect_rect_i(Graphics& graphics, const Image& image, int dx, int dy, int dw, int dh, int sx,
                              int sy, int sw, int sh, Unit unit, const ImageAttributes* attributes);

// Drawing straight into a graphics' target with pixman, where that draws what cairo
// would: compose is called for each rectangle of area (device pixels) that the clip
// shows inside the target, with the target as a pixman image; each is then marked
// changed and reported drawn. False, with nothing called, when the target is not a
// plain ARGB32 image surface without a device offset.
using TargetComposer = std::function<void(pixman_image* target, const cairo_rectangle_int_t& part)>;
bool compose_into_target(Graphics& graphics, const cairo_rectangle_int_t& area, const TargetComposer& compose);

}  // namespace gdip
