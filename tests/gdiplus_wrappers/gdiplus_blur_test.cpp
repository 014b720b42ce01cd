// The blur effect through its wrapper: applied to a bitmap it spreads a dot evenly
// and keeps its weight; parameters, auxiliary data and release.
#include "gdiplus_wrappers/gdiplus_bitmap.h"
#include "gdiplus_wrappers/gdiplus_blur.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace gdiplus {
namespace {

constexpr int OK = static_cast<int>(gdip::Status::Ok);
constexpr int INVALID_PARAMETER = static_cast<int>(gdip::Status::InvalidParameter);
constexpr int UNTOUCHED = static_cast<int>(gdip::Status::Aborted);

int alpha(const GdiplusBitmap& b, int x, int y) { return static_cast<int>(b.get_pixel(x, y) >> 24); }

long total_alpha(const GdiplusBitmap& b) {
  long sum = 0;
  for (int y = 0; y < b.get_height(); ++y)
    for (int x = 0; x < b.get_width(); ++x) sum += alpha(b, x, y);
  return sum;
}

// A 41 x 41 transparent bitmap with a white 3 x 3 dot in the middle.
GdiplusBitmap dot() {
  GdiplusBitmap b;
  EXPECT_TRUE(b.create(41, 41));
  for (int y = 19; y <= 21; ++y)
    for (int x = 19; x <= 21; ++x) b.set_pixel(x, y, 0xFFFFFFFF);
  return b;
}

class BlurRadius : public testing::TestWithParam<float> {};

TEST_P(BlurRadius, SpreadsADotEvenlyAndKeepsItsWeight) {
  GdiplusBitmap b = dot();
  const long before = total_alpha(b);
  GdiplusBlur blur;
  ASSERT_TRUE(blur.create());
  ASSERT_TRUE(blur.set_parameters({GetParam(), true}));
  ASSERT_TRUE(b.apply_effect(blur));

  EXPECT_LT(alpha(b, 20, 20), 255);
  EXPECT_GT(alpha(b, 23, 20), 0);  // spread beyond the dot
  EXPECT_EQ(alpha(b, 0, 0), 0);    // but not to the corners
  for (int d = 1; d <= 12; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(alpha(b, 20 + d, 20), alpha(b, 20 - d, 20));
    EXPECT_EQ(alpha(b, 20, 20 + d), alpha(b, 20, 20 - d));
    EXPECT_EQ(alpha(b, 20 + d, 20), alpha(b, 20, 20 + d));
    EXPECT_EQ(alpha(b, 20 + d, 20 + d), alpha(b, 20 - d, 20 - d));
    EXPECT_LE(alpha(b, 20 + d, 20), alpha(b, 19 + d, 20));  // falling off outwards
  }
  EXPECT_NEAR(total_alpha(b), before, before * 0.03);
  // Premultiplied all along: wherever there is coverage the colour stays white.
  EXPECT_GE(b.get_pixel(23, 20) & 0xFF, 250u);
}

INSTANTIATE_TEST_SUITE_P(Radii, BlurRadius, testing::Values(3.0f, 6.0f, 10.0f));

TEST(GdiplusBlur, ParametersRoundTripAndBadRadiiAreRefused) {
  GdiplusBlur blur;
  ASSERT_TRUE(blur.create());
  EXPECT_EQ(blur.get_parameter_size(), 8);
  ASSERT_TRUE(blur.set_parameters({4.5f, true}));
  gdip::BlurParams read;
  ASSERT_TRUE(blur.get_parameters(read));
  EXPECT_EQ(read, (gdip::BlurParams{4.5f, true}));

  EXPECT_FALSE(blur.set_parameters({300, false}));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  ASSERT_TRUE(blur.get_parameters(read));
  EXPECT_EQ(read.radius, 4.5f);

  // A copy is an effect of its own.
  GdiplusBlur copy = blur.clone();
  ASSERT_NE(copy.get_native_handle(), nullptr);
  EXPECT_NE(copy.get_native_handle(), blur.get_native_handle());
  ASSERT_TRUE(blur.delete_effect());
  ASSERT_TRUE(copy.get_parameters(read));
  EXPECT_EQ(read, (gdip::BlurParams{4.5f, true}));
}

TEST(GdiplusBlur, EmptyEffectRefusesAndReleasesNothing) {
  GdiplusBlur blur;
  EXPECT_FALSE(blur.use_aux_data());
  EXPECT_EQ(blur.get_parameter_size(), 0);
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  gdip::BlurParams read{1, true};
  EXPECT_FALSE(blur.get_parameters(read));
  EXPECT_EQ(read, (gdip::BlurParams{1, true}));

  GdiplusBitmap b = dot();
  EXPECT_FALSE(b.apply_effect(blur));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  EXPECT_EQ(alpha(b, 20, 20), 255);

  record_status(static_cast<gdip::Status>(UNTOUCHED));
  EXPECT_FALSE(blur.delete_effect());
  EXPECT_EQ(g_gdiplus_status, UNTOUCHED);
}

TEST(GdiplusBlur, AuxiliaryDataIsReplacedByEachApplicationAndReleasedByDelete) {
  GdiplusBlur blur;
  ASSERT_TRUE(blur.create());
  ASSERT_TRUE(blur.set_parameters({3, false}));
  EXPECT_EQ(blur.aux_data(std::vector<std::uint8_t>{1, 2, 3}).size(), 3u);
  EXPECT_EQ(blur.aux_data_size(), 3);
  EXPECT_TRUE(blur.use_aux_data(true));

  // A blur hands no auxiliary data back: the old block goes, none comes.
  GdiplusBitmap b = dot();
  ASSERT_TRUE(b.apply_effect(blur));
  EXPECT_TRUE(blur.aux_data().empty());
  EXPECT_EQ(blur.aux_data_size(), 0);

  blur.aux_data(std::vector<std::uint8_t>{4});
  record_status(static_cast<gdip::Status>(UNTOUCHED));
  ASSERT_TRUE(blur.delete_effect());
  EXPECT_EQ(g_gdiplus_status, OK);
  EXPECT_EQ(blur.get_native_handle(), nullptr);
  EXPECT_EQ(blur.aux_data_size(), 0);
  EXPECT_FALSE(blur.use_aux_data());
  EXPECT_FALSE(blur.delete_effect());
}

}  // namespace
}  // namespace gdiplus
