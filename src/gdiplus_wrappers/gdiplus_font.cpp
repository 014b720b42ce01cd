#include "gdiplus_wrappers/gdiplus_font.h"

#include "gdiplus_wrappers/gdiplus_font_collection.h"
#include "gdiplus_wrappers/gdiplus_font_family.h"

#include <memory>

namespace gdiplus {

GdiplusFont GdiplusFont::clone() const {
  GdiplusFont copy;
  if (handle_) copy.set_native_handle(handle_->clone());
  return copy;
}

bool GdiplusFont::create(const FontFamily& family, float em_size, gdip::FontStyle style, gdip::Unit unit) {
  std::unique_ptr<gdip::Font> font;
  const gdip::FontFamily* f = family.get_native_handle();
  const gdip::Status s = f ? gdip::create_font(*f, em_size, style, unit, font) : gdip::Status::InvalidParameter;
  set_native_handle(std::move(font));
  return record_status(s);
}

bool GdiplusFont::create_from_default_gui_font() {
  return create_from_family_name(gdip::default_ui_family_name(), DEFAULT_GUI_FONT_SIZE);
}

bool GdiplusFont::create_from_family_name(std::string_view family_name, float em_size, gdip::FontStyle style,
                                          gdip::Unit unit) {
  // The family is looked up among the installed fonts (an empty collection object);
  // when it is missing the lookup's status stays in the status word.
  GdiplusFontFamily family;
  if (!family.create_from_name(family_name, GdiplusFontCollection())) {
    set_native_handle(nullptr);
    return false;
  }
  return create(family, em_size, style, unit);
}

bool GdiplusFont::create_from_dc(const gdi::Dc* dc) {
  std::unique_ptr<gdip::Font> font;
  const gdip::Status s = gdip::create_font_from_dc(dc, font);
  set_native_handle(std::move(font));
  return record_status(s);
}

bool GdiplusFont::create_from_hfont(const gdi::Dc* dc, std::intptr_t /*gdi_font*/) {
  // No value is a GDI font here, so it is always the device context's font.
  return create_from_dc(dc);
}

bool GdiplusFont::create_from_logfont_a(const gdi::Dc* dc, std::span<const std::uint8_t> logfont) {
  if (logfont.empty()) return create_from_dc(dc);
  std::unique_ptr<gdip::Font> font;
  const gdip::Status s = gdip::create_font_from_logfont_a(dc, logfont, font);
  set_native_handle(std::move(font));
  return record_status(s);
}

bool GdiplusFont::clone_font(Font& target) const {
  std::unique_ptr<gdip::Font> copy;
  const gdip::Font* font = held();
  const gdip::Status s = font ? gdip::clone_font(*font, copy) : gdip::Status::InvalidParameter;
  target.set_native_handle(std::move(copy));
  return record_status(s);
}

bool GdiplusFont::get_family(FontFamily& target) const {
  std::unique_ptr<gdip::FontFamily> family;
  const gdip::Font* font = held();
  const gdip::Status s = font ? gdip::get_family(*font, family) : gdip::Status::InvalidParameter;
  target.set_native_handle(std::move(family));
  return record_status(s);
}

gdip::FontStyle GdiplusFont::get_style() const {
  const gdip::Font* font = held();
  gdip::FontStyle style = gdip::FontStyle::Regular;
  if (!font || !record_status(gdip::get_font_style(*font, style))) return gdip::FontStyle::Regular;
  return style;
}

float GdiplusFont::get_size() const {
  const gdip::Font* font = held();
  float size = 0;
  if (!font || !record_status(gdip::get_font_size(*font, size))) return 0;
  return size;
}

gdip::Unit GdiplusFont::get_unit() const {
  const gdip::Font* font = held();
  gdip::Unit unit = gdip::Unit::World;
  if (!font || !record_status(gdip::get_font_unit(*font, unit))) return gdip::Unit::World;
  return unit;
}

float GdiplusFont::get_height(const Graphics& graphics) const {
  const gdip::Font* font = held();
  float height = 0;
  if (!font || !record_status(gdip::get_font_height(*font, graphics.get_native_handle(), height))) return 0;
  return height;
}

float GdiplusFont::get_height_given_dpi(float dpi) const {
  const gdip::Font* font = held();
  float height = 0;
  if (!font || !record_status(gdip::get_font_height_given_dpi(*font, dpi, height))) return 0;
  return height;
}

bool GdiplusFont::get_log_font_a(const Graphics& graphics, std::vector<std::uint8_t>& logfont) const {
  const gdip::Font* font = held();
  return font && record_status(gdip::get_log_font_a(*font, graphics.get_native_handle(), logfont));
}

}  // namespace gdiplus
