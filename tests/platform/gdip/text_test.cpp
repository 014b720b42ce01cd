#include "platform/gdip/gdip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace gdip {
namespace {

constexpr Argb BLACK = 0xFF000000;

std::unique_ptr<FontFamily> family(const std::string& name) {
  std::unique_ptr<FontFamily> f;
  EXPECT_EQ(create_font_family_from_name(name, nullptr, f), Status::Ok) << name;
  return f;
}

std::unique_ptr<Font> font(const std::string& name, float size, FontStyle style = FontStyle::Regular) {
  auto f = family(name);
  std::unique_ptr<Font> out;
  if (f) {
    EXPECT_EQ(create_font(*f, size, style, Unit::Pixel, out), Status::Ok);
  }
  return out;
}

std::unique_ptr<StringFormat> format(StringFormatFlags flags = StringFormatFlags::None,
                                     StringTrimming trimming = StringTrimming::Character) {
  std::unique_ptr<StringFormat> f;
  EXPECT_EQ(create_string_format(flags, 0, f), Status::Ok);
  f->trimming = trimming;
  return f;
}

// The pixels drawn on a transparent canvas: where the alpha is above a threshold.
struct Ink {
  int width = 0, height = 0;
  std::vector<std::uint8_t> alpha;  // row by row

  int count(int threshold = 0) const {
    return static_cast<int>(std::count_if(alpha.begin(), alpha.end(), [&](std::uint8_t a) { return a > threshold; }));
  }
  std::uint8_t at(int x, int y) const { return alpha[static_cast<std::size_t>(y * width + x)]; }
  // {left, top, right, bottom} (exclusive) of the pixels above the threshold; all -1 when none.
  std::array<int, 4> bounds(int threshold = 0) const {
    std::array<int, 4> b{-1, -1, -1, -1};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (at(x, y) > threshold) {
          if (b[0] < 0) b = {x, y, x + 1, y + 1};
          b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x + 1), std::max(b[3], y + 1)};
        }
    return b;
  }
  bool operator==(const Ink&) const = default;
};

// A transparent bitmap to draw text on.
class Canvas {
 public:
  Canvas(int width = 320, int height = 120) {
    EXPECT_EQ(create_bitmap_from_scan0(width, height, 0, PIXEL_FORMAT_32BPP_ARGB, nullptr, bitmap_), Status::Ok);
    EXPECT_EQ(get_image_graphics_context(*bitmap_, graphics_), Status::Ok);
  }
  Graphics& graphics() { return *graphics_; }
  Bitmap& bitmap() { return *bitmap_; }

  Status draw(const std::string& text, const Font& f, const RectF& rect, const StringFormat* fmt = nullptr,
              Argb colour = BLACK) {
    SolidBrush brush(colour);
    return draw_string(*graphics_, text, f, rect, fmt, brush);
  }

  Ink ink() const {
    Ink ink;
    ink.width = bitmap_->width();
    ink.height = bitmap_->height();
    cairo_surface_flush(bitmap_->surface());
    const unsigned char* data = cairo_image_surface_get_data(bitmap_->surface());
    const int stride = cairo_image_surface_get_stride(bitmap_->surface());
    for (int y = 0; y < ink.height; ++y)
      for (int x = 0; x < ink.width; ++x) {
        std::uint32_t p;
        std::memcpy(&p, data + y * stride + x * 4, 4);
        ink.alpha.push_back(static_cast<std::uint8_t>(p >> 24));
      }
    return ink;
  }

 private:
  std::unique_ptr<Bitmap> bitmap_;
  std::unique_ptr<Graphics> graphics_;
};

Ink ink_of(const std::string& text, const Font& f, const RectF& rect, const StringFormat* fmt = nullptr) {
  Canvas c;
  EXPECT_EQ(c.draw(text, f, rect, fmt), Status::Ok);
  return c.ink();
}

struct Measured {
  RectF box;
  int fitted = -1;
  int lines = -1;
};

Measured measure(const std::string& text, const Font& f, const RectF& rect, const StringFormat* fmt = nullptr) {
  Canvas c(1, 1);
  Measured m;
  EXPECT_EQ(measure_string(c.graphics(), text, f, rect, fmt, m.box, &m.fitted, &m.lines), Status::Ok);
  return m;
}

// ---------------------------------------------------------------------------------
// Families and fonts

TEST(TextFonts, TheDefaultUiFamilyExists) {
  const std::string name = default_ui_family_name();
  ASSERT_FALSE(name.empty());
  auto f = family(name);
  ASSERT_NE(f, nullptr);
  auto sans = std::unique_ptr<FontFamily>();
  ASSERT_EQ(get_generic_font_family_sans_serif(sans), Status::Ok);
  EXPECT_EQ(sans->name(), name);
  // It draws: text is never invisible for want of a face.
  auto fnt = font(name, 12);
  EXPECT_GT(ink_of("Abc", *fnt, {0, 0, 0, 0}).count(), 20);
}

