#include "platform/gdip/gdip.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace gdip {
namespace {

constexpr Argb RED = 0xFFFF0000;
constexpr Argb GREEN = 0xFF00FF00;
constexpr Argb BLUE = 0xFF0000FF;
constexpr Argb BLACK = 0xFF000000;
constexpr Argb WHITE = 0xFFFFFFFF;

int red_of(Argb c) { return (c >> 16) & 0xFF; }
int green_of(Argb c) { return (c >> 8) & 0xFF; }
int blue_of(Argb c) { return c & 0xFF; }
int alpha_of(Argb c) { return c >> 24; }

// A transparent bitmap with a graphics on it.
class Canvas : public ::testing::Test {
 protected:
  void open(int width, int height) {
    graphics_.reset();
    ASSERT_EQ(create_bitmap_from_scan0(width, height, 0, PIXEL_FORMAT_32BPP_ARGB, nullptr, bitmap_), Status::Ok);
    ASSERT_EQ(get_image_graphics_context(*bitmap_, graphics_), Status::Ok);
  }
  void SetUp() override { open(40, 40); }

  Argb at(int x, int y) const {
    Argb c = 0;
    EXPECT_EQ(bitmap_get_pixel(*bitmap_, x, y, c), Status::Ok) << x << "," << y;
    return c;
  }
  // The pixels of a row as '#' (the colour), '.' (transparent) or '?' (anything else).
  std::string row(int y, Argb colour, int from = 0, int to = -1) const {
    std::string s;
    for (int x = from; x < (to < 0 ? bitmap_->width() : to); ++x) {
      const Argb c = at(x, y);
      s += c == colour ? '#' : c == 0 ? '.' : '?';
    }
    return s;
  }
  std::unique_ptr<Pen> pen(Argb colour, float width = 1) {
    std::unique_ptr<Pen> p;
    EXPECT_EQ(create_pen1(colour, width, Unit::World, p), Status::Ok);
    return p;
  }
  std::unique_ptr<SolidBrush> brush(Argb colour) {
    std::unique_ptr<SolidBrush> b;
    create_solid_fill(colour, b);
    return b;
  }
  void clear() { graphics_clear(*graphics_, 0); }

