#include "ui_core/framework.h"

namespace ui {

gdi::Rect float_rect_to_rect(const RectF& r) {
  return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.width),
          static_cast<int>(r.y + r.height)};
}

RectF rect_to_float_rect(const gdi::Rect& r) {
  return {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right - r.left),
          static_cast<float>(r.bottom - r.top)};
}

bool point_in_rect_f(const RectF& r, int x, int y) {
  return x - r.x >= -RECT_TOLERANCE && y - r.y >= -RECT_TOLERANCE && !(x - (r.x + r.width) >= -RECT_TOLERANCE) &&
         !(y - (r.y + r.height) >= -RECT_TOLERANCE);
}

bool rects_intersect(const RectF& a, const RectF& b) {
  return a.x - (b.x + b.width) < -RECT_TOLERANCE && (a.x + a.width) - b.x > RECT_TOLERANCE &&
         (a.y + a.height) - b.y > RECT_TOLERANCE && a.y - (b.y + b.height) < -RECT_TOLERANCE;
}

HostWindow* host_of_window(Hwnd window) {
  if (!win::is_window(window)) return nullptr;
  return reinterpret_cast<HostWindow*>(win::get_prop(window, HOST_PROPERTY));
}

}  // namespace ui
