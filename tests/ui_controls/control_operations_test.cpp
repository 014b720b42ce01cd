// The operations controls share: sprite cells cut in the sprite's own format, paths
// released, window timers armed and re-armed for controls, and a control's graphics.
#include "ui_controls/control_operations.h"

#include "support/pictures.h"
#include "ui_core/ui_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ui {
namespace {

using zuvo_test::Bytes;

// A picture where every pixel tells its place: red = x, green = y, blue 0x40, opaque.
std::unique_ptr<gdip::Bitmap> coordinate_picture(int width, int height, int pixel_format) {
  std::unique_ptr<gdip::Bitmap> bitmap;
  EXPECT_EQ(gdip::create_bitmap_from_scan0(width, height, 0, pixel_format, nullptr, bitmap), gdip::Status::Ok);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      gdip::bitmap_set_pixel(*bitmap, x, y, 0xFF000040u | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8);
  return bitmap;
}

void put_le(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An uncompressed BMP of width x height with bits_per_pixel 8 (a grey palette whose
// entry i is grey i, pixel = x + y) or 16 (RGB555, pixel = x + y in blue).
Bytes bmp_bytes(int width, int height, int bits_per_pixel) {
  const int row = (width * bits_per_pixel / 8 + 3) / 4 * 4;
  const int palette = bits_per_pixel == 8 ? 256 * 4 : 0;
  const int offset = 14 + 40 + palette;
  Bytes b{'B', 'M'};
  put_le(b, static_cast<std::uint32_t>(offset + row * height), 4);
  put_le(b, 0, 4);
  put_le(b, static_cast<std::uint32_t>(offset), 4);
  put_le(b, 40, 4);
  put_le(b, static_cast<std::uint32_t>(width), 4);
  put_le(b, static_cast<std::uint32_t>(height), 4);
  put_le(b, 1, 2);
  put_le(b, static_cast<std::uint32_t>(bits_per_pixel), 2);
  for (int i = 0; i < 6; ++i) put_le(b, 0, 4);  // no compression, sizes, resolution, colours
  if (bits_per_pixel == 8)
    for (int i = 0; i < 256; ++i) put_le(b, static_cast<std::uint32_t>(i * 0x010101), 4);
  for (int y = height - 1; y >= 0; --y) {  // rows bottom-up
    const std::size_t start = b.size();
    for (int x = 0; x < width; ++x) put_le(b, static_cast<std::uint32_t>((x + y) & 0x1F), bits_per_pixel / 8);
    b.resize(start + static_cast<std::size_t>(row), 0);
  }
  return b;
}

TEST(CloneBitmapAreaTest, CellKeepsTheSpritesFormatAndPixels) {
  for (int format : {gdip::PIXEL_FORMAT_32BPP_ARGB, gdip::PIXEL_FORMAT_32BPP_PARGB, gdip::PIXEL_FORMAT_32BPP_RGB,
                     gdip::PIXEL_FORMAT_24BPP_RGB}) {
    SCOPED_TRACE(format);
    const std::unique_ptr<gdip::Bitmap> sprite = coordinate_picture(55, 28, format);
    const std::unique_ptr<gdip::Bitmap> cell = clone_bitmap_area(sprite.get(), {14, 0, 13, 28});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->width(), 13);
    EXPECT_EQ(cell->height(), 28);
    EXPECT_EQ(cell->pixel_format(), format);
    for (int y = 0; y < 28; ++y)
      for (int x = 0; x < 13; ++x) ASSERT_EQ(zuvo_test::pixel_at(*cell, x, y), zuvo_test::pixel_at(*sprite, 14 + x, y)) << x << ", " << y;
  }
}

TEST(CloneBitmapAreaTest, PalettePicturesComeOutInAFormatBitmapsAreMadeIn) {
  const struct {
    int bits_per_pixel;
    int decoded_format;
    int clone_format;
  } cases[] = {
      {8, gdip::PIXEL_FORMAT_8BPP_INDEXED, gdip::PIXEL_FORMAT_32BPP_ARGB},
      {16, gdip::PIXEL_FORMAT_16BPP_RGB555, gdip::PIXEL_FORMAT_32BPP_RGB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits_per_pixel);
    // Decoded as it is stored (image_from_bytes would convert it to 32-bit ARGB).
    std::unique_ptr<gdip::Bitmap> picture;
    ASSERT_EQ(gdip::create_bitmap_from_memory(bmp_bytes(20, 6, c.bits_per_pixel), picture), gdip::Status::Ok);
    ASSERT_EQ(picture->pixel_format(), c.decoded_format);
    const std::unique_ptr<gdip::Bitmap> cell = clone_bitmap_area(picture.get(), {5, 1, 10, 4});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->pixel_format(), c.clone_format);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 10; ++x) ASSERT_EQ(zuvo_test::pixel_at(*cell, x, y), zuvo_test::pixel_at(*picture, 5 + x, 1 + y));
  }
}

