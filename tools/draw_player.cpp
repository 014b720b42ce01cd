// The main window's pictures in the palette of drawing.h. The window is a pink-lilac
// surface, so the pictures follow two looks:
// - caption-row buttons (close, settings, background, lyrics panel) are the title-bar
//   sprite's: a snow glyph with a faint graphite edge at rest, a rounded teal fill
//   (coral for close) under the mouse and a darker one while pressed;
// - every other button is a round disc: snow with a teal glyph at rest, teal with a
//   snow glyph under the mouse, deep teal and a pixel lower while pressed.
// Menu icons are flat teal glyphs for the menu's light body; page-tab icons are snow
// glyphs with a graphite edge, like the white captions beside them.
//
// Buttons draw their picture at its own size from the control's top-left corner, so
// where a control is smaller than its picture (the 48 x 48 transport buttons, the 24 x
// 24 lyrics-panel button, the 30 x 35 lyrics buttons, the 24 x 24 view-downloads
// button) the artwork keeps to the part that shows. Menus centre an icon in a 20 x 20
// box and clip it there, so menu icons keep to their middle 18 pixels.
#include "draw_player.h"

#include "drawing.h"

#include <cairo.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using namespace drawing;

constexpr double PI = std::numbers::pi;

constexpr State STATES[] = {State::Normal, State::Hover, State::Pressed};

bool save(const std::filesystem::path& folder, const std::string& name, const SurfacePtr& surface) {
  return write_png(folder / (name + ".png"), surface.get());
}

// ---- Glyphs --------------------------------------------------------------------------

enum class Glyph {
  Close, Settings, Picture, LyricsPanel,                                  // caption row
  Play, Pause, Previous, Next, Chevron, Trash, Search, Download, Back, Forward,  // discs
  Window, Globe, PlayDisc, PauseDisc, Power, WindowLyrics, DesktopLyrics,  // menus
  Note, Clock, Info,                                                       // page tabs
  Plus, Check,                                                             // downloads
};

// How a glyph is inked: its colour, the width of its strokes, and how far every part
// grows past its shape (an edge drawn under the glyph grows, the glyph itself not).
struct Ink {
  Rgba colour;
  double line;
  double grow = 0;
};

void stroke_with(cairo_t* cr, const Ink& ink) {
  set_colour(cr, ink.colour);
  cairo_set_line_width(cr, ink.line + ink.grow);
  cairo_stroke(cr);
}

void fill_with(cairo_t* cr, const Ink& ink, bool even_odd = false) {
  set_colour(cr, ink.colour);
  cairo_set_fill_rule(cr, even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  if (ink.grow > 0) {
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, ink.grow);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// A filled shape whose corners are rounded by a stroke of its own colour.
void fill_rounded_with(cairo_t* cr, const Ink& ink, double rounding) {
  set_colour(cr, ink.colour);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, rounding + ink.grow);
  cairo_stroke(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * PI);
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

void triangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_close_path(cr);
}

void gear_path(cairo_t* cr, double cx, double cy, double s) {
  constexpr int TEETH = 6;
  const double outer = s, inner = 0.72 * s, step = 2 * PI / TEETH;
  for (int k = 0; k < TEETH; ++k) {
    const double a = k * step;
    const double points[4][2] = {{inner, a - 0.36 * step}, {outer, a - 0.17 * step},
                                 {outer, a + 0.17 * step}, {inner, a + 0.36 * step}};
    for (const auto& p : points) {
      const double x = cx + p[0] * std::cos(p[1]), y = cy + p[0] * std::sin(p[1]);
      if (k == 0 && &p == &points[0]) cairo_move_to(cr, x, y);
      else cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
}

// The program icon's eighth note, filling about [-s, s]: the head at the lower left, the
// flag at the upper right. It is laid out on the icon's 256-unit grid, where it spans
// x 62 to 152 and y 50 to 206.
void note_path(cairo_t* cr, double cx, double cy, double s, double stem_width = 16) {
  constexpr double STEM_RIGHT = 118, STEM_TOP = 50, STEM_BOTTOM = 184;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s / 78, s / 78);
  cairo_translate(cr, -107, -128);
  cairo_save(cr);
  cairo_translate(cr, STEM_RIGHT - 26, STEM_BOTTOM);
  cairo_rotate(cr, -0.38);
  cairo_scale(cr, 1.0, 0.74);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 30, 0, 2 * PI);
  cairo_restore(cr);
  cairo_rectangle(cr, STEM_RIGHT - stem_width, STEM_TOP, stem_width, STEM_BOTTOM - STEM_TOP);
  cairo_move_to(cr, STEM_RIGHT - stem_width, STEM_TOP);
  cairo_curve_to(cr, STEM_RIGHT + 2, STEM_TOP + 12, STEM_RIGHT + 36, STEM_TOP + 14, STEM_RIGHT + 34, STEM_TOP + 46);
  cairo_curve_to(cr, STEM_RIGHT + 28, STEM_TOP + 32, STEM_RIGHT + 14, STEM_TOP + 30, STEM_RIGHT, STEM_TOP + 32);
  cairo_close_path(cr);
  cairo_restore(cr);
}

// A circular arrow, turning back (anticlockwise on screen) or forward.
void turn_arrow(cairo_t* cr, double cx, double cy, double s, bool forward, const Ink& ink) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  if (forward) cairo_scale(cr, -1, 1);
  const double r = 0.72 * s;
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0.08 * s, r, -PI / 2, PI * 0.9);
  cairo_restore(cr);
  stroke_with(cr, ink);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  if (forward) cairo_scale(cr, -1, 1);
  cairo_new_path(cr);
  triangle(cr, -0.42 * s, 0.08 * s - r, 0.14 * s, 0.08 * s - r - 0.36 * s, 0.14 * s, 0.08 * s - r + 0.36 * s);
  cairo_restore(cr);
  fill_rounded_with(cr, ink, ink.line * 0.5);
}