  std::unique_ptr<Bitmap> bitmap_;
  std::unique_ptr<Graphics> graphics_;
};

// ---- Outlines ------------------------------------------------------------------------

TEST_F(Canvas, LargeTranslucentOutlinesMatchCairosOwnStroke) {
  // Large antialiased outlines in a translucent colour are composited through a
  // coverage mask; the pixels must be the ones cairo's own stroke gives, on a coloured
  // background, inside a clip of rectangles, solid, dashed and wide.
  constexpr int W = 160, H = 120;
  const auto rounded = [](GraphicsPath& path) {
    add_path_arc(path, 3, 4, 14, 14, 180, 90);
    add_path_arc(path, 140, 4, 14, 14, 270, 90);
    add_path_arc(path, 140, 100, 14, 14, 0, 90);
    add_path_arc(path, 3, 100, 14, 14, 90, 90);
    close_path_figure(path);
  };
  struct Case {
    Argb colour;
    float width;
    DashStyle dash;
    bool clipped;
  } cases[] = {{0x80336699, 1, DashStyle::Solid, false}, {0x2AFF8000, 1, DashStyle::Dash, true},
               {0xC0102030, 2.5f, DashStyle::Solid, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    open(W, H);
    graphics_clear(*graphics_, 0xFF80C040);
    set_smoothing_mode(*graphics_, SmoothingMode::AntiAlias);
    if (c.clipped) set_clip_rect(*graphics_, 0, 0, 100, 60, CombineMode::Replace);
    GraphicsPath path;
    rounded(path);
    auto p = pen(c.colour, c.width);
    set_pen_dash_style(*p, c.dash);
    ASSERT_EQ(draw_path(*graphics_, *p, path), Status::Ok);

    // The same outline stroked by cairo itself.
    std::unique_ptr<Bitmap> expected;
    ASSERT_EQ(create_bitmap_from_scan0(W, H, 0, PIXEL_FORMAT_32BPP_ARGB, nullptr, expected), Status::Ok);
    cairo_t* cr = cairo_create(expected->surface());
    cairo_set_source_rgb(cr, 0x80 / 255.0, 0xC0 / 255.0, 0x40 / 255.0);
    cairo_paint(cr);
    if (c.clipped) {
      cairo_rectangle(cr, 0, 0, 100, 60);
      cairo_clip(cr);
    }
    cairo_set_source_rgba(cr, red_of(c.colour) / 255.0, green_of(c.colour) / 255.0, blue_of(c.colour) / 255.0,
                          alpha_of(c.colour) / 255.0);
    cairo_translate(cr, 0.5, 0.5);
    path.append_to(cr);
    cairo_set_line_width(cr, c.width);
    if (c.dash == DashStyle::Dash) {
      const double dashes[] = {3 * c.width, c.width};
      cairo_set_dash(cr, dashes, 2, 0);
    }
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(expected->surface());
    int differing = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        Argb e = 0;
        bitmap_get_pixel(*expected, x, y, e);
        if (at(x, y) != e && ++differing <= 3)
          ADD_FAILURE() << x << "," << y << ": " << std::hex << at(x, y) << " != " << e;
      }
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(Canvas, OnePixelRectangleOutlineCoversExactlyTheEdgePixels) {
  // draw_rectangle(x, y, w - 1, h - 1) outlines {x, y, w, h}, with or without smoothing.
  for (SmoothingMode mode : {SmoothingMode::None, SmoothingMode::AntiAlias}) {
    SCOPED_TRACE(static_cast<int>(mode));
    clear();
    set_smoothing_mode(*graphics_, mode);
    ASSERT_EQ(draw_rectangle(*graphics_, *pen(RED), 2, 3, 5, 3), Status::Ok);
    EXPECT_EQ(row(2, RED, 0, 10), "..........");
    EXPECT_EQ(row(3, RED, 0, 10), "..######..");
    EXPECT_EQ(row(4, RED, 0, 10), "..#....#..");
    EXPECT_EQ(row(5, RED, 0, 10), "..#....#..");
    EXPECT_EQ(row(6, RED, 0, 10), "..######..");
    EXPECT_EQ(row(7, RED, 0, 10), "..........");
  }
}

TEST_F(Canvas, OnePixelLinesCoverTheirEndPointsWithoutSmoothing) {
  set_smoothing_mode(*graphics_, SmoothingMode::None);
  draw_line(*graphics_, *pen(RED), 1, 2, 6, 2);
  draw_line(*graphics_, *pen(BLUE, 0.5f), 8, 1, 8, 3);  // narrower pens still draw one pixel
  EXPECT_EQ(row(1, RED, 0, 10), "........?.");
  EXPECT_EQ(row(2, RED, 0, 10), ".######.?.");
  EXPECT_EQ(row(3, RED, 0, 10), "........?.");
  EXPECT_EQ(at(8, 0), 0u);
  EXPECT_EQ(at(8, 4), 0u);

  // Smoothed, a line at whole coordinates still covers one row exactly.
  clear();
  set_smoothing_mode(*graphics_, SmoothingMode::AntiAlias);
  draw_line(*graphics_, *pen(RED), 0, 5, 20, 5);
  EXPECT_EQ(at(10, 5), RED);
  EXPECT_EQ(at(10, 4), 0u);
  EXPECT_EQ(at(10, 6), 0u);
}

TEST_F(Canvas, DashPatternsScaleWithThePenWidth) {
  set_smoothing_mode(*graphics_, SmoothingMode::None);
  struct Case {
    DashStyle style;
    std::vector<float> custom;
    float offset;
    std::string pixels;
  } cases[] = {
      {DashStyle::Solid, {}, 0, "####################"},
      {DashStyle::Dash, {}, 0, "###.###.###.###.###."},
      {DashStyle::Dot, {}, 0, "#.#.#.#.#.#.#.#.#.#."},
      {DashStyle::DashDot, {}, 0, "###.#.###.#.###.#.##"},
      {DashStyle::DashDotDot, {}, 0, "###.#.#.###.#.#.###."},
      {DashStyle::Custom, {2, 3}, 0, "##...##...##...##..."},
      {DashStyle::Dash, {}, 1, "##.###.###.###.###.#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    clear();
    auto p = pen(RED);
    if (c.custom.empty())
      ASSERT_EQ(set_pen_dash_style(*p, c.style), Status::Ok);
    else
      ASSERT_EQ(set_pen_dash_array(*p, c.custom), Status::Ok);
    set_pen_dash_offset(*p, c.offset);
    draw_line(*graphics_, *p, 0, 1, 19, 1);
    // The last pixel may start a dash exactly at the line's end: left out of the check.
    EXPECT_EQ(row(1, RED, 0, 19), c.pixels.substr(0, 19));
    EXPECT_EQ(row(0, RED, 0, 20), std::string(20, '.'));
  }

  // Twice as wide, twice as long: dashes of 6 and gaps of 2, two rows high. With the
  // half pixel offset mode, pixel edges lie at whole coordinates.
  clear();
  set_pixel_offset_mode(*graphics_, PixelOffsetMode::Half);
  auto wide = pen(RED, 2);
  set_pen_dash_style(*wide, DashStyle::Dash);
  draw_line(*graphics_, *wide, 0, 5, 24, 5);
  for (int y : {4, 5}) EXPECT_EQ(row(y, RED, 0, 24), "######..######..######..") << y;
  EXPECT_EQ(row(3, RED, 0, 24), std::string(24, '.'));
  EXPECT_EQ(row(6, RED, 0, 24), std::string(24, '.'));

  auto p = pen(RED);
  EXPECT_EQ(set_pen_dash_array(*p, std::vector<float>{}), Status::InvalidParameter);
  EXPECT_EQ(set_pen_dash_array(*p, std::vector<float>{2, 0}), Status::InvalidParameter);
}

TEST_F(Canvas, LineJoins) {
  // A right angle at (25, 25) drawn 6 wide: the outer corner pixel (27, 27) lies in the
  // miter only; (26, 27) in the miter and the round join.
  struct Case {
    LineJoin join;
    float miter_limit;
    bool corner, near_corner;
  } cases[] = {
      {LineJoin::Miter, 10, true, true},
      {LineJoin::MiterClipped, 10, true, true},
      {LineJoin::Bevel, 10, false, false},
      {LineJoin::Round, 10, false, true},
      {LineJoin::Miter, 1, false, false},  // beyond its limit a miter is bevelled
  };
  set_smoothing_mode(*graphics_, SmoothingMode::None);
  set_pixel_offset_mode(*graphics_, PixelOffsetMode::Half);
  const PointF corner[] = {{5, 25}, {25, 25}, {25, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.join));
    clear();
    auto p = pen(RED, 6);
    ASSERT_EQ(set_pen_line_join(*p, c.join), Status::Ok);
    set_pen_miter_limit(*p, c.miter_limit);
    ASSERT_EQ(draw_lines(*graphics_, *p, corner), Status::Ok);
    EXPECT_EQ(at(15, 25), RED);
    EXPECT_EQ(at(25, 15), RED);
    EXPECT_EQ(at(27, 27) == RED, c.corner);
    EXPECT_EQ(at(26, 27) == RED, c.near_corner);
  }
}

TEST_F(Canvas, LineCapsAtEitherEnd) {
  // A line 10 wide from (10, 20) to (30, 20) with a flat start; probes beyond its end.
  struct Case {
    LineCap end;
    bool along, corner, middle_edge;  // (31, 20), (34, 16), (32, 16)
  } cases[] = {
      {LineCap::Flat, false, false, false},
      {LineCap::Square, true, true, true},
      {LineCap::Round, true, false, true},
      {LineCap::Triangle, true, false, false},
  };
  set_smoothing_mode(*graphics_, SmoothingMode::None);
  set_pixel_offset_mode(*graphics_, PixelOffsetMode::Half);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.end));
    clear();
    auto p = pen(0x80FF0000, 10);
    ASSERT_EQ(set_pen_line_cap197819(*p, LineCap::Flat, c.end, DashCap::Flat), Status::Ok);
    draw_line(*graphics_, *p, 10, 20, 30, 20);
    EXPECT_EQ(at(20, 20), 0x80FF0000u);
    EXPECT_EQ(at(9, 20), 0u);  // the flat start
    EXPECT_EQ(at(31, 20) != 0, c.along);
    EXPECT_EQ(at(34, 16) != 0, c.corner);
    EXPECT_EQ(at(32, 16) != 0, c.middle_edge);
    // Where the cap meets the line, colour is laid once, not twice.
    if (c.along) {
      EXPECT_EQ(at(30, 20), 0x80FF0000u);
    }
  }
  // The same cap at both ends.
  clear();
  auto round = pen(RED, 10);
  set_pen_line_cap197819(*round, LineCap::Round, LineCap::Round, DashCap::Flat);
  draw_line(*graphics_, *round, 10, 20, 30, 20);
  EXPECT_EQ(at(8, 20), RED);
  EXPECT_EQ(at(31, 20), RED);
}

