// Regions: every combine mode by its scan rectangles, a rectangle with a hole, the
// serialised data round trip and its bounds, GDI regions, moves and transforms, and
// the arguments a region's questions need.
#include "gdiplus_wrappers/gdiplus_graphics_path.h"
#include "gdiplus_wrappers/gdiplus_region.h"

#include <gtest/gtest.h>

#include "wrapper_fixtures.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gdiplus {
namespace {

using gdip::CombineMode;
using gdip::Rect;
using gdip::RectF;

constexpr int OK = static_cast<int>(gdip::Status::Ok);
constexpr int INVALID_PARAMETER = static_cast<int>(gdip::Status::InvalidParameter);
constexpr int UNTOUCHED = static_cast<int>(gdip::Status::Aborted);

using zuvo_test::small_graphics;

GdiplusObject<gdip::Matrix> matrix(float m11 = 1, float m22 = 1, float dx = 0, float dy = 0) {
  GdiplusObject<gdip::Matrix> out;
  out.set_native_handle(std::make_unique<gdip::Matrix>(m11, 0.0f, 0.0f, m22, dx, dy));
  return out;
}

GdiplusRegion rect_region(const Rect& r) {
  GdiplusRegion region;
  EXPECT_TRUE(region.create_rect_i(r));
  return region;
}

std::vector<Rect> scans(const GdiplusRegion& region) {
  std::vector<Rect> rects;
  const int count = region.get_scans_i(matrix(), rects);
  EXPECT_EQ(count, static_cast<int>(rects.size()));
  return rects;
}

struct CombineCase {
  const char* name;
  std::optional<CombineMode> mode;  // none: the default
  std::vector<Rect> expected;
};

class Combine : public testing::TestWithParam<CombineCase> {};

// {0, 0, 100, 100} combined with {50, 50, 100, 100}.
TEST_P(Combine, GivesTheseScanRectangles) {
  const CombineCase& c = GetParam();
  const Rect other{50, 50, 100, 100};
  const std::vector<std::function<bool(GdiplusRegion&)>> ways = {
      [&](GdiplusRegion& r) { return c.mode ? r.combine_rect_i(other, *c.mode) : r.combine_rect_i(other); },
      [&](GdiplusRegion& r) {
        return c.mode ? r.combine_rect({50, 50, 100, 100}, *c.mode) : r.combine_rect({50, 50, 100, 100});
      },
      [&](GdiplusRegion& r) {
        const GdiplusRegion o = rect_region(other);
        return c.mode ? r.combine_region(o, *c.mode) : r.combine_region(o);
      },
      [&](GdiplusRegion& r) {
        GdiplusGraphicsPath path;
        path.create();
        path.add_rectangle_i(50, 50, 100, 100);
        return c.mode ? r.combine_path(path, *c.mode) : r.combine_path(path);
      },
  };
  for (const auto& combine : ways) {
    GdiplusRegion region = rect_region({0, 0, 100, 100});
    ASSERT_TRUE(combine(region));
    EXPECT_EQ(scans(region), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Combine,
    testing::Values(
        CombineCase{"NotGivenIntersects", {}, {{50, 50, 50, 50}}},
        CombineCase{"Replace", CombineMode::Replace, {{50, 50, 100, 100}}},
        CombineCase{"Intersect", CombineMode::Intersect, {{50, 50, 50, 50}}},
        CombineCase{"Union", CombineMode::Union, {{0, 0, 100, 50}, {0, 50, 150, 50}, {50, 100, 100, 50}}},
        CombineCase{"Xor", CombineMode::Xor, {{0, 0, 100, 50}, {0, 50, 50, 50}, {100, 50, 50, 50}, {50, 100, 100, 50}}},
        CombineCase{"Exclude", CombineMode::Exclude, {{0, 0, 100, 50}, {0, 50, 50, 50}}},
        CombineCase{"Complement", CombineMode::Complement, {{100, 50, 50, 50}, {50, 100, 100, 50}}}),
    [](const testing::TestParamInfo<CombineCase>& info) { return info.param.name; });

TEST(GdiplusRegion, RectangleMinusRectangleLeavesAFrame) {
  GdiplusRegion region = rect_region({0, 0, 30, 30});
  ASSERT_TRUE(region.combine_rect_i({10, 10, 10, 10}, CombineMode::Exclude));
  const std::vector<Rect> frame{{0, 0, 30, 10}, {0, 10, 10, 10}, {20, 10, 10, 10}, {0, 20, 30, 10}};
  EXPECT_EQ(region.get_scans_count(matrix()), 4);
  EXPECT_EQ(scans(region), frame);
  std::vector<RectF> floats;
  EXPECT_EQ(region.get_scans(matrix(), floats), 4);
  EXPECT_EQ(floats[2], (RectF{20, 10, 10, 10}));
  // Mapped by a matrix first.
  std::vector<Rect> doubled;
  EXPECT_EQ(region.get_scans_i(matrix(2, 2), doubled), 4);
  EXPECT_EQ(doubled[2], (Rect{40, 20, 20, 20}));

  const auto g = small_graphics();
  EXPECT_TRUE(region.is_visible_point({5, 15}));
  EXPECT_FALSE(region.is_visible_point_i({15, 15}));
  EXPECT_TRUE(region.is_visible_rect({12, 12, 10, 2}, g));
  EXPECT_FALSE(region.is_visible_rect_i({12, 12, 6, 6}));
  EXPECT_EQ(region.get_bounds_i(g), (Rect{0, 0, 30, 30}));
}

TEST(GdiplusRegion, TwoDisjointRectanglesGiveTwoScans) {
  GdiplusRegion region = rect_region({0, 0, 10, 10});
  ASSERT_TRUE(region.combine_rect_i({20, 0, 10, 10}, CombineMode::Union));
  std::vector<RectF> rects{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 9, 9, 9}};
  EXPECT_EQ(region.get_scans(matrix(), rects), 2);
  EXPECT_EQ(rects, (std::vector<RectF>{{0, 0, 10, 10}, {20, 0, 10, 10}}));
}

TEST(GdiplusRegion, InfiniteEmptyAndEqual) {
  const auto g = small_graphics();
  GdiplusRegion region;
  ASSERT_TRUE(region.create());
  EXPECT_TRUE(region.is_infinite(g));
  EXPECT_EQ(region.get_hrgn(g), nullptr);  // no GDI region holds it
  EXPECT_EQ(g_gdiplus_status, OK);
  ASSERT_TRUE(region.set_empty());
  EXPECT_TRUE(region.is_empty(g));
  EXPECT_FALSE(region.is_infinite(g));
  ASSERT_TRUE(region.set_infinite());
  EXPECT_FALSE(region.is_empty(g));

  GdiplusRegion a = rect_region({0, 0, 5, 5}), b = rect_region({0, 0, 5, 5});
  EXPECT_TRUE(a.is_equal(b, g));
  ASSERT_TRUE(b.translate_i(1, 0));
  EXPECT_FALSE(a.is_equal(b, g));
  ASSERT_TRUE(b.translate(-1.2f, 0));
  EXPECT_TRUE(a.is_equal(b, g));
}

TEST(GdiplusRegion, DataRoundTrips) {
  GdiplusRegion region = rect_region({0, 0, 30, 30});
  region.combine_rect_i({10, 10, 10, 10}, CombineMode::Exclude);
  const int size = region.get_data_size();
  ASSERT_GT(size, 0);
  int filled = -1;
  const std::vector<std::uint8_t> data = region.get_data(size, &filled);
  EXPECT_EQ(filled, size);
  ASSERT_EQ(data.size(), static_cast<std::size_t>(size));

  GdiplusRegion copy;
  ASSERT_TRUE(copy.create_rgn_data(data, size));
  EXPECT_TRUE(copy.is_equal(region, small_graphics()));

  const std::vector<std::uint8_t> padded = region.get_data(size + 8, &filled);
  EXPECT_EQ(filled, size);
  EXPECT_EQ(std::vector<std::uint8_t>(padded.begin(), padded.begin() + size), data);
  EXPECT_EQ(std::vector<std::uint8_t>(padded.begin() + size, padded.end()), std::vector<std::uint8_t>(8, 0));

  EXPECT_TRUE(region.get_data(0).empty());
  const std::vector<std::uint8_t> short_buffer = region.get_data(size - 1);
  EXPECT_EQ(g_gdiplus_status, static_cast<int>(gdip::Status::InsufficientBuffer));
  EXPECT_EQ(short_buffer, std::vector<std::uint8_t>(static_cast<std::size_t>(size - 1), 0));

  // A size beyond the bytes is refused; nothing past them is read.
  for (int bad : {size + 1, -1}) {
    EXPECT_FALSE(copy.create_rgn_data(data, bad));
    EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
    EXPECT_TRUE(copy.empty());
  }
  EXPECT_FALSE(copy.create_rgn_data(data, size - 4));
}

TEST(GdiplusRegion, GdiRegionsRoundTrip) {
  const auto g = small_graphics();
  GdiplusRegion region = rect_region({3, 4, 10, 20});
  region.combine_rect_i({20, 4, 5, 5}, CombineMode::Union);
  const gdi::RegionPtr hrgn = region.get_hrgn(g);
  ASSERT_NE(hrgn, nullptr);
  EXPECT_EQ(cairo_region_num_rectangles(hrgn.get()), 3);  // two bands
  GdiplusRegion back;
  ASSERT_TRUE(back.create_hrgn(hrgn.get()));
  EXPECT_TRUE(back.is_equal(region, g));
  EXPECT_FALSE(back.create_hrgn(nullptr));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
}

TEST(GdiplusRegion, PathsAndTransforms) {
  GdiplusGraphicsPath path;
  ASSERT_TRUE(path.create());
  path.add_ellipse(0, 0, 40, 20);
  GdiplusRegion region;
  ASSERT_TRUE(region.create_path(path));
  EXPECT_TRUE(region.is_visible_point({20, 10}));
  EXPECT_FALSE(region.is_visible_point({1, 1}));
  const auto g = small_graphics();
  EXPECT_EQ(region.get_bounds(g), (RectF{0, 0, 40, 20}));
  ASSERT_TRUE(region.transform(matrix(2, 1, 10, 0)));
  EXPECT_EQ(region.get_bounds(g), (RectF{10, 0, 80, 20}));
  EXPECT_FALSE(region.create_path(GdiplusGraphicsPath()));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
}

TEST(GdiplusRegion, RequiredArgumentsMustHoldSomething) {
  const GdiplusObject<gdip::Graphics> no_graphics;
  const GdiplusObject<gdip::Matrix> no_matrix;
  GdiplusRegion region = rect_region({0, 0, 10, 10});
  std::vector<Rect> rects{{1, 1, 1, 1}};
  const std::vector<std::function<bool()>> calls = {
      [&] { return region.is_empty(no_graphics); },
      [&] { return region.is_infinite(no_graphics); },
      [&] { return region.is_equal(region, no_graphics); },
      [&] { return region.get_bounds(no_graphics).width != 0; },
      [&] { return region.get_hrgn(no_graphics) != nullptr; },
      [&] { return region.get_scans_count(no_matrix) != 0; },
      [&] { return region.get_scans_i(no_matrix, rects) != 0; },
      [&] { return region.transform(no_matrix); },
      [&] { return region.combine_region(GdiplusRegion()); },
      [&] { return region.is_equal(GdiplusRegion(), small_graphics()); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    record_status(gdip::Status::Ok);
    EXPECT_FALSE(calls[i]()) << i;
    EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER) << i;
  }
  EXPECT_EQ(rects, (std::vector<Rect>{{1, 1, 1, 1}}));
  EXPECT_EQ(scans(region), (std::vector<Rect>{{0, 0, 10, 10}}));
}

TEST(GdiplusRegion, CopiesAreIndependent) {
  auto region = std::make_unique<GdiplusRegion>(rect_region({0, 0, 10, 10}));
  GdiplusRegion copied, cloned = region->clone();
  ASSERT_TRUE(region->clone_region(copied));
  region->set_empty();
  region.reset();
  for (const GdiplusRegion* r : {&copied, &cloned}) EXPECT_EQ(scans(*r), (std::vector<Rect>{{0, 0, 10, 10}}));
}

TEST(GdiplusRegion, EmptyWrapperRefusesEverything) {
  GdiplusRegion region;
  record_status(static_cast<gdip::Status>(UNTOUCHED));
  EXPECT_FALSE(region.delete_region());
  EXPECT_EQ(g_gdiplus_status, UNTOUCHED);
  EXPECT_FALSE(region.combine_rect({0, 0, 1, 1}));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  EXPECT_EQ(region.get_data_size(), 0);
  EXPECT_TRUE(region.get_data(16).empty());
  std::vector<Rect> rects{{1, 1, 1, 1}};
  EXPECT_EQ(region.get_scans_i(matrix(), rects), 0);
  EXPECT_EQ(rects.size(), 1u);
}

}  // namespace
}  // namespace gdiplus
