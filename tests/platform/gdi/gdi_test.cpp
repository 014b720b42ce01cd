#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace gdi {
namespace {

constexpr std::uint32_t BLUE = 0xFF0000FF;
constexpr std::uint32_t RED = 0xFFFF0000;

void set_pixel(Bitmap& bitmap, int x, int y, std::uint32_t premultiplied) {
  std::uint8_t* row = bitmap.bits() + static_cast<std::ptrdiff_t>(y) * bitmap.stride();
  std::memcpy(row + x * 4, &premultiplied, 4);
  bitmap.mark_dirty();
}

BitmapPtr make_bitmap(int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
  auto bitmap = create_dib_section(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) set_pixel(*bitmap, x, y, colour(x, y));
  return bitmap;
}

// A source whose every pixel is different, with an alpha that varies too.
std::uint32_t source_colour(int x, int y) {
  const std::uint32_t a = 0x40u + 0x30u * static_cast<std::uint32_t>(x);
  return a << 24 | static_cast<std::uint32_t>(y) << 8 | static_cast<std::uint32_t>(x);
}

// A window-like target: draws on its own bitmap and keeps the areas reported changed.
class RecordingTarget final : public DcTarget {
 public:
  explicit RecordingTarget(BitmapPtr bitmap) : bitmap_(std::move(bitmap)) {}
  cairo_surface_t* surface() override { return bitmap_->surface(); }
  void changed(const Rect& area) override { reports.push_back(area); }
  std::vector<Rect> reports;

 private:
  BitmapPtr bitmap_;
};

bool channels_near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16, 24})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 1) return false;
  return true;
}

TEST(BitBlt, CopiesPixelsIncludingAlphaWithoutComposing) {
  Dc src, dst;
  src.select_object(make_bitmap(4, 4, source_colour));
  set_pixel(*src.selected(), 2, 2, 0);  // copied as transparent, not skipped
  dst.select_object(make_bitmap(4, 4, [](int, int) { return BLUE; }));

  ASSERT_TRUE(bit_blt(dst, 1, 1, 2, 2, src, 1, 1));

  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
      EXPECT_EQ(dst.selected()->pixel(x, y), inside ? src.selected()->pixel(x, y) : BLUE) << x << "," << y;
    }
}

struct ClipCase {
  const char* name;
  int x, y, width, height, src_x, src_y;
  friend std::ostream& operator<<(std::ostream& os, const ClipCase& c) { return os << c.name; }
};

class BitBltClipping : public ::testing::TestWithParam<ClipCase> {};

