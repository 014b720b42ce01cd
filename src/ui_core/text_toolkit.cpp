#include "ui_core/text_toolkit.h"

#include "platform/text/utf8.h"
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
// sign around (4, 4), which is where the text itself lands.
constexpr std::array<std::pair<int, int>, 5> HALO_OFFSETS{{{5, 4}, {3, 4}, {4, 3}, {4, 5}, {4, 4}}};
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

// The source cells (columns or rows) under each destination cell, with their shares
// in 1/256 of the cell: the destination cell covers size / cells source cells. Each
// share is the rounded end of the covered stretch minus its rounded start, so the
// shares are never negative and add up to exactly 256 (rounding each share on its own
// can overshoot, and the correction then turns a share negative). Cell d's taps are
// taps[first[d] .. first[d + 1]).
struct AreaTaps {
  struct Tap {
    int source;
    std::uint32_t weight;
  };
  std::vector<Tap> taps;
  std::vector<std::size_t> first;

  AreaTaps(int size, int cells) {
    const double span = double(size) / cells;
    for (int d = 0; d < cells; ++d) {
      first.push_back(taps.size());
      const double lo = d * span, hi = std::min((d + 1) * span, double(size));
      const auto covered = [&](double to) { return std::lround((to - lo) / (hi - lo) * 256); };
      for (int s = static_cast<int>(lo); s < hi && s < size; ++s) {
        const long w = covered(std::min(hi, s + 1.0)) - covered(std::max(lo, double(s)));
        if (w > 0) taps.push_back({s, static_cast<std::uint32_t>(w)});
      }
    }
    first.push_back(taps.size());
  }
};

// Weighted sum of pixels, two channels at a time: the even and the odd bytes of each
// pixel spread into 16-bit lanes, which hold a byte times a weight of at most 256.
struct PixelSum {
  std::uint32_t even = 0, odd = 0;
  void add(std::uint32_t pixel, std::uint32_t weight) {
    even += weight * (pixel & 0x00FF00FF);
    odd += weight * ((pixel >> 8) & 0x00FF00FF);
  }
  // The sum over weights adding up to 256, rounded.
  std::uint32_t pixel() const {
    return (((even + 0x00800080) >> 8) & 0x00FF00FF) | ((odd + 0x00800080) & 0xFF00FF00);
  }
};

std::uint32_t load(const unsigned char* at) {
  std::uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

// Shrinks the picture in src into dst (both ARGB32, dst the smaller): every pixel of
// dst is the area-weighted mean of the pixels of src it covers, so thin strokes
// spread into a soft, even blur. The channels are premultiplied, which averaging keeps.
void shrink_by_area(cairo_surface_t* src, cairo_surface_t* dst) {
  cairo_surface_flush(src);
  cairo_surface_flush(dst);
  const int aw = cairo_image_surface_get_width(src), ah = cairo_image_surface_get_height(src);
  const int sw = cairo_image_surface_get_width(dst), sh = cairo_image_surface_get_height(dst);
  const unsigned char* in = cairo_image_surface_get_data(src);
  unsigned char* out = cairo_image_surface_get_data(dst);
  const int in_stride = cairo_image_surface_get_stride(src), out_stride = cairo_image_surface_get_stride(dst);
  if (!in || !out || sw > aw || sh > ah) return;
  const AreaTaps columns(aw, sw), rows(ah, sh);
  // Each source row averaged across, then those rows averaged down.
  std::vector<std::uint32_t> across(static_cast<std::size_t>(sw) * ah);
  for (int y = 0; y < ah; ++y) {
    const unsigned char* row = in + static_cast<std::ptrdiff_t>(y) * in_stride;
    for (int x = 0; x < sw; ++x) {
      PixelSum sum;
      for (std::size_t t = columns.first[x]; t < columns.first[x + 1]; ++t)
        sum.add(load(row + columns.taps[t].source * 4), columns.taps[t].weight);
      across[static_cast<std::size_t>(y) * sw + x] = sum.pixel();
    }
  }
  for (int y = 0; y < sh; ++y) {
    unsigned char* row = out + static_cast<std::ptrdiff_t>(y) * out_stride;
    for (int x = 0; x < sw; ++x) {
      PixelSum sum;
      for (std::size_t t = rows.first[y]; t < rows.first[y + 1]; ++t)
        sum.add(across[static_cast<std::size_t>(rows.taps[t].source) * sw + x], rows.taps[t].weight);
      const std::uint32_t p = sum.pixel();
      std::memcpy(row + x * 4, &p, 4);
    }
  }
  cairo_surface_mark_dirty(dst);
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

  // The copies of the text, sharp. The offsets are whole pixels, so every copy has
  // the same pixels: the text is drawn once and that picture placed five times.
  std::unique_ptr<gdip::Graphics> text_graphics, copies;
  auto once = transparent_bitmap(aw, ah, text_graphics);
  auto a = transparent_bitmap(aw, ah, copies);
  if (!once || !a) return;
  gdip::set_smoothing_mode(*text_graphics, gdip::SmoothingMode::AntiAlias);
  gdip::set_text_rendering_hint(*text_graphics, gdip::TextRenderingHint::AntiAliasGridFit);
  const gdip::SolidBrush brush(glow_colour);
  gdip::draw_string(*text_graphics, text, *font, {float(HALO_ORIGIN), float(HALO_ORIGIN), rect.width, rect.height},
                    format, brush);
  text_graphics.reset();
  for (const auto& [dx, dy] : HALO_OFFSETS)
    gdip::draw_image_i(*copies, *once, dx - HALO_ORIGIN, dy - HALO_ORIGIN);
  copies.reset();

  // Shrunk by averaging, which blurs them together...
  std::unique_ptr<gdip::Bitmap> b;
  if (gdip::create_bitmap_from_scan0(sw, sh, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, b) != gdip::Status::Ok) return;
  shrink_by_area(a->surface(), b->surface());

  // ...and enlarged back over the text, the copy at (4, 4) on the text's own place.
  gdip::draw_image_rect_rect(graphics, *b, rect.x - HALO_ORIGIN, rect.y - HALO_ORIGIN, rect.width + HALO_MARGIN,
                             rect.height + HALO_MARGIN, 0, 0, float(sw), float(sh), gdip::Unit::Pixel, nullptr);
}

}  // namespace ui
