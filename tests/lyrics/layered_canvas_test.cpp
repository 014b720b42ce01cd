// The layered canvas on a headless window: what the window shows after a present, pixel
// by pixel, with its alpha; the window's extended style given back on release.
#include "lyrics/layered_canvas.h"

#include "platform/gdip/pixel.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"

#include <gtest/gtest.h>

#include "support/pictures.h"

#include <cstdint>
#include <vector>

namespace lyrics {
namespace {

constexpr int WIDTH = 922, HEIGHT = 105;
constexpr std::uint32_t RED = 0xFFFF0000, BLUE = 0xFF0000FF;

class LayeredCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::start();
    win::WindowClass window_class;
    window_class.name = "CanvasTest";
    win::register_class(window_class);
  }
  void TearDown() override { win::shutdown(); }

  win::Hwnd open(std::uint32_t ex_style = 0) {
    const win::Hwnd h = win::create_window(ex_style, "CanvasTest", "", win::WS_POPUP, 100, 40, WIDTH, HEIGHT);
    win::show_window(h, win::SW_SHOW);
    return h;
  }

  // A 20 x 10 picture: its left half red, its right half blue, opaque.
  static gdiplus::LoadedImage halves() {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) pixels.push_back(x < 10 ? RED : BLUE);
    gdiplus::LoadedImage image;
    EXPECT_TRUE(image.load_from_bytes(zuvo_test::png_bytes(20, 10, pixels)));
    return image;
  }

  static std::uint32_t shown(win::Hwnd h, int x, int y) { return win::headless::pixel(h, x, y); }
};

TEST_F(LayeredCanvasTest, PresentsItsPixelsWithTheirAlpha) {
  const win::Hwnd h = open();
  LayeredCanvas canvas;
  canvas.create(h, WIDTH, HEIGHT, "宋体", 0, 0, 0, true);
  EXPECT_TRUE(win::get_window_long(h, win::GWL_EXSTYLE) & win::WS_EX_LAYERED);
  const gdiplus::LoadedImage image = halves();

  // Opaque where the picture is, transparent around it; nothing shows before the present.
  EXPECT_TRUE(canvas.draw_image(image, 30, 20, 20, 10));
  EXPECT_EQ(shown(h, 30, 20), 0u);
  ASSERT_TRUE(canvas.present());
  EXPECT_TRUE(win::is_layered_shown(h));
  EXPECT_EQ(shown(h, 30, 20), RED);
  EXPECT_EQ(shown(h, 49, 29), BLUE);
  EXPECT_EQ(shown(h, 29, 20), 0u);
  EXPECT_EQ(shown(h, 50, 29), 0u);
  EXPECT_EQ(shown(h, 30, 30), 0u);

  // A clear makes every pixel transparent again.
  canvas.clear();
  canvas.present();
  EXPECT_EQ(shown(h, 30, 20), 0u);
  EXPECT_EQ(shown(h, 49, 29), 0u);
}

// A source rectangle of the picture into a destination of the same size, as the karaoke
// sweep cuts its pictures; an opacity scales the alpha of the premultiplied pixels.
TEST_F(LayeredCanvasTest, DrawsPartsOfPicturesAtAnOpacity) {
  const win::Hwnd h = open();
  LayeredCanvas canvas;
  canvas.create(h, WIDTH, HEIGHT, "", 0, 0, 0);
  const gdiplus::LoadedImage image = halves();

  // The right half of the picture only: blue from x = 100 on, nothing of the red.
  EXPECT_TRUE(canvas.draw_image_alpha(image, 100, 0, 10, 10, 10, 0, 10, 10));
  // The whole picture at opacity 0.5, and at opacity 0, which draws nothing.
  EXPECT_TRUE(canvas.draw_image_alpha(image, 200, 0, 20, 10, 0, 0, 20, 10, 0.5f));
  canvas.draw_image_alpha(image, 300, 0, 20, 10, 0, 0, 20, 10, 0.0f);
  canvas.present();

  EXPECT_EQ(shown(h, 99, 5), 0u);
  EXPECT_EQ(shown(h, 100, 5), BLUE);
  EXPECT_EQ(shown(h, 109, 5), BLUE);
  EXPECT_EQ(shown(h, 110, 5), 0u);
  EXPECT_TRUE(zuvo_test::near_colour(shown(h, 205, 5), 0x80800000, 1));  // premultiplied half red
  EXPECT_TRUE(zuvo_test::near_colour(shown(h, 215, 5), 0x80000080, 1));
  EXPECT_EQ(shown(h, 305, 5), 0u);
}

