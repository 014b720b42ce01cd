// Image and strip-image buttons: the picture per state and its draw modes, the
// disabled look with and without a picture of its own, focus that changes nothing,
// strip frames (3 or 4 of them, and none), and what the setters repaint.
#include "ui_controls/image_button.h"
#include "ui_controls/strip_image_button.h"

#include "support/pictures.h"
#include "ui_controls/button_fixture.h"
#include "ui_controls/plain_button.h"
#include "ui_core/host_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ui {
namespace {

using win::headless::advance;
using zuvo_test::Bytes;
using zuvo_test::BUTTON_FADE;
using zuvo_test::near_colour;

constexpr gdip::Argb RED = 0xFFE01010, GREEN = 0xFF10C010, BLUE = 0xFF1010E0, YELLOW = 0xFFE0E010;
constexpr gdip::Argb BACKGROUND_ARGB = 0xFF404040;

Bytes solid(gdip::Argb colour, int width = 10, int height = 10) { return zuvo_test::png_bytes(width, height, {colour}); }

// width x height: a 3-pixel blue frame around a red middle.
Bytes framed(int width, int height) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels.push_back(x < 3 || y < 3 || x >= width - 3 || y >= height - 3 ? BLUE : RED);
  return zuvo_test::png_bytes(width, height, pixels);
}

// frames x (10 x 10) side by side, frame i in colours[i].
Bytes strip(const std::vector<gdip::Argb>& colours) {
  std::vector<std::uint32_t> pixels;
  const int width = 10 * static_cast<int>(colours.size());
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(colours[static_cast<std::size_t>(x / 10)]);
  return zuvo_test::png_bytes(width, 10, pixels);
}

// The pixel of a colour composed over the background at half alpha.
gdip::Argb half_over_background(gdip::Argb colour) {
  gdip::Argb out = 0xFF000000;
  for (const int shift : {16, 8, 0}) {
    const int c = static_cast<int>((colour >> shift) & 0xFF), b = static_cast<int>((BACKGROUND_ARGB >> shift) & 0xFF);
    out |= static_cast<gdip::Argb>((c * 127 + b * 128) / 255) << shift;
  }
  return out;
}

class ImageButtonTest : public zuvo_test::ButtonFixture {
 protected:
  void SetUp() override {
    ButtonFixture::SetUp();
    host.render({}, 0x00404040);
  }
  // The straight colour the window shows at a point of the button at (10, 10).
  gdip::Argb shown(int x, int y) const { return gdip::unpremultiply(win::headless::pixel(hwnd, 10 + x, 10 + y)); }
};

// ---- ImageButton -----------------------------------------------------------------------

struct ImageStateCase {
  const char* name;
  std::function<void(win::Hwnd, HostWindow&, ImageButton&, PlainButton&)> drive;
  gdip::Argb colour;
};

class ImageButtonStateTest : public ImageButtonTest, public ::testing::WithParamInterface<ImageStateCase> {};

TEST_P(ImageButtonStateTest, ShowsThePictureOfItsState) {
  const ImageStateCase& c = GetParam();
  ImageButton button;
  PlainButton other;
  ASSERT_TRUE(button.create(hwnd, 10, 10, 60, 30));
  ASSERT_TRUE(other.create(hwnd, 10, 80, 60, 30));
  EXPECT_EQ(button.type_id(), TYPE_IMAGE_BUTTON);
  button.set_images(solid(RED), solid(GREEN), solid(BLUE), {}, IMAGE_MODE_STRETCH);
  c.drive(hwnd, host, button, other);
  advance(BUTTON_FADE);
  EXPECT_TRUE(near_colour(shown(30, 15), c.colour, 2));
}

INSTANTIATE_TEST_SUITE_P(
    ImageButton, ImageButtonStateTest,
    ::testing::Values(
        ImageStateCase{"Normal", [](win::Hwnd, HostWindow&, ImageButton&, PlainButton&) {}, RED},
        ImageStateCase{"Hover",
                       [](win::Hwnd w, HostWindow&, ImageButton&, PlainButton&) { win::headless::move_mouse(w, 40, 25); },
                       GREEN},
        ImageStateCase{"Pressed",
                       [](win::Hwnd w, HostWindow&, ImageButton&, PlainButton&) { win::headless::press(w, 40, 25); },
                       BLUE},
        ImageStateCase{"FocusedLooksNormal",
                       [](win::Hwnd, HostWindow& h, ImageButton& b, PlainButton&) { h.set_focus(&b, true); }, RED},
        ImageStateCase{"FocusLostKeepsHover",
                       [](win::Hwnd w, HostWindow& h, ImageButton& b, PlainButton& other) {
                         win::headless::move_mouse(w, 40, 25);
                         advance(BUTTON_FADE);
                         h.set_focus(&b);
                         h.set_focus(&other);
                       },
                       GREEN},
        ImageStateCase{"HoverPictureServesTheFocusedState",
                       [](win::Hwnd, HostWindow&, ImageButton& b, PlainButton&) { b.paint(BUTTON_FOCUSED); }, GREEN}),
    [](const auto& info) { return std::string(info.param.name); });

