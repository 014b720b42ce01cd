#include "platform/gdip/gdip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace gdip {
namespace {

std::unique_ptr<Region> path_region(const GraphicsPath& path) {
  std::unique_ptr<Region> r;
  EXPECT_EQ(create_region_path(path, r), Status::Ok);
  return r;
}

bool contains(const Region& r, int x, int y) {
  bool inside = false;
  is_visible_region_point_i(r, x, y, inside);
  return inside;
}

TEST(GdipRegionFromPath, HoldsThePixelsWhoseCentresThePathCovers) {
  GraphicsPath ellipse;
  add_path_ellipse(ellipse, 2, 3, 30, 16);
  const auto r = path_region(ellipse);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 36; ++x) {
      const double u = (x + 0.5 - 17) / 15, v = (y + 0.5 - 11) / 8, e = u * u + v * v;
      if (std::fabs(e - 1) < 0.06) continue;  // too close to the curve to call
      EXPECT_EQ(contains(*r, x, y), e < 1) << x << "," << y;
    }
  // Kept as rectangles: one band per distinct row at most.
  int scans = 0;
  get_region_scans_count(*r, scans, nullptr);
  EXPECT_GT(scans, 1);
  EXPECT_LE(scans, 16);

  // The fill mode decides about overlaps; open figures are filled as if closed.
  GraphicsPath two;
  add_path_rectangle(two, 0, 0, 10, 10);
  add_path_rectangle(two, 5, 0, 10, 10);
  EXPECT_FALSE(contains(*path_region(two), 7, 5));
  set_path_fill_mode(two, FillMode::Winding);
  EXPECT_TRUE(contains(*path_region(two), 7, 5));
  GraphicsPath triangle;
  const PointF open[] = {{0, 0}, {20, 0}, {0, 20}};
  add_path_line2(triangle, open);
  EXPECT_TRUE(contains(*path_region(triangle), 3, 3));
  EXPECT_FALSE(contains(*path_region(triangle), 15, 15));
  EXPECT_TRUE(path_region(GraphicsPath())->is_empty());
}

TEST(GdipRegionFromPath, APathWhoseSpansChangeOnEveryRowIsRefused) {
  // Thin slanted bars across the whole infinite height: each row has its own spans,
  // far more rectangles than a region holds.
  GraphicsPath fan;
  for (int i = 0; i < 32; ++i) {
    const float x = i * 8.0f;
    const PointF bar[] = {{x, -4e6f}, {x + 4, -4e6f}, {x + 4 + 8e6f, 4e6f}, {x + 8e6f, 4e6f}};
    add_path_polygon(fan, bar);
  }
  std::unique_ptr<Region> r;
  EXPECT_EQ(create_region_path(fan, r), Status::OutOfMemory);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->is_empty());
  std::unique_ptr<Region> clip;
  create_region(clip);
  EXPECT_EQ(combine_region_path(*clip, fan, CombineMode::Intersect), Status::OutOfMemory);
  bool infinite = false;
  is_infinite_region(*clip, infinite);
  EXPECT_TRUE(infinite);  // unchanged
}

TEST(GdipRegionFromPath, RoundedRectangleScansAreShorterAtTheCorners) {
  GraphicsPath rounded;
  add_path_arc(rounded, 0, 0, 8, 8, 180, 90);
  add_path_arc(rounded, 22, 0, 8, 8, 270, 90);
  add_path_arc(rounded, 22, 12, 8, 8, 0, 90);
  add_path_arc(rounded, 0, 12, 8, 8, 90, 90);
  close_path_figure(rounded);
  std::vector<RectF> scans;
  ASSERT_EQ(get_region_scans(*path_region(rounded), scans, nullptr), Status::Ok);
  ASSERT_GE(scans.size(), 3u);
  // Top to bottom, the first band narrower than the middle one, the bands meeting.
  const RectF& first = scans.front();
  const RectF* middle = nullptr;
  for (const RectF& s : scans)
    if (s.y <= 10 && s.y + s.height > 10) middle = &s;
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(first.y, 0);
  EXPECT_GT(first.x, 0);
  EXPECT_LT(first.width, middle->width);
  EXPECT_EQ(*middle, (RectF{0, middle->y, 30, middle->height}));
  EXPECT_EQ(scans.back().y + scans.back().height, 20);
  for (std::size_t i = 1; i < scans.size(); ++i) EXPECT_GE(scans[i].y, scans[i - 1].y);
}