// Draws the glyph centred on (cx, cy), filling about [-s, s] on both axes.
void draw_glyph(cairo_t* cr, Glyph glyph, double cx, double cy, double s, const Ink& ink) {
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_new_path(cr);
  switch (glyph) {
    case Glyph::Close:
      line(cr, cx - 0.9 * s, cy - 0.9 * s, cx + 0.9 * s, cy + 0.9 * s);
      line(cr, cx + 0.9 * s, cy - 0.9 * s, cx - 0.9 * s, cy + 0.9 * s);
      stroke_with(cr, ink);
      break;
    case Glyph::Settings:
      gear_path(cr, cx, cy, s);
      circle(cr, cx, cy, 0.3 * s);
      stroke_with(cr, ink);
      break;
    case Glyph::Picture:
      rounded_rect(cr, cx - s, cy - 0.82 * s, 2 * s, 1.64 * s, 0.3 * s);
      stroke_with(cr, ink);
      cairo_move_to(cr, cx - 0.62 * s, cy + 0.45 * s);
      cairo_line_to(cr, cx - 0.15 * s, cy - 0.1 * s);
      cairo_line_to(cr, cx + 0.2 * s, cy + 0.25 * s);
      cairo_line_to(cr, cx + 0.4 * s, cy + 0.08 * s);
      cairo_line_to(cr, cx + 0.62 * s, cy + 0.45 * s);
      stroke_with(cr, ink);
      circle(cr, cx + 0.4 * s, cy - 0.36 * s, 0.08 * s);
      stroke_with(cr, ink);
      break;
    case Glyph::LyricsPanel:
      line(cr, cx - s, cy - 0.65 * s, cx + 0.15 * s, cy - 0.65 * s);
      line(cr, cx - s, cy, cx - 0.05 * s, cy);
      line(cr, cx - s, cy + 0.65 * s, cx - 0.35 * s, cy + 0.65 * s);
      stroke_with(cr, ink);
      note_path(cr, cx + 0.62 * s, cy + 0.05 * s, 0.7 * s, 26);
      fill_with(cr, ink);
      break;
    case Glyph::Play:
      triangle(cr, cx - 0.5 * s, cy - 0.82 * s, cx + 0.85 * s, cy, cx - 0.5 * s, cy + 0.82 * s);
      fill_rounded_with(cr, ink, 0.22 * s);
      break;
    case Glyph::Pause:
      rounded_rect(cr, cx - 0.62 * s, cy - 0.78 * s, 0.42 * s, 1.56 * s, 0.12 * s);
      rounded_rect(cr, cx + 0.2 * s, cy - 0.78 * s, 0.42 * s, 1.56 * s, 0.12 * s);
      fill_with(cr, ink);
      break;
    case Glyph::Previous:
    case Glyph::Next: {
      const double d = glyph == Glyph::Next ? -1 : 1;
      rounded_rect(cr, glyph == Glyph::Next ? cx + 0.56 * s : cx - 0.82 * s, cy - 0.7 * s, 0.26 * s, 1.4 * s, 0.1 * s);
      fill_with(cr, ink);
      triangle(cr, cx + d * 0.78 * s, cy - 0.7 * s, cx - d * 0.36 * s, cy, cx + d * 0.78 * s, cy + 0.7 * s);
      fill_rounded_with(cr, ink, 0.16 * s);
      break;
    }
    case Glyph::Chevron:
      cairo_move_to(cr, cx - 0.3 * s, cy - 0.7 * s);
      cairo_line_to(cr, cx + 0.4 * s, cy);
      cairo_line_to(cr, cx - 0.3 * s, cy + 0.7 * s);
      stroke_with(cr, ink);
      break;
    case Glyph::Trash:
      line(cr, cx - 0.85 * s, cy - 0.55 * s, cx + 0.85 * s, cy - 0.55 * s);
      cairo_move_to(cr, cx - 0.3 * s, cy - 0.55 * s);
      cairo_line_to(cr, cx - 0.3 * s, cy - 0.9 * s);
      cairo_line_to(cr, cx + 0.3 * s, cy - 0.9 * s);
      cairo_line_to(cr, cx + 0.3 * s, cy - 0.55 * s);
      cairo_move_to(cr, cx - 0.6 * s, cy - 0.55 * s);
      cairo_line_to(cr, cx - 0.48 * s, cy + 0.9 * s);
      cairo_line_to(cr, cx + 0.48 * s, cy + 0.9 * s);
      cairo_line_to(cr, cx + 0.6 * s, cy - 0.55 * s);
      line(cr, cx, cy - 0.15 * s, cx, cy + 0.5 * s);
      stroke_with(cr, ink);
      break;
    case Glyph::Search:
      circle(cr, cx - 0.18 * s, cy - 0.18 * s, 0.6 * s);
      line(cr, cx + 0.27 * s, cy + 0.27 * s, cx + 0.85 * s, cy + 0.85 * s);
      stroke_with(cr, ink);
      break;
    case Glyph::Download:
      line(cr, cx, cy - 0.9 * s, cx, cy + 0.3 * s);
      cairo_move_to(cr, cx - 0.45 * s, cy - 0.15 * s);
      cairo_line_to(cr, cx, cy + 0.3 * s);
      cairo_line_to(cr, cx + 0.45 * s, cy - 0.15 * s);
      cairo_move_to(cr, cx - 0.85 * s, cy + 0.4 * s);
      cairo_line_to(cr, cx - 0.85 * s, cy + 0.85 * s);
      cairo_line_to(cr, cx + 0.85 * s, cy + 0.85 * s);
      cairo_line_to(cr, cx + 0.85 * s, cy + 0.4 * s);
      stroke_with(cr, ink);
      break;
    case Glyph::Back:
    case Glyph::Forward:
      turn_arrow(cr, cx, cy, s, glyph == Glyph::Forward, ink);
      break;
    case Glyph::Window:
      rounded_rect(cr, cx - s, cy - 0.8 * s, 2 * s, 1.6 * s, 0.25 * s);
      line(cr, cx - s, cy - 0.35 * s, cx + s, cy - 0.35 * s);
      stroke_with(cr, ink);
      break;
    case Glyph::Globe:
      circle(cr, cx, cy, s);
      line(cr, cx - s, cy, cx + s, cy);
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_scale(cr, 0.45, 1.0);
      circle(cr, 0, 0, s);
      cairo_restore(cr);
      stroke_with(cr, ink);
      break;
    case Glyph::PlayDisc:
    case Glyph::PauseDisc:
      circle(cr, cx, cy, s);
      if (glyph == Glyph::PlayDisc) {
        triangle(cr, cx - 0.28 * s, cy - 0.45 * s, cx + 0.5 * s, cy, cx - 0.28 * s, cy + 0.45 * s);
      } else {
        cairo_rectangle(cr, cx - 0.4 * s, cy - 0.45 * s, 0.26 * s, 0.9 * s);
        cairo_rectangle(cr, cx + 0.14 * s, cy - 0.45 * s, 0.26 * s, 0.9 * s);
      }
      fill_with(cr, ink, true);
      break;
    case Glyph::Power:
      cairo_arc(cr, cx, cy + 0.06 * s, 0.85 * s, -PI / 2 + 0.62, 3 * PI / 2 - 0.62);
      line(cr, cx, cy - s, cx, cy - 0.1 * s);
      stroke_with(cr, ink);
      break;
    case Glyph::WindowLyrics:
      rounded_rect(cr, cx - s, cy - 0.8 * s, 2 * s, 1.6 * s, 0.25 * s);
      stroke_with(cr, ink);
      line(cr, cx - 0.55 * s, cy - 0.22 * s, cx + 0.55 * s, cy - 0.22 * s);
      line(cr, cx - 0.35 * s, cy + 0.3 * s, cx + 0.35 * s, cy + 0.3 * s);
      stroke_with(cr, ink);
      break;
    case Glyph::DesktopLyrics:
      rounded_rect(cr, cx - s, cy - 0.85 * s, 2 * s, 1.3 * s, 0.2 * s);
      line(cr, cx, cy + 0.45 * s, cx, cy + 0.85 * s);
      line(cr, cx - 0.45 * s, cy + 0.85 * s, cx + 0.45 * s, cy + 0.85 * s);
      stroke_with(cr, ink);
      line(cr, cx - 0.5 * s, cy - 0.2 * s, cx + 0.5 * s, cy - 0.2 * s);
      stroke_with(cr, ink);
      break;
    case Glyph::Note:
      note_path(cr, cx, cy, s, 22);
      fill_with(cr, ink);
      break;
    case Glyph::Clock:
      circle(cr, cx, cy, 0.88 * s);
      cairo_move_to(cr, cx, cy - 0.5 * s);
      cairo_line_to(cr, cx, cy);
      cairo_line_to(cr, cx + 0.4 * s, cy + 0.25 * s);
      stroke_with(cr, ink);
      break;
    case Glyph::Info:
      circle(cr, cx, cy, 0.88 * s);
      line(cr, cx, cy - 0.05 * s, cx, cy + 0.45 * s);
      stroke_with(cr, ink);
      circle(cr, cx, cy - 0.42 * s, 0.02 * s);
      stroke_with(cr, ink);
      break;
    case Glyph::Plus:
      line(cr, cx - 0.75 * s, cy, cx + 0.75 * s, cy);
      line(cr, cx, cy - 0.75 * s, cx, cy + 0.75 * s);
      stroke_with(cr, ink);
      break;
    case Glyph::Check:
      cairo_move_to(cr, cx - 0.8 * s, cy + 0.05 * s);
      cairo_line_to(cr, cx - 0.22 * s, cy + 0.62 * s);
      cairo_line_to(cr, cx + 0.85 * s, cy - 0.6 * s);
      stroke_with(cr, ink);
      break;
  }
  cairo_restore(cr);
}

