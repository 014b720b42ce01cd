#include "ui_core/halo_mask.h"

#include <pixman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace ui {

namespace {

// Where alpha lies among the four bytes of an ARGB32 pixel (a native-endian word).
constexpr int ALPHA_BYTE = std::endian::native == std::endian::little ? 3 : 0;

// Eight pixels at a time, in 16-bit lanes (wide enough for the products of each step):
// one vector register on every x86-64 and ARM64 processor.
constexpr int LANES = 8;
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Words8 = std::uint16_t __attribute__((vector_size(16)));

Words8 load_bytes(const std::uint8_t* at) {
  Bytes8 b;
  std::memcpy(&b, at, sizeof b);
  return __builtin_convertvector(b, Words8);
}

void store_bytes(std::uint8_t* at, Words8 v) {
  const Bytes8 b = __builtin_convertvector(v, Bytes8);
  std::memcpy(at, &b, sizeof b);
}

// a * b / 255, rounded as the compositing of 8-bit channels rounds it; a * b + 128
// and what is added to it stay below 65536, so 16-bit lanes hold it.
std::uint32_t mul_un8(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t t = a * b + 0x80;
  return ((t >> 8) + t) >> 8;
}

// Keeps the last few tap tables made on this thread: a halo of the same size uses the
// same ones.
template <class Taps>
std::shared_ptr<const Taps> taps_for(int size, int cells) {
  struct Kept {
    int size;
    int cells;
    std::shared_ptr<const Taps> taps;
  };
  thread_local std::vector<Kept> kept;
  for (const Kept& k : kept)
    if (k.size == size && k.cells == cells) return k.taps;
  if (kept.size() >= 8) kept.erase(kept.begin());
  kept.push_back({size, cells, std::make_shared<const Taps>(size, cells)});
  return kept.back().taps;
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
    first.reserve(static_cast<std::size_t>(cells) + 1);
    taps.reserve(static_cast<std::size_t>(size) + static_cast<std::size_t>(cells));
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

  // The cells whose taps read any of the source cells from .. to - 1.
  std::pair<int, int> reaching(int from, int to) const {
    const int cells = static_cast<int>(first.size()) - 1;
    int lo = 0, hi = cells;
    while (lo < cells && (first[lo] == first[lo + 1] || taps[first[lo + 1] - 1].source < from)) ++lo;
    while (hi > lo && (first[hi - 1] == first[hi] || taps[first[hi - 1]].source >= to)) --hi;
    return {lo, hi};
  }

  std::uint8_t mean(int cell, const std::uint8_t* values) const {
    std::uint32_t sum = 0;
    for (std::size_t t = first[cell]; t < first[cell + 1]; ++t) sum += taps[t].weight * values[taps[t].source];
    return static_cast<std::uint8_t>((sum + 0x80) >> 8);
  }
};

// Where bilinear sampling reads for each destination cell when size source cells are
// drawn over cells destination cells: the two neighbouring source cells (the edge ones
// extended) and the share of the second, in 1/128. The sampling point of a cell is its
// centre mapped into the source, in 1/65536 of a source cell, half a cell back.
struct BilinearTaps {
  std::vector<int> lo, hi;
  std::vector<std::uint16_t> share;

  BilinearTaps(int size, int cells) : lo(cells), hi(cells), share(cells) {
    for (int d = 0; d < cells; ++d) {
      const std::int64_t twice = 2 * std::int64_t(cells);
      const std::int64_t at = ((2 * std::int64_t(d) + 1) * size * 65536 + cells) / twice - 32768;
      const int cell = static_cast<int>(at >> 16);  // rounded down, also below 0
      lo[d] = std::clamp(cell, 0, size - 1);
      hi[d] = std::clamp(cell + 1, 0, size - 1);
      share[d] = static_cast<std::uint16_t>((at >> 9) & 0x7F);
    }
  }

