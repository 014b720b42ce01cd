// Drawing through the graphics wrapper: clip, transforms, containers, quality modes,
// text with a font and a string format, driver strings, images, and what an empty
// wrapper or a missing argument object answers.
#include "gdiplus_wrappers/gdiplus_bitmap.h"
#include "gdiplus_wrappers/gdiplus_font.h"
#include "gdiplus_wrappers/gdiplus_graphics.h"
#include "gdiplus_wrappers/gdiplus_region.h"
#include "gdiplus_wrappers/gdiplus_solid_brush.h"
#include "gdiplus_wrappers/gdiplus_string_format.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gdiplus {
namespace {

constexpr int OK = static_cast<int>(gdip::Status::Ok);
constexpr int INVALID_PARAMETER = static_cast<int>(gdip::Status::InvalidParameter);
constexpr int NOT_IMPLEMENTED = static_cast<int>(gdip::Status::NotImplemented);
constexpr int UNTOUCHED = static_cast<int>(gdip::Status::Aborted);
constexpr gdip::Argb BLACK = 0xFF000000;

int alpha(gdip::Argb c) { return static_cast<int>(c >> 24); }

// A transparent bitmap with a graphics drawing into it and a black brush.
struct Canvas {
  explicit Canvas(int width = 40, int height = 40) {
    EXPECT_TRUE(bitmap.create(width, height));
    EXPECT_TRUE(graphics.create_from_image(bitmap));
    EXPECT_TRUE(black.create(BLACK));
  }
  gdip::Argb at(int x, int y) const { return bitmap.get_pixel(x, y); }
  bool inked(int x, int y) const { return alpha(at(x, y)) != 0; }
  // The pixels with any ink, as (x, y) pairs.
  std::set<std::pair<int, int>> ink() const {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < bitmap.get_height(); ++y)
      for (int x = 0; x < bitmap.get_width(); ++x)
        if (inked(x, y)) out.insert({x, y});
    return out;
  }
  // The set of alpha values drawn.
  std::set<int> alphas() const {
    std::set<int> out;
    for (int y = 0; y < bitmap.get_height(); ++y)
      for (int x = 0; x < bitmap.get_width(); ++x) out.insert(alpha(at(x, y)));
    return out;
  }

  GdiplusBitmap bitmap;
  GdiplusGraphics graphics;
  GdiplusSolidBrush black;
};

GdiplusObject<gdip::Matrix> matrix(float m11, float m12, float m21, float m22, float dx, float dy) {
  GdiplusObject<gdip::Matrix> m;
  m.set_native_handle(std::make_unique<gdip::Matrix>(m11, m12, m21, m22, dx, dy));
  return m;
}

GdiplusFont font(float size, gdip::FontStyle style = gdip::FontStyle::Regular) {
  GdiplusFont f;
  EXPECT_TRUE(f.create_from_family_name("DejaVu Sans", size, style, gdip::Unit::Pixel));
  return f;
}

TEST(GdiplusGraphics, ClearFillsWhiteUnlessGivenAColour) {
  Canvas c(4, 4);
  ASSERT_TRUE(c.graphics.clear());
  EXPECT_EQ(c.at(3, 3), 0xFFFFFFFFu);
  ASSERT_TRUE(c.graphics.clear(0));
  EXPECT_EQ(c.at(3, 3), 0u);
}

