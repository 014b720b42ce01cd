#include "gdiplus_wrappers/gdiplus_solid_brush.h"

namespace gdiplus {

gdip::SolidBrush* GdiplusSolidBrush::solid() const {
  auto* brush = dynamic_cast<gdip::SolidBrush*>(handle_.get());
  if (!brush) record_status(gdip::Status::InvalidParameter);
  return brush;
}

GdiplusSolidBrush GdiplusSolidBrush::clone() const {
  GdiplusSolidBrush copy;
  if (handle_) copy.set_native_handle(handle_->clone());
  return copy;
}

bool GdiplusSolidBrush::create(gdip::Argb colour) {
  std::unique_ptr<gdip::SolidBrush> brush;
  const gdip::Status status = gdip::create_solid_fill(colour, brush);
  set_native_handle(std::move(brush));
  return record_status(status);
}

bool GdiplusSolidBrush::set_color(gdip::Argb colour) {
  gdip::SolidBrush* brush = solid();
  return brush && record_status(gdip::set_solid_fill_color(*brush, colour));
}

gdip::Argb GdiplusSolidBrush::get_color() const {
  const gdip::SolidBrush* brush = solid();
  gdip::Argb colour = 0;
  if (!brush || !record_status(gdip::get_solid_fill_color(*brush, colour))) return 0;
  return colour;
}

}  // namespace gdiplus
