// A font: a family at an em size, with a style and a unit, made from a family object,
// a family name or the system's default GUI font; read back for its family, style,
// size, unit and line height.
//
// Operations follow the shapes of gdiplus_object.h. Device contexts select no fonts
// here and there are no GDI fonts or LOGFONT records: the operations on them report
// NotImplemented.
#pragma once

#include "gdiplus_wrappers/gdiplus_object.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace gdi {
class Dc;
}  // namespace gdi

namespace gdiplus {

class GdiplusFont : public GdiplusObject<gdip::Font> {
 public:
  // The em size, in pixels, of the default GUI font.
  static constexpr float DEFAULT_GUI_FONT_SIZE = 11.0f;

  GdiplusFont() = default;

  // A wrapper holding a copy of the font (empty when this one holds none). Stores no
  // status.
  GdiplusFont clone() const;

  // Releases the font: true when Ok; nothing held: false, status word untouched.
  bool delete_font() { return release_native(); }
  // Each create holds the new font and releases the one held before (also on failure,
  // which leaves the wrapper empty). Style and unit not given: regular, world units.
  bool create(const FontFamily& family, float em_size, gdip::FontStyle style = gdip::FontStyle::Regular,
              gdip::Unit unit = gdip::Unit::World);
  // The default UI family at DEFAULT_GUI_FONT_SIZE, regular, in world units.
  bool create_from_default_gui_font();
  // The installed family of that name (aliases such as "宋体" included). A name not
  // found: false, the status word FontFamilyNotFound and no font; there is no stand-in
  // family. Otherwise the status of making the font.
  bool create_from_family_name(std::string_view family_name, float em_size,
                               gdip::FontStyle style = gdip::FontStyle::Regular, gdip::Unit unit = gdip::Unit::World);
  // NotImplemented (see above).
  bool create_from_dc(const gdi::Dc* dc);
  bool create_from_hfont(const gdi::Dc* dc, std::intptr_t gdi_font);
  bool create_from_logfont_a(const gdi::Dc* dc, std::span<const std::uint8_t> logfont);
  // A copy of the font into target (which releases what it held, also on failure).
  bool clone_font(Font& target) const;
  // The font's family into target (which releases what it held, also on failure).
  bool get_family(FontFamily& target) const;

  // Getters: the value, or the zero value when the call fails.
  gdip::FontStyle get_style() const;
  float get_size() const;
  gdip::Unit get_unit() const;
  // The height of a line of the font's text in the graphics' pixels; with a graphics
  // object that holds nothing, in the font's own unit.
  float get_height(const Graphics& graphics) const;
  // The same at a resolution of dpi pixels an inch.
  float get_height_given_dpi(float dpi) const;
  // NotImplemented (see above); logfont is left as it was.
  bool get_log_font_a(const Graphics& graphics, std::vector<std::uint8_t>& logfont) const;
};

}  // namespace gdiplus