TEST(TextFonts, TheProgramsFaceNamesResolveToInstalledFaces) {
  const std::set<std::string> cjk{"WenQuanYi Zen Hei", "WenQuanYi Micro Hei", "Noto Sans CJK SC"};
  struct Case {
    const char* name;
    std::set<std::string> faces;
  } cases[] = {
      {"宋体", cjk},          {"新宋体", cjk}, {"微软雅黑", cjk}, {"SimSun", cjk},
      {"NSimSun", cjk},      {"Microsoft YaHei", cjk},
      {"Tahoma", {"DejaVu Sans", "WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Noto Sans CJK SC"}},
  };
  for (const Case& c : cases) {
    auto f = family(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_TRUE(c.faces.count(f->installed_name())) << c.name << " -> " << f->installed_name();
    std::string name;
    EXPECT_EQ(get_family_name(*f, name), Status::Ok);
    EXPECT_EQ(name, c.name);  // the name round-trips, so a font's family can be made again
  }
}

TEST(TextFonts, UnknownNamesAreNotFoundAndNamesMatchWithoutCase) {
  std::unique_ptr<FontFamily> f;
  EXPECT_EQ(create_font_family_from_name("Zuvo No Such Face", nullptr, f), Status::FontFamilyNotFound);
  EXPECT_EQ(f, nullptr);
  // A name that appears only among other names' fallbacks is not found either.
  EXPECT_EQ(create_font_family_from_name("Albany AMT", nullptr, f), Status::FontFamilyNotFound);
  EXPECT_EQ(create_font_family_from_name("", nullptr, f), Status::InvalidParameter);

  auto exact = family("dejavu sans");
  ASSERT_NE(exact, nullptr);
  EXPECT_EQ(exact->name(), "DejaVu Sans");
}

TEST(TextFonts, FontsKeepSizeStyleAndUnit) {
  auto fam = family("Tahoma");
  ASSERT_NE(fam, nullptr);
  struct Case {
    float size;
    FontStyle style;
    Unit unit;
    float pixels;
  } cases[] = {
      {24, FontStyle::Bold, Unit::Pixel, 24},
      {12, FontStyle::BoldItalic | FontStyle::Underline, Unit::World, 12},
      {9, FontStyle::Regular, Unit::Point, 12},
      {0.5f, FontStyle::Strikeout, Unit::Inch, 48},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Font> f;
    ASSERT_EQ(create_font(*fam, c.size, c.style, c.unit, f), Status::Ok);
    float size = 0;
    FontStyle style{};
    Unit unit{};
    EXPECT_EQ(get_font_size(*f, size), Status::Ok);
    EXPECT_EQ(get_font_style(*f, style), Status::Ok);
    EXPECT_EQ(get_font_unit(*f, unit), Status::Ok);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(style, c.style);
    EXPECT_EQ(unit, c.unit);
    EXPECT_FLOAT_EQ(f->pixel_size(), c.pixels);
    std::unique_ptr<FontFamily> back;
    ASSERT_EQ(get_family(*f, back), Status::Ok);
    EXPECT_EQ(back->name(), "Tahoma");
  }
  std::unique_ptr<Font> f;
  EXPECT_EQ(create_font(*fam, 0, FontStyle::Regular, Unit::Pixel, f), Status::InvalidParameter);
  EXPECT_EQ(create_font(*fam, NAN, FontStyle::Regular, Unit::Pixel, f), Status::InvalidParameter);
  EXPECT_EQ(create_font(*fam, 12, FontStyle::Regular, Unit::Display, f), Status::InvalidParameter);
  EXPECT_EQ(create_font(*fam, 12, static_cast<FontStyle>(16), Unit::Pixel, f), Status::InvalidParameter);
  EXPECT_EQ(f, nullptr);
}

TEST(TextFonts, FontHeightIsTheHeightOfAMeasuredLine) {
  for (const char* name : {"宋体", "Tahoma", "微软雅黑"}) {
    auto f = font(name, 16);
    Canvas c(1, 1);
    float height = 0;
    ASSERT_EQ(get_font_height(*f, &c.graphics(), height), Status::Ok);
    EXPECT_GT(height, 16.0f);
    EXPECT_LT(height, 16.0f * 1.6f);
    EXPECT_NEAR(measure("Hxg", *f, {0, 0, 0, 0}).box.height, height, 1.0f) << name;

    std::uint16_t em = 0, ascent = 0, descent = 0, spacing = 0;
    auto fam = family(name);
    ASSERT_EQ(get_em_height(*fam, FontStyle::Regular, em), Status::Ok);
    ASSERT_EQ(get_cell_ascent(*fam, FontStyle::Regular, ascent), Status::Ok);
    ASSERT_EQ(get_cell_descent(*fam, FontStyle::Regular, descent), Status::Ok);
    ASSERT_EQ(get_line_spacing(*fam, FontStyle::Regular, spacing), Status::Ok);
    EXPECT_GT(em, 0);
    EXPECT_GT(ascent, descent);
    EXPECT_GE(spacing, ascent + descent);
  }
}

// The height is read from the face's extents without asking pango for its metrics;
// it must stay pango's line height (ascent plus descent) to the unit, slanted faces
// pango makes by a matrix (no italic face of their own) included.
TEST(TextFonts, FontHeightIsPangosAscentPlusDescent) {
  for (const char* name : {"宋体", "Tahoma", "微软雅黑", "Sans", "Monospace"})
    for (float size : {7.0f, 12.0f, 13.0f, 15.5f, 16.0f, 48.0f})
      for (FontStyle style : {FontStyle::Regular, FontStyle::Bold, FontStyle::Italic, FontStyle::BoldItalic}) {
        auto f = font(name, size, style);
        ASSERT_NE(f, nullptr);
        float height = 0;
        ASSERT_EQ(get_font_height(*f, nullptr, height), Status::Ok);
        PangoContext* context = text_context(true, false, f->family().source());
        PangoFont* loaded = pango_font_map_load_font(pango_context_get_font_map(context), context, f->description());
        ASSERT_NE(loaded, nullptr);
        PangoFontMetrics* metrics = pango_font_get_metrics(loaded, nullptr);
        const int line = pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics);
        pango_font_metrics_unref(metrics);
        g_object_unref(loaded);
        EXPECT_EQ(height, static_cast<float>(double(line) / PANGO_SCALE))
            << name << " " << size << " style " << static_cast<int>(style);
      }
}