TEST(GdipRegion, CombineWithPathsAndCompare) {
  std::unique_ptr<Region> r;
  create_region_rect({0, 0, 20, 20}, r);
  GraphicsPath circle;
  add_path_ellipse(circle, 10, 10, 20, 20);
  ASSERT_EQ(combine_region_path(*r, circle, CombineMode::Intersect), Status::Ok);
  EXPECT_TRUE(contains(*r, 18, 18));
  EXPECT_FALSE(contains(*r, 11, 11));  // outside the circle
  EXPECT_FALSE(contains(*r, 25, 25));  // outside the rectangle
  ASSERT_EQ(combine_region_path(*r, circle, CombineMode::Xor), Status::Ok);
  EXPECT_FALSE(contains(*r, 18, 18));
  EXPECT_TRUE(contains(*r, 25, 25));

  std::unique_ptr<Region> a, b;
  create_region_rect({0, 0, 5, 5}, a);
  create_region_rect_i(0, 0, 5, 5, b);
  bool equal = false;
  is_equal_region(*a, *b, equal);
  EXPECT_TRUE(equal);
  translate_region(*b, 0.6f, -0.4f);  // rounded to whole pixels
  RectF bounds;
  get_region_bounds(*b, bounds);
  EXPECT_EQ(bounds, (RectF{1, 0, 5, 5}));
  is_equal_region(*a, *b, equal);
  EXPECT_FALSE(equal);
  bool visible = false;
  is_visible_region_rect(*a, 4, 4, 3, 3, visible);
  EXPECT_TRUE(visible);
  is_visible_region_rect(*a, 5, 0, 3, 3, visible);
  EXPECT_FALSE(visible);
}

TEST(GdipRegion, TransformedByAMatrix) {
  std::unique_ptr<Region> r;
  create_region_rect({1, 1, 2, 3}, r);
  const Matrix scale(2, 0, 0, 2, 0, 0);
  ASSERT_EQ(transform_region(*r, &scale), Status::Ok);
  RectF bounds;
  get_region_bounds(*r, bounds);
  EXPECT_EQ(bounds, (RectF{2, 2, 4, 6}));
  Matrix quarter;
  quarter.rotate(90, MatrixOrder::Prepend);
  transform_region(*r, &quarter);  // (x, y) becomes (-y, x)
  get_region_bounds(*r, bounds);
  EXPECT_EQ(bounds, (RectF{-8, 2, 6, 4}));
  int scans = 0;
  get_region_scans_count(*r, scans, nullptr);
  EXPECT_EQ(scans, 1);
  get_region_scans_count(*r, scans, &scale);  // of the transformed copy; r stays
  EXPECT_EQ(scans, 1);
  get_region_bounds(*r, bounds);
  EXPECT_EQ(bounds, (RectF{-8, 2, 6, 4}));

  std::unique_ptr<Region> infinite;
  create_region(infinite);
  transform_region(*infinite, &scale);
  bool is_infinite = false;
  is_infinite_region(*infinite, is_infinite);
  EXPECT_TRUE(is_infinite);
}

TEST(GdipRegion, DataRoundTripsAndBadDataIsRefused) {
  std::unique_ptr<Region> r;
  create_region_rect({0, 0, 10, 10}, r);
  combine_region_rect(*r, {20, 5, 4, 4}, CombineMode::Union);
  std::vector<std::uint8_t> data;
  ASSERT_EQ(get_region_data(*r, data), Status::Ok);
  unsigned size = 0;
  get_region_data_size(*r, size);
  EXPECT_EQ(size, data.size());

  std::unique_ptr<Region> copy;
  ASSERT_EQ(create_region_rgn_data(data, copy), Status::Ok);
  bool equal = false;
  is_equal_region(*r, *copy, equal);
  EXPECT_TRUE(equal);

  // Cut short, with bytes beyond its rectangles, with a bad tag, or with an empty
  // rectangle: refused, and nothing made.
  std::vector<std::vector<std::uint8_t>> bad = {{}, data, data, data, data};
  bad[1].pop_back();
  bad[2].push_back(0);
  bad[3][0] ^= 0xFF;
  bad[4][16] = 0;  // the first rectangle's width
  bad[4][17] = bad[4][18] = bad[4][19] = 0;
  for (std::size_t i = 0; i < bad.size(); ++i) {
    std::unique_ptr<Region> out;
    EXPECT_EQ(create_region_rgn_data(bad[i], out), Status::InvalidParameter) << i;
    EXPECT_EQ(out, nullptr) << i;
  }
}

TEST(GdipRegion, GdiRegionsOfRegions) {
  std::unique_ptr<Region> r;
  create_region_rect({2, 3, 4, 5}, r);
  gdi::RegionPtr hrgn;
  ASSERT_EQ(get_region_hrgn(*r, hrgn), Status::Ok);
  ASSERT_TRUE(hrgn);
  gdi::Rect box;
  EXPECT_EQ(gdi::get_rgn_box(hrgn.get(), box), gdi::SIMPLEREGION);
  EXPECT_EQ(box, (gdi::Rect{2, 3, 6, 8}));

  // No GDI region holds the infinite region.
  std::unique_ptr<Region> infinite;
  create_region(infinite);
  EXPECT_EQ(get_region_hrgn(*infinite, hrgn), Status::Ok);
  EXPECT_EQ(hrgn, nullptr);
}

}  // namespace
}  // namespace gdip
