// A blur effect: a Gaussian blur of a radius in pixels, applied to bitmaps through
// GdiplusBitmap::apply_effect.
#pragma once

#include "gdiplus_wrappers/gdiplus_effect.h"

#include <string_view>

namespace gdiplus {

// The blur effect's identifier as a brace text.
inline constexpr std::string_view BLUR_EFFECT_GUID_TEXT = "{633C80A4-1843-482b-9EF2-BE2834C5FDD4}";

class GdiplusBlur : public GdiplusEffect {
 public:
  GdiplusBlur() = default;

  // A wrapper holding a separate copy of the effect, its auxiliary data and flag.
  // Stores no status.
  GdiplusBlur clone() const;

  // Creates a blur effect and holds it (one held before is released).
  bool create();
  // Sets the radius (0 to 255 pixels) and the expand-edge flag, which is kept but has
  // no effect: a blurred bitmap keeps its size.
  bool set_parameters(const gdip::BlurParams& parameters);
  // Reads the parameters back into the record.
  bool get_parameters(gdip::BlurParams& parameters) const;
};

}  // namespace gdiplus
