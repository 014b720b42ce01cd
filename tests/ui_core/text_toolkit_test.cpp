#include "ui_core/text_toolkit.h"
#include "ui_core/halo_cache.h"
#include "ui_core/window_helpers.h"

#include "support/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <thread>
#include <vector>

namespace ui {
namespace {

constexpr gdip::Argb GREY = 0xFF808080;
constexpr gdip::Argb BLACK = 0xFF000000;
constexpr gdip::Argb WHITE = 0xFFFFFFFF;
constexpr int W = 260;
constexpr int H = 70;

std::unique_ptr<gdip::Font> make_font(const char* face, float size) {
  std::unique_ptr<gdip::FontFamily> family;
  EXPECT_EQ(gdip::create_font_family_from_name(face, nullptr, family), gdip::Status::Ok);
  std::unique_ptr<gdip::Font> font;
  if (family) {
    EXPECT_EQ(gdip::create_font(*family, size, gdip::FontStyle::Regular, gdip::Unit::Pixel, font), gdip::Status::Ok);
  }
  return font;
}

// A bitmap filled with one colour, and its pixels.
struct Canvas {
  std::unique_ptr<gdip::Bitmap> bitmap;
  std::unique_ptr<gdip::Graphics> graphics;

  explicit Canvas(gdip::Argb background) {
    EXPECT_EQ(gdip::create_bitmap_from_scan0(W, H, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, bitmap),
              gdip::Status::Ok);
    EXPECT_EQ(gdip::get_image_graphics_context(*bitmap, graphics), gdip::Status::Ok);
    gdip::graphics_clear(*graphics, background);
  }
  gdip::Argb at(int x, int y) const { return zuvo_test::pixel_at(*bitmap, x, y); }
  std::vector<gdip::Argb> pixels() const {
    std::vector<gdip::Argb> p;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) p.push_back(at(x, y));
    return p;
  }
};

int luminance(gdip::Argb c) { return (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3; }

// Where plain text is drawn: the pixels it touches and those it covers wholly, and how
// far (in pixels, diagonal steps counting one) every pixel lies from the text.
struct TextMask {
  std::vector<bool> touched, covered;
  std::vector<int> distances;
  int distance(int x, int y) const { return distances[static_cast<std::size_t>(y * W + x)]; }
};

TextMask mask_of(const std::string& text, const gdip::Font& font, RectF rect) {
  Canvas c(0);
  draw_text_glow(*c.graphics, rect, text, &font, BLACK, nullptr, 0);
  TextMask m;
  for (gdip::Argb p : c.pixels()) {
    m.touched.push_back((p >> 24) != 0);
    m.covered.push_back((p >> 24) == 255);
    m.distances.push_back((p >> 24) != 0 ? 0 : W + H);
  }
  // Two sweeps of the 8-neighbourhood give the exact chessboard distance.
  const auto relax = [&m](int x, int y, int dx, int dy) {
    const int nx = x + dx, ny = y + dy;
    if (nx < 0 || ny < 0 || nx >= W || ny >= H) return;
    int& d = m.distances[static_cast<std::size_t>(y * W + x)];
    d = std::min(d, m.distances[static_cast<std::size_t>(ny * W + nx)] + 1);
  };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      for (auto [dx, dy] : {std::pair{-1, -1}, {0, -1}, {1, -1}, {-1, 0}}) relax(x, y, dx, dy);
  for (int y = H - 1; y >= 0; --y)
    for (int x = W - 1; x >= 0; --x)
      for (auto [dx, dy] : {std::pair{1, 1}, {0, 1}, {-1, 1}, {1, 0}}) relax(x, y, dx, dy);
  return m;
}

const std::string CAPTION = "宋体 Zuvo 歌词";

TEST(TextToolkit, Utf16Length) {
  struct Case {
    std::string text;
    int units;
  } cases[] = {
      {"", 0},                       // no terminator is counted
      {"abc", 3},
      {"宋", 1},
      {"a\xF0\x9F\x98\x80", 3},      // a character beyond the BMP takes two
      {std::string("ab\0cd", 5), 2},  // the text ends at its zero
      {"\xFF", 1},                   // an invalid byte is one character
  };
  for (const Case& c : cases) EXPECT_EQ(utf16_length(c.text), c.units) << c.text;
}

TEST(TextToolkit, MeasureTextMeasuresARunAndLeavesItInTheFormat) {
  auto font = make_font("宋体", 14);
  Canvas c(0);
  std::unique_ptr<gdip::StringFormat> format;
  ASSERT_EQ(gdip::create_string_format(gdip::StringFormatFlags::NoWrap, 0, format), gdip::Status::Ok);
  const RectF layout{3, 4, 200, 30};

  RectF whole, part;
  std::vector<std::unique_ptr<gdip::Region>> regions;
  ASSERT_TRUE(measure_text(*c.graphics, CAPTION, font.get(), format.get(), 0, utf16_length(CAPTION), layout, whole));
  RectF box;
  ASSERT_TRUE(ui::measure_string(*c.graphics, CAPTION, font.get(), format.get(), layout, box));
  EXPECT_NEAR(whole.x, box.x, 1);
  EXPECT_NEAR(whole.width, box.width, 1);
  EXPECT_NEAR(whole.height, box.height, 1);

  ASSERT_TRUE(measure_text(*c.graphics, CAPTION, font.get(), format.get(), 3, 4, layout, part, &regions));
  EXPECT_GT(part.x, whole.x + 20);
  EXPECT_LT(part.x + part.width, whole.x + whole.width);
  ASSERT_EQ(regions.size(), 1u);  // the caller's region, with the same area
  RectF region_box;
  ASSERT_EQ(gdip::get_region_bounds(*regions[0], region_box), gdip::Status::Ok);
  EXPECT_EQ(region_box, part);
  ASSERT_EQ(format->character_ranges.size(), 1u);
  EXPECT_EQ(format->character_ranges[0], (gdip::CharacterRange{3, 4}));

  // An empty run measures nothing; a failure (no font, a range past the text) too.
  EXPECT_TRUE(measure_text(*c.graphics, CAPTION, font.get(), format.get(), 2, 0, layout, part));
  EXPECT_EQ(part, RectF{});
  part = {1, 2, 3, 4};
  EXPECT_FALSE(measure_text(*c.graphics, CAPTION, nullptr, format.get(), 0, 2, layout, part, &regions));
  EXPECT_EQ(part, RectF{});
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_FALSE(measure_text(*c.graphics, CAPTION, font.get(), nullptr, 40, 1, layout, part));
  EXPECT_EQ(part, RectF{});
}

TEST(TextToolkit, GlowingTextHasAHaloAndASharpCore) {
  auto font = make_font("宋体", 20);
  const RectF rect{20, 20, 220, 30};
  const TextMask mask = mask_of(CAPTION, *font, rect);

  struct Case {
    int effect;
    int reach;  // the halo's pixels lie within this distance of the text
  } cases[] = {{TEXT_EFFECT_GLOW, 6}, {TEXT_EFFECT_OUTLINE, 1}, {0, 0}, {2, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.effect);
    Canvas c(GREY);
    RectF r = rect;
    draw_text_glow(*c.graphics, r, CAPTION, font.get(), BLACK, nullptr, k.effect);
    int core = 0, halo = 0, far_changed = 0, max_distance = 0;
    std::set<int> halo_levels;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * W + x);
        const gdip::Argb p = c.at(x, y);
        if (mask.covered[i]) {
          EXPECT_EQ(p, BLACK) << x << "," << y;  // the text's own colour, unblurred
          ++core;
        } else if (!mask.touched[i] && p != GREY) {
          const int d = mask.distance(x, y);
          max_distance = std::max(max_distance, d);
          ++halo;
          EXPECT_GT(luminance(p), luminance(GREY));  // around black text the halo is light
          halo_levels.insert(luminance(p));
          if (d > k.reach) ++far_changed;
        }
      }
    EXPECT_GT(core, 30);
    EXPECT_EQ(far_changed, 0);
    if (k.reach == 0) {
      EXPECT_EQ(halo, 0);
    } else {
      EXPECT_GT(halo, 150);
    }
    if (k.effect == TEXT_EFFECT_OUTLINE) {
      EXPECT_EQ(max_distance, 1);  // the sharp copies' one pixel
    }
    if (k.effect == TEXT_EFFECT_GLOW) {
      EXPECT_GE(max_distance, 3);          // a halo several pixels wide...
      EXPECT_GT(halo_levels.size(), 10u);  // ...that fades: the shrink averaged the copies
    }
  }
}

