// A control's first picture, drawn on the bitmap it was just given, is the picture
// every later repaint draws: the first paint is spared clearing a bitmap that is still
// clear, and must come out the same to the last bit.
#include "resources/embedded.h"
#include "support/pictures.h"
#include "ui_controls/button_fixture.h"
#include "ui_controls/picture_box.h"
#include "ui_controls/plain_button.h"
#include "ui_controls/round_picture.h"
#include "ui_controls/text_label.h"
#include "ui_core/text_toolkit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace ui {
namespace {

// The control's own bitmap, row by row.
std::vector<std::uint8_t> bitmap_bytes(ControlBase& control) {
  gdip::Bitmap* bitmap = control.bitmap();
  if (!bitmap) return {};
  cairo_surface_t* s = bitmap->surface();
  cairo_surface_flush(s);
  const int stride = cairo_image_surface_get_stride(s), height = cairo_image_surface_get_height(s);
  const std::uint8_t* data = cairo_image_surface_get_data(s);
  return std::vector<std::uint8_t>(data, data + static_cast<std::ptrdiff_t>(stride) * height);
}

template <class Control>
class FirstPaintTest : public zuvo_test::ButtonFixture {};

using PaintedControls = ::testing::Types<TextLabel, PictureBox, RoundPicture, PlainButton>;
TYPED_TEST_SUITE(FirstPaintTest, PaintedControls);

TYPED_TEST(FirstPaintTest, SameAsEveryRepaint) {
  TypeParam control;
  if constexpr (std::is_same_v<TypeParam, PictureBox> || std::is_same_v<TypeParam, RoundPicture>) {
    // A photograph: soft edges and every shade, drawn scaled into the control.
    ASSERT_TRUE(control.create(this->hwnd, 10, 10, 90, 90, resources::player_default_cover()));
  } else if constexpr (std::is_same_v<TypeParam, TextLabel>) {
    TextLabelOptions glowing;
    glowing.text_colour = 0xFFFF5080;
    glowing.text_effect = TEXT_EFFECT_GLOW;
    glowing.effect_colour = 0xFFFFFFFF;
    ASSERT_TRUE(control.create(this->hwnd, 10, 10, 135, 50, "Zuvo音乐", glowing));
  } else {
    ASSERT_TRUE(control.create(this->hwnd, 10, 10, 80, 28, "播放"));
  }
  const std::vector<std::uint8_t> first = bitmap_bytes(control);
  ASSERT_FALSE(first.empty());
  control.paint();
  const std::vector<std::uint8_t> again = bitmap_bytes(control);
  ASSERT_EQ(first.size(), again.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < first.size(); ++i) differing += first[i] != again[i];
  EXPECT_EQ(differing, 0u) << "bytes of the first picture that a repaint draws otherwise";
}

}  // namespace
}  // namespace ui
