// The lyrics panel mid-song on a real X server (Xvfb), in the right-hand part of a
// window skinned like the player's: the lines are on the screen around the middle, the
// current one glowing in the highlight colour. The screenshot is kept to look at when
// ZUVO_TEST_PNG_DIR names a folder.
#include "lyrics/lyrics_view.h"

#include "platform/win/gtk_backend.h"
#include "ui_controls/text_label.h"
#include "ui_controls/ui_module.h"
#include "ui_core/host_window.h"
#include "ui_core/image_helpers.h"
#include "ui_core/window_helpers.h"

#include <gtest/gtest.h>

#include "support/x11_display.h"  // after gtest: X11 defines macros like None

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using namespace std::chrono_literals;
using namespace test_support;

constexpr auto PATIENCE = 10s;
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
  setenv("NO_AT_BRIDGE", "1", 0);
  auto backend = win::make_gtk_backend();
  ASSERT_TRUE(backend) << "no X display: run the test under xvfb-run";
  win::init(std::move(backend));
  ui::setup_ui_environment();
  {
    ui::UiWindowOptions window_options;
    window_options.title = "Zuvo 音乐";
    window_options.x = WINDOW_X;
    window_options.y = WINDOW_Y;
    window_options.width = WINDOW_W;
    window_options.height = WINDOW_H;
    const win::Hwnd window = ui::create_ui_window(window_options);
    ASSERT_TRUE(window);
    ui::HostWindow host;
    ui::AttachOptions skin;
    skin.background_colour = 0x4A3A1C;  // 0x00BBGGRR: a deep slate blue
    ASSERT_TRUE(host.attach(window, skin));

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
    host.show(0);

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
    Pixbuf shot = screenshot(WINDOW_X, WINDOW_Y, WINDOW_W, WINDOW_H);
    ASSERT_TRUE(shot);
    const std::uint32_t window_colour = rgb(shot, 200, 300);
    const std::uint32_t panel_colour = rgb(shot, PANEL_X + 10, PANEL_Y + PANEL_H - 10);
    EXPECT_GT(panel_colour & 0xFF, window_colour & 0xFF);
    if (const char* dir = std::getenv("ZUVO_TEST_PNG_DIR"))
      gdk_pixbuf_save(shot.get(), (std::string(dir) + "/lyrics_view_gtk.png").c_str(), "png", nullptr, nullptr);
    win::destroy_window(window);
  }
  win::shutdown();
}

}  // namespace