// A snow glyph over a faint graphite edge that keeps it readable on any backdrop.
void draw_edged_glyph(cairo_t* cr, Glyph glyph, double cx, double cy, double s, double line_width) {
  draw_glyph(cr, glyph, cx, cy, s, {rgb(0x1C2529, 0.55), line_width, 2.0});
  draw_glyph(cr, glyph, cx, cy, s, {rgb(0xF3F7F7, 0.97), line_width});
}

// ---- Caption-row buttons ---------------------------------------------------------------

// A cell in the title-bar sprite's look: the glyph alone at rest, on a rounded fill
// under the mouse and while pressed.
void draw_caption_cell(cairo_t* cr, double x, double y, double w, double h, Glyph glyph, double s, State state,
                       bool is_close) {
  const double cx = x + w / 2, cy = y + h / 2;
  if (state == State::Normal) {
    draw_edged_glyph(cr, glyph, cx, cy, s, 1.5);
    return;
  }
  fill_caption_cell(cr, x, y, w, h, state, is_close);
  draw_glyph(cr, glyph, cx, cy, s, {SNOW, 1.5});
}

// A strip of three frames (normal, hover, pressed) of frame_w x frame_h, each drawing
// its cell into the frame's own columns.
template <class Cell>
SurfacePtr draw_strip(int frame_w, int frame_h, Cell cell) {
  SurfacePtr surface = new_surface(3 * frame_w, frame_h);
  ContextPtr cr(cairo_create(surface.get()));
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr.get());
    cairo_rectangle(cr.get(), i * frame_w, 0, frame_w, frame_h);
    cairo_clip(cr.get());
    cell(cr.get(), static_cast<double>(i * frame_w), STATES[i]);
    cairo_restore(cr.get());
  }
  return surface;
}

