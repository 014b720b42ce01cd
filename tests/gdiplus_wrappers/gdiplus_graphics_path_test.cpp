// Graphics paths: building figures, rounded rectangles, point and type data and their
// round trip, text outlines, widening, outlines, warping, bounds and hit tests.
#include "gdiplus_wrappers/gdiplus_font_family.h"
#include "gdiplus_wrappers/gdiplus_graphics_path.h"
#include "gdiplus_wrappers/gdiplus_region.h"
#include "gdiplus_wrappers/gdiplus_string_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace gdiplus {
namespace {

using gdip::PointF;
using gdip::RectF;

constexpr int OK = static_cast<int>(gdip::Status::Ok);
constexpr int INVALID_PARAMETER = static_cast<int>(gdip::Status::InvalidParameter);
constexpr int UNTOUCHED = static_cast<int>(gdip::Status::Aborted);

GdiplusObject<gdip::Pen> pen(float width, gdip::LineCap cap = gdip::LineCap::Flat,
                             gdip::LineJoin join = gdip::LineJoin::Miter) {
  std::unique_ptr<gdip::Pen> p;
  EXPECT_EQ(gdip::create_pen1(0xFF000000, width, gdip::Unit::World, p), gdip::Status::Ok);
  p->set_start_cap(cap);
  p->set_end_cap(cap);
  p->set_line_join(join);
  GdiplusObject<gdip::Pen> out;
  out.set_native_handle(std::move(p));
  return out;
}

GdiplusObject<gdip::Matrix> matrix(float m11, float m12, float m21, float m22, float dx, float dy) {
  GdiplusObject<gdip::Matrix> out;
  out.set_native_handle(std::make_unique<gdip::Matrix>(m11, m12, m21, m22, dx, dy));
  return out;
}

GdiplusGraphicsPath new_path(gdip::FillMode mode = gdip::FillMode::Alternate) {
  GdiplusGraphicsPath path;
  EXPECT_TRUE(path.create(mode));
  return path;
}

PathDataRecord data_of(const GdiplusGraphicsPath& path) {
  PathDataRecord data;
  path.get_data(data);
  return data;
}

void expect_rect_near(const RectF& actual, const RectF& expected, float tolerance = 0.01f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.width, expected.width, tolerance);
  EXPECT_NEAR(actual.height, expected.height, tolerance);
}

// The number of figures: points whose type starts one.
int figures(const PathDataRecord& data) {
  return static_cast<int>(std::count_if(data.types.begin(), data.types.end(), [](std::uint8_t t) {
    return (t & gdip::PATH_POINT_TYPE_MASK) == gdip::PATH_POINT_TYPE_START;
  }));
}

TEST(GdiplusGraphicsPath, FiguresBoundsAndTypes) {
  GdiplusGraphicsPath path;
  EXPECT_TRUE(path.create());
  EXPECT_EQ(path.get_fill_mode(), gdip::FillMode::Alternate);
  ASSERT_TRUE(path.add_rectangle(10, 20, 30, 40));
  ASSERT_TRUE(path.add_line(0, 0, 5, 5));
  EXPECT_EQ(path.get_point_count(), 6);
  std::vector<std::uint8_t> types;
  ASSERT_TRUE(path.get_types(types));
  EXPECT_EQ(types, (std::vector<std::uint8_t>{0, 1, 1, 0x81, 0, 1}));
  expect_rect_near(path.get_world_bounds(), {0, 0, 40, 60});
  EXPECT_EQ(path.get_last_point(), (PointF{5, 5}));
  expect_rect_near(path.get_world_bounds(matrix(2, 0, 0, 1, 100, 0)), {100, 0, 80, 60});
  expect_rect_near(path.get_world_bounds({}, pen(4)), {-2, -2, 44, 64});

  ASSERT_TRUE(path.transform(matrix(1, 0, 0, 1, -10, -20)));
  EXPECT_EQ(path.get_last_point(), (PointF{-5, -15}));
  ASSERT_TRUE(path.reset());
  EXPECT_EQ(path.get_point_count(), 0);
  EXPECT_EQ(path.get_last_point(), (PointF{}));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
}

