#include "gdiplus_wrappers/gdiplus_region.h"

#include <algorithm>
#include <memory>

namespace gdiplus {

namespace {

// An answer of the region: false when nothing is held, the graphics is missing or the
// call fails.
template <class Function>
bool answer(const gdip::Region* region, const Graphics& graphics, Function&& function) {
  if (!region) return false;
  if (!graphics.get_native_handle()) return record_status(gdip::Status::InvalidParameter);
  bool result = false;
  return record_status(function(*region, result)) && result;
}

}  // namespace

GdiplusRegion GdiplusRegion::clone() const {
  GdiplusRegion copy;
  if (handle_) copy.set_native_handle(std::make_unique<gdip::Region>(handle_->copy()));
  return copy;
}

bool GdiplusRegion::create() {
  std::unique_ptr<gdip::Region> region;
  const gdip::Status s = gdip::create_region(region);
  set_native_handle(std::move(region));
  return record_status(s);
}

bool GdiplusRegion::create_rect(const gdip::RectF& rect) {
  std::unique_ptr<gdip::Region> region;
  const gdip::Status s = gdip::create_region_rect(rect, region);
  set_native_handle(std::move(region));
  return record_status(s);
}

bool GdiplusRegion::create_rect_i(const gdip::Rect& rect) {
  std::unique_ptr<gdip::Region> region;
  const gdip::Status s = gdip::create_region_rect_i(rect.x, rect.y, rect.width, rect.height, region);
  set_native_handle(std::move(region));
  return record_status(s);
}

bool GdiplusRegion::create_path(const Path& path) {
  std::unique_ptr<gdip::Region> region;
  const gdip::GraphicsPath* p = path.get_native_handle();
  const gdip::Status s = p ? gdip::create_region_path(*p, region) : gdip::Status::InvalidParameter;
  set_native_handle(std::move(region));
  return record_status(s);
}

bool GdiplusRegion::create_hrgn(const cairo_region_t* hrgn) {
  std::unique_ptr<gdip::Region> region;
  const gdip::Status s = gdip::create_region_hrgn(hrgn, region);
  set_native_handle(std::move(region));
  return record_status(s);
}

bool GdiplusRegion::create_rgn_data(std::span<const std::uint8_t> data, int size) {
  std::unique_ptr<gdip::Region> region;
  const bool fits = size >= 0 && static_cast<std::size_t>(size) <= data.size();
  const gdip::Status s = fits ? gdip::create_region_rgn_data(data.first(static_cast<std::size_t>(size)), region)
                              : gdip::Status::InvalidParameter;
  set_native_handle(std::move(region));
  return record_status(s);
}

bool GdiplusRegion::clone_region(Region& target) const {
  std::unique_ptr<gdip::Region> copy;
  const gdip::Region* region = held();
  const gdip::Status s = region ? gdip::clone_region(*region, copy) : gdip::Status::InvalidParameter;
  target.set_native_handle(std::move(copy));
  return record_status(s);
}

bool GdiplusRegion::set_infinite() {
  return act(held(), [](gdip::Region& r) { return gdip::set_infinite(r); });
}

bool GdiplusRegion::set_empty() {
  return act(held(), [](gdip::Region& r) { return gdip::set_empty(r); });
}

bool GdiplusRegion::combine_rect(const gdip::RectF& rect, gdip::CombineMode mode) {
  return act(held(), [&](gdip::Region& r) { return gdip::combine_region_rect(r, rect, mode); });
}

bool GdiplusRegion::combine_rect_i(const gdip::Rect& rect, gdip::CombineMode mode) {
  return act(held(), [&](gdip::Region& r) {
    return gdip::combine_region_rect_i(r, rect.x, rect.y, rect.width, rect.height, mode);
  });
}

bool GdiplusRegion::combine_region(const Region& other, gdip::CombineMode mode) {
  return act(held(), [&](gdip::Region& r) {
    const gdip::Region* o = other.get_native_handle();
    return o ? gdip::combine_region_region(r, *o, mode) : gdip::Status::InvalidParameter;
  });
}

bool GdiplusRegion::combine_path(const Path& path, gdip::CombineMode mode) {
  return act(held(), [&](gdip::Region& r) {
    const gdip::GraphicsPath* p = path.get_native_handle();
    return p ? gdip::combine_region_path(r, *p, mode) : gdip::Status::InvalidParameter;
  });
}

bool GdiplusRegion::translate(float dx, float dy) {
  return act(held(), [&](gdip::Region& r) { return gdip::translate_region(r, dx, dy); });
}

bool GdiplusRegion::translate_i(int dx, int dy) {
  return act(held(), [&](gdip::Region& r) { return gdip::translate_region_i(r, dx, dy); });
}

bool GdiplusRegion::transform(const Matrix& matrix) {
  return act(held(), [&](gdip::Region& r) {
    const gdip::Matrix* m = matrix.get_native_handle();
    return m ? gdip::transform_region(r, m) : gdip::Status::InvalidParameter;
  });
}

gdip::RectF GdiplusRegion::get_bounds(const Graphics& graphics) const {
  const gdip::Region* region = held();
  if (!region) return {};
  if (!graphics.get_native_handle()) {
    record_status(gdip::Status::InvalidParameter);
    return {};
  }
  gdip::RectF bounds;
  return record_status(gdip::get_region_bounds(*region, bounds)) ? bounds : gdip::RectF{};
}

gdip::Rect GdiplusRegion::get_bounds_i(const Graphics& graphics) const {
  const gdip::Region* region = held();
  if (!region) return {};
  if (!graphics.get_native_handle()) {
    record_status(gdip::Status::InvalidParameter);
    return {};
  }
  gdip::Rect bounds;
  return record_status(gdip::get_region_bounds_i(*region, bounds)) ? bounds : gdip::Rect{};
}

int GdiplusRegion::get_data_size() const {
  const gdip::Region* region = held();
  unsigned size = 0;
  if (!region || !record_status(gdip::get_region_data_size(*region, size))) return 0;
  return static_cast<int>(size);
}

std::vector<std::uint8_t> GdiplusRegion::get_data(int buffer_size, int* size_filled) const {
  const gdip::Region* region = held();
  if (!region) return {};
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::max(buffer_size, 0)), 0);
  unsigned filled = 0;
  record_status(gdip::get_region_data(*region, buffer, &filled));
  if (size_filled) *size_filled = static_cast<int>(filled);
  return buffer;
}

