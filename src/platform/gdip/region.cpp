#include "platform/gdip/region.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gdip {

namespace {

constexpr int INFINITE_ORIGIN = -4194304;
constexpr int INFINITE_SIZE = 8388608;
constexpr int INFINITE_END = INFINITE_ORIGIN + INFINITE_SIZE;
constexpr cairo_rectangle_int_t INFINITE_RECT{INFINITE_ORIGIN, INFINITE_ORIGIN, INFINITE_SIZE, INFINITE_SIZE};

int clamp_edge(double e) {
  if (!(e >= INFINITE_ORIGIN)) return INFINITE_ORIGIN;  // NaN too
  if (e > INFINITE_END) return INFINITE_END;
  return static_cast<int>(e);
}

// A float edge as a pixel boundary: pixels whose centre lies past it are inside.
int pixel_edge(double v) { return clamp_edge(std::floor(v + 0.5)); }

// The pixels a float rectangle covers; empty for a negative or NaN size.
cairo_rectangle_int_t pixel_rect(const RectF& r) {
  if (!(r.width > 0) || !(r.height > 0) || std::isnan(r.x) || std::isnan(r.y)) return {0, 0, 0, 0};
  const int left = pixel_edge(r.x), top = pixel_edge(r.y);
  const int right = pixel_edge(double(r.x) + r.width), bottom = pixel_edge(double(r.y) + r.height);
  if (right <= left || bottom <= top) return {0, 0, 0, 0};
  return {left, top, right - left, bottom - top};
}

Status status_of(const cairo_region_t* r) {
  return cairo_region_status(r) == CAIRO_STATUS_SUCCESS ? Status::Ok : Status::OutOfMemory;
}

// The most rectangles a path may become (16 MiB of them). The rows are bounded by the
// infinite rectangle, but a path of many long crossing edges has spans that change on
// every row: such a path is refused rather than spelt out.
constexpr std::size_t MAX_RECTS = std::size_t{1} << 20;

// Scan conversion of a path into rows of pixels whose centres lie inside it. Rows with
// the same spans are gathered into one band of rectangles. Null beyond MAX_RECTS.
RegionPtr rasterise(const GraphicsPath& path, const Matrix& matrix) {
  struct Edge {
    double x0, y0, x1, y1;  // y0 < y1
    int direction;
  };
  std::vector<Edge> edges;
  double top = INFINITY, bottom = -INFINITY;
  for (const auto& polygon : path.flatten(matrix, 0.1f)) {
    const auto& p = polygon.points;
    // Every figure is filled as if closed.
    for (std::size_t i = 0; i < p.size(); ++i) {
      const PointF a = p[i], b = p[(i + 1) % p.size()];
      if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) continue;
      if (a.y == b.y) continue;
      if (a.y < b.y)
        edges.push_back({a.x, a.y, b.x, b.y, 1});
      else
        edges.push_back({b.x, b.y, a.x, a.y, -1});
      top = std::min({top, double(a.y), double(b.y)});
      bottom = std::max({bottom, double(a.y), double(b.y)});
    }
  }
  if (edges.empty()) return RegionPtr(cairo_region_create());
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

  const bool winding = path.fill_mode() == FillMode::Winding;
  // Rows whose centre can lie inside: y + 0.5 in [top, bottom).
  const int first_row = clamp_edge(std::ceil(top - 0.5)), end_row = clamp_edge(std::ceil(bottom - 0.5));
  std::vector<cairo_rectangle_int_t> rects;
  std::vector<std::pair<int, int>> band, spans;  // [left, right) pixel spans
  int band_top = first_row;
  const auto flush = [&](int band_end) {
    if (rects.size() + band.size() > MAX_RECTS) return false;
    for (const auto& [l, r] : band) rects.push_back({l, band_top, r - l, band_end - band_top});
    return true;
  };
  std::vector<Edge*> active;
  std::vector<std::pair<double, int>> crossings;
  std::size_t next = 0;
  for (int y = first_row; y < end_row; ++y) {
    const double yc = y + 0.5;
    while (next < edges.size() && edges[next].y0 <= yc) active.push_back(&edges[next++]);
    std::erase_if(active, [yc](const Edge* e) { return e->y1 <= yc; });
    crossings.clear();
    for (const Edge* e : active)
      if (e->y0 <= yc) crossings.push_back({e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->direction});
    std::sort(crossings.begin(), crossings.end());
    spans.clear();
    int count = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      count += winding ? crossings[i].second : 1;
      const bool inside = winding ? count != 0 : (count & 1) != 0;
      if (!inside) continue;
      // Pixels whose centre x + 0.5 lies in [a, b).
      const int l = clamp_edge(std::ceil(crossings[i].first - 0.5));
      const int r = clamp_edge(std::ceil(crossings[i + 1].first - 0.5));
      if (r <= l) continue;
      if (!spans.empty() && l <= spans.back().second)
        spans.back().second = std::max(spans.back().second, r);
      else
        spans.push_back({l, r});
    }
    if (spans != band) {
      if (!flush(y)) return nullptr;
      band = spans;
      band_top = y;
    }
  }
  if (!flush(end_row)) return nullptr;
  return RegionPtr(cairo_region_create_rectangles(rects.data(), static_cast<int>(rects.size())));
}

