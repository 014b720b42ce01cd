// The slider's skins. The bars are lines two pixels high across a 107 x 15 picture,
// stretched along their length by the slider (nine-grid centre {4, 5, 97, 6}); the thumb
// is a 15 x 15 knob laid over them.
#include "draw_slider.h"

#include "drawing.h"

#include <cairo.h>

#include <numbers>

namespace {

using namespace drawing;

constexpr int THUMB = 15;
constexpr int BAR_WIDTH = 107, BAR_HEIGHT = 15;
constexpr double LINE_TOP = 6, LINE_HEIGHT = 2;
constexpr double LINE_LEFT = 2, LINE_RIGHT = BAR_WIDTH - 3;

// A round knob: a faint shadow below, a grey rim, the middle in its state's colour.
SurfacePtr draw_thumb(const Rgba& middle) {
  SurfacePtr surface = new_surface(THUMB, THUMB);
  ContextPtr cr(cairo_create(surface.get()));
  constexpr double c = THUMB / 2.0;
  cairo_arc(cr.get(), c, c + 0.8, 6.6, 0, 2 * std::numbers::pi);
  set_colour(cr.get(), GRAPHITE, 0.18);
  cairo_fill(cr.get());
  cairo_arc(cr.get(), c, c, 6.0, 0, 2 * std::numbers::pi);
  set_colour(cr.get(), rgb(0x8A9396));
  cairo_fill(cr.get());
  cairo_arc(cr.get(), c, c, 5.0, 0, 2 * std::numbers::pi);
  PatternPtr fill(cairo_pattern_create_radial(c - 1.5, c - 1.5, 0.5, c, c, 5.0));
  add_stop(fill.get(), 0, rgb(0xFFFFFF));
  add_stop(fill.get(), 1, middle);
  cairo_set_source(cr.get(), fill.get());
  cairo_fill(cr.get());
  cairo_surface_flush(surface.get());
  return surface;
}

void line_path(cairo_t* cr, double top, double height) {
  rounded_rect(cr, LINE_LEFT, top, LINE_RIGHT - LINE_LEFT, height, height / 2);
}

// The groove: dark grey at alpha 64 over a faint white line one pixel lower.
SurfacePtr draw_track() {
  SurfacePtr surface = new_surface(BAR_WIDTH, BAR_HEIGHT);
  ContextPtr cr(cairo_create(surface.get()));
  line_path(cr.get(), LINE_TOP + 1, LINE_HEIGHT);
  set_colour(cr.get(), rgb(0xFFFFFF, 0.35));
  cairo_fill(cr.get());
  line_path(cr.get(), LINE_TOP, LINE_HEIGHT);
  set_colour(cr.get(), rgb(0x404040, 64 / 255.0));
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_fill(cr.get());
  cairo_surface_flush(surface.get());
  return surface;
}

// A bar line with faint dark edges around it, filled with the source set by fill.
template <class Fill>
SurfacePtr draw_bar(Fill fill) {
  SurfacePtr surface = new_surface(BAR_WIDTH, BAR_HEIGHT);
  ContextPtr cr(cairo_create(surface.get()));
  line_path(cr.get(), LINE_TOP - 0.5, LINE_HEIGHT + 1);
  set_colour(cr.get(), GRAPHITE, 0.16);
  cairo_fill(cr.get());
  line_path(cr.get(), LINE_TOP, LINE_HEIGHT);
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  fill(cr.get());
  cairo_fill(cr.get());
  cairo_surface_flush(surface.get());
  return surface;
}

}  // namespace

bool draw_slider_pictures(const std::filesystem::path& pictures_folder) {
  bool ok = write_png(pictures_folder / "slider_thumb.png", draw_thumb(rgb(0xFFFFFF)).get());
  ok &= write_png(pictures_folder / "slider_thumb_hover.png", draw_thumb(rgb(0xD9DDDE)).get());
  ok &= write_png(pictures_folder / "slider_thumb_pressed.png", draw_thumb(rgb(0xBDEBC4)).get());
  ok &= write_png(pictures_folder / "slider_track.png", draw_track().get());
  ok &= write_png(pictures_folder / "slider_secondary.png",
                  draw_bar([](cairo_t* cr) { set_colour(cr, rgb(0xFFFFFF, 128 / 255.0)); }).get());
  // Yellow to yellow-green along the line.
  PatternPtr gradient(cairo_pattern_create_linear(LINE_LEFT, 0, LINE_RIGHT, 0));
  add_stop(gradient.get(), 0, rgb(0xF5D31F));
  add_stop(gradient.get(), 1, rgb(0xA6D62A));
  ok &= write_png(pictures_folder / "slider_fill.png",
                  draw_bar([&](cairo_t* cr) { cairo_set_source(cr, gradient.get()); }).get());
  return ok;
}
