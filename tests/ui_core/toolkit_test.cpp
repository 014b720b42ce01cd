// The painting toolkit: rounded rectangles, borders, gradients, lines, the icon and text
// layout, and whether the background under a control is dark.
#include "ui_core/toolkit.h"

#include "ui_fixture.h"

#include "platform/gdi/gdi.h"
#include "platform/gdip/gdip.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace zuvo_test {
namespace {

using gdip::Argb;
using ui::RectF;

constexpr Argb RED = 0xFFFF0000;
constexpr Argb GREEN = 0xFF00FF00;
constexpr Argb BLACK = 0xFF000000;
constexpr Argb WHITE = 0xFFFFFFFF;

// Equal alpha, colour channels within one step (premultiplied storage rounds them).
bool same_colour(Argb a, Argb b) {
  if ((a >> 24) != (b >> 24)) return false;
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 1) return false;
  return true;
}

class ToolkitCanvas : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(gdip::create_bitmap_from_scan0(40, 30, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, bitmap_),
              gdip::Status::Ok);
    ASSERT_EQ(gdip::get_image_graphics_context(*bitmap_, graphics_), gdip::Status::Ok);
  }
  Argb at(int x, int y) const { return ui::bitmap_pixel(*bitmap_, x, y); }
  void clear() { gdip::graphics_clear(*graphics_, 0); }
  // Pixels of a row: '#' the colour, '.' transparent, '?' anything else.
  std::string row(int y, Argb colour, int from, int to) const {
    std::string s;
    for (int x = from; x < to; ++x) s += at(x, y) == colour ? '#' : at(x, y) == 0 ? '.' : '?';
    return s;
  }
  bool blank() const {
    for (int y = 0; y < bitmap_->height(); ++y)
      for (int x = 0; x < bitmap_->width(); ++x)
        if (at(x, y) != 0) return false;
    return true;
  }

  std::unique_ptr<gdip::Bitmap> bitmap_;
  std::unique_ptr<gdip::Graphics> graphics_;
};

TEST_F(ToolkitCanvas, RoundedRectanglesHaveTransparentCornersAndSolidEdges) {
  const RectF r{0, 0, 30, 20};
  for (gdip::SmoothingMode mode : {gdip::SmoothingMode::None, gdip::SmoothingMode::AntiAlias}) {
    SCOPED_TRACE(static_cast<int>(mode));
    gdip::set_smoothing_mode(*graphics_, mode);
    clear();
    // The fill reaches the path's edge at x + width - 1, y + height - 1.
    ui::fill_rounded_rect(*graphics_, r, 8.9f, RED);
    for (auto [x, y] : {std::pair{15, 0}, {0, 10}, {28, 10}, {15, 18}, {15, 10}}) EXPECT_EQ(at(x, y), RED) << x << "," << y;
    for (auto [x, y] : {std::pair{0, 0}, {28, 0}, {0, 18}, {28, 18}, {29, 10}, {15, 19}})
      EXPECT_EQ(at(x, y), 0u) << x << "," << y;

    // The outline covers the edge pixels of {x, y, width, height}, rounded at the corners.
    clear();
    ui::draw_rounded_rect(*graphics_, r, 8, RED);
    for (auto [x, y] : {std::pair{15, 0}, {0, 10}, {29, 10}, {15, 19}}) EXPECT_EQ(at(x, y), RED) << x << "," << y;
    for (auto [x, y] : {std::pair{15, 1}, {1, 10}, {28, 10}, {15, 18}, {15, 10}, {0, 0}, {29, 0}, {0, 19}, {29, 19}})
      EXPECT_EQ(at(x, y), 0u) << x << "," << y;
  }
  // A corner of 0 is a square outline; a dash style breaks it up.
  gdip::set_smoothing_mode(*graphics_, gdip::SmoothingMode::None);
  clear();
  ui::draw_rounded_rect(*graphics_, r, 0, RED);
  EXPECT_EQ(at(0, 0), RED);
  EXPECT_EQ(at(29, 19), RED);
  EXPECT_EQ(row(0, RED, 0, 30), std::string(30, '#'));
  clear();
  ui::draw_rounded_rect(*graphics_, r, 0, RED, gdip::DashStyle::Dot);
  EXPECT_EQ(row(0, RED, 0, 8), "#.#.#.#.");
}

