#include "platform/gdip/brush.h"

namespace gdip {

void set_source_argb(cairo_t* cr, Argb colour) {
  auto channel = [colour](int shift) { return ((colour >> shift) & 0xFF) / 255.0; };
  cairo_set_source_rgba(cr, channel(16), channel(8), channel(0), channel(24));
}

void SolidBrush::set_as_source(cairo_t* cr) const { set_source_argb(cr, colour_); }

Status create_solid_fill(Argb colour, std::unique_ptr<SolidBrush>& out) {
  out = std::make_unique<SolidBrush>(colour);
  return Status::Ok;
}

Status get_solid_fill_color(const SolidBrush& brush, Argb& colour) {
  colour = brush.colour();
  return Status::Ok;
}

Status set_solid_fill_color(SolidBrush& brush, Argb colour) {
  brush.set_colour(colour);
  return Status::Ok;
}

Status clone_brush(const Brush& brush, std::unique_ptr<Brush>& out) {
  out = brush.clone();
  return Status::Ok;
}

Status get_brush_type(const Brush& brush, BrushType& type) {
  type = brush.type();
  return Status::Ok;
}

}  // namespace gdip