// ---------------------------------------------------------------------------------
// Chinese text through the aliases, by pixels

TEST(TextRendering, AliasesReachPangoAndDrawTheAliasedFace) {
  // "宋体" is not a face pango could find by itself: it draws exactly what the face the
  // alias names draws, and not what the other CJK face draws.
  const std::string text = "宋体字样 Aa";
  const RectF at{4, 4, 0, 0};
  const Ink alias = ink_of(text, *font("宋体", 20), at);
  EXPECT_EQ(alias, ink_of(text, *font("WenQuanYi Zen Hei", 20), at));
  EXPECT_NE(alias, ink_of(text, *font("WenQuanYi Micro Hei", 20), at));
  EXPECT_EQ(ink_of(text, *font("微软雅黑", 20), at), ink_of(text, *font("WenQuanYi Micro Hei", 20), at));
}

TEST(TextRendering, ChineseGlyphsAreDrawnOneEmWide) {
  auto f = font("宋体", 24);
  const Ink song = ink_of("宋", *f, {4, 4, 0, 0});
  const Ink ti = ink_of("体", *f, {4, 4, 0, 0});
  const Ink missing = ink_of("\xEE\x80\x80", *f, {4, 4, 0, 0});  // U+E000, in no face
  EXPECT_GT(song.count(64), 40);
  EXPECT_GT(ti.count(64), 40);
  EXPECT_NE(song, ti);
  EXPECT_NE(song, missing);
  for (const char* text : {"宋", "宋体", "宋体字样测试"}) {
    const int chars = static_cast<int>(std::string(text).size() / 3);
    const Measured m = measure(text, *f, {0, 0, 0, 0});
    EXPECT_NEAR(m.box.width / chars, 24.0f, 2.5f) << text;
    EXPECT_EQ(m.lines, 1);
    EXPECT_EQ(m.fitted, chars);
  }
}

// ---------------------------------------------------------------------------------
// Measuring and drawing agree

