// Every button kind side by side in its states, composed in one window: the states
// must look different from each other. With ZUVO_TEST_PNG_DIR set the window's picture
// is saved there to look at, once more with the keyboard cue on the check box.
#include "ui_controls/check_box.h"
#include "ui_controls/glow_button.h"
#include "ui_controls/image_button.h"
#include "ui_controls/plain_button.h"
#include "ui_controls/strip_image_button.h"

#include "support/pictures.h"
#include "ui_controls/button_fixture.h"
#include "ui_core/host_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ui {
namespace {

// A rounded teal-ish picture with a 4-pixel darker rim, for the image buttons.
zuvo_test::Bytes tile(gdip::Argb fill, gdip::Argb rim) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool corner = (x < 2 || x > 13) && (y < 2 || y > 13);
      pixels.push_back(corner ? 0 : (x < 4 || y < 4 || x > 11 || y > 11) ? rim : fill);
    }
  return zuvo_test::png_bytes(16, 16, pixels);
}

// Four 16 x 16 tiles side by side: normal, hover, pressed, disabled.
zuvo_test::Bytes tile_strip() {
  const gdip::Argb fills[] = {0xFF1F9E98, 0xFF7FE0D3, 0xFF136E69, 0xFFB0B8B8};
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) {
      const int lx = x % 16;
      const bool corner = (lx < 2 || lx > 13) && (y < 2 || y > 13);
      pixels.push_back(corner ? 0 : fills[x / 16]);
    }
  return zuvo_test::png_bytes(64, 16, pixels);
}

class ButtonGalleryTest : public zuvo_test::ButtonFixture {};

TEST_F(ButtonGalleryTest, EveryKindInEveryStateLooksDistinct) {
  HostWindow gallery_host;
  const win::Hwnd gallery = win::create_window(0, "TestHost", "buttons", win::WS_OVERLAPPEDWINDOW, 0, 0, 470, 230);
  win::show_window(gallery, win::SW_SHOW);
  ui::AttachOptions options = zuvo_test::with_caption(0);
  options.background_colour = 0x00E8E4DE;
  ASSERT_TRUE(gallery_host.attach(gallery, options));
  win::pump_messages();

  constexpr int STATES[] = {BUTTON_NORMAL, BUTTON_HOVER, BUTTON_PRESSED, BUTTON_FOCUSED, BUTTON_FADED};
  std::vector<std::unique_ptr<ButtonBase>> buttons;
  const auto add = [&](std::unique_ptr<ButtonBase> b, int column, int row, const char* caption, int width = 76,
                       int height = 26) -> ButtonBase& {
    b->create(gallery, 12 + column * 86, 14 + row * 40, width, height, caption);
    buttons.push_back(std::move(b));
    return *buttons.back();
  };
  std::vector<ButtonBase*> plain, glow, image, strip;
  for (int i = 0; i < 5; ++i) {
    plain.push_back(&add(std::make_unique<PlainButton>(), i, 0, "确定(&O)", 76, 24));
    glow.push_back(&add(std::make_unique<GlowButton>(), i, 1, "取消(&C)"));
    auto* picture = static_cast<ImageButton*>(&add(std::make_unique<ImageButton>(), i, 2, "图片"));
    picture->set_images(tile(0xFF1F9E98, 0xFF136E69), tile(0xFF7FE0D3, 0xFF1F9E98), tile(0xFF136E69, 0xFF1C2529), {},
                        IMAGE_MODE_NINE_GRID, gdi::Rect{4, 4, 12, 12});
    picture->text_colour(0xFFF3F7F7);
    image.push_back(picture);
    auto* frames = static_cast<StripImageButton*>(&add(std::make_unique<StripImageButton>(), i, 3, "条带"));
    frames->set_image(tile_strip(), 4, 0, IMAGE_MODE_STRETCH);
    strip.push_back(frames);
  }
  for (int i = 0; i < 5; ++i)
    for (auto* row : {&plain, &glow, &image, &strip}) (*row)[static_cast<std::size_t>(i)]->paint(STATES[i]);
  plain[4]->paint(BUTTON_NORMAL);
  plain[4]->disabled(true);
  image[4]->disabled(true);
  strip[4]->disabled(true);
  glow[4]->disabled(true);
  auto& unchecked = add(std::make_unique<CheckBox>(), 0, 4, "随机播放", 80, 24);
  auto& checked = add(std::make_unique<CheckBox>(), 1, 4, "循环(&L)", 80, 24);
  auto& hot = add(std::make_unique<CheckBox>(), 2, 4, "歌词", 80, 24);
  static_cast<CheckBox&>(checked).checked(true);
  static_cast<CheckBox&>(hot).checked(true);
  hot.paint(BUTTON_HOVER);
  gallery_host.set_focus(glow[3]);
  win::headless::advance(std::chrono::milliseconds(300));
  win::pump_messages();

  // Within a row, neighbouring states differ (the focused plain button is drawn in its
  // own colour set; focus changes nothing on image and strip buttons).
  const auto area = [](const ButtonBase* b) { return b->current_rect(); };
  for (const auto* row : {&plain, &glow}) {
    for (int i = 0; i + 1 < 5; ++i)
      EXPECT_FALSE(same_pixels(gallery, area((*row)[static_cast<std::size_t>(i)]),
                               area((*row)[static_cast<std::size_t>(i) + 1])))
          << i;
  }
  EXPECT_FALSE(same_pixels(gallery, area(strip[0]), area(strip[4])));
  EXPECT_FALSE(same_pixels(gallery, area(&unchecked), area(&checked)));

  save_window_png(gallery, "button_gallery.png");
  gallery_host.set_focus(&checked, true);
  win::pump_messages();
  save_window_png(gallery, "button_gallery_cue.png");
  for (auto& b : buttons) b->destroy();
  win::destroy_window(gallery);
}

}  // namespace
}  // namespace ui