  // The cells that read any of the source cells from .. to - 1 (both reads move
  // forward with the cell).
  std::pair<int, int> reaching(int from, int to) const {
    const int cells = static_cast<int>(lo.size());
    int a = 0, b = cells;
    while (a < cells && hi[a] < from) ++a;
    while (b > a && lo[b - 1] >= to) --b;
    return {a, b};
  }
};

// Composes the rows in sources over each other, in order, into d (which starts
// transparent), for the pixels from .. to - 1: d = s + d * (255 - s) / 255 for each.
void compose_over(std::uint8_t* d, const std::uint8_t* const* sources, int count, int from, int to) {
  int x = from;
  for (; x + LANES <= to; x += LANES) {
    Words8 acc{};
    for (int k = 0; k < count; ++k) {
      const Words8 s = load_bytes(sources[k] + x);
      const Words8 t = acc * (255 - s) + 0x80;
      acc = s + (((t >> 8) + t) >> 8);
    }
    store_bytes(d + x, acc);
  }
  for (; x < to; ++x) {
    std::uint32_t acc = 0;
    for (int k = 0; k < count; ++k) {
      const std::uint32_t s = sources[k][x];
      acc = s + mul_un8(acc, 255 - s);
    }
    d[x] = static_cast<std::uint8_t>(acc);
  }
}

// The alpha bytes of n ARGB32 pixels. With SSE2, sixteen at a time: each pixel's word
// shifted down to its alpha, then packed to bytes (the values fit, so the saturating
// packs keep them).
void alpha_row(const unsigned char* pixels, std::uint8_t* alpha, int n) {
  int x = 0;
#if defined(__SSE2__)
  if constexpr (ALPHA_BYTE == 3) {
    for (; x + 16 <= n; x += 16) {
      const auto* p = reinterpret_cast<const __m128i*>(pixels + x * 4);
      const __m128i a = _mm_srli_epi32(_mm_loadu_si128(p), 24), b = _mm_srli_epi32(_mm_loadu_si128(p + 1), 24);
      const __m128i c = _mm_srli_epi32(_mm_loadu_si128(p + 2), 24), d = _mm_srli_epi32(_mm_loadu_si128(p + 3), 24);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(alpha + x),
                       _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
    }
  }
#endif
  for (; x < n; ++x) alpha[x] = pixels[x * 4 + ALPHA_BYTE];
}

// (top * (128 - share) + bottom * share) >> 14 for n pairs of sums below 2^15, in 16-bit
// lanes: with each sum split into its high part (>> 7) and low part, the weighted high
// parts and low parts both fit 16 bits, and (128 * high + low) >> 14 is
// (high + (low >> 7)) >> 7.
void blend_rows(const std::uint16_t* top, const std::uint16_t* bottom, std::uint16_t share, std::uint8_t* out,
                int n) {
  const auto keep = static_cast<std::uint16_t>(128 - share);
  int x = 0;
  for (; x + LANES <= n; x += LANES) {
    Words8 t, b;
    std::memcpy(&t, top + x, sizeof t);
    std::memcpy(&b, bottom + x, sizeof b);
    const Words8 high = (t >> 7) * keep + (b >> 7) * share;
    const Words8 low = (t & 0x7F) * keep + (b & 0x7F) * share;
    store_bytes(out + x, (high + (low >> 7)) >> 7);
  }
  for (; x < n; ++x) {
    const std::uint32_t high = (top[x] >> 7) * keep + (bottom[x] >> 7) * share;
    const std::uint32_t low = (top[x] & 0x7F) * keep + (bottom[x] & 0x7F) * share;
    out[x] = static_cast<std::uint8_t>((high + (low >> 7)) >> 7);
  }
}

}  // namespace

AlphaPicture::AlphaPicture(int w, int h)
    : width(w), height(h), stride((w + 3) & ~3), alpha(static_cast<std::size_t>(stride) * h) {}