TEST(TextLayout, AStringDrawnIntoItsMeasuredBoxIsOneLineAndUnclipped) {
  struct Case {
    const char* face;
    float size;
    FontStyle style;
    const char* text;
  } cases[] = {
      {"Tahoma", 12, FontStyle::Regular, "Hello, world"},
      {"Tahoma", 15, FontStyle::Italic, "fjord jiffy Wolf"},
      {"宋体", 12, FontStyle::Regular, "宋体 Tahoma 混排 123"},
      {"微软雅黑", 17, FontStyle::Bold, "正在播放 - 歌曲名称"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto f = font(c.face, c.size, c.style);
    // Measured at a fractional origin with no limits, then drawn into the box it gave,
    // wrapping and clipping as any caller's format does.
    const Measured m = measure(c.text, *f, {10.25f, 7.5f, 0, 0});
    EXPECT_EQ(m.lines, 1);
    float line = 0;
    ASSERT_EQ(get_font_height(*f, nullptr, line), Status::Ok);
    EXPECT_NEAR(m.box.height, line, 1.5f);

    const Measured again = measure(c.text, *f, m.box);
    EXPECT_EQ(again.lines, 1);
    EXPECT_EQ(again.box, m.box);
    const Ink clipped = ink_of(c.text, *f, m.box);
    const Ink unclipped = ink_of(c.text, *f, m.box, format(StringFormatFlags::NoClip).get());
    EXPECT_EQ(clipped, unclipped);  // nothing the clip took away
    const auto b = unclipped.bounds();
    EXPECT_GE(b[0], std::floor(m.box.x));
    EXPECT_GE(b[1], std::floor(m.box.y));
    EXPECT_LE(b[2], std::ceil(m.box.x + m.box.width));
    EXPECT_LE(b[3], std::ceil(m.box.y + m.box.height));
  }
}

TEST(TextLayout, MeasurementDoesNotDependOnTheTargetOrTheHint) {
  auto f = font("Tahoma", 13);
  const std::string text = "Measure me, 宋体";
  Canvas small(1, 1), large(500, 200);
  set_text_rendering_hint(large.graphics(), TextRenderingHint::SingleBitPerPixelGridFit);
  RectF a, b;
  ASSERT_EQ(measure_string(small.graphics(), text, *f, {3, 4, 0, 0}, nullptr, a), Status::Ok);
  ASSERT_EQ(measure_string(large.graphics(), text, *f, {3, 4, 0, 0}, nullptr, b), Status::Ok);
  EXPECT_EQ(a, b);
}

TEST(TextLayout, EveryThreadLaysTextOutAlike) {
  // Each thread has its own pango context and layouts; families and fonts are shared.
  const std::string text = "线程 Thread 宋体";
  auto shared = font("宋体", 14);
  const Ink expected = ink_of(text, *shared, {3, 3, 0, 0});
  std::vector<std::thread> threads;
  std::vector<int> same(4, 0);
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] {
      auto own = font(i % 2 ? "SimSun" : "宋体", 14);
      for (int n = 0; n < 10; ++n)
        same[static_cast<std::size_t>(i)] += ink_of(text, n % 2 ? *own : *shared, {3, 3, 0, 0}) == expected;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(same, std::vector<int>(4, 10));
}

// The ids of this process's threads.
std::set<int> thread_ids() {
  std::set<int> ids;
  std::error_code error;
  for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
       it.increment(error))
    ids.insert(std::stoi(it->path().filename().string()));
  return ids;
}

// Whether the thread is listed and not ending. A joined thread may still be listed for a
// moment while the kernel finishes its exit, flagged PF_EXITING from before the moment
// pthread_join can return.
bool thread_runs(int id) {
  constexpr unsigned long PF_EXITING = 0x4;
  std::ifstream in("/proc/self/task/" + std::to_string(id) + "/stat");
  std::string stat;
  if (!std::getline(in, stat) || stat.rfind(')') == std::string::npos) return false;
  // After the name: state ppid pgrp session tty_nr tpgid flags ...
  std::istringstream fields(stat.substr(stat.rfind(')') + 1));
  std::string skipped;
  unsigned long flags = 0;
  for (int i = 0; i < 6; ++i) fields >> skipped;
  return fields >> flags && !(flags & PF_EXITING);
}

TEST(FontWarmUp, ItsThreadIsGoneOnceItEndsAndTheWarmedThreadDrawsAlike) {
  // The warm-up's thread lays text out with harfbuzz, whose exit handlers free what it
  // uses: once the warm-up has ended, its thread must have ended too, whatever it was
  // doing. (pango's own pool threads, which the thread's layouts may start, are pango's.)
  // Each case warms a new thread (font maps are per thread), which draws the main
  // window's kind of text some times before ending the warm-up.
  const std::string text = "歌词标题下一页 Ab0:59";
  auto f = font("微软雅黑", 13);
  const Ink expected = ink_of(text, *f, {3, 3, 0, 0});
  struct Case {
    const char* name;
    int texts;
  };
  const Case cases[] = {{"ended at once", 0}, {"ended after the first text", 1}, {"ended after several texts", 5}};
  for (const Case& c : cases) {
    int warm_up_thread = 0, same = 0;
    bool runs_while_alive = false, runs_after = true;
    std::thread warmed([&] {
      const std::set<int> before = thread_ids();
      {
        const FontWarmUp warm_up;
        // The first thread made since is the warm-up's (any it starts come later).
        for (int id : thread_ids())
          if (!before.count(id)) {
            warm_up_thread = id;
            break;
          }
        runs_while_alive = warm_up_thread != 0;
        for (int n = 0; n < c.texts; ++n) same += ink_of(text, *f, {3, 3, 0, 0}) == expected;
      }
      runs_after = thread_runs(warm_up_thread);
    });
    warmed.join();
    EXPECT_TRUE(runs_while_alive) << c.name;
    EXPECT_FALSE(runs_after) << c.name << ": thread " << warm_up_thread;
    EXPECT_EQ(same, c.texts) << c.name;
  }
}

