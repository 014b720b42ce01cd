// A font collection: the installed fonts or a private set of font files, and the
// families in it. There is no create operation: a collection is given to the wrapper
// through set_native_handle (gdip::new_installed_font_collection,
// gdip::new_private_font_collection). An empty wrapper passed as a collection argument
// stands for the installed fonts.
//
// Operations follow the shapes of gdiplus_object.h. Destroying the wrapper releases
// the collection it holds; families listed from it stay usable.
#pragma once

#include "gdiplus_wrappers/gdiplus_font_family.h"
#include "gdiplus_wrappers/gdiplus_object.h"

#include <vector>

namespace gdiplus {

class GdiplusFontCollection : public GdiplusObject<gdip::FontCollection> {
 public:
  GdiplusFontCollection() = default;

  // A wrapper holding a copy of the collection (empty when this one holds none).
  // Stores no status.
  GdiplusFontCollection clone() const;

  // The number of families in the collection; 0 on failure.
  int get_family_count() const;
  // Lists up to wanted families. wanted < 1: InvalidParameter, 0, families unchanged.
  // Otherwise families becomes wanted new family objects; when the call succeeds the
  // first found of them hold the families (each its own copy, released with its
  // object), the others hold nothing. Returns found (0 on failure).
  int get_family_list(int wanted, std::vector<GdiplusFontFamily>& families) const;
};

}  // namespace gdiplus
