#include "platform/gdip/gdip.h"

#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace gdip {
namespace {

constexpr Argb RED = 0xFFFF0000;
constexpr Argb GREEN = 0xFF00FF00;
constexpr Argb BLUE = 0xFF0000FF;
constexpr Argb WHITE = 0xFFFFFFFF;

// Rows of straight ARGB pixels as the bytes of a 32bppARGB bitmap (B, G, R, A).
std::vector<std::uint8_t> argb_bytes(const std::vector<Argb>& pixels) {
  std::vector<std::uint8_t> bytes;
  for (Argb p : pixels)
    for (int shift : {0, 8, 16, 24}) bytes.push_back(static_cast<std::uint8_t>(p >> shift));
  return bytes;
}

std::unique_ptr<Bitmap> make_bitmap(int width, int height, const std::vector<Argb>& pixels = {}) {
  std::unique_ptr<Bitmap> bitmap;
  const auto bytes = argb_bytes(pixels);
  EXPECT_EQ(create_bitmap_from_scan0(width, height, width * 4, PIXEL_FORMAT_32BPP_ARGB,
                                     pixels.empty() ? nullptr : bytes.data(), bitmap),
            Status::Ok);
  return bitmap;
}

Argb pixel(const Bitmap& bitmap, int x, int y) {
  Argb c = 0;
  EXPECT_EQ(bitmap_get_pixel(bitmap, x, y, c), Status::Ok);
  return c;
}

std::vector<Argb> row(const Bitmap& bitmap, int y) {
  std::vector<Argb> r;
  for (int x = 0; x < bitmap.width(); ++x) r.push_back(pixel(bitmap, x, y));
  return r;
}

// A transparent bitmap with a graphics on it.
class GdipCanvas : public ::testing::Test {
 protected:
  void open(int width, int height) {
    bitmap_ = make_bitmap(width, height);
    ASSERT_EQ(get_image_graphics_context(*bitmap_, graphics_), Status::Ok);
  }
  void SetUp() override { open(10, 10); }

