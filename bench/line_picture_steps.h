// The drawing steps of one desktop-lyrics line picture, written with the drawing
// wrappers as the picture cache takes them: layout and measure, the shadow text on a
// canvas of the measured size, its blur, the fill text. The benchmarks time them one by
// one and take them together as the floor of what the cache does for a line.
#pragma once

#include "gdiplus_wrappers/gdiplus_bitmap.h"
#include "gdiplus_wrappers/gdiplus_blur.h"
#include "gdiplus_wrappers/gdiplus_font.h"
#include "gdiplus_wrappers/gdiplus_graphics.h"
#include "gdiplus_wrappers/gdiplus_linear_gradient_brush.h"
#include "gdiplus_wrappers/gdiplus_solid_brush.h"
#include "gdiplus_wrappers/gdiplus_string_format.h"

#include <benchmark/benchmark.h>

#include <string>

namespace line_picture {

using namespace gdiplus;

inline constexpr const char* LYRICS_FONT = "微软雅黑";
inline constexpr float LYRICS_SIZE = 30;
inline constexpr float GLOW_RADIUS = 3;
inline constexpr gdip::Argb FILL = 0xFFFF8800;
inline constexpr gdip::Argb SHADOW = 0xFF000000;

// The font, format, shadow brush and measuring surface, made once for all lines.
struct Text {
  GdiplusFont font;
  GdiplusStringFormat format;
  GdiplusSolidBrush shadow;
  GdiplusBitmap probe;
  GdiplusGraphics measuring;
  Text() {
    probe.create(1, 1);
    measuring.create_from_image(probe);
    shadow.create(SHADOW);
    font.create_from_family_name(LYRICS_FONT, LYRICS_SIZE, gdip::FontStyle::Bold, gdip::Unit::Pixel);
    format.create(gdip::StringFormatFlags::NoWrap);
    format.set_trimming(gdip::StringTrimming::None);
    format.set_format_flags(gdip::StringFormatFlags::NoWrap | gdip::StringFormatFlags::NoFontFallback);
  }
};

inline gdip::RectF measure(const Text& t, const std::string& line) {
  gdip::RectF bounds;
  t.measuring.measure_string(line, t.font, {}, t.format, bounds);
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
inline void draw_shadow(Canvas& c, const Text& t, const std::string& line) {
  c.graphics.draw_string(line, t.font, t.shadow, {}, t.format);
}

inline void blur_once(GdiplusBitmap& bitmap) {
  GdiplusBlur blur;
  blur.create();
  blur.set_parameters({GLOW_RADIUS, true});
  bitmap.apply_effect(blur, gdip::Rect{0, 0, bitmap.get_width(), bitmap.get_height()});
}

inline void fill_text(Canvas& c, const Text& t, const std::string& line, const gdip::RectF& bounds) {
  GdiplusLinearGradientBrush fill;
  fill.create_from_rect(bounds, FILL, FILL, gdip::LinearGradientMode::Vertical);
  const gdip::Argb colours[] = {FILL};
  const float positions[] = {1.0f};
  fill.set_preset_blend(colours, positions);
  c.graphics.draw_string(line, t.font, fill, bounds, t.format);
}

// One picture's drawing steps, from the measure to the fill: the floor of a line.
inline void draw_one_picture(const Text& t, const std::string& line) {
  const gdip::RectF bounds = measure(t, line);
  Canvas c(bounds);
  draw_shadow(c, t, line);
  blur_once(c.bitmap);
  fill_text(c, t, line, bounds);
  benchmark::DoNotOptimize(c.bitmap.get_native_handle());
}

}  // namespace line_picture
