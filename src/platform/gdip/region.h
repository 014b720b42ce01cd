// Regions: the areas a Graphics may draw in.
//
// A region is a set of whole-pixel rectangles (a cairo_region_t), which covers every
// region made of rectangles and of GDI regions, under all combine modes. A path becomes
// the pixels whose centres it covers (by its fill mode), so curved regions are kept as
// rectangles too and clipping by them stays a rectangle clip. The infinite region is
// the rectangle GDI+ uses for it, {-4194304, -4194304, 8388608, 8388608}.
#pragma once

#include "platform/gdi/region.h"
#include "platform/gdip/cairo_ptr.h"
#include "platform/gdip/matrix.h"
#include "platform/gdip/path.h"
#include "platform/gdip/rect.h"
#include "platform/gdip/types.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace gdip {

class Region {
 public:
  Region();  // infinite
  explicit Region(const RectF& rect);
  // A copy of a set of integer rectangles (a GDI region).
  explicit Region(const cairo_region_t* rectangles);
  // The pixels whose centres lie inside the path once its points are mapped by matrix.
  // A path that would take more rectangles than a region may hold leaves it empty and
  // its status OutOfMemory.
  Region(const GraphicsPath& path, const Matrix& matrix);
  Region(Region&&) noexcept = default;
  Region& operator=(Region&&) noexcept = default;
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;

  Region copy() const;

  bool is_infinite() const;
  bool is_empty() const;
  // The bounding box in pixels; {0, 0, 0, 0} when empty.
  cairo_rectangle_int_t bounds() const;
  // True when the pixel (x, y) is in the region.
  bool contains(int x, int y) const;
  const cairo_region_t* rectangles() const { return rects_.get(); }
  bool equals(const Region& other) const;
  // OutOfMemory when the region could not be made (then empty), else Ok.
  Status status() const;

  Status combine(const Region& other, CombineMode mode);
  void make_infinite();
  void make_empty();
  void translate(int dx, int dy);
  // Maps the region by the matrix: the pixels whose centres the mapped rectangles cover.
  // The infinite region stays infinite. Refused (status OutOfMemory) like a path.
  void transform(const Matrix& matrix);

  // Restricts the drawing of cr to this region (in device pixels, whatever cr's
  // transformation), within the clip cr already has.
  void clip(cairo_t* cr) const;

 private:
  explicit Region(RegionPtr rects) : rects_(std::move(rects)) {}
  RegionPtr rects_;
  bool refused_ = false;
};

Status create_region(std::unique_ptr<Region>& out);
Status create_region_rect(const RectF& rect, std::unique_ptr<Region>& out);
Status create_region_rect_i(int x, int y, int width, int height, std::unique_ptr<Region>& out);
Status create_region_path(const GraphicsPath& path, std::unique_ptr<Region>& out);
// A copy of a GDI region (a set of integer rectangles); InvalidParameter for null.
Status create_region_hrgn(const cairo_region_t* hrgn, std::unique_ptr<Region>& out);
// A region from the bytes get_region_data wrote; InvalidParameter for bytes that are
// not such data (also when they are cut short or carry more than their count).
Status create_region_rgn_data(std::span<const std::uint8_t> data, std::unique_ptr<Region>& out);
Status clone_region(const Region& region, std::unique_ptr<Region>& out);
Status set_infinite(Region& region);
Status set_empty(Region& region);
Status combine_region_rect(Region& region, const RectF& rect, CombineMode mode);
Status combine_region_rect_i(Region& region, int x, int y, int width, int height, CombineMode mode);
Status combine_region_path(Region& region, const GraphicsPath& path, CombineMode mode);
Status combine_region_region(Region& region, const Region& other, CombineMode mode);
// Moves by whole pixels (the float form rounds).
Status translate_region(Region& region, float dx, float dy);
Status translate_region_i(Region& region, int dx, int dy);
// No matrix: nothing changes.
Status transform_region(Region& region, const Matrix* matrix);
Status is_visible_region_point(const Region& region, float x, float y, bool& result);
Status is_visible_region_point_i(const Region& region, int x, int y, bool& result);
// Whether any pixel of the rectangle is in the region.
Status is_visible_region_rect(const Region& region, float x, float y, float width, float height, bool& result);
Status is_visible_region_rect_i(const Region& region, int x, int y, int width, int height, bool& result);
Status is_empty_region(const Region& region, bool& result);
Status is_infinite_region(const Region& region, bool& result);
Status is_equal_region(const Region& a, const Region& b, bool& result);
Status get_region_bounds(const Region& region, RectF& bounds);
Status get_region_bounds_i(const Region& region, Rect& bounds);
// The serialised region: a header and its rectangles.
Status get_region_data_size(const Region& region, unsigned& size);
Status get_region_data(const Region& region, std::vector<std::uint8_t>& data);
// The same into the start of buffer; InsufficientBuffer (nothing written) when it is
// shorter than the data. size_filled (may be null) receives the bytes written.
Status get_region_data(const Region& region, std::span<std::uint8_t> buffer, unsigned* size_filled);
// The rectangles of the region mapped by matrix (none: as it is), top to bottom and
// left to right within a band.
Status get_region_scans_count(const Region& region, int& count, const Matrix* matrix);
Status get_region_scans(const Region& region, std::vector<RectF>& rects, const Matrix* matrix);
Status get_region_scans_i(const Region& region, std::vector<cairo_rectangle_int_t>& rects, const Matrix* matrix);
// A GDI region equal to the region; null (with Ok) for the infinite region, which no
// GDI region holds.
Status get_region_hrgn(const Region& region, gdi::RegionPtr& hrgn);

}  // namespace gdip
