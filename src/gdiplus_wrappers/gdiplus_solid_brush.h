// A brush of one colour.
#pragma once

#include "gdiplus_wrappers/gdiplus_brush.h"

namespace gdiplus {

class GdiplusSolidBrush : public GdiplusBrush {
 public:
  GdiplusSolidBrush() = default;

  // A wrapper holding a separate copy of the brush (empty when this one holds none).
  // Stores no status.
  GdiplusSolidBrush clone() const;

  // Creates a brush of the colour (straight ARGB) and holds it; one held before is
  // released.
  bool create(gdip::Argb colour);
  bool set_color(gdip::Argb colour);
  // The colour; 0 when the call fails (also when the brush held is not a solid one).
  gdip::Argb get_color() const;

 private:
  // The held brush as a solid brush; null, with InvalidParameter recorded, when none
  // is held or the brush held (set through set_native_handle) is of another kind.
  gdip::SolidBrush* solid() const;
};

}  // namespace gdiplus
