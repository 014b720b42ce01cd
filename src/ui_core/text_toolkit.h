// The painting toolkit's text routines: the length of a text in the units character
// positions count, measuring a run of a text, and text drawn with a glow or an outline.
//
// Texts are UTF-8 and end at their first zero. A null font draws nothing and measures
// as a failure. Any thread may call them on its own graphics; the only state kept is
// the halos of glowing text (halo_cache.h), shared by every thread.
#pragma once

#include "platform/gdip/gdip.h"
#include "ui_core/framework.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ui {

// Text effects of draw_text_glow.
inline constexpr int TEXT_EFFECT_GLOW = 3;     // a soft halo
inline constexpr int TEXT_EFFECT_OUTLINE = 4;  // a one-pixel outline

// The glow colours chosen when none is given: a light halo around dark text, a dark
// one around light text.
inline constexpr gdip::Argb LIGHT_GLOW = 0x55FFFFFF;
inline constexpr gdip::Argb DARK_GLOW = 0x4B000000;

// Length of the text in UTF-16 units, the units character positions are counted in
// (a character outside the Basic Multilingual Plane takes two). 0 for the empty text.
int utf16_length(std::string_view text);

// Measures the characters first .. first + count (UTF-16 units) of the text laid out
// in the layout rectangle with the format, whose measurable character range becomes
// {first, count} and stays so. bounds receives the bounding box of where those
// characters are drawn ({0, 0, 0, 0} when the measurement fails or shows none of
// them). When regions is given it receives that area as a region of its own; the
// caller owns it. A null format measures with the generic default format. True when
// the measurement succeeded.
bool measure_text(gdip::Graphics& graphics, std::string_view text, const gdip::Font* font,
                  gdip::StringFormat* format, int first, int count, const RectF& layout, RectF& bounds,
                  std::vector<std::unique_ptr<gdip::Region>>* regions = nullptr);

// Draws the text in colour with an effect under it: TEXT_EFFECT_GLOW a soft halo,
// TEXT_EFFECT_OUTLINE a one-pixel outline, any other value none. A glow colour not
// given, or 0, is chosen against the text colour (LIGHT_GLOW around dark text,
// DARK_GLOW around light). The caller's rectangle is first truncated toward zero in
// place, and the text and its effect are drawn there. A null format is the generic
// default format.
void draw_text_glow(gdip::Graphics& graphics, RectF& rect, std::string_view text, const gdip::Font* font,
                    gdip::Argb colour, const gdip::StringFormat* format, int effect = 0,
                    std::optional<gdip::Argb> glow_colour = std::nullopt);

// A halo of the text in the glow colour: five copies of the text, at the
// rectangle and one pixel around it, into a bitmap 7 pixels larger than the
// rectangle, which is shrunk by the scale (averaging, so the copies blur) and drawn
// back enlarged over the rectangle, 4 pixels up and left. Scale 1 keeps the copies
// sharp: an outline one pixel wide. Nothing is drawn for a scale that is not a
// positive number or that leaves no pixel, nor for an empty rectangle. The halo is
// made once, as alpha alone, and kept for the next text drawn with the same look
// (halo_cache.h); its colour is applied as it is drawn.
void draw_text_blurred(gdip::Graphics& graphics, const RectF& rect, std::string_view text, const gdip::Font* font,
                       const gdip::StringFormat* format, gdip::Argb glow_colour, float scale = 3.0f);

}  // namespace ui
