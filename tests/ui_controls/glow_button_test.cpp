// The glow button: its glyph cells by state, the focus highlight running around the
// edge on its timer, the highlight moving on inside a hover fade, and focus changes
// that never change the glyph.
#include "ui_controls/glow_button.h"

#include "support/pictures.h"
#include "ui_controls/button_fixture.h"
#include "ui_controls/plain_button.h"
#include "ui_core/host_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace ui {
namespace {

using std::chrono::milliseconds;
using win::headless::advance;
using zuvo_test::BUTTON_FADE;

class GlowButtonTest : public zuvo_test::ButtonFixture {
 protected:
  void SetUp() override {
    ButtonFixture::SetUp();
    host.render({}, 0x00A06040);
  }

  static constexpr RectF A_RECT{10, 10, 70, 26};
  static constexpr RectF B_RECT{100, 10, 70, 26};
  GlowButton a;
  GlowButton b;  // painted directly in the look a must show
};

TEST_F(GlowButtonTest, CreatedAsAGlowButtonWithTheSharedSprite) {
  ASSERT_TRUE(a.create(hwnd, 10, 10, 70, 26, "确定"));
  EXPECT_EQ(a.type_id(), TYPE_GLOW_BUTTON);
  ASSERT_NE(g_glow_button_sprite, nullptr);
  EXPECT_EQ(g_glow_button_sprite->width(), 55);
  EXPECT_EQ(g_glow_button_sprite->height(), 28);
  EXPECT_FALSE(a.glowing());
}

struct GlowStateCase {
  const char* name;
  void (*drive)(win::Hwnd);
  int state;
  int alpha = 255;  // the alpha the composer draws a with
};

class GlowStateTest : public GlowButtonTest, public ::testing::WithParamInterface<GlowStateCase> {};

TEST_P(GlowStateTest, EachStateShowsItsGlyphCell) {
  const GlowStateCase& c = GetParam();
  ASSERT_TRUE(create_twins(a, A_RECT, b, B_RECT, "OK"));
  c.drive(hwnd);
  advance(BUTTON_FADE);
  show_twin_as(b, c.state, c.alpha);
  EXPECT_EQ(a.state(), c.state);
  // Inside the edge ring, which a press lights up since it also gives the focus.
  const RectF a_inner{A_RECT.x + 3, A_RECT.y + 2, A_RECT.width - 6, A_RECT.height - 8};
  const RectF b_inner{B_RECT.x + 3, B_RECT.y + 2, B_RECT.width - 6, B_RECT.height - 8};
  EXPECT_TRUE(same_pixels(hwnd, a_inner, b_inner));
  if (c.state != BUTTON_NORMAL) {
    b.paint(BUTTON_NORMAL);
    EXPECT_FALSE(same_pixels(hwnd, a_inner, b_inner)) << "the cell differs from the normal one";
  }
}

INSTANTIATE_TEST_SUITE_P(
    GlowButton, GlowStateTest,
    ::testing::Values(GlowStateCase{"Normal", [](win::Hwnd) {}, BUTTON_NORMAL},
                      GlowStateCase{"Hover", [](win::Hwnd w) { win::headless::move_mouse(w, 40, 20); }, BUTTON_HOVER},
                      GlowStateCase{"Pressed", [](win::Hwnd w) { win::headless::press(w, 40, 20); }, BUTTON_PRESSED},
                      GlowStateCase{"Disabled",
                                    [](win::Hwnd w) {
                                      win::headless::move_mouse(w, 40, 20);
                                      advance(BUTTON_FADE);
                                      // The disabled look is the normal cell at half alpha.
                                      host_of_window(w)->first_control->disabled(true);
                                    },
                                    BUTTON_NORMAL, 127}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlowButtonTest, StretchedBodyKeepsItsCornersAndFillsTheButton) {
  ASSERT_TRUE(a.create(hwnd, 10, 10, 70, 26));
  const gdip::Bitmap& bitmap = *a.bitmap();
  // Opaque body in the middle, transparent outside the rounded corner.
  EXPECT_GT(zuvo_test::pixel_at(bitmap, 35, 12) >> 24, 0xF0u);
  EXPECT_GT(zuvo_test::pixel_at(bitmap, 65, 12) >> 24, 0xF0u);
  EXPECT_EQ(zuvo_test::pixel_at(bitmap, 0, 0) >> 24, 0u);
  // The body is light, so the dark default caption reads on it.
  EXPECT_GT(zuvo_test::pixel_at(bitmap, 35, 12) & 0xFF, 0xD0u);
}

TEST_F(GlowButtonTest, FocusRunsTheHighlightClockwiseAroundTheEdge) {
  ASSERT_TRUE(a.create(hwnd, 10, 10, 70, 26, "OK"));
  host.set_focus(&a);
  EXPECT_TRUE(a.glowing());
  EXPECT_EQ(a.state(), BUTTON_NORMAL);  // no focused look
  EXPECT_EQ(a.glow_point(), (gdip::PointF{6, 0}));
  std::vector<gdip::PointF> corners;
  int previous_direction = a.glow_direction();
  for (int tick = 0; tick < 60; ++tick) {
    advance(milliseconds(100));
    if (a.glow_direction() != previous_direction) corners.push_back(a.glow_point());
    previous_direction = a.glow_direction();
  }
  // Top edge to x = width - 2, right edge to y = height - 4, then back to 0 and 0.
  ASSERT_GE(corners.size(), 4u);
  EXPECT_EQ(corners[0], (gdip::PointF{68, 0}));
  EXPECT_EQ(corners[1], (gdip::PointF{68, 22}));
  EXPECT_EQ(corners[2], (gdip::PointF{0, 22}));
  EXPECT_EQ(corners[3], (gdip::PointF{0, 0}));
}

TEST_F(GlowButtonTest, HighlightLightsTheEdgeNearItsPointOnlyWhileFocused) {
  ASSERT_TRUE(create_twins(a, A_RECT, b, B_RECT, "OK"));
  PlainButton other;
  ASSERT_TRUE(other.create(hwnd, 10, 60, 70, 24));
  host.set_focus(&a);
  advance(milliseconds(100));  // the first step paints the highlight at (12, 0)
  ASSERT_EQ(a.glow_point(), (gdip::PointF{12, 0}));
  const auto brightness = [&](int x, int y) {
    const std::uint32_t p = win::headless::pixel(hwnd, x, y);
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
  };
  // The ring's top row near the point is lighter than the unfocused twin's.
  EXPECT_GT(brightness(10 + 12, 10), brightness(100 + 12, 10) + 30);
  // Far from the point (and off the ring) nothing changes.
  EXPECT_EQ(win::headless::pixel(hwnd, 10 + 60, 10 + 20), win::headless::pixel(hwnd, 100 + 60, 10 + 20));
  EXPECT_EQ(win::headless::pixel(hwnd, 10 + 35, 10 + 12), win::headless::pixel(hwnd, 100 + 35, 10 + 12));

  host.set_focus(&other);
  EXPECT_FALSE(a.glowing());
  EXPECT_TRUE(same_pixels(hwnd, A_RECT, B_RECT));  // repainted without it, at once
  const gdip::PointF stopped = a.glow_point();
  advance(milliseconds(500));
  EXPECT_EQ(a.glow_point(), stopped);  // the timer is gone
}

TEST_F(GlowButtonTest, HoverFadeWhileFocusedMovesTheHighlightPerFrameAndResumesTheTimer) {
  ASSERT_TRUE(a.create(hwnd, 10, 10, 70, 26, "OK"));
  host.set_focus(&a);
  advance(milliseconds(100));
  ASSERT_EQ(a.glow_point().x, 12);
  win::headless::move_mouse(hwnd, 40, 20);
  // One step for each blended frame (the last frame shows the new image as it is),
  // and no timer steps meanwhile.
  advance(BUTTON_FADE);
  EXPECT_EQ(a.glow_point().x, 30);
  EXPECT_EQ(a.state(), BUTTON_HOVER);
  advance(milliseconds(99));
  EXPECT_EQ(a.glow_point().x, 30);
  advance(milliseconds(1));  // re-armed at 100 ms when the fade ended
  EXPECT_EQ(a.glow_point().x, 36);
}

TEST_F(GlowButtonTest, LosingTheFocusKeepsTheHoverGlyph) {
  ASSERT_TRUE(a.create(hwnd, 10, 10, 70, 26, "OK"));
  PlainButton other;
  ASSERT_TRUE(other.create(hwnd, 10, 60, 70, 24));
  win::headless::move_mouse(hwnd, 40, 20);
  advance(BUTTON_FADE);
  host.set_focus(&a);
  host.set_focus(&other);
  EXPECT_EQ(a.state(), BUTTON_HOVER);
  EXPECT_EQ(a.transition_frames(), 0);  // no fade was started
}

TEST_F(GlowButtonTest, LayoutsMoveTheContentForTheGlyphsShadow) {
  // Icon then text sits 2 pixels higher and further left than on a plain button.
  ASSERT_TRUE(a.create(hwnd, 10, 10, 120, 40, "HHH", {}, {}, {}, {}, {}, {}, 0));
  PlainButton plain;
  ASSERT_TRUE(plain.create(hwnd, 10, 60, 120, 40, "HHH", {}, {}, {}, {}, {}, {}, 0));
  const auto red_top_left = [](const ControlBase& c) {
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 120; ++x) {
        const gdip::Argb p = zuvo_test::pixel_at(*c.bitmap(), x, y);
        if (((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x40) return std::pair{x, y};
      }
    return std::pair{-1, -1};
  };
  const auto icon = zuvo_test::png_bytes(8, 8, {0xFFFF0000});
  a.icon(icon);
  plain.icon(icon);
  const auto glow = red_top_left(a), flat = red_top_left(plain);
  EXPECT_EQ(glow.first, flat.first - 2);
  EXPECT_EQ(glow.second, flat.second - 2);
}

}  // namespace
}  // namespace ui
