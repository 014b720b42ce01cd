// Helpers shared by the files that implement Graphics (graphics.cpp, graphics_fill.cpp,
// graphics_outline.cpp, graphics_text.cpp, graphics_image.cpp): coordinate limits,
// argument checks, conversions, and the path builders fills and outlines take.
// Private to those files; not part of the gdip interface.
#pragma once

#include "platform/gdip/graphics.h"
#include "platform/gdip/path_internal.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <vector>

namespace gdip::graphics_internal {

using path_internal::all_finite;
using path_internal::finite;
using path_internal::to_float;

// Device coordinates are kept within this distance of the origin, so sums of
// positions and sizes stay far from integer overflow.
inline constexpr double LIMIT = 1 << 24;

inline cairo_rectangle_int_t intersect(const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return {0, 0, 0, 0};
  return {left, top, right - left, bottom - top};
}

// Rectangles for a fill or outline: at least one, every value finite.
inline bool valid_rects(std::span<const RectF> rects) {
  if (rects.empty()) return false;
  for (const RectF& r : rects)
    if (!finite({r.x, r.y, r.width, r.height})) return false;
  return true;
}

// The bounding box of a box of cr's user space, in device space.
inline void user_box_to_device(cairo_t* cr, double& x1, double& y1, double& x2, double& y2) {
  double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
  double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  for (int i = 0; i < 4; ++i) {
    cairo_user_to_device(cr, &xs[i], &ys[i]);
    l = std::min(l, xs[i]);
    t = std::min(t, ys[i]);
    r = std::max(r, xs[i]);
    b = std::max(b, ys[i]);
  }
  x1 = l, y1 = t, x2 = r, y2 = b;
}

inline RectF to_rect_f(const Rect& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width), static_cast<float>(r.height)};
}

inline std::vector<RectF> to_float(std::span<const Rect> rects) {
  std::vector<RectF> out;
  out.reserve(rects.size());
  for (const Rect& r : rects) out.push_back(to_rect_f(r));
  return out;
}

using Build = std::function<void(cairo_t*)>;

inline Build path_builder(const GraphicsPath& path) {
  return [&path](cairo_t* cr) { path.append_to(cr); };
}

// A region given in world coordinates, in device pixels.
inline Region to_device(const Graphics& graphics, const Region& region) {
  Region r = region.copy();
  r.transform(graphics.world_transform());
  return r;
}

}  // namespace gdip::graphics_internal
