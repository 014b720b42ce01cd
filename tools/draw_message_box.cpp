// The message box's skin: the background strip laid over the window's own background,
// and the sprite of its five icons. The palette of drawing.h, with one warm amber for
// the warning sign.
//
// The strip is one column of colour (drawn twice, so either column can be sampled)
// that the box stretches across its width in three bands:
//   rows   0-95   the top: a clear caption zone over the window's colour (rows 0-26),
//                 a soft shadow under it, then the frosted content veil
//   row   96      not drawn by the box
//   rows  97-128  the middle, stretched to any height: the veil alone, uniform
//   rows 129-159  the bottom, the button bar: an etched line, then a cooler veil
#include "draw_message_box.h"

#include "drawing.h"

#include <cstdint>
#include <numbers>

namespace {

using namespace drawing;

constexpr Rgba AMBER = rgb(0xF0A830);
constexpr Rgba DARK_AMBER = rgb(0xD0861C);
constexpr Rgba BAR = rgb(0xE3ECEC);  // the button bar: snow with a breath of teal

// ---- Background strip ------------------------------------------------------------

constexpr int STRIP_WIDTH = 2;
constexpr int STRIP_HEIGHT = 160;
constexpr int CAPTION_ROWS = 27;     // the caption zone at the top
constexpr int BAR_TOP = 129;         // first row of the bottom band
constexpr double VEIL_ALPHA = 0.88;  // the content veil
constexpr double BAR_ALPHA = 0.92;

void fill_row(cairo_t* cr, int row, const Rgba& c, double alpha) {
  cairo_rectangle(cr, 0, row, STRIP_WIDTH, 1);
  set_colour(cr, c, alpha);
  cairo_fill(cr);
}

SurfacePtr draw_strip() {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, STRIP_WIDTH, STRIP_HEIGHT));
  ContextPtr owner(cairo_create(surface.get()));
  cairo_t* cr = owner.get();

  // The caption zone: a faint sheen that fades out downwards.
  for (int row = 0; row < CAPTION_ROWS; ++row)
    fill_row(cr, row, SNOW, 0.14 * (1.0 - double(row) / CAPTION_ROWS));
  // The veil from the caption to the bar, with a thin light edge on top of it.
  for (int row = CAPTION_ROWS; row < BAR_TOP; ++row) fill_row(cr, row, SNOW, VEIL_ALPHA);
  fill_row(cr, CAPTION_ROWS, SNOW, 0.96);
  // A shadow falls from the caption onto the veil over a few rows.
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  for (int i = 1; i <= 4; ++i) fill_row(cr, CAPTION_ROWS + i, GRAPHITE, 0.07 * (5 - i) / 4.0);

  // The button bar: an etched line (dark, then light) over a cooler veil.
  for (int row = BAR_TOP; row < STRIP_HEIGHT; ++row) fill_row(cr, row, BAR, BAR_ALPHA);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  fill_row(cr, BAR_TOP, rgb(0xC9D3D4), 0.95);
  fill_row(cr, BAR_TOP + 1, rgb(0xFAFCFC), 0.95);
  cairo_surface_flush(surface.get());
  return surface;
}

// ---- Icon sprite -----------------------------------------------------------------

constexpr int CELL = 40;
constexpr int CELL_COUNT = 5;

// A disc filling the cell, lit from above, with a soft shadow below it.
void disc(cairo_t* cr, double x, const Rgba& light, const Rgba& dark) {
  const double cx = x + 20, cy = 19.5, r = 16.5;
  for (int i = 3; i >= 1; --i) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy + 1.5, r + i * 0.7, 0, 2 * std::numbers::pi);
    set_colour(cr, GRAPHITE, 0.07);
    cairo_fill(cr);
  }
  PatternPtr fill(cairo_pattern_create_linear(0, cy - r, 0, cy + r));
  add_stop(fill.get(), 0, light);
  add_stop(fill.get(), 1, dark);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
  cairo_set_source(cr, fill.get());
  cairo_fill(cr);
  // A light rim on the upper half.
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r - 1, std::numbers::pi * 1.1, std::numbers::pi * 1.9);
  set_colour(cr, SNOW, 0.35);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

void stroke(cairo_t* cr, const Rgba& c, double width) {
  set_colour(cr, c, 1.0);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void dot(cairo_t* cr, double cx, double cy, double r, const Rgba& c) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
  set_colour(cr, c, 1.0);
  cairo_fill(cr);
}

