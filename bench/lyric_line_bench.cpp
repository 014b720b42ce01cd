// One lyric line rendered to PNG bytes and loaded back, as the desktop lyrics do for
// every segment when lyrics are loaded, step by step: layout and measure, the shadow
// text, its blur, the fill text, the PNG encoding, the reload; then the whole.
//
// Next to it the blur of a 600 x 45 picture against a floor written here: three
// horizontal and three vertical box passes over premultiplied ARGB bytes, plain loops,
// with the box widths the blur uses for the same radius.
#include "gdiplus_wrappers/gdiplus_bitmap.h"
#include "gdiplus_wrappers/gdiplus_blur.h"
#include "gdiplus_wrappers/gdiplus_font.h"
#include "gdiplus_wrappers/gdiplus_graphics.h"
#include "gdiplus_wrappers/gdiplus_linear_gradient_brush.h"
#include "gdiplus_wrappers/gdiplus_solid_brush.h"
#include "gdiplus_wrappers/gdiplus_string_format.h"
#include "gdiplus_wrappers/loaded_image.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace gdiplus;

constexpr const char* LYRICS_FONT = "微软雅黑";
constexpr float LYRICS_SIZE = 30;
constexpr float GLOW_RADIUS = 3;
constexpr gdip::Argb FILL = 0xFFFF8800;
constexpr gdip::Argb SHADOW = 0xFF000000;
const std::string LINE = "让我们荡起双桨 Let us row the boat";

// Distinct lines, more than the text layer keeps laid out, so measuring lays out anew
// as it does for the lines of a lyrics file.
std::vector<std::string> many_lines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 64; ++i) lines.push_back(LINE + " " + std::to_string(i));
  return lines;
}

struct Text {
  GdiplusFont font;
  GdiplusStringFormat format;
  GdiplusSolidBrush shadow;
  Text() {
    shadow.create(SHADOW);
    font.create_from_family_name(LYRICS_FONT, LYRICS_SIZE, gdip::FontStyle::Bold, gdip::Unit::Pixel);
    format.create(gdip::StringFormatFlags::NoWrap);
    format.set_trimming(gdip::StringTrimming::None);
    format.set_format_flags(gdip::StringFormatFlags::NoWrap | gdip::StringFormatFlags::NoFontFallback);
  }
};

gdip::RectF measure(const Text& t, const std::string& line) {
  GdiplusBitmap probe;
  probe.create(1, 1);
  GdiplusGraphics g;
  g.create_from_image(probe);
  gdip::RectF bounds;
  g.measure_string(line, t.font, {}, t.format, bounds);
  return bounds;
}

// A canvas of the line's measured size with the renderer's quality modes.
struct Canvas {
  GdiplusBitmap bitmap;
  GdiplusGraphics graphics;
  explicit Canvas(const gdip::RectF& bounds) {
    bitmap.create(static_cast<int>(bounds.width), static_cast<int>(bounds.height));
    graphics.create_from_image(bitmap);
    graphics.set_smoothing_mode(gdip::SmoothingMode::AntiAlias);
    graphics.set_compositing_quality(gdip::CompositingQuality::AssumeLinear);
    graphics.set_interpolation_mode(gdip::InterpolationMode::HighQualityBilinear);
    graphics.set_pixel_offset_mode(gdip::PixelOffsetMode::HighQuality);
    graphics.set_text_rendering_hint(gdip::TextRenderingHint::AntiAliasGridFit);
  }
};

// The shadow text, drawn where the line starts.
void draw_shadow(Canvas& c, const Text& t, const std::string& line) {
  c.graphics.draw_string(line, t.font, t.shadow, {}, t.format);
}

void blur_once(GdiplusBitmap& bitmap) {
  GdiplusBlur blur;
  blur.create();
  blur.set_parameters({GLOW_RADIUS, true});
  bitmap.apply_effect(blur, gdip::Rect{0, 0, bitmap.get_width(), bitmap.get_height()});
}