AlphaPicture alpha_of(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return {};
  AlphaPicture out(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
  const int stride = cairo_image_surface_get_stride(surface);
  gdi::Rect ink{out.width, out.height, 0, 0};
  for (int y = 0; y < out.height; ++y) {
    const unsigned char* in = data + static_cast<std::ptrdiff_t>(y) * stride;
    std::uint8_t* a = out.row(y);
    alpha_row(in, a, out.width);
    // The first and last inked bytes, eight at a time across the transparent stretches.
    const auto zero8 = [](const std::uint8_t* at) {
      std::uint64_t v;
      std::memcpy(&v, at, 8);
      return v == 0;
    };
    int first = 0, end = out.width;
    while (first + 8 <= end && zero8(a + first)) first += 8;
    while (first < end && a[first] == 0) ++first;
    if (first == end) continue;
    while (end - 8 >= first && zero8(a + end - 8)) end -= 8;
    while (a[end - 1] == 0) --end;
    ink = {std::min(ink.left, first), std::min(ink.top, y), std::max(ink.right, end), y + 1};
  }
  out.ink = ink.empty() ? gdi::Rect{} : ink;
  return out;
}

AlphaPicture spread(const AlphaPicture& picture, const PixelOffset* offsets, int count) {
  const int w = picture.width, h = picture.height;
  AlphaPicture out(w, h);
  if (picture.ink.empty()) return out;
  int reach_x = 0, reach_y = 0;
  for (int k = 0; k < count; ++k) {
    reach_x = std::max(reach_x, std::abs(offsets[k].dx));
    reach_y = std::max(reach_y, std::abs(offsets[k].dy));
  }
  // The ink with a transparent border twice as wide as the moves: the copies of the
  // pixels the ink spreads to then read inside.
  const gdi::Rect& in = picture.ink;
  const int bx = 2 * reach_x, by = 2 * reach_y;
  const int pw = in.right - in.left + 2 * bx, ph = in.bottom - in.top + 2 * by;
  std::vector<std::uint8_t> padded(static_cast<std::size_t>(pw) * ph);
  for (int y = in.top; y < in.bottom; ++y)
    std::memcpy(padded.data() + static_cast<std::size_t>(y - in.top + by) * pw + bx, picture.row(y) + in.left,
                static_cast<std::size_t>(in.right - in.left));
  out.ink = {std::max(0, in.left - reach_x), std::max(0, in.top - reach_y), std::min(w, in.right + reach_x),
             std::min(h, in.bottom + reach_y)};
  std::vector<const std::uint8_t*> sources(static_cast<std::size_t>(count));
  for (int y = out.ink.top; y < out.ink.bottom; ++y) {
    // The copy moved by (dx, dy) shows at (x, y) the picture's (x - dx, y - dy), which
    // lies in the padded ink at (x - dx - left + bx, y - dy - top + by).
    for (int k = 0; k < count; ++k)
      sources[static_cast<std::size_t>(k)] = padded.data() +
                                             static_cast<std::ptrdiff_t>(y - offsets[k].dy - in.top + by) * pw -
                                             offsets[k].dx - in.left + bx;
    compose_over(out.row(y), sources.data(), count, out.ink.left, out.ink.right);
  }
  return out;
}

AlphaPicture shrink_by_area(const AlphaPicture& picture, int width, int height) {
  if (width <= 0 || height <= 0 || width > picture.width || height > picture.height) return {};
  AlphaPicture out(width, height);
  const gdi::Rect& in = picture.ink;
  if (in.empty()) return out;
  const auto columns = taps_for<AreaTaps>(picture.width, width);
  const auto rows = taps_for<AreaTaps>(picture.height, height);
  const auto [x0, x1] = columns->reaching(in.left, in.right);
  const auto [y0, y1] = rows->reaching(in.top, in.bottom);
  out.ink = {x0, y0, x1, y1};
  if (out.ink.empty()) return out;
  // Each inked source row averaged across...
  AlphaPicture across(width, picture.height);
  for (int y = in.top; y < in.bottom; ++y) {
    const std::uint8_t* row = picture.row(y);
    std::uint8_t* a = across.row(y);
    for (int x = x0; x < x1; ++x) a[x] = columns->mean(x, row);
  }
  // ...then those rows averaged down, a row of cells at a time (the rows outside the ink
  // add nothing). The weights of a cell add up to 256, so the sums fit 16 bits.
  std::vector<std::uint16_t> sums(static_cast<std::size_t>(width) + LANES);
  for (int y = y0; y < y1; ++y) {
    std::fill(sums.begin(), sums.end(), std::uint16_t(0));
    for (std::size_t t = rows->first[y]; t < rows->first[y + 1]; ++t) {
      const int source = rows->taps[t].source;
      if (source < in.top || source >= in.bottom) continue;
      const std::uint8_t* a = across.row(source);
      const auto weight = static_cast<std::uint16_t>(rows->taps[t].weight);
      int x = x0;
      for (; x + LANES <= x1; x += LANES) {
        Words8 s;
        std::memcpy(&s, sums.data() + x, sizeof s);
        s += load_bytes(a + x) * weight;
        std::memcpy(sums.data() + x, &s, sizeof s);
      }
      for (; x < x1; ++x) sums[x] = static_cast<std::uint16_t>(sums[x] + a[x] * weight);
    }
    std::uint8_t* o = out.row(y);
    int x = x0;
    for (; x + LANES <= x1; x += LANES) {
      Words8 s;
      std::memcpy(&s, sums.data() + x, sizeof s);
      store_bytes(o + x, (s + 0x80) >> 8);
    }
    for (; x < x1; ++x) o[x] = static_cast<std::uint8_t>((sums[x] + 0x80) >> 8);
  }
  return out;
}

AlphaPicture enlarge_bilinear(const AlphaPicture& picture, int width, int height) {
  if (picture.empty() || width <= 0 || height <= 0) return {};
  AlphaPicture out(width, height);
  const gdi::Rect& in = picture.ink;
  if (in.empty()) return out;
  const auto columns = taps_for<BilinearTaps>(picture.width, width);
  const auto rows = taps_for<BilinearTaps>(picture.height, height);
  const auto [x0, x1] = columns->reaching(in.left, in.right);
  const auto [y0, y1] = rows->reaching(in.top, in.bottom);
  out.ink = {x0, y0, x1, y1};
  if (out.ink.empty()) return out;
  // Across first, keeping the sums (a byte times 128): the rounding comes once, at the
  // end. The rows outside the ink read as the zero row.
  const int n = in.bottom - in.top;
  std::vector<std::uint16_t> across(static_cast<std::size_t>(width) * (n + 1));
  const std::uint16_t* zero = across.data() + static_cast<std::size_t>(width) * n;
  for (int y = in.top; y < in.bottom; ++y) {
    const std::uint8_t* row = picture.row(y);
    std::uint16_t* a = across.data() + static_cast<std::size_t>(y - in.top) * width;
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t s = columns->share[x];
      a[x] = static_cast<std::uint16_t>(row[columns->lo[x]] * (128 - s) + row[columns->hi[x]] * s);
    }
  }
  const auto across_row = [&](int source) {
    return source < in.top || source >= in.bottom ? zero : across.data() + static_cast<std::size_t>(source - in.top) * width;
  };
  for (int y = y0; y < y1; ++y) {
    const std::uint16_t* top = across_row(rows->lo[y]);
    const std::uint16_t* bottom = across_row(rows->hi[y]);
    const std::uint32_t s = rows->share[y];
    blend_rows(top + x0, bottom + x0, static_cast<std::uint16_t>(s), out.row(y) + x0, x1 - x0);
  }
  return out;
}