TEST(GdiplusGraphicsPath, RoundedRectangleIsFourCornerArcs) {
  GdiplusGraphicsPath rounded = new_path();
  ASSERT_TRUE(rounded.add_rounded_rectangle(0, 0, 100, 50, 20));
  GdiplusGraphicsPath arcs = new_path();
  arcs.add_arc(80, 0, 20, 10, 270, 90);
  arcs.add_arc(80, 40, 20, 10, 0, 90);
  arcs.add_arc(0, 40, 20, 10, 90, 90);
  arcs.add_arc(0, 0, 20, 10, 180, 90);
  arcs.close_figure();
  const PathDataRecord a = data_of(rounded), b = data_of(arcs);
  EXPECT_EQ(a.points, b.points);
  EXPECT_EQ(a.types, b.types);
  EXPECT_TRUE(a.types.back() & gdip::PATH_POINT_TYPE_CLOSE_SUBPATH);
  expect_rect_near(rounded.get_world_bounds(), {0, 0, 100, 50});
}

TEST(GdiplusGraphicsPath, RoundedRectanglePercentIsClamped) {
  struct Case {
    int percent, same_as;
  };
  for (const Case c : {Case{0, 1}, Case{-7, 1}, Case{250, 100}}) {
    GdiplusGraphicsPath a = new_path(), b = new_path();
    ASSERT_TRUE(a.add_rounded_rectangle(5, 5, 200, 80, c.percent));
    ASSERT_TRUE(b.add_rounded_rectangle(5, 5, 200, 80, c.same_as));
    EXPECT_EQ(data_of(a).points, data_of(b).points) << c.percent;
  }
  GdiplusGraphicsPath tiny = new_path();
  EXPECT_TRUE(tiny.add_rounded_rectangle(0, 0, 1, 1, 50));  // 0 x 0 corner boxes
  EXPECT_EQ(g_gdiplus_status, OK);
  GdiplusGraphicsPath huge = new_path();
  EXPECT_FALSE(huge.add_rounded_rectangle(0, 0, 1e30f, 10, 50));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
}

TEST(GdiplusGraphicsPath, DataRoundTripsThroughCreate2) {
  GdiplusGraphicsPath path = new_path(gdip::FillMode::Winding);
  path.add_line(0, 0, 10, 0);
  path.add_bezier(10, 0, 20, 5, 20, 15, 10, 20);
  path.close_figure();
  path.add_ellipse(30, 30, 20, 10);
  path.set_marker();
  PathDataRecord data;
  ASSERT_TRUE(path.get_data(data));
  EXPECT_EQ(data.count, path.get_point_count());
  EXPECT_EQ(data.points.size(), static_cast<std::size_t>(data.count));

  GdiplusGraphicsPath copy;
  ASSERT_TRUE(copy.create2(data.points, data.types, gdip::FillMode::Winding));
  const PathDataRecord again = data_of(copy);
  EXPECT_EQ(again.points, data.points);
  EXPECT_EQ(again.types, data.types);

  // One type short: refused, nothing past the types is read.
  const std::span<const std::uint8_t> short_types(data.types.data(), data.types.size() - 1);
  EXPECT_FALSE(copy.create2(data.points, short_types));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  EXPECT_TRUE(copy.empty());
}

TEST(GdiplusGraphicsPath, DataOfAnEmptyPath) {
  const GdiplusGraphicsPath path = new_path();
  PathDataRecord data{7, {{1, 1}}, {1}};
  EXPECT_FALSE(path.get_data(data));
  EXPECT_EQ(g_gdiplus_status, OK);
  EXPECT_EQ(data.count, 7);
  EXPECT_TRUE(data.points.empty());
  EXPECT_TRUE(data.types.empty());
}

