// Drawing and measuring strings, with pango.
//
// draw_string, measure_string and measure_character_ranges lay a text out the same
// way (one layout, cached per thread), so they agree: a string drawn into the box
// measure_string gave for it takes one line per line measured and no ink falls
// outside the box.
//
// Text is UTF-8 (an invalid byte is drawn as U+FFFD); it ends at its first NUL, as
// a zero-terminated string would. Counts and character ranges are in UTF-16 units of
// the text as given, "&" prefixes included.
//
// The layout rectangle: text wraps at its width (at words, and inside a word too long
// for a line) unless the format has NoWrap; a width or height of 0 sets no limit in
// that direction, and the alignment then places the text around x (or y): Near starts
// there, Center is centred on it, Far ends there. With a height, the lines whose tops
// lie inside are drawn (with LineLimit only those wholly inside). A text taller than
// the rectangle starts at its top whatever the line alignment. Unless the format has
// NoClip, drawing is clipped to the rectangle (to the whole pixels it touches).
//
// Trimming where a line is wider than the rectangle: None leaves it (clipped);
// Character and Word drop the characters (whole words) that do not fit;
// EllipsisCharacter and EllipsisWord end the line with "…"; EllipsisPath puts "…" in
// its middle. With wrapping, the ellipsis goes on the last line that fits the height.
// Trailing white space is not measured (or aligned) unless the format has
// MeasureTrailingSpaces. A null format is the generic default format.
//
// Glyphs are antialiased unless the graphics' text rendering hint is one of the
// SingleBitPerPixel hints; advances are unhinted, so measurement is the same whatever
// the hint and whatever the target. Underline and strikeout styles of the font and a
// hotkey underline are drawn with the text.
#pragma once

#include "platform/gdip/brush.h"
#include "platform/gdip/font.h"
#include "platform/gdip/graphics.h"
#include "platform/gdip/path.h"
#include "platform/gdip/region.h"
#include "platform/gdip/string_format.h"
#include "platform/gdip/types.h"

#include <memory>
#include <string_view>
#include <vector>

namespace gdip {

// Draws the text with the brush. Non-finite rectangle values or a negative width or
// height are an InvalidParameter.
Status draw_string(Graphics& graphics, std::string_view text, const Font& font, const RectF& layout,
                   const StringFormat* format, const Brush& brush);

// The box the drawn text takes: its lines' extent and ink, placed as drawn (for an
// empty text, an empty box at the aligned position). codepoints_fitted: the UTF-16
// units of the text that are shown (units an ellipsis replaces, lines below the
// height and characters trimmed away are not); lines_filled: the lines shown.
Status measure_string(const Graphics& graphics, std::string_view text, const Font& font, const RectF& layout,
                      const StringFormat* format, RectF& bounding_box, int* codepoints_fitted = nullptr,
                      int* lines_filled = nullptr);

// One region for each of the format's measurable character ranges: the areas where
// that range's characters are drawn, one rectangle per line it is shown on (a range
// or a part of one that is not shown gives nothing). regions is replaced. A range
// starting past the text, or reaching before its start, is an InvalidParameter; one
// reaching past the end stops there.
Status measure_character_ranges(const Graphics& graphics, std::string_view text, const Font& font,
                                const RectF& layout, const StringFormat& format,
                                std::vector<std::unique_ptr<Region>>& regions);

// Adds the outlines of the text's glyphs to the path as closed figures, laid out as
// draw_string lays the text out in the rectangle with a font of the family, style and
// em size (in the path's units) and the format; nothing is clipped. The figure open
// before stays apart from the outlines and the next shape starts a figure of its own.
// An empty text adds nothing. The font's and the rectangle's checks apply.
Status add_path_string(GraphicsPath& path, std::string_view text, const FontFamily& family, FontStyle style,
                       float em_size, const RectF& layout, const StringFormat* format);
Status add_path_string_i(GraphicsPath& path, std::string_view text, const FontFamily& family, FontStyle style,
                         float em_size, const Rect& layout, const StringFormat* format);

}  // namespace gdip