TEST(TextToolkit, TheGlowColourIsChosenAgainstTheText) {
  auto font = make_font("微软雅黑", 16);
  const RectF rect{20, 20, 220, 30};
  const TextMask mask = mask_of(CAPTION, *font, rect);
  // Mean luminance of the halo (pixels near the text it does not touch).
  const auto halo_luminance = [&](const Canvas& c) {
    long sum = 0, n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (!mask.touched[static_cast<std::size_t>(y * W + x)] && mask.distance(x, y) == 1) {
          sum += luminance(c.at(x, y));
          ++n;
        }
    return n ? double(sum) / n : 0.0;
  };
  struct Case {
    gdip::Argb text;
    std::optional<gdip::Argb> glow;
    int sign;  // +1: the halo is lighter than the background, -1 darker
  } cases[] = {
      {BLACK, std::nullopt, +1}, {0xFF303060, 0u, +1}, {WHITE, std::nullopt, -1}, {0xFFE0E0C0, 0u, -1},
      {WHITE, 0xFFFFFFFF, +1},  // a given colour is used as it is
  };
  for (const Case& k : cases) {
    Canvas c(GREY);
    RectF r = rect;
    draw_text_glow(*c.graphics, r, CAPTION, font.get(), k.text, nullptr, TEXT_EFFECT_GLOW, k.glow);
    const double delta = halo_luminance(c) - luminance(GREY);
    EXPECT_GT(delta * k.sign, 3) << std::hex << k.text;
  }
  // A glow colour of 0 is the same as none.
  Canvas none(GREY), zero(GREY);
  RectF r1 = rect, r2 = rect;
  draw_text_glow(*none.graphics, r1, CAPTION, font.get(), BLACK, nullptr, TEXT_EFFECT_GLOW);
  draw_text_glow(*zero.graphics, r2, CAPTION, font.get(), BLACK, nullptr, TEXT_EFFECT_GLOW, 0u);
  EXPECT_EQ(none.pixels(), zero.pixels());
}

