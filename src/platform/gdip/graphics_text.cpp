// Graphics: driver strings, glyphs drawn at given positions.

#include "platform/gdip/graphics.h"

#include "platform/gdip/graphics_internal.h"
#include "platform/text/utf8.h"

#include <hb.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>

namespace gdip {

using namespace graphics_internal;

// ---- Driver strings ----------------------------------------------------------------------

namespace {

struct PangoFontUnref {
  void operator()(PangoFont* f) const {
    if (f) g_object_unref(f);
  }
};

struct GlyphStringFree {
  void operator()(PangoGlyphString* g) const { pango_glyph_string_free(g); }
};

}  // namespace

Status draw_driver_string(Graphics& graphics, std::string_view text, const Font& font, const Brush& brush,
                          std::span<const PointF> positions, int flags, const Matrix* matrix) {
  constexpr int KNOWN = DRIVER_STRING_CMAP_LOOKUP | DRIVER_STRING_VERTICAL | DRIVER_STRING_REALIZED_ADVANCE |
                        DRIVER_STRING_LIMIT_SUBPIXEL;
  if ((flags & ~KNOWN) != 0) return Status::InvalidParameter;
  text = text.substr(0, text.find('\0'));
  const std::size_t units = text::utf16_length(text);
  const bool realized = (flags & DRIVER_STRING_REALIZED_ADVANCE) != 0;
  if (positions.size() != units && !(realized && positions.size() == 1 && units > 0))
    return Status::InvalidParameter;
  if (!all_finite(positions)) return Status::InvalidParameter;
  if (matrix && !matrix->is_invertible()) return Status::InvalidParameter;
  if ((flags & DRIVER_STRING_VERTICAL) != 0) return Status::NotImplemented;
  if (units == 0) return Status::Ok;

  const TextRenderingHint hint = graphics.text_rendering_hint();
  const bool antialias =
      hint != TextRenderingHint::SingleBitPerPixel && hint != TextRenderingHint::SingleBitPerPixelGridFit;
  PangoContext* context = text_context(antialias, false);
  const std::unique_ptr<PangoFont, PangoFontUnref> pango_font(pango_context_load_font(context, font.description()));
  if (!pango_font) return Status::FontFamilyNotFound;
  hb_font_t* hb = pango_font_get_hb_font(pango_font.get());

  // One glyph per character (a surrogate pair's two units are one character, drawn at
  // the first unit's position).
  struct Placed {
    PangoGlyph glyph;
    std::size_t unit;
  };
  std::vector<Placed> placed;
  std::size_t unit = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += text::char_length(text, pos)) {
    const char32_t c = text::decode_char(text, pos);
    PangoGlyph glyph = PANGO_GLYPH_EMPTY;
    if ((flags & DRIVER_STRING_CMAP_LOOKUP) != 0) {
      hb_codepoint_t g = 0;
      glyph = hb && hb_font_get_nominal_glyph(hb, c, &g) ? g : PANGO_GET_UNKNOWN_GLYPH(c);
      placed.push_back({glyph, unit});
    } else if (c > 0xFFFF) {
      // Glyph indices are 16-bit units: a character beyond them stands for its two units.
      placed.push_back({(0xD800 + ((c - 0x10000) >> 10)), unit});
      placed.push_back({(0xDC00 + ((c - 0x10000) & 0x3FF)), unit + 1});
    } else {
      placed.push_back({c, unit});
    }
    unit += c > 0xFFFF ? 2 : 1;
  }

  const std::unique_ptr<PangoGlyphString, GlyphStringFree> glyphs(pango_glyph_string_new());
  pango_glyph_string_set_size(glyphs.get(), static_cast<int>(placed.size()));
  const PointF origin = positions[0];
  double advance = 0;  // pango units past the first position, with realized advances
  for (std::size_t i = 0; i < placed.size(); ++i) {
    PangoGlyphInfo& g = glyphs->glyphs[i];
    g.glyph = placed[i].glyph;
    g.attr.is_cluster_start = 1;
    g.geometry.width = 0;  // every glyph is placed by its own offset
    if (realized) {
      g.geometry.x_offset = static_cast<int>(std::lround(advance));
      g.geometry.y_offset = 0;
      PangoRectangle logical;
      pango_font_get_glyph_extents(pango_font.get(), g.glyph, nullptr, &logical);
      advance += logical.width;
    } else {
      const PointF p = positions[placed[i].unit];
      g.geometry.x_offset = static_cast<int>(std::lround((double(p.x) - origin.x) * PANGO_SCALE));
      g.geometry.y_offset = static_cast<int>(std::lround((double(p.y) - origin.y) * PANGO_SCALE));
    }
  }

  cairo_t* cr = graphics.context();
  cairo_save(cr);
  cairo_set_operator(cr, graphics.drawing_operator());
  brush.set_as_source(cr);  // in world coordinates, whatever the matrix does to the glyphs
  if (matrix) {
    const cairo_matrix_t m = matrix->to_cairo();
    cairo_transform(cr, &m);
  }
  cairo_move_to(cr, origin.x, origin.y);
  pango_cairo_show_glyph_string(cr, pango_font.get(), glyphs.get());
  // The ink, for the DC's target: the union of the glyphs' ink at their offsets.
  PangoRectangle ink;
  pango_glyph_string_extents(glyphs.get(), pango_font.get(), &ink, nullptr);
  double x1 = origin.x + double(ink.x) / PANGO_SCALE - 1, y1 = origin.y + double(ink.y) / PANGO_SCALE - 1;
  double x2 = origin.x + double(ink.x + ink.width) / PANGO_SCALE + 1;
  double y2 = origin.y + double(ink.y + ink.height) / PANGO_SCALE + 1;
  user_box_to_device(cr, x1, y1, x2, y2);
  cairo_restore(cr);
  graphics.drawn(x1, y1, x2, y2);
  return Status::Ok;
}

}  // namespace gdip