TEST_F(Canvas, InsetPensDrawInsideClosedFigures) {
  // A 4 pixel pen on the square {10, 10, 20, 20}: centred it covers 8 to 12 across the
  // left edge, inset 10 to 14.
  set_smoothing_mode(*graphics_, SmoothingMode::None);
  set_pixel_offset_mode(*graphics_, PixelOffsetMode::Half);
  for (auto [alignment, outside, inside] : {std::tuple{PenAlignment::Center, true, false},
                                           {PenAlignment::Inset, false, true}}) {
    clear();
    auto p = pen(RED, 4);
    ASSERT_EQ(set_pen_mode(*p, alignment), Status::Ok);
    draw_rectangle(*graphics_, *p, 10, 10, 20, 20);
    EXPECT_EQ(at(9, 20) == RED, outside) << static_cast<int>(alignment);
    EXPECT_EQ(at(13, 20) == RED, inside) << static_cast<int>(alignment);
    EXPECT_EQ(at(11, 20), RED);
    EXPECT_EQ(at(20, 20), 0u);
  }
}

TEST_F(Canvas, EllipsesArcsAndPiesStayInsideTheirBoxes) {
  set_smoothing_mode(*graphics_, SmoothingMode::AntiAlias);
  draw_ellipse(*graphics_, *pen(RED), 5, 5, 20, 10);
  EXPECT_GT(alpha_of(at(15, 5)), 240);  // the top, on whole coordinates
  EXPECT_EQ(at(15, 10), 0u);   // the middle is not drawn
  EXPECT_EQ(at(5, 5), 0u);     // nor the box's corner
  clear();
  fill_pie(*graphics_, *brush(RED), 0, 0, 40, 40, 0, 90);  // the lower right quarter
  EXPECT_EQ(at(28, 28), RED);
  EXPECT_EQ(at(10, 28), 0u);
  EXPECT_EQ(at(28, 10), 0u);
  EXPECT_EQ(at(39, 39), 0u);
}

// ---- Fills and brushes ---------------------------------------------------------------

