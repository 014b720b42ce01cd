// The button base through the plain button: its states on screen after their fades,
// the immediate press, mnemonics, clicks reaching the application, fonts, icon
// layouts, the caption colour over dark backgrounds, and what the setters repaint.
#include "ui_controls/plain_button.h"

#include "support/pictures.h"
#include "ui_controls/button_fixture.h"
#include "ui_core/host_window.h"
#include "ui_core/text_toolkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ui {
namespace {

using win::headless::advance;
using zuvo_test::BUTTON_FADE;

// The window's background: the buttons' gradients are drawn in it.
constexpr std::int64_t BACKGROUND = 0x00A06040;

class ButtonBaseTest : public zuvo_test::ButtonFixture {
 protected:
  void SetUp() override {
    ButtonFixture::SetUp();
    host.render({}, BACKGROUND);
  }

  // A counter of the paints a button gets (bindings see every message).
  static void count_paints(ControlBase& button, int& paints) {
    button.bind_event(win::WM_PAINT, [&paints](const ControlEvent&) { ++paints; });
  }

  static constexpr RectF A_RECT{10, 10, 70, 24};
  static constexpr RectF B_RECT{100, 10, 70, 24};
  PlainButton a;  // driven by the test
  PlainButton b;  // painted directly in the state a should show
};

// ---- States --------------------------------------------------------------------------

struct StateCase {
  const char* name;
  // Drives a; other is a focusable button to move the focus to.
  std::function<void(win::Hwnd, HostWindow&, PlainButton& a, PlainButton& other)> drive;
  int state;         // the look a must show
  int alpha = 255;   // the alpha the composer draws it with
};

class ButtonStateTest : public ButtonBaseTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ButtonStateTest, WindowShowsTheStateOnceItsFadeIsOver) {
  const StateCase& c = GetParam();
  ASSERT_TRUE(create_twins(a, A_RECT, b, B_RECT, "确定(&O)"));
  PlainButton other;
  ASSERT_TRUE(other.create(hwnd, 10, 60, 70, 24));
  c.drive(hwnd, host, a, other);
  advance(BUTTON_FADE);
  show_twin_as(b, c.state, c.alpha);
  EXPECT_EQ(a.state(), c.state);
  EXPECT_EQ(a.transition_frames(), 0);  // the fade ended; what follows is immediate
  EXPECT_TRUE(same_pixels(hwnd, A_RECT, B_RECT));
}

