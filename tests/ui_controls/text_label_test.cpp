// The text label, read back from the window's pixels: its automatic colour on dark and
// light backgrounds, wrapping, trimming, gradient and border, text changes with a
// transition on the manual clock, measuring, and the hooks of classes built on it.
#include "ui_controls/text_label.h"

#include "button_fixture.h"
#include "platform/win/headless.h"
#include "support/pictures.h"
#include "ui_core/paint.h"
#include "ui_core/toolkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace ui {
namespace {

using namespace std::chrono_literals;
using zuvo_test::near_colour;

constexpr std::int64_t DARK = 0x00302020, LIGHT = 0x00F0F0E8;  // 0x00BBGGRR

int brightness(std::uint32_t p) { return std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}); }
int darkness(std::uint32_t p) { return 255 - static_cast<int>(std::min({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF})); }

class TextLabelTest : public zuvo_test::ButtonFixture {
 protected:
  static constexpr int X = 20, Y = 20;

  std::uint32_t at(int x, int y) const { return win::headless::pixel(hwnd, x, y); }

  // The area's pixels that differ from the background's colour: the text's ink.
  struct Ink {
    int count = 0;
    int top = 1 << 20, bottom = -1, left = 1 << 20, right = -1;  // window coordinates
  };
  Ink ink(const RectF& area, std::uint32_t background) const {
    Ink found;
    for (int y = int(area.y); y < int(area.y + area.height); ++y)
      for (int x = int(area.x); x < int(area.x + area.width); ++x)
        if (!near_colour(at(x, y), background, 40)) {
          ++found.count;
          found.top = std::min(found.top, y), found.bottom = std::max(found.bottom, y);
          found.left = std::min(found.left, x), found.right = std::max(found.right, x);
        }
    return found;
  }
  std::uint32_t background_at(int x, int y) const { return at(x, y); }

  static TextLabelOptions big_font() {
    TextLabelOptions o;
    o.font_size = 20;
    o.font_style = 1;  // bold
    return o;
  }
};

TEST_F(TextLabelTest, AutomaticColourFollowsTheBackground) {
  host.render({}, DARK);
  TextLabelOptions options = big_font();
  options.auto_text_colour = true;
  options.text_colour = 0xFF123456;  // only its alpha counts
  TextLabel label;
  ASSERT_EQ(label.create(hwnd, X, Y, 120, 30, "MWMW", options), &label);
  const RectF area{X, Y, 120, 30};
  const struct {
    const char* name;
    std::int64_t background;
    bool white_text;
  } cases[] = {{"dark", DARK, true}, {"light", LIGHT, false}, {"dark again", DARK, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.render({}, c.background);  // the label hears of the new background and repaints
    win::pump_messages();
    int whitest = 0, blackest = 0;
    for (int y = Y; y < Y + 30; ++y)
      for (int x = X; x < X + 120; ++x) {
        whitest = std::max(whitest, std::min({brightness(at(x, y)), 255}));
        blackest = std::max(blackest, darkness(at(x, y)));
      }
    if (c.white_text) {
      EXPECT_GT(whitest, 230) << "white text on the dark background";
      EXPECT_LT(blackest, 255 - 0x20 + 20);
    } else {
      EXPECT_GT(blackest, 230) << "black text on the light background";
    }
    if (c.white_text) save_window_png(hwnd, "text_label_auto_dark.png");
    else save_window_png(hwnd, "text_label_auto_light.png");
  }
  EXPECT_GT(ink(area, at(X + 119, Y + 1)).count, 50);
}

TEST_F(TextLabelTest, WordWrapBreaksLinesAndTrimmingEndsWithAnEllipsis) {
  host.render({}, LIGHT);
  const std::uint32_t paper = at(X, Y);
  const std::string words = "MMMM MMMM MMMM MMMM MMMM MMMM";
  struct Case {
    const char* name;
    bool wrap;
    gdip::StringTrimming trimming;
  };
  const Case cases[] = {{"wrapped", true, gdip::StringTrimming::None},
                        {"cut", false, gdip::StringTrimming::None},
                        {"ellipsis", false, gdip::StringTrimming::EllipsisCharacter}};
  std::vector<Ink> found;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextLabelOptions options = big_font();
    options.word_wrap = c.wrap;
    options.trimming = c.trimming;
    options.text_colour = 0xFF000000;
    TextLabel label;
    ASSERT_EQ(label.create(hwnd, X, Y, 110, 100, words, options), &label);
    found.push_back(ink({X, Y, 110, 100}, paper));
    save_window_png(hwnd, std::string("text_label_") + c.name + ".png");
    label.destroy();
    host.render({}, LIGHT);
  }
  const Ink& wrapped = found[0];
  const Ink& cut = found[1];
  const Ink& ellipsis = found[2];
  EXPECT_GT(wrapped.bottom - wrapped.top, 2 * (cut.bottom - cut.top)) << "several lines";
  EXPECT_LT(cut.bottom - cut.top, 30) << "one line";
  // Without trimming the letters run to the clip, 2 pixels inside the label; the
  // ellipsis ends on whole characters and its dots stay on the baseline.
  EXPECT_GE(cut.right, X + 110 - 3);
  int upper_ink_at_the_end = 0;
  for (int y = ellipsis.top; y < (ellipsis.top + ellipsis.bottom) / 2; ++y)
    for (int x = ellipsis.right - 3; x <= ellipsis.right; ++x) upper_ink_at_the_end += !near_colour(at(x, y), paper, 40);
  EXPECT_EQ(upper_ink_at_the_end, 0) << "the text ends with dots, not a letter";
}

