// Image drawing used by the composition.
#pragma once

#include "platform/gdip/gdip.h"
#include "ui_core/framework.h"

#include <memory>

namespace ui {

// The whole image scaled into the rectangle.
void draw_image_rect(gdip::Graphics& graphics, const gdip::Image& image, const RectF& rect);
// The image at its own pixel size: at the rectangle's (x, y) truncated to whole pixels,
// or centred in the rectangle (offsets rounded half away from zero).
void draw_image_at(gdip::Graphics& graphics, const gdip::Image& image, const RectF& rect, bool centre = false);
// Image attributes that fade a picture to alpha / 255 (null when they cannot be made).
std::unique_ptr<gdip::ImageAttributes> alpha_attributes(int alpha);
// The whole image scaled into the rectangle at the alpha (0-255).
void draw_image_with_alpha(gdip::Graphics& graphics, const gdip::Image& image, const RectF& rect, int alpha);

}  // namespace ui