SurfacePtr caption_strip(int frame_w, int frame_h, Glyph glyph, double s, bool is_close) {
  // The art keeps to rows 2 to 19, as the title-bar sprite's cells do.
  return draw_strip(frame_w, frame_h, [&](cairo_t* cr, double x, State state) {
    draw_caption_cell(cr, x, 2, frame_w, 18, glyph, s, state, is_close);
  });
}

// ---- Round buttons ---------------------------------------------------------------------

// A disc of radius r centred on (cx, cy) with a soft shadow, and the glyph on it.
void draw_disc(cairo_t* cr, double cx, double cy, double r, Glyph glyph, double s, double line_width, State state) {
  if (state == State::Pressed) cy += 1;
  const double lift = state == State::Pressed ? 0.6 : 1.2;
  for (int i = 3; i >= 1; --i) {
    cairo_new_path(cr);
    circle(cr, cx, cy + lift, r + 0.7 * i);
    set_colour(cr, GRAPHITE, 0.06);
    cairo_fill(cr);
  }
  Rgba top = SNOW, bottom = mix(SNOW, MINT, 0.22), edge = rgb(0x1C2529, 0.18), ink = mix(TEAL, DEEP_TEAL, 0.25);
  if (state == State::Hover) {
    top = mix(TEAL, MINT, 0.3);
    bottom = TEAL;
    edge = mix(TEAL, DEEP_TEAL, 0.5);
    ink = SNOW;
  } else if (state == State::Pressed) {
    top = DARK_TEAL;
    bottom = mix(DARK_TEAL, DEEP_TEAL, 0.4);
    edge = DEEP_TEAL;
    ink = SNOW;
  }
  PatternPtr body(cairo_pattern_create_linear(0, cy - r, 0, cy + r));
  add_stop(body.get(), 0, top);
  add_stop(body.get(), 1, bottom);
  cairo_new_path(cr);
  circle(cr, cx, cy, r);
  cairo_set_source(cr, body.get());
  cairo_fill_preserve(cr);
  set_colour(cr, edge);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  draw_glyph(cr, glyph, cx, cy, s, {ink, line_width});
}

