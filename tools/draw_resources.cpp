// Draws the pictures the player carries: the title-bar button sprite and the program
// icon. Every picture of the program comes from here; the outputs are committed, so a
// build never needs to run this tool (see tools/README.md).
//
// Usage: draw_resources <resources folder>
// Writes <folder>/pictures/title_bar_sprite.png, <folder>/icons/zuvo-<size>.png for
// every icon size and <folder>/icons/zuvo.ico (one PNG entry per size), and through the
// other draw_*.cpp files the controls', message box's and main window's pictures.
//
// The style is flat and quiet, built on the palette of drawing.h. Caption glyphs sit on
// whatever the window shows behind them (a colour or a photo), so a resting glyph is
// snow with a faint graphite outline that keeps it readable on light and dark
// backgrounds alike; hover and press put a rounded fill behind it.
#include "draw_controls.h"
#include "draw_message_box.h"
#include "draw_player.h"
#include "draw_slider.h"
#include "drawing.h"

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace drawing;

// ---- Title-bar sprite ------------------------------------------------------------

// The strip is read in cells of 19 rows from row 2, one cell per kind and state; the
// reader's last row lies past the strip's 20 rows and shows nothing, so the artwork
// of a cell fills rows 2 to 19.
constexpr int SPRITE_WIDTH = 729;
constexpr int SPRITE_HEIGHT = 20;
constexpr int CELL_TOP = 2;
constexpr int CELL_ART_HEIGHT = SPRITE_HEIGHT - CELL_TOP;

enum class Glyph { Close, Maximize, Restore, Minimize, Menu, Skin, MiniMode, Pin };

// The glyph as a path centred on (cx, cy), about 10 pixels across.
void glyph_path(cairo_t* cr, Glyph glyph, double cx, double cy) {
  switch (glyph) {
    case Glyph::Close:
      cairo_move_to(cr, cx - 4.5, cy - 4.5);
      cairo_line_to(cr, cx + 4.5, cy + 4.5);
      cairo_move_to(cr, cx + 4.5, cy - 4.5);
      cairo_line_to(cr, cx - 4.5, cy + 4.5);
      break;
    case Glyph::Maximize:
      rounded_rect(cr, cx - 4.5, cy - 4.5, 9, 9, 1.5);
      break;
    case Glyph::Restore:
      // The front window, and the corner of the one behind it.
      rounded_rect(cr, cx - 4.5, cy - 2.5, 7, 7, 1.2);
      cairo_move_to(cr, cx - 2.5, cy - 4.5);
      cairo_line_to(cr, cx + 3.0, cy - 4.5);
      cairo_arc(cr, cx + 3.0, cy - 3.0, 1.5, -std::numbers::pi / 2, 0);
      cairo_line_to(cr, cx + 4.5, cy + 2.5);
      break;
    case Glyph::Minimize:
      cairo_move_to(cr, cx - 4.5, cy + 0.5);
      cairo_line_to(cr, cx + 4.5, cy + 0.5);
      break;
    case Glyph::Menu:
      for (double dy : {-3.5, 0.0, 3.5}) {
        cairo_move_to(cr, cx - 4.5, cy + dy + 0.5);
        cairo_line_to(cr, cx + 4.5, cy + dy + 0.5);
      }
      break;
    case Glyph::Skin:
      // A T-shirt: the wardrobe of the window's looks.
      cairo_move_to(cr, cx - 1.8, cy - 4.5);
      cairo_curve_to(cr, cx - 1.0, cy - 3.0, cx + 1.0, cy - 3.0, cx + 1.8, cy - 4.5);
      cairo_line_to(cr, cx + 5.0, cy - 3.0);
      cairo_line_to(cr, cx + 5.0, cy - 0.5);
      cairo_line_to(cr, cx + 3.2, cy - 0.5);
      cairo_line_to(cr, cx + 3.2, cy + 4.5);
      cairo_line_to(cr, cx - 3.2, cy + 4.5);
      cairo_line_to(cr, cx - 3.2, cy - 0.5);
      cairo_line_to(cr, cx - 5.0, cy - 0.5);
      cairo_line_to(cr, cx - 5.0, cy - 3.0);
      cairo_close_path(cr);
      break;
    case Glyph::MiniMode:
      // A screen with a small window in its corner.
      rounded_rect(cr, cx - 5.0, cy - 4.0, 10, 8, 1.2);
      cairo_move_to(cr, cx + 0.5, cy + 1.0);
      cairo_line_to(cr, cx + 2.5, cy + 1.0);
      break;
    case Glyph::Pin:
      // Keep on top: a bar with an arrow rising to it.
      cairo_move_to(cr, cx - 4.5, cy - 4.0);
      cairo_line_to(cr, cx + 4.5, cy - 4.0);
      cairo_move_to(cr, cx, cy + 5.0);
      cairo_line_to(cr, cx, cy - 1.0);
      cairo_move_to(cr, cx - 3.0, cy + 1.5);
      cairo_line_to(cr, cx, cy - 1.5);
      cairo_line_to(cr, cx + 3.0, cy + 1.5);
      break;
  }
}

