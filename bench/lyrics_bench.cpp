// The desktop lyrics' two costs, each next to a floor:
// - loading a 60-line LRC file (parse plus both pictures of every line), per line,
//   against one line picture made the way lyric_line_bench makes it (measure, shadow,
//   blur, fill, PNG encode, reload);
// - one tick while a song plays (find the line, compose the pictures, present the
//   922 x 105 window), against a bare cairo paint of a 922 x 105 surface.
#include "gdiplus_wrappers/gdiplus_bitmap.h"
#include "gdiplus_wrappers/gdiplus_blur.h"
#include "gdiplus_wrappers/gdiplus_font.h"
#include "gdiplus_wrappers/gdiplus_graphics.h"
#include "gdiplus_wrappers/gdiplus_linear_gradient_brush.h"
#include "gdiplus_wrappers/gdiplus_solid_brush.h"
#include "gdiplus_wrappers/gdiplus_string_format.h"
#include "gdiplus_wrappers/loaded_image.h"
#include "lyrics/desktop_lyrics.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace gdiplus;

constexpr const char* LYRICS_FONT = "微软雅黑";
constexpr int LYRICS_SIZE = 30;
constexpr int LINES = 60;
constexpr int LINE_MS = 3500;

// A lyric line of the length songs have, different for every index.
std::string lyric_line(int i) { return "让我们荡起双桨 Let us row the boat " + std::to_string(i); }

std::string sixty_line_lrc() {
  std::string text = "[ti:让我们荡起双桨]\n[ar:歌手]\n";
  for (int i = 0; i < LINES; ++i) {
    const int ms = 5000 + i * LINE_MS;
    char tag[16];
    std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", ms / 60000, ms / 1000 % 60, ms % 1000 / 10);
    text += tag + lyric_line(i) + "\n";
  }
  return text;
}

// ---- Loading against one line picture -------------------------------------------------------

void BM_LoadSixtyLineLyrics(benchmark::State& state) {
  const std::string lrc = sixty_line_lrc();
  lyrics::DesktopLyrics desktop;
  for (auto _ : state) desktop.load(lrc, LYRICS_SIZE, LYRICS_FONT, 0xff8800, 0xffffff);
  // Time per lyric line (both its pictures, and its share of the parse).
  state.counters["per_line"] =
      benchmark::Counter(LINES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadSixtyLineLyrics)->Unit(benchmark::kMillisecond);

// One picture, step by step as lyric_line_bench's whole line: a new font and format,
// the measure on a 1 x 1 bitmap, the black text blurred, the fill, PNG, reload.
void BM_FloorOneLinePicture(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    const std::string line = lyric_line(i++ % LINES);
    GdiplusFont font;
    font.create_from_family_name(LYRICS_FONT, LYRICS_SIZE, gdip::FontStyle::Bold, gdip::Unit::Pixel);
    GdiplusStringFormat format;
    format.create(gdip::StringFormatFlags::NoWrap);
    format.set_trimming(gdip::StringTrimming::None);
    format.set_format_flags(gdip::StringFormatFlags::NoWrap | gdip::StringFormatFlags::NoFontFallback);
    gdip::RectF bounds;
    {
      GdiplusBitmap probe;
      probe.create(1, 1);
      GdiplusGraphics g;
      g.create_from_image(probe);
      g.measure_string(line, font, {}, format, bounds);
    }
    GdiplusBitmap bitmap;
    bitmap.create(static_cast<int>(bounds.width), static_cast<int>(bounds.height));
    GdiplusGraphics g;
    g.create_from_image(bitmap);
    g.set_smoothing_mode(gdip::SmoothingMode::AntiAlias);
    g.set_compositing_quality(gdip::CompositingQuality::AssumeLinear);
    g.set_interpolation_mode(gdip::InterpolationMode::HighQualityBilinear);
    g.set_pixel_offset_mode(gdip::PixelOffsetMode::HighQuality);
    g.set_text_rendering_hint(gdip::TextRenderingHint::AntiAliasGridFit);
    GdiplusSolidBrush shadow;
    shadow.create(0xFF000000);
    g.draw_string(line, font, shadow, {}, format);
    GdiplusBlur blur;
    blur.create();
    blur.set_parameters({3, true});
    bitmap.apply_effect(blur, gdip::Rect{0, 0, bitmap.get_width(), bitmap.get_height()});
    GdiplusLinearGradientBrush fill;
    fill.create_from_rect(bounds, 0xFFFF8800, 0xFFFF8800, gdip::LinearGradientMode::Vertical);
    g.draw_string(line, font, fill, bounds, format);
    LoadedImage image;
    image.load_from_bytes(bitmap.save_to_bytes(IMAGE_FORMAT_PNG_TEXT));
    benchmark::DoNotOptimize(image.width());
  }
}
BENCHMARK(BM_FloorOneLinePicture)->Unit(benchmark::kMillisecond);

// ---- One tick against a bare paint ----------------------------------------------------------

win::Hwnd open_lyrics_window() {
  win::headless::start();
  win::WindowClass window_class;
  window_class.name = "DesktopLyricsBench";
  win::register_class(window_class);
  return win::create_window(0, "DesktopLyricsBench", "", win::WS_POPUP | win::WS_VISIBLE, 0, 0,
                            lyrics::DESKTOP_LYRICS_WIDTH, lyrics::DESKTOP_LYRICS_HEIGHT);
}

// Ticks 200 ms apart through the whole song: lines being swept, coming lines fading in.
void BM_DesktopLyricsTick(benchmark::State& state) {
  const win::Hwnd window = open_lyrics_window();
  {
    lyrics::DesktopLyrics desktop;
    desktop.attach(window, lyrics::DESKTOP_LYRICS_WIDTH, lyrics::DESKTOP_LYRICS_HEIGHT);
    desktop.load(sixty_line_lrc(), LYRICS_SIZE, LYRICS_FONT, 0xff8800, 0xffffff);
    desktop.set_style(lyrics::TWO_ROW_STYLE_KEY);
    const std::int64_t song_ms = 5000 + std::int64_t{LINES} * LINE_MS;
    std::int64_t position = 0;
    for (auto _ : state) {
      desktop.update(position);
      position = (position + 200) % song_ms;
      win::headless::backend().presents.clear();  // the headless display's record of presents
    }
  }
  win::shutdown();
}
BENCHMARK(BM_DesktopLyricsTick)->Unit(benchmark::kMicrosecond);

void BM_FloorBareCairoPaint922x105(benchmark::State& state) {
  const int w = lyrics::DESKTOP_LYRICS_WIDTH, h = lyrics::DESKTOP_LYRICS_HEIGHT;
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  {
    cairo_t* cr = cairo_create(source);
    cairo_set_source_rgba(cr, 0.2, 0.4, 0.8, 0.5);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  for (auto _ : state) {
    cairo_t* cr = cairo_create(target);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
  }
  cairo_surface_destroy(source);
  cairo_surface_destroy(target);
}
BENCHMARK(BM_FloorBareCairoPaint922x105)->Unit(benchmark::kMicrosecond);

}  // namespace