INSTANTIATE_TEST_SUITE_P(
    PlainButton, ButtonStateTest,
    ::testing::Values(
        StateCase{"Normal", [](win::Hwnd, HostWindow&, PlainButton&, PlainButton&) {}, BUTTON_NORMAL},
        StateCase{"Hover", [](win::Hwnd w, HostWindow&, PlainButton&, PlainButton&) { win::headless::move_mouse(w, 40, 20); },
                  BUTTON_HOVER},
        StateCase{"Pressed", [](win::Hwnd w, HostWindow&, PlainButton&, PlainButton&) { win::headless::press(w, 40, 20); },
                  BUTTON_PRESSED},
        StateCase{"ReleasedOverIt",
                  [](win::Hwnd w, HostWindow&, PlainButton&, PlainButton&) { win::headless::click(w, 40, 20); }, BUTTON_HOVER},
        StateCase{"Focused", [](win::Hwnd, HostWindow& h, PlainButton& a, PlainButton&) { h.set_focus(&a); }, BUTTON_FOCUSED},
        StateCase{"FocusLost",
                  [](win::Hwnd, HostWindow& h, PlainButton& a, PlainButton& other) {
                    h.set_focus(&a);
                    h.set_focus(&other);
                  },
                  BUTTON_NORMAL},
        StateCase{"HoverLeft",
                  [](win::Hwnd w, HostWindow&, PlainButton&, PlainButton&) {
                    win::headless::move_mouse(w, 40, 20);
                    advance(BUTTON_FADE);
                    win::headless::move_mouse(w, 40, 100);
                  },
                  BUTTON_NORMAL},
        StateCase{"Disabled",
                  [](win::Hwnd w, HostWindow&, PlainButton& a, PlainButton&) {
                    win::headless::move_mouse(w, 40, 20);
                    advance(BUTTON_FADE);
                    a.disabled(true);
                  },
                  BUTTON_NORMAL, 127}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonBaseTest, HoverFadesInOverFourFramesAndThePressFollowsAtOnce) {
  ASSERT_TRUE(create_twins(a, A_RECT, b, B_RECT, "OK"));
  win::headless::move_mouse(hwnd, 40, 20);
  EXPECT_TRUE(same_pixels(hwnd, A_RECT, B_RECT));  // frame 0 still shows the old look
  advance(std::chrono::milliseconds(60));
  b.paint(BUTTON_HOVER);
  EXPECT_FALSE(same_pixels(hwnd, A_RECT, B_RECT));
  b.paint(BUTTON_NORMAL);
  EXPECT_FALSE(same_pixels(hwnd, A_RECT, B_RECT));  // a blend of the two
  advance(std::chrono::milliseconds(180));
  b.paint(BUTTON_HOVER);
  EXPECT_TRUE(same_pixels(hwnd, A_RECT, B_RECT));

  win::headless::press(hwnd, 40, 20);  // no fade: shown before any time passes
  b.paint(BUTTON_PRESSED);
  EXPECT_TRUE(same_pixels(hwnd, A_RECT, B_RECT));
  win::headless::release(hwnd, 40, 20);
  b.paint(BUTTON_HOVER);
  EXPECT_TRUE(same_pixels(hwnd, A_RECT, B_RECT));
}

TEST_F(ButtonBaseTest, PressedLookShiftsTheCaptionByOnePixel) {
  ASSERT_TRUE(a.create(hwnd, 10, 10, 70, 24, "OK"));
  const auto caption_box = [&] {
    // The darkest pixels of the bitmap are the caption's.
    int left = 1000, top = 1000;
    for (int y = 2; y < 22; ++y)
      for (int x = 2; x < 68; ++x)
        if ((zuvo_test::pixel_at(*a.bitmap(), x, y) >> 24) > 0xE0 &&
            (zuvo_test::pixel_at(*a.bitmap(), x, y) & 0xFF) < 0x60) {
          left = std::min(left, x);
          top = std::min(top, y);
        }
    return std::pair{left, top};
  };
  const auto normal = caption_box();
  a.paint(BUTTON_PRESSED);
  const auto pressed = caption_box();
  EXPECT_EQ(pressed.first, normal.first + 1);
  EXPECT_EQ(pressed.second, normal.second + 1);
}

TEST_F(ButtonBaseTest, KeyboardFocusCueIsADashedOutlineOnlyOnTheCuedButton) {
  ASSERT_TRUE(create_twins(a, A_RECT, b, B_RECT, "OK"));
  win::headless::key_press(win::VK_TAB);  // Tab focuses a with the cue
  ASSERT_TRUE(a.has_focus());
  b.paint(BUTTON_FOCUSED);
  int differing = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 70; ++x) {
      if (win::headless::pixel(hwnd, 10 + x, 10 + y) == win::headless::pixel(hwnd, 100 + x, 10 + y)) continue;
      ++differing;
      const bool on_cue = ((x == 2 || x == 67) && y >= 2 && y <= 20) || ((y == 2 || y == 20) && x >= 2 && x <= 67);
      EXPECT_TRUE(on_cue) << "changed off the cue at " << x << ", " << y;
    }
  EXPECT_GT(differing, 20);
}