  std::unique_ptr<Bitmap> bitmap_;
  std::unique_ptr<Graphics> graphics_;
};

TEST(GdipBitmap, CreateFromScan0ChecksItsArguments) {
  const std::vector<std::uint8_t> bytes(64);
  struct Case {
    int width, height, stride, format;
    const std::uint8_t* scan0;
  } cases[] = {
      {0, 4, 16, PIXEL_FORMAT_32BPP_ARGB, nullptr},  {4, 0, 16, PIXEL_FORMAT_32BPP_ARGB, nullptr},
      {-3, 4, 16, PIXEL_FORMAT_32BPP_ARGB, nullptr}, {4, 4, 12, PIXEL_FORMAT_32BPP_ARGB, bytes.data()},
      {4, 4, 0, PIXEL_FORMAT_32BPP_ARGB, bytes.data()}, {4, 4, 16, 0x30101, nullptr},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Bitmap> out;
    EXPECT_EQ(create_bitmap_from_scan0(c.width, c.height, c.stride, c.format, c.scan0, out),
              Status::InvalidParameter)
        << c.width << "x" << c.height << " stride " << c.stride;
    EXPECT_EQ(out, nullptr);
  }
}

TEST(GdipBitmap, CreateFromScan0ReadsEachFormat) {
  // Straight ARGB in, the same values out (the semi-transparent one survives the
  // premultiplied storage exactly).
  auto argb = make_bitmap(2, 1, {0x80FF0000, 0xFF123456});
  EXPECT_EQ(row(*argb, 0), (std::vector<Argb>{0x80FF0000, 0xFF123456}));

  // 24-bit rows are B, G, R triples; a negative stride walks upwards from scan0.
  const std::uint8_t rgb[] = {0x01, 0x02, 0x03, 0, 0, 0, 0x0A, 0x0B, 0x0C, 0, 0, 0};
  std::unique_ptr<Bitmap> up;
  ASSERT_EQ(create_bitmap_from_scan0(1, 2, -6, PIXEL_FORMAT_24BPP_RGB, rgb + 6, up), Status::Ok);
  EXPECT_EQ(row(*up, 0), std::vector<Argb>{0xFF0C0B0A});
  EXPECT_EQ(row(*up, 1), std::vector<Argb>{0xFF030201});

  // Without pixels: transparent with alpha, opaque black without.
  std::unique_ptr<Bitmap> rgb32;
  ASSERT_EQ(create_bitmap_from_scan0(1, 1, 0, PIXEL_FORMAT_32BPP_RGB, nullptr, rgb32), Status::Ok);
  EXPECT_EQ(pixel(*rgb32, 0, 0), 0xFF000000u);
  EXPECT_EQ(pixel(*make_bitmap(1, 1), 0, 0), 0u);
}

TEST(GdipBitmap, ClonesAreDeepAndAreasMustLieInside) {
  auto src = make_bitmap(3, 2, {RED, GREEN, BLUE, 0x80FFFFFF, WHITE, 0x00000000});
  std::unique_ptr<Image> copy;
  ASSERT_EQ(clone_image(*src, copy), Status::Ok);
  ASSERT_EQ(bitmap_set_pixel(*src, 0, 0, BLUE), Status::Ok);
  EXPECT_EQ(pixel(static_cast<Bitmap&>(*copy), 0, 0), RED);

  std::unique_ptr<Bitmap> area;
  ASSERT_EQ(clone_bitmap_area(1, 0, 2, 2, PIXEL_FORMAT_32BPP_ARGB, *src, area), Status::Ok);
  EXPECT_EQ(row(*area, 0), (std::vector<Argb>{GREEN, BLUE}));
  EXPECT_EQ(row(*area, 1), (std::vector<Argb>{WHITE, 0x00000000}));

  // Converting to a format without alpha keeps the colour and makes it opaque.
  ASSERT_EQ(clone_bitmap_area(0, 1, 1, 1, PIXEL_FORMAT_24BPP_RGB, *src, area), Status::Ok);
  EXPECT_EQ(pixel(*area, 0, 0), WHITE);
  int format = 0;
  get_image_pixel_format(*area, format);
  EXPECT_EQ(format, PIXEL_FORMAT_24BPP_RGB);

  // The float form rounds position and size each to the nearest whole number, halves up:
  // (0.4, 1.2) is x 0 width 1, (0.5, 1.5) is x 1 width 2.
  ASSERT_EQ(clone_bitmap_area(0.4f, 0, 1.2f, 1, PIXEL_FORMAT_32BPP_ARGB, *src, area), Status::Ok);
  EXPECT_EQ(row(*area, 0), std::vector<Argb>{BLUE});  // src's first pixel, now blue
  ASSERT_EQ(clone_bitmap_area(0.5f, 0.4f, 1.5f, 0.6f, PIXEL_FORMAT_32BPP_ARGB, *src, area), Status::Ok);
  EXPECT_EQ(row(*area, 0), (std::vector<Argb>{GREEN, BLUE}));
  EXPECT_EQ(area->height(), 1);

  for (auto [x, y, w, h] : {std::array{2, 0, 2, 1}, {-1, 0, 1, 1}, {0, 1, 1, 2}, {0, 0, 0, 1}}) {
    std::unique_ptr<Bitmap> out;
    EXPECT_EQ(clone_bitmap_area_i(x, y, w, h, PIXEL_FORMAT_32BPP_ARGB, *src, out), Status::InvalidParameter);
    EXPECT_EQ(out, nullptr);
  }
  Argb c;
  EXPECT_EQ(bitmap_get_pixel(*src, 3, 0, c), Status::InvalidParameter);
  EXPECT_EQ(bitmap_set_pixel(*src, 0, -1, RED), Status::InvalidParameter);
}

TEST_F(GdipCanvas, ClearAndFillChangeOnlyPixelsInsideTheClip) {
  graphics_clear(*graphics_, BLUE);
  ASSERT_EQ(set_clip_rect(*graphics_, 2, 3, 4, 5, CombineMode::Replace), Status::Ok);
  // Clearing replaces, so a transparent colour makes the pixels transparent.
  graphics_clear(*graphics_, 0x00000000);
  EXPECT_EQ(pixel(*bitmap_, 2, 3), 0u);
  EXPECT_EQ(pixel(*bitmap_, 5, 7), 0u);
  for (auto [x, y] : {std::pair{1, 3}, {6, 3}, {2, 2}, {2, 8}}) EXPECT_EQ(pixel(*bitmap_, x, y), BLUE) << x << "," << y;

  std::unique_ptr<SolidBrush> brush;
  ASSERT_EQ(create_solid_fill(GREEN, brush), Status::Ok);
  ASSERT_EQ(fill_rectangle(*graphics_, *brush, 0, 0, 10, 10), Status::Ok);
  EXPECT_EQ(pixel(*bitmap_, 2, 3), GREEN);
  EXPECT_EQ(pixel(*bitmap_, 5, 7), GREEN);
  for (auto [x, y] : {std::pair{1, 3}, {6, 3}, {2, 2}, {2, 8}}) EXPECT_EQ(pixel(*bitmap_, x, y), BLUE) << x << "," << y;

  reset_clip(*graphics_);
  set_solid_fill_color(*brush, RED);
  fill_rectangle_i(*graphics_, *brush, 0, 0, 1, 1);
  EXPECT_EQ(pixel(*bitmap_, 0, 0), RED);
  EXPECT_EQ(pixel(*bitmap_, 1, 0), BLUE);
}

TEST_F(GdipCanvas, CompositingModeDecidesBetweenBlendingAndReplacing) {
  std::unique_ptr<SolidBrush> half_red;
  create_solid_fill(0x80FF0000, half_red);
  for (auto [mode, expected] : {std::pair{CompositingMode::SourceOver, 0xFF80007Fu},
                                {CompositingMode::SourceCopy, 0x80FF0000u}}) {
    graphics_clear(*graphics_, BLUE);
    ASSERT_EQ(set_compositing_mode(*graphics_, mode), Status::Ok);
    fill_rectangle(*graphics_, *half_red, 0, 0, 1, 1);
    EXPECT_EQ(pixel(*bitmap_, 0, 0), expected) << static_cast<int>(mode);
  }
}

TEST_F(GdipCanvas, ClipAndRegionCombineModes) {
  // A = {0, 0, 6, 6} combined with B = {4, 4, 6, 6}; probes only in A, in both, only
  // in B, and in neither.
  const RectF a{0, 0, 6, 6}, b{4, 4, 6, 6};
  const std::pair<int, int> probes[] = {{1, 1}, {5, 5}, {8, 8}, {1, 8}};
  struct Case {
    CombineMode mode;
    bool inside[4];
    RectF bounds;
  } cases[] = {
      {CombineMode::Replace, {false, true, true, false}, {4, 4, 6, 6}},
      {CombineMode::Intersect, {false, true, false, false}, {4, 4, 2, 2}},
      {CombineMode::Union, {true, true, true, false}, {0, 0, 10, 10}},
      {CombineMode::Xor, {true, false, true, false}, {0, 0, 10, 10}},
      {CombineMode::Exclude, {true, false, false, false}, {0, 0, 6, 6}},
      {CombineMode::Complement, {false, false, true, false}, {4, 4, 6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    reset_clip(*graphics_);
    graphics_clear(*graphics_, 0);
    set_clip_rect(*graphics_, a.x, a.y, a.width, a.height, CombineMode::Replace);
    ASSERT_EQ(set_clip_rect(*graphics_, b.x, b.y, b.width, b.height, c.mode), Status::Ok);
    graphics_clear(*graphics_, WHITE);
    RectF bounds;
    get_clip_bounds(*graphics_, bounds);
    EXPECT_EQ(bounds, c.bounds);

    std::unique_ptr<Region> region;
    create_region_rect(a, region);
    ASSERT_EQ(combine_region_rect(*region, b, c.mode), Status::Ok);
    get_region_bounds(*region, bounds);
    EXPECT_EQ(bounds, c.bounds);

    for (int i = 0; i < 4; ++i) {
      const auto [x, y] = probes[i];
      EXPECT_EQ(pixel(*bitmap_, x, y), c.inside[i] ? WHITE : 0u) << "pixel " << x << "," << y;
      bool visible = false;
      is_visible_region_point(*region, x + 0.5f, y + 0.5f, visible);
      EXPECT_EQ(visible, c.inside[i]) << "region point " << x << "," << y;
    }
  }
  std::unique_ptr<Region> region;
  create_region(region);
  EXPECT_EQ(combine_region_rect(*region, a, static_cast<CombineMode>(6)), Status::InvalidParameter);
}

TEST_F(GdipCanvas, ClipWithAHoleMadeFromAnInfiniteRegion) {
  std::unique_ptr<Region> region;
  ASSERT_EQ(create_region(region), Status::Ok);
  bool flag = false;
  is_infinite_region(*region, flag);
  EXPECT_TRUE(flag);
  combine_region_rect(*region, {2, 2, 3, 3}, CombineMode::Exclude);
  is_infinite_region(*region, flag);
  EXPECT_FALSE(flag);

  ASSERT_EQ(set_clip_region(*graphics_, *region, CombineMode::Replace), Status::Ok);
  graphics_clear(*graphics_, WHITE);
  EXPECT_EQ(pixel(*bitmap_, 3, 3), 0u);
  EXPECT_EQ(pixel(*bitmap_, 1, 3), WHITE);
  EXPECT_EQ(pixel(*bitmap_, 9, 9), WHITE);
}

TEST_F(GdipCanvas, VisibleClipBoundsStayInsideTheTarget) {
  open(10, 8);
  RectF bounds;
  get_visible_clip_bounds(*graphics_, bounds);
  EXPECT_EQ(bounds, (RectF{0, 0, 10, 8}));

  set_clip_rect(*graphics_, -5, 4, 30, 30, CombineMode::Replace);
  get_clip_bounds(*graphics_, bounds);
  EXPECT_EQ(bounds, (RectF{-5, 4, 30, 30}));
  get_visible_clip_bounds(*graphics_, bounds);
  EXPECT_EQ(bounds, (RectF{0, 4, 10, 4}));

  set_clip_rect(*graphics_, 20, 20, 5, 5, CombineMode::Replace);
  get_visible_clip_bounds(*graphics_, bounds);
  EXPECT_EQ(bounds, (RectF{0, 0, 0, 0}));
}

TEST_F(GdipCanvas, TranslateClipMovesTheClipByWholePixels) {
  set_clip_rect(*graphics_, 2, 3, 4, 5, CombineMode::Replace);
  // Float offsets round to the nearest pixel: 2.4 to 2, -1.6 to -2.
  ASSERT_EQ(translate_clip(*graphics_, 2.4f, -1.6f), Status::Ok);
  ASSERT_EQ(translate_clip_i(*graphics_, -1, 1), Status::Ok);
  RectF bounds;
  get_clip_bounds(*graphics_, bounds);
  EXPECT_EQ(bounds, (RectF{3, 2, 4, 5}));
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e9f}) {
    EXPECT_EQ(translate_clip(*graphics_, bad, 0), Status::InvalidParameter) << bad;
    EXPECT_EQ(translate_clip(*graphics_, 0, -bad), Status::InvalidParameter) << bad;
  }
  get_clip_bounds(*graphics_, bounds);
  EXPECT_EQ(bounds, (RectF{3, 2, 4, 5}));

  // Drawing follows the moved clip.
  graphics_clear(*graphics_, WHITE);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(pixel(*bitmap_, x, y), x >= 3 && x < 7 && y >= 2 && y < 7 ? WHITE : 0u) << x << "," << y;

  // The infinite clip stays infinite.
  reset_clip(*graphics_);
  translate_clip_i(*graphics_, 5, 5);
  std::unique_ptr<Region> clip;
  create_region_rect({0, 0, 1, 1}, clip);
  get_clip(*graphics_, *clip);
  bool infinite = false;
  is_infinite_region(*clip, infinite);
  EXPECT_TRUE(infinite);
  graphics_clear(*graphics_, BLUE);
  EXPECT_EQ(pixel(*bitmap_, 0, 0), BLUE);
}

TEST_F(GdipCanvas, DrawImageRectScalesTheWholeImageAndRectRectAPart) {
  auto quad = make_bitmap(2, 2, {RED, GREEN, BLUE, WHITE});
  set_interpolation_mode(*graphics_, InterpolationMode::NearestNeighbor);
  ASSERT_EQ(draw_image_rect(*graphics_, *quad, 0, 0, 4, 4), Status::Ok);
  EXPECT_EQ(row(*bitmap_, 1), (std::vector<Argb>{RED, RED, GREEN, GREEN, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(row(*bitmap_, 2), (std::vector<Argb>{BLUE, BLUE, WHITE, WHITE, 0, 0, 0, 0, 0, 0}));

  // Unscaled part: exact pixels, nothing beyond the destination.
  auto strip = make_bitmap(4, 1, {RED, GREEN, BLUE, WHITE});
  graphics_clear(*graphics_, 0);
  ASSERT_EQ(draw_image_rect_rect(*graphics_, *strip, 1, 0, 2, 1, 1, 0, 2, 1, Unit::Pixel, nullptr), Status::Ok);
  EXPECT_EQ(row(*bitmap_, 0), (std::vector<Argb>{0, GREEN, BLUE, 0, 0, 0, 0, 0, 0, 0}));

  // Scaled with filtering, the edges repeat the part's own edge pixels: no colour
  // bleeds in from beside the source rectangle or fades to transparent.
  set_interpolation_mode(*graphics_, InterpolationMode::HighQualityBilinear);
  graphics_clear(*graphics_, 0);
  draw_image_rect_rect(*graphics_, *strip, 0, 0, 8, 1, 1, 0, 2, 1, Unit::Pixel, nullptr);
  EXPECT_EQ(pixel(*bitmap_, 0, 0), GREEN);
  EXPECT_EQ(pixel(*bitmap_, 7, 0), BLUE);
  EXPECT_EQ(pixel(*bitmap_, 8, 0), 0u);

  EXPECT_EQ(draw_image_rect_rect(*graphics_, *strip, 0, 0, 1, 1, 0, 0, 1, 1, Unit::Point, nullptr),
            Status::NotImplemented);
}

TEST_F(GdipCanvas, NegativeSourceSizesDrawMirrored) {
  auto across = make_bitmap(3, 1, {RED, GREEN, BLUE});
  ASSERT_EQ(draw_image_rect_rect(*graphics_, *across, 0, 0, 3, 1, 3, 0, -3, 1, Unit::Pixel, nullptr), Status::Ok);
  EXPECT_EQ(row(*bitmap_, 0), (std::vector<Argb>{BLUE, GREEN, RED, 0, 0, 0, 0, 0, 0, 0}));

  // A source starting at y 3 with height -2 shows rows 2 and 1, upside down.
  auto down = make_bitmap(1, 4, {RED, GREEN, BLUE, WHITE});
  ASSERT_EQ(draw_image_rect_rect(*graphics_, *down, 5, 0, 1, 2, 0, 3, 1, -2, Unit::Pixel, nullptr), Status::Ok);
  EXPECT_EQ(pixel(*bitmap_, 5, 0), BLUE);
  EXPECT_EQ(pixel(*bitmap_, 5, 1), GREEN);
  EXPECT_EQ(pixel(*bitmap_, 5, 2), 0u);
}

TEST_F(GdipCanvas, AnImageDrawnOntoItselfShowsItsOriginalPixels) {
  std::unique_ptr<Bitmap> strip = make_bitmap(3, 1, {RED, GREEN, BLUE});
  ASSERT_EQ(get_image_graphics_context(*strip, graphics_), Status::Ok);
  ASSERT_EQ(draw_image(*graphics_, *strip, 1, 0), Status::Ok);
  EXPECT_EQ(row(*strip, 0), (std::vector<Argb>{RED, RED, GREEN}));
}

ColorMatrix identity() {
  ColorMatrix m{};
  for (int i = 0; i < 5; ++i) m.m[i][i] = 1;
  return m;
}

// Two halves of one picture meeting between pixels leave no seam whatever the smoothing
// mode: each pixel is covered by exactly one half. Filled shapes keep smooth edges.
TEST_F(GdipCanvas, ImageEdgesAreNotSmoothed) {
  auto white = make_bitmap(4, 1, {WHITE, WHITE, WHITE, WHITE});
  std::unique_ptr<ImageAttributes> half;
  create_image_attributes(half);
  ColorMatrix m = identity();
  m.m[3][3] = 0.5f;
  set_image_attributes_color_matrix(*half, ColorAdjustType::Bitmap, true, &m, nullptr, ColorMatrixFlags::Default);
  for (SmoothingMode mode : {SmoothingMode::AntiAlias, SmoothingMode::HighQuality, SmoothingMode::None}) {
    set_smoothing_mode(*graphics_, mode);
    for (auto [attributes, alpha] : {std::pair{static_cast<ImageAttributes*>(nullptr), 0xFFu}, {half.get(), 0x80u}}) {
      SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(mode) << ", alpha " << alpha);
      graphics_clear(*graphics_, 0);
      draw_image_rect_rect(*graphics_, *white, 0, 0, 2.5f, 1, 0, 0, 2, 1, Unit::Pixel, attributes);
      draw_image_rect_rect(*graphics_, *white, 2.5f, 0, 2.5f, 1, 2, 0, 2, 1, Unit::Pixel, attributes);
      for (int x = 0; x < 5; ++x) EXPECT_EQ(pixel(*bitmap_, x, 0) >> 24, alpha) << x;
      EXPECT_EQ(pixel(*bitmap_, 5, 0), 0u);
    }
  }
  set_smoothing_mode(*graphics_, SmoothingMode::AntiAlias);
  graphics_clear(*graphics_, 0);
  std::unique_ptr<SolidBrush> brush;
  create_solid_fill(WHITE, brush);
  fill_rectangle(*graphics_, *brush, 0, 0, 2.5f, 1);
  EXPECT_NEAR(static_cast<int>(pixel(*bitmap_, 2, 0) >> 24), 0x80, 1);
}

// The ways an image reaches the target: a view of its pixels, a plain fade, a colour
// matrix (an adjusted copy), replacing instead of blending.
enum class DrawPath { Plain, Fade, Matrix, SourceCopy };

class GdipDrawPaths : public GdipCanvas, public ::testing::WithParamInterface<DrawPath> {
 protected:
  // Draws the image the way the path does.
  void draw(const Image& image, float dx, float dy, float dw, float dh, float sx, float sy, float sw, float sh) {
    std::unique_ptr<ImageAttributes> attributes;
    create_image_attributes(attributes);
    ColorMatrix m = identity();
    if (GetParam() == DrawPath::Fade) m.m[3][3] = 0.5f;
    if (GetParam() == DrawPath::Matrix) m.m[4][2] = 1;  // full blue
    set_image_attributes_color_matrix(*attributes, ColorAdjustType::Bitmap, true, &m, nullptr,
                                      ColorMatrixFlags::Default);
    set_compositing_mode(*graphics_,
                         GetParam() == DrawPath::SourceCopy ? CompositingMode::SourceCopy : CompositingMode::SourceOver);
    EXPECT_EQ(draw_image_rect_rect(*graphics_, image, dx, dy, dw, dh, sx, sy, sw, sh, Unit::Pixel,
                                   GetParam() == DrawPath::Plain ? nullptr : attributes.get()),
              Status::Ok);
  }
};

// Each channel of a within 1 of b's.
bool channels_near(Argb a, Argb b) {
  for (int shift : {0, 8, 16, 24})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 1) return false;
  return true;
}

TEST_P(GdipDrawPaths, DrawImageChangesOnlyPixelsInsideTheClip) {
  graphics_clear(*graphics_, BLUE);
  // Clip: everything but a hole, then cut to a band, so the clip is several rectangles.
  std::unique_ptr<Region> clip;
  create_region(clip);
  combine_region_rect(*clip, {3, 3, 2, 2}, CombineMode::Exclude);
  combine_region_rect(*clip, {1, 1, 7, 6}, CombineMode::Intersect);
  ASSERT_EQ(set_clip_region(*graphics_, *clip, CombineMode::Replace), Status::Ok);

  // Red drawn over green: red, half red over green, red with full blue.
  const Argb drawn[] = {RED, 0xFF807F00, 0xFFFF00FF, RED};
  auto red = make_bitmap(4, 4, std::vector<Argb>(16, RED));
  graphics_clear(*graphics_, GREEN);
  draw(*red, 0, 0, 8, 8, 0, 0, 4, 4);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 1 && x < 8 && y >= 1 && y < 7 && !(x >= 3 && x < 5 && y >= 3 && y < 5);
      const Argb expected = inside ? drawn[static_cast<int>(GetParam())] : BLUE;
      EXPECT_TRUE(channels_near(pixel(*bitmap_, x, y), expected))
          << x << "," << y << ": 0x" << std::hex << pixel(*bitmap_, x, y) << " instead of 0x" << expected;
    }
}

std::string path_name(const ::testing::TestParamInfo<DrawPath>& info) {
  static const char* const NAMES[] = {"Plain", "Fade", "Matrix", "SourceCopy"};
  return NAMES[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Paths, GdipDrawPaths,
                         ::testing::Values(DrawPath::Plain, DrawPath::Fade, DrawPath::Matrix, DrawPath::SourceCopy),
                         path_name);

TEST_F(GdipCanvas, AlphaMatrixDrawsAtThatAlpha) {
  auto red = make_bitmap(1, 1, {RED});
  std::unique_ptr<ImageAttributes> attributes;
  ASSERT_EQ(create_image_attributes(attributes), Status::Ok);
  // alpha / 255 reproduces alpha exactly; a factor of 0.5 gives 128 (127.5 rounded up).
  for (auto [factor, alpha] : {std::pair{127 / 255.0f, 127u}, {0.5f, 128u}, {1 / 255.0f, 1u}, {254 / 255.0f, 254u}}) {
    ColorMatrix m = identity();
    m.m[3][3] = factor;
    ASSERT_EQ(set_image_attributes_color_matrix(*attributes, ColorAdjustType::Bitmap, true, &m, nullptr,
                                                ColorMatrixFlags::Default),
              Status::Ok);
    graphics_clear(*graphics_, 0);
    ASSERT_EQ(draw_image_rect_rect(*graphics_, *red, 0, 0, 1, 1, 0, 0, 1, 1, Unit::Pixel, attributes.get()),
              Status::Ok);
    EXPECT_EQ(pixel(*bitmap_, 0, 0), (alpha << 24) | 0xFF0000) << factor;
  }
}

TEST_F(GdipCanvas, GeneralColourMatrixIsAppliedPerPixel) {
  auto src = make_bitmap(3, 1, {0xFF112233, 0x80402010, 0xFF808080});
  ColorMatrix swap{};
  swap.m[0][2] = swap.m[2][0] = swap.m[1][1] = swap.m[3][3] = swap.m[4][4] = 1;
  std::unique_ptr<ImageAttributes> attributes;
  create_image_attributes(attributes);
  // Set on the default type, which applies to bitmaps when nothing is set for them.
  ASSERT_EQ(set_image_attributes_color_matrix(*attributes, ColorAdjustType::Default, true, &swap, nullptr,
                                              ColorMatrixFlags::Default),
            Status::Ok);
  ASSERT_EQ(draw_image_rect_rect(*graphics_, *src, 0, 0, 3, 1, 0, 0, 3, 1, Unit::Pixel, attributes.get()),
            Status::Ok);
  EXPECT_EQ(pixel(*bitmap_, 0, 0), 0xFF332211u);
  const Argb half = pixel(*bitmap_, 1, 0);  // straight values survive premultiplying within 1
  EXPECT_EQ(half >> 24, 0x80u);
  EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), 0x10, 1);
  EXPECT_NEAR(static_cast<int>(half & 0xFF), 0x40, 1);