TEST(TextToolkit, TheCallersRectangleIsTruncatedInPlace) {
  auto font = make_font("宋体", 12);
  Canvas c(GREY);
  RectF r{10.7f, 5.2f, 100.9f, 20.5f};
  draw_text_glow(*c.graphics, r, "abc", font.get(), BLACK, nullptr, TEXT_EFFECT_GLOW);
  EXPECT_EQ(r, (RectF{10, 5, 100, 20}));
  RectF n{-3.5f, -0.5f, 7.99f, 0.5f};
  Canvas untouched(GREY);
  draw_text_glow(*untouched.graphics, n, "abc", nullptr, BLACK, nullptr, TEXT_EFFECT_GLOW);  // no font
  EXPECT_EQ(n, (RectF{-3, 0, 7, 0}));
  EXPECT_EQ(untouched.pixels(), Canvas(GREY).pixels());
}

TEST(TextToolkit, TheHaloAveragesWhateverThePlace) {
  // A dot's halo, drawn at each place it can take relative to the pixels the shrink
  // combines (the dot sits in the far corner of rectangles one pixel apart in size),
  // carries the same ink each time: the shrink averages the copies rather than picking
  // some of their pixels.
  auto font = make_font("Tahoma", 24);
  std::unique_ptr<gdip::StringFormat> far_corner;
  ASSERT_EQ(gdip::create_string_format(gdip::StringFormatFlags::None, 0, far_corner), gdip::Status::Ok);
  far_corner->alignment = gdip::StringAlignment::Far;
  far_corner->line_alignment = gdip::StringAlignment::Far;
  std::vector<double> totals;
  for (int width : {30, 31, 32}) {
    for (int height : {40, 41, 42}) {
      Canvas c(0);
      draw_text_blurred(*c.graphics, {10, 10, float(width), float(height)}, ".", font.get(), far_corner.get(), BLACK);
      double total = 0;
      for (gdip::Argb p : c.pixels()) total += p >> 24;
      totals.push_back(total);
    }
  }
  const auto [lo, hi] = std::minmax_element(totals.begin(), totals.end());
  EXPECT_GT(*lo, 500);
  EXPECT_LT(*hi, *lo * 1.05);
}

