// The message box on a real X server (Xvfb), over a framework window with its caption
// and a row of controls: the box is on the screen in the window's skin, the screenshot is
// kept to look at, and a click made at the display answers the box.
#include "resources/embedded.h"
#include "ui_controls/check_box.h"
#include "ui_controls/glow_button.h"
#include "ui_controls/image_button.h"
#include "ui_controls/message_box.h"
#include "ui_controls/plain_button.h"
#include "ui_controls/round_picture.h"
#include "ui_controls/text_label.h"

#include <gtest/gtest.h>

#include "support/pictures.h"
#include "support/gtk_window.h"  // after gtest and the others: X11 defines macros like None


#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace test_support;

// A light pixel: the box's veil over the dark window.
bool light(std::uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0xB0 && (rgb >> 8 & 0xFF) > 0xB0 && (rgb & 0xFF) > 0xB0; }

// A picture for the image button: a vertical gradient from mint to teal.
zuvo_test::Bytes gradient_picture() {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < 28; ++y) {
    const int t = y * 255 / 27;
    const std::uint32_t r = (0x7F * (255 - t) + 0x1F * t) / 255, g = (0xE0 * (255 - t) + 0x9E * t) / 255,
                        b = (0xD3 * (255 - t) + 0x98 * t) / 255;
    for (int x = 0; x < 4; ++x) pixels.push_back(0xFF000000 | r << 16 | g << 8 | b);
  }
  return zuvo_test::png_bytes(4, 28, pixels);
}

TEST(GtkMessageBox, OpensOverAFrameworkWindowInItsSkinAndAnswersAClickAtTheDisplay) {
  GtkUi display;
  ASSERT_TRUE(display.start());
  FrameworkWindow main;
  ASSERT_TRUE(main.open("Zuvo 音乐", 120, 90, 560, 360, 0x4A3A1C));  // a deep slate blue
  const win::Hwnd window = main.hwnd();

  ui::PlainButton plain;
  ui::GlowButton glow;
  ui::ImageButton image;
  ui::TextLabel label;
  ui::CheckBox lyrics;
  ui::RoundPicture cover;
  ASSERT_TRUE(plain.create(window, 30, 60, 80, 28, "播放"));
  ASSERT_TRUE(glow.create(window, 122, 60, 80, 28, "下载"));
  ASSERT_TRUE(image.create(window, 214, 60, 80, 28, "收藏"));
  image.set_images(gradient_picture(), {}, {}, {}, ui::IMAGE_MODE_STRETCH);
  ui::TextLabelOptions label_options;
  label_options.text_colour = 0xF0FFFFFF;
  ASSERT_TRUE(label.create(window, 30, 110, 300, 24, "正在播放：示例歌曲 — 示例歌手", label_options));
  ASSERT_TRUE(lyrics.create(window, 30, 150, 120, 20, "显示桌面歌词", 0xF0FFFFFF));
  lyrics.checked(true);
  ASSERT_TRUE(cover.create(window, 400, 60, 120, 120, resources::program_icon_png(128)));
  ASSERT_TRUE(main.show(display));
  ASSERT_TRUE(main.shows_background_at(300, 300));

  // The box acts once it is active: it waits until the display shows it, keeps a
  // screenshot, and clicks "是(&Y)" at the display.
  gdi::Rect box_rect;
  bool shown = false;
  const auto act = [&](win::Hwnd box) {
    box_rect = win::get_window_rect(box);
    const int vx = box_rect.left + 150, vy = box_rect.top + 100;  // the veil under the text
    shown = wait_for_colour(vx, vy, light);
    pump_for(300ms);  // let the caption's hover fades settle
    Pixbuf shot = screenshot(100, 70, 600, 400);
    ASSERT_TRUE(shot);
    keep_png(shot, "message_box_gtk.png");
    if (!shown) return;
    const ui::RectF yes = ui::RectF{87, 115, 70, 24};  // button 3 of three
    ServerGrab grab;
    grab.click(box_rect.left + int(yes.x) + 35, box_rect.top + int(yes.y) + 12);
  };
  ui::MessageBoxOptions options;
  options.type = ui::MSGBOX_TYPE_YES_NO_CANCEL;
  options.icon = ui::MSGBOX_ICON_QUESTION;
  options.beep = false;
  options.centre_on_parent = true;
  options.created = [&](win::Hwnd box, int, int) { act_once_active(box, act); };
  const int result = ui::show_message_box(window, "确定要删除这首歌吗？\r\n删除后无法恢复。", options);
  EXPECT_TRUE(shown) << "the box never showed";
  EXPECT_EQ(result, ui::MSGBOX_RESULT_YES);

  // Centred over the window.
  EXPECT_EQ(box_rect.left, 120 + (560 - box_rect.width()) / 2);
  EXPECT_EQ(box_rect.top, 90 + (360 - box_rect.height()) / 2);
}

}  // namespace
