// The framework's image helpers: pictures from bytes, the nine-grid, the colour
// conversions, filling, icons and regions.
#include "ui_core/image_helpers.h"

#include "support/pictures.h"

#include "platform/gdip/pixel.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zuvo_test {
namespace {

using gdip::Argb;

std::unique_ptr<gdip::Bitmap> blank(int width, int height) {
  std::unique_ptr<gdip::Bitmap> bitmap;
  EXPECT_EQ(gdip::create_bitmap_from_scan0(width, height, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, bitmap),
            gdip::Status::Ok);
  return bitmap;
}

std::unique_ptr<gdip::Bitmap> picture(int width, int height, const std::vector<Argb>& pixels) {
  auto bitmap = blank(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) gdip::bitmap_set_pixel(*bitmap, x, y, pixels[static_cast<std::size_t>(y * width + x)]);
  return bitmap;
}

void expect_near(Argb actual, Argb expected, const std::string& where) {
  EXPECT_TRUE(near_colour(actual, expected, 2)) << where;
}

// A canvas with a graphics on it.
struct Canvas {
  Canvas(int width, int height) : bitmap(blank(width, height)) {
    EXPECT_EQ(gdip::get_image_graphics_context(*bitmap, graphics), gdip::Status::Ok);
  }
  Argb at(int x, int y) const { return pixel_at(*bitmap, x, y); }
  std::unique_ptr<gdip::Bitmap> bitmap;
  std::unique_ptr<gdip::Graphics> graphics;
};

TEST(ImageFromBytes, PutsBackAMissingPngSignature) {
  const std::vector<Argb> pixels{0xFFFF0000, 0x8000FF00, 0x00000000, 0xFF0000FF};
  const Bytes whole = png_bytes(2, 2, pixels);
  auto stripped = std::make_unique<Bytes>(whole.begin() + 8, whole.end());

  EXPECT_FALSE(ui::image_from_bytes(*stripped));
  auto image = ui::image_from_bytes(*stripped, true);
  stripped.reset();  // the picture depends on nothing else
  ASSERT_TRUE(image);
  EXPECT_EQ(ui::image_width(image.get()), 2);
  EXPECT_EQ(ui::image_height(image.get()), 2);
  EXPECT_EQ(image->pixel_format(), gdip::PIXEL_FORMAT_32BPP_ARGB);
  for (int i = 0; i < 4; ++i) expect_near(pixel_at(*image, i % 2, i / 2), pixels[i], "pixel " + std::to_string(i));
  EXPECT_TRUE(ui::image_from_bytes(whole));

  ui::dispose_image(image);
  EXPECT_FALSE(image);
  ui::dispose_image(image);  // nothing left to release
}

TEST(ImageFromBytes, GivesNullForNothingAndForUndecodableBytes) {
  EXPECT_FALSE(ui::image_from_bytes({}));
  EXPECT_FALSE(ui::image_from_bytes({}, true));
  const Bytes junk(40, 0x5A);
  EXPECT_FALSE(ui::image_from_bytes(junk, true));
  EXPECT_EQ(ui::image_width(nullptr), 0);
  EXPECT_EQ(ui::image_height(nullptr), 0);
}

// Formats without alpha come out opaque and in 32-bit ARGB, so areas cut from them keep
// the picture's own format.
TEST(ImageFromBytes, MakesEveryPictureArgb) {
  Bytes bmp{'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
  bmp.resize(54, 0);
  bmp.insert(bmp.end(), {0x30, 0x20, 0x10, 0});
  const auto image = ui::image_from_bytes(bmp);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixel_format(), gdip::PIXEL_FORMAT_32BPP_ARGB);
  EXPECT_EQ(pixel_at(*image, 0, 0), 0xFF102030u);
}

TEST(ColourConversions, FollowTheirEdgeCases) {
  const struct {
    std::uint32_t colour;
    std::optional<int> alpha;
    Argb argb;
  } to_argb[] = {
      {0x0000FF, std::nullopt, 0xFEFF0000}, {0x0000FF, 255, 0xFEFF0000}, {0x00FF00, 128, 0x8000FF00},
      {0xFF8800, 210, 0xD20088FF},          {0xAB123456, 0, 0x00563412}, {0x000000, 0x1FF, 0xFE000000},
      {0x000000, 0x180, 0x80000000},
  };
  for (const auto& c : to_argb)
    EXPECT_EQ(ui::rgb_to_argb(c.colour, c.alpha), c.argb) << std::hex << c.colour << " alpha " << c.alpha.value_or(-1);

  const struct {
    Argb argb;
    std::uint32_t colour;
    std::uint8_t alpha;
  } from_argb[] = {{0xD20088FF, 0xFF8800, 0xD2}, {0xFFFF0000, 0x0000FF, 0xFF}, {0x00123456, 0x563412, 0}};
  for (const auto& c : from_argb) {
    std::uint8_t alpha = 7;
    EXPECT_EQ(ui::colour_from_argb(c.argb, alpha), c.colour) << std::hex << c.argb;
    EXPECT_EQ(alpha, c.alpha) << std::hex << c.argb;
  }
}

// A 6 x 6 picture with 2 x 2 corners: top-left, top-right, bottom-left and bottom-right
// in their colours, the edges between them EDGE and the 2 x 2 middle MIDDLE.
constexpr Argb EDGE = 0xFF808080;
constexpr Argb MIDDLE = 0xFFFFFF00;
std::unique_ptr<gdip::Bitmap> grid_picture(const std::array<Argb, 4>& corners) {
  std::vector<Argb> pixels;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const int col = x < 2 ? 0 : x < 4 ? 1 : 2, row = y < 2 ? 0 : y < 4 ? 1 : 2;
      if (col != 1 && row != 1) pixels.push_back(corners[(row / 2) * 2 + col / 2]);
      else if (col == 1 && row == 1) pixels.push_back(MIDDLE);
      else pixels.push_back(EDGE);
    }
  return picture(6, 6, pixels);
}
constexpr std::array<Argb, 4> CORNERS{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
const gdip::RectF GRID_CENTRE{2, 2, 2, 2};

TEST(NineGrid, KeepsTheCornersUnscaledAndStretchesTheRest) {
  const auto image = grid_picture(CORNERS);
  Canvas canvas(30, 30);
  ui::draw_image_nine_grid(*canvas.graphics, image.get(), {3.9f, 4.7f, 20, 16}, GRID_CENTRE);
  // Truncated toward zero, the destination is {3, 4, 20, 16}: x 3..22, y 4..19.
  const struct {
    int x, y;
    Argb colour;
  } probes[] = {
      {3, 4, CORNERS[0]},   {4, 5, CORNERS[0]},   {5, 4, EDGE},         {21, 4, CORNERS[1]}, {22, 5, CORNERS[1]},
      {20, 4, EDGE},        {3, 18, CORNERS[2]},  {4, 19, CORNERS[2]},  {3, 17, EDGE},       {21, 18, CORNERS[3]},
      {22, 19, CORNERS[3]}, {12, 11, MIDDLE},     {6, 7, MIDDLE},       {19, 16, MIDDLE},    {12, 4, EDGE},
      {3, 11, EDGE},        {2, 4, 0},            {23, 19, 0},          {12, 3, 0},          {12, 20, 0},
  };
  for (const auto& p : probes)
    EXPECT_EQ(canvas.at(p.x, p.y), p.colour) << "at " << p.x << ", " << p.y;
}

TEST(NineGrid, ADestinationOfThePicturesSizeReproducesIt) {
  const auto image = grid_picture(CORNERS);
  Canvas canvas(6, 6);
  ui::draw_image_nine_grid(*canvas.graphics, image.get(), {0, 0, 6, 6}, GRID_CENTRE);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(canvas.at(x, y), pixel_at(*image, x, y)) << x << ", " << y;
}

TEST(NineGrid, FadesWithAnAlphaBelow255) {
  const auto image = grid_picture(CORNERS);
  const struct {
    std::optional<int> alpha;
    Argb drawn_alpha;
  } cases[] = {{std::nullopt, 255}, {255, 255}, {256, 255}, {-1, 255}, {0, 0}, {128, 128}, {254, 254}};
  for (const auto& c : cases) {
    Canvas canvas(12, 12);
    ui::draw_image_nine_grid(*canvas.graphics, image.get(), {0, 0, 12, 12}, GRID_CENTRE, c.alpha);
    const std::string where = "alpha " + std::to_string(c.alpha.value_or(-99));
    const struct {
      int x, y;
      Argb colour;
    } probes[] = {{0, 0, CORNERS[0]}, {6, 6, MIDDLE}, {11, 11, CORNERS[3]}};
    for (const auto& p : probes)
      expect_near(canvas.at(p.x, p.y), c.drawn_alpha == 0 ? 0 : (c.drawn_alpha << 24) | (p.colour & 0xFFFFFF), where);
  }
}

// With transparent corners only the edges and the middle can show. A destination
// narrower (lower) than its corners leaves the parts between them no width (height):
// those are not drawn at all, where negative sizes would draw them mirrored.
TEST(NineGrid, DrawsNoPartWithoutRoomBetweenTheCorners) {
  const auto image = grid_picture({0, 0, 0, 0});
  const struct {
    gdip::RectF destination;
    gdi::Rect edges;  // where the parts that still have room show
  } cases[] = {
      {{2, 2, 3, 3}, {}},
      {{2, 2, 3, 8}, {2, 4, 5, 8}},  // the left and right edges, stretched down
      {{2, 2, 8, 3}, {4, 2, 8, 5}},  // the top and bottom edges, stretched across
  };
  for (const auto& c : cases) {
    Canvas canvas(12, 12);
    ui::draw_image_nine_grid(*canvas.graphics, image.get(), c.destination, GRID_CENTRE);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        const bool edge = x >= c.edges.left && x < c.edges.right && y >= c.edges.top && y < c.edges.bottom;
        EXPECT_EQ(canvas.at(x, y), edge ? EDGE : 0u)
            << x << ", " << y << " in " << c.destination.width << " x " << c.destination.height;
      }
  }
}