  // A translation row adds to a channel; SkipGrays leaves grey pixels alone.
  ColorMatrix more_red = identity();
  more_red.m[4][0] = 0.2f;
  set_image_attributes_color_matrix(*attributes, ColorAdjustType::Bitmap, true, &more_red, nullptr,
                                    ColorMatrixFlags::SkipGrays);
  graphics_clear(*graphics_, 0);
  draw_image_rect_rect(*graphics_, *src, 0, 0, 3, 1, 0, 0, 3, 1, Unit::Pixel, attributes.get());
  EXPECT_EQ(pixel(*bitmap_, 0, 0), 0xFF442233u);  // 0x11 + 0.2 * 255
  EXPECT_EQ(pixel(*bitmap_, 2, 0), 0xFF808080u);

  EXPECT_EQ(set_image_attributes_color_matrix(*attributes, ColorAdjustType::Bitmap, true, nullptr, nullptr,
                                              ColorMatrixFlags::Default),
            Status::InvalidParameter);
  EXPECT_EQ(set_image_attributes_color_matrix(*attributes, ColorAdjustType::Bitmap, true, &swap, nullptr,
                                              ColorMatrixFlags::AltGray),
            Status::InvalidParameter);
}

TEST_F(GdipCanvas, AltGrayUsesTheGreyMatrixForGreyPixels) {
  // Runs of equal pixels and pixels that come back after others.
  const Argb colour = 0xFF112233, grey = 0xFF808080, faint_grey = 0x80404040;
  auto src = make_bitmap(7, 1, {colour, colour, grey, colour, faint_grey, 0x00000000, grey});
  ColorMatrix more_red = identity();
  more_red.m[4][0] = 0.2f;  // red + 51
  ColorMatrix darker = identity();
  darker.m[0][0] = darker.m[1][1] = darker.m[2][2] = 0.5f;  // grey halved
  std::unique_ptr<ImageAttributes> attributes;
  create_image_attributes(attributes);
  ASSERT_EQ(set_image_attributes_color_matrix(*attributes, ColorAdjustType::Bitmap, true, &more_red, &darker,
                                              ColorMatrixFlags::AltGray),
            Status::Ok);
  graphics_clear(*graphics_, 0);
  ASSERT_EQ(draw_image_rect_rect(*graphics_, *src, 0, 0, 7, 1, 0, 0, 7, 1, Unit::Pixel, attributes.get()), Status::Ok);

  const std::vector<Argb> got = row(*bitmap_, 0);
  EXPECT_EQ(got[0], 0xFF442233u);
  EXPECT_EQ(got[1], 0xFF442233u);
  EXPECT_EQ(got[2], 0xFF404040u);
  EXPECT_EQ(got[3], 0xFF442233u);
  EXPECT_EQ(got[4] >> 24, 0x80u);  // half transparent: straight values within 1
  for (int shift : {0, 8, 16}) EXPECT_NEAR(static_cast<int>((got[4] >> shift) & 0xFF), 0x20, 1) << shift;
  EXPECT_EQ(got[5], 0u);  // transparent black is grey too, and stays transparent
  EXPECT_EQ(got[6], 0xFF404040u);

  // Without AltGray the grey matrix is not used, even when one was given.
  set_image_attributes_color_matrix(*attributes, ColorAdjustType::Bitmap, true, &more_red, &darker,
                                    ColorMatrixFlags::Default);
  graphics_clear(*graphics_, 0);
  draw_image_rect_rect(*graphics_, *src, 0, 0, 7, 1, 0, 0, 7, 1, Unit::Pixel, attributes.get());
  EXPECT_EQ(pixel(*bitmap_, 2, 0), 0xFFB38080u);
}