TEST_F(Canvas, FillModesOfOverlappingFigures) {
  GraphicsPath path;
  add_path_rectangle(path, 0, 0, 10, 10);
  add_path_rectangle(path, 5, 0, 10, 10);
  for (auto [mode, overlap] : {std::pair{FillMode::Alternate, 0u}, {FillMode::Winding, RED}}) {
    clear();
    set_path_fill_mode(path, mode);
    ASSERT_EQ(fill_path(*graphics_, *brush(RED), path), Status::Ok);
    EXPECT_EQ(at(2, 5), RED);
    EXPECT_EQ(at(12, 5), RED);
    EXPECT_EQ(at(7, 5), overlap);
  }
  clear();
  const PointF star[] = {{20, 0}, {26, 38}, {2, 12}, {38, 12}, {14, 38}};
  fill_polygon(*graphics_, *brush(RED), star, FillMode::Alternate);
  EXPECT_EQ(at(20, 20), 0u);  // the centre pentagon is crossed twice
  fill_polygon(*graphics_, *brush(RED), star, FillMode::Winding);
  EXPECT_EQ(at(20, 20), RED);
  EXPECT_EQ(fill_polygon(*graphics_, *brush(RED), std::span<const PointF>(star, 2)), Status::InvalidParameter);
}

// Whether the channel rises (or falls) along the probes and spans most of 0..255.
void expect_monotonic(const std::vector<int>& values, bool rising) {
  for (std::size_t i = 1; i < values.size(); ++i)
    EXPECT_TRUE(rising ? values[i] >= values[i - 1] : values[i] <= values[i - 1]) << i;
  EXPECT_GT(std::abs(values.back() - values.front()), 200);
}

TEST_F(Canvas, LinearGradientModes) {
  // Black to white over {0, 0, 40, 40}: where the ends are and which way colour runs.
  struct Case {
    LinearGradientMode mode;
    std::array<int, 2> dark, light, same_a, same_b;
  } cases[] = {
      {LinearGradientMode::Horizontal, {0, 20}, {39, 20}, {20, 0}, {20, 39}},
      {LinearGradientMode::Vertical, {20, 0}, {20, 39}, {0, 20}, {39, 20}},
      {LinearGradientMode::ForwardDiagonal, {0, 0}, {39, 39}, {39, 0}, {0, 39}},
      {LinearGradientMode::BackwardDiagonal, {39, 0}, {0, 39}, {0, 0}, {39, 39}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    clear();
    std::unique_ptr<LineGradientBrush> b;
    ASSERT_EQ(create_line_brush_from_rect({0, 0, 40, 40}, BLACK, WHITE, c.mode, WrapMode::Tile, b), Status::Ok);
    fill_rectangle(*graphics_, *b, 0, 0, 40, 40);
    EXPECT_LT(red_of(at(c.dark[0], c.dark[1])), 12);
    EXPECT_GT(red_of(at(c.light[0], c.light[1])), 243);
    EXPECT_NEAR(red_of(at(c.same_a[0], c.same_a[1])), red_of(at(c.same_b[0], c.same_b[1])), 2);
  }
  // An angle of 90 degrees runs top to bottom, like the vertical mode.
  std::unique_ptr<LineGradientBrush> b;
  ASSERT_EQ(create_line_brush_from_rect_with_angle({0, 0, 40, 40}, BLACK, WHITE, 90, false, WrapMode::Tile, b),
            Status::Ok);
  fill_rectangle(*graphics_, *b, 0, 0, 40, 40);
  std::vector<int> column;
  for (int y = 0; y < 40; y += 3) column.push_back(red_of(at(7, y)));
  expect_monotonic(column, true);
  EXPECT_EQ(create_line_brush_from_rect({0, 0, 0, 40}, BLACK, WHITE, LinearGradientMode::Vertical, WrapMode::Tile, b),
            Status::OutOfMemory);
}

TEST_F(Canvas, LinearGradientWrapModesBeyondItsEnds) {
  // From x = 10 (black) to x = 20 (white); the pixels after 20 repeat or mirror it.
  struct Case {
    WrapMode wrap;
    bool dark_after;  // at x = 21
  } cases[] = {{WrapMode::Tile, true}, {WrapMode::TileFlipX, false}, {WrapMode::TileFlipXY, false},
               {WrapMode::Clamp, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.wrap));
    clear();
    std::unique_ptr<LineGradientBrush> b;
    ASSERT_EQ(create_line_brush({10, 0}, {20, 0}, BLACK, WHITE, c.wrap, b), Status::Ok);
    fill_rectangle(*graphics_, *b, 0, 0, 40, 1);
    EXPECT_LT(red_of(at(10, 0)), 20);
    EXPECT_GT(red_of(at(19, 0)), 220);
    EXPECT_EQ(red_of(at(21, 0)) < 100, c.dark_after);
  }
  std::unique_ptr<LineGradientBrush> b;
  EXPECT_EQ(create_line_brush({5, 5}, {5, 5}, BLACK, WHITE, WrapMode::Tile, b), Status::OutOfMemory);
}