TEST(NineGrid, DoesNothingWithoutAPicture) {
  Canvas canvas(4, 4);
  ui::draw_image_nine_grid(*canvas.graphics, nullptr, {0, 0, 4, 4}, GRID_CENTRE, 100);
  EXPECT_EQ(canvas.at(1, 1), 0u);
}

TEST(DrawImagePart, DrawsTheWholePictureOrTheGivenPart) {
  const auto image = grid_picture(CORNERS);
  Canvas whole(12, 12);
  ui::draw_image_part(*whole.graphics, image.get(), {0, 0, 12, 12});
  EXPECT_EQ(whole.at(0, 0), CORNERS[0]);
  EXPECT_EQ(whole.at(11, 11), CORNERS[3]);

  Canvas part(4, 4);
  const gdip::RectF source{4, 4, 2, 2};
  ui::draw_image_part(*part.graphics, image.get(), {0, 0, 4, 4}, &source);
  EXPECT_EQ(part.at(0, 0), CORNERS[3]);
  EXPECT_EQ(part.at(3, 3), CORNERS[3]);

  ui::draw_image_part(*part.graphics, nullptr, {0, 0, 4, 4});  // nothing to draw

  // Unscaled, the part covers exactly its destination.
  Canvas unscaled(8, 8);
  ui::draw_image_part(*unscaled.graphics, image.get(), {1, 1, 2, 2}, &source);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(unscaled.at(x, y), x >= 1 && x < 3 && y >= 1 && y < 3 ? CORNERS[3] : 0u) << x << ", " << y;
}

