#include "ui_core/background_compose.h"

#include <pixman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>

namespace ui {

namespace {

// One premultiplied ARGB32 pixel s over d: each channel s + d * (255 - alpha of s) / 255,
// the product rounded as the compositing of 8-bit channels rounds it, the sum held at 255.
std::uint32_t over(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t keep = 255 - (s >> 24);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t t = ((d >> shift) & 0xFF) * keep + 0x80;
    const std::uint32_t sum = ((s >> shift) & 0xFF) + (((t >> 8) + t) >> 8);
    out |= (sum > 255 ? 255 : sum) << shift;
  }
  return out;
}

#if defined(__SSE2__)
// Four pixels at once, with the same rounding: (x + 128) * 257 >> 16 in 16-bit lanes is
// the rounded x / 255 above.
__m128i over4(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(0x80), by257 = _mm_set1_epi16(0x101), full = _mm_set1_epi16(0xFF);
  const auto keep = [&](__m128i wide) {
    return _mm_xor_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, 0xFF), 0xFF), full);
  };
  const auto scaled = [&](__m128i dw, __m128i k) {
    return _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(dw, k), half), by257);
  };
  const __m128i lo = scaled(_mm_unpacklo_epi8(d, zero), keep(_mm_unpacklo_epi8(s, zero)));
  const __m128i hi = scaled(_mm_unpackhi_epi8(d, zero), keep(_mm_unpackhi_epi8(s, zero)));
  return _mm_adds_epu8(s, _mm_packus_epi16(lo, hi));
}
#endif

// out[i] = picture[i] over under[i] for n pixels.
void over_row(const std::uint32_t* picture, const std::uint32_t* under, std::uint32_t* out, int n) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= n; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     over4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(picture + i)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i))));
#endif
  for (; i < n; ++i) out[i] = over(picture[i], under[i]);
}

// The same where four pixels in a row show the plain pixel: those are copied from the
// underlay, which holds the plain pixel over the background.
void over_row_plain(const std::uint32_t* picture, const std::uint32_t* under, const std::uint32_t* underlay,
                    std::uint32_t plain, std::uint32_t* out, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i wide = _mm_set1_epi32(int(plain));
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(picture + i));
    const __m128i result = _mm_movemask_epi8(_mm_cmpeq_epi32(s, wide)) == 0xFFFF
                               ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(underlay + i))
                               : over4(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), result);
  }
#endif
  for (; i < n; ++i) out[i] = picture[i] == plain ? underlay[i] : over(picture[i], under[i]);
}

bool plain_image(cairo_surface_t* s) {
  return s && cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE &&
         cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
}

bool inside(cairo_surface_t* s, const gdi::Rect& r) {
  return !r.empty() && r.left >= 0 && r.top >= 0 && r.right <= cairo_image_surface_get_width(s) &&
         r.bottom <= cairo_image_surface_get_height(s);
}

}  // namespace

bool PlainUnderlay::prepare(cairo_surface_t* background, std::uint64_t version, const gdi::Rect& at,
                            std::uint32_t plain) {
  if (!pixels.empty() && background_version == version && place == at && pixel == plain) return true;
  pixels.clear();
  if (!plain_image(background) || !inside(background, at)) return false;
  cairo_surface_flush(background);
  const std::uint8_t* under = cairo_image_surface_get_data(background);
  if (!under) return false;
  const int stride = cairo_image_surface_get_stride(background);
  const int w = at.width();
  pixels.resize(std::size_t(w) * std::size_t(at.height()));
  const std::vector<std::uint32_t> row_of_plain(std::size_t(w), plain);
  for (int row = 0; row < at.height(); ++row) {
    const auto* below = reinterpret_cast<const std::uint32_t*>(under + std::ptrdiff_t(at.top + row) * stride);
    over_row(row_of_plain.data(), below + at.left, pixels.data() + std::size_t(row) * std::size_t(w), w);
  }
  place = at;
  pixel = plain;
  background_version = version;
  return true;
}

bool compose_over_background(gdip::Graphics& graphics, cairo_surface_t* background, const gdip::Image& picture, int x,
                             int y, const gdi::Rect& area, const PlainUnderlay* underlay) {
  cairo_matrix_t m;
  cairo_get_matrix(graphics.context(), &m);
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0 || m.y0 != 0) return false;
  if (graphics.drawing_operator() != CAIRO_OPERATOR_OVER) return false;
  cairo_surface_t* target = cairo_get_target(graphics.context());
  cairo_surface_t* source = picture.surface();
  if (!plain_image(background) || !plain_image(target) || !plain_image(source)) return false;
  if (cairo_image_surface_get_width(background) != cairo_image_surface_get_width(target) ||
      cairo_image_surface_get_height(background) != cairo_image_surface_get_height(target))
    return false;
  if (area.empty() || area.left < x || area.top < y || area.right > x + picture.width() ||
      area.bottom > y + picture.height())
    return false;
  cairo_surface_flush(background);
  cairo_surface_flush(source);
  const std::uint8_t* under = cairo_image_surface_get_data(background);
  const std::uint8_t* pixels = cairo_image_surface_get_data(source);
  if (!under || !pixels) return false;
  const int under_stride = cairo_image_surface_get_stride(background);
  const int picture_stride = cairo_image_surface_get_stride(source);
  const gdi::Rect place{x, y, x + picture.width(), y + picture.height()};
  if (underlay && (underlay->pixels.empty() || underlay->place != place)) underlay = nullptr;
  return gdip::compose_into_target(
      graphics, {area.left, area.top, area.width(), area.height()},
      [&](pixman_image_t* dst, const cairo_rectangle_int_t& r) {
        auto* out = reinterpret_cast<std::uint8_t*>(pixman_image_get_data(dst));
        const int out_stride = pixman_image_get_stride(dst);
        for (int row = r.y; row < r.y + r.height; ++row) {
          const auto* from = reinterpret_cast<const std::uint32_t*>(pixels + std::ptrdiff_t(row - y) * picture_stride);
          const auto* below = reinterpret_cast<const std::uint32_t*>(under + std::ptrdiff_t(row) * under_stride);
          auto* to = reinterpret_cast<std::uint32_t*>(out + std::ptrdiff_t(row) * out_stride);
          if (underlay)
            over_row_plain(from + (r.x - x), below + r.x,
                           underlay->pixels.data() + std::size_t(row - y) * std::size_t(picture.width()) + (r.x - x),
                           underlay->pixel, to + r.x, r.width);
          else
            over_row(from + (r.x - x), below + r.x, to + r.x, r.width);
        }
      });
}

}  // namespace ui