TEST_F(Canvas, LinearGradientBlendsAndPresets) {
  std::unique_ptr<LineGradientBrush> b;
  ASSERT_EQ(create_line_brush_from_rect({0, 0, 40, 1}, RED, BLUE, LinearGradientMode::Horizontal, WrapMode::Tile, b),
            Status::Ok);
  // Refused: a single stop, positions not from 0 to 1, falling positions, arrays of
  // different lengths. The brush keeps no preset then.
  const Argb one[] = {RED};
  const float at0[] = {0};
  EXPECT_EQ(set_line_preset_blend(*b, one, at0), Status::InvalidParameter);
  const Argb three[] = {RED, GREEN, BLUE};
  const float not_from_zero[] = {0.1f, 0.5f, 1};
  const float falling[] = {0, 0.7f, 0.5f, 1};
  const float two[] = {0, 1};
  EXPECT_EQ(set_line_preset_blend(*b, three, not_from_zero), Status::InvalidParameter);
  EXPECT_EQ(set_line_preset_blend(*b, three, two), Status::InvalidParameter);
  const Argb four[] = {RED, GREEN, GREEN, BLUE};
  EXPECT_EQ(set_line_preset_blend(*b, four, falling), Status::InvalidParameter);
  int count = -1;
  get_line_preset_blend_count(*b, count);
  EXPECT_EQ(count, 0);

  const float thirds[] = {0, 0.5f, 1};
  ASSERT_EQ(set_line_preset_blend(*b, three, thirds), Status::Ok);
  get_line_preset_blend_count(*b, count);
  EXPECT_EQ(count, 3);
  std::array<Argb, 3> colours{};
  std::array<float, 3> positions{};
  ASSERT_EQ(get_line_preset_blend(*b, colours, positions), Status::Ok);
  EXPECT_EQ(colours, (std::array<Argb, 3>{RED, GREEN, BLUE}));
  fill_rectangle(*graphics_, *b, 0, 0, 40, 1);
  EXPECT_GT(green_of(at(20, 0)), 240);
  EXPECT_GT(red_of(at(0, 0)), 240);
  EXPECT_GT(blue_of(at(39, 0)), 240);

  // Factors: 0 is the first colour, 1 the second; setting them drops the preset.
  const float factors[] = {0, 1, 0};
  ASSERT_EQ(set_line_blend(*b, factors, thirds), Status::Ok);
  get_line_preset_blend_count(*b, count);
  EXPECT_EQ(count, 0);
  fill_rectangle(*graphics_, *b, 0, 0, 40, 1);
  EXPECT_GT(blue_of(at(20, 0)), 240);
  EXPECT_GT(red_of(at(0, 0)), 240);
  EXPECT_GT(red_of(at(39, 0)), 240);
  EXPECT_EQ(set_line_blend(*b, factors, two), Status::InvalidParameter);

  // A triangular or bell-shaped blend peaks at its focus; gamma correction mixes in
  // linear light, so the middle of black to white is lighter.
  for (auto set : {set_line_linear_blend, set_line_sigma_blend}) {
    clear();
    ASSERT_EQ(set(*b, 0.25f, 1), Status::Ok);
    fill_rectangle(*graphics_, *b, 0, 0, 40, 1);
    EXPECT_GT(blue_of(at(10, 0)), 230);
    EXPECT_GT(red_of(at(0, 0)), 230);
    EXPECT_GT(red_of(at(39, 0)), 230);
    EXPECT_EQ(set(*b, 1.5f, 1), Status::InvalidParameter);
  }
  std::unique_ptr<LineGradientBrush> grey;
  create_line_brush_from_rect({0, 0, 40, 1}, BLACK, WHITE, LinearGradientMode::Horizontal, WrapMode::Tile, grey);
  clear();
  fill_rectangle(*graphics_, *grey, 0, 0, 40, 1);
  const int plain = red_of(at(20, 0));
  set_line_gamma_correction(*grey, true);
  fill_rectangle(*graphics_, *grey, 0, 0, 40, 1);
  EXPECT_NEAR(plain, 131, 4);
  EXPECT_NEAR(red_of(at(20, 0)), 188, 6);
}

TEST_F(Canvas, PathGradientRunsFromTheCentreToTheOutline) {
  const PointF square[] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
  std::unique_ptr<PathGradientBrush> b;
  ASSERT_EQ(create_path_gradient(square, WrapMode::Clamp, b), Status::Ok);
  PointF centre;
  get_path_gradient_center_point(*b, centre);
  EXPECT_NEAR(centre.x, 15, 1e-4);
  EXPECT_NEAR(centre.y, 15, 1e-4);
  set_path_gradient_center_color(*b, RED);
  const Argb surround[] = {BLUE};
  ASSERT_EQ(set_path_gradient_surround_colors_with_count(*b, surround), Status::Ok);
  fill_rectangle(*graphics_, *b, 0, 0, 40, 40);
  EXPECT_GT(red_of(at(15, 15)), 230);
  EXPECT_GT(blue_of(at(1, 15)), 200);
  EXPECT_LT(red_of(at(1, 15)), 50);
  EXPECT_EQ(at(35, 35), 0u);  // outside the outline a clamped brush paints nothing

  // Per-point colours and a moved centre.
  const Argb corners[] = {RED, GREEN, BLUE, WHITE};
  ASSERT_EQ(set_path_gradient_surround_colors_with_count(*b, corners), Status::Ok);
  const Argb five[] = {RED, GREEN, BLUE, WHITE, BLACK};
  EXPECT_EQ(set_path_gradient_surround_colors_with_count(*b, five), Status::InvalidParameter);
  set_path_gradient_center_point(*b, {8, 8});
  set_path_gradient_center_color(*b, BLACK);
  clear();
  fill_rectangle(*graphics_, *b, 0, 0, 40, 40);
  EXPECT_LT(red_of(at(8, 8)) + green_of(at(8, 8)) + blue_of(at(8, 8)), 40);
  EXPECT_GT(green_of(at(29, 0)), 200);
  EXPECT_GT(blue_of(at(29, 29)), 200);

  // Tiled, the outline's bounds repeat beyond it.
  set_path_gradient_wrap_mode(*b, WrapMode::Tile);
  clear();
  fill_rectangle(*graphics_, *b, 0, 0, 40, 40);
  EXPECT_NE(at(35, 35), 0u);
  EXPECT_EQ(at(38, 38), at(8, 8));
}

