#include "platform/gdip/image_attributes.h"

#include "platform/gdip/pixel.h"

#include <cstddef>

namespace gdip {

namespace {

std::uint32_t to_byte(float v) {
  if (!(v > 0)) return 0;  // also NaN
  if (v >= 1) return 255;
  return static_cast<std::uint32_t>(v * 255 + 0.5f);
}

// (r, g, b, a, 1) * m on a straight colour; the result clamped to 0..255.
Argb transform(Argb c, const ColorMatrix& m) {
  const float in[4] = {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                       (c >> 24) / 255.0f};
  std::uint32_t out[4];
  for (int j = 0; j < 4; ++j) {
    float v = m.m[4][j];
    for (int i = 0; i < 4; ++i) v += in[i] * m.m[i][j];
    out[j] = to_byte(v);
  }
  return (out[3] << 24) | (out[0] << 16) | (out[1] << 8) | out[2];
}

bool is_gray(Argb c) { return ((c >> 16) & 0xFF) == ((c >> 8) & 0xFF) && ((c >> 8) & 0xFF) == (c & 0xFF); }

}  // namespace

std::unique_ptr<ImageAttributes> ImageAttributes::clone() const {
  auto copy = std::make_unique<ImageAttributes>();
  copy->adjustments_ = adjustments_;
  return copy;
}

void ImageAttributes::set_color_adjustment(ColorAdjustType type, std::optional<ColorAdjustment> adjustment) {
  adjustments_[static_cast<std::size_t>(type)] = std::move(adjustment);
}

const ColorAdjustment* ImageAttributes::bitmap_adjustment() const {
  for (ColorAdjustType t : {ColorAdjustType::Bitmap, ColorAdjustType::Default})
    if (const auto& a = adjustments_[static_cast<std::size_t>(t)]) return &*a;
  return nullptr;
}

std::optional<float> alpha_scale_of(const ColorMatrix& m) {
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      if (!(i == 3 && j == 3) && m.m[i][j] != (i == j ? 1.0f : 0.0f)) return std::nullopt;
  const float a = m.m[3][3];
  if (!(a >= 0 && a <= 1)) return std::nullopt;
  return a;
}

void apply_color_adjustment(const ColorAdjustment& adjustment, cairo_surface_t* surface) {
  const bool skip_grays = adjustment.flags == ColorMatrixFlags::SkipGrays;
  const ColorMatrix* gray =
      adjustment.flags == ColorMatrixFlags::AltGray && adjustment.gray ? &*adjustment.gray : nullptr;
  // A stored (premultiplied) pixel and what it becomes.
  const auto adjust = [&](std::uint32_t p) {
    const Argb c = unpremultiply(p);
    const bool grey_pixel = (skip_grays || gray) && is_gray(c);
    if (skip_grays && grey_pixel) return p;
    return premultiply(transform(c, grey_pixel ? *gray : adjustment.matrix));
  };
  cairo_surface_flush(surface);
  std::uint8_t* data = cairo_image_surface_get_data(surface);
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Pictures have runs of equal pixels (transparent areas above all): a pixel equal to
  // the one before takes the result worked out for it.
  std::uint32_t last_in = 0, last_out = adjust(0);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = load_pixel(row + x * 4);
      if (p != last_in) {
        last_in = p;
        last_out = adjust(p);
      }
      store_pixel(row + x * 4, last_out);
    }
  }
  cairo_surface_mark_dirty(surface);
}

Status create_image_attributes(std::unique_ptr<ImageAttributes>& out) {
  out = std::make_unique<ImageAttributes>();
  return Status::Ok;
}

Status clone_image_attributes(const ImageAttributes& attributes, std::unique_ptr<ImageAttributes>& out) {
  out = attributes.clone();
  return Status::Ok;
}

Status set_image_attributes_color_matrix(ImageAttributes& attributes, ColorAdjustType type, bool enable,
                                         const ColorMatrix* matrix, const ColorMatrix* gray,
                                         ColorMatrixFlags flags) {
  const int t = static_cast<int>(type), f = static_cast<int>(flags);
  if (t < 0 || t > 4 || f < 0 || f > 2) return Status::InvalidParameter;
  if (!enable) {
    attributes.set_color_adjustment(type, std::nullopt);
    return Status::Ok;
  }
  if (!matrix || (flags == ColorMatrixFlags::AltGray && !gray)) return Status::InvalidParameter;
  ColorAdjustment adjustment{*matrix, std::nullopt, flags};
  if (gray) adjustment.gray = *gray;
  attributes.set_color_adjustment(type, adjustment);
  return Status::Ok;
}

}  // namespace gdip
