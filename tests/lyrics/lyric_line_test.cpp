// A lyric line rendered by the desktop lyrics' renderer, read pixel by pixel against
// where its glyphs are: the text measured at 30 px bold in the lyrics font, over a
// black glow, filled in its colour, encoded as PNG and loaded back as a LoadedImage.
#include "lyrics/line_image_cache.h"

#include "gdiplus_wrappers/gdiplus_bitmap.h"
#include "gdiplus_wrappers/gdiplus_font.h"
#include "gdiplus_wrappers/gdiplus_graphics.h"
#include "gdiplus_wrappers/gdiplus_solid_brush.h"
#include "gdiplus_wrappers/gdiplus_string_format.h"
#include "gdiplus_wrappers/loaded_image.h"
#include "support/loaded_image_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace lyrics {
namespace {

using gdiplus::LoadedImage;
using zuvo_test::channel;
constexpr auto pixel = zuvo_test::image_pixel;

constexpr const char* LYRICS_FONT = "微软雅黑";
constexpr int LYRICS_SIZE = 30;
constexpr const char* LINE = "on the 歌词 line";

// The line's font and one-line format, for finding where its glyphs lie.
struct LineFont {
  gdiplus::GdiplusFont font;
  gdiplus::GdiplusStringFormat format;
  LineFont() {
    EXPECT_TRUE(font.create_from_family_name(LYRICS_FONT, static_cast<float>(LYRICS_SIZE), gdip::FontStyle::Bold,
                                             gdip::Unit::Pixel));
    EXPECT_TRUE(format.create(gdip::StringFormatFlags::NoWrap | gdip::StringFormatFlags::NoFontFallback));
    EXPECT_TRUE(format.set_trimming(gdip::StringTrimming::None));
  }

  gdip::RectF measure(const std::string& text) const {
    gdiplus::GdiplusBitmap probe;
    EXPECT_TRUE(probe.create(1, 1));
    gdiplus::GdiplusGraphics measuring;
    EXPECT_TRUE(measuring.create_from_image(probe));
    gdip::RectF bounds;
    EXPECT_TRUE(measuring.measure_string(text, font, {}, format, bounds));
    return bounds;
  }

  // Where the glyphs are: the text drawn alone, without shadow, in the same box.
  std::vector<std::uint8_t> glyph_coverage(const std::string& text, int width, int height,
                                           const gdip::RectF& bounds) const {
    gdiplus::GdiplusBitmap mask;
    EXPECT_TRUE(mask.create(width, height));
    gdiplus::GdiplusGraphics graphics;
    EXPECT_TRUE(graphics.create_from_image(mask));
    graphics.set_text_rendering_hint(gdip::TextRenderingHint::AntiAliasGridFit);
    gdiplus::GdiplusSolidBrush brush;
    EXPECT_TRUE(brush.create(0xFF000000));
    EXPECT_TRUE(graphics.draw_string(text, font, brush, bounds, format));
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) coverage[static_cast<std::size_t>(y) * width + x] = mask.get_pixel(x, y) >> 24;
    return coverage;
  }
};

// The PNG of the line in one colour, as the desktop lyrics render each segment.
std::vector<std::uint8_t> render_line(const std::string& text, std::uint32_t fill_bgr) {
  const std::uint32_t colours[] = {fill_bgr};
  const float positions[] = {1.0f};
  return render_text_png(text, LYRICS_SIZE, LYRICS_FONT, 0, colours, positions, gdip::FontStyle::Bold);
}

class LyricLine : public testing::TestWithParam<std::uint32_t> {};

TEST_P(LyricLine, HasTheMeasuredSizeATransparentCornerAndADarkHalo) {
  const std::uint32_t fill_bgr = GetParam();
  const LineFont line_font;
  const gdip::RectF bounds = line_font.measure(LINE);
  ASSERT_GT(bounds.width, 150);
  ASSERT_GT(bounds.height, 30);
  const std::vector<std::uint8_t> png = render_line(LINE, fill_bgr);
  ASSERT_FALSE(png.empty());
  EXPECT_EQ(std::string(png.begin(), png.begin() + 4), "\x89PNG");

  LoadedImage image;
  ASSERT_TRUE(image.load_from_bytes(png));
  const int width = image.width(), height = image.height();
  EXPECT_EQ(width, static_cast<int>(bounds.width));
  EXPECT_EQ(height, static_cast<int>(bounds.height));
  EXPECT_EQ(pixel(image, 0, 0), 0u);

  const std::vector<std::uint8_t> glyphs = line_font.glyph_coverage(LINE, width, height, bounds);
  const auto covered = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < width && y < height ? glyphs[static_cast<std::size_t>(y) * width + x] : 0;
  };
  const gdip::Argb fill = argb_for_lyric_text(fill_bgr);
  int centres = 0;
  std::vector<int> halo;  // the alpha of each pixel just outside the glyphs
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const gdip::Argb p = pixel(image, x, y);
      bool whole = true;    // the pixel and its neighbours lie wholly inside a glyph
      bool touches = false;  // a neighbour is mostly inside a glyph
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          whole &= covered(x + dx, y + dy) == 255;
          touches |= covered(x + dx, y + dy) >= 128;
        }
      if (whole) {
        ++centres;
        SCOPED_TRACE(testing::Message() << "glyph centre " << x << "," << y);
        EXPECT_EQ(channel(p, 24), 255);
        for (int shift : {0, 8, 16}) EXPECT_NEAR(channel(p, shift), channel(fill, shift), 2);
      } else if (covered(x, y) == 0 && touches) {
        SCOPED_TRACE(testing::Message() << "halo " << x << "," << y);
        EXPECT_GE(channel(p, 24), 16);  // not transparent: the glow is there
        for (int shift : {0, 8, 16}) EXPECT_LT(channel(p, shift), 40);  // and it is dark
        halo.push_back(channel(p, 24));
      }
    }
  EXPECT_GT(centres, 100);
  ASSERT_GT(halo.size(), 200u);
  // A glow, not a faint trace: most of the ring is well covered.
  std::sort(halo.begin(), halo.end());
  EXPECT_GT(halo[halo.size() / 2], 50);
}

// The highlight and the normal colour of the desktop lyrics.
INSTANTIATE_TEST_SUITE_P(Colours, LyricLine, testing::Values(0xFF8800u, 0xFFFFFFu));

TEST(LyricLine, BothPicturesOfALineHaveTheSameSize) {
  LoadedImage a, b;
  ASSERT_TRUE(a.load_from_bytes(render_line(LINE, 0xFF8800)));
  ASSERT_TRUE(b.load_from_bytes(render_line(LINE, 0xFFFFFF)));
  EXPECT_EQ(a.width(), b.width());
  EXPECT_EQ(a.height(), b.height());
}

}  // namespace
}  // namespace lyrics