TEST(TextLayout, EllipsisTrimmingShortensALongCaption) {
  auto f = font("宋体", 12);
  const std::string caption = "这是一个非常非常长的窗口标题文字需要被截断 - Zuvo";
  const int units = 28;
  const RectF rect{0, 0, 90, 16};
  for (StringTrimming trimming :
       {StringTrimming::EllipsisCharacter, StringTrimming::EllipsisWord, StringTrimming::EllipsisPath}) {
    SCOPED_TRACE(static_cast<int>(trimming));
    auto fmt = format(StringFormatFlags::NoWrap, trimming);
    const Measured m = measure(caption, *f, rect, fmt.get());
    EXPECT_EQ(m.lines, 1);
    EXPECT_LE(m.box.width, rect.width);
    EXPECT_GT(m.fitted, 0);
    EXPECT_LT(m.fitted, units);
    const auto b = ink_of(caption, *f, rect, format(fmt->flags | StringFormatFlags::NoClip, trimming).get()).bounds();
    EXPECT_GT(b[2], 60);   // most of the width is used
    EXPECT_LE(b[2], 90);   // and the ink stops before the edge, clipped or not
  }
  // Without trimming the line runs on (and is clipped at the edge).
  const Measured none = measure(caption, *f, rect, format(StringFormatFlags::NoWrap, StringTrimming::None).get());
  EXPECT_GT(none.box.width, rect.width);
  EXPECT_EQ(none.fitted, units);
  // Character trimming drops what does not fit wholly; word trimming ends at a word.
  const Measured chars =
      measure(caption, *f, rect, format(StringFormatFlags::NoWrap, StringTrimming::Character).get());
  EXPECT_LE(chars.box.width, rect.width);
  EXPECT_EQ(chars.fitted, 7);  // 7 whole characters of 12 px in 90
  const Measured words =
      measure("alpha beta gamma delta", *f, {0, 0, 70, 16},
              format(StringFormatFlags::NoWrap, StringTrimming::Word).get());
  const Measured first_words = measure("alpha beta", *f, {0, 0, 0, 0});
  EXPECT_EQ(words.fitted, 10);
  EXPECT_FLOAT_EQ(words.box.width, first_words.box.width);
}

TEST(TextLayout, WrappingFollowsTheWidthUnlessNoWrap) {
  auto f = font("Tahoma", 12);
  const std::string text = "one two three four five six seven";
  const Measured wrapped = measure(text, *f, {0, 0, 70, 0});
  EXPECT_GT(wrapped.lines, 2);
  EXPECT_LE(wrapped.box.width, 70);
  float line = 0;
  ASSERT_EQ(get_font_height(*f, nullptr, line), Status::Ok);
  EXPECT_NEAR(wrapped.box.height, wrapped.lines * line, 1.5f);
  EXPECT_EQ(wrapped.fitted, static_cast<int>(text.size()));

  const Measured single =
      measure(text, *f, {0, 0, 70, 0}, format(StringFormatFlags::NoWrap, StringTrimming::None).get());
  EXPECT_EQ(single.lines, 1);
  EXPECT_GT(single.box.width, 70);

  // A word longer than the line is broken inside.
  EXPECT_EQ(measure("Supercalifragilistic", *f, {0, 0, 40, 0}).box.width <= 40, true);

  // A width far beyond any screen lays out like no limit at all.
  for (const float huge : {2.5e6f, 3.4e38f}) EXPECT_EQ(measure(text, *f, {0, 0, huge, 0}).lines, 1) << huge;

  // CR LF starts a line; with no width the longest line sets the width.
  const Measured two = measure("ab\r\nlonger line", *f, {0, 0, 0, 0});
  EXPECT_EQ(two.lines, 2);
  EXPECT_FLOAT_EQ(two.box.width, measure("longer line", *f, {0, 0, 0, 0}).box.width);
}

TEST(TextLayout, TheHeightLimitsTheLinesShown) {
  auto f = font("Tahoma", 12);
  float line = 0;
  ASSERT_EQ(get_font_height(*f, nullptr, line), Status::Ok);
  const std::string text = "one two three four five six seven";
  const RectF rect{0, 0, 70, line * 1.5f};
  const Measured partial = measure(text, *f, rect);
  const Measured whole = measure(text, *f, rect, format(StringFormatFlags::LineLimit).get());
  EXPECT_EQ(partial.lines, 2);  // the second line shows cut
  EXPECT_EQ(whole.lines, 1);    // only lines wholly inside
  EXPECT_LT(whole.fitted, partial.fitted);
  EXPECT_LT(partial.fitted, static_cast<int>(text.size()));
  EXPECT_LE(partial.box.height, rect.height);

  // With wrapping and an ellipsis, the last line that fits ends in "…".
  const Measured ellipsis =
      measure(text, *f, rect, format(StringFormatFlags::None, StringTrimming::EllipsisCharacter).get());
  EXPECT_EQ(ellipsis.lines, 1);
  EXPECT_LT(ellipsis.fitted, whole.fitted + 3);
}

