// Helpers shared by the files that implement GraphicsPath (path.cpp, path_shapes.cpp,
// path_outline.cpp): the constant π, argument checks and point conversions. The checks
// and conversions also serve Graphics (through graphics_internal.h) and the brushes.
// Private to those files; not part of the gdip interface.
#pragma once

#include "platform/gdip/path.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <span>
#include <vector>

namespace gdip::path_internal {

inline constexpr double PI = std::numbers::pi;

inline bool finite_point(PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

inline bool all_finite(std::span<const PointF> points) { return std::all_of(points.begin(), points.end(), finite_point); }

inline bool finite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

inline std::vector<PointF> to_float(std::span<const Point> points) {
  std::vector<PointF> out;
  out.reserve(points.size());
  for (const Point& p : points) out.push_back({float(p.x), float(p.y)});
  return out;
}

}  // namespace gdip::path_internal