TEST(CloneBitmapAreaTest, NoImageOrAnAreaOutsideGivesNothing) {
  const std::unique_ptr<gdip::Bitmap> sprite = coordinate_picture(55, 28, gdip::PIXEL_FORMAT_32BPP_ARGB);
  EXPECT_EQ(clone_bitmap_area(nullptr, {0, 0, 1, 1}), nullptr);
  for (const RectF& area : {RectF{50, 0, 13, 28}, RectF{0, 1, 13, 28}, RectF{-1, 0, 5, 5}, RectF{0, 0, 0, 28}})
    EXPECT_EQ(clone_bitmap_area(sprite.get(), area), nullptr) << area.x << ", " << area.y;
}

TEST(DeletePathTest, ReleasesAndEmpties) {
  auto path = std::make_unique<gdip::GraphicsPath>();
  delete_path(path);
  EXPECT_EQ(path, nullptr);
  delete_path(path);  // nothing to release
  EXPECT_EQ(path, nullptr);
}

class ControlOperationsTest : public zuvo_test::UiFixture {};

TEST_F(ControlOperationsTest, SecondTimerWithTheSameIdReplacesTheInterval) {
  int ticks = 0;
  host.set_message_hook([&](win::Hwnd, win::Msg message, win::Wparam w, win::Lparam) -> win::Lresult {
    if (message == win::WM_TIMER && w == 7) ++ticks;
    return -1;
  });
  ASSERT_EQ(ui::set_timer(hwnd, 7, 100), 7u);
  win::headless::advance(std::chrono::milliseconds(60));
  ASSERT_EQ(ui::set_timer(hwnd, 7, 30), 7u);
  win::headless::advance(std::chrono::milliseconds(29));
  EXPECT_EQ(ticks, 0);
  win::headless::advance(std::chrono::milliseconds(1));
  EXPECT_EQ(ticks, 1);
  // At the old interval's due time nothing extra comes: one timer, the new interval.
  win::headless::advance(std::chrono::milliseconds(60));
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(ui::set_timer(win::Hwnd{123456}, 7, 30), 0u);
}

TEST_F(ControlOperationsTest, ControlGraphicsIsTheControlsOwnWhileCreated) {
  EXPECT_EQ(control_graphics(nullptr), nullptr);
  zuvo_test::ProbeControl never_created;
  EXPECT_EQ(control_graphics(&never_created), nullptr);

  zuvo_test::ProbeControl& control = make_control(hwnd, {10, 10, 40, 20});
  ASSERT_NE(control_graphics(&control), nullptr);
  EXPECT_EQ(control_graphics(&control), control.graphics());
  // Drawing on it draws on the control's bitmap.
  gdip::graphics_clear(*control_graphics(&control), 0xFF123456);
  EXPECT_EQ(zuvo_test::pixel_at(*control.bitmap(), 39, 19), 0xFF123456u);

  control.destroy();
  EXPECT_EQ(control_graphics(&control), nullptr);
}


TEST(CreateArgbBitmapTest, TransparentInItsFormatOrNullWhenRefused) {
  const auto argb = create_argb_bitmap(7, 3);
  ASSERT_TRUE(argb);
  EXPECT_EQ(argb->width(), 7);
  EXPECT_EQ(argb->height(), 3);
  EXPECT_EQ(argb->pixel_format(), gdip::PIXEL_FORMAT_32BPP_ARGB);
  EXPECT_EQ(zuvo_test::pixel_at(*argb, 6, 2), 0u);
  const auto rgb = create_argb_bitmap(2, 2, gdip::PIXEL_FORMAT_32BPP_RGB);
  ASSERT_TRUE(rgb);
  EXPECT_EQ(zuvo_test::pixel_at(*rgb, 1, 1), 0xFF000000u);
  EXPECT_FALSE(create_argb_bitmap(0, 5));
  EXPECT_FALSE(create_argb_bitmap(5, -1));
  EXPECT_FALSE(create_argb_bitmap(5, 5, 0x12345));
}

}  // namespace
}  // namespace ui