SurfacePtr disc_strip(int frame_w, int frame_h, double cx, double cy, double r, Glyph glyph, double s, double line_width) {
  return draw_strip(frame_w, frame_h, [&](cairo_t* cr, double x, State state) {
    draw_disc(cr, x + cx, cy, r, glyph, s, line_width, state);
  });
}

SurfacePtr disc_picture(int w, int h, double cx, double cy, double r, Glyph glyph, double s, double line_width,
                        State state) {
  SurfacePtr surface = new_surface(w, h);
  ContextPtr cr(cairo_create(surface.get()));
  draw_disc(cr.get(), cx, cy, r, glyph, s, line_width, state);
  return surface;
}

// ---- Icons -----------------------------------------------------------------------------

SurfacePtr menu_icon(int w, int h, double cx, double cy, Glyph glyph, const Rgba& colour) {
  SurfacePtr surface = new_surface(w, h);
  ContextPtr cr(cairo_create(surface.get()));
  draw_glyph(cr.get(), glyph, cx, cy, 7.5, {colour, 1.6});
  return surface;
}

SurfacePtr tab_icon(int w, int h, Glyph glyph, double s) {
  SurfacePtr surface = new_surface(w, h);
  ContextPtr cr(cairo_create(surface.get()));
  draw_edged_glyph(cr.get(), glyph, w / 2.0, h / 2.0, s, 1.8);
  return surface;
}

// ---- Downloader -------------------------------------------------------------------------

// The downloader toolbar's hover picture, stretched over each 41 x 48 button: a soft
// snow tile with a teal rim, lit from the top.
SurfacePtr toolbar_hover() {
  constexpr int S = 61;
  SurfacePtr surface = new_surface(S, S);
  ContextPtr owner(cairo_create(surface.get()));
  cairo_t* cr = owner.get();
  PatternPtr tile(cairo_pattern_create_linear(0, 0, 0, S));
  Rgba top = SNOW, bottom = mix(SNOW, MINT, 0.35);
  top.a = 0.85;
  bottom.a = 0.7;
  add_stop(tile.get(), 0, top);
  add_stop(tile.get(), 1, bottom);
  cairo_new_path(cr);
  rounded_rect(cr, 1.5, 1.5, S - 3, S - 3, 9);
  cairo_set_source(cr, tile.get());
  cairo_fill_preserve(cr);
  set_colour(cr, TEAL, 0.75);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  return surface;
}

// A task's state in the first cell of the downloader's list, 16 x 16: flat glyphs.
SurfacePtr task_state_icon(Glyph glyph, const Rgba& colour) {
  SurfacePtr surface = new_surface(16, 16);
  ContextPtr cr(cairo_create(surface.get()));
  draw_glyph(cr.get(), glyph, 8, 8, 5.5, {colour, 1.7});
  return surface;
}

// ---- Lyrics candidate toggle -------------------------------------------------------------