void stroke_glyph(cairo_t* cr, Glyph glyph, double cx, double cy, const Rgba& colour, double width) {
  cairo_new_path(cr);
  glyph_path(cr, glyph, cx, cy);
  set_colour(cr, colour);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void draw_cell(cairo_t* cr, int x, int width, Glyph glyph, State state, bool is_close) {
  const double top = CELL_TOP;
  const double cx = x + width / 2.0;
  const double cy = top + CELL_ART_HEIGHT / 2.0;
  if (state == State::Normal) {
    // The outline first, then the glyph over it.
    stroke_glyph(cr, glyph, cx, cy, {GRAPHITE.r, GRAPHITE.g, GRAPHITE.b, 0.55}, 3.5);
    stroke_glyph(cr, glyph, cx, cy, {SNOW.r, SNOW.g, SNOW.b, 0.96}, 1.5);
    return;
  }
  fill_caption_cell(cr, x, top, width, CELL_ART_HEIGHT, state, is_close);
  stroke_glyph(cr, glyph, cx, cy, SNOW, 1.5);
}

SurfacePtr draw_title_bar_sprite() {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, SPRITE_WIDTH, SPRITE_HEIGHT));
  ContextPtr cr(cairo_create(surface.get()));
  // Cells by kind: the glyph, the cell width, and the x of the normal, hover and pressed
  // cells, as the title-bar buttons read them.
  struct Row {
    Glyph glyph;
    int width;
    int x[3];
  };
  constexpr Row ROWS[] = {
      {Glyph::Close, 39, {0, 40, 80}},         {Glyph::Maximize, 28, {120, 149, 178}},
      {Glyph::Restore, 28, {207, 236, 265}},   {Glyph::Minimize, 28, {294, 323, 352}},
      {Glyph::Menu, 28, {381, 410, 439}},      {Glyph::Skin, 28, {468, 497, 526}},
      {Glyph::MiniMode, 28, {555, 584, 613}},  {Glyph::Pin, 28, {642, 671, 700}},
  };
  for (const Row& row : ROWS) {
    const State states[] = {State::Normal, State::Hover, State::Pressed};
    for (int i = 0; i < 3; ++i) draw_cell(cr.get(), row.x[i], row.width, row.glyph, states[i], row.glyph == Glyph::Close);
  }
  cairo_surface_flush(surface.get());
  return surface;
}

// ---- Program icon ----------------------------------------------------------------

// A record on a teal tile with a note in front of it. The design is laid out on a
// 256-unit grid and scaled; the smallest sizes drop the grooves, the spindle hole and
// (at 16 pixels) the label, which would only blur there.
void draw_note(cairo_t* cr, double stem_width) {
  // Head, stem and flag of an eighth note, head at the lower left; the flag stays above
  // the record's label.
  constexpr double STEM_RIGHT = 118, STEM_TOP = 50, STEM_BOTTOM = 184;
  cairo_save(cr);
  cairo_translate(cr, STEM_RIGHT - 26, STEM_BOTTOM);
  cairo_rotate(cr, -0.38);
  cairo_scale(cr, 1.0, 0.74);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 30, 0, 2 * std::numbers::pi);
  cairo_restore(cr);
  cairo_fill(cr);

  cairo_rectangle(cr, STEM_RIGHT - stem_width, STEM_TOP, stem_width, STEM_BOTTOM - STEM_TOP);
  cairo_fill(cr);

  cairo_move_to(cr, STEM_RIGHT - stem_width, STEM_TOP);
  cairo_curve_to(cr, STEM_RIGHT + 2, STEM_TOP + 12, STEM_RIGHT + 36, STEM_TOP + 14, STEM_RIGHT + 34, STEM_TOP + 46);
  cairo_curve_to(cr, STEM_RIGHT + 28, STEM_TOP + 32, STEM_RIGHT + 14, STEM_TOP + 30, STEM_RIGHT, STEM_TOP + 32);
  cairo_close_path(cr);
  cairo_fill(cr);
}

