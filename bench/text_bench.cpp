// A 20-character Chinese caption measured and drawn with its glow, as the title label
// paints it (and with a text never drawn before, whose halo is made afresh), next to
// its floors: a bare pango draw of a layout of the same text, made once, on the same
// surface; and that draw plus a plain box blur of the glow's area, the least a
// blurred halo made afresh can cost.
#include "platform/gdip/gdip.h"
#include "ui_core/text_toolkit.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string CAPTION = "正在播放：周杰伦的七里香完整版高音质试听";  // 20 characters
constexpr int WIDTH = 363;
constexpr int HEIGHT = 40;
constexpr float FONT_SIZE = 12;

struct Surface {
  std::unique_ptr<gdip::Bitmap> bitmap;
  std::unique_ptr<gdip::Graphics> graphics;
  Surface() {
    gdip::create_bitmap_from_scan0(WIDTH, HEIGHT, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, bitmap);
    gdip::get_image_graphics_context(*bitmap, graphics);
    gdip::graphics_clear(*graphics, 0xFF406080);
  }
};

std::unique_ptr<gdip::Font> caption_font() {
  std::unique_ptr<gdip::FontFamily> family;
  gdip::create_font_family_from_name("宋体", nullptr, family);
  std::unique_ptr<gdip::Font> font;
  gdip::create_font(*family, FONT_SIZE, gdip::FontStyle::Regular, gdip::Unit::Pixel, font);
  return font;
}

std::unique_ptr<gdip::StringFormat> no_wrap_format() {
  std::unique_ptr<gdip::StringFormat> format;
  gdip::create_string_format(gdip::StringFormatFlags::NoWrap, 0, format);
  return format;
}

ui::RectF measure_caption(gdip::Graphics& graphics, const gdip::Font* font, gdip::StringFormat* format) {
  ui::RectF bounds;
  ui::measure_text(graphics, CAPTION, font, format, 0, ui::utf16_length(CAPTION), {0, 0, float(WIDTH), float(HEIGHT)},
                   bounds);
  return bounds;
}

// A pango layout of the caption in the font, made once, drawn white on the surface's
// context where the glow draws it.
class BareLayout {
 public:
  BareLayout(cairo_t* cr, const gdip::Font& font) : cr_(cr), layout_(pango_cairo_create_layout(cr)) {
    pango_layout_set_font_description(layout_, font.description());
    pango_layout_set_text(layout_, CAPTION.data(), static_cast<int>(CAPTION.size()));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.98);
  }
  ~BareLayout() { g_object_unref(layout_); }
  BareLayout(const BareLayout&) = delete;
  BareLayout& operator=(const BareLayout&) = delete;

  void draw() {
    cairo_move_to(cr_, 10, 9);
    pango_cairo_show_layout(cr_, layout_);
  }

 private:
  cairo_t* cr_;
  PangoLayout* layout_;
};

void BM_GlowCaption(benchmark::State& state) {
  Surface s;
  auto font = caption_font();
  auto format = no_wrap_format();
  format->trimming = gdip::StringTrimming::EllipsisCharacter;
  for (auto _ : state) {
    const ui::RectF bounds = measure_caption(*s.graphics, font.get(), format.get());
    ui::RectF rect{10, 9, bounds.width + 2, bounds.height + 2};
    ui::draw_text_glow(*s.graphics, rect, CAPTION, font.get(), 0xFAFFFFFF, format.get(), ui::TEXT_EFFECT_GLOW);
    benchmark::DoNotOptimize(rect);
  }
}
BENCHMARK(BM_GlowCaption);

// The same caption with a new number at its end on every draw: a text never drawn
// before, whose halo is made afresh.
void BM_GlowCaptionNewText(benchmark::State& state) {
  Surface s;
  auto font = caption_font();
  auto format = no_wrap_format();
  format->trimming = gdip::StringTrimming::EllipsisCharacter;
  int n = 0;
  for (auto _ : state) {
    const std::string text = CAPTION.substr(0, CAPTION.size() - 6) + std::to_string(++n % 100000);
    ui::RectF rect{10, 9, 300, 20};
    ui::draw_text_glow(*s.graphics, rect, text, font.get(), 0xFAFFFFFF, format.get(), ui::TEXT_EFFECT_GLOW);
    benchmark::DoNotOptimize(rect);
  }
}
BENCHMARK(BM_GlowCaptionNewText);

void BM_BarePangoDraw(benchmark::State& state) {
  Surface s;
  auto font = caption_font();  // the same face, through the program's font configuration
  BareLayout layout(s.graphics->context(), *font);
  for (auto _ : state) layout.draw();
}
BENCHMARK(BM_BarePangoDraw);

// A box of radius 1 over n bytes: each the rounded mean of itself and the bytes at the
// same place in before and after (its neighbours one pixel away).
// Sixteen bytes at a time, so that the compiler keeps them in vector registers; a sum
// of three bytes (at most 766) times 21846, shifted by 16, is that sum divided by 3.
void box_pass(const std::uint8_t* __restrict before, const std::uint8_t* __restrict here,
              const std::uint8_t* __restrict after, std::uint8_t* __restrict out,
              std::size_t n) {
  const auto mean = [](std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    const auto sum = static_cast<std::uint16_t>(a + b + c + 1);
    return static_cast<std::uint8_t>((std::uint32_t(sum) * 21846u) >> 16);
  };
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16)
    for (std::size_t k = i; k < i + 16; ++k) out[k] = mean(before[k], here[k], after[k]);
  for (; i < n; ++i) out[i] = mean(before[i], here[i], after[i]);
}

// The floor the glow is held to: the same bare pango draw, plus a plain three-pass box
// blur (three passes across, three down, each of radius 1: the boxes a blur of radius
// 3 takes) of the area the glow covers, the caption's measured box grown by the halo's
// 7 pixels, in premultiplied ARGB bytes.
void BM_PangoDrawAndBoxBlurFloor(benchmark::State& state) {
  Surface s;
  auto font = caption_font();
  const ui::RectF bounds = measure_caption(*s.graphics, font.get(), no_wrap_format().get());
  const int width = static_cast<int>(bounds.width + 2) + 7, height = static_cast<int>(bounds.height + 2) + 7;
  std::vector<std::uint8_t> halo(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < halo.size(); ++i) halo[i] = static_cast<std::uint8_t>(i * 7 % 251);
  BareLayout layout(s.graphics->context(), *font);
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> line(row + 8), copy(halo.size());
  for (auto _ : state) {
    layout.draw();
    // Across: each row, with its edge pixels repeated, three times.
    for (int pass = 0; pass < 3; ++pass)
      for (int y = 0; y < height; ++y) {
        std::uint8_t* r = halo.data() + y * row;
        std::memcpy(line.data() + 4, r, row);
        std::memcpy(line.data(), r, 4);
        std::memcpy(line.data() + row + 4, r + row - 4, 4);
        box_pass(line.data(), line.data() + 4, line.data() + 8, r, row);
      }
    // Down: each row with the rows above and below it, three times.
    for (int pass = 0; pass < 3; ++pass) {
      copy = halo;
      for (int y = 0; y < height; ++y)
        box_pass(copy.data() + std::max(y - 1, 0) * row, copy.data() + y * row,
                 copy.data() + std::min(y + 1, height - 1) * row, halo.data() + y * row, row);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PangoDrawAndBoxBlurFloor);

}  // namespace

BENCHMARK_MAIN();