TEST_F(ToolkitCanvas, RoundedRectPathAndClip) {
  const auto path = ui::rounded_rect_path({2, 3, 30, 20}, 8);
  gdip::RectF bounds;
  gdip::get_path_world_bounds(*path, bounds, nullptr, nullptr);
  EXPECT_NEAR(bounds.x, 2, 1e-4);
  EXPECT_NEAR(bounds.y, 3, 1e-4);
  EXPECT_NEAR(bounds.width, 29, 1e-4);
  EXPECT_NEAR(bounds.height, 19, 1e-4);
  int count = 0;
  gdip::get_point_count(*path, count);
  std::vector<std::uint8_t> types(count);
  gdip::get_path_types(*path, types);
  EXPECT_EQ(types.front(), gdip::PATH_POINT_TYPE_START);
  EXPECT_TRUE(types.back() & gdip::PATH_POINT_TYPE_CLOSE_SUBPATH);
  gdip::FillMode mode;
  gdip::get_path_fill_mode(*ui::rounded_rect_path({0, 0, 10, 10}, 4, gdip::FillMode::Winding), mode);
  EXPECT_EQ(mode, gdip::FillMode::Winding);

  ui::clip_to_path(*graphics_, *path);
  gdip::graphics_clear(*graphics_, RED);
  EXPECT_EQ(at(2, 3), 0u);  // the rounded corner is outside
  EXPECT_EQ(at(16, 12), RED);
  EXPECT_EQ(at(1, 12), 0u);
  gdip::reset_clip(*graphics_);
  ui::clip_to_path(*graphics_, *path, gdip::CombineMode::Exclude);  // the outside only
  gdip::graphics_clear(*graphics_, GREEN);
  EXPECT_EQ(at(2, 3), GREEN);
  EXPECT_EQ(at(16, 12), RED);
}

TEST_F(ToolkitCanvas, BorderStyles) {
  // {2, 2, 16, 8}: its edge pixels are columns 2 and 17 and rows 2 and 9.
  const RectF r{2, 2, 16, 8};
  constexpr Argb SHADE_160 = 0xA0000000, SHADE_168 = 0xA8000000, LIGHT = 0xF5FFFFFF;
  struct Case {
    std::int64_t style;
    std::optional<Argb> colour;
    Argb top, left, bottom, right;  // at (8, 2), (2, 5), (8, 9), (17, 5)
  } cases[] = {
      {1, {}, SHADE_160, SHADE_160, LIGHT, LIGHT},
      {2, {}, LIGHT, LIGHT, SHADE_168, SHADE_168},
      {3, {}, 0xFE646464, 0xFE646464, 0xFE646464, 0xFE646464},
      {3, GREEN, GREEN, GREEN, GREEN, GREEN},
      {0xFF00FF00, RED, GREEN, GREEN, GREEN, GREEN},  // a colour as the style wins over the argument
      {static_cast<std::int32_t>(0xFF00FF00), RED, GREEN, GREEN, GREEN, GREEN},
      {0x7F00FF00, RED, 0x7F00FF00, 0x7F00FF00, 0x7F00FF00, 0x7F00FF00},
  };
  for (gdip::SmoothingMode mode : {gdip::SmoothingMode::None, gdip::SmoothingMode::AntiAlias}) {
    gdip::set_smoothing_mode(*graphics_, mode);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "style " << c.style << " smoothing " << static_cast<int>(mode));
      clear();
      ui::draw_border(*graphics_, r, c.style, c.colour);
      EXPECT_PRED2(same_colour, at(8, 2), c.top);
      EXPECT_PRED2(same_colour, at(2, 5), c.left);
      EXPECT_PRED2(same_colour, at(8, 9), c.bottom);
      EXPECT_PRED2(same_colour, at(17, 5), c.right);
      for (auto [x, y] : {std::pair{8, 5}, {1, 5}, {18, 5}, {8, 1}, {8, 10}}) EXPECT_EQ(at(x, y), 0u) << x << "," << y;
    }
  }
  // Nothing at all: style 0, an invisible colour, or a style whose colour is transparent.
  gdip::set_smoothing_mode(*graphics_, gdip::SmoothingMode::None);
  for (auto [style, colour] : {std::pair<std::int64_t, std::optional<Argb>>{0, RED}, {3, 0u}, {5, RED}}) {
    clear();
    ui::draw_border(*graphics_, r, style, colour);
    EXPECT_TRUE(blank()) << style;
  }
  // The focus cue: dashes of three pixels and gaps of one, 0x78000000 by default.
  clear();
  ui::draw_border(*graphics_, r, 4);
  EXPECT_EQ(row(2, 0x78000000, 2, 18), "###.###.###.###.");
  EXPECT_EQ(at(8, 5), 0u);
}