bool axis_aligned(const Matrix& m) { return m.elements()[1] == 0 && m.elements()[2] == 0; }

// The serialised form: a tag, the rectangle count, then x, y, width and height of each,
// all little-endian 32-bit words.
constexpr std::uint32_t DATA_TAG = 0x4E47525A;  // "ZRGN"
constexpr std::size_t HEADER_SIZE = 8;
constexpr std::size_t RECT_SIZE = 16;

void put_word(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t get_word(const std::uint8_t* at) {
  return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

Region transformed_copy(const Region& region, const Matrix* matrix) {
  Region copy = region.copy();
  if (matrix) copy.transform(*matrix);
  return copy;
}

}  // namespace

Region::Region() : rects_(cairo_region_create_rectangle(&INFINITE_RECT)) {}

Region::Region(const RectF& rect) {
  const cairo_rectangle_int_t r = pixel_rect(rect);
  rects_.reset(r.width > 0 ? cairo_region_create_rectangle(&r) : cairo_region_create());
}

Region::Region(const cairo_region_t* rectangles) : rects_(cairo_region_copy(rectangles)) {}

Region::Region(const GraphicsPath& path, const Matrix& matrix) : rects_(rasterise(path, matrix)) {
  if (!rects_) {
    rects_.reset(cairo_region_create());
    refused_ = true;
  }
}

Status Region::status() const { return refused_ ? Status::OutOfMemory : status_of(rects_.get()); }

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

bool Region::equals(const Region& other) const { return cairo_region_equal(rects_.get(), other.rects_.get()); }

Status Region::combine(const Region& other, CombineMode mode) {
  if (other.refused_) return Status::OutOfMemory;
  cairo_region_t* a = rects_.get();
  cairo_region_t* b = other.rects_.get();
  cairo_status_t st = CAIRO_STATUS_SUCCESS;
  switch (mode) {
    case CombineMode::Replace:
      rects_.reset(cairo_region_copy(b));
      refused_ = false;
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

void Region::make_infinite() {
  rects_.reset(cairo_region_create_rectangle(&INFINITE_RECT));
  refused_ = false;
}

void Region::make_empty() {
  rects_.reset(cairo_region_create());
  refused_ = false;
}

void Region::translate(int dx, int dy) {
  if (!is_infinite()) cairo_region_translate(rects_.get(), dx, dy);
}

void Region::transform(const Matrix& matrix) {
  if (is_infinite() || is_empty() || matrix.is_identity()) return;
  const int n = cairo_region_num_rectangles(rects_.get());
  if (axis_aligned(matrix)) {
    // Scales and moves keep rectangles rectangles: each maps to the pixels its mapped
    // edges enclose.
    std::vector<cairo_rectangle_int_t> rects;
    rects.reserve(n);
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(rects_.get(), i, &r);
      const PointF a = matrix.apply({float(r.x), float(r.y)});
      const PointF b = matrix.apply({float(r.x + r.width), float(r.y + r.height)});
      const int l = pixel_edge(std::min(a.x, b.x)), t = pixel_edge(std::min(a.y, b.y));
      const int rr = pixel_edge(std::max(a.x, b.x)), bb = pixel_edge(std::max(a.y, b.y));
      if (rr > l && bb > t) rects.push_back({l, t, rr - l, bb - t});
    }
    rects_.reset(cairo_region_create_rectangles(rects.data(), static_cast<int>(rects.size())));
    return;
  }
  GraphicsPath outline(FillMode::Winding);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(rects_.get(), i, &r);
    add_path_rectangle(outline, float(r.x), float(r.y), float(r.width), float(r.height));
  }
  rects_ = rasterise(outline, matrix);
  if (!rects_) {
    rects_.reset(cairo_region_create());
    refused_ = true;
  }
}

void Region::clip(cairo_t* cr) const {
  if (is_infinite()) return;
  cairo_matrix_t saved;
  cairo_get_matrix(cr, &saved);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  const int n = cairo_region_num_rectangles(rects_.get());
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(rects_.get(), i, &r);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  }
  cairo_clip(cr);  // with no rectangle added, an empty clip
  cairo_set_matrix(cr, &saved);
}

