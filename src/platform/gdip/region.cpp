#include "platform/gdip/region.h"

#include <cmath>

namespace gdip {

namespace {

constexpr int INFINITE_ORIGIN = -4194304;
constexpr int INFINITE_SIZE = 8388608;
constexpr cairo_rectangle_int_t INFINITE_RECT{INFINITE_ORIGIN, INFINITE_ORIGIN, INFINITE_SIZE, INFINITE_SIZE};

// A float edge as a pixel boundary: pixels whose centre lies past it are inside.
int pixel_edge(float v) {
  const double e = std::floor(static_cast<double>(v) + 0.5);
  if (e < INFINITE_ORIGIN) return INFINITE_ORIGIN;
  if (e > INFINITE_ORIGIN + INFINITE_SIZE) return INFINITE_ORIGIN + INFINITE_SIZE;
  return static_cast<int>(e);
}

// The pixels a float rectangle covers; empty for a negative or NaN size.
cairo_rectangle_int_t pixel_rect(const RectF& r) {
  if (!(r.width > 0) || !(r.height > 0) || std::isnan(r.x) || std::isnan(r.y)) return {0, 0, 0, 0};
  const int left = pixel_edge(r.x), top = pixel_edge(r.y);
  const int right = pixel_edge(r.x + r.width), bottom = pixel_edge(r.y + r.height);
  if (right <= left || bottom <= top) return {0, 0, 0, 0};
  return {left, top, right - left, bottom - top};
}

Status status_of(const cairo_region_t* r) {
  return cairo_region_status(r) == CAIRO_STATUS_SUCCESS ? Status::Ok : Status::OutOfMemory;
}

}  // namespace

Region::Region() : rects_(cairo_region_create_rectangle(&INFINITE_RECT)) {}

Region::Region(const RectF& rect) {
  const cairo_rectangle_int_t r = pixel_rect(rect);
  rects_.reset(r.width > 0 ? cairo_region_create_rectangle(&r) : cairo_region_create());
}

Region::Region(const cairo_region_t* rectangles)
    : rects_(cairo_region_copy(rectangles)) {}

Region Region::copy() const { return Region(RegionPtr(cairo_region_copy(rects_.get()))); }

bool Region::is_infinite() const {
  return cairo_region_contains_rectangle(rects_.get(), &INFINITE_RECT) == CAIRO_REGION_OVERLAP_IN;
}

bool Region::is_empty() const { return cairo_region_is_empty(rects_.get()); }

cairo_rectangle_int_t Region::bounds() const {
  cairo_rectangle_int_t r{0, 0, 0, 0};
  if (!is_empty()) cairo_region_get_extents(rects_.get(), &r);
  return r;
}

bool Region::contains(int x, int y) const { return cairo_region_contains_point(rects_.get(), x, y); }

Status Region::combine(const Region& other, CombineMode mode) {
  cairo_region_t* a = rects_.get();
  cairo_region_t* b = other.rects_.get();
  cairo_status_t st = CAIRO_STATUS_SUCCESS;
  switch (mode) {
    case CombineMode::Replace:
      rects_.reset(cairo_region_copy(b));
      return status_of(rects_.get());
    case CombineMode::Intersect:
      st = cairo_region_intersect(a, b);
      break;
    case CombineMode::Union:
      st = cairo_region_union(a, b);
      break;
    case CombineMode::Xor:
      st = cairo_region_xor(a, b);
      break;
    case CombineMode::Exclude:
      st = cairo_region_subtract(a, b);
      break;
    case CombineMode::Complement: {
      RegionPtr result(cairo_region_copy(b));
      st = cairo_region_subtract(result.get(), a);
      if (st == CAIRO_STATUS_SUCCESS) rects_ = std::move(result);
      break;
    }
    default:
      return Status::InvalidParameter;
  }
  return st == CAIRO_STATUS_SUCCESS ? Status::Ok : Status::OutOfMemory;
}

void Region::make_infinite() { rects_.reset(cairo_region_create_rectangle(&INFINITE_RECT)); }

void Region::make_empty() { rects_.reset(cairo_region_create()); }

void Region::translate(int dx, int dy) {
  if (!is_infinite()) cairo_region_translate(rects_.get(), dx, dy);
}

void Region::clip(cairo_t* cr) const {
  if (is_infinite()) return;
  const int n = cairo_region_num_rectangles(rects_.get());
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(rects_.get(), i, &r);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  }
  cairo_clip(cr);  // with no rectangle added, an empty clip
}

Status create_region(std::unique_ptr<Region>& out) {
  out = std::make_unique<Region>();
  return status_of(out->rectangles());
}

Status create_region_rect(const RectF& rect, std::unique_ptr<Region>& out) {
  out = std::make_unique<Region>(rect);
  return status_of(out->rectangles());
}

Status create_region_hrgn(const cairo_region_t* hrgn, std::unique_ptr<Region>& out) {
  if (!hrgn || cairo_region_status(hrgn) != CAIRO_STATUS_SUCCESS) return Status::InvalidParameter;
  auto region = std::make_unique<Region>(hrgn);
  if (Status s = status_of(region->rectangles()); s != Status::Ok) return s;
  out = std::move(region);
  return Status::Ok;
}

Status clone_region(const Region& region, std::unique_ptr<Region>& out) {
  out = std::make_unique<Region>(region.copy());
  return status_of(out->rectangles());
}

Status set_infinite(Region& region) {
  region.make_infinite();
  return status_of(region.rectangles());
}

Status set_empty(Region& region) {
  region.make_empty();
  return status_of(region.rectangles());
}

Status combine_region_rect(Region& region, const RectF& rect, CombineMode mode) {
  return region.combine(Region(rect), mode);
}

Status combine_region_region(Region& region, const Region& other, CombineMode mode) {
  return region.combine(other, mode);
}

Status is_visible_region_point(const Region& region, float x, float y, bool& result) {
  const double fx = std::floor(x), fy = std::floor(y);
  result = fx >= INFINITE_ORIGIN && fy >= INFINITE_ORIGIN && fx < INFINITE_ORIGIN + INFINITE_SIZE &&
           fy < INFINITE_ORIGIN + INFINITE_SIZE && region.contains(static_cast<int>(fx), static_cast<int>(fy));
  return Status::Ok;
}

Status is_empty_region(const Region& region, bool& result) {
  result = region.is_empty();
  return Status::Ok;
}

Status is_infinite_region(const Region& region, bool& result) {
  result = region.is_infinite();
  return Status::Ok;
}

Status get_region_bounds(const Region& region, RectF& bounds) {
  const cairo_rectangle_int_t r = region.bounds();
  bounds = {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
            static_cast<float>(r.height)};
  return Status::Ok;
}

}  // namespace gdip
