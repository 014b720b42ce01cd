#include "platform/gdip/gdip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace gdip {
namespace {

std::unique_ptr<Bitmap> blank(int width, int height) {
  std::unique_ptr<Bitmap> b;
  EXPECT_EQ(create_bitmap_from_scan0(width, height, 0, PIXEL_FORMAT_32BPP_ARGB, nullptr, b), Status::Ok);
  return b;
}

int alpha(const Bitmap& b, int x, int y) {
  Argb c = 0;
  bitmap_get_pixel(b, x, y, c);
  return static_cast<int>(c >> 24);
}

long total_alpha(const Bitmap& b) {
  long sum = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) sum += alpha(b, x, y);
  return sum;
}

TEST(GdipBlur, ADotSpreadsSymmetricallyAndKeepsItsWeight) {
  auto b = blank(31, 31);
  for (int y = 14; y <= 16; ++y)
    for (int x = 14; x <= 16; ++x) bitmap_set_pixel(*b, x, y, 0xFFFFFFFF);
  const long before = total_alpha(*b);
  ASSERT_EQ(blur(*b, 6, false), Status::Ok);

  EXPECT_LT(alpha(*b, 15, 15), 255);
  EXPECT_GT(alpha(*b, 15, 15), alpha(*b, 17, 15));
  EXPECT_GT(alpha(*b, 19, 15), 0);  // spread beyond the dot
  EXPECT_EQ(alpha(*b, 15, 2), 0);   // but not far
  for (int d = 1; d <= 8; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(alpha(*b, 15 + d, 15), alpha(*b, 15 - d, 15));
    EXPECT_EQ(alpha(*b, 15, 15 + d), alpha(*b, 15, 15 - d));
    EXPECT_EQ(alpha(*b, 15 + d, 15), alpha(*b, 15, 15 + d));
    EXPECT_EQ(alpha(*b, 15 + d, 15 + d), alpha(*b, 15 - d, 15 - d));
  }
  EXPECT_NEAR(total_alpha(*b), before, before * 0.03);
  // Colour stays white where there is any coverage (premultiplied all along).
  Argb c = 0;
  bitmap_get_pixel(*b, 18, 15, c);
  EXPECT_GE(c & 0xFF, 250u);
}

TEST(GdipBlur, EdgesRepeatAndAreasLimitIt) {
  // An opaque picture stays opaque to its edges: the pixels beyond are its own.
  auto full = blank(12, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) bitmap_set_pixel(*full, x, y, 0xFF204060);
  blur(*full, 8, true);
  for (auto [x, y] : {std::pair{0, 0}, {11, 0}, {0, 11}, {6, 6}}) {
    Argb c = 0;
    bitmap_get_pixel(*full, x, y, c);
    EXPECT_EQ(c, 0xFF204060u) << x << "," << y;
  }

  // Only the area is changed, and it reads nothing outside itself.
  auto b = blank(20, 10);
  bitmap_set_pixel(*b, 4, 5, 0xFF000000);
  bitmap_set_pixel(*b, 14, 5, 0xFF000000);
  const gdi::Rect left{0, 0, 10, 10};
  ASSERT_EQ(blur(*b, 4, false, &left), Status::Ok);
  EXPECT_LT(alpha(*b, 4, 5), 255);
  EXPECT_EQ(alpha(*b, 14, 5), 255);
  EXPECT_EQ(alpha(*b, 13, 5), 0);
  EXPECT_EQ(alpha(*b, 9, 5), 0);  // the dot at 14 did not leak in

  EXPECT_EQ(blur(*b, -1, false), Status::InvalidParameter);
  EXPECT_EQ(blur(*b, 300, false), Status::InvalidParameter);
  const gdi::Rect outside{30, 0, 40, 10};
  EXPECT_EQ(blur(*b, 4, false, &outside), Status::InvalidParameter);
}

