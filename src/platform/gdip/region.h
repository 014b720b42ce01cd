// Regions: the areas a Graphics may draw in.
//
// A region is a set of whole-pixel rectangles (a cairo_region_t), which covers every
// region made of rectangles and of GDI regions, under all combine modes. The infinite
// region is the rectangle GDI+ uses for it, {-4194304, -4194304, 8388608, 8388608}.
//
// Regions made from paths (rounded corners) are the planned extension: such a region
// will keep its outlines (in device space, with the combine mode each was added with)
// beside the rectangle set; Region::clip then adds those outlines to the cairo clip,
// and bounds/contains take them into account. Everything outside this class goes
// through clip(), bounds() and contains(), so that change stays inside the class.
#pragma once

#include "platform/gdip/cairo_ptr.h"
#include "platform/gdip/types.h"

#include <cairo.h>

#include <memory>

namespace gdip {

class Region {
 public:
  Region();  // infinite
  explicit Region(const RectF& rect);
  // A copy of a set of integer rectangles (a GDI region).
  explicit Region(const cairo_region_t* rectangles);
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

  Status combine(const Region& other, CombineMode mode);
  void make_infinite();
  void make_empty();
  void translate(int dx, int dy);

  // Restricts the drawing of cr to this region, within the clip cr already has.
  void clip(cairo_t* cr) const;

 private:
  explicit Region(RegionPtr rects) : rects_(std::move(rects)) {}
  RegionPtr rects_;
};

Status create_region(std::unique_ptr<Region>& out);
Status create_region_rect(const RectF& rect, std::unique_ptr<Region>& out);
// A copy of a GDI region (a set of integer rectangles); InvalidParameter for null.
Status create_region_hrgn(const cairo_region_t* hrgn, std::unique_ptr<Region>& out);
Status clone_region(const Region& region, std::unique_ptr<Region>& out);
Status set_infinite(Region& region);
Status set_empty(Region& region);
Status combine_region_rect(Region& region, const RectF& rect, CombineMode mode);
Status combine_region_region(Region& region, const Region& other, CombineMode mode);
Status is_visible_region_point(const Region& region, float x, float y, bool& result);
Status is_empty_region(const Region& region, bool& result);
Status is_infinite_region(const Region& region, bool& result);
Status get_region_bounds(const Region& region, RectF& bounds);

}  // namespace gdip