TEST(GdiplusGraphics, ClipLimitsDrawingAndCombines) {
  Canvas c;
  ASSERT_TRUE(c.graphics.set_clip_rect(10, 10, 20, 20));
  ASSERT_TRUE(c.graphics.set_clip_rect_i(0, 0, 15, 40, gdip::CombineMode::Intersect));
  EXPECT_EQ(c.graphics.get_clip_bounds(), (gdip::RectF{10, 10, 5, 20}));
  EXPECT_TRUE(c.graphics.is_visible_point(12, 12));
  EXPECT_FALSE(c.graphics.is_visible_point(20, 12));
  EXPECT_FALSE(c.graphics.is_clip_empty());
  ASSERT_TRUE(c.graphics.fill_rectangle(c.black, 0, 0, 40, 40));
  EXPECT_TRUE(c.inked(10, 10));
  EXPECT_TRUE(c.inked(14, 29));
  EXPECT_FALSE(c.inked(15, 20));
  EXPECT_FALSE(c.inked(9, 20));
  EXPECT_FALSE(c.inked(12, 30));

  // Another graphics' clip, moved; then none.
  Canvas d;
  ASSERT_TRUE(d.graphics.set_clip(c.graphics));
  ASSERT_TRUE(d.graphics.translate_clip_i(20, 0));
  EXPECT_EQ(d.graphics.get_clip_bounds_i(), (gdip::Rect{30, 10, 5, 20}));
  ASSERT_TRUE(d.graphics.reset_clip());
  EXPECT_EQ(d.graphics.get_visible_clip_bounds_i(), (gdip::Rect{0, 0, 40, 40}));
}

TEST(GdiplusGraphics, WorldTransformMovesDrawingAndRoundTrips) {
  Canvas c;
  ASSERT_TRUE(c.graphics.translate_world_transform(5, 6));
  ASSERT_TRUE(c.graphics.scale_world_transform(2, 2));  // prepended: scaled, then moved
  ASSERT_TRUE(c.graphics.fill_rectangle(c.black, 0, 0, 5, 5));
  EXPECT_TRUE(c.inked(5, 6));
  EXPECT_TRUE(c.inked(14, 15));
  EXPECT_FALSE(c.inked(15, 15));
  EXPECT_FALSE(c.inked(4, 6));

  auto m = matrix(1, 0, 0, 1, 0, 0);
  const gdip::Matrix* handle = m.get_native_handle();
  ASSERT_TRUE(c.graphics.get_world_transform(m));
  EXPECT_EQ(m.get_native_handle(), handle);
  EXPECT_EQ(handle->elements(), (std::array<float, 6>{2, 0, 0, 2, 5, 6}));

  gdip::PointF points[] = {{0, 0}, {1, 1}, {10, -1}};
  ASSERT_TRUE(c.graphics.transform_points(gdip::CoordinateSpace::Device, gdip::CoordinateSpace::World, points));
  EXPECT_EQ(points[0], (gdip::PointF{5, 6}));
  EXPECT_EQ(points[1], (gdip::PointF{7, 8}));
  EXPECT_EQ(points[2], (gdip::PointF{25, 4}));

  // A matrix without inverse is refused and changes nothing.
  EXPECT_FALSE(c.graphics.set_world_transform(matrix(1, 1, 1, 1, 0, 0)));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  ASSERT_TRUE(c.graphics.get_world_transform(m));
  EXPECT_EQ(handle->elements(), (std::array<float, 6>{2, 0, 0, 2, 5, 6}));
}