// A pull tab: a faint line across the panel's top and a short handle in its middle,
// its chevron telling what a click does: fold the open list up, or pull it down.
SurfacePtr candidate_toggle(State state, bool open) {
  constexpr int W = 160, H = 10;
  SurfacePtr surface = new_surface(W, H);
  ContextPtr owner(cairo_create(surface.get()));
  cairo_t* cr = owner.get();
  PatternPtr hairline(cairo_pattern_create_linear(0, 0, W, 0));
  add_stop(hairline.get(), 0, rgb(0xF3F7F7, 0.0));
  add_stop(hairline.get(), 0.5, rgb(0xF3F7F7, state == State::Hover ? 0.75 : 0.5));
  add_stop(hairline.get(), 1, rgb(0xF3F7F7, 0.0));
  cairo_rectangle(cr, 0, 4, W, 1);
  cairo_set_source(cr, hairline.get());
  cairo_fill(cr);
  const double hw = state == State::Hover ? 30 : 24;
  rounded_rect(cr, W / 2.0 - hw, 1.5, 2 * hw, 6, 3);
  set_colour(cr, state == State::Hover ? TEAL : SNOW, 0.95);
  cairo_fill_preserve(cr);
  set_colour(cr, state == State::Hover ? DARK_TEAL : rgb(0x1C2529, 0.35));
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  const double tip = open ? 3.5 : 5.8, ends = open ? 5.8 : 3.5;
  cairo_move_to(cr, W / 2.0 - 3, ends);
  cairo_line_to(cr, W / 2.0, tip);
  cairo_line_to(cr, W / 2.0 + 3, ends);
  set_colour(cr, state == State::Hover ? SNOW : mix(TEAL, DEEP_TEAL, 0.25));
  cairo_set_line_width(cr, 1.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  return surface;
}

// ---- Volume plate, background, default cover ----------------------------------------------

// The picture box behind the volume slider stretches this 14 x 14 picture over 80 x 22,
// so the plate is drawn squeezed: stretched back, it is a capsule with round ends.
SurfacePtr volume_plate() {
  constexpr int SIDE = 14;
  constexpr double SHOWN_W = 80, SHOWN_H = 22;
  SurfacePtr surface = new_surface(SIDE, SIDE);
  ContextPtr cr(cairo_create(surface.get()));
  cairo_scale(cr.get(), SIDE / SHOWN_W, SIDE / SHOWN_H);
  rounded_rect(cr.get(), 1, 1, SHOWN_W - 2, SHOWN_H - 2, (SHOWN_H - 2) / 2);
  PatternPtr fill(cairo_pattern_create_linear(0, 0, 0, SHOWN_H));
  add_stop(fill.get(), 0, rgb(0xFFFFFF, 0.7));
  add_stop(fill.get(), 1, rgb(0xF3F7F7, 0.45));
  cairo_set_source(cr.get(), fill.get());
  cairo_fill(cr.get());
  return surface;
}

// Four by four pixels that the window stretches over its lower part at a faint alpha:
// light at the top, cooling to lavender and a touch of mint lower down.
SurfacePtr background() {
  SurfacePtr surface = new_surface(4, 4, CAIRO_FORMAT_RGB24);
  ContextPtr cr(cairo_create(surface.get()));
  PatternPtr fill(cairo_pattern_create_linear(0, 0, 1.5, 4));
  add_stop(fill.get(), 0.0, rgb(0xFFF4FC));
  add_stop(fill.get(), 0.45, rgb(0xEAD9FF));
  add_stop(fill.get(), 1.0, rgb(0xC9ECF0));
  cairo_set_source(cr.get(), fill.get());
  cairo_paint(cr.get());
  return surface;
}

// The cover before any song: a record with a note before it, on teal with soft light.
// The round picture control squeezes the 245 x 200 picture into a square and cuts the
// circle inside, so the art is laid out on a 200 x 200 square stretched across the
// width: its circles come out round on screen.
SurfacePtr default_cover() {
  constexpr int W = 245, H = 200;
  SurfacePtr surface = new_surface(W, H, CAIRO_FORMAT_RGB24);
  ContextPtr owner(cairo_create(surface.get()));
  cairo_t* cr = owner.get();
  cairo_scale(cr, W / 200.0, 1.0);

  PatternPtr base(cairo_pattern_create_linear(0, 0, 200, 200));
  add_stop(base.get(), 0, mix(TEAL, MINT, 0.25));
  add_stop(base.get(), 0.55, TEAL);
  add_stop(base.get(), 1, DEEP_TEAL);
  cairo_set_source(cr, base.get());
  cairo_paint(cr);
  // Soft glows: mint at the upper left, a warm pink at the lower right.
  const struct {
    double x, y, r;
    Rgba colour;
  } glows[] = {{30, 20, 120, rgb(0xB8FFF2, 0.55)}, {185, 190, 130, rgb(0xFF8AD8, 0.45)}};
  for (const auto& glow : glows) {
    PatternPtr light(cairo_pattern_create_radial(glow.x, glow.y, 0, glow.x, glow.y, glow.r));
    add_stop(light.get(), 0, glow.colour);
    add_stop(light.get(), 1, {glow.colour.r, glow.colour.g, glow.colour.b, 0});
    cairo_set_source(cr, light.get());
    cairo_paint(cr);
  }
  // The program icon's record and note, larger, with sound rings spreading from the
  // record.
  constexpr double CX = 122, CY = 96, R = 56;
  cairo_set_line_width(cr, 2);
  for (int i = 0; i < 4; ++i) {
    cairo_new_path(cr);
    circle(cr, CX, CY, R + 12 + 12 * i);
    set_colour(cr, SNOW, 0.18 - 0.04 * i);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  circle(cr, CX + 3, CY + 5, R + 1);
  set_colour(cr, GRAPHITE, 0.3);
  cairo_fill(cr);
  cairo_new_path(cr);
  circle(cr, CX, CY, R);
  set_colour(cr, GRAPHITE);
  cairo_fill(cr);
  cairo_set_line_width(cr, 0.8);
  for (double r = 27; r < R - 3; r += 4) {
    cairo_new_path(cr);
    circle(cr, CX, CY, r);
    set_colour(cr, SNOW, 0.07);
    cairo_stroke(cr);
  }
  // A sheen across the grooves.
  for (double a : {-2.3, 0.84}) {
    cairo_new_path(cr);
    cairo_move_to(cr, CX, CY);
    cairo_arc(cr, CX, CY, R - 2, a - 0.3, a + 0.3);
    cairo_close_path(cr);
    set_colour(cr, SNOW, 0.07);
    cairo_fill(cr);
  }
  PatternPtr label(cairo_pattern_create_linear(CX - 20, CY - 20, CX + 20, CY + 20));
  add_stop(label.get(), 0, MINT);
  add_stop(label.get(), 1, rgb(0xFF9ADF));
  cairo_new_path(cr);
  circle(cr, CX, CY, 20);
  cairo_set_source(cr, label.get());
  cairo_fill(cr);
  cairo_new_path(cr);
  circle(cr, CX, CY, 3.5);
  set_colour(cr, GRAPHITE);
  cairo_fill(cr);
  // The note before the record, lifted off it by a soft shadow.
  constexpr double NX = 80, NY = 104, NS = 52;
  cairo_new_path(cr);
  note_path(cr, NX + 3, NY + 4, NS);
  set_colour(cr, GRAPHITE, 0.35);
  cairo_fill(cr);
  cairo_new_path(cr);
  note_path(cr, NX, NY, NS);
  set_colour(cr, SNOW);
  cairo_fill(cr);
  return surface;
}

// The music service's logo in the source-information window, 60 x 60: a whirl of three
// snow arcs around a note on a rounded teal tile, over the window's warm amber.
SurfacePtr source_logo() {
  constexpr int S = 60;
  SurfacePtr surface = new_surface(S, S);
  ContextPtr owner(cairo_create(surface.get()));
  cairo_t* cr = owner.get();
  // A soft shadow under the tile, then the tile lit from the upper left.
  cairo_new_path(cr);
  rounded_rect(cr, 3, 4, S - 5, S - 5, 13);
  set_colour(cr, GRAPHITE, 0.28);
  cairo_fill(cr);
  PatternPtr tile(cairo_pattern_create_linear(0, 0, S, S));
  add_stop(tile.get(), 0, mix(TEAL, MINT, 0.35));
  add_stop(tile.get(), 0.6, TEAL);
  add_stop(tile.get(), 1, DARK_TEAL);
  cairo_new_path(cr);
  rounded_rect(cr, 1.5, 1.5, S - 5, S - 5, 13);
  cairo_set_source(cr, tile.get());
  cairo_fill_preserve(cr);
  set_colour(cr, SNOW, 0.35);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // The whirl: three arcs of growing radius, each starting where the last one ended.
  constexpr double CX = 28.5, CY = 28.5;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const struct {
    double r, from, to, width, alpha;
  } arcs[] = {{21, -2.6, -0.2, 3.2, 0.95}, {16, 0.5, 2.7, 2.8, 0.8}, {21, 0.9, 2.2, 2.2, 0.5}};
  for (const auto& arc : arcs) {
    cairo_new_path(cr);
    cairo_arc(cr, CX, CY, arc.r, arc.from, arc.to);
    cairo_set_line_width(cr, arc.width);
    set_colour(cr, SNOW, arc.alpha);
    cairo_stroke(cr);
  }
  // The note in the eye of the whirl, lifted by a faint shadow.
  cairo_new_path(cr);
  note_path(cr, CX + 1, CY + 2, 13);
  set_colour(cr, GRAPHITE, 0.3);
  cairo_fill(cr);
  cairo_new_path(cr);
  note_path(cr, CX, CY, 13);
  set_colour(cr, SNOW);
  cairo_fill(cr);
  return surface;
}

}  // namespace

bool draw_player_pictures(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  bool ok = true;

  // Caption row: 38 x 22 and 30 x 22 frames like the title bar's; the lyrics panel's
  // 34 x 34 frames show only their top-left 24 x 24.
  ok &= save(folder, "close_strip", caption_strip(38, 22, Glyph::Close, 4.5, true));
  ok &= save(folder, "settings_strip", caption_strip(30, 22, Glyph::Settings, 5.5, false));
  ok &= save(folder, "background_strip", caption_strip(30, 22, Glyph::Picture, 5.5, false));
  ok &= save(folder, "lyrics_panel_strip", draw_strip(34, 34, [](cairo_t* cr, double x, State state) {
               draw_caption_cell(cr, x, 0, 24, 24, Glyph::LyricsPanel, 7.5, state, false);
             }));

  // Transport: 49 x 49 frames shown at 48 x 48; play and pause lead, larger.
  ok &= save(folder, "play_strip", disc_strip(49, 49, 24, 24, 20, Glyph::Play, 9.5, 2));
  ok &= save(folder, "pause_strip", disc_strip(49, 49, 24, 24, 20, Glyph::Pause, 9.5, 2));
  ok &= save(folder, "previous_strip", disc_strip(49, 49, 24, 24, 15.5, Glyph::Previous, 7, 2));
  ok &= save(folder, "next_strip", disc_strip(49, 49, 24, 24, 15.5, Glyph::Next, 7, 2));

  // The bottom row.
  ok &= save(folder, "next_page_strip", disc_strip(24, 24, 12, 11.5, 10, Glyph::Chevron, 5.5, 1.8));
  ok &= save(folder, "clear_history_strip", disc_strip(23, 23, 11.5, 11, 9.5, Glyph::Trash, 5.5, 1.4));
  ok &= save(folder, "search_normal", disc_picture(31, 30, 15.5, 14.5, 13, Glyph::Search, 6.5, 1.9, State::Normal));
  ok &= save(folder, "search_hover", disc_picture(31, 30, 15.5, 14.5, 13, Glyph::Search, 6.5, 1.9, State::Hover));
  // The download picture is both a menu icon (its middle shown) and the view-downloads
  // button's picture (its top-left 24 x 24 shown): the disc sits where both overlap.
  ok &= save(folder, "download_icon", disc_picture(29, 26, 14.5, 12.5, 9.5, Glyph::Download, 5.2, 1.5, State::Normal));
  ok &= save(folder, "view_downloads_hover", disc_picture(29, 26, 14.5, 12.5, 9.5, Glyph::Download, 5.2, 1.5, State::Hover));
  ok &= save(folder, "view_downloads_pressed",
             disc_picture(29, 26, 14.5, 12.5, 9.5, Glyph::Download, 5.2, 1.5, State::Pressed));

  // Lyrics offset buttons: 34 x 50 pictures of which the top-left 30 x 35 shows.
  const struct {
    const char* name;
    Glyph glyph;
  } lyrics_buttons[] = {{"lyrics_back", Glyph::Back}, {"lyrics_forward", Glyph::Forward}};
  const char* state_names[] = {"normal", "hover", "pressed"};
  for (const auto& button : lyrics_buttons) {
    for (int i = 0; i < 3; ++i) {
      ok &= save(folder, std::string(button.name) + "_" + state_names[i],
                 disc_picture(34, 50, 15, 16.5, 12.8, button.glyph, 7, 1.9, STATES[i]));
    }
  }
  ok &= save(folder, "candidate_toggle_normal", candidate_toggle(State::Normal, true));
  ok &= save(folder, "candidate_toggle_hover", candidate_toggle(State::Hover, true));
  ok &= save(folder, "candidate_toggle_closed_normal", candidate_toggle(State::Normal, false));
  ok &= save(folder, "candidate_toggle_closed_hover", candidate_toggle(State::Hover, false));

  // Menu icons, centred on the 20 x 20 box the menu shows them in.
  const Rgba ink = mix(TEAL, DEEP_TEAL, 0.25);
  ok &= save(folder, "menu_window_lyrics", menu_icon(29, 26, 15, 13, Glyph::WindowLyrics, ink));
  ok &= save(folder, "menu_desktop_lyrics", menu_icon(29, 26, 15, 13, Glyph::DesktopLyrics, ink));
  ok &= save(folder, "menu_show", menu_icon(23, 23, 11, 12, Glyph::Window, ink));
  ok &= save(folder, "menu_source", menu_icon(23, 23, 11, 12, Glyph::Globe, ink));
  ok &= save(folder, "menu_play", menu_icon(23, 23, 11, 12, Glyph::PlayDisc, ink));
  ok &= save(folder, "menu_pause", menu_icon(23, 23, 11, 12, Glyph::PauseDisc, ink));
  ok &= save(folder, "menu_exit", menu_icon(23, 23, 11, 12, Glyph::Power, CORAL));

  // Page tabs.
  ok &= save(folder, "tab_search", tab_icon(23, 23, Glyph::Note, 7.5));
  ok &= save(folder, "tab_history", tab_icon(26, 22, Glyph::Clock, 8));
  ok &= save(folder, "tab_about", tab_icon(23, 23, Glyph::Info, 8));

  ok &= save(folder, "volume", volume_plate());
  ok &= save(folder, "background", background());
  ok &= save(folder, "default_cover", default_cover());

  // The downloader: the toolbar's shared hover tile, its 28 x 28 disc icons, and the
  // list's task-state icons.
  ok &= save(folder, "toolbar_hover", toolbar_hover());
  ok &= save(folder, "toolbar_new", disc_picture(28, 28, 14, 13.5, 12, Glyph::Plus, 5.5, 2, State::Normal));
  ok &= save(folder, "toolbar_start", disc_picture(28, 28, 14, 13.5, 12, Glyph::Play, 5.5, 2, State::Normal));
  ok &= save(folder, "toolbar_delete", disc_picture(28, 28, 14, 13.5, 12, Glyph::Trash, 5.5, 1.6, State::Normal));
  ok &= save(folder, "toolbar_pause", disc_picture(28, 28, 14, 13.5, 12, Glyph::Pause, 5.5, 2, State::Normal));
  ok &= save(folder, "task_running", task_state_icon(Glyph::Download, TEAL));
  ok &= save(folder, "task_paused", task_state_icon(Glyph::Pause, mix(TEAL, GRAPHITE, 0.45)));
  ok &= save(folder, "task_failed", task_state_icon(Glyph::Close, CORAL));
  ok &= save(folder, "task_finished", task_state_icon(Glyph::Check, TEAL));
  ok &= save(folder, "source_logo", source_logo());
  return ok;
}