// A picture whose pixels all differ, with alphas from transparent to opaque.
std::unique_ptr<Bitmap> varied_picture(int width, int height) {
  std::vector<Argb> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Argb alpha = (x + y) % 5 == 0 ? 0 : (x * 7 + y * 3) % 3 == 0 ? 0xFF : 0x30 + (x * 13 + y * 5) % 0xC0;
      pixels.push_back(alpha << 24 | Argb(x * 6 % 256) << 16 | Argb(y * 8 % 256) << 8 | Argb(x * y % 256));
    }
  return make_bitmap(width, height, pixels);
}

// The first pixel (x, y) of a whose value differs from b's at (x + dx, y + dy), described;
// empty when none does. Outside window (when given) a's pixels must be transparent.
std::string first_difference(const Bitmap& a, const Bitmap& b, int dx, int dy, const RectF* window) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const bool shown =
          !window || (x >= window->x && x < window->x + window->width && y >= window->y && y < window->y + window->height);
      const Argb p = pixel(a, x, y), q = shown ? pixel(b, x + dx, y + dy) : 0;
      if (p != q) {
        std::ostringstream out;
        out << "at " << x << "," << y << ": 0x" << std::hex << p << " instead of 0x" << q;
        return out.str();
      }
    }
  return {};
}

// Only the source pixels that can show in the target and the clip are read; the pixels
// that do show are exactly those of the picture drawn whole.
TEST(GdipDrawImageClipped, VisiblePixelsAreThoseOfTheWholeDrawing) {
  auto picture = varied_picture(40, 32);
  ColorMatrix tint{};  // red and blue swapped, green raised, alpha kept
  tint.m[0][2] = tint.m[2][0] = tint.m[1][1] = tint.m[3][3] = tint.m[4][4] = 1;
  tint.m[4][1] = 0.1f;
  std::unique_ptr<ImageAttributes> tinted;
  create_image_attributes(tinted);
  set_image_attributes_color_matrix(*tinted, ColorAdjustType::Bitmap, true, &tint, nullptr, ColorMatrixFlags::Default);

  struct Case {
    const char* name;
    InterpolationMode mode;
    float dx, dy, dw, dh, sx, sy, sw, sh;
  } cases[] = {
      {"enlarged", InterpolationMode::Bilinear, -20, -10, 160, 128, 0, 0, 40, 32},
      {"shrunk", InterpolationMode::HighQualityBicubic, 5, 7, 10, 8, 0, 0, 40, 32},
      {"shrunk a little", InterpolationMode::HighQualityBilinear, 3, 2, 32, 25.6f, 0, 0, 40, 32},
      {"mirrored part", InterpolationMode::Bilinear, 2, 3, 64, 48, 36, 4, -32, 24},
      {"part between pixels", InterpolationMode::Bilinear, 0, 0, 80, 64, 2.5f, 1.5f, 20, 16},
      {"nearest", InterpolationMode::NearestNeighbor, 1, 1, 80, 64, 0, 0, 40, 32},
  };
  const RectF windows[] = {{11, 9, 9, 7}, {2, 21, 5, 30}, {40, 50, 8, 8}};
  for (const Case& c : cases)
    for (const ImageAttributes* attributes : {static_cast<const ImageAttributes*>(nullptr),
                                              static_cast<const ImageAttributes*>(tinted.get())}) {
      SCOPED_TRACE(::testing::Message() << c.name << (attributes ? ", tinted" : ""));
      auto draw = [&](Bitmap& target, float shift_x, float shift_y, const RectF* clip) {
        std::unique_ptr<Graphics> g;
        ASSERT_EQ(get_image_graphics_context(target, g), Status::Ok);
        set_interpolation_mode(*g, c.mode);
        if (clip) set_clip_rect(*g, clip->x, clip->y, clip->width, clip->height, CombineMode::Replace);
        ASSERT_EQ(draw_image_rect_rect(*g, *picture, c.dx + shift_x, c.dy + shift_y, c.dw, c.dh, c.sx, c.sy, c.sw,
                                       c.sh, Unit::Pixel, attributes),
                  Status::Ok);
      };
      auto whole = make_bitmap(100, 100);
      draw(*whole, 0, 0, nullptr);
      for (const RectF& w : windows) {
        SCOPED_TRACE(::testing::Message() << "window " << w.x << "," << w.y);
        // The same drawing clipped to the window...
        auto clipped = make_bitmap(100, 100);
        draw(*clipped, 0, 0, &w);
        EXPECT_EQ(first_difference(*clipped, *whole, 0, 0, &w), "");
        // ...and drawn onto a target the size of the window.
        auto small = make_bitmap(int(w.width), int(w.height));
        draw(*small, -w.x, -w.y, nullptr);
        EXPECT_EQ(first_difference(*small, *whole, int(w.x), int(w.y), nullptr), "");
      }
    }
}