TEST(GdiplusGraphics, SavedStatesAndContainersRestoreTransformAndClip) {
  Canvas c;
  ASSERT_TRUE(c.graphics.translate_world_transform(10, 0));
  const unsigned saved = c.graphics.save();
  ASSERT_NE(saved, 0u);
  ASSERT_TRUE(c.graphics.set_clip_rect(0, 0, 5, 5));
  ASSERT_TRUE(c.graphics.reset_world_transform());

  // Inside a container the transform starts as the identity, yet drawing still goes
  // through the transform outside it.
  ASSERT_TRUE(c.graphics.restore(saved));
  const unsigned container = c.graphics.begin_container2();
  ASSERT_NE(container, 0u);
  auto m = matrix(0, 1, 1, 0, 3, 3);
  ASSERT_TRUE(c.graphics.get_world_transform(m));
  EXPECT_TRUE(m.get_native_handle()->is_identity());
  ASSERT_TRUE(c.graphics.translate_world_transform(0, 20));
  ASSERT_TRUE(c.graphics.fill_rectangle(c.black, 0, 0, 2, 2));
  EXPECT_TRUE(c.inked(10, 20));
  ASSERT_TRUE(c.graphics.end_container(container));
  ASSERT_TRUE(c.graphics.get_world_transform(m));
  EXPECT_EQ(m.get_native_handle()->elements(), (std::array<float, 6>{1, 0, 0, 1, 10, 0}));
  EXPECT_TRUE(c.graphics.is_visible_point(20, 20));  // the clip set after saving is gone

  // A container mapping a 10 x 10 source onto a 20 x 20 destination at (20, 20).
  ASSERT_TRUE(c.graphics.reset_world_transform());
  const unsigned scaled = c.graphics.begin_container({20, 20, 20, 20}, {0, 0, 10, 10});
  ASSERT_NE(scaled, 0u);
  ASSERT_TRUE(c.graphics.fill_rectangle(c.black, 9, 9, 1, 1));
  EXPECT_TRUE(c.inked(38, 38));
  EXPECT_TRUE(c.inked(39, 39));
  EXPECT_FALSE(c.inked(37, 37));
  EXPECT_TRUE(c.graphics.end_container(scaled));
  EXPECT_FALSE(c.graphics.end_container(scaled));  // already ended
}

TEST(GdiplusGraphics, PageScaleEnlargesWhatIsDrawn) {
  Canvas c;
  EXPECT_EQ(c.graphics.get_page_unit(), gdip::Unit::Display);
  ASSERT_TRUE(c.graphics.set_page_scale(2));
  EXPECT_EQ(c.graphics.get_page_scale(), 2.0f);
  ASSERT_TRUE(c.graphics.fill_rectangle(c.black, 1, 1, 5, 5));
  EXPECT_TRUE(c.inked(2, 2));
  EXPECT_TRUE(c.inked(11, 11));
  EXPECT_FALSE(c.inked(12, 12));
  EXPECT_FALSE(c.graphics.set_page_unit(gdip::Unit::World));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  EXPECT_EQ(c.graphics.get_dpi_x(), 96.0f);
}

TEST(GdiplusGraphics, SmoothingDecidesWhetherEdgesArePartlyCovered) {
  for (const auto& [mode, smooth] : {std::pair{gdip::SmoothingMode::AntiAlias, true},
                                    std::pair{gdip::SmoothingMode::None, false}}) {
    Canvas c;
    ASSERT_TRUE(c.graphics.set_smoothing_mode(mode));
    EXPECT_EQ(c.graphics.get_smoothing_mode(), mode);
    ASSERT_TRUE(c.graphics.fill_ellipse(c.black, 3.3f, 4.1f, 30, 25));
    const std::set<int> alphas = c.alphas();
    EXPECT_EQ(alphas.size() > 2, smooth) << static_cast<int>(mode);
  }
}

TEST(GdiplusGraphics, TextRenderingHintDecidesWhetherGlyphsAreAntialiased) {
  const GdiplusFont f = font(24);
  GdiplusStringFormat format;
  ASSERT_TRUE(format.create());
  for (const auto& [hint, smooth] : {std::pair{gdip::TextRenderingHint::AntiAliasGridFit, true},
                                    std::pair{gdip::TextRenderingHint::SingleBitPerPixelGridFit, false}}) {
    Canvas c(80, 40);
    ASSERT_TRUE(c.graphics.set_text_rendering_hint(hint));
    EXPECT_EQ(c.graphics.get_text_rendering_hint(), hint);
    ASSERT_TRUE(c.graphics.draw_string("Sow", f, c.black, {2, 2, 0, 0}, format));
    EXPECT_EQ(c.alphas().size() > 2, smooth) << static_cast<int>(hint);
    EXPECT_FALSE(c.ink().empty());
  }
}