// Error (the hand): a coral disc with a cross.
void draw_error(cairo_t* cr, double x) {
  disc(cr, x, CORAL, DARK_CORAL);
  const double cx = x + 20, cy = 19.5, a = 6.5;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - a, cy - a);
  cairo_line_to(cr, cx + a, cy + a);
  cairo_move_to(cr, cx + a, cy - a);
  cairo_line_to(cr, cx - a, cy + a);
  stroke(cr, SNOW, 3.4);
}

// Warning (the exclamation): an amber triangle with rounded corners.
void draw_warning(cairo_t* cr, double x) {
  const double cx = x + 20;
  const double top = 4.5, bottom = 34.5, half = 17.0;
  auto triangle = [&](double dy) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx, top + dy);
    cairo_line_to(cr, cx + half, bottom + dy);
    cairo_line_to(cr, cx - half, bottom + dy);
    cairo_close_path(cr);
  };
  // Shadow, then the body: a rounded triangle is a stroked one with round joins.
  for (int i = 3; i >= 1; --i) {
    triangle(1.5);
    set_colour(cr, GRAPHITE, 0.07);
    cairo_set_line_width(cr, 4.0 + i * 1.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
  }
  PatternPtr fill(cairo_pattern_create_linear(0, top, 0, bottom));
  add_stop(fill.get(), 0, AMBER);
  add_stop(fill.get(), 1, DARK_AMBER);
  triangle(0);
  cairo_set_source(cr, fill.get());
  cairo_set_line_width(cr, 4.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, cx, 14.0);
  cairo_line_to(cr, cx, 24.0);
  stroke(cr, GRAPHITE, 3.4);
  dot(cr, cx, 29.5, 2.1, GRAPHITE);
}

// Question: a teal disc with a question mark.
void draw_question(cairo_t* cr, double x) {
  disc(cr, x, TEAL, DARK_TEAL);
  const double cx = x + 20;
  cairo_new_path(cr);
  cairo_arc(cr, cx, 15.5, 5.0, std::numbers::pi * 1.05, std::numbers::pi * 2.3);
  cairo_curve_to(cr, cx + 3.2, 19.8, cx, 20.2, cx, 23.0);
  stroke(cr, SNOW, 3.2);
  dot(cr, cx, 28.5, 2.0, SNOW);
}

// Information: a deep teal disc with a mint ring and an "i".
void draw_information(cairo_t* cr, double x) {
  disc(cr, x, rgb(0x1D6A70), DEEP_TEAL);
  const double cx = x + 20;
  cairo_new_path(cr);
  cairo_arc(cr, cx, 19.5, 13.8, 0, 2 * std::numbers::pi);
  set_colour(cr, MINT, 0.45);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  dot(cr, cx, 12.0, 2.2, SNOW);
  cairo_new_path(cr);
  cairo_move_to(cr, cx, 17.5);
  cairo_line_to(cr, cx, 27.5);
  stroke(cr, SNOW, 3.4);
}

// The fifth cell: done, a mint-to-teal disc with a check mark.
void draw_done(cairo_t* cr, double x) {
  disc(cr, x, MINT, TEAL);
  const double cx = x + 20, cy = 19.5;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 7.0, cy + 0.5);
  cairo_line_to(cr, cx - 2.0, cy + 5.5);
  cairo_line_to(cr, cx + 7.5, cy - 5.0);
  stroke(cr, SNOW, 3.4);
}

SurfacePtr draw_icons() {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, CELL * CELL_COUNT, CELL));
  ContextPtr owner(cairo_create(surface.get()));
  cairo_t* cr = owner.get();
  // Cells in the order the box reads them.
  draw_error(cr, 0 * CELL);
  draw_warning(cr, 1 * CELL);
  draw_question(cr, 2 * CELL);
  draw_information(cr, 3 * CELL);
  draw_done(cr, 4 * CELL);
  cairo_surface_flush(surface.get());
  return surface;
}

}  // namespace

bool draw_message_box_pictures(const std::filesystem::path& pictures_folder) {
  const SurfacePtr strip = draw_strip();
  const SurfacePtr icons = draw_icons();
  bool ok = write_png(pictures_folder / "message_box_strip.png", strip.get());
  ok &= write_png(pictures_folder / "message_box_icons.png", icons.get());
  return ok;
}