TEST(GdiplusGraphicsPath, TypesAndPointsByCount) {
  GdiplusGraphicsPath path = new_path();
  path.add_rectangle(0, 0, 4, 4);
  path.add_line(9, 9, 10, 10);  // 6 points
  struct Case {
    std::optional<int> count;
    bool ok;
    int status;
    std::size_t size;  // of the array afterwards
  };
  const std::vector<Case> cases = {
      {{}, true, OK, 6},
      {100, true, OK, 6},  // a larger buffer only holds the points
      {6, true, OK, 6},
      {2, false, static_cast<int>(gdip::Status::InsufficientBuffer), 2},
      {-1, false, INVALID_PARAMETER, 1},  // left as it was
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> types{0xEE};
    std::vector<PointF> points{{-1, -1}};
    EXPECT_EQ(path.get_types(types, c.count), c.ok);
    EXPECT_EQ(g_gdiplus_status, c.status);
    EXPECT_EQ(types.size(), c.size);
    EXPECT_EQ(path.get_points(points, c.count), c.ok);
    EXPECT_EQ(points.size(), c.size);
    if (c.ok) {
      EXPECT_EQ(points[5], (PointF{10, 10}));
      EXPECT_EQ(types[3], 0x81);
    }
  }
  const GdiplusGraphicsPath empty = new_path();
  std::vector<std::uint8_t> types{0xEE};
  EXPECT_FALSE(empty.get_types(types));
  EXPECT_EQ(types, std::vector<std::uint8_t>{0xEE});
}

TEST(GdiplusGraphicsPath, CurveSegmentsAreChecked) {
  const std::vector<PointF> points{{0, 0}, {10, 10}, {20, 0}, {30, 10}};
  struct Case {
    int offset, segments;
    bool ok;
  };
  for (const Case c : {Case{0, 3, true}, Case{1, 1, true}, Case{-1, 1, false}, Case{0, 0, false}, Case{1, 3, false},
                       Case{3, 1, false}}) {
    GdiplusGraphicsPath path = new_path();
    EXPECT_EQ(path.add_curve3(points, c.offset, c.segments, 0.5f), c.ok) << c.offset << "+" << c.segments;
    EXPECT_EQ(path.get_point_count(), c.ok ? 3 * c.segments + 1 : 0);
    if (c.ok) {
      EXPECT_EQ(data_of(path).points.front(), points[static_cast<std::size_t>(c.offset)]);
      EXPECT_EQ(path.get_last_point(), points[static_cast<std::size_t>(c.offset + c.segments)]);
    }
  }
}

TEST(GdiplusGraphicsPath, TextOutlinesLieInTheLayout) {
  GdiplusFontFamily family;
  ASSERT_TRUE(family.create_from_name("宋体", GdiplusObject<gdip::FontCollection>()));
  GdiplusStringFormat centred;
  ASSERT_TRUE(centred.create());
  ASSERT_TRUE(centred.set_align(gdip::StringAlignment::Center));
  const RectF layout{10, 20, 300, 100};

  GdiplusGraphicsPath path = new_path();
  path.add_line(0, 0, 1, 1);  // an open figure stays apart from the outlines
  ASSERT_TRUE(path.add_string("Zuvo 歌词", family, 24, layout, {}, centred));
  const PathDataRecord data = data_of(path);
  ASSERT_GT(data.count, 20);
  EXPECT_GT(figures(data), 6);
  // Every glyph figure is closed.
  for (std::size_t i = 2; i < data.types.size(); ++i) {
    if (i + 1 == data.types.size() || (data.types[i + 1] & gdip::PATH_POINT_TYPE_MASK) == 0) {
      EXPECT_TRUE(data.types[i] & gdip::PATH_POINT_TYPE_CLOSE_SUBPATH) << i;
    }
  }

  GdiplusGraphicsPath text_only = new_path();
  ASSERT_TRUE(text_only.add_string("Zuvo 歌词", family, 24, layout, gdip::FontStyle::Bold, centred));
  const RectF bounds = text_only.get_world_bounds();
  EXPECT_GT(bounds.width, 60);
  EXPECT_GT(bounds.height, 12);
  EXPECT_GE(bounds.x, layout.x);
  EXPECT_GE(bounds.y, layout.y);
  EXPECT_LE(bounds.x + bounds.width, layout.x + layout.width);
  EXPECT_LE(bounds.y + bounds.height, layout.y + layout.height);
  const float left = bounds.x - layout.x, right = layout.x + layout.width - (bounds.x + bounds.width);
  EXPECT_NEAR(left, right, 4);  // centred

  GdiplusGraphicsPath same = new_path();
  ASSERT_TRUE(same.add_string_i("Zuvo 歌词", family, 24, {10, 20, 300, 100}, gdip::FontStyle::Bold, centred));
  EXPECT_EQ(data_of(same).points, data_of(text_only).points);
}