TEST(TextToolkit, ScalesThatLeaveNoPixelDrawNothing) {
  auto font = make_font("宋体", 12);
  for (float scale : {0.0f, -2.0f, NAN, INFINITY, 1000.0f}) {
    Canvas c(GREY);
    draw_text_blurred(*c.graphics, {5, 5, 100, 20}, "Zuvo", font.get(), nullptr, 0xFF0000FF, scale);
    EXPECT_EQ(c.pixels(), Canvas(GREY).pixels()) << scale;
  }
}

// The look of a glowing text: what draw_text_glow is given.
struct Look {
  std::string text = CAPTION;
  const char* face = "宋体";
  float size = 16;
  gdip::FontStyle style = gdip::FontStyle::Regular;
  gdip::Argb colour = BLACK;
  std::optional<gdip::Argb> glow{};
  gdip::StringAlignment alignment = gdip::StringAlignment::Near;
  RectF rect{20, 15, 220, 30};
  int effect = TEXT_EFFECT_GLOW;
};

std::vector<gdip::Argb> drawn(const Look& look) {
  std::unique_ptr<gdip::FontFamily> family;
  EXPECT_EQ(gdip::create_font_family_from_name(look.face, nullptr, family), gdip::Status::Ok);
  std::unique_ptr<gdip::Font> font;
  EXPECT_EQ(gdip::create_font(*family, look.size, look.style, gdip::Unit::Pixel, font), gdip::Status::Ok);
  std::unique_ptr<gdip::StringFormat> format;
  EXPECT_EQ(gdip::create_string_format(gdip::StringFormatFlags::NoWrap, 0, format), gdip::Status::Ok);
  format->alignment = look.alignment;
  Canvas c(GREY);
  RectF r = look.rect;
  draw_text_glow(*c.graphics, r, look.text, font.get(), look.colour, format.get(), look.effect, look.glow);
  return c.pixels();
}

TEST(TextToolkit, AKeptHaloFollowsEveryChangeOfTheTextsLook) {
  // Each look drawn after the first (whose halo is then kept) shows what it shows when
  // nothing is kept, and differs from the first: no halo of another look is reused.
  // The fonts are made and freed for every drawing, so a new font may well take the
  // address of the one before.
  const Look first;
  struct Case {
    const char* change;
    Look look;
  } cases[] = {
      {"text", {.text = "宋体 Zuvo 歌曲"}},
      {"face", {.face = "Tahoma"}},
      {"size", {.size = 18}},
      {"style", {.style = gdip::FontStyle::Bold}},
      {"text colour, so the glow chosen", {.colour = WHITE}},
      {"glow colour", {.glow = 0x55FF2020}},
      {"glow alpha", {.glow = 0xC0FFFFFF}},
      {"alignment", {.alignment = gdip::StringAlignment::Center}},
      {"width", {.rect = {20, 15, 120, 30}}},
      {"height", {.rect = {20, 15, 220, 24}}},
      {"place", {.rect = {27, 21, 220, 30}}},
      {"effect", {.effect = TEXT_EFFECT_OUTLINE}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.change);
    clear_halo_cache();
    const std::vector<gdip::Argb> before = drawn(first);
    const std::vector<gdip::Argb> after = drawn(k.look);
    clear_halo_cache();
    EXPECT_EQ(after, drawn(k.look));
    EXPECT_NE(after, before);
    EXPECT_EQ(drawn(first), before);  // and the first look comes back as it was
  }
}

