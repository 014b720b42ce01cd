// A font family: a typeface found by name among the installed fonts or in a font
// collection, or one of the generic families, with its name, styles and design metrics.
//
// Operations follow the shapes of gdiplus_object.h. Destroying the wrapper releases
// the family it holds.
#pragma once

#include "gdiplus_wrappers/gdiplus_object.h"

#include <string>
#include <string_view>

namespace gdiplus {

class GdiplusFontFamily : public GdiplusObject<gdip::FontFamily> {
 public:
  GdiplusFontFamily() = default;

  // A wrapper holding a copy of the family (empty when this one holds none). Stores
  // no status.
  GdiplusFontFamily clone() const;

  // Releases the family: true when Ok; nothing held: false, status word untouched.
  bool delete_font_family() { return release_native(); }
  // The family of that name in the collection; a collection object holding nothing
  // stands for the installed fonts. A name not found: false with FontFamilyNotFound,
  // and the wrapper is left empty (there is no stand-in family). Like every create,
  // releases the family held before.
  bool create_from_name(std::string_view name, const FontCollection& collection);
  // The installed families preferred for sans-serif, serif and monospace text.
  bool get_generic_sans_serif();
  bool get_generic_serif();
  bool get_generic_monospace();
  // A copy of the family into target (which releases what it held, also on failure).
  bool clone_font_family(FontFamily& target) const;

  // The family's name; empty when the call fails.
  std::string get_family_name() const;
  // Whether faces of the style can be drawn (false also when the call fails).
  bool is_style_available(gdip::FontStyle style) const;
  // Design metrics of the face for the style, in font design units; 0 on failure.
  int get_em_height(gdip::FontStyle style) const;
  int get_cell_ascent(gdip::FontStyle style) const;
  int get_cell_descent(gdip::FontStyle style) const;
  int get_line_spacing(gdip::FontStyle style) const;
};

}  // namespace gdiplus