TEST_F(ToolkitCanvas, LinearGradientsRunAcrossTheRectangle) {
  const RectF r{0, 0, 40, 30};
  struct Case {
    int mode;
    bool horizontal;
  } cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    clear();
    ui::fill_linear_gradient(*graphics_, r, BLACK, WHITE, c.mode);
    // Filled one pixel short on the right and the bottom.
    EXPECT_EQ(at(39, 10), 0u);
    EXPECT_EQ(at(10, 29), 0u);
    const int length = c.horizontal ? 39 : 29;
    std::vector<int> values;
    for (int i = 0; i < length; ++i) {
      const Argb p = c.horizontal ? at(i, 10) : at(10, i);
      EXPECT_EQ(p >> 24, 0xFFu);
      values.push_back(static_cast<int>((p >> 16) & 0xFF));
    }
    EXPECT_LT(values.front(), 10);
    EXPECT_GT(values.back(), 235);
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]) << i;
    // Across the gradient the colour does not change.
    EXPECT_EQ(c.horizontal ? at(20, 0) : at(0, 15), c.horizontal ? at(20, 28) : at(38, 15));
  }
  // The default mode is vertical.
  clear();
  ui::fill_linear_gradient(*graphics_, r, BLACK, WHITE);
  EXPECT_EQ(at(0, 20), at(38, 20));
  EXPECT_LT(at(5, 0) & 0xFF, at(5, 28) & 0xFF);
}

TEST_F(ToolkitCanvas, LinesPensAndBrushes) {
  gdip::set_smoothing_mode(*graphics_, gdip::SmoothingMode::None);
  ui::draw_line(*graphics_, RED, 3, 4, 9, 4);
  EXPECT_EQ(row(4, RED, 0, 12), "...#######..");
  EXPECT_EQ(row(3, RED, 0, 12), "............");
  clear();
  ui::draw_line(*graphics_, RED, 3, 10, 9, 10, 4);  // four pixels wide: rows 8 to 11
  for (int y = 8; y <= 11; ++y) EXPECT_EQ(at(6, y), RED) << y;
  EXPECT_EQ(at(6, 7), 0u);
  EXPECT_EQ(at(6, 12), 0u);

  const auto pen = ui::create_pen(0x80102030, 2.5f);
  float width = 0;
  Argb colour = 0;
  gdip::get_pen_width(*pen, width);
  gdip::get_pen_color(*pen, colour);
  EXPECT_EQ(width, 2.5f);
  EXPECT_EQ(colour, 0x80102030u);
  const auto brush = ui::create_solid_brush(0x80102030);
  gdip::get_solid_fill_color(*brush, colour);
  EXPECT_EQ(colour, 0x80102030u);
}

TEST(Toolkit, AdjustRect) {
  RectF r{1, 2, 3, 4};
  ui::adjust_rect_f(r, 1, -2, 3, -4);
  EXPECT_EQ(r, (RectF{2, 0, 6, 0}));
  ui::adjust_rect_f(r);
  EXPECT_EQ(r, (RectF{2, 0, 6, 0}));
}