struct ModeCase {
  const char* name;
  int mode;
  std::vector<std::pair<std::pair<int, int>, gdip::Argb>> expected;  // (x, y) in the button -> colour
};

class ImageButtonModeTest : public ImageButtonTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ImageButtonModeTest, DrawsThePictureByItsMode) {
  const ModeCase& c = GetParam();
  ImageButton button;
  ASSERT_TRUE(button.create(hwnd, 10, 10, 60, 30));
  button.set_images(framed(12, 12), {}, {}, {}, c.mode, gdi::Rect{3, 3, 9, 9});
  for (const auto& [point, colour] : c.expected)
    EXPECT_TRUE(near_colour(shown(point.first, point.second), colour, 2)) << point.first << ", " << point.second;
}

INSTANTIATE_TEST_SUITE_P(
    ImageButton, ImageButtonModeTest,
    ::testing::Values(
        // Own size at the top-left: the middle of a 12 x 12 picture, then background.
        ModeCase{"Natural", IMAGE_MODE_NATURAL, {{{6, 6}, RED}, {{1, 1}, BLUE}, {{30, 15}, BACKGROUND_ARGB}}},
        // Stretched: the 3-pixel frame grows to 15 across and 7.5 down.
        ModeCase{"Stretch", IMAGE_MODE_STRETCH, {{{10, 4}, BLUE}, {{30, 15}, RED}, {{55, 4}, BLUE}}},
        // Nine-grid: the frame stays 3 pixels wide all round.
        ModeCase{"NineGrid", IMAGE_MODE_NINE_GRID,
                 {{{1, 1}, BLUE}, {{4, 4}, RED}, {{30, 1}, BLUE}, {{30, 15}, RED}, {{58, 28}, BLUE}, {{55, 25}, RED}}},
        ModeCase{"UnknownModeDrawsNothing", 2, {{{1, 1}, BACKGROUND_ARGB}, {{6, 6}, BACKGROUND_ARGB}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageButtonTest, DisabledShowsItsOwnPictureOrTheNormalOneFaded) {
  ImageButton with, without;
  ASSERT_TRUE(with.create(hwnd, 10, 10, 60, 30));
  ASSERT_TRUE(without.create(hwnd, 100, 10, 60, 30));
  with.set_images(solid(RED), solid(GREEN), solid(BLUE), solid(YELLOW), IMAGE_MODE_STRETCH);
  without.set_images(solid(RED), solid(GREEN), solid(BLUE), {}, IMAGE_MODE_STRETCH);
  with.disabled(true);
  without.disabled(true);
  win::pump_messages();
  advance(BUTTON_FADE);
  EXPECT_TRUE(near_colour(shown(30, 15), YELLOW, 2));  // at full alpha
  EXPECT_TRUE(near_colour(shown(90 + 30, 15), half_over_background(RED), 3));
}

TEST_F(ImageButtonTest, GridCentreRepaintsOnlyInNineGridModeAndReadsBackAsARect) {
  ImageButton button;
  int paints = 0;
  ASSERT_TRUE(button.create(hwnd, 10, 10, 60, 30));
  button.bind_event(win::WM_PAINT, [&](const ControlEvent&) { ++paints; });
  button.set_images(framed(12, 12), {}, {}, {}, IMAGE_MODE_STRETCH);
  EXPECT_EQ(paints, 1);  // once for everything set
  button.grid_centre(gdi::Rect{3, 3, 9, 9});
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(button.grid_centre(), (gdi::Rect{3, 3, 9, 9}));
  button.draw_mode(IMAGE_MODE_NINE_GRID);
  EXPECT_EQ(paints, 2);
  button.grid_centre(gdi::Rect{2, 2, 10, 10});
  EXPECT_EQ(paints, 3);
  button.normal_image(button.normal_image());  // a picture setter repaints even unchanged
  EXPECT_EQ(paints, 4);
}

TEST_F(ImageButtonTest, UndecodablePictureLeavesTheCaptionAlone) {
  ImageButton button;
  ASSERT_TRUE(button.create(hwnd, 10, 10, 60, 30, "HH", 0xFFFFFFFF));
  button.set_images(Bytes{1, 2, 3}, {}, {}, {}, IMAGE_MODE_STRETCH);
  int white = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) white += (shown(x, y) & 0xFFFFFF) > 0xC0C0C0;
  EXPECT_GT(white, 5);
  EXPECT_TRUE(near_colour(shown(2, 2), BACKGROUND_ARGB, 1));
}

// ---- StripImageButton ------------------------------------------------------------------

TEST_F(ImageButtonTest, StripFramesFollowTheStates) {
  StripImageButton button;
  ASSERT_TRUE(button.create(hwnd, 10, 10, 60, 30));
  EXPECT_EQ(button.type_id(), TYPE_STRIP_IMAGE_BUTTON);
  button.set_image(strip({RED, GREEN, BLUE, YELLOW}), 4, {}, IMAGE_MODE_STRETCH);
  EXPECT_TRUE(near_colour(shown(30, 15), RED, 2));
  win::headless::move_mouse(hwnd, 40, 25);
  advance(BUTTON_FADE);
  EXPECT_TRUE(near_colour(shown(30, 15), GREEN, 2));
  win::headless::press(hwnd, 40, 25);
  EXPECT_TRUE(near_colour(shown(30, 15), BLUE, 2));
  win::headless::release(hwnd, 40, 25);
  button.paint(BUTTON_FOCUSED);
  EXPECT_TRUE(near_colour(shown(30, 15), GREEN, 2));
  // No frame leaks into its neighbour at the edges.
  EXPECT_TRUE(near_colour(shown(1, 15), GREEN, 2));
  EXPECT_TRUE(near_colour(shown(58, 15), GREEN, 2));
}

struct StripDisabledCase {
  const char* name;
  std::vector<gdip::Argb> frames;
  gdip::Argb shown_colour;
};

class StripDisabledTest : public ImageButtonTest, public ::testing::WithParamInterface<StripDisabledCase> {};

TEST_P(StripDisabledTest, DisabledLookDependsOnTheFrameCount) {
  const StripDisabledCase& c = GetParam();
  StripImageButton button;
  ASSERT_TRUE(button.create(hwnd, 10, 10, 60, 30));
  button.set_image(strip(c.frames), static_cast<int>(c.frames.size()), {}, IMAGE_MODE_STRETCH);
  button.disabled(true);
  win::pump_messages();
  advance(BUTTON_FADE);
  EXPECT_TRUE(near_colour(shown(30, 15), c.shown_colour, 3));
}

INSTANTIATE_TEST_SUITE_P(ImageButton, StripDisabledTest,
                         ::testing::Values(StripDisabledCase{"ThreeFramesFadeFrameZero", {RED, GREEN, BLUE},
                                                             half_over_background(RED)},
                                           StripDisabledCase{"FourFramesShowFrameThree",
                                                             {RED, GREEN, BLUE, YELLOW},
                                                             YELLOW}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageButtonTest, StripWithoutFramesDrawsNoFrame) {
  StripImageButton button;
  ASSERT_TRUE(button.create(hwnd, 10, 10, 60, 30));
  for (const int count : {0, -2}) {
    button.set_image(strip({RED, GREEN}), count, {}, IMAGE_MODE_STRETCH);
    EXPECT_TRUE(near_colour(shown(30, 15), BACKGROUND_ARGB, 1)) << count;
    button.disabled(true);  // the disabled frame's arithmetic too
    win::pump_messages();
    button.disabled(false);
    win::pump_messages();
    advance(BUTTON_FADE);  // the leave the disabling posted fades
  }
  button.set_image(strip({RED, GREEN}), 2, {}, IMAGE_MODE_STRETCH);
  EXPECT_TRUE(near_colour(shown(30, 15), RED, 2));
  button.set_image();  // everything omitted: no strip at all
  EXPECT_EQ(button.frame_count(), 0);
  EXPECT_TRUE(near_colour(shown(30, 15), BACKGROUND_ARGB, 1));
}

TEST_F(ImageButtonTest, StripFramesWithGapsSkipTheGaps) {
  // Two 10-pixel frames with a 4-pixel magenta gap between them.
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 24; ++x) pixels.push_back(x < 10 ? RED : x < 14 ? 0xFFFF00FF : GREEN);
  StripImageButton button;
  ASSERT_TRUE(button.create(hwnd, 10, 10, 60, 30));
  button.set_image(zuvo_test::png_bytes(24, 10, pixels), 2, 4, IMAGE_MODE_STRETCH);
  button.paint(BUTTON_HOVER);
  EXPECT_TRUE(near_colour(shown(1, 15), GREEN, 2));
  EXPECT_TRUE(near_colour(shown(58, 15), GREEN, 2));
}

}  // namespace
}  // namespace ui