TEST(GdiplusGraphicsPath, TextNeedsAFamilyAndAnEmptyTextAddsNothing) {
  GdiplusGraphicsPath path = new_path();
  EXPECT_FALSE(path.add_string("a", GdiplusFontFamily(), 12, {0, 0, 50, 50}, {}, GdiplusStringFormat()));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  GdiplusFontFamily family;
  ASSERT_TRUE(family.get_generic_sans_serif());
  EXPECT_TRUE(path.add_string("", family, 12, {0, 0, 50, 50}, {}, GdiplusStringFormat()));
  EXPECT_EQ(path.get_point_count(), 0);
  EXPECT_FALSE(path.add_string("a", family, 0, {0, 0, 50, 50}, {}, GdiplusStringFormat()));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
}

struct WidenCase {
  const char* name;
  std::vector<PointF> line;
  gdip::LineCap cap;
  gdip::LineJoin join;
  RectF bounds;
  std::vector<PointF> inside, outside;
};

class Widen : public testing::TestWithParam<WidenCase> {};

TEST_P(Widen, GivesTheAreaThePenDraws) {
  const WidenCase& c = GetParam();
  for (const auto mode : {gdip::FillMode::Alternate, gdip::FillMode::Winding}) {
    GdiplusGraphicsPath path = new_path(mode);
    ASSERT_TRUE(path.add_line2(c.line));
    ASSERT_TRUE(path.widen(pen(10, c.cap, c.join)));
    expect_rect_near(path.get_world_bounds(), c.bounds, 0.1f);
    for (const PointF& p : c.inside) EXPECT_TRUE(path.is_visible_point(p.x, p.y)) << p.x << "," << p.y;
    for (const PointF& p : c.outside) EXPECT_FALSE(path.is_visible_point(p.x, p.y)) << p.x << "," << p.y;
  }
}

INSTANTIATE_TEST_SUITE_P(Pens, Widen,
                         testing::Values(WidenCase{"FlatCaps",
                                                   {{0, 0}, {100, 0}},
                                                   gdip::LineCap::Flat,
                                                   gdip::LineJoin::Miter,
                                                   {0, -5, 100, 10},
                                                   {{50, 4}, {1, -4}},
                                                   {{50, 6}, {-1, 0}, {101, 0}}},
                                         WidenCase{"RoundCaps",
                                                   {{0, 0}, {100, 0}},
                                                   gdip::LineCap::Round,
                                                   gdip::LineJoin::Miter,
                                                   {-5, -5, 110, 10},
                                                   {{-4, 0}, {104, 0}},
                                                   {{-4, 4}, {106, 0}}},
                                         WidenCase{"MiterJoin",
                                                   {{0, 0}, {100, 0}, {100, 100}},
                                                   gdip::LineCap::Flat,
                                                   gdip::LineJoin::Miter,
                                                   {0, -5, 105, 105},
                                                   {{104, -4}, {96, 4}, {100, 50}},
                                                   {{50, 50}, {106, 0}}},
                                         WidenCase{"BevelJoin",
                                                   {{0, 0}, {100, 0}, {100, 100}},
                                                   gdip::LineCap::Flat,
                                                   gdip::LineJoin::Bevel,
                                                   {0, -5, 105, 105},
                                                   {{101, -1}},
                                                   {{104.5f, -4.5f}}}),
                         [](const testing::TestParamInfo<WidenCase>& info) { return info.param.name; });