TEST(TextToolkit, TheKeptHalosStayWithinTheirBounds) {
  clear_halo_cache();
  auto font = make_font("宋体", 12);
  Canvas c(GREY);
  for (std::size_t i = 0; i < 2 * HALO_CACHE_ENTRIES; ++i) {
    RectF r{10, 10, 200, 20};
    draw_text_glow(*c.graphics, r, "行 " + std::to_string(i), font.get(), BLACK, nullptr, TEXT_EFFECT_GLOW);
    const HaloCacheUse use = halo_cache_use();
    ASSERT_LE(use.entries, HALO_CACHE_ENTRIES);
    ASSERT_LE(use.bytes, HALO_CACHE_BYTES);
  }
  EXPECT_EQ(halo_cache_use().entries, HALO_CACHE_ENTRIES);

  // A halo larger than the whole cache is drawn and not kept; the others stay.
  auto big = make_font("宋体", 150);
  const auto picture = [&](int effect) {
    std::unique_ptr<gdip::Bitmap> bitmap;
    EXPECT_EQ(gdip::create_bitmap_from_scan0(600, 200, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, bitmap),
              gdip::Status::Ok);
    std::unique_ptr<gdip::Graphics> g;
    EXPECT_EQ(gdip::get_image_graphics_context(*bitmap, g), gdip::Status::Ok);
    RectF r{10, 10, 30000, 180};
    draw_text_glow(*g, r, "宋体 Zuvo", big.get(), BLACK, nullptr, effect);
    std::vector<gdip::Argb> pixels;
    for (int y = 0; y < 200; y += 2)
      for (int x = 0; x < 600; x += 2) pixels.push_back(zuvo_test::pixel_at(*bitmap, x, y));
    return pixels;
  };
  EXPECT_NE(picture(TEXT_EFFECT_GLOW), picture(0));
  EXPECT_EQ(halo_cache_use().entries, HALO_CACHE_ENTRIES);
  EXPECT_LE(halo_cache_use().bytes, HALO_CACHE_BYTES);
  clear_halo_cache();
  EXPECT_EQ(halo_cache_use().entries, 0u);
}

TEST(TextToolkit, ThreadsDrawingGlowsAtOnceEachGetTheirOwnPictures) {
  // Each thread draws its own texts, many more than the cache keeps, so halos are made,
  // kept and dropped while other threads draw theirs; every picture is the one drawn
  // alone.
  constexpr int THREADS = 4;
  constexpr int TEXTS = int(HALO_CACHE_ENTRIES) / 2;
  const auto text = [](int thread, int i) { return "线程 " + std::to_string(thread) + " 行 " + std::to_string(i); };
  const auto draw = [](const std::string& t, bool keep_pixels = true) {
    auto font = make_font("宋体", 14);
    Canvas c(GREY);
    RectF r{10, 10, 200, 24};
    draw_text_glow(*c.graphics, r, t, font.get(), BLACK, nullptr, TEXT_EFFECT_GLOW);
    return keep_pixels ? c.pixels() : std::vector<gdip::Argb>{};
  };
  std::vector<std::vector<gdip::Argb>> alone;
  for (int t = 0; t < THREADS; ++t) alone.push_back(draw(text(t, 0)));
  std::vector<int> mismatches(THREADS, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 2; ++round)
        for (int i = 0; i < TEXTS; ++i) {
          const std::vector<gdip::Argb> pixels = draw(text(t, i), i == 0);
          if (i == 0 && pixels != alone[std::size_t(t)]) ++mismatches[std::size_t(t)];
        }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(mismatches, std::vector<int>(THREADS, 0));
  EXPECT_LE(halo_cache_use().entries, HALO_CACHE_ENTRIES);
}

}  // namespace
}  // namespace ui