// A window's picture that records the areas reported as changed.
class RecordingTarget : public gdi::DcTarget {
 public:
  RecordingTarget() : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20)) {}
  cairo_surface_t* surface() override { return surface_.get(); }
  void changed(const gdi::Rect& area) override { areas.push_back(area); }
  std::vector<gdi::Rect> areas;

 private:
  SurfacePtr surface_;
};

TEST(GdipGraphicsOnDc, DrawingOnAWindowReportsTheAreasDrawn) {
  auto target = std::make_shared<RecordingTarget>();
  gdi::Dc dc(target);
  std::unique_ptr<Graphics> graphics;
  ASSERT_EQ(create_from_hdc(dc, graphics), Status::Ok);
  std::unique_ptr<SolidBrush> brush;
  create_solid_fill(RED, brush);

  fill_rectangle(*graphics, *brush, 1.5f, 2.25f, 2, 2);  // partly covered pixels count
  set_clip_rect(*graphics, 0, 0, 10, 10, CombineMode::Replace);
  fill_rectangle(*graphics, *brush, 5, 5, 10, 10);  // cut by the clip
  graphics_clear(*graphics, BLUE);
  reset_clip(*graphics);
  auto image = make_bitmap(4, 4);
  draw_image(*graphics, *image, 18, 17);  // cut by the window's edge
  fill_rectangle(*graphics, *brush, 30, 30, 5, 5);  // entirely outside: no report

  EXPECT_EQ(target->areas, (std::vector<gdi::Rect>{{1, 2, 4, 5}, {5, 5, 10, 10}, {0, 0, 10, 10}, {18, 17, 20, 20}}));
  cairo_surface_flush(target->surface());
  const auto* data = cairo_image_surface_get_data(target->surface());
  EXPECT_EQ(*reinterpret_cast<const std::uint32_t*>(data + 5 * cairo_image_surface_get_stride(target->surface()) + 5 * 4),
            BLUE);

  gdi::Dc empty;
  EXPECT_EQ(create_from_hdc(empty, graphics), Status::InvalidParameter);
}

