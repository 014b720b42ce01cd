// Drawing a control's image into its rectangle, opaque or faded.
#include "ui_core/image_draw.h"

#include "support/pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace zuvo_test {
namespace {

constexpr gdip::Argb TOP_LEFT = 0xFFFF0000;
constexpr gdip::Argb TOP_RIGHT = 0xFF00FF00;
constexpr gdip::Argb BOTTOM_LEFT = 0xFF0000FF;
constexpr gdip::Argb BOTTOM_RIGHT = 0xFFFFFFFF;

// A 4 x 4 image made of four 2 x 2 quadrants of different colours.
std::unique_ptr<gdip::Bitmap> quadrant_image() {
  std::unique_ptr<gdip::Bitmap> image;
  EXPECT_EQ(gdip::create_bitmap_from_scan0(4, 4, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, image), gdip::Status::Ok);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      gdip::bitmap_set_pixel(*image, x, y, y < 2 ? (x < 2 ? TOP_LEFT : TOP_RIGHT) : (x < 2 ? BOTTOM_LEFT : BOTTOM_RIGHT));
  return image;
}

gdip::Argb with_alpha(gdip::Argb colour, int alpha) {
  return (static_cast<gdip::Argb>(alpha) << 24) | (colour & 0x00FFFFFF);
}

class DrawImageWithAlpha : public ::testing::TestWithParam<int> {};

// The image goes whole into the 40 x 40 rectangle at (10, 10), each quadrant filling a
// 20 x 20 quarter of it, at any alpha.
TEST_P(DrawImageWithAlpha, ScalesTheWholeImageIntoTheRectangle) {
  const int alpha = GetParam();
  const auto image = quadrant_image();
  std::unique_ptr<gdip::Bitmap> target;
  ASSERT_EQ(gdip::create_bitmap_from_scan0(60, 60, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, target), gdip::Status::Ok);
  std::unique_ptr<gdip::Graphics> graphics;
  ASSERT_EQ(gdip::get_image_graphics_context(*target, graphics), gdip::Status::Ok);

  ui::draw_image_with_alpha(*graphics, *image, {10, 10, 40, 40}, alpha);

  const auto pixel = [&](int x, int y) { return pixel_at(*target, x, y); };
  EXPECT_TRUE(near_colour(pixel(20, 20), with_alpha(TOP_LEFT, alpha), 3)) << "top left";
  EXPECT_TRUE(near_colour(pixel(40, 20), with_alpha(TOP_RIGHT, alpha), 3)) << "top right";
  EXPECT_TRUE(near_colour(pixel(20, 40), with_alpha(BOTTOM_LEFT, alpha), 3)) << "bottom left";
  EXPECT_TRUE(near_colour(pixel(40, 40), with_alpha(BOTTOM_RIGHT, alpha), 3)) << "bottom right";
  EXPECT_EQ(pixel(5, 5) >> 24, 0u);
  EXPECT_EQ(pixel(55, 55) >> 24, 0u);
}

INSTANTIATE_TEST_SUITE_P(ImageDraw, DrawImageWithAlpha, ::testing::Values(255, 128),
                         [](const auto& info) { return "Alpha" + std::to_string(info.param); });

}  // namespace
}  // namespace zuvo_test