// Straight ARGB `top` drawn over straight ARGB `bottom`.
gdip::Argb over(gdip::Argb top, gdip::Argb bottom) {
  const double ta = (top >> 24) / 255.0, ba = (bottom >> 24) / 255.0;
  const double a = ta + ba * (1 - ta);
  gdip::Argb result = static_cast<gdip::Argb>(std::lround(a * 255)) << 24;
  for (const int shift : {16, 8, 0}) {
    const double tc = (top >> shift) & 0xFF, bc = (bottom >> shift) & 0xFF;
    const double c = a > 0 ? (tc * ta + bc * ba * (1 - ta)) / a : 0;
    result |= static_cast<gdip::Argb>(std::lround(c)) << shift;
  }
  return result;
}

// The body's colours and alphas, read from the button's own bitmap in the middle column
// of a 70 x 24 button without a caption: the bottom row holds the shadow line alone and
// the row above it the outer outline alone; inside the outlines the fill lies under the
// gradient, and the middle row's first two pixels add the outer and the inner outline.
TEST_F(ButtonBaseTest, BodyIsDrawnInTheColoursAndAlphasOfItsState) {
  const struct {
    int state;
    gdip::Argb fill;
    int gradient_top, gradient_bottom, outer, inner, shadow;  // alphas
  } cases[] = {
      {BUTTON_NORMAL, 0xCCECECEC, 0x00, 0x66, 0x50, 0x33, 0x19},
      {BUTTON_HOVER, 0xCCECECEC, 0x15, 0x99, 0x46, 0x33, 0x1E},
      {BUTTON_PRESSED, 0xCCECECEC, 0x99, 0x15, 0x46, 0x33, 0x0A},
      {BUTTON_FOCUSED, 0xCCECECEC, 0x33, 0x99, 0x50, 0x3D, 0x19},
      {BUTTON_FADED, 0x33FFFFFF, 0x33, 0x33, 0x23, 0x1E, 0x00},
  };
  constexpr gdip::Argb WINDOW_RGB = 0x4060A0;  // BACKGROUND as straight RGB
  const auto black = [](int alpha) { return static_cast<gdip::Argb>(alpha) << 24; };
  ASSERT_TRUE(a.create(hwnd, 10, 10, 70, 24));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    a.paint(c.state);
    const auto at = [&](int x, int y) { return zuvo_test::pixel_at(*a.bitmap(), x, y); };
    EXPECT_EQ(at(35, 23), black(c.shadow));
    EXPECT_EQ(at(35, 22), black(c.outer));
    // The gradient runs over the body's 23 rows; each row shows it at its centre.
    const auto body_at = [&](int y) {
      const double alpha = c.gradient_top + (c.gradient_bottom - c.gradient_top) * (y + 0.5) / 23;
      return over(static_cast<gdip::Argb>(std::lround(alpha)) << 24 | WINDOW_RGB, c.fill);
    };
    for (const int y : {2, 11, 20}) EXPECT_TRUE(zuvo_test::near_colour(at(35, y), body_at(y), 2)) << "row " << y;
    const gdip::Argb middle = body_at(11);
    EXPECT_TRUE(zuvo_test::near_colour(at(0, 11), over(black(c.outer), middle), 2));
    EXPECT_TRUE(zuvo_test::near_colour(at(1, 11), over(black(c.inner) | 0xFFFFFF, middle), 2));
  }
}

TEST_F(ButtonBaseTest, StateOutsideTheColourSetsPaintsAsNormal) {
  ASSERT_TRUE(a.create(hwnd, 10, 10, 70, 24, "OK"));
  ASSERT_TRUE(b.create(hwnd, 100, 10, 70, 24, "OK"));
  for (const int state : {4, 7, -2, 1000}) {
    a.paint(state);
    EXPECT_EQ(a.state(), state);
    EXPECT_TRUE(same_pixels(hwnd, A_RECT, B_RECT)) << state;
  }
  a.paint(BUTTON_FADED);  // the faint set is a state of its own
  EXPECT_FALSE(same_pixels(hwnd, A_RECT, B_RECT));
}

