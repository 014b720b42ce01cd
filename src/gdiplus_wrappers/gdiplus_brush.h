// The brush layer: what every brush wrapper offers (release, cloning, the kind of
// brush). Only its concrete classes are made: GdiplusSolidBrush and
// GdiplusLinearGradientBrush. Drawing operations take any brush as a GdiplusBrush.
#pragma once

#include "gdiplus_wrappers/gdiplus_object.h"

namespace gdiplus {

class GdiplusBrush : public GdiplusObject<gdip::Brush> {
 public:
  // Releases the brush: true when Ok; nothing held: false, the status word untouched.
  bool delete_brush() { return release_native(); }
  // Makes target hold a separate copy of this brush (of the same kind), releasing what
  // it held; on failure the target is left holding nothing.
  bool clone_brush(GdiplusBrush& target) const;
  // The kind of brush held; SolidColor (0) when the call fails.
  gdip::BrushType get_type() const;

 protected:
  GdiplusBrush() = default;
};

}  // namespace gdiplus
