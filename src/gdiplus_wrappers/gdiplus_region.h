// A region: an area of whole pixels built from rectangles, paths, a GDI region or
// serialised data, combined with other areas, moved and transformed; asked for its
// bounds, data, an equal GDI region, emptiness, infinity, equality, containment and
// its scan rectangles.
//
// Operations follow the shapes of gdiplus_object.h; every operation on a wrapper that
// holds no region is an InvalidParameter. Point and rectangle records are
// gdip::PointF, gdip::Point, gdip::RectF and gdip::Rect.
//
// Argument objects: other regions, paths, and graphics and matrices (any GdiplusObject
// of that kind). The graphics of the hit tests is optional; every other graphics and
// matrix argument is required, and one that holds nothing is an InvalidParameter.
#pragma once

#include "gdiplus_wrappers/gdiplus_object.h"

#include <cstdint>
#include <span>
#include <vector>

namespace gdiplus {

class GdiplusRegion : public GdiplusObject<gdip::Region> {
 public:
  GdiplusRegion() = default;

  // A wrapper holding a copy of the region (empty when this one holds none). Stores no
  // status.
  GdiplusRegion clone() const;

  // ---- Life ----
  // Releases the region: true when Ok; nothing held: false, status word untouched.
  bool delete_region() { return release_native(); }
  // Each create holds the new region and releases the one held before (also on
  // failure, which leaves the wrapper empty). create: the infinite region.
  bool create();
  bool create_rect(const gdip::RectF& rect);
  bool create_rect_i(const gdip::Rect& rect);
  bool create_path(const Path& path);
  // A copy of the GDI region (InvalidParameter for null).
  bool create_hrgn(const cairo_region_t* region);
  // From the first size bytes of data, as get_data wrote them. A size beyond the data
  // (or negative) is an InvalidParameter: nothing past the data is read.
  bool create_rgn_data(std::span<const std::uint8_t> data, int size);
  // A copy of the region into target (which releases what it held, also on failure).
  bool clone_region(Region& target) const;

  // ---- Changes ----
  bool set_infinite();
  bool set_empty();
  // Combine modes not given: intersect.
  bool combine_rect(const gdip::RectF& rect, gdip::CombineMode mode = gdip::CombineMode::Intersect);
  bool combine_rect_i(const gdip::Rect& rect, gdip::CombineMode mode = gdip::CombineMode::Intersect);
  bool combine_region(const Region& other, gdip::CombineMode mode = gdip::CombineMode::Intersect);
  bool combine_path(const Path& path, gdip::CombineMode mode = gdip::CombineMode::Intersect);
  bool translate(float dx, float dy);
  bool translate_i(int dx, int dy);
  bool transform(const Matrix& matrix);

  // ---- Questions ----
  // The bounding box; zeros when the call fails.
  gdip::RectF get_bounds(const Graphics& graphics) const;
  gdip::Rect get_bounds_i(const Graphics& graphics) const;
  // The bytes get_data needs; 0 on failure.
  int get_data_size() const;
  // buffer_size bytes: the serialised region followed by zeros (InsufficientBuffer,
  // all zeros, when buffer_size is below the data's size; empty for a size not above
  // 0). size_filled (when given) receives the bytes written.
  std::vector<std::uint8_t> get_data(int buffer_size, int* size_filled = nullptr) const;
  // A new GDI region equal to the region; null when the call fails and for the
  // infinite region, which no GDI region holds.
  gdi::RegionPtr get_hrgn(const Graphics& graphics) const;
  // Answers (false also when the call fails).
  bool is_empty(const Graphics& graphics) const;
  bool is_infinite(const Graphics& graphics) const;
  bool is_equal(const Region& other, const Graphics& graphics) const;
  bool is_visible_point(const gdip::PointF& point, const Graphics& graphics = {}) const;
  bool is_visible_point_i(const gdip::Point& point, const Graphics& graphics = {}) const;
  bool is_visible_rect(const gdip::RectF& rect, const Graphics& graphics = {}) const;
  bool is_visible_rect_i(const gdip::Rect& rect, const Graphics& graphics = {}) const;
  // The scan rectangles of the region mapped by the matrix: their number, and with
  // get_scans the rectangles themselves, top to bottom and left to right (rects left
  // as it was when the call fails).
  int get_scans_count(const Matrix& matrix) const;
  int get_scans(const Matrix& matrix, std::vector<gdip::RectF>& rects) const;
  int get_scans_i(const Matrix& matrix, std::vector<gdip::Rect>& rects) const;
};

}  // namespace gdiplus
