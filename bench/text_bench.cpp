// A 20-character Chinese caption measured and drawn with its glow, as the title label
// paints it, next to its floors: a bare pango draw of a layout of the same text, made
// once, on the same surface; and that draw plus one box blur of the glow's area, the
// least a blurred halo can cost.
#include "platform/gdip/gdip.h"
#include "ui_core/text_toolkit.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>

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

void BM_BarePangoDraw(benchmark::State& state) {
  Surface s;
  auto font = caption_font();  // the same face, through the program's font configuration
  BareLayout layout(s.graphics->context(), *font);
  for (auto _ : state) layout.draw();
}
BENCHMARK(BM_BarePangoDraw);

// The floor the glow is held to: the same bare pango draw, plus one three-pass box blur
// of the area the glow covers (the caption's measured box grown by the halo's 7 pixels).
void BM_PangoDrawAndBoxBlurFloor(benchmark::State& state) {
  Surface s;
  auto font = caption_font();
  const ui::RectF bounds = measure_caption(*s.graphics, font.get(), no_wrap_format().get());
  const gdi::Rect area{0, 0, static_cast<int>(bounds.width + 2) + 7, static_cast<int>(bounds.height + 2) + 7};
  std::unique_ptr<gdip::Bitmap> halo;
  gdip::create_bitmap_from_scan0(area.right, area.bottom, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, halo);
  BareLayout layout(s.graphics->context(), *font);
  for (auto _ : state) {
    layout.draw();
    gdip::blur(*halo, 3, false, &area);
  }
}
BENCHMARK(BM_PangoDrawAndBoxBlurFloor);

}  // namespace

BENCHMARK_MAIN();
