// Image attributes: the colour adjustments applied to images as they are drawn.
#pragma once

#include "platform/gdip/types.h"

#include <cairo.h>

#include <array>
#include <memory>
#include <optional>

namespace gdip {

struct ColorAdjustment {
  ColorMatrix matrix;
  std::optional<ColorMatrix> gray;  // used for grey pixels with ColorMatrixFlags::AltGray
  ColorMatrixFlags flags = ColorMatrixFlags::Default;
};

class ImageAttributes {
 public:
  ImageAttributes() = default;
  ImageAttributes(const ImageAttributes&) = delete;
  ImageAttributes& operator=(const ImageAttributes&) = delete;

  std::unique_ptr<ImageAttributes> clone() const;

  void set_color_adjustment(ColorAdjustType type, std::optional<ColorAdjustment> adjustment);
  // What applies to a drawn image: the bitmap setting, else the default one; null when neither.
  const ColorAdjustment* bitmap_adjustment() const;

 private:
  std::array<std::optional<ColorAdjustment>, 5> adjustments_;  // by ColorAdjustType
};

// The alpha factor when m only scales alpha by a factor in 0..1 (identity elsewhere).
std::optional<float> alpha_scale_of(const ColorMatrix& m);

// Applies an adjustment to every pixel of an ARGB32 image surface, in place.
void apply_color_adjustment(const ColorAdjustment& adjustment, cairo_surface_t* surface);

Status create_image_attributes(std::unique_ptr<ImageAttributes>& out);
Status clone_image_attributes(const ImageAttributes& attributes, std::unique_ptr<ImageAttributes>& out);
// enable false removes the matrices of that type. A null matrix when enabling, or a
// null gray with ColorMatrixFlags::AltGray, is an InvalidParameter.
Status set_image_attributes_color_matrix(ImageAttributes& attributes, ColorAdjustType type, bool enable,
                                         const ColorMatrix* matrix, const ColorMatrix* gray,
                                         ColorMatrixFlags flags);

}  // namespace gdip