void fill_text(Canvas& c, const Text& t, const std::string& line, const gdip::RectF& bounds) {
  GdiplusLinearGradientBrush fill;
  fill.create_from_rect(bounds, FILL, FILL, gdip::LinearGradientMode::Vertical);
  const gdip::Argb colours[] = {FILL};
  const float positions[] = {1.0f};
  fill.set_preset_blend(colours, positions);
  c.graphics.draw_string(line, t.font, fill, bounds, t.format);
}

// The whole line: what the desktop lyrics keep for a segment.
std::vector<std::uint8_t> render(const Text& t, const std::string& line) {
  const gdip::RectF bounds = measure(t, line);
  Canvas c(bounds);
  draw_shadow(c, t, line);
  blur_once(c.bitmap);
  c.graphics.translate_world_transform(0, 0);
  fill_text(c, t, line, bounds);
  return c.bitmap.save_to_bytes(IMAGE_FORMAT_PNG_TEXT);
}

void BM_LayoutAndMeasure(benchmark::State& state) {
  const Text t;
  const std::vector<std::string> lines = many_lines();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(measure(t, lines[i++ % lines.size()]));
}
BENCHMARK(BM_LayoutAndMeasure)->Unit(benchmark::kMicrosecond);

void BM_DrawShadowText(benchmark::State& state) {
  const Text t;
  const gdip::RectF bounds = measure(t, LINE);
  Canvas c(bounds);
  for (auto _ : state) {
    c.graphics.clear(0);
    draw_shadow(c, t, LINE);
  }
}
BENCHMARK(BM_DrawShadowText)->Unit(benchmark::kMicrosecond);

void BM_BlurShadow(benchmark::State& state) {
  const Text t;
  const gdip::RectF bounds = measure(t, LINE);
  Canvas c(bounds);
  draw_shadow(c, t, LINE);
  for (auto _ : state) blur_once(c.bitmap);  // its cost does not depend on the pixels
  state.counters["pixels"] = static_cast<double>(c.bitmap.get_width() * c.bitmap.get_height());
}
BENCHMARK(BM_BlurShadow)->Unit(benchmark::kMicrosecond);

void BM_FillText(benchmark::State& state) {
  const Text t;
  const gdip::RectF bounds = measure(t, LINE);
  Canvas c(bounds);
  for (auto _ : state) fill_text(c, t, LINE, bounds);
}
BENCHMARK(BM_FillText)->Unit(benchmark::kMicrosecond);

void BM_EncodePng(benchmark::State& state) {
  const Text t;
  const std::vector<std::uint8_t> png = render(t, LINE);
  GdiplusBitmap bitmap;
  bitmap.create_from_stream(png);
  for (auto _ : state) benchmark::DoNotOptimize(bitmap.save_to_bytes(IMAGE_FORMAT_PNG_TEXT));
  state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMicrosecond);

void BM_ReloadPng(benchmark::State& state) {
  const Text t;
  const std::vector<std::uint8_t> png = render(t, LINE);
  for (auto _ : state) {
    LoadedImage image;
    image.load_from_bytes(png);
    benchmark::DoNotOptimize(image.width());
  }
}
BENCHMARK(BM_ReloadPng)->Unit(benchmark::kMicrosecond);

void BM_WholeLine(benchmark::State& state) {
  const Text t;
  const std::vector<std::string> lines = many_lines();
  std::size_t i = 0;
  for (auto _ : state) {
    LoadedImage image;
    image.load_from_bytes(render(t, lines[i++ % lines.size()]));
    benchmark::DoNotOptimize(image.width());
  }
}
BENCHMARK(BM_WholeLine)->Unit(benchmark::kMicrosecond);

// ---- The blur against its floor -------------------------------------------------------------

constexpr int PICTURE_WIDTH = 600;
constexpr int PICTURE_HEIGHT = 45;

