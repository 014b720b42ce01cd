// Solid and linear-gradient brushes: colours as filled pixels, blends, wrap modes,
// refused blends, clones and brushes of the wrong kind.
#include "gdiplus_wrappers/gdiplus_bitmap.h"
#include "gdiplus_wrappers/gdiplus_graphics.h"
#include "gdiplus_wrappers/gdiplus_linear_gradient_brush.h"
#include "gdiplus_wrappers/gdiplus_solid_brush.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace gdiplus {
namespace {

constexpr int INVALID_PARAMETER = static_cast<int>(gdip::Status::InvalidParameter);
constexpr gdip::Argb RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, BLACK = 0xFF000000,
                     WHITE = 0xFFFFFFFF;

int channel(gdip::Argb c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Colours within a few steps per channel (gradients are dithered by nothing, but
// sampled at pixel centres).
::testing::AssertionResult near_colour(gdip::Argb actual, gdip::Argb expected, int tolerance) {
  for (int shift : {0, 8, 16, 24})
    if (std::abs(channel(actual, shift) - channel(expected, shift)) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
  return ::testing::AssertionSuccess();
}

// A transparent bitmap of the size filled (its whole area) with the brush.
GdiplusBitmap filled(int width, int height, const GdiplusBrush& brush) {
  GdiplusBitmap bitmap;
  EXPECT_TRUE(bitmap.create(width, height));
  GdiplusGraphics graphics;
  EXPECT_TRUE(graphics.create_from_image(bitmap));
  EXPECT_TRUE(graphics.fill_rectangle(brush, 0, 0, static_cast<float>(width), static_cast<float>(height)));
  return bitmap;
}

TEST(GdiplusSolidBrush, FillsWithItsColourAndReportsIt) {
  GdiplusSolidBrush brush;
  ASSERT_TRUE(brush.create(0xFF0000FF));
  EXPECT_EQ(brush.get_color(), 0xFF0000FFu);
  EXPECT_EQ(brush.get_type(), gdip::BrushType::SolidColor);
  ASSERT_TRUE(brush.set_color(0x80FFFFFF));
  EXPECT_EQ(brush.get_color(), 0x80FFFFFFu);
  EXPECT_TRUE(near_colour(filled(4, 4, brush).get_pixel(2, 2), 0x80FFFFFF, 1));
}

TEST(GdiplusBrush, CloneIsASeparateBrushThatOutlivesItsSource) {
  GdiplusSolidBrush source, target, other;
  ASSERT_TRUE(source.create(0xFF123456));
  ASSERT_TRUE(other.create(0xFF000000));
  ASSERT_TRUE(source.clone_brush(target));
  EXPECT_NE(target.get_native_handle(), source.get_native_handle());
  const GdiplusSolidBrush copy = source.clone();
  EXPECT_NE(copy.get_native_handle(), source.get_native_handle());
  ASSERT_TRUE(source.delete_brush());
  EXPECT_EQ(target.get_color(), 0xFF123456u);
  EXPECT_EQ(copy.get_color(), 0xFF123456u);
  EXPECT_TRUE(near_colour(filled(2, 2, target).get_pixel(0, 0), 0xFF123456, 0));

  // From an empty brush: refused, and the target is left holding nothing.
  EXPECT_FALSE(source.clone_brush(other));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  EXPECT_EQ(other.get_native_handle(), nullptr);
}

TEST(GdiplusBrush, AWrapperHoldingABrushOfAnotherKindRefusesItsOwnOperations) {
  GdiplusLinearGradientBrush gradient;
  ASSERT_TRUE(gradient.create_from_rect({0, 0, 10, 10}, RED, BLUE));
  GdiplusSolidBrush solid;
  ASSERT_TRUE(gradient.clone_brush(solid));
  EXPECT_EQ(solid.get_type(), gdip::BrushType::LinearGradient);
  EXPECT_EQ(solid.get_color(), 0u);
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  EXPECT_FALSE(solid.set_color(RED));
}

// A gradient across a 100 x 100 square, sampled along its direction.
struct DirectionCase {
  const char* name;
  gdip::LinearGradientMode mode;
  int x_step, y_step;  // where the samples go
};

class GradientDirection : public testing::TestWithParam<DirectionCase> {};

TEST_P(GradientDirection, RunsFromTheFirstColourToTheSecond) {
  const DirectionCase& c = GetParam();
  GdiplusLinearGradientBrush brush;
  ASSERT_TRUE(brush.create_from_rect({0, 0, 100, 100}, RED, BLUE, c.mode));
  const GdiplusBitmap b = filled(100, 100, brush);
  const auto at = [&](int t) { return b.get_pixel(c.x_step ? t : 50, c.y_step ? t : 50); };
  EXPECT_TRUE(near_colour(at(0), RED, 4));
  EXPECT_TRUE(near_colour(at(99), BLUE, 4));
  EXPECT_TRUE(near_colour(at(50), 0xFF7F0080, 6));
  // Across the direction the colour does not change.
  EXPECT_EQ(b.get_pixel(c.x_step ? 30 : 0, c.y_step ? 30 : 0), b.get_pixel(c.x_step ? 30 : 99, c.y_step ? 30 : 99));
  // Red falls and blue rises all the way.
  for (int t = 10; t < 100; t += 10) {
    EXPECT_LT(channel(at(t), 16), channel(at(t - 10), 16)) << t;
    EXPECT_GT(channel(at(t), 0), channel(at(t - 10), 0)) << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, GradientDirection,
                         testing::Values(DirectionCase{"Horizontal", gdip::LinearGradientMode::Horizontal, 1, 0},
                                         DirectionCase{"Vertical", gdip::LinearGradientMode::Vertical, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GdiplusLinearGradientBrush, CreatedWithoutAModeRunsHorizontally) {
  GdiplusLinearGradientBrush brush;
  ASSERT_TRUE(brush.create_from_rect({0, 0, 20, 20}, BLACK, WHITE));
  const GdiplusBitmap b = filled(20, 20, brush);
  EXPECT_EQ(b.get_pixel(2, 0), b.get_pixel(2, 19));
  EXPECT_LT(channel(b.get_pixel(2, 10), 0), channel(b.get_pixel(17, 10), 0));
}

// A black-to-white gradient over x 0..50 filling 100 pixels: beyond 50 the wrap mode
// decides. Just past the end, tiling starts black again, flipping comes back from white.
struct WrapCase {
  const char* name;
  gdip::WrapMode mode;
  bool light_past_the_end;
};

class GradientWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(GradientWrap, DecidesWhatLiesBeyondTheRectangle) {
  const WrapCase& c = GetParam();
  GdiplusLinearGradientBrush brush;
  ASSERT_TRUE(brush.create_from_rect({0, 0, 50, 10}, BLACK, WHITE));
  EXPECT_EQ(brush.get_wrap_mode(), gdip::WrapMode::Tile);
  ASSERT_TRUE(brush.set_wrap_mode(c.mode));
  EXPECT_EQ(brush.get_wrap_mode(), c.mode);
  const GdiplusBitmap b = filled(100, 10, brush);
  const int past = channel(b.get_pixel(52, 5), 0);
  if (c.light_past_the_end)
    EXPECT_GT(past, 220);
  else
    EXPECT_LT(past, 35);
  // Inside the rectangle every mode gives the same ramp.
  EXPECT_LT(channel(b.get_pixel(2, 5), 0), 35);
  EXPECT_GT(channel(b.get_pixel(47, 5), 0), 220);
}

INSTANTIATE_TEST_SUITE_P(Modes, GradientWrap,
                         testing::Values(WrapCase{"Tile", gdip::WrapMode::Tile, false},
                                         WrapCase{"TileFlipX", gdip::WrapMode::TileFlipX, true},
                                         WrapCase{"TileFlipY", gdip::WrapMode::TileFlipY, false},
                                         WrapCase{"TileFlipXY", gdip::WrapMode::TileFlipXY, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GdiplusLinearGradientBrush, PresetBlendGoesThroughEveryColour) {
  GdiplusLinearGradientBrush brush;
  ASSERT_TRUE(brush.create_from_rect({0, 0, 10, 101}, RED, BLUE, gdip::LinearGradientMode::Vertical));
  const std::vector<gdip::Argb> colours{RED, GREEN, BLUE};
  const std::vector<float> positions{0, 0.5f, 1};
  ASSERT_TRUE(brush.set_preset_blend(colours, positions));
  const GdiplusBitmap b = filled(10, 101, brush);
  EXPECT_TRUE(near_colour(b.get_pixel(5, 50), GREEN, 6));
  EXPECT_TRUE(near_colour(b.get_pixel(5, 0), RED, 6));
  EXPECT_TRUE(near_colour(b.get_pixel(5, 100), BLUE, 6));

  std::vector<gdip::Argb> got_colours{1};
  std::vector<float> got_positions;
  EXPECT_EQ(brush.get_preset_blend(got_colours, got_positions), 3);
  EXPECT_EQ(got_colours, colours);
  EXPECT_EQ(got_positions, positions);
}

TEST(GdiplusLinearGradientBrush, RefusesBlendsThatCannotBeRead) {
  GdiplusLinearGradientBrush brush;
  ASSERT_TRUE(brush.create_from_rect({0, 0, 100, 10}, BLACK, WHITE));
  const GdiplusBitmap before = filled(100, 10, brush);

  // One stop, the lyric renderer's {1.0}: no gradient can be made of it.
  const gdip::Argb one_colour[] = {RED};
  const float one_position[] = {1.0f};
  EXPECT_FALSE(brush.set_preset_blend(one_colour, one_position));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  // Arrays of different lengths: the shorter is never read past its end.
  const gdip::Argb two_colours[] = {RED, BLUE};
  const float three_positions[] = {0, 0.5f, 1};
  EXPECT_FALSE(brush.set_preset_blend(two_colours, three_positions));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  const float two_factors[] = {0, 1};
  EXPECT_FALSE(brush.set_blend(two_factors, three_positions));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);

  // The brush is as it was.
  std::vector<gdip::Argb> colours;
  std::vector<float> positions;
  EXPECT_EQ(brush.get_preset_blend(colours, positions), 0);
  const GdiplusBitmap after = filled(100, 10, brush);
  for (int x : {0, 30, 60, 99}) EXPECT_EQ(after.get_pixel(x, 5), before.get_pixel(x, 5)) << x;
}

TEST(GdiplusLinearGradientBrush, BlendShapesTheRamp) {
  GdiplusLinearGradientBrush brush;
  ASSERT_TRUE(brush.create_from_rect({0, 0, 100, 10}, BLACK, WHITE));
  // All of the second colour by the middle.
  const float factors[] = {0, 1, 1};
  const float positions[] = {0, 0.5f, 1};
  ASSERT_TRUE(brush.set_blend(factors, positions));
  std::vector<float> got_factors, got_positions;
  EXPECT_EQ(brush.get_blend(got_factors, got_positions), 3);
  EXPECT_EQ(got_factors, std::vector<float>(std::begin(factors), std::end(factors)));
  const GdiplusBitmap b = filled(100, 10, brush);
  EXPECT_GT(channel(b.get_pixel(75, 5), 0), 250);
  EXPECT_NEAR(channel(b.get_pixel(25, 5), 0), 128, 12);
}

TEST(GdiplusLinearGradientBrush, EmptyBrushLeavesTheCallersArraysAlone) {
  GdiplusLinearGradientBrush brush;
  std::vector<float> factors{7}, positions{8, 9};
  EXPECT_EQ(brush.get_blend(factors, positions), 0);
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  EXPECT_EQ(factors, std::vector<float>{7});
  EXPECT_EQ(positions, (std::vector<float>{8, 9}));
  gdip::Argb c1 = 1, c2 = 2;
  EXPECT_FALSE(brush.get_colors(c1, c2));
  EXPECT_EQ(c1, 0u);
  EXPECT_EQ(c2, 0u);
  EXPECT_EQ(brush.get_rect(), gdip::RectF{});
}

TEST(GdiplusLinearGradientBrush, ColoursRectangleAndTransformRoundTrip) {
  GdiplusLinearGradientBrush brush;
  ASSERT_TRUE(brush.create_from_rect_i({2, 3, 40, 50}, RED, BLUE, gdip::LinearGradientMode::ForwardDiagonal));
  EXPECT_EQ(brush.get_rect(), (gdip::RectF{2, 3, 40, 50}));
  EXPECT_EQ(brush.get_rect_i(), (gdip::Rect{2, 3, 40, 50}));
  ASSERT_TRUE(brush.set_colors(GREEN, WHITE));
  gdip::Argb c1 = 0, c2 = 0;
  ASSERT_TRUE(brush.get_colors(c1, c2));
  EXPECT_EQ(c1, GREEN);
  EXPECT_EQ(c2, WHITE);

  ASSERT_TRUE(brush.translate_transform(5, 6));
  GdiplusObject<gdip::Matrix> matrix;
  EXPECT_FALSE(brush.get_transform(matrix));  // no matrix to copy into
  matrix.set_native_handle(std::make_unique<gdip::Matrix>());
  const gdip::Matrix* handle = matrix.get_native_handle();
  ASSERT_TRUE(brush.get_transform(matrix));
  EXPECT_EQ(matrix.get_native_handle(), handle);
  EXPECT_EQ(handle->elements(), (std::array<float, 6>{1, 0, 0, 1, 5, 6}));
  ASSERT_TRUE(brush.reset_transform());
  ASSERT_TRUE(brush.get_transform(matrix));
  EXPECT_TRUE(handle->is_identity());
}

TEST(GdiplusLinearGradientBrush, AHugeRectangleReadsBackAsWholePixelsWithinRange) {
  GdiplusLinearGradientBrush brush;
  ASSERT_TRUE(brush.create_from_rect({-3e9f, -3e9f, 6e9f, 6e9f}, RED, BLUE, gdip::LinearGradientMode::Horizontal));
  const gdip::Rect r = brush.get_rect_i();
  EXPECT_LT(r.x, 0);
  EXPECT_GT(r.width, 0);
  EXPECT_GT(r.height, 0);
  EXPECT_EQ(static_cast<long long>(r.x) + r.width, -static_cast<long long>(r.x));
}

TEST(GdiplusLinearGradientBrush, CoincidingPointsAreRefusedAndLeaveNothing) {
  GdiplusLinearGradientBrush brush;
  ASSERT_TRUE(brush.create({0, 0}, {10, 0}, RED, BLUE));
  EXPECT_EQ(brush.get_type(), gdip::BrushType::LinearGradient);
  EXPECT_FALSE(brush.create({3, 3}, {3, 3}, RED, BLUE));
  EXPECT_EQ(brush.get_native_handle(), nullptr);
}

}  // namespace
}  // namespace gdiplus
