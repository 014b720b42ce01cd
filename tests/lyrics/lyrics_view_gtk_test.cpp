// The lyrics panel mid-song on a real X server (Xvfb), in the right-hand part of a
// window skinned like the player's: the lines are on the screen around the middle, the
// current one glowing in the highlight colour. The screenshot is kept to look at when
// ZUVO_TEST_PNG_DIR names a folder.
#include "lyrics/lyrics_view.h"

#include "ui_controls/text_label.h"
#include "ui_core/image_helpers.h"

#include <gtest/gtest.h>

#include "support/gtk_window.h"  // after gtest: X11 defines macros like None

namespace {

using namespace test_support;

constexpr int WINDOW_X = 100, WINDOW_Y = 80, WINDOW_W = 660, WINDOW_H = 440;
constexpr int PANEL_X = 368, PANEL_Y = 12, PANEL_W = 280, PANEL_H = 415;

const char* const SONG =
    "[ti:后来]\n[ar:刘若英]\n[offset:0]\n"
    "[00:15.20]后来 我总算学会了如何去爱\n"
    "[00:21.40]可惜你早已远去 消失在人海\n"
    "[00:27.90]后来 终于在眼泪中明白\n"
    "[00:33.60]有些人 一旦错过就不再\n"
    "[00:40.10]栀子花 白花瓣\n"
    "[00:44.20]落在我蓝色百褶裙上\n"
    "[00:48.50]爱你 你轻声说\n"
    "[00:52.60]我低下头 闻见一阵芬芳\n"
    "[00:57.00]那个永恒的夜晚\n"
    "[01:01.30]十七岁仲夏 你吻我的那个夜晚\n"
    "[01:07.80]让我往后的时光 每当有感叹\n"
    "[01:13.90]总想起 当天的星光\n";

// Pixels whose red stands out over green: the default highlight's pink glow.
bool pink(std::uint32_t rgb) {
  const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF;
  return r > 0x90 && r > g + 0x40;
}

TEST(GtkLyricsView, ShowsTheSongMidWayWithTheCurrentLineGlowing) {
  GtkUi display;
  ASSERT_TRUE(display.start());
  FrameworkWindow main;
  ASSERT_TRUE(main.open("Zuvo 音乐", WINDOW_X, WINDOW_Y, WINDOW_W, WINDOW_H, 0x4A3A1C));  // a deep slate blue
  const win::Hwnd window = main.hwnd();

  ui::TextLabel title;
  ui::TextLabelOptions label_options;
  label_options.text_colour = 0xF0FFFFFF;
  ASSERT_TRUE(title.create(window, 30, 60, 300, 24, "正在播放：后来 — 刘若英", label_options));
  lyrics::LyricsView view;
  lyrics::LyricsViewOptions options;
  options.background_colour = ui::rgb_to_argb(0xFF8000, 50);
  ASSERT_TRUE(view.create(window, PANEL_X, PANEL_Y, PANEL_W, PANEL_H, options));
  view.set_lyrics(SONG);
  view.set_position(45.0);  // the sixth line, "落在我蓝色百褶裙上", a quarter sung
  ASSERT_EQ(view.current_line(), 6);
  ASSERT_TRUE(main.show(display));

  // The current line's top is one line height above the middle, climbing with its progress.
  const int line_top = WINDOW_Y + PANEL_Y + PANEL_H / 2 - 20 - static_cast<int>(20 * view.progress());
  const auto glowing = [&] {
    Pixbuf band = screenshot(WINDOW_X + PANEL_X, line_top, PANEL_W, 20);
    if (!band) return false;
    int n = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < PANEL_W; ++x) n += pink(rgb(band, x, y));
    return n > 20;
  };
  EXPECT_TRUE(win::wait_pumping(glowing, PATIENCE)) << "the current line does not glow on the screen";

  // Below the last line the panel shows its tint alone: a little bluer than the window.
  Pixbuf shot = main.screenshot();
  ASSERT_TRUE(shot);
  const std::uint32_t window_colour = rgb(shot, 200, 300);
  const std::uint32_t panel_colour = rgb(shot, PANEL_X + 10, PANEL_Y + PANEL_H - 10);
  EXPECT_GT(panel_colour & 0xFF, window_colour & 0xFF);
  keep_png(shot, "lyrics_view_gtk.png");
}

}  // namespace
