// The pictures of one lyric line, as the desktop lyrics make them for every segment when
// lyrics are loaded, step by step: layout and measure, the shadow text, its blur, the
// fill text. Then the whole line as the picture cache makes it (both pictures, the
// highlight and the normal one, kept as drawn) next to a floor written here: one
// picture's drawing steps (measure, shadow, blur, fill), over the same lines.
//
// Next to it the blur of a 600 x 45 picture against a floor written here: three
// horizontal and three vertical box passes over premultiplied ARGB bytes, plain loops,
// with the box widths the blur uses for the same radius.
#include "line_picture_steps.h"
#include "lyrics/line_image_cache.h"
#include "lyrics/lrc_timeline.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace line_picture;

const std::string LINE = "让我们荡起双桨 Let us row the boat";

// Distinct lines, more than the text layer keeps laid out, so measuring lays out anew
// as it does for the lines of a lyrics file.
std::vector<std::string> many_lines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 64; ++i) lines.push_back(LINE + " " + std::to_string(i));
  return lines;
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

// Time per line over the lines of many_lines(), each benchmark iteration drawing them all.
void count_per_line(benchmark::State& state, std::size_t lines) {
  state.counters["per_line"] = benchmark::Counter(static_cast<double>(lines),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// What the picture cache does for a lyrics file of these lines: each line's font layout,
// shadow, blur and both fills, its two pictures kept.
void BM_WholeLine(benchmark::State& state) {
  const std::vector<std::string> lines = many_lines();
  lyrics::LrcTimeline timeline;
  for (std::size_t i = 0; i < lines.size(); ++i) timeline.append(1000 * std::int64_t(i + 1), 1000, lines[i]);
  const lyrics::LineImageStyle style{LYRICS_FONT, static_cast<int>(LYRICS_SIZE), {0xFF8800}, {0xFFFFFF}};
  for (auto _ : state) {
    const int pictures = lyrics::render_line_images(timeline, style, {}, [](std::size_t, lyrics::LineImages images,
                                                                             int) { benchmark::DoNotOptimize(images); });
    if (pictures != 2 * static_cast<int>(lines.size())) state.SkipWithError("pictures missing");
  }
  count_per_line(state, lines.size());
}
BENCHMARK(BM_WholeLine)->Unit(benchmark::kMillisecond);

void BM_FloorOnePictureSteps(benchmark::State& state) {
  const Text t;
  const std::vector<std::string> lines = many_lines();
  for (auto _ : state)
    for (const std::string& line : lines) draw_one_picture(t, line);
  count_per_line(state, lines.size());
}
BENCHMARK(BM_FloorOnePictureSteps)->Unit(benchmark::kMillisecond);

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