TEST(TextLayout, AlignmentMovesTheInk) {
  auto f = font("Tahoma", 14);
  const RectF rect{20, 10, 240, 90};
  struct Case {
    StringAlignment align, line;
    float centre_x, centre_y;  // where the ink's centre should be
  } cases[] = {
      {StringAlignment::Near, StringAlignment::Near, -1, -1},
      {StringAlignment::Center, StringAlignment::Center, 140, 55},
      {StringAlignment::Far, StringAlignment::Far, -1, -1},
  };
  std::vector<std::array<int, 4>> bounds;
  for (const Case& c : cases) {
    auto fmt = format();
    fmt->alignment = c.align;
    fmt->line_alignment = c.line;
    bounds.push_back(ink_of("Zuvo", *f, rect, fmt.get()).bounds());
    const auto& b = bounds.back();
    if (c.centre_x >= 0) {
      EXPECT_NEAR((b[0] + b[2]) / 2.0, c.centre_x, 1.5);
      EXPECT_NEAR((b[1] + b[3]) / 2.0, c.centre_y, 3.0);
    }
  }
  EXPECT_LT(bounds[0][0], 24);   // near: at the left
  EXPECT_LT(bounds[0][1], 16);   // and the top
  EXPECT_GT(bounds[2][2], 254);  // far: at the right
  EXPECT_GT(bounds[2][3], 94);   // and the bottom
  EXPECT_LE(bounds[2][2], 260);

  // With no width, Center centres on x and Far ends there.
  auto centre = format();
  centre->alignment = StringAlignment::Center;
  const Measured m = measure("Zuvo", *f, {100, 0, 0, 0}, centre.get());
  EXPECT_NEAR(m.box.x + m.box.width / 2, 100, 0.01);
  // Right-to-left swaps near and far.
  const auto rtl = ink_of("Zuvo", *f, rect, format(StringFormatFlags::DirectionRightToLeft).get()).bounds();
  EXPECT_GT(rtl[2], 254);
}

TEST(TextLayout, HotkeyPrefixes) {
  auto f = font("Tahoma", 16);
  const RectF at{4, 4, 0, 0};
  auto show = format();
  show->hotkey_prefix = HotkeyPrefix::Show;
  auto hide = format();
  hide->hotkey_prefix = HotkeyPrefix::Hide;
  const Ink plain = ink_of("File", *f, at);
  const Ink hidden = ink_of("&File", *f, at, hide.get());
  const Ink shown = ink_of("&File", *f, at, show.get());
  EXPECT_EQ(hidden, plain);  // the "&" is not drawn
  EXPECT_NE(shown, plain);
  // The difference is a line under the "F" only: below the baseline, within its width.
  const auto f_box = ink_of("F", *f, at).bounds();
  int below = 0, elsewhere = 0;
  for (int y = 0; y < plain.height; ++y)
    for (int x = 0; x < plain.width; ++x)
      if (shown.at(x, y) != plain.at(x, y)) {
        if (y >= f_box[3] && x >= f_box[0] - 1 && x <= f_box[2] + 2) ++below;
        else ++elsewhere;
      }
  EXPECT_GT(below, 4);
  EXPECT_EQ(elsewhere, 0);
  // "&&" is one literal "&"; without a prefix mode "&" is drawn as it is.
  EXPECT_EQ(ink_of("a&&b", *f, at, show.get()), ink_of("a&b", *f, at));
  EXPECT_NE(ink_of("&File", *f, at), plain);
  // Counts are in units of the text as given.
  EXPECT_EQ(measure("&File", *f, at, show.get()).fitted, 5);
}

