#include "platform/gdi/region.h"

#include <gtest/gtest.h>

#include <limits>

#include <utility>
#include <vector>

namespace gdi {
namespace {

// The left and right (exclusive) edges of a region's pixels on row y, or {0, 0}.
std::pair<int, int> row_span(const cairo_region_t* r, int y, int from, int to) {
  int left = 0, right = 0;
  bool found = false;
  for (int x = from; x < to; ++x)
    if (pt_in_region(r, x, y)) {
      if (!found) left = x;
      found = true;
      right = x + 1;
    }
  return {left, right};
}

TEST(GdiRoundRectRegion, CornersAreCutRowByRowAndTheEdgesAreExclusive) {
  const RegionPtr r = create_round_rect_rgn(10, 20, 40, 36, 10, 10);
  ASSERT_TRUE(r);
  Rect box;
  EXPECT_EQ(get_rgn_box(r.get(), box), COMPLEXREGION);
  EXPECT_EQ(box, (Rect{10, 20, 40, 36}));

  // Corner rows get shorter towards the edge, symmetrically left and right and top and
  // bottom; rows between the corners are whole.
  int previous_inset = 0;
  for (int i = 4; i >= 0; --i) {
    const auto top = row_span(r.get(), 20 + i, 0, 60);
    const auto bottom = row_span(r.get(), 35 - i, 0, 60);
    const int inset = top.first - 10;
    SCOPED_TRACE(i);
    EXPECT_EQ(top, bottom);
    EXPECT_EQ(40 - top.second, inset);
    EXPECT_GE(inset, previous_inset);
    previous_inset = inset;
  }
  EXPECT_GE(previous_inset, 2);  // the outermost row is clearly shorter
  for (int y = 25; y < 31; ++y) EXPECT_EQ(row_span(r.get(), y, 0, 60), (std::pair{10, 40})) << y;

  // Right and bottom edges are outside.
  EXPECT_TRUE(pt_in_region(r.get(), 39, 28));
  EXPECT_FALSE(pt_in_region(r.get(), 40, 28));
  EXPECT_TRUE(pt_in_region(r.get(), 25, 35));
  EXPECT_FALSE(pt_in_region(r.get(), 25, 36));
}

TEST(GdiRoundRectRegion, SmallOrOversizedCorners) {
  // No corner is a plain rectangle; swapped edges are put in order.
  for (int corner : {0, 1}) {
    const RegionPtr r = create_round_rect_rgn(8, 6, 0, 0, corner, corner);
    Rect box;
    EXPECT_EQ(get_rgn_box(r.get(), box), SIMPLEREGION) << corner;
    EXPECT_EQ(box, (Rect{0, 0, 8, 6})) << corner;
  }
  // Corners larger than the rectangle make the inscribed ellipse.
  const RegionPtr ellipse = create_round_rect_rgn(0, 0, 20, 20, 50, 50);
  EXPECT_FALSE(pt_in_region(ellipse.get(), 0, 0));
  EXPECT_FALSE(pt_in_region(ellipse.get(), 19, 19));
  EXPECT_TRUE(pt_in_region(ellipse.get(), 10, 0));
  EXPECT_TRUE(pt_in_region(ellipse.get(), 0, 10));
  EXPECT_TRUE(pt_in_region(ellipse.get(), 19, 10));
  EXPECT_TRUE(equal_rgn(ellipse.get(), create_elliptic_rgn(0, 0, 20, 20).get()));

  Rect box{1, 2, 3, 4};
  EXPECT_EQ(get_rgn_box(create_round_rect_rgn(5, 5, 5, 9, 4, 4).get(), box), NULLREGION);
  EXPECT_EQ(box, Rect{});
}

TEST(GdiRoundRectRegion, ExtremeCoordinatesStayBounded) {
  // Edges at the ends of the integer range are clamped instead of overflowing.
  constexpr int LOW = std::numeric_limits<int>::min(), HIGH = std::numeric_limits<int>::max();
  const RegionPtr huge = create_rect_rgn(LOW, LOW, HIGH, HIGH);
  ASSERT_TRUE(huge);
  EXPECT_TRUE(pt_in_region(huge.get(), 0, 0));
  EXPECT_TRUE(rect_in_region(huge.get(), {LOW, LOW, HIGH, HIGH}));
  // A corner taller than any window is refused rather than cut row by row.
  EXPECT_FALSE(create_elliptic_rgn(LOW, LOW, HIGH, HIGH));
  EXPECT_FALSE(create_round_rect_rgn(0, 0, 10, HIGH, 10, HIGH));
}

TEST(GdiRegion, CombineModes) {
  // A = {0, 0, 6, 6}, B = {4, 4, 10, 10}; probes only in A, in both, only in B, neither.
  const std::pair<int, int> probes[] = {{1, 1}, {5, 5}, {8, 8}, {1, 8}};
  struct Case {
    int mode;
    int kind;
    bool inside[4];
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {false, true, false, false}}, {RGN_OR, COMPLEXREGION, {true, true, true, false}},
      {RGN_XOR, COMPLEXREGION, {true, false, true, false}}, {RGN_DIFF, COMPLEXREGION, {true, false, false, false}},
      {RGN_COPY, SIMPLEREGION, {true, true, false, false}},
  };
  const RegionPtr b = create_rect_rgn(4, 4, 10, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The destination is also the first source, as callers commonly do.
    RegionPtr a = create_rect_rgn(0, 0, 6, 6);
    EXPECT_EQ(combine_rgn(a.get(), a.get(), b.get(), c.mode), c.kind);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pt_in_region(a.get(), probes[i].first, probes[i].second), c.inside[i]) << i;
  }
  RegionPtr a = create_rect_rgn(0, 0, 6, 6);
  EXPECT_EQ(combine_rgn(a.get(), a.get(), b.get(), 9), REGION_ERROR);
  EXPECT_EQ(combine_rgn(a.get(), a.get(), nullptr, RGN_OR), REGION_ERROR);
  EXPECT_TRUE(pt_in_region(a.get(), 1, 1));  // unchanged by the refusals
  EXPECT_EQ(combine_rgn(a.get(), b.get(), b.get(), RGN_DIFF), NULLREGION);
}

