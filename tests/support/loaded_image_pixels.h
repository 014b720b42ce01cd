// Reading the pixels of a LoadedImage in tests.
#pragma once

#include "gdiplus_wrappers/loaded_image.h"
#include "platform/gdip/image.h"
#include "platform/gdip/pixel.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>

namespace zuvo_test {

// Premultiplied ARGB of a pixel of a loaded picture, as its surface holds it.
inline std::uint32_t image_premultiplied_pixel(const gdiplus::LoadedImage& image, int x, int y) {
  cairo_surface_t* s = image.handle()->surface();
  cairo_surface_flush(s);
  return gdip::load_pixel(cairo_image_surface_get_data(s) +
                          static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s) + x * 4);
}

// Straight ARGB of a pixel of a loaded picture.
inline gdip::Argb image_pixel(const gdiplus::LoadedImage& image, int x, int y) {
  return gdip::unpremultiply(image_premultiplied_pixel(image, x, y));
}

// One 8-bit channel of an ARGB value: shift 24 alpha, 16 red, 8 green, 0 blue.
inline int channel(gdip::Argb colour, int shift) { return static_cast<int>(colour >> shift & 0xFF); }

}  // namespace zuvo_test
