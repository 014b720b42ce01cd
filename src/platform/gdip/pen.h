// Pens: how outlines are drawn. A pen paints with a brush (a solid colour for pens made
// from a colour) along the outline, width wide, with GDI+'s dash styles, joins and caps.
#pragma once

#include "platform/gdip/brush.h"
#include "platform/gdip/types.h"

#include <cairo.h>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace gdip {

enum class DashStyle {
  Solid = 0,
  Dash = 1,
  Dot = 2,
  DashDot = 3,
  DashDotDot = 4,
  Custom = 5,
};

enum class DashCap {
  Flat = 0,
  Round = 2,
  Triangle = 3,
};

enum class LineJoin {
  Miter = 0,
  Bevel = 1,
  Round = 2,
  MiterClipped = 3,
};

enum class LineCap {
  Flat = 0,
  Square = 1,
  Round = 2,
  Triangle = 3,
  NoAnchor = 0x10,
  SquareAnchor = 0x11,
  RoundAnchor = 0x12,
  DiamondAnchor = 0x13,
  ArrowAnchor = 0x14,
};

enum class PenAlignment {
  Center = 0,
  Inset = 1,
};

class Pen {
 public:
  Pen(std::unique_ptr<Brush> brush, float width, Unit unit) : brush_(std::move(brush)), width_(width), unit_(unit) {}
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;

  std::unique_ptr<Pen> clone() const;

  const Brush& brush() const { return *brush_; }
  void set_brush(std::unique_ptr<Brush> brush) { brush_ = std::move(brush); }
  float width() const { return width_; }
  void set_width(float width) { width_ = width; }
  Unit unit() const { return unit_; }
  void set_unit(Unit unit) { unit_ = unit; }

  DashStyle dash_style() const { return dash_style_; }
  // Sets the style and, for the predefined ones, their pattern.
  void set_dash_style(DashStyle style);
  // On and off lengths in multiples of the width; setting it makes the style Custom.
  const std::vector<float>& dash_array() const { return dash_array_; }
  void set_dash_array(std::vector<float> dashes);
  float dash_offset() const { return dash_offset_; }
  void set_dash_offset(float offset) { dash_offset_ = offset; }
  DashCap dash_cap() const { return dash_cap_; }
  void set_dash_cap(DashCap cap) { dash_cap_ = cap; }

  LineJoin line_join() const { return line_join_; }
  void set_line_join(LineJoin join) { line_join_ = join; }
  LineCap start_cap() const { return start_cap_; }
  void set_start_cap(LineCap cap) { start_cap_ = cap; }
  LineCap end_cap() const { return end_cap_; }
  void set_end_cap(LineCap cap) { end_cap_ = cap; }
  float miter_limit() const { return miter_limit_; }
  void set_miter_limit(float limit) { miter_limit_ = limit; }
  PenAlignment alignment() const { return alignment_; }
  void set_alignment(PenAlignment alignment) { alignment_ = alignment; }

 private:
  std::unique_ptr<Brush> brush_;
  float width_;
  Unit unit_;
  DashStyle dash_style_ = DashStyle::Solid;
  std::vector<float> dash_array_;
  float dash_offset_ = 0;
  DashCap dash_cap_ = DashCap::Flat;
  LineJoin line_join_ = LineJoin::Miter;
  LineCap start_cap_ = LineCap::Flat;
  LineCap end_cap_ = LineCap::Flat;
  float miter_limit_ = 10;
  PenAlignment alignment_ = PenAlignment::Center;
};

// The cap cairo can draw at both ends of every open figure for this pen, or none when
// the pen's ends need drawing on their own (different or triangular caps, or dashes
// whose caps differ from the line's).
std::optional<cairo_line_cap_t> uniform_cap(const Pen& pen);

// Sets cr's line width (width, in cr's user units), join, miter limit, cap (the uniform
// one, else flat) and dashes (pen lengths times dash_unit) for stroking with the pen.
void apply_pen_geometry(cairo_t* cr, const Pen& pen, double width, double dash_unit = 0);

// Units other than World and Pixel are refused: the drawing surfaces carry no resolution.
Status create_pen1(Argb colour, float width, Unit unit, std::unique_ptr<Pen>& out);
Status create_pen2(const Brush& brush, float width, Unit unit, std::unique_ptr<Pen>& out);
Status clone_pen(const Pen& pen, std::unique_ptr<Pen>& out);
Status set_pen_width(Pen& pen, float width);
Status get_pen_width(const Pen& pen, float& width);
Status set_pen_unit(Pen& pen, Unit unit);
Status get_pen_unit(const Pen& pen, Unit& unit);
Status set_pen_color(Pen& pen, Argb colour);
// InvalidParameter when the pen paints with a brush that is not a solid colour.
Status get_pen_color(const Pen& pen, Argb& colour);
Status set_pen_brush_fill(Pen& pen, const Brush& brush);
Status get_pen_brush_fill(const Pen& pen, std::unique_ptr<Brush>& brush);
Status set_pen_dash_style(Pen& pen, DashStyle style);
Status get_pen_dash_style(const Pen& pen, DashStyle& style);
// Lengths must be positive; InvalidParameter for none.
Status set_pen_dash_array(Pen& pen, std::span<const float> dashes);
Status get_pen_dash_array(const Pen& pen, std::vector<float>& dashes);
Status get_pen_dash_count(const Pen& pen, int& count);
Status set_pen_dash_offset(Pen& pen, float offset);
Status get_pen_dash_offset(const Pen& pen, float& offset);
Status set_pen_dash_cap197819(Pen& pen, DashCap cap);
Status get_pen_dash_cap197819(const Pen& pen, DashCap& cap);
Status set_pen_line_join(Pen& pen, LineJoin join);
Status get_pen_line_join(const Pen& pen, LineJoin& join);
Status set_pen_start_cap(Pen& pen, LineCap cap);
Status get_pen_start_cap(const Pen& pen, LineCap& cap);
Status set_pen_end_cap(Pen& pen, LineCap cap);
Status get_pen_end_cap(const Pen& pen, LineCap& cap);
Status set_pen_line_cap197819(Pen& pen, LineCap start, LineCap end, DashCap dash);
Status set_pen_miter_limit(Pen& pen, float limit);
Status get_pen_miter_limit(const Pen& pen, float& limit);
Status set_pen_mode(Pen& pen, PenAlignment alignment);
Status get_pen_mode(const Pen& pen, PenAlignment& alignment);

}  // namespace gdip