Status create_region(std::unique_ptr<Region>& out) {
  out = std::make_unique<Region>();
  return status_of(out->rectangles());
}

Status create_region_rect(const RectF& rect, std::unique_ptr<Region>& out) {
  out = std::make_unique<Region>(rect);
  return status_of(out->rectangles());
}

Status create_region_rect_i(int x, int y, int width, int height, std::unique_ptr<Region>& out) {
  return create_region_rect({float(x), float(y), float(width), float(height)}, out);
}

Status create_region_path(const GraphicsPath& path, std::unique_ptr<Region>& out) {
  out = std::make_unique<Region>(path, Matrix());
  return out->status();
}

Status create_region_hrgn(const cairo_region_t* hrgn, std::unique_ptr<Region>& out) {
  if (!hrgn || cairo_region_status(hrgn) != CAIRO_STATUS_SUCCESS) return Status::InvalidParameter;
  auto region = std::make_unique<Region>(hrgn);
  if (Status s = status_of(region->rectangles()); s != Status::Ok) return s;
  out = std::move(region);
  return Status::Ok;
}

Status create_region_rgn_data(std::span<const std::uint8_t> data, std::unique_ptr<Region>& out) {
  if (data.size() < HEADER_SIZE || get_word(data.data()) != DATA_TAG) return Status::InvalidParameter;
  const std::uint32_t count = get_word(data.data() + 4);
  if ((data.size() - HEADER_SIZE) / RECT_SIZE != count || (data.size() - HEADER_SIZE) % RECT_SIZE != 0)
    return Status::InvalidParameter;
  std::vector<cairo_rectangle_int_t> rects(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* at = data.data() + HEADER_SIZE + i * RECT_SIZE;
    const auto x = static_cast<std::int32_t>(get_word(at)), y = static_cast<std::int32_t>(get_word(at + 4));
    const auto w = static_cast<std::int32_t>(get_word(at + 8)), h = static_cast<std::int32_t>(get_word(at + 12));
    if (w <= 0 || h <= 0 || x < INFINITE_ORIGIN || y < INFINITE_ORIGIN || w > INFINITE_END - x ||
        h > INFINITE_END - y)
      return Status::InvalidParameter;
    rects[i] = {x, y, w, h};
  }
  RegionPtr r(cairo_region_create_rectangles(rects.data(), static_cast<int>(count)));
  if (Status s = status_of(r.get()); s != Status::Ok) return s;
  out = std::make_unique<Region>(r.get());
  return status_of(out->rectangles());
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

Status combine_region_rect_i(Region& region, int x, int y, int width, int height, CombineMode mode) {
  return combine_region_rect(region, {float(x), float(y), float(width), float(height)}, mode);
}

Status combine_region_path(Region& region, const GraphicsPath& path, CombineMode mode) {
  return region.combine(Region(path, Matrix()), mode);
}

Status combine_region_region(Region& region, const Region& other, CombineMode mode) {
  return region.combine(other, mode);
}

Status translate_region(Region& region, float dx, float dy) {
  if (!(std::fabs(dx) < 1e8f) || !(std::fabs(dy) < 1e8f)) return Status::InvalidParameter;
  region.translate(static_cast<int>(std::floor(dx + 0.5f)), static_cast<int>(std::floor(dy + 0.5f)));
  return Status::Ok;
}

Status translate_region_i(Region& region, int dx, int dy) {
  region.translate(dx, dy);
  return Status::Ok;
}

Status transform_region(Region& region, const Matrix* matrix) {
  if (matrix) region.transform(*matrix);
  return region.status();
}

Status is_visible_region_point(const Region& region, float x, float y, bool& result) {
  const double fx = std::floor(x), fy = std::floor(y);
  result = fx >= INFINITE_ORIGIN && fy >= INFINITE_ORIGIN && fx < INFINITE_END && fy < INFINITE_END &&
           region.contains(static_cast<int>(fx), static_cast<int>(fy));
  return Status::Ok;
}

Status is_visible_region_point_i(const Region& region, int x, int y, bool& result) {
  result = region.contains(x, y);
  return Status::Ok;
}

Status is_visible_region_rect(const Region& region, float x, float y, float width, float height, bool& result) {
  const cairo_rectangle_int_t r = pixel_rect({x, y, width, height});
  result = r.width > 0 && cairo_region_contains_rectangle(region.rectangles(), &r) != CAIRO_REGION_OVERLAP_OUT;
  return Status::Ok;
}

Status is_visible_region_rect_i(const Region& region, int x, int y, int width, int height, bool& result) {
  return is_visible_region_rect(region, float(x), float(y), float(width), float(height), result);
}

Status is_empty_region(const Region& region, bool& result) {
  result = region.is_empty();
  return Status::Ok;
}

Status is_infinite_region(const Region& region, bool& result) {
  result = region.is_infinite();
  return Status::Ok;
}

Status is_equal_region(const Region& a, const Region& b, bool& result) {
  result = a.equals(b);
  return Status::Ok;
}

Status get_region_bounds(const Region& region, RectF& bounds) {
  const cairo_rectangle_int_t r = region.bounds();
  bounds = {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
            static_cast<float>(r.height)};
  return Status::Ok;
}

Status get_region_bounds_i(const Region& region, Rect& bounds) {
  const cairo_rectangle_int_t r = region.bounds();
  bounds = {r.x, r.y, r.width, r.height};
  return Status::Ok;
}

Status get_region_data_size(const Region& region, unsigned& size) {
  size = static_cast<unsigned>(HEADER_SIZE + RECT_SIZE * cairo_region_num_rectangles(region.rectangles()));
  return Status::Ok;
}

Status get_region_data(const Region& region, std::vector<std::uint8_t>& data) {
  const int n = cairo_region_num_rectangles(region.rectangles());
  data.clear();
  data.reserve(HEADER_SIZE + RECT_SIZE * n);
  put_word(data, DATA_TAG);
  put_word(data, static_cast<std::uint32_t>(n));
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region.rectangles(), i, &r);
    for (int v : {r.x, r.y, r.width, r.height}) put_word(data, static_cast<std::uint32_t>(v));
  }
  return Status::Ok;
}