TEST_F(Canvas, TiledPathGradientOfAHugeOutline) {
  // Outlines far larger than a picture may be, up to the float range, fill without one
  // of their size, and the graphics goes on drawing.
  for (float far : {1e6f, 3e38f}) {
    const PointF triangle[] = {{-far, -far}, {far, -far}, {0, far}};
    std::unique_ptr<PathGradientBrush> b;
    ASSERT_EQ(create_path_gradient(triangle, WrapMode::Tile, b), Status::Ok);
    set_path_gradient_center_color(*b, RED);
    EXPECT_EQ(fill_rectangle(*graphics_, *b, 0, 0, 40, 40), Status::Ok);
  }
  fill_rectangle(*graphics_, *brush(GREEN), 0, 0, 1, 1);
  EXPECT_EQ(at(0, 0), GREEN);
}

TEST_F(Canvas, TextureWrapModes) {
  std::unique_ptr<Bitmap> tile;
  ASSERT_EQ(create_bitmap_from_scan0(2, 1, 0, PIXEL_FORMAT_32BPP_ARGB, nullptr, tile), Status::Ok);
  bitmap_set_pixel(*tile, 0, 0, RED);
  bitmap_set_pixel(*tile, 1, 0, GREEN);
  const auto colours = [&] {
    std::string s;
    for (int x = 0; x < 8; ++x) s += at(x, 0) == RED ? 'R' : at(x, 0) == GREEN ? 'G' : at(x, 0) == 0 ? '.' : '?';
    return s;
  };
  for (auto [wrap, expected] : {std::pair{WrapMode::Tile, "RGRGRGRG"}, {WrapMode::TileFlipX, "RGGRRGGR"},
                                {WrapMode::Clamp, "RG......"}}) {
    clear();
    std::unique_ptr<TextureBrush> b;
    ASSERT_EQ(create_texture(*tile, wrap, b), Status::Ok);
    fill_rectangle(*graphics_, *b, 0, 0, 8, 1);
    EXPECT_EQ(colours(), expected) << static_cast<int>(wrap);
  }
  // The brush's transform moves the picture.
  clear();
  std::unique_ptr<TextureBrush> b;
  create_texture(*tile, WrapMode::Tile, b);
  translate_texture_transform(*b, 1, 0);
  fill_rectangle(*graphics_, *b, 0, 0, 8, 1);
  EXPECT_EQ(colours(), "GRGRGRGR");
  std::unique_ptr<TextureBrush> none;
  EXPECT_EQ(create_texture2(*tile, WrapMode::Tile, 1, 0, 2, 1, none), Status::InvalidParameter);
  // A position far beyond any integer is not rounded into the picture.
  EXPECT_EQ(create_texture2(*tile, WrapMode::Tile, 1e30f, 0, 1, 1, none), Status::InvalidParameter);
}

// ---- World transform and clipping ----------------------------------------------------

TEST_F(Canvas, ClipMovedBeyondTheDeviceRangeIsRefused) {
  // A small move in world units can be an enormous one in device pixels.
  scale_world_transform(*graphics_, 1e6f, 1e6f);
  EXPECT_EQ(translate_clip(*graphics_, 1000, 0), Status::InvalidParameter);
  EXPECT_EQ(translate_clip(*graphics_, 0, 0), Status::Ok);
}

TEST_F(Canvas, WorldTransformMovesFillsOutlinesAndImages) {
  ASSERT_EQ(translate_world_transform(*graphics_, 10, 5), Status::Ok);
  fill_rectangle(*graphics_, *brush(RED), 0, 0, 2, 2);
  EXPECT_EQ(at(10, 5), RED);
  EXPECT_EQ(at(11, 6), RED);
  EXPECT_EQ(at(0, 0), 0u);

  // Prepending a quarter turn: (x, y) becomes (-y, x) before the translation.
  clear();
  reset_world_transform(*graphics_);
  translate_world_transform(*graphics_, 20, 0);
  rotate_world_transform(*graphics_, 90);
  fill_rectangle(*graphics_, *brush(RED), 0, 0, 5, 2);
  EXPECT_EQ(at(18, 3), RED);
  EXPECT_EQ(at(19, 4), RED);
  EXPECT_EQ(at(20, 3), 0u);
  EXPECT_EQ(at(17, 3), 0u);

  // Pictures follow the transform too, scaled ones and unscaled ones alike.
  std::unique_ptr<Bitmap> picture;
  create_bitmap_from_scan0(2, 2, 0, PIXEL_FORMAT_32BPP_ARGB, nullptr, picture);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) bitmap_set_pixel(*picture, x, y, BLUE);
  clear();
  reset_world_transform(*graphics_);
  translate_world_transform(*graphics_, 5, 5);
  ASSERT_EQ(draw_image_i(*graphics_, *picture, 0, 0), Status::Ok);
  EXPECT_EQ(at(5, 5), BLUE);
  EXPECT_EQ(at(6, 6), BLUE);
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(7, 7), 0u);
  clear();
  scale_world_transform(*graphics_, 2, 2);
  draw_image_i(*graphics_, *picture, 0, 0);
  EXPECT_EQ(at(5, 5), BLUE);
  EXPECT_EQ(at(8, 8), BLUE);
  EXPECT_EQ(at(9, 9), 0u);

  // A one-pixel pen stays one pixel wide under a scale; a wider one scales.
  clear();
  reset_world_transform(*graphics_);
  scale_world_transform(*graphics_, 3, 3);
  set_smoothing_mode(*graphics_, SmoothingMode::None);
  draw_line(*graphics_, *pen(RED, 0), 0, 2, 5, 2);
  EXPECT_EQ(row(6, RED, 0, 17), "################.");
  EXPECT_EQ(at(8, 5), 0u);
  EXPECT_EQ(at(8, 7), 0u);

  // Transforms without inverse are refused and change nothing.
  Matrix before;
  get_world_transform(*graphics_, before);
  EXPECT_EQ(scale_world_transform(*graphics_, 0, 1), Status::InvalidParameter);
  EXPECT_EQ(set_world_transform(*graphics_, Matrix(1, 2, 2, 4, 0, 0)), Status::InvalidParameter);
  Matrix after;
  get_world_transform(*graphics_, after);
  EXPECT_EQ(before, after);
}