TEST(TextLayout, CharacterRangesLieWhereTheirCharactersAre) {
  auto f = font("宋体", 14);
  const std::string text = "Hello 宋体 w\xF0\x9F\x98\x80rld";  // an emoji: two UTF-16 units
  auto fmt = format();
  const CharacterRange ranges[] = {{0, 5}, {6, 2}, {9, 1}, {10, 2}, {12, 3}, {0, 15}};
  ASSERT_EQ(set_string_format_measurable_character_ranges(*fmt, ranges), Status::Ok);
  Canvas c(1, 1);
  std::vector<std::unique_ptr<Region>> regions;
  ASSERT_EQ(measure_character_ranges(c.graphics(), text, *f, {5, 3, 0, 0}, *fmt, regions), Status::Ok);
  ASSERT_EQ(regions.size(), 6u);
  std::vector<RectF> boxes;
  for (const auto& r : regions) {
    RectF b;
    ASSERT_EQ(get_region_bounds(*r, b), Status::Ok);
    EXPECT_GT(b.width, 0);
    boxes.push_back(b);
  }
  const RectF whole = boxes.back();
  const Measured m = measure(text, *f, {5, 3, 0, 0});
  EXPECT_NEAR(whole.x, m.box.x, 1.0);
  EXPECT_NEAR(whole.width, m.box.width, 1.0);
  for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
    EXPECT_GE(boxes[i].x, whole.x);
    EXPECT_LE(boxes[i].x + boxes[i].width, whole.x + whole.width);
    EXPECT_EQ(boxes[i].y, whole.y);
    if (i > 0) {
      EXPECT_GE(boxes[i].x, boxes[i - 1].x + boxes[i - 1].width - 1) << i;
    }
  }
  EXPECT_NEAR(boxes[1].width, 28, 2);  // two CJK characters

  // A range spanning a wrapped line break covers both lines.
  const CharacterRange across[] = {{0, 15}};
  ASSERT_EQ(set_string_format_measurable_character_ranges(*fmt, across), Status::Ok);
  ASSERT_EQ(measure_character_ranges(c.graphics(), text, *f, {0, 0, 60, 0}, *fmt, regions), Status::Ok);
  RectF b;
  ASSERT_EQ(get_region_bounds(*regions[0], b), Status::Ok);
  EXPECT_GT(b.height, whole.height * 1.5);

  // Ranges beyond the text.
  const CharacterRange past_end[] = {{13, 10}};
  ASSERT_EQ(set_string_format_measurable_character_ranges(*fmt, past_end), Status::Ok);
  ASSERT_EQ(measure_character_ranges(c.graphics(), text, *f, {0, 0, 0, 0}, *fmt, regions), Status::Ok);
  ASSERT_EQ(get_region_bounds(*regions[0], b), Status::Ok);
  EXPECT_GT(b.width, 0);
  for (CharacterRange bad : {CharacterRange{16, 0}, CharacterRange{-1, 2}, CharacterRange{1, -3}}) {
    ASSERT_EQ(set_string_format_measurable_character_ranges(*fmt, std::span(&bad, 1)), Status::Ok);
    EXPECT_EQ(measure_character_ranges(c.graphics(), text, *f, {0, 0, 0, 0}, *fmt, regions),
              Status::InvalidParameter);
  }
}

TEST(TextLayout, TrailingSpacesTabsAndTheEnd) {
  auto f = font("Tahoma", 12);
  const RectF at{0, 0, 0, 0};
  const float bare = measure("abc", *f, at).box.width;
  EXPECT_FLOAT_EQ(measure("abc   ", *f, at).box.width, bare);
  EXPECT_GT(measure("abc   ", *f, at, format(StringFormatFlags::MeasureTrailingSpaces).get()).box.width, bare + 6);
  EXPECT_EQ(measure("abc   ", *f, at).fitted, 6);

  // A zero ends the text.
  EXPECT_EQ(measure(std::string("ab\0cd", 5), *f, at).box, measure("ab", *f, at).box);

  // The empty text takes no room and draws nothing.
  const Measured empty = measure("", *f, {7, 9, 50, 20});
  EXPECT_EQ(empty.box, (RectF{7, 9, 0, 0}));
  EXPECT_EQ(empty.lines, 0);
  EXPECT_EQ(empty.fitted, 0);

  // Tab stops: offset 1, then every 40.
  auto tabs = format();
  const float stops[] = {40};
  ASSERT_EQ(set_string_format_tab_stops(*tabs, 1, stops), Status::Ok);
  const CharacterRange b_range[] = {{2, 1}};
  ASSERT_EQ(set_string_format_measurable_character_ranges(*tabs, b_range), Status::Ok);
  Canvas c(1, 1);
  std::vector<std::unique_ptr<Region>> regions;
  ASSERT_EQ(measure_character_ranges(c.graphics(), "a\tb", *f, at, *tabs, regions), Status::Ok);
  RectF b;
  ASSERT_EQ(get_region_bounds(*regions[0], b), Status::Ok);
  EXPECT_NEAR(b.x, 41, 1);
}