// A picture of premultiplied pixels from a fixed pseudo-random sequence: two
// thirds transparent, the rest of any alpha with colours up to it.
std::unique_ptr<Bitmap> speckled(int width, int height) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
  std::uint32_t state = 12345;
  const auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const std::uint32_t a = next() % 3 == 0 ? next() % 256 : 0;
    std::uint32_t pixel = a << 24;
    for (int shift : {16, 8, 0}) pixel |= next() % (a + 1) << shift;  // one after the other
    std::memcpy(&bytes[i], &pixel, 4);
  }
  std::unique_ptr<Bitmap> b;
  EXPECT_EQ(create_bitmap_from_scan0(width, height, width * 4, PIXEL_FORMAT_32BPP_PARGB, bytes.data(), b),
            Status::Ok);
  return b;
}

// FNV-1a over the picture's pixel bytes, row by row.
std::uint64_t pixel_hash(const Bitmap& b) {
  cairo_surface_flush(b.surface());
  const std::uint8_t* data = cairo_image_surface_get_data(b.surface());
  const int stride = cairo_image_surface_get_stride(b.surface());
  std::uint64_t hash = 14695981039346656037ull;
  for (int y = 0; y < b.height(); ++y)
    for (int i = 0; i < b.width() * 4; ++i)
      hash = (hash ^ data[static_cast<std::ptrdiff_t>(y) * stride + i]) * 1099511628211ull;
  return hash;
}

TEST(GdipBlur, ExactPixelsOfKnownPictures) {
  // Pinned results: a change of the blur's arithmetic (box widths, rounding,
  // the edge pixels, the area) changes them.
  struct Case {
    int width, height;
    float radius;
    gdi::Rect area;  // empty: the whole picture
    std::uint64_t hash;
  };
  const Case cases[] = {
      {600, 45, 3, {}, 15718155109764708396ull},  // a lyric line's glow
      {37, 23, 10, {}, 5626695301236722664ull},
      {50, 9, 60, {}, 1960206663651127229ull},  // boxes wider than the picture
      {13, 7, 255, {}, 589853091726829308ull},
      {29, 17, 1.2f, {}, 12408022091436143038ull},  // boxes of width 1 and 3
      {1, 20, 5, {}, 17910154472019692367ull},
      {20, 1, 5, {}, 17910154472019692367ull},  // a row blurs as the column of the same pixels
      {40, 30, 7, {5, 3, 25, 20}, 18007754169655419007ull},  // an area inside the picture
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " radius " << c.radius);
    auto b = speckled(c.width, c.height);
    ASSERT_EQ(blur(*b, c.radius, true, c.area.empty() ? nullptr : &c.area), Status::Ok);
    EXPECT_EQ(pixel_hash(*b), c.hash);
  }
}

TEST(GdipEffect, BlurEffectObject) {
  std::unique_ptr<Effect> effect;
  EXPECT_EQ(create_effect(Guid{1, 2, 3, {}}, effect), Status::NotImplemented);
  EXPECT_EQ(effect, nullptr);
  ASSERT_EQ(create_effect(BLUR_EFFECT_GUID, effect), Status::Ok);
  unsigned size = 0;
  get_effect_parameter_size(*effect, size);
  EXPECT_EQ(size, 8u);
  ASSERT_EQ(set_effect_parameters(*effect, {5, true}), Status::Ok);
  BlurParams params;
  get_effect_parameters(*effect, params);
  EXPECT_EQ(params, (BlurParams{5, true}));
  EXPECT_EQ(set_effect_parameters(*effect, {-2, false}), Status::InvalidParameter);

  // Applying it is the same blur.
  auto a = blank(15, 15), b = blank(15, 15);
  bitmap_set_pixel(*a, 7, 7, 0xFFFF0000);
  bitmap_set_pixel(*b, 7, 7, 0xFFFF0000);
  ASSERT_EQ(bitmap_apply_effect(*a, *effect, nullptr), Status::Ok);
  blur(*b, 5, true);
  for (int x = 0; x < 15; ++x) EXPECT_EQ(alpha(*a, x, 7), alpha(*b, x, 7)) << x;
  EXPECT_LT(alpha(*a, 7, 7), 255);
}

}  // namespace
}  // namespace gdip