gdi::RegionPtr GdiplusRegion::get_hrgn(const Graphics& graphics) const {
  const gdip::Region* region = held();
  if (!region) return nullptr;
  if (!graphics.get_native_handle()) {
    record_status(gdip::Status::InvalidParameter);
    return nullptr;
  }
  gdi::RegionPtr hrgn;
  if (!record_status(gdip::get_region_hrgn(*region, hrgn))) return nullptr;
  return hrgn;
}

bool GdiplusRegion::is_empty(const Graphics& graphics) const {
  return answer(held(), graphics, [](const gdip::Region& r, bool& result) { return gdip::is_empty_region(r, result); });
}

bool GdiplusRegion::is_infinite(const Graphics& graphics) const {
  return answer(held(), graphics,
                [](const gdip::Region& r, bool& result) { return gdip::is_infinite_region(r, result); });
}

bool GdiplusRegion::is_equal(const Region& other, const Graphics& graphics) const {
  return answer(held(), graphics, [&](const gdip::Region& r, bool& result) {
    const gdip::Region* o = other.get_native_handle();
    return o ? gdip::is_equal_region(r, *o, result) : gdip::Status::InvalidParameter;
  });
}

bool GdiplusRegion::is_visible_point(const gdip::PointF& point, const Graphics& /*graphics*/) const {
  const gdip::Region* region = held();
  bool result = false;
  return region && record_status(gdip::is_visible_region_point(*region, point.x, point.y, result)) && result;
}

bool GdiplusRegion::is_visible_point_i(const gdip::Point& point, const Graphics& /*graphics*/) const {
  const gdip::Region* region = held();
  bool result = false;
  return region && record_status(gdip::is_visible_region_point_i(*region, point.x, point.y, result)) && result;
}

bool GdiplusRegion::is_visible_rect(const gdip::RectF& rect, const Graphics& /*graphics*/) const {
  const gdip::Region* region = held();
  bool result = false;
  return region &&
         record_status(gdip::is_visible_region_rect(*region, rect.x, rect.y, rect.width, rect.height, result)) &&
         result;
}

bool GdiplusRegion::is_visible_rect_i(const gdip::Rect& rect, const Graphics& /*graphics*/) const {
  const gdip::Region* region = held();
  bool result = false;
  return region &&
         record_status(gdip::is_visible_region_rect_i(*region, rect.x, rect.y, rect.width, rect.height, result)) &&
         result;
}

int GdiplusRegion::get_scans_count(const Matrix& matrix) const {
  const gdip::Region* region = held();
  if (!region) return 0;
  const gdip::Matrix* m = matrix.get_native_handle();
  if (!m) return record_status(gdip::Status::InvalidParameter);
  int count = 0;
  return record_status(gdip::get_region_scans_count(*region, count, m)) ? count : 0;
}

int GdiplusRegion::get_scans(const Matrix& matrix, std::vector<gdip::RectF>& rects) const {
  const gdip::Region* region = held();
  if (!region) return 0;
  const gdip::Matrix* m = matrix.get_native_handle();
  if (!m) return record_status(gdip::Status::InvalidParameter);
  std::vector<gdip::RectF> scans;
  if (!record_status(gdip::get_region_scans(*region, scans, m))) return 0;
  rects = std::move(scans);
  return static_cast<int>(rects.size());
}

int GdiplusRegion::get_scans_i(const Matrix& matrix, std::vector<gdip::Rect>& rects) const {
  const gdip::Region* region = held();
  if (!region) return 0;
  const gdip::Matrix* m = matrix.get_native_handle();
  if (!m) return record_status(gdip::Status::InvalidParameter);
  std::vector<cairo_rectangle_int_t> scans;
  if (!record_status(gdip::get_region_scans_i(*region, scans, m))) return 0;
  rects.clear();
  for (const auto& r : scans) rects.push_back({r.x, r.y, r.width, r.height});
  return static_cast<int>(rects.size());
}

}  // namespace gdiplus
