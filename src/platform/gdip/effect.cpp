#include "platform/gdip/effect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// One box blur of width 2r + 1 along a line of n samples stride apart, edges repeated.
void box_line(float* data, int n, int stride, int r, std::vector<float>& scratch) {
  if (r <= 0 || n <= 0) return;
  scratch.resize(n);
  for (int i = 0; i < n; ++i) scratch[i] = data[static_cast<std::ptrdiff_t>(i) * stride];
  const auto at = [&](int i) { return scratch[std::clamp(i, 0, n - 1)]; };
  const float scale = 1.0f / float(2 * r + 1);
  double sum = 0;
  for (int i = -r; i <= r; ++i) sum += at(i);
  for (int i = 0; i < n; ++i) {
    data[static_cast<std::ptrdiff_t>(i) * stride] = float(sum * scale);
    sum += at(i + r + 1) - at(i - r);
  }
}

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

  // Four planes of premultiplied channels as floats.
  std::vector<float> planes(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t p;
      std::memcpy(&p, bits + static_cast<std::ptrdiff_t>(r.top + y) * stride + (r.left + x) * 4, 4);
      for (int c = 0; c < 4; ++c) planes[(static_cast<std::size_t>(c) * h + y) * w + x] = float((p >> (8 * c)) & 0xFF);
    }
  std::vector<float> scratch;
  for (int width : box_widths(sigma)) {
    const int half = (width - 1) / 2;
    for (int c = 0; c < 4; ++c) {
      float* plane = planes.data() + static_cast<std::size_t>(c) * w * h;
      for (int y = 0; y < h; ++y) box_line(plane + static_cast<std::size_t>(y) * w, w, 1, half, scratch);
      for (int x = 0; x < w; ++x) box_line(plane + x, h, w, half, scratch);
    }
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t v[4];
      for (int c = 0; c < 4; ++c)
        v[c] = static_cast<std::uint32_t>(
            std::clamp(std::lround(planes[(static_cast<std::size_t>(c) * h + y) * w + x]), 0L, 255L));
      // Premultiplied colour never exceeds its alpha.
      for (int c = 0; c < 3; ++c) v[c] = std::min(v[c], v[3]);
      const std::uint32_t p = v[0] | v[1] << 8 | v[2] << 16 | v[3] << 24;
      std::memcpy(bits + static_cast<std::ptrdiff_t>(r.top + y) * stride + (r.left + x) * 4, &p, 4);
    }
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

}  // namespace gdip
