#include "gdiplus_wrappers/gdiplus_font_family.h"

#include "gdiplus_wrappers/shared_routines.h"

#include <cstdint>
#include <memory>

namespace gdiplus {

namespace {

using MetricFunction = gdip::Status (*)(const gdip::FontFamily&, gdip::FontStyle, std::uint16_t&);

int metric(const gdip::FontFamily* family, gdip::FontStyle style, MetricFunction read) {
  if (!family) return 0;
  std::uint16_t value = 0;
  return record_status(read(*family, style, value)) ? value : 0;
}

}  // namespace

GdiplusFontFamily GdiplusFontFamily::clone() const {
  GdiplusFontFamily copy;
  if (handle_) copy.set_native_handle(handle_->clone());
  return copy;
}

bool GdiplusFontFamily::create_from_name(std::string_view name, const FontCollection& collection) {
  std::unique_ptr<gdip::FontFamily> family;
  const gdip::Status s =
      gdip::create_font_family_from_name(gdip_text_to_utf16(name), collection.get_native_handle(), family);
  set_native_handle(std::move(family));
  return record_status(s);
}

bool GdiplusFontFamily::get_generic_sans_serif() {
  std::unique_ptr<gdip::FontFamily> family;
  const gdip::Status s = gdip::get_generic_font_family_sans_serif(family);
  set_native_handle(std::move(family));
  return record_status(s);
}

bool GdiplusFontFamily::get_generic_serif() {
  std::unique_ptr<gdip::FontFamily> family;
  const gdip::Status s = gdip::get_generic_font_family_serif(family);
  set_native_handle(std::move(family));
  return record_status(s);
}

bool GdiplusFontFamily::get_generic_monospace() {
  std::unique_ptr<gdip::FontFamily> family;
  const gdip::Status s = gdip::get_generic_font_family_monospace(family);
  set_native_handle(std::move(family));
  return record_status(s);
}

bool GdiplusFontFamily::clone_font_family(FontFamily& target) const {
  std::unique_ptr<gdip::FontFamily> copy;
  const gdip::FontFamily* family = held();
  const gdip::Status s = family ? gdip::clone_font_family(*family, copy) : gdip::Status::InvalidParameter;
  target.set_native_handle(std::move(copy));
  return record_status(s);
}

std::string GdiplusFontFamily::get_family_name() const {
  const gdip::FontFamily* family = held();
  if (!family) return {};
  std::string name;
  if (!record_status(gdip::get_family_name(*family, name, 0))) return {};
  return gdip_utf16_to_text(name);
}

bool GdiplusFontFamily::is_style_available(gdip::FontStyle style) const {
  const gdip::FontFamily* family = held();
  if (!family) return false;
  bool available = false;
  return record_status(gdip::is_style_available(*family, style, available)) && available;
}

int GdiplusFontFamily::get_em_height(gdip::FontStyle style) const { return metric(held(), style, gdip::get_em_height); }

int GdiplusFontFamily::get_cell_ascent(gdip::FontStyle style) const {
  return metric(held(), style, gdip::get_cell_ascent);
}

int GdiplusFontFamily::get_cell_descent(gdip::FontStyle style) const {
  return metric(held(), style, gdip::get_cell_descent);
}

int GdiplusFontFamily::get_line_spacing(gdip::FontStyle style) const {
  return metric(held(), style, gdip::get_line_spacing);
}

}  // namespace gdiplus
