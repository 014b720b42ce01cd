// The check box: toggled by a click, by Space and by its mnemonic before the
// application's binding runs, its sprite frames, its transparency, the focus cue
// around its caption, and a stored value that is always 0 or 1.
#include "ui_controls/check_box.h"

#include "support/pictures.h"
#include "ui_controls/button_fixture.h"
#include "ui_core/host_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ui {
namespace {

using win::headless::advance;
using zuvo_test::BUTTON_FADE;

class CheckBoxTest : public zuvo_test::ButtonFixture {
 protected:
  void SetUp() override {
    ButtonFixture::SetUp();
    host.render({}, 0x00F0F0F0);
  }
  CheckBox box;
};

struct ToggleCase {
  const char* name;
  std::function<void(win::Hwnd, HostWindow&, CheckBox&)> toggle;
};

class CheckBoxToggleTest : public CheckBoxTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(CheckBoxToggleTest, EachClickTogglesBeforeTheBindingReadsIt) {
  ASSERT_TRUE(box.create(hwnd, 10, 10, 120, 25, "自动播放(&P)"));
  EXPECT_EQ(box.type_id(), TYPE_CHECK_BOX);
  std::vector<bool> seen;
  box.bind_event(UIM_CLICK, [&](const ControlEvent& e) { seen.push_back(static_cast<CheckBox*>(e.control)->checked()); });
  GetParam().toggle(hwnd, host, box);
  GetParam().toggle(hwnd, host, box);
  GetParam().toggle(hwnd, host, box);
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(box.checked());
}

INSTANTIATE_TEST_SUITE_P(
    CheckBox, CheckBoxToggleTest,
    ::testing::Values(ToggleCase{"Click", [](win::Hwnd w, HostWindow&, CheckBox&) { win::headless::click(w, 20, 20); }},
                      ToggleCase{"ClickOnTheCaption",
                                 [](win::Hwnd w, HostWindow&, CheckBox&) { win::headless::click(w, 80, 20); }},
                      ToggleCase{"Space",
                                 [](win::Hwnd, HostWindow& h, CheckBox& b) {
                                   h.set_focus(&b, true);
                                   win::headless::key_press(win::VK_SPACE, " ");
                                 }},
                      ToggleCase{"Mnemonic", [](win::Hwnd, HostWindow&, CheckBox&) { zuvo_test::alt_press('P', "p"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckBoxTest, StoredValueIsAlwaysZeroOrOneSoAClickAlwaysToggles) {
  ASSERT_TRUE(box.create(hwnd, 10, 10, 120, 25, "Loop"));
  int paints = 0;
  box.bind_event(win::WM_PAINT, [&](const ControlEvent&) { ++paints; });
  box.checked(true);
  box.checked(true);  // unchanged: no repaint
  EXPECT_EQ(paints, 1);
  box.checked(false);
  box.checked(2);  // any non-zero value is "checked"
  EXPECT_TRUE(box.checked());
  win::headless::click(hwnd, 20, 20);
  EXPECT_FALSE(box.checked());
}

TEST_F(CheckBoxTest, BoxShowsTheFrameOfItsFlagAndStateAndNothingElseIsDrawn) {
  ASSERT_TRUE(box.create(hwnd, 10, 10, 120, 25));
  ASSERT_NE(g_check_box_sprite, nullptr);
  EXPECT_EQ(g_check_box_sprite->width(), 68);
  EXPECT_EQ(g_check_box_sprite->height(), 17);
  // The frame sits centred in the box area (4, 4, 20, height - 8), the half pixel
  // rounded away from zero: its alpha matches the sprite cell's there.
  const auto matches_frame = [&](int frame_x) {
    const int left = 6, top = 4;
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 17; ++x) {
        gdip::Argb expected = 0, actual = 0;
        gdip::bitmap_get_pixel(*g_check_box_sprite, frame_x + x, y, expected);
        gdip::bitmap_get_pixel(*box.bitmap(), left + x, top + y, actual);
        if ((expected >> 24) != (actual >> 24)) return false;
      }
    return true;
  };
  struct Look {
    bool checked;
    int state;
    int frame_x;
  };
  for (const Look look : {Look{false, BUTTON_NORMAL, 0}, Look{false, BUTTON_HOVER, 17}, Look{false, BUTTON_PRESSED, 17},
                          Look{false, BUTTON_FOCUSED, 0}, Look{true, BUTTON_NORMAL, 34}, Look{true, BUTTON_HOVER, 51},
                          Look{true, BUTTON_FOCUSED, 34}}) {
    box.checked(look.checked);
    box.paint(look.state);
    EXPECT_TRUE(matches_frame(look.frame_x)) << look.checked << " " << look.state;
  }
  // Transparent everywhere but the box (no caption given).
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 120; ++x)
      if (x < 4 || x >= 24 || y < 4 || y >= 21) {
        ASSERT_EQ(zuvo_test::pixel_at(*box.bitmap(), x, y) >> 24, 0u) << x << ", " << y;
      }
}

TEST_F(CheckBoxTest, HoverFadesToTheHotFrame) {
  ASSERT_TRUE(box.create(hwnd, 10, 10, 120, 25));
  box.checked(true);
  win::headless::move_mouse(hwnd, 20, 20);
  advance(BUTTON_FADE);
  EXPECT_EQ(box.state(), BUTTON_HOVER);
  CheckBox twin;
  ASSERT_TRUE(twin.create(hwnd, 10, 60, 120, 25));
  twin.checked(true);
  twin.paint(BUTTON_HOVER);
  EXPECT_TRUE(same_pixels(hwnd, {10, 10, 120, 25}, {10, 60, 120, 25}));
}

TEST_F(CheckBoxTest, FocusCueSurroundsTheCaptionAndStopsShortOfTheRightEdge) {
  // A long caption runs past the box's right edge.
  ASSERT_TRUE(box.create(hwnd, 10, 10, 90, 25, "A much longer caption than fits"));
  host.set_focus(&box, true);
  const auto inked = [&](int x, int y) { return (zuvo_test::pixel_at(*box.bitmap(), x, y) >> 24) > 0x30; };
  // The cue's top edge is the first inked row of its right edge, x = width - 3.
  const auto first_row_at = [&](int x) {
    for (int y = 0; y < 25; ++y)
      if (inked(x, y)) return y;
    return -1;
  };
  const int top = first_row_at(87);
  ASSERT_GE(top, 0);
  std::vector<int> row;
  for (int x = 0; x < 90; ++x)
    if (inked(x, top)) row.push_back(x);
  // From 2 left of the caption (which starts at x 24) to 2 pixels inside the right edge.
  EXPECT_EQ(row.front(), 22);
  EXPECT_EQ(row.back(), 87);

  CheckBox other;
  ASSERT_TRUE(other.create(hwnd, 10, 60, 90, 25));
  host.set_focus(&other);
  EXPECT_GT(first_row_at(87), top);  // the cue is gone; only the caption is inked
}

TEST_F(CheckBoxTest, DestroyClearsTheFlag) {
  ASSERT_TRUE(box.create(hwnd, 10, 10, 120, 25));
  box.checked(true);
  box.destroy();
  EXPECT_FALSE(box.checked());
}

}  // namespace
}  // namespace ui