// Premultiplied ARGB bytes of a picture with some coverage: stripes of translucent ink.
std::vector<std::uint8_t> picture_bytes() {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(PICTURE_WIDTH) * PICTURE_HEIGHT * 4);
  for (int y = 0; y < PICTURE_HEIGHT; ++y)
    for (int x = 0; x < PICTURE_WIDTH; ++x) {
      const std::uint8_t a = (x / 7 + y / 5) % 3 == 0 ? 0 : static_cast<std::uint8_t>(128 + (x * 7 + y * 3) % 128);
      std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * PICTURE_WIDTH + x) * 4];
      p[0] = static_cast<std::uint8_t>(a / 2), p[1] = static_cast<std::uint8_t>(a / 3), p[2] = 0, p[3] = a;
    }
  return bytes;
}

// One box pass of radius r along n samples step bytes apart (four interleaved channels),
// edges repeated, through a scratch line.
void box_pass(std::uint8_t* data, int n, std::ptrdiff_t step, int r, std::vector<std::uint8_t>& line) {
  line.resize(static_cast<std::size_t>(n) * 4);
  for (int i = 0; i < n; ++i) std::memcpy(&line[static_cast<std::size_t>(i) * 4], data + i * step, 4);
  const int width = 2 * r + 1;
  for (int c = 0; c < 4; ++c) {
    int sum = 0;
    for (int i = -r; i <= r; ++i) sum += line[static_cast<std::size_t>(std::clamp(i, 0, n - 1)) * 4 + c];
    for (int i = 0; i < n; ++i) {
      data[i * step + c] = static_cast<std::uint8_t>((sum + width / 2) / width);
      sum += line[static_cast<std::size_t>(std::min(i + r + 1, n - 1)) * 4 + c] -
             line[static_cast<std::size_t>(std::max(i - r, 0)) * 4 + c];
    }
  }
}

void floor_blur(std::uint8_t* pixels, int width, int height, const std::vector<int>& radii) {
  std::vector<std::uint8_t> line;
  for (int r : radii)
    for (int y = 0; y < height; ++y) box_pass(pixels + static_cast<std::ptrdiff_t>(y) * width * 4, width, 4, r, line);
  for (int r : radii)
    for (int x = 0; x < width; ++x) box_pass(pixels + x * 4, height, static_cast<std::ptrdiff_t>(width) * 4, r, line);
}

// The box radii of the three passes for a blur radius, as the blur chooses them: the
// Gaussian's sigma is half the radius, and the three boxes' variances add up to it.
std::vector<int> box_radii(float radius) {
  const double sigma = radius / 2.0;
  const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const double m = (12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4);
  const int smaller = static_cast<int>(std::lround(m));
  std::vector<int> radii;
  for (int i = 0; i < 3; ++i) radii.push_back(((i < smaller ? lower : lower + 2) - 1) / 2);
  return radii;
}

void BM_Blur600x45(benchmark::State& state) {
  const float radius = static_cast<float>(state.range(0));
  const std::vector<std::uint8_t> bytes = picture_bytes();
  std::unique_ptr<gdip::Bitmap> bitmap;
  gdip::create_bitmap_from_scan0(PICTURE_WIDTH, PICTURE_HEIGHT, PICTURE_WIDTH * 4, gdip::PIXEL_FORMAT_32BPP_PARGB,
                                 bytes.data(), bitmap);
  for (auto _ : state) gdip::blur(*bitmap, radius, true);
}
BENCHMARK(BM_Blur600x45)->Arg(3)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_BlurFloor600x45(benchmark::State& state) {
  const std::vector<int> radii = box_radii(static_cast<float>(state.range(0)));
  std::vector<std::uint8_t> bytes = picture_bytes();
  for (auto _ : state) {
    floor_blur(bytes.data(), PICTURE_WIDTH, PICTURE_HEIGHT, radii);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BlurFloor600x45)->Arg(3)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
