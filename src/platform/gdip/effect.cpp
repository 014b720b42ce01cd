#include "platform/gdip/effect.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace gdip {

namespace {

constexpr int PASSES = 3;

// The widths of the boxes whose repeated blur comes closest to a Gaussian of sigma:
// the first ones one odd width, the rest the next odd width, so the variances sum to
// sigma squared.
std::vector<int> box_widths(double sigma) {
  const double ideal = std::sqrt(12 * sigma * sigma / PASSES + 1);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m = (12 * sigma * sigma - PASSES * lower * lower - 4.0 * PASSES * lower - 3.0 * PASSES) / (-4.0 * lower - 4);
  const int smaller = static_cast<int>(std::lround(m));
  std::vector<int> widths;
  for (int i = 0; i < PASSES; ++i) widths.push_back(i < smaller ? lower : upper);
  return widths;
}

// Channel values are kept in fixed point with 8 fractional bits while the passes run,
// so six passes lose nothing visible to rounding; sums of a box stay exact integers,
// which makes the blur of a mirrored picture the mirror of its blur. A value never
// exceeds 255 << 8; each is held in 32 bits, so that the passes read and write whole
// vector registers.
constexpr int FRACTION_BITS = 8;
// Where alpha lies among the four bytes of a pixel (a native-endian 32-bit word).
constexpr int ALPHA_BYTE = std::endian::native == std::endian::little ? 3 : 0;

// The four channels of a pixel, in the vector registers every x86-64 and ARM64
// processor has.
using I32x4 = std::int32_t __attribute__((vector_size(16)));
using F32x4 = float __attribute__((vector_size(16)));
using U8x4 = std::uint8_t __attribute__((vector_size(4)));

// A box sum divided by the box width (a multiplication by its reciprocal, rounded to
// nearest). Sums stay below 2^31 (255 << 8 times a box of at most 511 pixels), and
// equal sums always give equal values.
I32x4 average(I32x4 sum, F32x4 reciprocal) {
  return __builtin_convertvector(__builtin_convertvector(sum, F32x4) * reciprocal + 0.5f, I32x4);
}

F32x4 reciprocal_of(int width) {
  const float r = 1.0f / static_cast<float>(width);
  return F32x4{r, r, r, r};
}

// Gives the w pixels at p r copies of the first pixel before them and r + 1 copies of
// the last after them, so that a box of radius r can slide over the row without
// looking at its ends.
void pad_row(I32x4* p, int w, int r) {
  std::fill(p - r, p, p[0]);
  std::fill(p + w, p + w + r + 1, p[w - 1]);
}

// One box pass of radius r along a row of w pixels padded by pad_row: in to out.
void box_row(const I32x4* in, I32x4* out, int w, int r) {
  const F32x4 reciprocal = reciprocal_of(2 * r + 1);
  const I32x4* l = in - r;
  I32x4 sum{0, 0, 0, 0};
  for (int i = 0; i < 2 * r + 1; ++i) sum += l[i];
  for (int x = 0; x < w; ++x) {
    out[x] = average(sum, reciprocal);
    sum += l[x + 2 * r + 1] - l[x];
  }
}

// The box passes of radii along every row of the area: each row of bytes is widened to
// fixed point and passed through all of them in two line buffers of w + 2 reach + 1
// pixels (reach: the largest radius), while it is at hand; the results go to dst.
void blur_rows(const std::uint8_t* bits, int stride, int w, int h, const std::vector<int>& radii, int reach,
               I32x4* dst, I32x4* line0, I32x4* line1) {
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* in = bits + static_cast<std::ptrdiff_t>(y) * stride;
    I32x4* p = line0 + reach;
    I32x4* q = line1 + reach;
    for (int x = 0; x < w; ++x) {
      U8x4 bytes;
      std::memcpy(&bytes, in + x * 4, sizeof bytes);
      p[x] = __builtin_convertvector(bytes, I32x4) << FRACTION_BITS;
    }
    for (std::size_t k = 0; k < radii.size(); ++k) {
      pad_row(p, w, radii[k]);
      box_row(p, k + 1 == radii.size() ? dst + static_cast<std::size_t>(y) * w : q, w, radii[k]);
      std::swap(p, q);
    }
  }
}

// One box pass of radius r down every column: src to dst, a row at a time, with one
// running sum per column in sums (w of them).
void box_columns(const I32x4* src, I32x4* dst, int w, int h, int r, I32x4* sums) {
  const F32x4 reciprocal = reciprocal_of(2 * r + 1);
  const std::size_t n = static_cast<std::size_t>(w);
  const auto row = [&](int y) { return src + static_cast<std::size_t>(std::clamp(y, 0, h - 1)) * n; };
  std::fill(sums, sums + n, I32x4{0, 0, 0, 0});
  for (int y = -r; y <= r; ++y) {
    const I32x4* in = row(y);
    for (std::size_t i = 0; i < n; ++i) sums[i] += in[i];
  }
  for (int y = 0; y < h; ++y) {
    I32x4* out = dst + static_cast<std::size_t>(y) * n;
    const I32x4* entering = row(y + r + 1);
    const I32x4* leaving = row(y - r);
    for (std::size_t i = 0; i < n; ++i) {
      out[i] = average(sums[i], reciprocal);
      sums[i] += entering[i] - leaving[i];
    }
  }
}

