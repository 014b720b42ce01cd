// Small pictures made by the tests themselves.
#pragma once

#include "platform/gdip/image.h"
#include "platform/gdip/pixel.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <optional>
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

// The channels of an ARGB pixel.
inline int alpha(std::uint32_t p) { return int(p >> 24); }
inline int red(std::uint32_t p) { return int((p >> 16) & 0xFF); }
inline int green(std::uint32_t p) { return int((p >> 8) & 0xFF); }
inline int blue(std::uint32_t p) { return int(p & 0xFF); }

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

namespace detail {
inline void put_le16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
}  // namespace detail

// A GIF89a of width x height with a palette of four colours, a looping extension when
// loop is given, and the images in order, each with its graphic control extension
// (delay in hundredths of a second, transparent index, disposal). Each image is
// LZW-coded with a clear code before every second pixel, so the codes stay 3 bits wide.
inline constexpr gdip::Argb GIF_PALETTE[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
struct GifImage {
  int left, top, width, height;
  std::vector<std::uint8_t> indices;
  std::uint16_t delay;
  int transparent = -1;
  int disposal = 0;  // 2: restore to the background, 3: restore to the previous
};

inline Bytes gif_bytes(int width, int height, const std::vector<GifImage>& images, std::optional<std::uint16_t> loop) {
  Bytes b{'G', 'I', 'F', '8', '9', 'a'};
  detail::put_le16(b, width);
  detail::put_le16(b, height);
  b.insert(b.end(), {0x81, 0, 0});  // global table of 4 entries
  for (gdip::Argb c : GIF_PALETTE) b.insert(b.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
  if (loop) {
    b.insert(b.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1});
    detail::put_le16(b, *loop);
    b.push_back(0);
  }
  for (const GifImage& image : images) {
    b.insert(b.end(), {0x21, 0xF9, 4, std::uint8_t((image.disposal << 2) | (image.transparent >= 0 ? 1 : 0))});
    detail::put_le16(b, image.delay);
    b.insert(b.end(), {std::uint8_t(image.transparent >= 0 ? image.transparent : 0), 0});
    b.push_back(0x2C);
    for (int v : {image.left, image.top, image.width, image.height}) detail::put_le16(b, v);
    b.insert(b.end(), {0, 2});  // no local table; minimum code size 2
    std::vector<int> codes;
    for (std::size_t i = 0; i < image.indices.size(); ++i) {
      if (i % 2 == 0) codes.push_back(4);  // clear
      codes.push_back(image.indices[i]);
    }
    codes.push_back(5);  // end of information
    Bytes data;
    std::uint32_t bits = 0;
    int count = 0;
    for (int code : codes) {
      bits |= static_cast<std::uint32_t>(code) << count;
      for (count += 3; count >= 8; count -= 8, bits >>= 8) data.push_back(static_cast<std::uint8_t>(bits));
    }
    if (count > 0) data.push_back(static_cast<std::uint8_t>(bits));
    for (std::size_t i = 0; i < data.size(); i += 255) {
      const std::size_t n = std::min<std::size_t>(255, data.size() - i);
      b.push_back(static_cast<std::uint8_t>(n));
      b.insert(b.end(), data.begin() + i, data.begin() + i + n);
    }
    b.push_back(0);
  }
  b.push_back(0x3B);
  return b;
}

}  // namespace zuvo_test