// Only destination pixels that lie inside both bitmaps change; the rest keep their colour,
// and the reported area covers every changed pixel without leaving the destination.
TEST_P(BitBltClipping, ChangesOnlyPixelsInsideBothBitmaps) {
  const ClipCase& c = GetParam();
  Dc src;
  src.select_object(make_bitmap(4, 4, source_colour));
  auto shown = make_bitmap(4, 4, [](int, int) { return BLUE; });
  auto target = std::make_shared<RecordingTarget>(shown);
  Dc dst(target);

  bit_blt(dst, c.x, c.y, c.width, c.height, src, c.src_x, c.src_y);

  bool any_copied = false;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const int sx = x - c.x + c.src_x, sy = y - c.y + c.src_y;
      const bool copied = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height && sx >= 0 && sx < 4 &&
                          sy >= 0 && sy < 4;
      EXPECT_EQ(shown->pixel(x, y), copied ? source_colour(sx, sy) : BLUE) << x << "," << y;
      if (!copied) continue;
      any_copied = true;
      bool reported = false;
      for (const Rect& r : target->reports) reported |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      EXPECT_TRUE(reported) << "changed pixel " << x << "," << y << " not reported";
    }
  for (const Rect& r : target->reports) EXPECT_EQ(intersect(r, {0, 0, 4, 4}), r);
  if (!any_copied) {
    EXPECT_TRUE(target->reports.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, BitBltClipping,
                         ::testing::Values(ClipCase{"NegativeDestination", -2, -1, 4, 4, 0, 0},
                                           ClipCase{"PastRightAndBottom", 2, 3, 4, 4, 0, 0},
                                           ClipCase{"SourcePastItsBitmap", 0, 0, 4, 4, 2, 1},
                                           ClipCase{"NegativeSource", 0, 0, 4, 4, -1, -2},
                                           ClipCase{"EntirelyOutside", 5, 0, 3, 3, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BlendCase {
  const char* name;
  std::uint32_t src, dst;
  std::uint8_t constant_alpha;
  bool per_pixel_alpha;
  std::uint32_t expected;
  friend std::ostream& operator<<(std::ostream& os, const BlendCase& c) { return os << c.name; }
};

class AlphaBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(AlphaBlend, MixesAtTheConstantAlpha) {
  const BlendCase& c = GetParam();
  Dc src, dst;
  src.select_object(make_bitmap(2, 2, [&](int, int) { return c.src; }));
  dst.select_object(make_bitmap(2, 2, [&](int, int) { return c.dst; }));

  ASSERT_TRUE(alpha_blend(dst, 0, 0, 2, 2, src, 0, 0, 2, 2, c.constant_alpha, c.per_pixel_alpha));

  const std::uint32_t got = dst.selected()->pixel(1, 1);
  EXPECT_TRUE(channels_near(got, c.expected)) << std::hex << "got 0x" << got << ", expected 0x" << c.expected;
}

// Pixels are premultiplied 0xAARRGGBB; 0x80400000 is red at half coverage.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlphaBlend,
    ::testing::Values(BlendCase{"PerPixelOpaque", 0x80400000, BLUE, 255, true, 0xFF40007F},
                      BlendCase{"PerPixelHalfConstant", RED, BLUE, 128, true, 0xFF80007F},
                      BlendCase{"PerPixelZeroConstant", RED, BLUE, 0, true, BLUE},
                      // Without per-pixel alpha every channel, alpha too, is mixed.
                      BlendCase{"ConstantOnlyHalf", 0x80400000, BLUE, 128, false, 0xBF20007F},
                      BlendCase{"ConstantOnlyFullCopies", 0x80400000, BLUE, 255, false, 0x80400000}),
    [](const auto& info) { return std::string(info.param.name); });

// Opaque and all different, so a pixel shows where it came from.
std::uint32_t opaque_colour(int x, int y) {
  return 0xFF000000u | static_cast<std::uint32_t>(y) << 8 | static_cast<std::uint32_t>(x);
}

struct OverlapCase {
  const char* name;
  bool blend;  // alpha_blend (opaque pixels composed over) instead of bit_blt
  int x, y, width, height, src_x, src_y;
  friend std::ostream& operator<<(std::ostream& os, const OverlapCase& c) { return os << c.name; }
};

class SameSurface : public ::testing::TestWithParam<OverlapCase> {};

// Drawing a bitmap onto itself moves the original pixels, as if they were read before
// any was written, whichever way the rectangles overlap.
TEST_P(SameSurface, OverlappingRectanglesMoveTheOriginalPixels) {
  const OverlapCase& c = GetParam();
  constexpr int W = 8, H = 5;
  Dc dc;
  dc.select_object(make_bitmap(W, H, opaque_colour));

  ASSERT_TRUE(c.blend ? alpha_blend(dc, c.x, c.y, c.width, c.height, dc, c.src_x, c.src_y, c.width, c.height, 255, true)
                      : bit_blt(dc, c.x, c.y, c.width, c.height, dc, c.src_x, c.src_y));

  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool moved = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
      const std::uint32_t expected = moved ? opaque_colour(x - c.x + c.src_x, y - c.y + c.src_y) : opaque_colour(x, y);
      EXPECT_EQ(dc.selected()->pixel(x, y), expected) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Scrolls, SameSurface,
                         ::testing::Values(OverlapCase{"RowRightByOne", false, 1, 0, 7, 1, 0, 0},
                                           OverlapCase{"LeftByTwo", false, 0, 0, 6, 5, 2, 0},
                                           OverlapCase{"DownAndRight", false, 1, 1, 7, 4, 0, 0},
                                           OverlapCase{"UpAndLeft", false, 0, 0, 6, 3, 2, 2},
                                           OverlapCase{"BlendRightAndDown", true, 2, 1, 5, 3, 0, 0},
                                           OverlapCase{"BlendLeftAndUp", true, 0, 0, 5, 3, 3, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AlphaBlendStretch, ShowsTheSourcePixelUnderEachCentreAndNothingBesideTheRectangle) {
  // Every source pixel differs from its neighbours, so any mixing or bleeding shows.
  Dc src;
  src.select_object(make_bitmap(6, 4, opaque_colour));
  struct Case {
    int width, height, src_x, src_y, src_width, src_height;
  } cases[] = {
      // No destination centre falls on a source pixel's edge.
      {8, 8, 0, 0, 6, 4},  // the whole bitmap
      {8, 6, 2, 1, 2, 2},  // an inner part, enlarged 4 x 3
      {7, 4, 1, 1, 3, 2},  // an inner part, by uneven factors
      {2, 1, 1, 0, 5, 3},  // an inner part, shrunk
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.src_x << "," << c.src_y << " " << c.src_width << "x" << c.src_height
                                      << " to " << c.width << "x" << c.height);
    Dc dst;
    dst.select_object(make_bitmap(10, 8, [](int, int) { return BLUE; }));
    ASSERT_TRUE(alpha_blend(dst, 1, 1, c.width, c.height, src, c.src_x, c.src_y, c.src_width, c.src_height, 255, true));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) {
        const int i = x - 1, j = y - 1;
        std::uint32_t expected = BLUE;
        if (i >= 0 && i < c.width && j >= 0 && j < c.height)
          expected = opaque_colour(c.src_x + (2 * i + 1) * c.src_width / (2 * c.width),
                                   c.src_y + (2 * j + 1) * c.src_height / (2 * c.height));
        EXPECT_EQ(dst.selected()->pixel(x, y), expected) << x << "," << y;
      }
  }
}

TEST(AlphaBlendStretch, FailsWithoutDrawingWhenTheSourceRectangleLeavesTheBitmap) {
  Dc src, dst;
  src.select_object(make_bitmap(4, 4, opaque_colour));
  dst.select_object(make_bitmap(4, 4, [](int, int) { return BLUE; }));
  struct Case {
    int src_x, src_y, src_width, src_height;
  } cases[] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {3, 0, 2, 2}, {0, 3, 2, 2}, {0, 0, 5, 4}, {0, 0, 0, 4}, {0, 0, 4, -1}};
  for (const Case& c : cases) {
    EXPECT_FALSE(alpha_blend(dst, 0, 0, 4, 4, src, c.src_x, c.src_y, c.src_width, c.src_height, 255, true))
        << c.src_x << "," << c.src_y << " " << c.src_width << "x" << c.src_height;
  }
  EXPECT_FALSE(alpha_blend(dst, 0, 0, -4, 4, src, 0, 0, 4, 4, 255, true));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.selected()->pixel(x, y), BLUE) << x << "," << y;
}

TEST(CreateDibSection, GivesNullForSizesTooLargeToMake) {
  for (auto [width, height] : {std::pair{40000, 1}, {1, 40000}, {32768, 32768}})
    EXPECT_EQ(create_dib_section(width, height), nullptr) << width << "x" << height;
  auto widest = create_dib_section(32767, 1);
  ASSERT_NE(widest, nullptr);
  EXPECT_EQ(widest->width(), 32767);
  auto smallest = create_dib_section(0, -5);
  ASSERT_NE(smallest, nullptr);
  EXPECT_EQ(smallest->width(), 1);
  EXPECT_EQ(smallest->height(), 1);
}

TEST(FillRect, FillsOpaqueAndReportsOnlyTheAreaInside) {
  auto shown = create_dib_section(4, 4);
  auto target = std::make_shared<RecordingTarget>(shown);
  Dc dc(target);

  fill_rect(dc, {-3, 2, 2, 9}, 0x000000FF);  // COLORREF red
  fill_rect(dc, {5, 5, 8, 8}, 0x000000FF);   // wholly outside: nothing to report

  EXPECT_EQ(shown->pixel(0, 2), RED);
  EXPECT_EQ(shown->pixel(1, 3), RED);
  EXPECT_EQ(shown->pixel(2, 2), 0u);
  EXPECT_EQ(shown->pixel(0, 1), 0u);
  ASSERT_EQ(target->reports.size(), 1u);
  EXPECT_EQ(target->reports[0], (Rect{0, 2, 2, 4}));
}

}  // namespace
}  // namespace gdi