TEST(GdiplusGraphicsPath, WidenAClosedFigureLeavesItsInsideOpen) {
  GdiplusGraphicsPath path = new_path();
  ASSERT_TRUE(path.add_rectangle(0, 0, 100, 100));
  ASSERT_TRUE(path.widen(pen(10)));
  EXPECT_EQ(figures(data_of(path)), 2);  // the outer edge and the hole
  expect_rect_near(path.get_world_bounds(), {-5, -5, 110, 110}, 0.1f);
  EXPECT_TRUE(path.is_visible_point(2, 50));
  EXPECT_FALSE(path.is_visible_point(50, 50));
  EXPECT_FALSE(path.widen(GdiplusObject<gdip::Pen>()));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
}

TEST(GdiplusGraphicsPath, WidenACurveGivesItsBand) {
  GdiplusGraphicsPath circle = new_path();
  circle.add_ellipse(0, 0, 100, 100);
  ASSERT_TRUE(circle.widen(pen(6, gdip::LineCap::Flat, gdip::LineJoin::Round)));
  EXPECT_EQ(figures(data_of(circle)), 2);
  for (int i = 0; i < 24; ++i) {
    const double a = i * 2 * 3.14159265358979 / 24;
    const auto at = [&](double r) { return PointF{float(50 + r * std::cos(a)), float(50 + r * std::sin(a))}; };
    for (double r : {48.0, 52.0}) EXPECT_TRUE(circle.is_visible_point(at(r).x, at(r).y)) << i << " r " << r;
    for (double r : {45.0, 55.0}) EXPECT_FALSE(circle.is_visible_point(at(r).x, at(r).y)) << i << " r " << r;
  }
}

// Glyph outlines: many curved figures, holes and overlaps.
GdiplusGraphicsPath text_path(gdip::FillMode mode) {
  GdiplusFontFamily family;
  EXPECT_TRUE(family.create_from_name("宋体", GdiplusObject<gdip::FontCollection>()));
  GdiplusGraphicsPath path = new_path(mode);
  EXPECT_TRUE(path.add_string("Zuvo 歌词 8&@", family, 40, {0, 0, 0, 0}, {}, GdiplusStringFormat()));
  path.add_ellipse(60, 5, 120, 40);  // across several glyphs
  EXPECT_TRUE(path.flatten());
  return path;
}

// The pixels whose centres the path fills, and their number.
GdiplusRegion pixels_of(const GdiplusGraphicsPath& path) {
  GdiplusRegion region;
  EXPECT_TRUE(region.create_path(path));
  return region;
}

int area(const GdiplusRegion& region) {
  std::vector<gdip::Rect> rects;
  region.get_scans_i(matrix(1, 0, 0, 1, 0, 0), rects);
  int sum = 0;
  for (const auto& r : rects) sum += r.width * r.height;
  return sum;
}

TEST(GdiplusGraphicsPath, OutlinesOfTextFillTheSame) {
  for (const auto mode : {gdip::FillMode::Alternate, gdip::FillMode::Winding}) {
    const GdiplusGraphicsPath text = text_path(mode);
    GdiplusGraphicsPath outline = text.clone();
    ASSERT_TRUE(outline.winding_mode_outline());
    const GdiplusRegion filled = pixels_of(text);
    GdiplusRegion differing = pixels_of(outline);
    ASSERT_TRUE(differing.combine_region(filled, gdip::CombineMode::Xor));
    EXPECT_GT(area(filled), 1500);
    EXPECT_LE(area(differing), 2) << "mode " << int(mode);  // a centre right on an edge may go either way
  }

  // Widened text covers every point of its outlines.
  const GdiplusGraphicsPath text = text_path(gdip::FillMode::Alternate);
  GdiplusGraphicsPath wide = text.clone();
  ASSERT_TRUE(wide.widen(pen(3)));
  const GdiplusRegion band = pixels_of(wide);
  std::vector<PointF> points;
  ASSERT_TRUE(text.get_points(points));
  for (const PointF& p : points) ASSERT_TRUE(band.is_visible_point(p)) << p.x << "," << p.y;
}

