// The controls' pictures in the palette of drawing.h: light glyphs with a graphite
// edge that dark captions read well on, teal for the mouse's attention and for what is
// checked.
#include "draw_controls.h"

#include "drawing.h"

namespace {

using namespace drawing;

// ---- Glow button ----------------------------------------------------------------------

// A cell is stretched as a nine-grid whose middle is columns 5-7 and rows 5-19: the
// body's rounded corners lie in the 5-pixel corners, and the last 8 rows keep the
// body's bottom edge and the soft shadow under it (rows 25-27) unscaled. The body
// spans columns 1-12 and rows 0-24, where the focus highlight runs along its edge.
constexpr int GLOW_CELL_WIDTH = 13;
constexpr int GLOW_CELL_HEIGHT = 28;
constexpr int GLOW_CELL_STEP = 14;
constexpr double BODY_LEFT = 1, BODY_TOP = 0, BODY_WIDTH = 12, BODY_HEIGHT = 25, BODY_RADIUS = 3.5;

enum class GlowState { Normal, Hover, Pressed, Spare };

void draw_glow_cell(cairo_t* cr, double x, GlowState state) {
  // The shadow under the body, fading downwards.
  PatternPtr shadow(cairo_pattern_create_linear(0, BODY_HEIGHT - 2, 0, GLOW_CELL_HEIGHT));
  add_stop(shadow.get(), 0, rgb(0x1C2529, state == GlowState::Pressed ? 0.10 : 0.22));
  add_stop(shadow.get(), 1, rgb(0x1C2529, 0.0));
  cairo_new_path(cr);
  rounded_rect(cr, x + BODY_LEFT + 0.5, BODY_TOP + 1.5, BODY_WIDTH - 1, BODY_HEIGHT + 1.5, BODY_RADIUS);
  cairo_set_source(cr, shadow.get());
  cairo_fill(cr);

  // The body: snow above, a touch of mint below; the mouse warms it, a press sinks it.
  Rgba top = SNOW, bottom = mix(SNOW, MINT, 0.18);
  Rgba edge = rgb(0x1C2529, 0.45);
  switch (state) {
    case GlowState::Normal: break;
    case GlowState::Hover:
      top = mix(SNOW, MINT, 0.12);
      bottom = mix(SNOW, MINT, 0.55);
      edge = mix(TEAL, GRAPHITE, 0.15);
      break;
    case GlowState::Pressed:
      top = mix(SNOW, MINT, 0.60);
      bottom = mix(SNOW, MINT, 0.25);
      edge = DARK_TEAL;
      break;
    case GlowState::Spare:
      top = bottom = mix(SNOW, GRAPHITE, 0.08);
      edge = rgb(0x1C2529, 0.25);
      break;
  }
  PatternPtr body(cairo_pattern_create_linear(0, BODY_TOP, 0, BODY_TOP + BODY_HEIGHT));
  add_stop(body.get(), 0, top);
  add_stop(body.get(), 1, bottom);
  cairo_new_path(cr);
  rounded_rect(cr, x + BODY_LEFT + 0.5, BODY_TOP + 0.5, BODY_WIDTH - 1, BODY_HEIGHT - 1, BODY_RADIUS);
  cairo_set_source(cr, body.get());
  cairo_fill_preserve(cr);
  set_colour(cr, edge);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);

  // A highlight line inside the top edge (a pressed body has none: it is sunk).
  if (state != GlowState::Pressed) {
    cairo_new_path(cr);
    cairo_move_to(cr, x + BODY_LEFT + BODY_RADIUS, BODY_TOP + 1.5);
    cairo_line_to(cr, x + BODY_LEFT + BODY_WIDTH - BODY_RADIUS, BODY_TOP + 1.5);
    set_colour(cr, rgb(0xFFFFFF, 0.9));
    cairo_stroke(cr);
  }
}

SurfacePtr draw_glow_button_sprite() {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3 * GLOW_CELL_STEP + GLOW_CELL_WIDTH,
                                                GLOW_CELL_HEIGHT));
  ContextPtr cr(cairo_create(surface.get()));
  const GlowState states[] = {GlowState::Normal, GlowState::Hover, GlowState::Pressed, GlowState::Spare};
  for (int i = 0; i < 4; ++i) {
    // Each cell draws only inside its own columns, so no cell bleeds into the gap.
    cairo_save(cr.get());
    cairo_rectangle(cr.get(), i * GLOW_CELL_STEP, 0, GLOW_CELL_WIDTH, GLOW_CELL_HEIGHT);
    cairo_clip(cr.get());
    draw_glow_cell(cr.get(), i * GLOW_CELL_STEP, states[i]);
    cairo_restore(cr.get());
  }
  cairo_surface_flush(surface.get());
  return surface;
}

// ---- Check box ------------------------------------------------------------------------

constexpr int CHECK_FRAME = 17;

void draw_check_frame(cairo_t* cr, double x, bool checked, bool hot) {
  const double bx = x + 2.5, by = 2.5, side = 12, radius = 2.5;
  cairo_new_path(cr);
  rounded_rect(cr, bx, by, side, side, radius);
  if (checked) {
    set_colour(cr, hot ? TEAL : mix(TEAL, DARK_TEAL, 0.35));
    cairo_fill_preserve(cr);
    set_colour(cr, hot ? DARK_TEAL : mix(DARK_TEAL, GRAPHITE, 0.3));
  } else {
    PatternPtr fill(cairo_pattern_create_linear(0, by, 0, by + side));
    add_stop(fill.get(), 0, SNOW);
    add_stop(fill.get(), 1, hot ? mix(SNOW, MINT, 0.45) : mix(SNOW, GRAPHITE, 0.06));
    cairo_set_source(cr, fill.get());
    cairo_fill_preserve(cr);
    set_colour(cr, hot ? TEAL : rgb(0x1C2529, 0.55));
  }
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);

  if (checked) {
    cairo_new_path(cr);
    cairo_move_to(cr, x + 5.2, 8.8);
    cairo_line_to(cr, x + 7.6, 11.2);
    cairo_line_to(cr, x + 11.8, 6.0);
    set_colour(cr, SNOW);
    cairo_set_line_width(cr, 1.9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
}

SurfacePtr draw_check_box_sprite() {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4 * CHECK_FRAME, CHECK_FRAME));
  ContextPtr cr(cairo_create(surface.get()));
  draw_check_frame(cr.get(), 0 * CHECK_FRAME, false, false);
  draw_check_frame(cr.get(), 1 * CHECK_FRAME, false, true);
  draw_check_frame(cr.get(), 2 * CHECK_FRAME, true, false);
  draw_check_frame(cr.get(), 3 * CHECK_FRAME, true, true);
  cairo_surface_flush(surface.get());
  return surface;
}

}  // namespace

bool draw_control_pictures(const std::filesystem::path& pictures_folder) {
  const SurfacePtr glow = draw_glow_button_sprite();
  const SurfacePtr check = draw_check_box_sprite();
  bool ok = write_png(pictures_folder / "glow_button_sprite.png", glow.get());
  ok &= write_png(pictures_folder / "check_box_sprite.png", check.get());
  return ok;
}