// A Graphics keeps what it draws on and whom it tells: it may outlive its DC, and
// selecting a bitmap into the DC afterwards changes neither.
TEST(GdipGraphicsOnDc, OutlivesItsDcAndKeepsReportingToTheWindow) {
  auto target = std::make_shared<RecordingTarget>();
  auto dc = std::make_unique<gdi::Dc>(target);
  std::unique_ptr<Graphics> graphics;
  ASSERT_EQ(create_from_hdc(*dc, graphics), Status::Ok);
  std::unique_ptr<SolidBrush> brush;
  create_solid_fill(RED, brush);

  auto other = gdi::create_dib_section(20, 20);
  dc->select_object(other);
  fill_rectangle_i(*graphics, *brush, 0, 0, 2, 2);
  dc.reset();
  fill_rectangle_i(*graphics, *brush, 3, 3, 2, 2);

  EXPECT_EQ(target->areas, (std::vector<gdi::Rect>{{0, 0, 2, 2}, {3, 3, 5, 5}}));
  cairo_surface_flush(target->surface());
  const auto* data = cairo_image_surface_get_data(target->surface());
  const int stride = cairo_image_surface_get_stride(target->surface());
  EXPECT_EQ(*reinterpret_cast<const std::uint32_t*>(data + 4 * stride + 4 * 4), RED);
  EXPECT_EQ(other->pixel(0, 0), 0u);

  // On a memory DC: drawing lands in the bitmap, with or without the DC, and without
  // the bitmap too.
  auto bitmap = gdi::create_dib_section(4, 4);
  auto memory = gdi::create_compatible_dc();
  memory->select_object(bitmap);
  ASSERT_EQ(create_from_hdc(*memory, graphics), Status::Ok);
  memory.reset();
  fill_rectangle_i(*graphics, *brush, 1, 1, 1, 1);
  EXPECT_EQ(bitmap->pixel(1, 1), RED);
  bitmap.reset();
  EXPECT_EQ(fill_rectangle_i(*graphics, *brush, 0, 0, 4, 4), Status::Ok);
}

}  // namespace
}  // namespace gdip