TEST_F(TextLabelTest, GradientAndBorder) {
  host.render({}, LIGHT);
  const std::uint32_t paper = at(X, Y);
  const struct {
    const char* name;
    int mode;
    std::int64_t border;
    std::uint32_t left, right, top_middle;
  } cases[] = {
      {"horizontal gradient", 0, 0, 0xFFFF0000, 0xFF0000FF, 0},
      {"vertical gradient", 1, 0, 0, 0, 0xFFFF0000},
      {"no fill, solid border", GRADIENT_NONE, BORDER_SOLID, paper, paper, 0xFF646464},
      {"no fill, coloured border", GRADIENT_NONE, 0xFF00C000, paper, paper, 0xFF00C000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextLabelOptions options;
    options.gradient_mode = c.mode;
    options.gradient_start_colour = 0xFFFF0000;
    options.gradient_end_colour = 0xFF0000FF;
    options.border_style = c.border;
    TextLabel label;
    ASSERT_EQ(label.create(hwnd, X, Y, 100, 40, {}, options), &label);
    if (c.left) {
      EXPECT_TRUE(near_colour(at(X + 1, Y + 20), c.left, 12));
    }
    if (c.right) {
      EXPECT_TRUE(near_colour(at(X + 97, Y + 20), c.right, 12));
    }
    if (c.top_middle) {
      EXPECT_TRUE(near_colour(at(X + 50, Y), c.top_middle, 12));
    }
    if (c.mode == 0) save_window_png(hwnd, "text_label_gradient.png");
  }
  // Without gradient arguments the mode is 0 with transparent colours: nothing shows.
  TextLabel plain;
  ASSERT_EQ(plain.create(hwnd, X, Y, 100, 40), &plain);
  EXPECT_EQ(plain.gradient_mode(), 0);
  EXPECT_EQ(at(X + 50, Y + 20), paper);
}

TEST_F(TextLabelTest, TextChangeWithTransition) {
  host.render({}, LIGHT);
  TextLabelOptions options = big_font();
  options.text_colour = 0xFF000000;
  TextLabel label;
  ASSERT_EQ(label.create(hwnd, X, Y, 120, 30, "■■■■", options), &label);
  const RectF area{X, Y, 120, 30};
  const std::uint32_t paper = at(X, Y);
  const int before = ink(area, paper).count;
  ASSERT_GT(before, 100);

  EXPECT_EQ(label.text("", TRANSITION_CROSS_FADE), "");
  EXPECT_TRUE(label.transition_pending());
  EXPECT_TRUE(win::has_timer(hwnd, label.transition_timer_id()));
  EXPECT_EQ(label.transition_frames(), LABEL_TRANSITION_FRAMES);
  EXPECT_EQ(label.transition_interval(), LABEL_TRANSITION_INTERVAL);
  std::vector<int> darkest;  // how dark the text is, frame by frame
  for (int frame = 1; frame <= 5; ++frame) {
    win::headless::advance(60ms);
    int d = 0;
    for (int y = Y; y < Y + 30; ++y)
      for (int x = X; x < X + 120; ++x) d = std::max(d, darkness(at(x, y)));
    darkest.push_back(d);
  }
  EXPECT_TRUE(std::is_sorted(darkest.rbegin(), darkest.rend())) << "fades out frame by frame";
  EXPECT_GT(darkest[1], darkest[4]);
  EXPECT_EQ(ink(area, paper).count, 0);
  EXPECT_FALSE(label.transition_pending());
  EXPECT_FALSE(win::has_timer(hwnd, label.transition_timer_id()));
  EXPECT_EQ(label.transition_frames(), 0);

  // Later changes without options are immediate; the same text changes nothing.
  EXPECT_EQ(label.set_text_wide("■■"), "■■");
  EXPECT_GT(ink(area, paper).count, 50);
  EXPECT_FALSE(win::has_timer(hwnd, label.transition_timer_id()));
  label.text("■■");
  EXPECT_FALSE(win::has_timer(hwnd, label.transition_timer_id()));
  // The same text with options runs a transition of its own frames and interval.
  label.text("■■", TRANSITION_SLIDE_UP, 2, 30);
  EXPECT_TRUE(win::has_timer(hwnd, label.transition_timer_id()));
  win::headless::advance(60ms);
  EXPECT_FALSE(win::has_timer(hwnd, label.transition_timer_id()));

  label.text("■■■", TRANSITION_CROSS_FADE);
  label.destroy();
  EXPECT_FALSE(win::has_timer(hwnd, label.transition_timer_id()));
  EXPECT_EQ(label.text(), "");
}

TEST_F(TextLabelTest, MeasuresItsTextAndAlignsItVertically) {
  host.render({}, LIGHT);
  const std::uint32_t paper = at(X, Y);
  TextLabelOptions options = big_font();
  options.text_colour = 0xFF000000;
  TextLabel label;
  ASSERT_EQ(label.create(hwnd, X, Y, 150, 60, "MM", options), &label);
  const int short_width = label.text_width();
  EXPECT_GT(short_width, 10);
  EXPECT_GT(label.text_height(), 15);
  label.text("MMMM");
  EXPECT_GT(label.text_width(), short_width * 3 / 2);
  EXPECT_EQ(label.font_size(), 20);
  EXPECT_EQ(label.font_size(10), 10);
  EXPECT_LT(label.text_width(), short_width * 3 / 2) << "measured again in the smaller font";
  label.font_size(20);

  std::vector<int> tops;
  for (const int alignment : {LABEL_ALIGN_TOP, LABEL_ALIGN_CENTRE, LABEL_ALIGN_BOTTOM}) {
    label.vertical_alignment(alignment);
    tops.push_back(ink({X, Y, 150, 60}, paper).top);
  }
  EXPECT_LT(tops[0], tops[1]);
  EXPECT_LT(tops[1], tops[2]);
}

TEST_F(TextLabelTest, FontPartsChangeOneAtATimeAndAFontThatCannotBeMadeIsNotTaken) {
  TextLabel label;
  ASSERT_EQ(label.create(hwnd, X, Y, 150, 40, "MM", big_font()), &label);
  EXPECT_EQ(label.font_family(), font_family_name(g_default_font.get()));
  EXPECT_EQ(label.font_family("Tahoma"), "Tahoma");
  EXPECT_EQ(label.font_size(), 20);
  EXPECT_EQ(label.font_style(), 1);
  EXPECT_EQ(label.font_style(0), 0);
  EXPECT_EQ(label.font_family(), "Tahoma");
  EXPECT_EQ(label.font_size(), 20);
  // A size no font has keeps the font the label has, and its measure.
  const gdip::Font* kept = label.font();
  const int width = label.text_width();
  EXPECT_EQ(label.font_size(-3), 20);
  EXPECT_EQ(label.font(), kept);
  EXPECT_EQ(label.font_family(), "Tahoma");
  EXPECT_EQ(label.text_width(), width);
  // Released, the label draws with the shared font, which it never deletes.
  label.release_font();
  EXPECT_EQ(label.font(), g_default_font.get());
  label.destroy();
  EXPECT_EQ(font_size_of(g_default_font.get()), 12.0f);
}

TEST_F(TextLabelTest, RefusedCreateLetsGoOfItsFontAndFormat) {
  TextLabel label;
  EXPECT_EQ(label.create(win::Hwnd{}, X, Y, 100, 30, "text", big_font()), nullptr);
  EXPECT_EQ(label.font(), g_default_font.get());
  EXPECT_EQ(label.string_format(), nullptr);
}

TEST_F(TextLabelTest, WordWrapSwitchesTheFormatFlags) {
  constexpr auto WRAPPING = static_cast<gdip::StringFormatFlags>(0x6C00);
  TextLabel label;
  ASSERT_EQ(label.create(hwnd, X, Y, 110, 100, "MMMM MMMM MMMM MMMM", big_font()), &label);
  EXPECT_EQ(label.format_flags(), gdip::StringFormatFlags::NoWrap);
  const int one_line = label.text_height();
  EXPECT_TRUE(label.word_wrap(true));
  EXPECT_EQ(label.format_flags(), WRAPPING);
  EXPECT_EQ(label.text_height(), one_line) << "not measured again";
  EXPECT_FALSE(label.word_wrap(false));
  EXPECT_EQ(label.format_flags(), gdip::StringFormatFlags::NoWrap);
}

// A label made focusable repaints when it gains and loses the focus, and shows the
// dashed cue along its edge while it has the keyboard focus.
TEST_F(TextLabelTest, FocusableLabelShowsTheCueWhileItHasTheKeyboardFocus) {
  TextLabel label, other;
  ASSERT_EQ(label.create(hwnd, X, Y, 100, 30, "text"), &label);
  ASSERT_EQ(other.create(hwnd, X, Y + 40, 100, 30, "other"), &other);
  label.focusable(true);
  other.focusable(true);
  const auto top_row_ink = [&] {
    int inked = 0;
    for (int x = 0; x < 100; ++x) inked += (zuvo_test::pixel_at(*label.bitmap(), x, 0) >> 24) > 0x50;
    return inked;
  };
  EXPECT_EQ(top_row_ink(), 0);
  host.set_focus(&label, true);
  EXPECT_GT(top_row_ink(), 20);
  EXPECT_LT(top_row_ink(), 90) << "dashed";
  host.set_focus(&other);
  EXPECT_EQ(top_row_ink(), 0);
}

// A class built on the label sees its hooks called.
class HookedLabel : public TextLabel {
 public:
  ~HookedLabel() override { destroy(); }
  int created = 0;
  int measured_width_when_created = -1;
  std::vector<RectF> extra_rects;
  bool swallow_paint = false;

 protected:
  void on_created() override {
    ++created;
    measured_width_when_created = text_width();
  }
  void paint_extra(RectF& text_rect) override { extra_rects.push_back(text_rect); }
  Lresult filter_message(Msg message, Wparam, Lparam) override {
    return swallow_paint && message == win::WM_PAINT ? 0 : -1;
  }
};

TEST_F(TextLabelTest, HooksOfDerivedClasses) {
  HookedLabel label;
  ASSERT_EQ(label.create(hwnd, X, Y, 100, 30, "text"), &label);
  EXPECT_EQ(label.created, 1);
  EXPECT_GT(label.measured_width_when_created, 0);
  ASSERT_EQ(label.extra_rects.size(), 1u);
  EXPECT_EQ(label.extra_rects[0].x, 2);
  EXPECT_EQ(label.extra_rects[0].width, 96);
  label.swallow_paint = true;
  label.text("other");
  EXPECT_EQ(label.extra_rects.size(), 1u) << "the filter took the paint";
}

}  // namespace
}  // namespace ui