TEST(GdiplusGraphicsPath, WidenDashes) {
  auto dashed = pen(10);
  dashed.get_native_handle()->set_dash_style(gdip::DashStyle::Dash);  // 30 on, 10 off
  GdiplusGraphicsPath path = new_path();
  path.add_line(0, 0, 100, 0);
  ASSERT_TRUE(path.widen(dashed));
  EXPECT_EQ(figures(data_of(path)), 3);  // 0-30, 40-70, 80-100
  for (float x : {15.0f, 45.0f, 90.0f}) EXPECT_TRUE(path.is_visible_point(x, 0)) << x;
  for (float x : {35.0f, 75.0f}) EXPECT_FALSE(path.is_visible_point(x, 0)) << x;

  // Dashes too many to spell out are refused instead of filling memory.
  GdiplusGraphicsPath long_line = new_path();
  long_line.add_line(0, 0, 1e9f, 0);
  EXPECT_FALSE(long_line.widen(dashed));
  EXPECT_EQ(g_gdiplus_status, static_cast<int>(gdip::Status::OutOfMemory));
  EXPECT_EQ(long_line.get_point_count(), 2);
}

TEST(GdiplusGraphicsPath, WindingModeOutlineFollowsTheFillMode) {
  struct Case {
    gdip::FillMode mode;
    int figures, points;
    bool overlap_filled;
  };
  for (const Case c : {Case{gdip::FillMode::Alternate, 2, 12, false}, Case{gdip::FillMode::Winding, 1, 8, true}}) {
    GdiplusGraphicsPath path = new_path(c.mode);
    path.add_rectangle(0, 0, 10, 10);
    path.add_rectangle(5, 5, 10, 10);
    ASSERT_TRUE(path.winding_mode_outline());
    EXPECT_EQ(path.get_fill_mode(), gdip::FillMode::Winding);
    const PathDataRecord data = data_of(path);
    EXPECT_EQ(figures(data), c.figures);
    EXPECT_EQ(data.count, c.points);
    EXPECT_EQ(path.is_visible_point(7, 7), c.overlap_filled);
    EXPECT_TRUE(path.is_visible_point(2, 2));
    EXPECT_TRUE(path.is_visible_point(13, 13));
    EXPECT_FALSE(path.is_visible_point(13, 2));
  }
}

TEST(GdiplusGraphicsPath, WarpMapsTheSourceRectangleOntoTheCorners) {
  struct Case {
    std::vector<PointF> corners;
    gdip::WarpMode mode;
    PointF lower_right;
  };
  const std::vector<Case> cases = {
      {{{0, 0}, {20, 0}, {0, 10}, {30, 20}}, gdip::WarpMode::Perspective, {30, 20}},
      {{{0, 0}, {20, 0}, {0, 10}, {30, 20}}, gdip::WarpMode::Bilinear, {30, 20}},
      {{{5, 5}, {25, 5}, {10, 15}}, gdip::WarpMode::Perspective, {30, 15}},
  };
  for (const Case& c : cases) {
    GdiplusGraphicsPath path = new_path();
    path.add_rectangle(100, 100, 50, 50);
    ASSERT_TRUE(path.warp(c.corners, {100, 100, 50, 50}, {}, c.mode));
    const PathDataRecord data = data_of(path);
    ASSERT_EQ(data.count, 4);
    const auto near = [](PointF a, PointF b) { return std::fabs(a.x - b.x) < 1e-3 && std::fabs(a.y - b.y) < 1e-3; };
    EXPECT_TRUE(near(data.points[0], c.corners[0]));
    EXPECT_TRUE(near(data.points[1], c.corners[1]));
    EXPECT_TRUE(near(data.points[2], c.lower_right));
    EXPECT_TRUE(near(data.points[3], c.corners[2]));
  }
  GdiplusGraphicsPath path = new_path();
  path.add_rectangle(0, 0, 1, 1);
  const std::vector<PointF> two{{0, 0}, {1, 1}};
  EXPECT_FALSE(path.warp(two, {0, 0, 1, 1}));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  const std::vector<PointF> three{{0, 0}, {1, 0}, {0, 1}};
  EXPECT_FALSE(path.warp(three, {0, 0, 0, 1}));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
}