namespace gdip {
namespace {

// The transform operations of one kind of brush.
template <class B>
struct TransformOps {
  Status (*get)(const B&, Matrix&);
  Status (*set)(B&, const Matrix&);
  Status (*reset)(B&);
  Status (*multiply)(B&, const Matrix&, MatrixOrder);
  Status (*translate)(B&, float, float, MatrixOrder);
  Status (*scale)(B&, float, float, MatrixOrder);
  Status (*rotate)(B&, float, MatrixOrder);
};

template <class B>
void check_transform_ops(B& brush, const TransformOps<B>& ops) {
  Matrix expected, m;
  ASSERT_EQ(ops.translate(brush, 3, 4, MatrixOrder::Prepend), Status::Ok);
  expected.translate(3, 4, MatrixOrder::Prepend);
  ASSERT_EQ(ops.rotate(brush, 90, MatrixOrder::Append), Status::Ok);
  expected.rotate(90, MatrixOrder::Append);
  ASSERT_EQ(ops.scale(brush, 2, 5, MatrixOrder::Prepend), Status::Ok);
  expected.scale(2, 5, MatrixOrder::Prepend);
  ASSERT_EQ(ops.multiply(brush, Matrix(1, 0, 1, 1, 0, 0), MatrixOrder::Append), Status::Ok);
  expected.multiply(Matrix(1, 0, 1, 1, 0, 0), MatrixOrder::Append);
  ASSERT_EQ(ops.get(brush, m), Status::Ok);
  EXPECT_EQ(m, expected);
  // A quarter turn is exact: (1, 0) goes to (0, 1) in a y-down space.
  EXPECT_EQ(Matrix::rotation(90), Matrix(0, 1, -1, 0, 0, 0));

  // Rejected changes leave the transform as it was.
  const auto bad_order = static_cast<MatrixOrder>(2);
  EXPECT_EQ(ops.translate(brush, 1, 1, bad_order), Status::InvalidParameter);
  EXPECT_EQ(ops.rotate(brush, 30, bad_order), Status::InvalidParameter);
  EXPECT_EQ(ops.scale(brush, 0, 1, MatrixOrder::Prepend), Status::InvalidParameter);
  EXPECT_EQ(ops.set(brush, Matrix(1, 2, 2, 4, 0, 0)), Status::InvalidParameter);
  ops.get(brush, m);
  EXPECT_EQ(m, expected);

  ASSERT_EQ(ops.set(brush, Matrix(2, 0, 0, 2, 1, 1)), Status::Ok);
  ops.get(brush, m);
  EXPECT_EQ(m, Matrix(2, 0, 0, 2, 1, 1));
  ASSERT_EQ(ops.reset(brush), Status::Ok);
  ops.get(brush, m);
  EXPECT_TRUE(m.is_identity());
}

TEST(BrushTransform, EveryBrushWithATransformComposesAndRejectsTheSameWay) {
  std::unique_ptr<LineGradientBrush> line;
  ASSERT_EQ(create_line_brush({0, 0}, {10, 0}, RED, BLUE, WrapMode::Tile, line), Status::Ok);
  check_transform_ops<LineGradientBrush>(
      *line, {get_line_transform, set_line_transform, reset_line_transform, multiply_line_transform,
              translate_line_transform, scale_line_transform, rotate_line_transform});

  const std::array<PointF, 3> triangle{{{0, 0}, {10, 0}, {0, 10}}};
  std::unique_ptr<PathGradientBrush> path;
  ASSERT_EQ(create_path_gradient(triangle, WrapMode::Clamp, path), Status::Ok);
  check_transform_ops<PathGradientBrush>(
      *path, {get_path_gradient_transform, set_path_gradient_transform, reset_path_gradient_transform,
              multiply_path_gradient_transform, translate_path_gradient_transform, scale_path_gradient_transform,
              rotate_path_gradient_transform});

  const std::unique_ptr<Bitmap> picture = make_bitmap(2, 2);
  ASSERT_TRUE(picture);
  std::unique_ptr<TextureBrush> texture;
  ASSERT_EQ(create_texture(*picture, WrapMode::Tile, texture), Status::Ok);
  check_transform_ops<TextureBrush>(
      *texture, {get_texture_transform, set_texture_transform, reset_texture_transform, multiply_texture_transform,
                 translate_texture_transform, scale_texture_transform, rotate_texture_transform});
}

}  // namespace
}  // namespace gdip