TEST_F(Canvas, ClipRectanglesAndPathsFollowTheWorldTransform) {
  translate_world_transform(*graphics_, 10, 0);
  ASSERT_EQ(set_clip_rect(*graphics_, 0, 0, 5, 5, CombineMode::Replace), Status::Ok);
  RectF bounds;
  get_clip_bounds(*graphics_, bounds);
  EXPECT_EQ(bounds, (RectF{0, 0, 5, 5}));  // in world coordinates
  reset_world_transform(*graphics_);
  get_clip_bounds(*graphics_, bounds);
  EXPECT_EQ(bounds, (RectF{10, 0, 5, 5}));  // in device pixels
  graphics_clear(*graphics_, RED);
  EXPECT_EQ(at(12, 2), RED);
  EXPECT_EQ(at(2, 2), 0u);

  // A path clip is the pixels whose centres lie inside the path.
  reset_clip(*graphics_);
  clear();
  GraphicsPath ellipse;
  add_path_ellipse(ellipse, 0, 0, 20, 20);
  ASSERT_EQ(set_clip_path(*graphics_, ellipse), Status::Ok);
  fill_rectangle(*graphics_, *brush(RED), 0, 0, 40, 40);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const double d = std::hypot(x + 0.5 - 10, y + 0.5 - 10);
      if (std::fabs(d - 10) < 0.25) continue;  // too close to the curve to call
      EXPECT_EQ(at(x, y) == RED, d < 10) << x << "," << y;
    }
  EXPECT_EQ(at(25, 10), 0u);
  // The clip stays rectangles: the same region a path region makes.
  Region clip;
  get_clip(*graphics_, clip);
  std::unique_ptr<Region> from_path;
  create_region_path(ellipse, from_path);
  bool equal = false;
  is_equal_region(clip, *from_path, equal);
  EXPECT_TRUE(equal);

  // Excluding a path cuts a hole.
  reset_clip(*graphics_);
  clear();
  set_clip_path(*graphics_, ellipse, CombineMode::Exclude);
  graphics_clear(*graphics_, RED);
  EXPECT_EQ(at(10, 10), 0u);
  EXPECT_EQ(at(0, 0), RED);
  EXPECT_EQ(at(30, 30), RED);
}

// ---- Paths and matrices --------------------------------------------------------------

void expect_near(const RectF& r, const RectF& expected) {
  EXPECT_NEAR(r.x, expected.x, 1e-4);
  EXPECT_NEAR(r.y, expected.y, 1e-4);
  EXPECT_NEAR(r.width, expected.width, 1e-4);
  EXPECT_NEAR(r.height, expected.height, 1e-4);
}