TEST(GdiplusGraphicsPath, FlattenLeavesOnlyLines) {
  GdiplusGraphicsPath path = new_path();
  path.add_ellipse(0, 0, 100, 60);
  ASSERT_TRUE(path.flatten());
  const PathDataRecord data = data_of(path);
  EXPECT_GT(data.count, 13);
  for (std::uint8_t t : data.types) EXPECT_NE(t & gdip::PATH_POINT_TYPE_MASK, gdip::PATH_POINT_TYPE_BEZIER);
  expect_rect_near(path.get_world_bounds(), {0, 0, 100, 60}, 0.3f);
}

TEST(GdiplusGraphicsPath, HitTests) {
  GdiplusGraphicsPath path = new_path();
  path.add_ellipse_i(0, 0, 100, 50);
  EXPECT_TRUE(path.is_visible_point(50, 25));
  EXPECT_TRUE(path.is_visible_point_i(50, 25));
  EXPECT_FALSE(path.is_visible_point(2, 2));
  EXPECT_TRUE(path.is_outline_visible_point(0, 25, pen(3)));
  EXPECT_TRUE(path.is_outline_visible_point_i(100, 25, pen(3)));
  EXPECT_FALSE(path.is_outline_visible_point(50, 25, pen(3)));
  EXPECT_FALSE(path.is_outline_visible_point(0, 25, GdiplusObject<gdip::Pen>()));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
}

TEST(GdiplusGraphicsPath, CopiesAreIndependent) {
  auto path = std::make_unique<GdiplusGraphicsPath>(new_path(gdip::FillMode::Winding));
  path->add_rectangle(0, 0, 5, 5);
  GdiplusGraphicsPath copied, cloned = path->clone();
  ASSERT_TRUE(path->clone_path(copied));
  path->add_line(50, 50, 60, 60);
  path.reset();
  for (const GdiplusGraphicsPath* p : {&copied, &cloned}) {
    EXPECT_EQ(p->get_point_count(), 4);
    EXPECT_EQ(p->get_fill_mode(), gdip::FillMode::Winding);
  }
  GdiplusGraphicsPath other = new_path();
  ASSERT_TRUE(other.add_path(copied, false));
  EXPECT_EQ(other.get_point_count(), 4);
  EXPECT_FALSE(other.add_path(GdiplusGraphicsPath()));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
}

TEST(GdiplusGraphicsPath, EmptyWrapperRefusesEverything) {
  GdiplusGraphicsPath path;
  record_status(static_cast<gdip::Status>(UNTOUCHED));
  EXPECT_FALSE(path.delete_path());
  EXPECT_EQ(g_gdiplus_status, UNTOUCHED);
  EXPECT_FALSE(path.add_line(0, 0, 1, 1));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  EXPECT_FALSE(path.add_rounded_rectangle(0, 0, 10, 10, 10));
  EXPECT_EQ(path.get_point_count(), 0);
  EXPECT_EQ(path.get_world_bounds(), RectF{});
  GdiplusGraphicsPath target = new_path();
  EXPECT_FALSE(path.clone_path(target));
  EXPECT_TRUE(target.empty());
}

}  // namespace
}  // namespace gdiplus
