// The desktop lyrics' line pictures, read by their pixels: every segment in the
// highlight and the normal colours, text over a dark glow, the rest transparent.
#include "lyrics/line_image_cache.h"

#include "support/loaded_image_pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace lyrics {
namespace {

using zuvo_test::channel;
using zuvo_test::image_pixel;

constexpr std::uint32_t HIGHLIGHT = 0xFF8800;  // 0x00BBGGRR: red 0, green 136, blue 255
constexpr std::uint32_t NORMAL = 0xFFFFFF;

int distance(gdip::Argb a, gdip::Argb b) {
  int d = 0;
  for (int shift : {0, 8, 16}) d = std::max(d, std::abs(channel(a, shift) - channel(b, shift)));
  return d;
}

// What a picture is made of.
struct Census {
  int transparent = 0;
  int opaque_fill = 0;  // opaque and within a few levels of the fill colour
  int dark_halo = 0;    // partly transparent and dark
  int other_colour = 0;  // opaque, bright and far from the fill colour
};

Census census(const gdiplus::LoadedImage& image, std::uint32_t fill) {
  Census c;
  const gdip::Argb want = argb_for_lyric_text(fill);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const gdip::Argb p = image_pixel(image, x, y);
      const int alpha = channel(p, 24);
      const int brightest = std::max({channel(p, 0), channel(p, 8), channel(p, 16)});
      if (alpha == 0)
        ++c.transparent;
      else if (alpha == 255 && distance(p, want) <= 3)
        ++c.opaque_fill;
      else if (alpha < 255 && brightest < 40)
        ++c.dark_halo;
      else if (alpha == 255 && brightest > 120 && distance(p, want) > 100)
        ++c.other_colour;
    }
  return c;
}

class LineImageCacheTest : public testing::Test {
 protected:
  LineImageCache cache;
  LineImageStyle style{"微软雅黑", 30, {HIGHLIGHT}, {NORMAL}};
};

TEST_F(LineImageCacheTest, EverySegmentHasAHighlightAndANormalPicture) {
  const LrcTimeline timeline = parse_lrc("[00:01.00]让我们荡起双桨\n[00:04.00]小船儿推开波浪\n");
  EXPECT_EQ(build_line_images(timeline, cache, style), 2 * 2);  // none for the empty lead-in line
  ASSERT_EQ(cache.size(), 3);
  EXPECT_EQ(cache.line_times, timeline.line_times);
  EXPECT_EQ(cache.line_durations, timeline.line_durations);

  // The lead-in line's text is empty: two empty pictures that take no room.
  ASSERT_EQ(cache.lines[0].segment_count(), 1);
  EXPECT_EQ(cache.lines[0].highlight_images[0].handle(), nullptr);
  EXPECT_EQ(cache.lines[0].normal_images[0].width(), 0);
  EXPECT_EQ(cache.lines[0].width(), 0);

  for (int i = 1; i < 3; ++i) {
    SCOPED_TRACE(i);
    const LineImages& line = cache.lines[static_cast<std::size_t>(i)];
    ASSERT_EQ(line.segment_count(), 1);
    ASSERT_EQ(line.highlight_images.size(), 1u);
    ASSERT_EQ(line.normal_images.size(), 1u);
    EXPECT_EQ(line.segment_times, timeline.lines[static_cast<std::size_t>(i)].segment_times);
    const gdiplus::LoadedImage& highlight = line.highlight_images[0];
    const gdiplus::LoadedImage& normal = line.normal_images[0];
    // Seven characters of 30 px, one line high.
    EXPECT_GT(normal.width(), 7 * 25);
    EXPECT_LT(normal.width(), 7 * 40);
    EXPECT_GT(normal.height(), 30);
    EXPECT_LT(normal.height(), 60);
    EXPECT_EQ(highlight.width(), normal.width());
    EXPECT_EQ(highlight.height(), normal.height());
    EXPECT_EQ(line.width(), normal.width());

    EXPECT_EQ(image_pixel(highlight, 0, 0), 0u);
    EXPECT_EQ(image_pixel(normal, 0, 0), 0u);
    const Census h = census(highlight, HIGHLIGHT), n = census(normal, NORMAL);
    const int area = normal.width() * normal.height();
    // Letters in their own colour only, a dark glow around them, and space around it.
    EXPECT_GT(h.opaque_fill, area / 20);
    EXPECT_GT(n.opaque_fill, area / 20);
    EXPECT_EQ(h.other_colour, 0);
    EXPECT_EQ(n.other_colour, 0);
    EXPECT_EQ(census(highlight, NORMAL).opaque_fill, 0);
    EXPECT_EQ(census(normal, HIGHLIGHT).opaque_fill, 0);
    EXPECT_GT(h.dark_halo, area / 10);
    EXPECT_GT(n.dark_halo, area / 10);
    EXPECT_GT(n.transparent, area / 50);
    // The glow is the same under both fills.
    EXPECT_EQ(h.transparent, n.transparent);
  }
}