TEST_F(ButtonBaseTest, ButtonThatIsNotFocusableShowsHoverButNeverPressed) {
  ASSERT_TRUE(a.create(hwnd, 10, 10, 70, 24, "OK"));
  a.focusable(false);
  win::headless::move_mouse(hwnd, 40, 20);
  advance(BUTTON_FADE);
  win::headless::press(hwnd, 40, 20);
  EXPECT_EQ(a.state(), BUTTON_HOVER);
}

TEST_F(ButtonBaseTest, SquareButtonKeepsItsCornerPixelsRoundedOneDoesNot) {
  ASSERT_TRUE(a.create(hwnd, 10, 10, 70, 24, {}, {}, {}, {}, {}, {}, {}, 0));
  ASSERT_TRUE(b.create(hwnd, 100, 10, 70, 24, {}, {}, {}, {}, {}, {}, {}, 1));
  EXPECT_EQ(b.rounded(), 1);
  // The square outline covers its corner pixel; the rounded clip leaves little of it.
  const gdip::Argb square = zuvo_test::pixel_at(*a.bitmap(), 0, 0) >> 24;
  const gdip::Argb round = zuvo_test::pixel_at(*b.bitmap(), 0, 0) >> 24;
  EXPECT_GT(square, 0x40u);
  EXPECT_LT(round, square / 2);
  // Not given: the window's frame option decides (rounded by default).
  PlainButton c;
  ASSERT_TRUE(c.create(hwnd, 10, 50, 70, 24));
  EXPECT_EQ(c.rounded(), host.frame_option());
}

// ---- Mnemonics and clicks -----------------------------------------------------------

TEST_F(ButtonBaseTest, AltMnemonicClicksTheButtonAndFollowsItsCaption) {
  int clicks = 0;
  ASSERT_TRUE(a.create(hwnd, 10, 10, 70, 24, "打开(&O)"));
  a.bind_event(UIM_CLICK, [&](const ControlEvent& e) {
    EXPECT_EQ(e.control, &a);
    ++clicks;
  });
  zuvo_test::alt_press('O', "o");
  EXPECT_EQ(clicks, 1);

  a.caption("&Quit");
  zuvo_test::alt_press('O', "o");
  EXPECT_EQ(clicks, 1);
  zuvo_test::alt_press('Q', "q");
  EXPECT_EQ(clicks, 2);

  // A caption without a usable "&" removes the mnemonic.
  for (const char* caption : {"Quit", "Quit&", "&中"}) {
    a.caption("&Quit");
    a.caption(caption);
    zuvo_test::alt_press('Q', "q");
    EXPECT_EQ(clicks, 2) << caption;
    EXPECT_TRUE(host.accelerators.empty()) << caption;
  }
}

TEST_F(ButtonBaseTest, ClickByMouseAndKeysReachesTheApplicationBinding) {
  int clicks = 0;
  ASSERT_TRUE(a.create(hwnd, 10, 10, 70, 24, "OK"));
  a.bind_event(UIM_CLICK, [&](const ControlEvent&) { ++clicks; });
  win::headless::click(hwnd, 40, 20);
  EXPECT_EQ(clicks, 1);
  win::headless::key_press(win::VK_SPACE, " ");
  win::headless::key_press(win::VK_RETURN, "\r");
  EXPECT_EQ(clicks, 3);
  win::headless::click(hwnd, 150, 100);  // elsewhere
  EXPECT_EQ(clicks, 3);
}

TEST_F(ButtonBaseTest, RegisterAcceleratorNeedsAWindow) {
  PlainButton loose;
  EXPECT_FALSE(ButtonBase::register_accelerator(&loose, "&A"));
  EXPECT_FALSE(ButtonBase::register_accelerator(nullptr, "&A"));
  ASSERT_TRUE(a.create(hwnd, 10, 10, 70, 24));
  EXPECT_TRUE(ButtonBase::register_accelerator(&a, "&A"));
  ASSERT_EQ(host.accelerators.size(), 1u);
  EXPECT_EQ(host.accelerators[0].key, 'A');
}