TEST(TextDrawing, BrushClipAndHint) {
  auto f = font("Tahoma", 20, FontStyle::Bold);
  const RectF at{2, 2, 0, 0};
  // The brush's colour at the glyphs' cores.
  Canvas red;
  ASSERT_EQ(red.draw("IIII", *f, at, nullptr, 0xFFFF0000), Status::Ok);
  int opaque_red = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) {
      Argb p = 0;
      bitmap_get_pixel(red.bitmap(), x, y, p);
      if (p == 0xFFFF0000) ++opaque_red;
    }
  EXPECT_GT(opaque_red, 20);

  // The graphics' clip holds.
  Canvas clipped;
  ASSERT_EQ(set_clip_rect(clipped.graphics(), 30, 0, 300, 120, CombineMode::Replace), Status::Ok);
  ASSERT_EQ(clipped.draw("WWWWWWWW", *f, at), Status::Ok);
  EXPECT_LT(ink_of("WWWWWWWW", *f, at).bounds()[0], 10);
  EXPECT_EQ(clipped.ink().bounds()[0], 30);

  // One-bit hints draw without antialiasing; the others antialias.
  Canvas mono, smooth;
  set_text_rendering_hint(mono.graphics(), TextRenderingHint::SingleBitPerPixelGridFit);
  set_text_rendering_hint(smooth.graphics(), TextRenderingHint::AntiAliasGridFit);
  ASSERT_EQ(mono.draw("Zuvo 宋体", *f, at), Status::Ok);
  ASSERT_EQ(smooth.draw("Zuvo 宋体", *f, at), Status::Ok);
  const Ink m = mono.ink(), s = smooth.ink();
  EXPECT_GT(m.count(), 100);
  EXPECT_EQ(m.count(0), m.count(254));  // every pixel drawn is opaque
  EXPECT_GT(s.count(0), s.count(254) + 20);

  // Bad rectangles.
  SolidBrush brush(BLACK);
  EXPECT_EQ(draw_string(smooth.graphics(), "x", *f, {0, 0, -1, 5}, nullptr, brush), Status::InvalidParameter);
  RectF box;
  EXPECT_EQ(measure_string(smooth.graphics(), "x", *f, {NAN, 0, 5, 5}, nullptr, box), Status::InvalidParameter);
}

// ---------------------------------------------------------------------------------
// String formats

TEST(TextStringFormat, PropertiesAndGenericFormats) {
  auto fmt = format(StringFormatFlags::NoWrap);
  StringFormatFlags flags{};
  ASSERT_EQ(set_string_format_flags(*fmt, StringFormatFlags::NoFontFallback), Status::Ok);
  ASSERT_EQ(get_string_format_flags(*fmt, flags), Status::Ok);
  EXPECT_EQ(flags, StringFormatFlags::NoFontFallback);  // replaced, not added

  EXPECT_EQ(set_string_format_align(*fmt, static_cast<StringAlignment>(3)), Status::InvalidParameter);
  EXPECT_EQ(set_string_format_trimming(*fmt, static_cast<StringTrimming>(6)), Status::InvalidParameter);
  EXPECT_EQ(set_string_format_hotkey_prefix(*fmt, static_cast<HotkeyPrefix>(3)), Status::InvalidParameter);

  const float stops[] = {20, 30};
  ASSERT_EQ(set_string_format_tab_stops(*fmt, 10, stops), Status::Ok);
  int count = 0;
  float first = 0, got[2] = {};
  ASSERT_EQ(get_string_format_tab_stop_count(*fmt, count), Status::Ok);
  ASSERT_EQ(get_string_format_tab_stops(*fmt, count, first, got), Status::Ok);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(first, 10);
  EXPECT_EQ(got[1], 30);

  std::vector<CharacterRange> many(MAX_CHARACTER_RANGES + 1);
  EXPECT_EQ(set_string_format_measurable_character_ranges(*fmt, many), Status::ValueOverflow);
  many.resize(2);
  ASSERT_EQ(set_string_format_measurable_character_ranges(*fmt, many), Status::Ok);
  ASSERT_EQ(get_string_format_measurable_character_range_count(*fmt, count), Status::Ok);
  EXPECT_EQ(count, 2);

  // Each generic format is the caller's own: changing one leaves the next untouched.
  std::unique_ptr<StringFormat> a, b, typographic;
  ASSERT_EQ(string_format_get_generic_default(a), Status::Ok);
  a->alignment = StringAlignment::Far;
  ASSERT_EQ(string_format_get_generic_default(b), Status::Ok);
  EXPECT_EQ(b->alignment, StringAlignment::Near);
  EXPECT_EQ(b->trimming, StringTrimming::Character);
  ASSERT_EQ(string_format_get_generic_typographic(typographic), Status::Ok);
  EXPECT_EQ(typographic->flags,
            StringFormatFlags::LineLimit | StringFormatFlags::NoClip | StringFormatFlags::NoFitBlackBox);
  EXPECT_EQ(typographic->trimming, StringTrimming::None);
  std::unique_ptr<StringFormat> copy;
  ASSERT_EQ(clone_string_format(*fmt, copy), Status::Ok);
  EXPECT_EQ(copy->tab_stops, fmt->tab_stops);
  EXPECT_EQ(copy->character_ranges, fmt->character_ranges);
}

}  // namespace
}  // namespace gdip