SurfacePtr draw_program_icon(int size) {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
  ContextPtr owner(cairo_create(surface.get()));
  cairo_t* cr = owner.get();
  const bool tiny = size <= 24;
  const double scale = size / 256.0;
  cairo_scale(cr, scale, scale);

  // The tile: full-bleed at small sizes, where every pixel counts.
  const double margin = tiny ? 0.0 : 10.0;
  const double radius = tiny ? 48.0 : 56.0;
  PatternPtr tile(cairo_pattern_create_linear(0, 0, 256, 256));
  add_stop(tile.get(), 0.0, TEAL);
  add_stop(tile.get(), 1.0, DEEP_TEAL);
  rounded_rect(cr, margin, margin, 256 - 2 * margin, 256 - 2 * margin, radius);
  cairo_set_source(cr, tile.get());
  cairo_fill(cr);

  // The record, set to the upper right so the note can stand in front of it.
  const double disc_x = 156, disc_y = 128, disc_r = tiny ? 84 : 80;
  cairo_new_path(cr);
  cairo_arc(cr, disc_x, disc_y, disc_r, 0, 2 * std::numbers::pi);
  set_colour(cr, GRAPHITE, 0.92);
  cairo_fill(cr);
  if (!tiny) {
    cairo_set_line_width(cr, 256.0 / size < 3 ? 2.0 : 256.0 / size * 0.8);
    for (double r = 44; r < disc_r - 6; r += 9) {
      cairo_new_path(cr);
      cairo_arc(cr, disc_x, disc_y, r, 0, 2 * std::numbers::pi);
      set_colour(cr, SNOW, 0.07);
      cairo_stroke(cr);
    }
  }
  // The label, and its spindle hole where there are pixels enough for both.
  if (size > 16) {
    cairo_new_path(cr);
    cairo_arc(cr, disc_x, disc_y, tiny ? 30 : 28, 0, 2 * std::numbers::pi);
    set_colour(cr, MINT);
    cairo_fill(cr);
  }
  if (!tiny) {
    cairo_new_path(cr);
    cairo_arc(cr, disc_x, disc_y, 7, 0, 2 * std::numbers::pi);
    set_colour(cr, GRAPHITE);
    cairo_fill(cr);
  }

  // The note, with a soft shadow that lifts it off the record.
  cairo_save(cr);
  cairo_translate(cr, 5, 6);
  set_colour(cr, GRAPHITE, 0.35);
  draw_note(cr, tiny ? 22 : 16);
  cairo_restore(cr);
  set_colour(cr, SNOW);
  draw_note(cr, tiny ? 22 : 16);

  cairo_surface_flush(surface.get());
  return surface;
}

// ---- Output ----------------------------------------------------------------------

void put_le(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An icon file whose entries are PNG pictures: a directory of 6 bytes, one 16-byte
// entry per picture (a side of 256 is written as 0), then the pictures in order.
std::vector<std::uint8_t> ico_bytes(const std::vector<std::pair<int, std::vector<std::uint8_t>>>& pictures) {
  std::vector<std::uint8_t> out;
  put_le(out, 0, 2);  // reserved
  put_le(out, 1, 2);  // type: icon
  put_le(out, static_cast<std::uint32_t>(pictures.size()), 2);
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * pictures.size());
  for (const auto& [side, png] : pictures) {
    out.push_back(static_cast<std::uint8_t>(side >= 256 ? 0 : side));  // width
    out.push_back(static_cast<std::uint8_t>(side >= 256 ? 0 : side));  // height
    out.push_back(0);                                                   // no palette
    out.push_back(0);                                                   // reserved
    put_le(out, 1, 2);                                                  // colour planes
    put_le(out, 32, 2);                                                 // bits per pixel
    put_le(out, static_cast<std::uint32_t>(png.size()), 4);
    put_le(out, offset, 4);
    offset += static_cast<std::uint32_t>(png.size());
  }
  for (const auto& picture : pictures) out.insert(out.end(), picture.second.begin(), picture.second.end());
  return out;
}

constexpr int ICON_SIZES[] = {16, 24, 32, 48, 64, 72, 80, 96, 128, 256};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_resources <resources folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::error_code error;
  std::filesystem::create_directories(root / "pictures", error);
  std::filesystem::create_directories(root / "icons", error);

  bool ok = true;
  {
    SurfacePtr sprite = draw_title_bar_sprite();
    ok &= write_png(root / "pictures" / "title_bar_sprite.png", sprite.get());
  }
  std::vector<std::pair<int, std::vector<std::uint8_t>>> icon_pictures;
  for (int size : ICON_SIZES) {
    SurfacePtr icon = draw_program_icon(size);
    std::vector<std::uint8_t> png = png_bytes(icon.get());
    ok &= !png.empty();
    ok &= write_file(root / "icons" / ("zuvo-" + std::to_string(size) + ".png"), png);
    icon_pictures.emplace_back(size, std::move(png));
  }
  ok &= write_file(root / "icons" / "zuvo.ico", ico_bytes(icon_pictures));
  ok &= draw_message_box_pictures(root / "pictures");
  ok &= draw_control_pictures(root / "pictures");
  ok &= draw_slider_pictures(root / "pictures");
  ok &= draw_player_pictures(root / "pictures" / "player");
  return ok ? 0 : 1;
}