TEST(GdiplusGraphics, DrawStringFillsTheBoxMeasureStringGives) {
  const GdiplusFont f = font(30, gdip::FontStyle::Bold);
  GdiplusStringFormat format;
  ASSERT_TRUE(format.create(gdip::StringFormatFlags::NoWrap));
  Canvas probe(1, 1);
  gdip::RectF bounds{-1, -1, -1, -1};
  ASSERT_TRUE(probe.graphics.measure_string("Lyric 歌词", f, {}, format, bounds));
  EXPECT_EQ(bounds.x, 0);
  EXPECT_EQ(bounds.y, 0);
  EXPECT_GT(bounds.width, 60);
  EXPECT_GT(bounds.height, 25);

  Canvas c(static_cast<int>(bounds.width) + 20, static_cast<int>(bounds.height) + 20);
  ASSERT_TRUE(c.graphics.draw_string("Lyric 歌词", f, c.black, {10, 10, bounds.width, bounds.height}, format));
  const auto ink = c.ink();
  ASSERT_FALSE(ink.empty());
  for (const auto& [x, y] : ink) {
    EXPECT_GE(x, 10);
    EXPECT_GE(y, 10);
    EXPECT_LT(x, 10 + bounds.width + 1);
    EXPECT_LT(y, 10 + bounds.height + 1);
  }
  // The ink spans most of the box: all of the text was drawn on one line.
  int right = 0;
  for (const auto& [x, y] : ink) right = std::max(right, x);
  EXPECT_GT(right, 10 + bounds.width * 0.8);

  // UTF-16 units up to the first zero draw the same.
  Canvas d(c.bitmap.get_width(), c.bitmap.get_height());
  const std::u16string units = u"Lyric 歌词\0tail";
  ASSERT_TRUE(d.graphics.draw_string_utf16({units.data(), units.size()}, f, d.black,
                                           {10, 10, bounds.width, bounds.height}, format));
  EXPECT_EQ(d.ink(), ink);
}

TEST(GdiplusGraphics, MeasureCharacterRangesGivesOneRegionPerRange) {
  const GdiplusFont f = font(20);
  GdiplusStringFormat format;
  ASSERT_TRUE(format.create());
  const gdip::CharacterRange ranges[] = {{0, 2}, {3, 2}};
  ASSERT_TRUE(format.set_measurable_character_ranges(ranges));
  Canvas c(100, 40);
  std::vector<GdiplusRegion> regions(5);
  ASSERT_TRUE(c.graphics.measure_character_ranges("ab cd", f, {0, 0, 100, 40}, format, 2, regions));
  ASSERT_EQ(regions.size(), 2u);
  gdip::RectF first, second;
  ASSERT_TRUE(gdip::get_region_bounds(*regions[0].get_native_handle(), first) == gdip::Status::Ok);
  ASSERT_TRUE(gdip::get_region_bounds(*regions[1].get_native_handle(), second) == gdip::Status::Ok);
  EXPECT_GT(first.width, 0);
  EXPECT_GT(second.x, first.x + first.width);

  // A count below 1, or one that is not the format's, is refused; regions stay.
  for (int count : {0, -1, 3}) {
    EXPECT_FALSE(c.graphics.measure_character_ranges("ab cd", f, {0, 0, 100, 40}, format, count, regions));
    EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER) << count;
    EXPECT_EQ(regions.size(), 2u);
  }
}

TEST(GdiplusGraphics, DriverStringPlacesEachCharacterAtItsPosition) {
  const GdiplusFont f = font(20);
  const GdiplusObject<gdip::Matrix> none;
  Canvas c(100, 40);
  const gdip::PointF positions[] = {{5, 30}, {70, 30}};
  ASSERT_TRUE(c.graphics.draw_driver_string("II", f, c.black, positions, {}, none));
  bool left = false, right = false;
  for (const auto& [x, y] : c.ink()) {
    EXPECT_TRUE((x >= 4 && x < 20) || (x >= 69 && x < 85)) << x;
    EXPECT_LE(y, 31);
    left |= x < 20;
    right |= x >= 69;
  }
  EXPECT_TRUE(left);
  EXPECT_TRUE(right);
}

