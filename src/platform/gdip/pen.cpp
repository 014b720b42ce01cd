#include "platform/gdip/pen.h"

#include <algorithm>
#include <cmath>

namespace gdip {

namespace {

// The predefined patterns, in multiples of the pen's width.
std::vector<float> pattern_of(DashStyle style) {
  switch (style) {
    case DashStyle::Dash:
      return {3, 1};
    case DashStyle::Dot:
      return {1, 1};
    case DashStyle::DashDot:
      return {3, 1, 1, 1};
    case DashStyle::DashDotDot:
      return {3, 1, 1, 1, 1, 1};
    default:
      return {};
  }
}

bool valid(LineCap cap) {
  switch (cap) {
    case LineCap::Flat:
    case LineCap::Square:
    case LineCap::Round:
    case LineCap::Triangle:
    case LineCap::NoAnchor:
    case LineCap::SquareAnchor:
    case LineCap::RoundAnchor:
    case LineCap::DiamondAnchor:
    case LineCap::ArrowAnchor:
      return true;
  }
  return false;
}

bool valid(DashCap cap) { return cap == DashCap::Flat || cap == DashCap::Round || cap == DashCap::Triangle; }

bool valid_unit(Unit unit) { return unit == Unit::World || unit == Unit::Pixel; }

// The cap cairo draws for a line cap; anchors are drawn as the plain cap they look like.
std::optional<cairo_line_cap_t> cairo_cap(LineCap cap) {
  switch (cap) {
    case LineCap::Flat:
    case LineCap::NoAnchor:
      return CAIRO_LINE_CAP_BUTT;
    case LineCap::Square:
    case LineCap::SquareAnchor:
      return CAIRO_LINE_CAP_SQUARE;
    case LineCap::Round:
    case LineCap::RoundAnchor:
      return CAIRO_LINE_CAP_ROUND;
    default:
      return std::nullopt;  // triangles
  }
}

}  // namespace

std::unique_ptr<Pen> Pen::clone() const {
  auto pen = std::make_unique<Pen>(brush_->clone(), width_, unit_);
  pen->dash_style_ = dash_style_;
  pen->dash_array_ = dash_array_;
  pen->dash_offset_ = dash_offset_;
  pen->dash_cap_ = dash_cap_;
  pen->line_join_ = line_join_;
  pen->start_cap_ = start_cap_;
  pen->end_cap_ = end_cap_;
  pen->miter_limit_ = miter_limit_;
  pen->alignment_ = alignment_;
  return pen;
}

void Pen::set_dash_style(DashStyle style) {
  dash_style_ = style;
  if (style != DashStyle::Custom) dash_array_ = pattern_of(style);
}

void Pen::set_dash_array(std::vector<float> dashes) {
  dash_array_ = std::move(dashes);
  dash_style_ = DashStyle::Custom;
}

std::optional<cairo_line_cap_t> uniform_cap(const Pen& pen) {
  const auto start = cairo_cap(pen.start_cap()), end = cairo_cap(pen.end_cap());
  if (!start || !end || *start != *end) return std::nullopt;
  if (pen.dash_style() != DashStyle::Solid) {
    // Every dash gets the dash cap; the figure's ends get the line caps.
    const cairo_line_cap_t dash = pen.dash_cap() == DashCap::Round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT;
    if (pen.dash_cap() == DashCap::Triangle || *start != dash) return std::nullopt;
  }
  return start;
}

void apply_pen_geometry(cairo_t* cr, const Pen& pen, double width, double dash_unit) {
  cairo_set_line_width(cr, width);
  switch (pen.line_join()) {
    case LineJoin::Bevel:
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
      break;
    case LineJoin::Round:
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      break;
    default:
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
      break;
  }
  cairo_set_miter_limit(cr, std::max(1.0f, pen.miter_limit()));
  if (pen.dash_style() != DashStyle::Solid)
    cairo_set_line_cap(cr, pen.dash_cap() == DashCap::Round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  else
    cairo_set_line_cap(cr, uniform_cap(pen).value_or(CAIRO_LINE_CAP_BUTT));
  if (pen.dash_style() != DashStyle::Solid && !pen.dash_array().empty()) {
    const double unit = dash_unit > 0 ? dash_unit : width;
    std::vector<double> dashes;
    for (float d : pen.dash_array()) dashes.push_back(d * unit);
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), pen.dash_offset() * unit);
  } else {
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

Status create_pen1(Argb colour, float width, Unit unit, std::unique_ptr<Pen>& out) {
  if (!valid_unit(unit) || !std::isfinite(width) || width < 0) return Status::InvalidParameter;
  out = std::make_unique<Pen>(std::make_unique<SolidBrush>(colour), width, unit);
  return Status::Ok;
}

Status create_pen2(const Brush& brush, float width, Unit unit, std::unique_ptr<Pen>& out) {
  if (!valid_unit(unit) || !std::isfinite(width) || width < 0) return Status::InvalidParameter;
  out = std::make_unique<Pen>(brush.clone(), width, unit);
  return Status::Ok;
}

Status clone_pen(const Pen& pen, std::unique_ptr<Pen>& out) {
  out = pen.clone();
  return Status::Ok;
}

Status set_pen_width(Pen& pen, float width) {
  if (!std::isfinite(width) || width < 0) return Status::InvalidParameter;
  pen.set_width(width);
  return Status::Ok;
}

Status get_pen_width(const Pen& pen, float& width) {
  width = pen.width();
  return Status::Ok;
}

Status set_pen_unit(Pen& pen, Unit unit) {
  if (!valid_unit(unit)) return Status::InvalidParameter;
  pen.set_unit(unit);
  return Status::Ok;
}

Status get_pen_unit(const Pen& pen, Unit& unit) {
  unit = pen.unit();
  return Status::Ok;
}

Status set_pen_color(Pen& pen, Argb colour) {
  pen.set_brush(std::make_unique<SolidBrush>(colour));
  return Status::Ok;
}

Status get_pen_color(const Pen& pen, Argb& colour) {
  const auto* solid = dynamic_cast<const SolidBrush*>(&pen.brush());
  if (!solid) return Status::InvalidParameter;
  colour = solid->colour();
  return Status::Ok;
}

Status set_pen_brush_fill(Pen& pen, const Brush& brush) {
  pen.set_brush(brush.clone());
  return Status::Ok;
}

Status get_pen_brush_fill(const Pen& pen, std::unique_ptr<Brush>& brush) {
  brush = pen.brush().clone();
  return Status::Ok;
}

Status set_pen_dash_style(Pen& pen, DashStyle style) {
  if (static_cast<int>(style) < 0 || static_cast<int>(style) > 5) return Status::InvalidParameter;
  if (style == DashStyle::Custom && pen.dash_array().empty()) pen.set_dash_array({1, 1});
  pen.set_dash_style(style);
  return Status::Ok;
}

Status get_pen_dash_style(const Pen& pen, DashStyle& style) {
  style = pen.dash_style();
  return Status::Ok;
}

Status set_pen_dash_array(Pen& pen, std::span<const float> dashes) {
  if (dashes.empty()) return Status::InvalidParameter;
  for (float d : dashes)
    if (!std::isfinite(d) || d <= 0) return Status::InvalidParameter;
  pen.set_dash_array(std::vector<float>(dashes.begin(), dashes.end()));
  return Status::Ok;
}

Status get_pen_dash_array(const Pen& pen, std::vector<float>& dashes) {
  dashes = pen.dash_array();
  return Status::Ok;
}

Status get_pen_dash_count(const Pen& pen, int& count) {
  count = static_cast<int>(pen.dash_array().size());
  return Status::Ok;
}

Status set_pen_dash_offset(Pen& pen, float offset) {
  if (!std::isfinite(offset)) return Status::InvalidParameter;
  pen.set_dash_offset(offset);
  return Status::Ok;
}

Status get_pen_dash_offset(const Pen& pen, float& offset) {
  offset = pen.dash_offset();
  return Status::Ok;
}

Status set_pen_dash_cap197819(Pen& pen, DashCap cap) {
  if (!valid(cap)) return Status::InvalidParameter;
  pen.set_dash_cap(cap);
  return Status::Ok;
}

Status get_pen_dash_cap197819(const Pen& pen, DashCap& cap) {
  cap = pen.dash_cap();
  return Status::Ok;
}

Status set_pen_line_join(Pen& pen, LineJoin join) {
  if (static_cast<int>(join) < 0 || static_cast<int>(join) > 3) return Status::InvalidParameter;
  pen.set_line_join(join);
  return Status::Ok;
}

Status get_pen_line_join(const Pen& pen, LineJoin& join) {
  join = pen.line_join();
  return Status::Ok;
}

Status set_pen_start_cap(Pen& pen, LineCap cap) {
  if (!valid(cap)) return Status::InvalidParameter;
  pen.set_start_cap(cap);
  return Status::Ok;
}

Status get_pen_start_cap(const Pen& pen, LineCap& cap) {
  cap = pen.start_cap();
  return Status::Ok;
}

Status set_pen_end_cap(Pen& pen, LineCap cap) {
  if (!valid(cap)) return Status::InvalidParameter;
  pen.set_end_cap(cap);
  return Status::Ok;
}

Status get_pen_end_cap(const Pen& pen, LineCap& cap) {
  cap = pen.end_cap();
  return Status::Ok;
}

Status set_pen_line_cap197819(Pen& pen, LineCap start, LineCap end, DashCap dash) {
  if (!valid(start) || !valid(end) || !valid(dash)) return Status::InvalidParameter;
  pen.set_start_cap(start);
  pen.set_end_cap(end);
  pen.set_dash_cap(dash);
  return Status::Ok;
}

Status set_pen_miter_limit(Pen& pen, float limit) {
  if (!std::isfinite(limit)) return Status::InvalidParameter;
  pen.set_miter_limit(limit);
  return Status::Ok;
}

Status get_pen_miter_limit(const Pen& pen, float& limit) {
  limit = pen.miter_limit();
  return Status::Ok;
}

Status set_pen_mode(Pen& pen, PenAlignment alignment) {
  if (alignment != PenAlignment::Center && alignment != PenAlignment::Inset) return Status::InvalidParameter;
  pen.set_alignment(alignment);
  return Status::Ok;
}

Status get_pen_mode(const Pen& pen, PenAlignment& alignment) {
  alignment = pen.alignment();
  return Status::Ok;
}

}  // namespace gdip