bool compose_alpha(gdip::Graphics& graphics, const AlphaPicture& picture, int x, int y, gdip::Argb colour) {
  cairo_matrix_t m;
  cairo_get_matrix(graphics.context(), &m);
  const auto whole = [](double v) { return std::floor(v) == v && std::fabs(v) < (1 << 24); };
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || !whole(m.x0) || !whole(m.y0)) return false;
  if (graphics.drawing_operator() != CAIRO_OPERATOR_OVER) return false;
  const gdi::Rect& ink = picture.ink;
  const int px = x + static_cast<int>(m.x0), py = y + static_cast<int>(m.y0);
  const cairo_rectangle_int_t placed{px + ink.left, py + ink.top, ink.right - ink.left, ink.bottom - ink.top};
  // The colour at full strength; the mask's alpha scales all four channels.
  const auto wide = [](gdip::Argb c, int shift) { return static_cast<std::uint16_t>(((c >> shift) & 0xFF) * 0x101); };
  const pixman_color_t solid{wide(colour, 16), wide(colour, 8), wide(colour, 0), 0xFFFF};
  pixman_image_t* src = nullptr;
  pixman_image_t* mask = nullptr;
  const bool composed = gdip::compose_into_target(
      graphics, placed, [&](pixman_image_t* dst, const cairo_rectangle_int_t& r) {
        if (!src) {
          src = pixman_image_create_solid_fill(&solid);
          mask = pixman_image_create_bits_no_clear(
              PIXMAN_a8, picture.width, picture.height,
              reinterpret_cast<std::uint32_t*>(const_cast<std::uint8_t*>(picture.alpha.data())), picture.stride);
        }
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, r.x - px, r.y - py, r.x, r.y, r.width,
                                 r.height);
      });
  if (src) pixman_image_unref(src);
  if (mask) pixman_image_unref(mask);
  return composed;
}

std::unique_ptr<gdip::Bitmap> coloured_bitmap(const AlphaPicture& picture, gdip::Argb colour) {
  std::unique_ptr<gdip::Bitmap> bitmap;
  if (picture.empty() || gdip::create_bitmap_from_scan0(picture.width, picture.height, 0,
                                                        gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr,
                                                        bitmap) != gdip::Status::Ok)
    return nullptr;
  cairo_surface_t* surface = bitmap->surface();
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const std::uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* a = picture.row(y);
    unsigned char* out = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t m = a[x];
      const std::uint32_t p = m << 24 | mul_un8(r, m) << 16 | mul_un8(g, m) << 8 | mul_un8(b, m);
      std::memcpy(out + x * 4, &p, 4);
    }
  }
  cairo_surface_mark_dirty(surface);
  return bitmap;
}

}  // namespace ui