// Memory that keeps its contents' place between uses and is never cleared: taking n
// elements reallocates only when more than ever before are asked for.
template <class T>
class Scratch {
 public:
  T* take(std::size_t n) {
    if (n > size_) {
      data_.reset();
      data_.reset(new T[n]);  // left uninitialised: every element is written before it is read
      size_ = n;
    }
    return data_.get();
  }
  // Gives the memory back when it holds more than limit elements.
  void trim(std::size_t limit) {
    if (size_ > limit) data_.reset(), size_ = 0;
  }

 private:
  std::unique_ptr<T[]> data_;
  std::size_t size_ = 0;
};

// The blur's working memory, one per thread, kept between calls: blurring pictures of
// one size again and again (a lyrics file's lines) neither allocates nor faults in
// fresh pages. What a picture of more than KEPT_PIXELS pixels took is given back after
// it.
struct BlurScratch {
  static constexpr std::size_t KEPT_PIXELS = std::size_t{1} << 18;  // 4 MB a buffer
  Scratch<I32x4> a, b, lines, sums;
  void trim() {
    a.trim(KEPT_PIXELS);
    b.trim(KEPT_PIXELS);
    lines.trim(KEPT_PIXELS);
    sums.trim(KEPT_PIXELS);
  }
};

thread_local BlurScratch t_blur_scratch;

}  // namespace

Status blur(Bitmap& bitmap, float radius, bool /*expand_edge*/, const gdi::Rect* area) {
  if (!(radius >= 0 && radius <= 255)) return Status::InvalidParameter;
  gdi::Rect r{0, 0, bitmap.width(), bitmap.height()};
  if (area) r = gdi::intersect(*area, r);
  if (r.empty()) return area ? Status::InvalidParameter : Status::Ok;
  // The radius is the reach of the blur: about two standard deviations.
  const double sigma = radius / 2.0;
  if (sigma < 0.5) return Status::Ok;
  const int w = r.width(), h = r.height();
  cairo_surface_t* s = bitmap.surface();
  cairo_surface_flush(s);
  std::uint8_t* bits = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);

  // The premultiplied channels of the area, interleaved, in fixed point.
  const std::size_t count = static_cast<std::size_t>(w) * h;
  std::vector<int> radii;
  for (int width : box_widths(sigma)) radii.push_back((width - 1) / 2);
  const int reach = *std::max_element(radii.begin(), radii.end());
  const std::size_t line_size = static_cast<std::size_t>(w + 2 * reach + 1);
  BlurScratch& scratch = t_blur_scratch;
  I32x4* a = scratch.a.take(count);
  I32x4* b = scratch.b.take(count);
  I32x4* lines = scratch.lines.take(2 * line_size);
  I32x4* sums = scratch.sums.take(static_cast<std::size_t>(w));
  std::uint8_t* first = bits + static_cast<std::ptrdiff_t>(r.top) * stride + r.left * 4;  // the area's top left
  blur_rows(first, stride, w, h, radii, reach, a, lines, lines + line_size);
  for (int radius : radii) {
    box_columns(a, b, w, h, radius, sums);
    std::swap(a, b);
  }
  const I32x4 half = I32x4{1, 1, 1, 1} << (FRACTION_BITS - 1), max = {255, 255, 255, 255};
  for (int y = 0; y < h; ++y) {
    const I32x4* in = a + static_cast<std::size_t>(y) * w;
    std::uint8_t* out = first + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < w; ++x) {
      I32x4 v = (in[x] + half) >> FRACTION_BITS;
      v = v < max ? v : max;
      // Premultiplied colour never exceeds its alpha.
      const I32x4 alpha = __builtin_shufflevector(v, v, ALPHA_BYTE, ALPHA_BYTE, ALPHA_BYTE, ALPHA_BYTE);
      const U8x4 bytes = __builtin_convertvector(v < alpha ? v : alpha, U8x4);
      std::memcpy(out + x * 4, &bytes, sizeof bytes);
    }
  }
  scratch.trim();
  cairo_surface_mark_dirty(s);
  return Status::Ok;
}

Status create_effect(const Guid& id, std::unique_ptr<Effect>& out) {
  if (!(id == BLUR_EFFECT_GUID)) return Status::NotImplemented;
  out = std::make_unique<Effect>(id);
  return Status::Ok;
}

Status set_effect_parameters(Effect& effect, const BlurParams& params) {
  if (!(params.radius >= 0 && params.radius <= 255)) return Status::InvalidParameter;
  effect.set_blur(params);
  return Status::Ok;
}

Status get_effect_parameters(const Effect& effect, BlurParams& params) {
  params = effect.blur();
  return Status::Ok;
}

Status get_effect_parameter_size(const Effect&, unsigned& size) {
  size = 8;  // a float radius and a 32-bit flag
  return Status::Ok;
}

Status bitmap_apply_effect(Bitmap& bitmap, const Effect& effect, const gdi::Rect* area_of_interest) {
  return blur(bitmap, effect.blur().radius, effect.blur().expand_edge, area_of_interest);
}

Status bitmap_apply_effect(Bitmap& bitmap, const Effect& effect, const gdi::Rect* area_of_interest, bool,
                           std::vector<std::uint8_t>& aux_data) {
  aux_data.clear();
  return bitmap_apply_effect(bitmap, effect, area_of_interest);
}

}  // namespace gdip
