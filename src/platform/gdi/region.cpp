#include "platform/gdi/region.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace gdi {

namespace {

// Coordinates are kept within this distance of the origin, so widths, heights and the
// far edges cairo computes stay far from integer overflow.
constexpr int COORD_LIMIT = 1 << 27;
// The tallest rounded corner rasterised, in rows; a taller one fails like a region
// too large to hold.
constexpr int MAX_CORNER_ROWS = 1 << 16;

int clamp_coord(int v) { return std::clamp(v, -COORD_LIMIT, COORD_LIMIT); }

// The rectangle's edges clamped and put in order.
void normalise(int& left, int& top, int& right, int& bottom) {
  left = clamp_coord(left), top = clamp_coord(top), right = clamp_coord(right), bottom = clamp_coord(bottom);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

int kind_of(const cairo_region_t* r) {
  if (cairo_region_status(r) != CAIRO_STATUS_SUCCESS) return REGION_ERROR;
  const int n = cairo_region_num_rectangles(r);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RegionPtr checked(cairo_region_t* r) {
  RegionPtr owned(r);
  if (cairo_region_status(r) != CAIRO_STATUS_SUCCESS) return nullptr;
  return owned;
}

// The horizontal inset of each of the first rows of a corner: the number of pixels of
// that row left of the quarter ellipse. Rows run from the rectangle's edge inwards.
std::vector<int> corner_insets(int corner_width, int corner_height) {
  const double a = corner_width / 2.0, b = corner_height / 2.0;
  const int rows = (corner_height + 1) / 2;
  std::vector<int> insets(rows);
  for (int i = 0; i < rows; ++i) {
    const double dy = b - (i + 0.5);  // from the row's centre to the ellipse's centre
    const double t = 1.0 - (dy * dy) / (b * b);
    const double half = a * std::sqrt(std::max(t, 0.0));
    // A pixel is inside when its centre lies within the ellipse's chord of this row.
    insets[i] = std::max(0, static_cast<int>(std::ceil(a - half - 0.5 - 1e-9)));
  }
  return insets;
}

}  // namespace

RegionPtr create_rect_rgn(int left, int top, int right, int bottom) {
  normalise(left, top, right, bottom);
  if (left == right || top == bottom) return checked(cairo_region_create());
  const cairo_rectangle_int_t r{left, top, right - left, bottom - top};
  return checked(cairo_region_create_rectangle(&r));
}

RegionPtr create_rect_rgn_indirect(const Rect& rect) {
  return create_rect_rgn(rect.left, rect.top, rect.right, rect.bottom);
}

RegionPtr create_round_rect_rgn(int left, int top, int right, int bottom, int corner_width, int corner_height) {
  normalise(left, top, right, bottom);
  const int width = right - left, height = bottom - top;
  if (width == 0 || height == 0) return checked(cairo_region_create());
  const int cw = std::min(std::abs(clamp_coord(corner_width)), width);
  const int ch = std::min(std::abs(clamp_coord(corner_height)), height);
  if (cw <= 1 || ch <= 1) return create_rect_rgn(left, top, right, bottom);
  if ((ch + 1) / 2 > MAX_CORNER_ROWS) return nullptr;

  const std::vector<int> insets = corner_insets(cw, ch);
  const int rows = static_cast<int>(insets.size());
  std::vector<cairo_rectangle_int_t> rects;
  rects.reserve(2 * rows + 1);
  const auto row = [&](int y, int inset) {
    if (width - 2 * inset > 0) rects.push_back({left + inset, y, width - 2 * inset, 1});
  };
  for (int i = 0; i < rows; ++i) row(top + i, insets[i]);
  if (height - 2 * rows > 0) rects.push_back({left, top + rows, width, height - 2 * rows});
  // The bottom corners mirror the top ones; a middle row the top corners took already is skipped.
  for (int i = rows - 1; i >= 0; --i)
    if (bottom - 1 - i >= top + rows) row(bottom - 1 - i, insets[i]);
  return checked(cairo_region_create_rectangles(rects.data(), static_cast<int>(rects.size())));
}

RegionPtr create_elliptic_rgn(int left, int top, int right, int bottom) {
  normalise(left, top, right, bottom);
  return create_round_rect_rgn(left, top, right, bottom, right - left, bottom - top);
}

RegionPtr region_from_alpha(Bitmap& picture, std::uint8_t min_alpha) {
  return region_from_alpha(picture, min_alpha, {0, 0, picture.width(), picture.height()});
}

RegionPtr region_from_alpha(Bitmap& picture, std::uint8_t min_alpha, const Rect& area) {
  std::vector<cairo_rectangle_int_t> runs;
  const Rect part = intersect(area, {0, 0, picture.width(), picture.height()});
  const std::uint8_t* bits = part.empty() ? nullptr : picture.bits();
  const int left = part.left, right = part.right;
  for (int y = part.top; bits && y < part.bottom; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(bits + std::ptrdiff_t{y} * picture.stride());
    for (int x = left; x < right;) {
      while (x < right && (row[x] >> 24) < min_alpha) ++x;
      const int start = x;
      while (x < right && (row[x] >> 24) >= min_alpha) ++x;
      if (x > start) runs.push_back({start, y, x - start, 1});
    }
  }
  return RegionPtr(cairo_region_create_rectangles(runs.data(), static_cast<int>(runs.size())));
}

int combine_rgn(cairo_region_t* dest, const cairo_region_t* src1, const cairo_region_t* src2, int mode) {
  if (!dest || !src1 || (mode != RGN_COPY && !src2)) return REGION_ERROR;
  RegionPtr result(cairo_region_copy(src1));
  cairo_status_t st = cairo_region_status(result.get());
  // cairo's operations take a non-const second operand without changing it.
  cairo_region_t* other = const_cast<cairo_region_t*>(src2);
  if (st == CAIRO_STATUS_SUCCESS) {
    switch (mode) {
      case RGN_AND:
        st = cairo_region_intersect(result.get(), other);
        break;
      case RGN_OR:
        st = cairo_region_union(result.get(), other);
        break;
      case RGN_XOR:
        st = cairo_region_xor(result.get(), other);
        break;
      case RGN_DIFF:
        st = cairo_region_subtract(result.get(), other);
        break;
      case RGN_COPY:
        break;
      default:
        return REGION_ERROR;
    }
  }
  if (st != CAIRO_STATUS_SUCCESS) return REGION_ERROR;
  // dest takes the result's rectangles: emptied, then united with them.
  const cairo_rectangle_int_t nothing{0, 0, 0, 0};
  if (cairo_region_intersect_rectangle(dest, &nothing) != CAIRO_STATUS_SUCCESS ||
      cairo_region_union(dest, result.get()) != CAIRO_STATUS_SUCCESS)
    return REGION_ERROR;
  return kind_of(dest);
}

int offset_rgn(cairo_region_t* region, int dx, int dy) {
  if (!region) return REGION_ERROR;
  cairo_region_translate(region, dx, dy);
  return kind_of(region);
}

int get_rgn_box(const cairo_region_t* region, Rect& box) {
  box = {};
  if (!region) return REGION_ERROR;
  if (cairo_region_is_empty(region)) return kind_of(region);
  cairo_rectangle_int_t r;
  cairo_region_get_extents(region, &r);
  box = {r.x, r.y, r.x + r.width, r.y + r.height};
  return kind_of(region);
}

bool pt_in_region(const cairo_region_t* region, int x, int y) {
  return region && cairo_region_contains_point(region, x, y);
}

bool rect_in_region(const cairo_region_t* region, const Rect& rect) {
  if (!region) return false;
  int left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  normalise(left, top, right, bottom);
  const cairo_rectangle_int_t r{left, top, right - left, bottom - top};
  if (r.width == 0 || r.height == 0) return false;
  return cairo_region_contains_rectangle(region, &r) != CAIRO_REGION_OVERLAP_OUT;
}

bool equal_rgn(const cairo_region_t* a, const cairo_region_t* b) {
  return a && b && cairo_region_equal(a, b);
}

RegionPtr copy_rgn(const cairo_region_t* region) {
  if (!region) return nullptr;
  return checked(cairo_region_copy(region));
}

}  // namespace gdi