TEST_F(LineImageCacheTest, LoadingNewLyricsReplacesEveryPicture) {
  build_line_images(parse_lrc("[00:01.00]一\n[00:02.00]二\n[00:03.00]三\n"), cache, style);
  ASSERT_EQ(cache.size(), 4);
  const gdip::Image* old_picture = cache.lines[1].normal_images[0].handle();
  ASSERT_NE(old_picture, nullptr);

  LrcTimeline timeline;
  timeline.line_durations = {1000};
  timeline.lines[0].segment_durations = {1000};
  timeline.line_times.push_back(1000);
  timeline.line_durations.push_back(-1);
  timeline.lines.push_back({{1000, 1500, 2000}, {500, 500, -1}, {"让我们", "   ", "双桨"}});
  build_line_images(timeline, cache, style);
  ASSERT_EQ(cache.size(), 2);
  const LineImages& line = cache.lines[1];
  ASSERT_EQ(line.segment_count(), 3);
  EXPECT_EQ(line.segment_durations, (std::vector<std::int64_t>{500, 500, -1}));
  ASSERT_EQ(line.highlight_images.size(), 3u);
  ASSERT_EQ(line.normal_images.size(), 3u);
  EXPECT_GT(line.normal_images[0].width(), 0);
  EXPECT_GT(line.normal_images[2].width(), 0);
  EXPECT_EQ(line.width(), line.normal_images[0].width() + line.normal_images[1].width() +
                              line.normal_images[2].width());

  // A segment of blanks shows no ink in either colour.
  for (const gdiplus::LoadedImage* blank : {&line.highlight_images[1], &line.normal_images[1]}) {
    EXPECT_EQ(blank->width(), line.normal_images[1].width());
    EXPECT_EQ(blank->height(), line.normal_images[1].height());
    for (int y = 0; y < blank->height(); ++y)
      for (int x = 0; x < blank->width(); ++x) ASSERT_EQ(image_pixel(*blank, x, y), 0u) << x << "," << y;
  }

  // Empty lyrics: the lead-in line alone, with empty pictures.
  build_line_images(parse_lrc(""), cache, style);
  ASSERT_EQ(cache.size(), 1);
  ASSERT_EQ(cache.lines[0].segment_count(), 1);
  EXPECT_EQ(cache.lines[0].highlight_images[0].handle(), nullptr);
  EXPECT_EQ(cache.lines[0].normal_images[0].handle(), nullptr);
}

TEST_F(LineImageCacheTest, AVeryLongLineIsCutAtTheWidestPicture) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "让我们荡起双桨 ";
  LrcTimeline timeline;
  timeline.append(1000, -1, text);
  build_line_images(timeline, cache, style);
  ASSERT_EQ(cache.size(), 2);
  const gdiplus::LoadedImage& highlight = cache.lines[1].highlight_images[0];
  const gdiplus::LoadedImage& normal = cache.lines[1].normal_images[0];
  EXPECT_EQ(highlight.width(), MAX_LINE_PICTURE_WIDTH);
  EXPECT_EQ(normal.width(), MAX_LINE_PICTURE_WIDTH);
  EXPECT_EQ(normal.height(), cache.lines[1].highlight_images[0].height());
  EXPECT_LT(normal.height(), 60);
  // The letters run on to the cut.
  int ink_near_the_end = 0;
  for (int y = 0; y < normal.height(); ++y)
    for (int x = normal.width() - 100; x < normal.width(); ++x)
      ink_near_the_end += image_pixel(normal, x, y) == argb_for_lyric_text(NORMAL);
  EXPECT_GT(ink_near_the_end, 100);
}

// A family that resolves to no installed face is drawn in the default UI family, never
// in nothing: the pictures are those of the default family, letters and glow.
TEST_F(LineImageCacheTest, AFontTheSystemLacksIsDrawnInTheDefaultUiFamily) {
  const LrcTimeline timeline = parse_lrc("[00:01.00]让我们荡起双桨\n");
  style.font_name = "没有这种字体 No Such Font";
  EXPECT_EQ(build_line_images(timeline, cache, style), 2);
  LineImageCache in_default_family;
  style.font_name = gdip::default_ui_family_name();
  ASSERT_EQ(build_line_images(timeline, in_default_family, style), 2);

  ASSERT_EQ(cache.size(), 2);
  const gdiplus::LoadedImage& normal = cache.lines[1].normal_images[0];
  const gdiplus::LoadedImage& expected = in_default_family.lines[1].normal_images[0];
  ASSERT_NE(normal.handle(), nullptr);
  EXPECT_GT(normal.width(), 7 * 20);
  EXPECT_EQ(normal.width(), expected.width());
  EXPECT_EQ(normal.height(), expected.height());
  const Census n = census(normal, NORMAL), h = census(cache.lines[1].highlight_images[0], HIGHLIGHT);
  const int area = normal.width() * normal.height();
  EXPECT_GT(n.opaque_fill, area / 20);
  EXPECT_GT(h.opaque_fill, area / 20);
  EXPECT_GT(n.dark_halo, area / 10);
  int different = 0;
  for (int y = 0; y < normal.height(); ++y)
    for (int x = 0; x < normal.width(); ++x) different += image_pixel(normal, x, y) != image_pixel(expected, x, y);
  EXPECT_EQ(different, 0);
}