TEST(GdipPath, FiguresPointsAndTypes) {
  GraphicsPath path;
  add_path_line(path, 0, 0, 10, 0);
  add_path_line(path, 10, 5, 20, 5);  // joined to the open figure by a line
  std::vector<std::uint8_t> types(4);
  ASSERT_EQ(get_path_types(path, types), Status::Ok);
  EXPECT_EQ(types, (std::vector<std::uint8_t>{0, 1, 1, 1}));
  close_path_figure(path);
  add_path_line(path, 30, 30, 40, 40);  // a closed figure is over: this starts anew
  int count = 0;
  get_point_count(path, count);
  ASSERT_EQ(count, 6);
  types.resize(6);
  get_path_types(path, types);
  EXPECT_EQ(types[3], PATH_POINT_TYPE_LINE | PATH_POINT_TYPE_CLOSE_SUBPATH);
  EXPECT_EQ(types[4], PATH_POINT_TYPE_START);
  std::vector<PointF> points(5);
  EXPECT_EQ(get_path_points(path, points), Status::InsufficientBuffer);

  // A quarter arc is one Bézier segment from its start angle to its end.
  GraphicsPath arc;
  ASSERT_EQ(add_path_arc(arc, 0, 0, 20, 10, 0, 90), Status::Ok);
  points.resize(4);
  ASSERT_EQ(get_path_points(arc, points), Status::Ok);
  EXPECT_NEAR(points[0].x, 20, 1e-4);
  EXPECT_NEAR(points[0].y, 5, 1e-4);
  EXPECT_NEAR(points[3].x, 10, 1e-4);
  EXPECT_NEAR(points[3].y, 10, 1e-4);
  EXPECT_EQ(add_path_arc(arc, 0, 0, -1, 10, 0, 90), Status::InvalidParameter);

  // An ellipse is a closed figure of four segments.
  GraphicsPath ellipse;
  add_path_ellipse(ellipse, 0, 0, 20, 10);
  get_point_count(ellipse, count);
  EXPECT_EQ(count, 13);
  RectF bounds;
  get_path_world_bounds(ellipse, bounds, nullptr, nullptr);
  expect_near(bounds, {0, 0, 20, 10});
  auto wide = std::unique_ptr<Pen>();
  create_pen1(RED, 4, Unit::World, wide);
  get_path_world_bounds(ellipse, bounds, nullptr, wide.get());
  expect_near(bounds, {-2, -2, 24, 14});
  const Matrix twice(2, 0, 0, 2, 0, 0);
  transform_path(ellipse, &twice);
  transform_path(ellipse, nullptr);
  get_path_world_bounds(ellipse, bounds, nullptr, nullptr);
  expect_near(bounds, {0, 0, 40, 20});

  // Reversed: the points backwards, each point typed by the segment now ending at it.
  GraphicsPath mixed;
  add_path_line(mixed, 0, 0, 10, 0);
  add_path_bezier(mixed, 10, 0, 12, 2, 14, 4, 16, 6);
  reverse_path(mixed);
  std::vector<PointF> reversed(5);
  types.resize(5);
  get_path_points(mixed, reversed);
  get_path_types(mixed, types);
  EXPECT_EQ(reversed.front(), (PointF{16, 6}));
  EXPECT_EQ(reversed.back(), (PointF{0, 0}));
  EXPECT_EQ(types, (std::vector<std::uint8_t>{0, 3, 3, 3, 1}));
}

TEST(GdipPath, CreatedFromPointsAndTypesOnlyWhenThoseFormFigures) {
  const PointF p[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  struct Case {
    std::vector<std::uint8_t> types;
    Status status;
  } cases[] = {
      {{0, 1, 1, 0x81}, Status::Ok},
      {{0, 3, 3, 3}, Status::Ok},
      {{1, 1, 1, 1}, Status::InvalidParameter},  // no start
      {{0, 3, 3, 1}, Status::InvalidParameter},  // a Bézier cut short
      {{0, 2, 1, 1}, Status::InvalidParameter},  // no such kind
      {{0, 1, 1}, Status::InvalidParameter},     // a point without type
  };
  for (const Case& c : cases) {
    std::unique_ptr<GraphicsPath> path;
    EXPECT_EQ(create_path2(p, c.types, FillMode::Alternate, path), c.status) << c.types.size();
    EXPECT_EQ(path != nullptr, c.status == Status::Ok);
  }
}

TEST(GdipPath, PointsInsideByFillMode) {
  GraphicsPath path;
  add_path_rectangle(path, 0, 0, 10, 10);
  add_path_rectangle(path, 5, 0, 10, 10);
  bool inside = true;
  is_visible_path_point(path, 7, 5, nullptr, inside);
  EXPECT_FALSE(inside);
  set_path_fill_mode(path, FillMode::Winding);
  is_visible_path_point(path, 7, 5, nullptr, inside);
  EXPECT_TRUE(inside);
  is_visible_path_point(path, 16, 5, nullptr, inside);
  EXPECT_FALSE(inside);

  auto p = std::unique_ptr<Pen>();
  create_pen1(RED, 2, Unit::World, p);
  GraphicsPath line;
  add_path_line(line, 0, 0, 10, 0);
  is_outline_visible_path_point(line, 5, 0.8f, *p, nullptr, inside);
  EXPECT_TRUE(inside);
  is_outline_visible_path_point(line, 5, 1.5f, *p, nullptr, inside);
  EXPECT_FALSE(inside);
}

TEST(GdipMatrix, OrderInversionAndRotation) {
  struct Case {
    MatrixOrder order;
    PointF result;  // of (1, 0) after translate(10, 0) then scale(2, 2) in that order
  } cases[] = {{MatrixOrder::Prepend, {12, 0}}, {MatrixOrder::Append, {22, 0}}};
  for (const Case& c : cases) {
    Matrix m;
    translate_matrix(m, 10, 0);
    scale_matrix(m, 2, 2, c.order);
    PointF p[] = {{1, 0}};
    transform_matrix_points(m, p);
    EXPECT_EQ(p[0], c.result) << static_cast<int>(c.order);
    ASSERT_EQ(invert_matrix(m), Status::Ok);
    transform_matrix_points(m, p);
    EXPECT_EQ(p[0], (PointF{1, 0}));
  }
  Matrix r;
  rotate_matrix(r, 90);
  PointF p[] = {{1, 0}};
  transform_matrix_points(r, p);
  EXPECT_EQ(p[0], (PointF{0, 1}));  // clockwise on a y-down surface
  Matrix flat(1, 1, 1, 1, 0, 0);
  EXPECT_EQ(invert_matrix(flat), Status::InvalidParameter);
  EXPECT_EQ(flat, Matrix(1, 1, 1, 1, 0, 0));
}

}  // namespace
}  // namespace gdip