// Positions are one per UTF-16 unit of the text; any other count is refused before
// anything is read or drawn.
struct DriverCountCase {
  const char* name;
  const char* text;
  std::size_t positions;
  int flags;
  bool accepted;
};

class DriverStringCount : public testing::TestWithParam<DriverCountCase> {};

TEST_P(DriverStringCount, MustMatchTheText) {
  const DriverCountCase& k = GetParam();
  const GdiplusFont f = font(16);
  const GdiplusObject<gdip::Matrix> none;
  Canvas c(200, 30);
  std::vector<gdip::PointF> positions;
  for (std::size_t i = 0; i < k.positions; ++i) positions.push_back({5.0f + 20.0f * float(i), 20});
  EXPECT_EQ(c.graphics.draw_driver_string(k.text, f, c.black, positions, k.flags, none), k.accepted);
  EXPECT_EQ(g_gdiplus_status, k.accepted ? OK : INVALID_PARAMETER);
  EXPECT_EQ(c.ink().empty(), !k.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, DriverStringCount,
    testing::Values(DriverCountCase{"Equal", "abc", 3, 1, true}, DriverCountCase{"Fewer", "abc", 2, 1, false},
                    DriverCountCase{"More", "abc", 4, 1, false}, DriverCountCase{"NoneForText", "abc", 0, 1, false},
                    // U+1F600 is two UTF-16 units.
                    DriverCountCase{"PairNeedsTwo", "a\xF0\x9F\x98\x80", 3, 1, true},
                    DriverCountCase{"PairCountedOnce", "a\xF0\x9F\x98\x80", 2, 1, false},
                    DriverCountCase{"RealizedAdvanceOne", "abc", 1, 5, true},
                    DriverCountCase{"RealizedAdvanceTwo", "abc", 2, 5, false},
                    DriverCountCase{"UnknownFlag", "abc", 3, 0x100 | 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GdiplusGraphics, ImagesAreScaledIntoRectanglesAndParallelograms) {
  GdiplusBitmap picture;
  ASSERT_TRUE(picture.create(10, 20));
  GdiplusGraphics on_picture;
  ASSERT_TRUE(on_picture.create_from_image(picture));
  ASSERT_TRUE(on_picture.clear(0xFF204080));

  Canvas c(120, 60);
  ASSERT_TRUE(c.graphics.draw_image_rect(picture, 0, 0, 40, 40));
  EXPECT_EQ(c.at(0, 0), 0xFF204080u);
  EXPECT_EQ(c.at(39, 39), 0xFF204080u);
  EXPECT_FALSE(c.inked(40, 20));
  EXPECT_FALSE(c.inked(20, 40));

  ASSERT_TRUE(c.graphics.clear(0));
  ASSERT_TRUE(c.graphics.draw_image_points(picture, 0, 0, 100, 0, 0, 50));
  EXPECT_EQ(c.at(0, 0), 0xFF204080u);
  EXPECT_EQ(c.at(99, 49), 0xFF204080u);
  EXPECT_FALSE(c.inked(100, 10));
  EXPECT_FALSE(c.inked(10, 50));

  // A cached copy lands on whole pixels, its position truncated toward zero.
  GdiplusObject<gdip::CachedBitmap> cached;
  std::unique_ptr<gdip::CachedBitmap> native;
  ASSERT_EQ(gdip::create_cached_bitmap(*picture.get_native_handle(), *c.graphics.get_native_handle(), native),
            gdip::Status::Ok);
  cached.set_native_handle(std::move(native));
  ASSERT_TRUE(c.graphics.clear(0));
  ASSERT_TRUE(c.graphics.draw_cached_bitmap(cached, 3.9f, -2.7f));
  EXPECT_TRUE(c.inked(3, 0));
  EXPECT_TRUE(c.inked(12, 17));
  EXPECT_FALSE(c.inked(2, 0));
  EXPECT_FALSE(c.inked(13, 10));
  EXPECT_FALSE(c.inked(5, 18));
}

TEST(GdiplusGraphics, CurvePartsDrawOnlyTheirSegments) {
  GdiplusObject<gdip::Pen> pen;
  std::unique_ptr<gdip::Pen> native;
  ASSERT_EQ(gdip::create_pen1(BLACK, 1, gdip::Unit::Pixel, native), gdip::Status::Ok);
  pen.set_native_handle(std::move(native));
  const gdip::Point points[] = {{5, 20}, {35, 20}, {65, 20}, {95, 20}};
  Canvas c(100, 40);
  ASSERT_TRUE(c.graphics.draw_curve3_i(pen, points, 1, 1, 0.5f));
  EXPECT_TRUE(c.inked(50, 20));
  EXPECT_FALSE(c.inked(20, 20));
  EXPECT_FALSE(c.inked(80, 20));
  for (const auto& [offset, segments] : {std::pair{-1, 1}, std::pair{0, 0}, std::pair{2, 2}, std::pair{3, 1}}) {
    EXPECT_FALSE(c.graphics.draw_curve3_i(pen, points, offset, segments, 0.5f));
    EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  }
}

TEST(GdiplusGraphics, EmptyWrapperAndEmptyArgumentsAreRefused) {
  GdiplusGraphics empty;
  GdiplusSolidBrush brush;
  ASSERT_TRUE(brush.create(BLACK));
  EXPECT_FALSE(empty.fill_rectangle(brush, 0, 0, 1, 1));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  EXPECT_EQ(empty.get_clip_bounds(), gdip::RectF{});
  EXPECT_EQ(empty.get_nearest_color(0x12345678), 0x12345678u);
  EXPECT_FALSE(empty.is_visible_point(0, 0));
  EXPECT_EQ(empty.save(), 0u);

  // flush stores nothing: the failure before it stays in the word.
  empty.flush();
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);

  record_status(static_cast<gdip::Status>(UNTOUCHED));
  EXPECT_FALSE(empty.delete_graphics());
  EXPECT_EQ(g_gdiplus_status, UNTOUCHED);

  Canvas c;
  GdiplusSolidBrush no_brush;
  EXPECT_FALSE(c.graphics.fill_rectangle(no_brush, 0, 0, 10, 10));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  EXPECT_TRUE(c.ink().empty());
  ASSERT_TRUE(c.graphics.delete_graphics());
  EXPECT_FALSE(c.graphics.delete_graphics());
}

TEST(GdiplusGraphics, PlatformBoundOperationsAreNotImplemented) {
  GdiplusGraphics g;
  EXPECT_FALSE(g.create_from_hwnd(win::Hwnd{1}));
  EXPECT_EQ(g_gdiplus_status, NOT_IMPLEMENTED);
  EXPECT_EQ(g.get_native_handle(), nullptr);

  Canvas c;
  EXPECT_EQ(c.graphics.get_dc(), nullptr);
  EXPECT_EQ(g_gdiplus_status, NOT_IMPLEMENTED);
  const std::uint8_t data[] = {1, 2};
  EXPECT_FALSE(c.graphics.comment(data));
  EXPECT_EQ(g_gdiplus_status, NOT_IMPLEMENTED);
  GdiplusObject<gdip::Metafile> metafile;
  metafile.set_native_handle(std::make_unique<gdip::Metafile>());
  bool called = false;
  EXPECT_FALSE(c.graphics.enumerate_metafile_dest_point(
      metafile, {0, 0}, [&](int, unsigned, std::span<const std::uint8_t>) { return called = true; }, {}));
  EXPECT_EQ(g_gdiplus_status, NOT_IMPLEMENTED);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace gdiplus