TEST(GdiRegion, OffsetAndTests) {
  RegionPtr r = create_round_rect_rgn(0, 0, 10, 10, 4, 4);
  EXPECT_EQ(offset_rgn(r.get(), 5, -3), COMPLEXREGION);
  Rect box;
  get_rgn_box(r.get(), box);
  EXPECT_EQ(box, (Rect{5, -3, 15, 7}));
  EXPECT_TRUE(rect_in_region(r.get(), {0, 0, 6, 6}));
  EXPECT_FALSE(rect_in_region(r.get(), {15, 0, 20, 5}));
  EXPECT_EQ(offset_rgn(nullptr, 1, 1), REGION_ERROR);
  EXPECT_FALSE(pt_in_region(nullptr, 0, 0));
}

TEST(GdiRegion, FromAlphaKeepsThePixelsOpaqueEnough) {
  // A 6 x 3 picture: row 0 alpha 0, 0x3F, 0x40, 0xFF, 0x40, 0; row 1 fully transparent;
  // row 2 opaque from x = 4 to the right edge.
  Bitmap picture(6, 3);
  const std::uint32_t alphas[3][6] = {{0, 0x3F, 0x40, 0xFF, 0x40, 0}, {}, {0, 0, 0, 0, 0xFF, 0x01}};
  std::uint8_t* bits = picture.bits();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x)
      reinterpret_cast<std::uint32_t*>(bits + std::ptrdiff_t{y} * picture.stride())[x] = alphas[y][x] << 24;
  picture.mark_dirty();

  const RegionPtr quarter = region_from_alpha(picture, 0x40);
  ASSERT_TRUE(quarter);
  EXPECT_EQ(row_span(quarter.get(), 0, 0, 6), std::make_pair(2, 5));
  EXPECT_EQ(row_span(quarter.get(), 1, 0, 6), std::make_pair(0, 0));
  EXPECT_EQ(row_span(quarter.get(), 2, 0, 6), std::make_pair(4, 5));
  EXPECT_FALSE(pt_in_region(quarter.get(), 1, 0));

  // Any alpha at all: the faint pixels too, up to the right edge.
  const RegionPtr any = region_from_alpha(picture, 1);
  EXPECT_EQ(row_span(any.get(), 0, 0, 6), std::make_pair(1, 5));
  EXPECT_EQ(row_span(any.get(), 2, 0, 6), std::make_pair(4, 6));
  Rect box;
  EXPECT_EQ(get_rgn_box(any.get(), box), COMPLEXREGION);
  EXPECT_EQ(box, (Rect{1, 0, 6, 3}));
}

// Cut from a part of the picture, the region holds the same pixels as the whole
// picture's region within that part, wherever the part lies.
TEST(GdiRegion, FromAlphaInAnAreaIsTheWholeRegionClippedToIt) {
  Bitmap picture(9, 7);
  std::uint8_t* bits = picture.bits();
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x)
      reinterpret_cast<std::uint32_t*>(bits + std::ptrdiff_t{y} * picture.stride())[x] =
          ((x * 7 + y * 3) % 5 < 2 ? 0xFFu : 0u) << 24;
  picture.mark_dirty();
  const RegionPtr whole = region_from_alpha(picture, 1);
  const Rect areas[] = {{0, 0, 9, 7}, {2, 1, 6, 5}, {-3, -2, 4, 3}, {5, 4, 20, 20}, {8, 6, 9, 7},
                        {3, 3, 3, 5}, {10, 0, 12, 7}, {-5, -5, -1, -1}};
  for (const Rect& area : areas) {
    SCOPED_TRACE(::testing::Message() << area.left << "," << area.top << "," << area.right << "," << area.bottom);
    const RegionPtr part = region_from_alpha(picture, 1, area);
    ASSERT_TRUE(part);
    const RegionPtr expected = copy_rgn(whole.get());
    const RegionPtr clip = create_rect_rgn_indirect(area);
    combine_rgn(expected.get(), whole.get(), clip.get(), RGN_AND);
    EXPECT_TRUE(equal_rgn(part.get(), expected.get()));
  }
}

}  // namespace
}  // namespace gdi