TEST(FillRectF, FillsOnePixelShortOnTheRightAndBottom) {
  Canvas canvas(12, 12);
  ui::fill_rect_f(*canvas.graphics, {0, 0, 10, 10}, 0xFF112233);
  EXPECT_EQ(canvas.at(0, 0), 0xFF112233u);
  EXPECT_EQ(canvas.at(8, 8), 0xFF112233u);
  EXPECT_EQ(canvas.at(9, 0), 0u);
  EXPECT_EQ(canvas.at(0, 9), 0u);
  EXPECT_EQ(canvas.at(9, 9), 0u);
}

// An icon whose only visible pixels are in its last row keeps exactly that alpha.
TEST(IconToBitmap, CopiesThePictureWithItsAlpha) {
  auto source = std::make_shared<gdi::Bitmap>(4, 4);
  std::uint8_t* bits = source->bits();
  for (int x = 0; x < 4; ++x) {
    const std::uint32_t p = gdip::premultiply(0x80FF8000);
    std::memcpy(bits + 3 * source->stride() + x * 4, &p, 4);
  }
  source->mark_dirty();
  const win::Icon icon = source;

  const auto bitmap = ui::icon_to_bitmap(icon);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->pixel_format(), gdip::PIXEL_FORMAT_32BPP_ARGB);
  EXPECT_EQ(bitmap->width(), 4);
  EXPECT_EQ(bitmap->height(), 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      expect_near(pixel_at(*bitmap, x, y), y == 3 ? 0x80FF8000 : 0, std::to_string(x) + ", " + std::to_string(y));
  EXPECT_FALSE(ui::icon_to_bitmap(nullptr));
}

TEST(RegionFromHrgn, CopiesTheRectangles) {
  const cairo_rectangle_int_t rects[] = {{0, 0, 4, 4}, {10, 10, 2, 2}};
  cairo_region_t* hrgn = cairo_region_create_rectangles(rects, 2);
  auto region = ui::region_from_hrgn(hrgn);
  cairo_region_destroy(hrgn);
  ASSERT_TRUE(region);
  EXPECT_TRUE(region->contains(3, 3));
  EXPECT_TRUE(region->contains(11, 11));
  EXPECT_FALSE(region->contains(5, 5));
  ui::delete_region(region);
  EXPECT_FALSE(region);
  EXPECT_FALSE(ui::region_from_hrgn(nullptr));
}

}  // namespace
}  // namespace zuvo_test
