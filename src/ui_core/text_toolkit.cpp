#include "ui_core/text_toolkit.h"

#include "platform/text/utf8.h"
#include "ui_core/halo_cache.h"
#include "ui_core/toolkit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace ui {

namespace {

// The five places the halo's copies of the text are drawn, in drawing order: a plus
// sign around (4, 4), which is where the text itself lands. As moves of the copy
// drawn at (4, 4).
constexpr std::array<PixelOffset, 5> HALO_OFFSETS{{{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {0, 0}}};
// How far the halo bitmap reaches beyond the rectangle, and where the text sits in it.
constexpr int HALO_MARGIN = 7;
constexpr int HALO_ORIGIN = 4;

std::unique_ptr<gdip::Bitmap> transparent_bitmap(int width, int height, std::unique_ptr<gdip::Graphics>& graphics) {
  std::unique_ptr<gdip::Bitmap> bitmap;
  if (gdip::create_bitmap_from_scan0(width, height, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, bitmap) !=
          gdip::Status::Ok ||
      gdip::get_image_graphics_context(*bitmap, graphics) != gdip::Status::Ok)
    return nullptr;
  return bitmap;
}

template <class T>
void append_bytes(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Everything that shapes a halo but its colour: the halo's alpha is the same whatever
// the colour's red, green and blue.
std::string halo_key(std::string_view text, const gdip::Font& font, const gdip::StringFormat* format, float width,
                     float height, gdip::Argb glow_colour, float scale) {
  text = text.substr(0, text.find('\0'));
  const std::string& face = font.description_key();
  std::string key;
  key.reserve(64 + face.size() + text.size());
  for (float v : {width, height, scale}) append_bytes(key, v);
  append_bytes(key, glow_colour >> 24);
  if (format) {
    key += '+';
    for (int v : {int(format->flags), int(format->alignment), int(format->line_alignment), int(format->trimming),
                  int(format->hotkey_prefix)})
      append_bytes(key, v);
    append_bytes(key, format->first_tab_offset);
    append_bytes(key, format->tab_stops.size());
    for (float stop : format->tab_stops) append_bytes(key, stop);
  } else {
    key += '-';
  }
  append_bytes(key, face.size());
  key += face;
  key += text;
  return key;
}

// The halo's alpha: the text drawn once in the glow's alpha, its five copies composed
// over each other, shrunk to small_width x small_height by averaging, which blurs them
// together, and enlarged back to the copies' size.
std::shared_ptr<const Halo> make_halo(std::string_view text, const gdip::Font& font, const gdip::StringFormat* format,
                                      const RectF& rect, gdip::Argb glow_colour, int width, int height,
                                      int small_width, int small_height) {
  std::unique_ptr<gdip::Graphics> graphics;
  const auto once = transparent_bitmap(width, height, graphics);
  if (!once) return nullptr;
  gdip::set_smoothing_mode(*graphics, gdip::SmoothingMode::AntiAlias);
  gdip::set_text_rendering_hint(*graphics, gdip::TextRenderingHint::AntiAliasGridFit);
  const gdip::SolidBrush brush(glow_colour & 0xFF000000);
  gdip::draw_string(*graphics, text, font, {float(HALO_ORIGIN), float(HALO_ORIGIN), rect.width, rect.height}, format,
                    brush);
  graphics.reset();
  auto halo = std::make_shared<Halo>();
  halo->small =
      shrink_by_area(spread(alpha_of(once->surface()), HALO_OFFSETS.data(), int(HALO_OFFSETS.size())), small_width,
                     small_height);
  if (halo->small.empty()) return nullptr;
  halo->large = enlarge_bilinear(halo->small, width, height);
  return halo;
}

}  // namespace

int utf16_length(std::string_view text) {
  return static_cast<int>(text::utf16_length(text.substr(0, text.find('\0'))));
}

bool measure_text(gdip::Graphics& graphics, std::string_view text, const gdip::Font* font,
                  gdip::StringFormat* format, int first, int count, const RectF& layout, RectF& bounds,
                  std::vector<std::unique_ptr<gdip::Region>>* regions) {
  std::unique_ptr<gdip::StringFormat> own;
  if (!format) {
    gdip::string_format_get_generic_default(own);
    format = own.get();
  }
  const gdip::CharacterRange range{first, count};
  gdip::set_string_format_measurable_character_ranges(*format, std::span(&range, 1));
  std::vector<std::unique_ptr<gdip::Region>> measured;
  const gdip::Status status = font ? gdip::measure_character_ranges(graphics, text, *font, layout, *format, measured)
                                   : gdip::Status::InvalidParameter;
  if (status != gdip::Status::Ok || measured.size() != 1) {
    // A failed measurement measured nothing.
    measured.clear();
    measured.push_back(std::make_unique<gdip::Region>(RectF{}));
  }
  gdip::get_region_bounds(*measured[0], bounds);
  if (regions) *regions = std::move(measured);
  return status == gdip::Status::Ok;
}

void draw_text_glow(gdip::Graphics& graphics, RectF& rect, std::string_view text, const gdip::Font* font,
                    gdip::Argb colour, const gdip::StringFormat* format, int effect,
                    std::optional<gdip::Argb> glow_colour) {
  gdip::Argb glow = glow_colour.value_or(0);
  if (glow == 0) glow = is_dark_colour(colour) ? LIGHT_GLOW : DARK_GLOW;
  rect = {std::trunc(rect.x), std::trunc(rect.y), std::trunc(rect.width), std::trunc(rect.height)};
  if (effect == TEXT_EFFECT_GLOW) draw_text_blurred(graphics, rect, text, font, format, glow);
  if (effect == TEXT_EFFECT_OUTLINE) draw_text_blurred(graphics, rect, text, font, format, glow, 1.0f);
  if (!font) return;
  const gdip::SolidBrush brush(colour);
  gdip::draw_string(graphics, text, *font, rect, format, brush);
}

void draw_text_blurred(gdip::Graphics& graphics, const RectF& rect, std::string_view text, const gdip::Font* font,
                       const gdip::StringFormat* format, gdip::Argb glow_colour, float scale) {
  if (!font || !std::isfinite(scale) || !(scale > 0)) return;
  const double width = std::trunc(double(rect.width) + HALO_MARGIN);
  const double height = std::trunc(double(rect.height) + HALO_MARGIN);
  if (!(width > 0 && height > 0 && width < 1 << 15 && height < 1 << 15)) return;
  const int aw = static_cast<int>(width), ah = static_cast<int>(height);
  const int sw = static_cast<int>(aw / scale), sh = static_cast<int>(ah / scale);
  if (sw <= 0 || sh <= 0) return;

  const std::string key = halo_key(text, *font, format, rect.width, rect.height, glow_colour, scale);
  std::shared_ptr<const Halo> halo = find_halo(key);
  if (!halo) {
    halo = make_halo(text, *font, format, rect, glow_colour, aw, ah, sw, sh);
    if (!halo) return;
    keep_halo(key, halo);
  }

  // The enlarged halo over the text, the copy at (4, 4) on the text's own place: at
  // whole pixels, with the bilinear filter it was enlarged with, it is drawn as kept.
  const auto whole = [](float v) { return std::floor(v) == v && std::fabs(v) < (1 << 24); };
  const bool as_kept = whole(rect.x) && whole(rect.y) && whole(rect.width) && whole(rect.height) &&
                       (graphics.image_filter() != CAIRO_FILTER_NEAREST || (sw == aw && sh == ah));
  if (as_kept && compose_alpha(graphics, halo->large, int(rect.x) - HALO_ORIGIN, int(rect.y) - HALO_ORIGIN,
                               glow_colour))
    return;
  // Elsewhere the shrunk halo is drawn enlarged, as the graphics draws scaled images.
  const auto small = coloured_bitmap(halo->small, glow_colour);
  if (!small) return;
  gdip::draw_image_rect_rect(graphics, *small, rect.x - HALO_ORIGIN, rect.y - HALO_ORIGIN, rect.width + HALO_MARGIN,
                             rect.height + HALO_MARGIN, 0, 0, float(sw), float(sh), gdip::Unit::Pixel, nullptr);
}

}  // namespace ui
