// The desktop lyrics on a real X server (Xvfb), over a coloured window as over a
// desktop: mid-song, the top row sweeps its line, the bottom row waits with the next
// one, and the background shows around the letters. A layered window is blended with
// what lies beneath it by the desktop's compositing manager; the test runs xcompmgr as
// one for its own duration. With ZUVO_TEST_PNG_DIR set the screenshot is saved there as
// desktop_lyrics_screenshot.png.
#include "lyrics/desktop_lyrics.h"

#include "support/loaded_image_pixels.h"

#include <gtest/gtest.h>

#include "support/display_programs.h"  // after gtest: X11 defines macros like None
#include "support/gtk_display.h"
#undef Status                     // Xlib's, which gdip::Status would meet

#include <string>

namespace lyrics {
namespace {

using namespace test_support;

constexpr int LEFT = 60, TOP = 80;
constexpr int W = DESKTOP_LYRICS_WIDTH, H = DESKTOP_LYRICS_HEIGHT;
constexpr std::uint32_t BACKDROP = 0x2E6E8E;  // 0xRRGGBB of the window beneath
const std::string SONG =
    "[ti:让我们荡起双桨]\n[00:05.00]让我们荡起双桨 小船儿推开波浪\n[00:09.00]海面倒映着美丽的白塔\n";

using zuvo_test::channel;

TEST(DesktopLyricsGtk, KaraokeOverAColouredWindow) {
  GtkDisplay display;
  ASSERT_TRUE(display.start());
  {
    Compositor compositor;
    ASSERT_TRUE(compositor.running()) << "no compositing manager: install xcompmgr (tools/install-deps)";
    win::WindowClass backdrop_class;
    backdrop_class.name = "LyricsBackdrop";
    backdrop_class.proc = [](win::Hwnd h, win::Msg m, win::Wparam w, win::Lparam l) -> win::Lresult {
      if (m == win::WM_PAINT) {
        gdi::DcPtr dc = win::get_dc(h);
        gdi::fill_rect(*dc, win::get_client_rect(h), 0x8E6E2E);  // BACKDROP as 0x00BBGGRR
        return 0;
      }
      return win::def_window_proc(h, m, w, l);
    };
    ASSERT_TRUE(win::register_class(backdrop_class));
    win::WindowClass lyrics_class;
    lyrics_class.name = "DesktopLyricsWindow";
    ASSERT_TRUE(win::register_class(lyrics_class));

    const win::Hwnd backdrop =
        win::create_window(0, "LyricsBackdrop", "", win::WS_POPUP, LEFT - 30, TOP - 30, W + 60, H + 60);
    win::show_window(backdrop, win::SW_SHOW);
    win::update_window(backdrop);
    const win::Hwnd window = win::create_window(win::WS_EX_TOPMOST, "DesktopLyricsWindow", "", win::WS_POPUP, LEFT,
                                                TOP, W, H, backdrop);
    DesktopLyrics lyrics;
    ASSERT_TRUE(lyrics.attach(window, W, H));
    ASSERT_TRUE(lyrics.load(SONG, 30, "微软雅黑", 0xff8800, 0xffffff));
    ASSERT_TRUE(win::wait_pumping([&] { return !lyrics.loading(); }, PATIENCE));
    lyrics.set_style(TWO_ROW_STYLE_KEY);
    win::show_window(window, win::SW_SHOWNOACTIVATE);
    for (std::int64_t position = 5000; position <= 7000; position += 200) lyrics.update(position);

    // The top row's highlight (blue-dominant) is on screen once the window is.
    const auto shown = [&] {
      Pixbuf p = screenshot(LEFT, TOP, W, H);
      if (!p) return false;
      for (int x = 0; x < 200; ++x)
        for (int y = 5; y < 35; ++y) {
          const std::uint32_t c = rgb(p, x, y);
          if (channel(c, 0) > 200 && channel(c, 16) < 80) return true;
        }
      return false;
    };
    const bool on_screen = win::wait_pumping(shown, PATIENCE);
    Pixbuf shot = screenshot(LEFT - 30, TOP - 30, W + 60, H + 60);
    ASSERT_TRUE(shot);
    keep_png(shot, "desktop_lyrics_screenshot.png");
    ASSERT_TRUE(on_screen) << "the lyrics never showed";
    const auto at = [&](int x, int y) { return rgb(shot, x - LEFT + 30, y - TOP + 30); };

    // The backdrop shows where the lyrics have no letters: in the window's corners,
    // between the rows, and beyond the lines.
    for (const auto& [x, y] : {std::pair{LEFT + 2, TOP + H - 2}, std::pair{LEFT + W - 2, TOP + 2},
                               std::pair{LEFT + W / 2, TOP + H / 2}, std::pair{LEFT - 10, TOP - 10}})
      EXPECT_EQ(at(x, y), BACKDROP) << x << ", " << y;

    // The top row: the sung part of the line in the highlight colour, its rest white.
    int highlighted = 0, white = 0, bottom_white = 0;
    for (int y = TOP; y < TOP + 45; ++y)
      for (int x = LEFT; x < LEFT + 600; ++x) {
        const std::uint32_t c = at(x, y);
        highlighted += channel(c, 0) > 230 && channel(c, 16) < 40 && channel(c, 8) > 110 && channel(c, 8) < 160;
        white += channel(c, 0) > 230 && channel(c, 8) > 230 && channel(c, 16) > 230;
      }
    // The bottom row: the coming line, faded in by now, at the right.
    for (int y = TOP + 60; y < TOP + H; ++y)
      for (int x = LEFT + 400; x < LEFT + W; ++x) {
        const std::uint32_t c = at(x, y);
        bottom_white += channel(c, 0) > 230 && channel(c, 8) > 230 && channel(c, 16) > 230;
      }
    EXPECT_GT(highlighted, 200);
    EXPECT_GT(white, 200);
    EXPECT_GT(bottom_white, 200);
  }
}

}  // namespace
}  // namespace lyrics