// ---- Fonts ----------------------------------------------------------------------------

struct FontCase {
  const char* name;
  std::function<void(ButtonBase&)> change;
  const char* face;
  int size;
  int style;
};

class ButtonFontTest : public ButtonBaseTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(ButtonFontTest, OneFontPropertyChangesAndTheOthersAreKept) {
  const FontCase& c = GetParam();
  const gdip::Font* default_font = g_default_font.get();
  ASSERT_TRUE(a.create(hwnd, 10, 10, 70, 24, "Aa"));
  EXPECT_EQ(a.font(), default_font);
  c.change(a);
  EXPECT_NE(a.font(), default_font);
  EXPECT_EQ(a.font_face(), c.face);
  EXPECT_EQ(a.font_size(), c.size);
  EXPECT_EQ(a.font_style(), c.style);
  a.destroy();
  EXPECT_EQ(g_default_font.get(), default_font);  // the shared font is never released
  EXPECT_EQ(font_size_of(g_default_font.get()), 12.0f);
}

INSTANTIATE_TEST_SUITE_P(
    PlainButton, ButtonFontTest,
    ::testing::Values(FontCase{"Size", [](ButtonBase& b) { b.font_size(20); }, "宋体", 20, 0},
                      FontCase{"Style", [](ButtonBase& b) { b.font_style(1 | 2); }, "宋体", 12, 3},
                      FontCase{"Face", [](ButtonBase& b) { b.font_face("微软雅黑"); }, "微软雅黑", 12, 0},
                      FontCase{"Chain",
                               [](ButtonBase& b) {
                                 b.font_size(16);
                                 b.font_style(1);
                                 b.font_face("Tahoma");
                               },
                               "Tahoma", 16, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonBaseTest, CreateMakesAFontFromAnyGivenPart) {
  ASSERT_TRUE(a.create(hwnd, 10, 10, 70, 24, "Aa", {}, {}, 18));
  EXPECT_EQ(a.font_face(), font_family_name(g_default_font.get()));
  EXPECT_EQ(a.font_size(), 18);
  EXPECT_EQ(a.font_style(), 0);
  ASSERT_TRUE(b.create(hwnd, 100, 10, 70, 24, "Aa", {}, "微软雅黑"));
  EXPECT_EQ(b.font_size(), 12);
  // A size no font has keeps the font the button had.
  b.font_size(-3);
  EXPECT_EQ(b.font_size(), 12);
}

TEST_F(ButtonBaseTest, BiggerFontDrawsABiggerCaption) {
  const auto ink_height = [](const PlainButton& button) {
    int top = 1000, bottom = -1;
    for (int y = 1; y < button.current_rect().height - 1; ++y)
      for (int x = 1; x < button.current_rect().width - 1; ++x)
        if ((zuvo_test::pixel_at(*button.bitmap(), x, y) & 0xFF) < 0x60 &&
            (zuvo_test::pixel_at(*button.bitmap(), x, y) >> 24) > 0xC0) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    return bottom - top;
  };
  ASSERT_TRUE(a.create(hwnd, 10, 10, 90, 40, "HX"));
  ASSERT_TRUE(b.create(hwnd, 100, 10, 90, 40, "HX", {}, {}, 24, 1));
  EXPECT_GT(ink_height(b), ink_height(a) + 6);
}

// ---- Failure ---------------------------------------------------------------------------

TEST_F(ButtonBaseTest, RefusedCreateLetsGoOfItsFontAndFormat) {
  EXPECT_EQ(a.create(win::Hwnd{}, 10, 10, 70, 24, "OK", {}, "Tahoma", 20), nullptr);
  EXPECT_EQ(a.font(), g_default_font.get());
  EXPECT_EQ(a.string_format(), nullptr);
  PlainButton not_created;
  EXPECT_EQ(a.create(ParentRef(&not_created), 10, 10, 70, 24, "OK", {}, {}, 20), nullptr);
  EXPECT_EQ(a.font(), g_default_font.get());
}

// ---- Repaints -------------------------------------------------------------------------

TEST_F(ButtonBaseTest, SettersRepaintEvenWhenUnchangedButTheSameCaptionDoesNot) {
  int paints = 0;
  ASSERT_TRUE(a.create(hwnd, 10, 10, 70, 24, "OK"));
  count_paints(a, paints);
  const std::vector<std::function<void()>> setters = {
      [&] { a.text_colour(a.text_colour()); },     [&] { a.text_effect(a.text_effect()); },
      [&] { a.effect_colour(a.effect_colour()); }, [&] { a.rounded(a.rounded()); },
      [&] { a.auto_text_colour(false); },          [&] { a.icon(a.icon()); },
      [&] { a.icon_layout(a.icon_layout()); },     [&] { a.content_offset_x(0); },
      [&] { a.content_offset_y(0); },              [&] { a.icon_text_gap(0); },
  };
  for (std::size_t i = 0; i < setters.size(); ++i) {
    setters[i]();
    EXPECT_EQ(paints, static_cast<int>(i) + 1) << "setter " << i;
  }
  paints = 0;
  a.caption("OK");
  EXPECT_EQ(paints, 0);
  a.caption("Cancel");
  EXPECT_EQ(paints, 1);
}

TEST_F(ButtonBaseTest, PropertySetFromAWorkerRunsOnTheUiThread) {
  ASSERT_TRUE(a.create(hwnd, 10, 10, 70, 24, "OK"));
  std::thread::id painted_on;
  a.bind_event(win::WM_PAINT, [&](const ControlEvent&) { painted_on = std::this_thread::get_id(); });
  ASSERT_TRUE(zuvo_test::run_worker_while_pumping([&] {
    a.caption("&Go");
    a.font_size(16);
  }));
  EXPECT_EQ(painted_on, std::this_thread::get_id());
  EXPECT_EQ(a.caption(), "&Go");
  EXPECT_EQ(a.font_size(), 16);
  ASSERT_EQ(host.accelerators.size(), 1u);
  EXPECT_EQ(host.accelerators[0].key, 'G');
}

// ---- Caption colour and icon ----------------------------------------------------------

TEST_F(ButtonBaseTest, AutomaticTextColourIsWhiteOverADarkBackgroundWithTheGivenAlpha) {
  host.render({}, 0x00202020);
  ASSERT_TRUE(a.create(hwnd, 10, 10, 70, 24, "OK", 0x80102030));
  a.auto_text_colour(true);
  // The caption's most opaque pixel carries the colour.
  gdip::Argb strongest = 0;
  for (int y = 2; y < 22; ++y)
    for (int x = 2; x < 68; ++x) {
      const gdip::Argb p = win::headless::pixel(hwnd, 10 + x, 10 + y);
      if ((p & 0xFF) > (strongest & 0xFF)) strongest = p;
    }
  EXPECT_GT(strongest & 0xFF, 0x70u);  // white at half alpha over a dark body
  host.render({}, 0x00F0F0F0);
  a.paint();
  for (int y = 2; y < 22; ++y)
    for (int x = 2; x < 68; ++x)
      EXPECT_LT(win::headless::pixel(hwnd, 10 + x, 10 + y) & 0xFF, 0xF8u);  // nothing whiter than the body
}

// Where the icon's red pixels and the caption's dark ones lie in the button's bitmap.
struct Boxes {
  RectF icon;
  RectF text;
};

Boxes find_boxes(const ControlBase& button) {
  int il = 1000, it = 1000, ir = -1, ib = -1, tl = 1000, tt = 1000, tr = -1, tb = -1;
  const int w = static_cast<int>(button.current_rect().width), h = static_cast<int>(button.current_rect().height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const gdip::Argb p = zuvo_test::pixel_at(*button.bitmap(), x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (r > 0xC0 && g < 0x40 && b < 0x40) {
        il = std::min(il, x), it = std::min(it, y), ir = std::max(ir, x), ib = std::max(ib, y);
      } else if (r < 0x50 && g < 0x50 && b < 0x50 && (p >> 24) > 0xA0) {
        tl = std::min(tl, x), tt = std::min(tt, y), tr = std::max(tr, x), tb = std::max(tb, y);
      }
    }
  return {{float(il), float(it), float(ir - il + 1), float(ib - it + 1)},
          {float(tl), float(tt), float(tr - tl + 1), float(tb - tt + 1)}};
}

struct LayoutCase {
  const char* name;
  int layout;
  std::function<void(const Boxes&)> check;
};

class ButtonIconLayoutTest : public ButtonBaseTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ButtonIconLayoutTest, IconAndCaptionArePlacedByTheLayout) {
  const LayoutCase& c = GetParam();
  ASSERT_TRUE(a.create(hwnd, 10, 10, 120, 60, "HHH", {}, {}, {}, {}, {}, {}, 0));
  a.icon(zuvo_test::png_bytes(10, 10, {0xFFFF0000}));
  a.icon_layout(c.layout);
  a.icon_text_gap(4);
  const Boxes boxes = find_boxes(a);
  // The icon is drawn at its own size (at the left edge its first column lies under
  // the 1-pixel clip of the content).
  ASSERT_GE(boxes.icon.width, 9);
  ASSERT_LE(boxes.icon.width, 10);
  ASSERT_EQ(boxes.icon.height, 10);
  ASSERT_GT(boxes.text.width, 5);
  c.check(boxes);
}

INSTANTIATE_TEST_SUITE_P(
    PlainButton, ButtonIconLayoutTest,
    ::testing::Values(LayoutCase{"IconThenText", 0,
                                 [](const Boxes& b) {
                                   EXPECT_LT(b.icon.x + b.icon.width, b.text.x);
                                   // centred as a pair
                                   const float left = b.icon.x, right = 120 - (b.text.x + b.text.width);
                                   EXPECT_NEAR(left, right, 4);
                                 }},
                      LayoutCase{"TextThenIcon", 1,
                                 [](const Boxes& b) { EXPECT_LT(b.text.x + b.text.width, b.icon.x); }},
                      LayoutCase{"IconAboveText", 2,
                                 [](const Boxes& b) {
                                   EXPECT_LT(b.icon.y + b.icon.height, b.text.y);
                                   EXPECT_NEAR(b.icon.x + b.icon.width / 2, b.text.x + b.text.width / 2, 3);
                                 }},
                      LayoutCase{"IconAtTheLeftEdge", 4,
                                 [](const Boxes& b) {
                                   EXPECT_LE(b.icon.x, 1);
                                   EXPECT_LT(b.icon.x + b.icon.width, b.text.x);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonBaseTest, PressedIconMovesWithTheCaptionAndUndecodableIconIsLeftOut) {
  ASSERT_TRUE(a.create(hwnd, 10, 10, 120, 60, "HHH", {}, {}, {}, {}, {}, {}, 0));
  a.icon(zuvo_test::png_bytes(10, 10, {0xFFFF0000}));
  const Boxes normal = find_boxes(a);
  a.paint(BUTTON_PRESSED);
  const Boxes pressed = find_boxes(a);
  EXPECT_EQ(pressed.icon.x, normal.icon.x + 1);
  EXPECT_EQ(pressed.icon.y, normal.icon.y + 1);

  a.icon(std::vector<std::uint8_t>{1, 2, 3});
  a.paint(BUTTON_NORMAL);
  const Boxes broken = find_boxes(a);
  EXPECT_LT(broken.icon.width, 0);  // no red at all
  EXPECT_GT(broken.text.width, 5);  // the caption is still drawn
}

}  // namespace
}  // namespace ui