Status get_region_data(const Region& region, std::span<std::uint8_t> buffer, unsigned* size_filled) {
  std::vector<std::uint8_t> data;
  if (const Status s = get_region_data(region, data); s != Status::Ok) return s;
  if (buffer.size() < data.size()) return Status::InsufficientBuffer;
  std::copy(data.begin(), data.end(), buffer.begin());
  if (size_filled) *size_filled = static_cast<unsigned>(data.size());
  return Status::Ok;
}

Status get_region_scans_count(const Region& region, int& count, const Matrix* matrix) {
  count = cairo_region_num_rectangles(transformed_copy(region, matrix).rectangles());
  return Status::Ok;
}

Status get_region_scans(const Region& region, std::vector<RectF>& rects, const Matrix* matrix) {
  std::vector<cairo_rectangle_int_t> scans;
  get_region_scans_i(region, scans, matrix);
  rects.clear();
  for (const auto& r : scans) rects.push_back({float(r.x), float(r.y), float(r.width), float(r.height)});
  return Status::Ok;
}

Status get_region_scans_i(const Region& region, std::vector<cairo_rectangle_int_t>& rects, const Matrix* matrix) {
  const Region r = transformed_copy(region, matrix);
  const int n = cairo_region_num_rectangles(r.rectangles());
  rects.resize(n);
  for (int i = 0; i < n; ++i) cairo_region_get_rectangle(r.rectangles(), i, &rects[i]);
  return Status::Ok;
}

Status get_region_hrgn(const Region& region, gdi::RegionPtr& hrgn) {
  hrgn.reset();
  if (region.is_infinite()) return Status::Ok;
  hrgn = gdi::copy_rgn(region.rectangles());
  return hrgn ? Status::Ok : Status::OutOfMemory;
}

}  // namespace gdip