TEST_F(LayeredCanvasTest, ClearsARectangleToTransparent) {
  const win::Hwnd h = open();
  LayeredCanvas canvas;
  canvas.create(h, WIDTH, HEIGHT, "", 0, 0, 0);
  const gdiplus::LoadedImage image = halves();
  canvas.draw_image(image, 0, 0, 40, 20);
  canvas.clear({10, 5, 30, 15});
  canvas.present();
  EXPECT_EQ(shown(h, 9, 5), RED);
  EXPECT_EQ(shown(h, 10, 5), 0u);
  EXPECT_EQ(shown(h, 29, 14), 0u);
  EXPECT_EQ(shown(h, 30, 14), BLUE);
  EXPECT_EQ(shown(h, 15, 15), RED);
}

// Path text: outlined and filled in the canvas's colours, transparent around the glyphs.
TEST_F(LayeredCanvasTest, DrawsTextAsAFilledPath) {
  const win::Hwnd h = open();
  LayeredCanvas canvas;
  canvas.create(h, WIDTH, HEIGHT, "宋体", 0x0000FF, 0x0000FF, 255);  // red in 0x00BBGGRR
  EXPECT_TRUE(canvas.draw_text_path("歌词 Lyrics", 10, 10, 40));
  canvas.present();
  int solid = 0, other = 0;
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      const std::uint32_t p = shown(h, x, y);
      solid += p == RED;
      other += p != 0 && (p & 0x00FFFF) != 0;  // a colour other than (partly covered) red
    }
  EXPECT_GT(solid, 200);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(shown(h, 5, 5), 0u);
  EXPECT_EQ(shown(h, WIDTH - 5, HEIGHT - 5), 0u);

  // Without a font name there is no text.
  canvas.create(h, WIDTH, HEIGHT, "", 0x0000FF, 0x0000FF, 255);
  EXPECT_FALSE(canvas.draw_text_path("歌词", 10, 10, 40));
}

// The window's extended style comes back on release, also when it was 0 before; a
// second create starts from a transparent surface; a canvas without a surface does nothing.
TEST_F(LayeredCanvasTest, ReleaseGivesTheWindowItsStyleBack) {
  for (const std::uint32_t before : {0u, win::WS_EX_TOPMOST}) {
    const win::Hwnd h = open(before);
    LayeredCanvas canvas;
    canvas.create(h, WIDTH, HEIGHT, "", 0, 0, 0);
    canvas.create(h, WIDTH, HEIGHT, "", 0, 0, 0);
    EXPECT_EQ(win::get_window_long(h, win::GWL_EXSTYLE), before | win::WS_EX_LAYERED);
    canvas.release();
    EXPECT_EQ(win::get_window_long(h, win::GWL_EXSTYLE), before);
    EXPECT_EQ(canvas.memory_dc(), nullptr);
  }

  LayeredCanvas none;
  none.clear();
  EXPECT_FALSE(none.draw_image(halves(), 0, 0, 20, 10));
  EXPECT_FALSE(none.present());
  none.create({}, WIDTH, HEIGHT, "", 0, 0, 0);
  EXPECT_FALSE(none.present());
  none.create(open(), 0, HEIGHT, "", 0, 0, 0);
  EXPECT_FALSE(none.present());
}

TEST_F(LayeredCanvasTest, BlitsItsSurfaceIntoADc) {
  const win::Hwnd h = open();
  LayeredCanvas canvas;
  canvas.create(h, WIDTH, HEIGHT, "", 0, 0, 0);
  canvas.draw_image(halves(), 0, 0, 20, 10);
  gdi::DcPtr dc = gdi::create_compatible_dc();
  const gdi::BitmapPtr target = gdi::create_dib_section(50, 50);
  dc->select_object(target);
  EXPECT_TRUE(canvas.blit_to(*dc, 5, 5, 20, 10));
  EXPECT_EQ(target->pixel(5, 5), RED);
  EXPECT_EQ(target->pixel(24, 14), BLUE);
  EXPECT_EQ(target->pixel(4, 5), 0u);
}

TEST(ArgbForCanvas, SwapsRedAndBlueAndAddsTheAlpha) {
  EXPECT_EQ(argb_for_canvas(0xff8800, 255), 0xFF0088FFu);
  EXPECT_EQ(argb_for_canvas(0xFF112233, 0x80), 0x80332211u);  // the colour's high byte is dropped
  EXPECT_EQ(argb_for_canvas(0xFFFFFF, 0), 0x00FFFFFFu);
}

}  // namespace
}  // namespace lyrics
