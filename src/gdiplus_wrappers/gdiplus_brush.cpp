#include "gdiplus_wrappers/gdiplus_brush.h"

namespace gdiplus {

bool GdiplusBrush::clone_brush(GdiplusBrush& target) const {
  std::unique_ptr<gdip::Brush> copy;
  const gdip::Brush* brush = held();
  const gdip::Status status = brush ? gdip::clone_brush(*brush, copy) : gdip::Status::InvalidParameter;
  target.set_native_handle(std::move(copy));
  return record_status(status);
}

gdip::BrushType GdiplusBrush::get_type() const {
  gdip::BrushType type = gdip::BrushType::SolidColor;
  const gdip::Brush* brush = held();
  if (!brush) return type;
  if (!record_status(gdip::get_brush_type(*brush, type))) return gdip::BrushType::SolidColor;
  return type;
}

}  // namespace gdiplus
