// A lyric line rendered the way the desktop lyrics render theirs: the text measured at
// 30 px bold in the lyrics font, drawn in black, blurred into a glow, drawn again in
// its fill colour over the glow, encoded as PNG and loaded back as a LoadedImage.
#include "gdiplus_wrappers/gdiplus_bitmap.h"
#include "gdiplus_wrappers/gdiplus_blur.h"
#include "gdiplus_wrappers/gdiplus_font.h"
#include "gdiplus_wrappers/gdiplus_graphics.h"
#include "gdiplus_wrappers/gdiplus_linear_gradient_brush.h"
#include "gdiplus_wrappers/gdiplus_solid_brush.h"
#include "gdiplus_wrappers/gdiplus_string_format.h"
#include "gdiplus_wrappers/loaded_image.h"
#include "platform/gdip/pixel.h"
#include "support/loaded_image_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace gdiplus {
namespace {

constexpr const char* LYRICS_FONT = "微软雅黑";
constexpr float LYRICS_SIZE = 30;
constexpr const char* LINE = "on the 歌词 line";
constexpr gdip::StringFormatFlags LINE_FLAGS =
    gdip::StringFormatFlags::NoWrap | gdip::StringFormatFlags::NoFontFallback;

// 0x00BBGGRR as the desktop lyrics keep colours, as opaque ARGB.
gdip::Argb argb(std::uint32_t bgr) {
  return 0xFF000000u | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

struct Rendered {
  gdip::RectF bounds;
  std::vector<std::uint8_t> png;
};

// The renderer's steps, in their order.
Rendered render_line(const std::string& text, std::uint32_t fill_bgr) {
  Rendered out;
  GdiplusFont font;
  EXPECT_TRUE(font.create_from_family_name(LYRICS_FONT, LYRICS_SIZE, gdip::FontStyle::Bold, gdip::Unit::Pixel));
  GdiplusStringFormat format;
  EXPECT_TRUE(format.create(gdip::StringFormatFlags::NoWrap));
  EXPECT_TRUE(format.set_trimming(gdip::StringTrimming::None));
  EXPECT_TRUE(format.set_format_flags(LINE_FLAGS));

  {
    GdiplusBitmap probe;
    EXPECT_TRUE(probe.create(1, 1));
    GdiplusGraphics measuring;
    EXPECT_TRUE(measuring.create_from_image(probe));
    EXPECT_TRUE(measuring.measure_string(text, font, {}, format, out.bounds));
  }

  GdiplusBitmap bitmap;
  EXPECT_TRUE(bitmap.create(static_cast<int>(out.bounds.width), static_cast<int>(out.bounds.height)));
  GdiplusGraphics graphics;
  EXPECT_TRUE(graphics.create_from_image(bitmap));
  graphics.set_smoothing_mode(gdip::SmoothingMode::AntiAlias);
  graphics.set_compositing_quality(gdip::CompositingQuality::AssumeLinear);
  graphics.set_interpolation_mode(gdip::InterpolationMode::HighQualityBilinear);
  graphics.set_pixel_offset_mode(gdip::PixelOffsetMode::HighQuality);
  graphics.set_text_rendering_hint(gdip::TextRenderingHint::AntiAliasGridFit);
  graphics.set_compositing_quality(gdip::CompositingQuality::AssumeLinear);

  GdiplusSolidBrush shadow;
  EXPECT_TRUE(shadow.create(argb(0)));
  EXPECT_TRUE(graphics.draw_string(text, font, shadow, {}, format));

  GdiplusBlur blur;
  EXPECT_TRUE(blur.create());
  EXPECT_TRUE(blur.set_parameters({3.0f, true}));
  EXPECT_TRUE(bitmap.apply_effect(blur, gdip::Rect{0, 0, bitmap.get_width(), bitmap.get_height()}));
  EXPECT_TRUE(graphics.translate_world_transform(0, 0));

  // One colour at the single position 1.0: the preset is refused and the gradient runs
  // from the colour to itself, a solid fill.
  const std::vector<gdip::Argb> colours{argb(fill_bgr)};
  const std::vector<float> positions{1.0f};
  GdiplusLinearGradientBrush fill;
  EXPECT_TRUE(fill.create_from_rect(out.bounds, colours.front(), colours.back(), gdip::LinearGradientMode::Vertical));
  EXPECT_FALSE(fill.set_preset_blend(colours, positions));
  EXPECT_TRUE(graphics.draw_string(text, font, fill, out.bounds, format));

  out.png = bitmap.save_to_bytes(IMAGE_FORMAT_PNG_TEXT);
  return out;
}

using zuvo_test::channel;
constexpr auto pixel = zuvo_test::image_pixel;

// Where the glyphs are: the text drawn alone, without shadow, in the same box.
std::vector<std::uint8_t> glyph_coverage(const std::string& text, int width, int height, const gdip::RectF& bounds) {
  GdiplusFont font;
  EXPECT_TRUE(font.create_from_family_name(LYRICS_FONT, LYRICS_SIZE, gdip::FontStyle::Bold, gdip::Unit::Pixel));
  GdiplusStringFormat format;
  EXPECT_TRUE(format.create(LINE_FLAGS));
  GdiplusBitmap mask;
  EXPECT_TRUE(mask.create(width, height));
  GdiplusGraphics graphics;
  EXPECT_TRUE(graphics.create_from_image(mask));
  graphics.set_text_rendering_hint(gdip::TextRenderingHint::AntiAliasGridFit);
  GdiplusSolidBrush brush;
  EXPECT_TRUE(brush.create(0xFF000000));
  EXPECT_TRUE(graphics.draw_string(text, font, brush, bounds, format));
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) coverage[static_cast<std::size_t>(y) * width + x] = mask.get_pixel(x, y) >> 24;
  return coverage;
}

class LyricLine : public testing::TestWithParam<std::uint32_t> {};

TEST_P(LyricLine, HasTheMeasuredSizeATransparentCornerAndADarkHalo) {
  const std::uint32_t fill_bgr = GetParam();
  const Rendered r = render_line(LINE, fill_bgr);
  ASSERT_GT(r.bounds.width, 150);
  ASSERT_GT(r.bounds.height, 30);
  ASSERT_FALSE(r.png.empty());
  EXPECT_EQ(std::string(r.png.begin(), r.png.begin() + 4), "\x89PNG");

  LoadedImage image;
  ASSERT_TRUE(image.load_from_bytes(r.png));
  const int width = image.width(), height = image.height();
  EXPECT_EQ(width, static_cast<int>(r.bounds.width));
  EXPECT_EQ(height, static_cast<int>(r.bounds.height));
  EXPECT_EQ(pixel(image, 0, 0), 0u);

  const std::vector<std::uint8_t> glyphs = glyph_coverage(LINE, width, height, r.bounds);
  const auto covered = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < width && y < height ? glyphs[static_cast<std::size_t>(y) * width + x] : 0;
  };
  const gdip::Argb fill = argb(fill_bgr);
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
  const Rendered highlight = render_line(LINE, 0xFF8800), normal = render_line(LINE, 0xFFFFFF);
  LoadedImage a, b;
  ASSERT_TRUE(a.load_from_bytes(highlight.png));
  ASSERT_TRUE(b.load_from_bytes(normal.png));
  EXPECT_EQ(a.width(), b.width());
  EXPECT_EQ(a.height(), b.height());
}

}  // namespace
}  // namespace gdiplus
