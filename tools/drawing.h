// What the picture-drawing tools share: the palette, owners of cairo objects, a few
// colour and path helpers, and the PNG output.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <numbers>
#include <vector>

namespace drawing {

struct Rgba {
  double r, g, b, a;
};

constexpr Rgba rgb(std::uint32_t hex, double alpha = 1.0) {
  return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha};
}

// The one palette every picture is built on.
constexpr Rgba GRAPHITE = rgb(0x1C2529);    // dark surfaces, shadows under light glyphs
constexpr Rgba DEEP_TEAL = rgb(0x123C40);   // the dark end of the icon's gradient
constexpr Rgba TEAL = rgb(0x1F9E98);        // the accent: hover fills, the icon's light end
constexpr Rgba DARK_TEAL = rgb(0x136E69);   // pressed fills
constexpr Rgba MINT = rgb(0x7FE0D3);        // highlights
constexpr Rgba CORAL = rgb(0xE5484D);       // the close button's hover fill
constexpr Rgba DARK_CORAL = rgb(0xB3373B);  // the close button's pressed fill
constexpr Rgba SNOW = rgb(0xF3F7F7);        // glyphs

struct SurfaceRelease {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextRelease {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct PatternRelease {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using ContextPtr = std::unique_ptr<cairo_t, ContextRelease>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternRelease>;

// A new image surface, ARGB by default.
inline SurfacePtr new_surface(int width, int height, cairo_format_t format = CAIRO_FORMAT_ARGB32) {
  return SurfacePtr(cairo_image_surface_create(format, width, height));
}

// The colour as the source, its alpha scaled.
inline void set_colour(cairo_t* cr, const Rgba& c, double alpha_scale = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha_scale);
}

// A colour part of the way from a to b.
constexpr Rgba mix(const Rgba& a, const Rgba& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline void add_stop(cairo_pattern_t* p, double offset, const Rgba& c) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
}

inline void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  constexpr double QUARTER = std::numbers::pi / 2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -QUARTER, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, QUARTER);
  cairo_arc(cr, x + r, y + h - r, r, QUARTER, 2 * QUARTER);
  cairo_arc(cr, x + r, y + r, r, 2 * QUARTER, 3 * QUARTER);
  cairo_close_path(cr);
}

// The three looks of a button picture.
enum class State { Normal, Hover, Pressed };

// The rounded fill behind a title-row glyph under the mouse or pressed: teal, coral for
// the close button.
inline void fill_caption_cell(cairo_t* cr, double x, double y, double w, double h, State state, bool is_close) {
  const Rgba fill = is_close ? (state == State::Hover ? CORAL : DARK_CORAL) : (state == State::Hover ? TEAL : DARK_TEAL);
  cairo_new_path(cr);
  rounded_rect(cr, x + 1, y + 0.5, w - 2, h - 1, 4);
  set_colour(cr, fill, state == State::Hover ? 0.92 : 0.96);
  cairo_fill(cr);
}

// The surface encoded as PNG; empty when it cannot be.
std::vector<std::uint8_t> png_bytes(cairo_surface_t* surface);
// Writes the bytes to the file; false, with a message, when it cannot.
bool write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// The surface as a PNG file; false when it cannot be encoded or written.
bool write_png(const std::filesystem::path& path, cairo_surface_t* surface);

}  // namespace drawing