TEST(Toolkit, LayoutIconAndText) {
  std::unique_ptr<gdip::Bitmap> icon;
  ASSERT_EQ(gdip::create_bitmap_from_scan0(16, 16, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, icon), gdip::Status::Ok);
  const RectF content{0, 0, 100, 30};
  struct Case {
    int type;
    bool with_icon;
    RectF text_bounds;
    int dx, dy;
    RectF text, icon;
  } cases[] = {
      {0, true, {0, 0, 40, 14}, 0, 0, {40, 8, 42, 16}, {20, 7, 16, 16}},
      {1, true, {0, 0, 40, 14}, 0, 0, {20, 8, 42, 16}, {64, 7, 16, 16}},
      {2, true, {0, 0, 40, 14}, 0, 0, {30, 18, 42, 16}, {42, -2, 16, 16}},
      {3, true, {0, 0, 40, 14}, 0, 0, {30, 8, 42, 16}, {42, 7, 16, 16}},
      {4, true, {0, 0, 40, 14}, 3, 0, {23, 8, 77, 16}, {3, 7, 16, 16}},
      {5, true, {0, 0, 40, 14}, 3, 0, {3, 8, 77, 16}, {84, 7, 16, 16}},
      {6, true, {0, 0, 40, 14}, 0, 2, {30, 22, 45, 16}, {42, 2, 16, 16}},
      // Halves are cut toward zero, below zero too (-2.5 is -2).
      {0, true, {0, 0, 41, 15}, 0, 0, {39, 7, 43, 17}, {19, 7, 16, 16}},
      {2, true, {0, 0, 40, 15}, 0, 0, {30, 18, 42, 17}, {42, -2, 16, 16}},
      // Without an icon, its size is 0 x 0.
      {0, false, {0, 0, 40, 14}, 0, 0, {32, 8, 42, 16}, {28, 15, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    RectF text{-1, -1, -1, -1}, placed{-1, -1, -1, -1};
    ui::layout_icon_and_text(c.with_icon ? icon.get() : nullptr, c.type, content, c.text_bounds, c.dx, c.dy, 4, text,
                             placed);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(placed, c.icon);
  }
  for (int type : {7, -1}) {
    RectF text{1, 2, 3, 4}, placed{5, 6, 7, 8};
    ui::layout_icon_and_text(icon.get(), type, content, {0, 0, 40, 14}, 0, 0, 4, text, placed);
    EXPECT_EQ(text, (RectF{1, 2, 3, 4})) << type;
    EXPECT_EQ(placed, (RectF{5, 6, 7, 8})) << type;
  }
}

TEST(Toolkit, DarkColoursAndChannels) {
  struct Case {
    Argb colour;
    bool dark;
  } cases[] = {
      {WHITE, false},      {0xFFC0C0C0, false}, {0xFFBFBFBF, true}, {0, true},
      {0x00FFFFFF, false},  // alpha plays no part
      {GREEN, true},        // luminance 149.7
      {0xFFFFFF00, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::is_dark_colour(c.colour), c.dark) << std::hex << c.colour;

  int a = -1, r = -1, g = -1, b = -1;
  EXPECT_EQ(ui::split_argb(0x80402010, a, r, g, b), 0x80);
  EXPECT_EQ((std::array{a, r, g, b}), (std::array{0x80, 0x40, 0x20, 0x10}));

  std::unique_ptr<gdip::Bitmap> bitmap;
  gdip::create_bitmap_from_scan0(2, 1, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, bitmap);
  gdip::bitmap_set_pixel(*bitmap, 1, 0, 0x80FF0000);
  EXPECT_EQ(ui::bitmap_pixel(*bitmap, 1, 0), 0x80FF0000u);
  EXPECT_EQ(ui::bitmap_pixel(*bitmap, 2, 0), 0u);  // a failed read gives 0
}

// The window is 200 x 150; the rectangle {0, 0, 100, 100} is sampled at x and y of 20,
// 50 and 80.
class BackgroundDarkness : public UiFixture {
 protected:
  static constexpr RectF AREA{0, 0, 100, 100};
  static constexpr int SAMPLES[] = {20, 50, 80};

  void SetUp() override {
    UiFixture::SetUp();
    ASSERT_TRUE(host.background_dc);
    std::unique_ptr<gdip::Bitmap> light;
    gdip::create_bitmap_from_scan0(WIDTH, HEIGHT, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, light);
    std::unique_ptr<gdip::Graphics> g;
    gdip::get_image_graphics_context(*light, g);
    gdip::graphics_clear(*g, WHITE);
    picture = std::move(light);
  }
  // The composed background: light, with the first `dark` sampling points black.
  void compose(int dark) {
    gdi::fill_rect(*host.background_dc, {0, 0, WIDTH, HEIGHT}, 0xFFFFFF);
    for (int i = 0; i < dark; ++i) {
      const int x = SAMPLES[i % 3], y = SAMPLES[i / 3];
      gdi::fill_rect(*host.background_dc, {x, y, x + 1, y + 1}, 0x000000);
    }
  }

  std::shared_ptr<gdip::Image> picture;
};

TEST_F(BackgroundDarkness, MoreThanFourDarkPointsOfWhatIsOnScreen) {
  host.background_image = picture;  // light everywhere: only what is composed counts
  for (auto [dark, expected] : {std::pair{0, false}, {4, false}, {5, true}, {9, true}}) {
    compose(dark);
    EXPECT_EQ(ui::is_background_dark(hwnd, AREA), expected) << dark;
  }
  // The same points moved with the rectangle.
  compose(5);
  EXPECT_FALSE(ui::is_background_dark(hwnd, {1, 1, 100, 100}));
}

TEST_F(BackgroundDarkness, BeforeAnythingIsComposedThePictureDecides) {
  gdi::fill_rect(*host.background_dc, {0, 0, WIDTH, HEIGHT}, 0);
  cairo_t* cr = cairo_create(host.background_bitmap->surface());
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_destroy(cr);
  host.background_image = picture;
  EXPECT_FALSE(ui::is_background_dark(hwnd, AREA));
  // Points beyond the picture read as transparent black: dark; also points beyond
  // any integer.
  EXPECT_TRUE(ui::is_background_dark(hwnd, {150, 100, 100, 100}));
  EXPECT_TRUE(ui::is_background_dark(hwnd, {3e9f, 0, 1e30f, std::nanf("")}));
}

TEST_F(BackgroundDarkness, WithoutAPictureTheColourDecides) {
  host.background_image.reset();
  compose(9);  // the cache is not asked
  host.background_colour = 0xFFFFFF;
  EXPECT_FALSE(ui::is_background_dark(hwnd, AREA));
  host.background_colour = 0x202020;
  EXPECT_TRUE(ui::is_background_dark(hwnd, AREA));
  EXPECT_FALSE(ui::is_background_dark(win::Hwnd{}, AREA));  // no host
}

}  // namespace
}  // namespace zuvo_test
