// Brushes: what fills are painted with.
#pragma once

#include "platform/gdip/types.h"

#include <cairo.h>

#include <memory>

namespace gdip {

// A brush sets itself as the source of a cairo context. Held by std::unique_ptr.
class Brush {
 public:
  virtual ~Brush() = default;
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;

  virtual BrushType type() const = 0;
  virtual std::unique_ptr<Brush> clone() const = 0;
  // Makes this brush the source of cr (device space).
  virtual void set_as_source(cairo_t* cr) const = 0;

 protected:
  Brush() = default;
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(Argb colour) : colour_(colour) {}

  Argb colour() const { return colour_; }
  void set_colour(Argb colour) { colour_ = colour; }

  BrushType type() const override { return BrushType::SolidColor; }
  std::unique_ptr<Brush> clone() const override { return std::make_unique<SolidBrush>(colour_); }
  void set_as_source(cairo_t* cr) const override;

 private:
  Argb colour_;
};

// Makes colour (straight ARGB) the source of cr.
void set_source_argb(cairo_t* cr, Argb colour);

Status create_solid_fill(Argb colour, std::unique_ptr<SolidBrush>& out);
Status get_solid_fill_color(const SolidBrush& brush, Argb& colour);
Status set_solid_fill_color(SolidBrush& brush, Argb colour);
Status clone_brush(const Brush& brush, std::unique_ptr<Brush>& out);
Status get_brush_type(const Brush& brush, BrushType& type);

}  // namespace gdip