// The pictures are kept as they were drawn; they are exactly what their PNG file, loaded
// back, holds (the premultiplied pixels survive the straight-alpha file unchanged).
TEST_F(LineImageCacheTest, KeptPicturesAreThePixelsOfTheirPngFiles) {
  style.highlight_colours = {0x0000FF, 0xFF8800};  // a gradient, red to blue
  const std::vector<std::string> texts = {"让我们荡起双桨", "Let us row the boat, gently!", "小船儿 (推开) 波浪 ~"};
  LrcTimeline timeline;
  for (std::size_t i = 0; i < texts.size(); ++i) timeline.append(1000 * std::int64_t(i + 1), 1000, texts[i]);
  ASSERT_EQ(build_line_images(timeline, cache, style), 2 * 3);
  const float gradient_stops[] = {0.0f, 1.0f}, one_stop[] = {1.0f};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    for (const bool highlight : {true, false}) {
      const gdiplus::LoadedImage& kept =
          highlight ? cache.lines[i + 1].highlight_images[0] : cache.lines[i + 1].normal_images[0];
      gdiplus::LoadedImage loaded;
      ASSERT_TRUE(loaded.load_from_bytes(render_text_png(
          texts[i], style.font_size, style.font_name, 0, highlight ? style.highlight_colours : style.normal_colours,
          highlight ? std::span<const float>(gradient_stops) : one_stop, gdip::FontStyle::Bold)));
      ASSERT_EQ(kept.width(), loaded.width());
      ASSERT_EQ(kept.height(), loaded.height());
      int different = 0, translucent = 0;
      for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x) {
          const std::uint32_t p = zuvo_test::image_premultiplied_pixel(kept, x, y);
          different += p != zuvo_test::image_premultiplied_pixel(loaded, x, y);
          translucent += (p >> 24) > 0 && (p >> 24) < 255;
        }
      EXPECT_EQ(different, 0);
      EXPECT_GT(translucent, kept.width() * kept.height() / 10);  // the glow and the letters' edges
    }
  }
}

TEST(RenderTextPng, SeveralColoursMakeAVerticalGradient) {
  const std::uint32_t colours[] = {0x0000FF, 0xFF0000};  // red at the top, blue at the bottom
  const float positions[] = {0.0f, 1.0f};
  const std::vector<std::uint8_t> png = render_text_png("一二三", 60, "微软雅黑", 0, colours, positions);
  gdiplus::LoadedImage image;
  ASSERT_TRUE(image.load_from_bytes(png));
  // The middle stroke of "三" and of "一" lie at different heights: find the reddest
  // and the bluest opaque pixels and compare where they are.
  int reddest_y = -1, bluest_y = -1, best_red = -1, best_blue = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const gdip::Argb p = image_pixel(image, x, y);
      if (channel(p, 24) != 255) continue;
      if (channel(p, 16) - channel(p, 0) > best_red) best_red = channel(p, 16) - channel(p, 0), reddest_y = y;
      if (channel(p, 0) - channel(p, 16) > best_blue) best_blue = channel(p, 0) - channel(p, 16), bluest_y = y;
    }
  EXPECT_GT(best_red, 100);
  EXPECT_GT(best_blue, 100);
  EXPECT_LT(reddest_y, bluest_y);
}

TEST(RenderTextPng, OnlyNothingToDrawGivesNoBytes) {
  const std::uint32_t colours[] = {NORMAL};
  const float positions[] = {1.0f};
  EXPECT_TRUE(render_text_png("", 30, "微软雅黑", 0, colours, positions).empty());
  EXPECT_TRUE(render_text_png("歌词", 30, "微软雅黑", 0, {}, {}).empty());
  // A family the system lacks is no reason: the default UI family draws the text.
  EXPECT_EQ(render_text_png("歌词", 30, "No Such Font Family", 0, colours, positions),
            render_text_png("歌词", 30, gdip::default_ui_family_name(), 0, colours, positions));
  EXPECT_FALSE(render_text_png("歌词", 30, "No Such Font Family", 0, colours, positions).empty());
}

TEST(ArgbForLyricText, SwapsRedAndBlueAndTakesTheAlpha) {
  EXPECT_EQ(argb_for_lyric_text(0xFF8800, 255), 0xFF0088FFu);
  EXPECT_EQ(argb_for_lyric_text(0xFFFFFF), 0xFFFFFFFFu);
  EXPECT_EQ(argb_for_lyric_text(0, 255), 0xFF000000u);
  EXPECT_EQ(argb_for_lyric_text(0xAB112233, 255), 0xFF332211u);
  EXPECT_EQ(argb_for_lyric_text(0xFF8800, 0) >> 24, 0u);
  EXPECT_EQ(argb_for_lyric_text(0xFF8800, 128) >> 24, 128u);
}

TEST(MakeIntRect, KeepsTheFourValues) { EXPECT_EQ(make_int_rect(1, 2, 3, 4), (gdip::Rect{1, 2, 3, 4})); }

}  // namespace
}  // namespace lyrics
