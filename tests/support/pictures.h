// Small pictures made by the tests themselves.
#pragma once

#include "platform/gdip/image.h"
#include "platform/gdip/pixel.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zuvo_test {

using Bytes = std::vector<std::uint8_t>;

inline cairo_status_t append_png_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<Bytes*>(closure)->insert(static_cast<Bytes*>(closure)->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// A PNG of width x height straight ARGB pixels given row by row; one pixel given
// fills the whole picture.
inline Bytes png_bytes(int width, int height, const std::vector<std::uint32_t>& pixels) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t i = pixels.size() == 1 ? 0 : static_cast<std::size_t>(y * width + x);
      const std::uint32_t p = gdip::premultiply(pixels[i]);
      std::memcpy(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4, &p, 4);
    }
  cairo_surface_mark_dirty(s);
  Bytes bytes;
  EXPECT_EQ(cairo_surface_write_to_png_stream(s, append_png_bytes, &bytes), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
  return bytes;
}

// The pixel's straight ARGB value; a pixel outside the bitmap fails the test.
inline gdip::Argb pixel_at(const gdip::Bitmap& bitmap, int x, int y) {
  gdip::Argb colour = 0;
  EXPECT_EQ(gdip::bitmap_get_pixel(bitmap, x, y, colour), gdip::Status::Ok) << "pixel " << x << ", " << y;
  return colour;
}

// Straight ARGB colours whose four channels each differ by at most the tolerance.
inline ::testing::AssertionResult near_colour(std::uint32_t actual, std::uint32_t expected, int tolerance) {
  for (const int shift : {24, 16, 8, 0}) {
    const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not within " << std::dec << tolerance
                                           << " of 0x" << std::hex << expected;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace zuvo_test
