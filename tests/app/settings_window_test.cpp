// The settings window "效率设置", on the whole program started in-process: the window
// comes up right of the main window with the switches in force, is built once however
// often it is asked for, and each switch takes effect at once.

#include "app/globals.h"
#include "app/lyrics_sync.h"
#include "app/settings_window.h"
#include "platform/gdi/gdi.h"
#include "program_fixture.h"
#include "support/pictures.h"
#include "ui_core/framework.h"
#include "ui_core/ui_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <utility>

namespace {

using app_test::ProgramTest;
using namespace std::chrono_literals;

struct PngSaver : zuvo_test::UiFixture {
  using UiFixture::save_window_png;
};

constexpr int WIDE = 663;

using zuvo_test::alpha;
using zuvo_test::blue;
using zuvo_test::green;
using zuvo_test::red;

class SettingsWindowTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Counts the builds of the window around the program's own handler.
    forms::set_created_handler(app::SETTINGS_WINDOW_NAME, [this](forms::Form& form) {
      ++builds;
      app::on_settings_window_created(form);
    });
  }

  // The settings button, and time for the window's show animation.
  void open_settings() {
    click(*app::g_settings_button);
    settle(400);
  }
  static forms::Form* settings() { return forms::find(app::SETTINGS_WINDOW_NAME); }

  // A click in the middle of a control of the settings window.
  static void click_on_settings(const ui::ControlBase& control) {
    const ui::RectF r = control.current_rect();
    win::headless::click(settings()->handle(), int(r.x + r.width / 2), int(r.y + r.height / 2));
    settle(100);
  }
  static ui::CheckBox& box(int k) { return *app::g_settings_checkboxes[k - 1]; }

  int builds = 0;
};

// ---- The window -------------------------------------------------------------------

// It opens right of the main window, two pixels away, at the same height, with the
// three switches showing the settings in force.
TEST_F(SettingsWindowTest, OpensRightOfTheMainWindowWithTheSettingsInForce) {
  win::move_window(main, 100, 80, 363, win::get_window_rect(main).height());
  open_settings();
  ASSERT_NE(settings(), nullptr);
  const gdi::Rect r = win::get_window_rect(settings()->handle());
  EXPECT_EQ(r.left, 465);
  EXPECT_EQ(r.top, 80);
  EXPECT_EQ(r.width(), 183);
  EXPECT_TRUE(win::is_window_visible(settings()->handle()));
  EXPECT_EQ(ui::host_of_window(settings()->handle()), app::g_settings_host.get());

  const struct {
    const char* caption;
    ui::RectF rect;
    bool checked;
  } expected[] = {{"开启歌词渲染", {32, 44, 120, 28}, true},
                  {"使用彩色背景", {32, 76, 104, 28}, false},
                  {"加压歌词组件", {32, 108, 104, 28}, true}};
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(box(k).caption(), expected[k - 1].caption);
    EXPECT_EQ(box(k).current_rect(), expected[k - 1].rect);
    EXPECT_EQ(box(k).checked(), expected[k - 1].checked);
  }
  PngSaver::save_window_png(settings()->handle(), "settings_window.png");
}

// Asked for again while it is open (even hidden behind the main window), the window is
// shown and raised, not built again; closed by its button, the next click builds it
// afresh on the same objects, with the switches as the user left them.
TEST_F(SettingsWindowTest, OpenedTwiceIsRaisedAndClosedIsBuiltAgain) {
  open_settings();
  ASSERT_NE(settings(), nullptr);
  const win::Hwnd first = settings()->handle();
  click_on_settings(box(2));
  ASSERT_EQ(app::g_colour_background, 1);

  win::show_window(first, win::SW_HIDE);
  win::set_foreground_window(main);
  open_settings();
  EXPECT_EQ(builds, 1);
  ASSERT_NE(settings(), nullptr);
  EXPECT_EQ(settings()->handle(), first);
  EXPECT_TRUE(win::is_window_visible(first));
  EXPECT_EQ(win::get_active_window(), first);

  click_on_settings(*app::g_settings_close_button);
  settle(800);
  EXPECT_FALSE(win::is_window(first));
  EXPECT_EQ(settings(), nullptr);

  open_settings();
  EXPECT_EQ(builds, 2);
  ASSERT_NE(settings(), nullptr);
  EXPECT_TRUE(win::is_window_visible(settings()->handle()));
  EXPECT_EQ(app::g_settings_host->hwnd, settings()->handle());
  EXPECT_TRUE(box(2).checked());
  EXPECT_TRUE(ui::is_live_control(&box(3)));

  // Opened again while its close animation still plays: the closing window goes at
  // once and a new one comes up, rather than the click being lost.
  const win::Hwnd second = settings()->handle();
  click_on_settings(*app::g_settings_close_button);
  ASSERT_TRUE(win::is_window(second)) << "the close animation is over already";
  open_settings();
  settle(800);
  EXPECT_EQ(builds, 3);
  ASSERT_NE(settings(), nullptr);
  EXPECT_TRUE(win::is_window_visible(settings()->handle()));
}

// ---- The switches -----------------------------------------------------------------

// Each box stores its setting on every click; "加压歌词组件" sets the pause of the
// lyrics synchronisation.
TEST_F(SettingsWindowTest, EachBoxStoresItsSetting) {
  open_settings();
  ASSERT_NE(settings(), nullptr);
  const struct {
    int box;
    const std::atomic<int>* setting;
  } cases[] = {{1, &app::g_lyrics_rendering}, {2, &app::g_colour_background}, {3, &app::g_fast_lyrics_sync}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    const int start = c.setting->load();
    click_on_settings(box(c.box));
    EXPECT_EQ(c.setting->load(), 1 - start);
    EXPECT_EQ(box(c.box).checked(), start == 0);
    click_on_settings(box(c.box));
    EXPECT_EQ(c.setting->load(), start);
  }
  click_on_settings(box(3));
  EXPECT_EQ(app::lyrics_sync_interval(), 700ms);
  click_on_settings(box(3));
  EXPECT_EQ(app::lyrics_sync_interval(), 200ms);
}

// The glow of the current lyric line: unchecking "开启歌词渲染" makes it black, checking
// it again brings the default purple back. The panel keeps its place and its lines and
// draws them with the new half height.
TEST_F(SettingsWindowTest, LyricsRenderingSwitchesTheGlowColour) {
  main_form().width(WIDE);
  settle(300);
  open_settings();
  ASSERT_NE(settings(), nullptr);
  app::g_lyrics_candidate_list->visible(false);  // it would cover the current line
  lyrics::LyricsView& view = *app::g_lyrics_view;
  view.set_lyrics("[00:01.00]第一行歌词\r\n[00:05.00]第二行歌词\r\n[00:09.00]第三行歌词\r\n");
  const ui::RectF place = view.current_rect();

  // What the glow gives the panel's pixels: (warm ones of the default glow, rgb_to_argb
  // of 0x8050FF; dark ones). The panel's own tint is blue, the window's pink.
  const auto glow_pixels = [&](double seconds, const char* png) {
    view.set_position(seconds);
    settle(100);
    PngSaver::save_window_png(main, png);
    int warm = 0, dark = 0;
    for (int y = int(place.y); y < int(place.y + place.height); ++y)
      for (int x = int(place.x); x < int(place.x + place.width); ++x) {
        const std::uint32_t p = win::headless::pixel(main, x, y);
        warm += red(p) > blue(p) + 30 && red(p) > green(p) + 60;
        dark += alpha(p) > 100 && red(p) + green(p) + blue(p) < 3 * 80;
      }
    return std::pair{warm, dark};
  };
  const auto [default_warm, default_dark] = glow_pixels(5.5, "lyrics_glow_default.png");
  EXPECT_GT(default_warm, 50);

  click_on_settings(box(1));
  ASSERT_EQ(app::g_lyrics_rendering, 0);
  EXPECT_EQ(view.current_rect(), place);
  EXPECT_EQ(view.line_count(), 3);
  EXPECT_EQ(view.half_height(), 222);
  const auto [black_warm, black_dark] = glow_pixels(6.0, "lyrics_glow_black.png");
  EXPECT_LT(black_warm, default_warm / 10);
  EXPECT_GT(black_dark, default_dark + 50);

  click_on_settings(box(1));
  ASSERT_EQ(app::g_lyrics_rendering, 1);
  const auto [again_warm, again_dark] = glow_pixels(5.5, "lyrics_glow_again.png");
  EXPECT_GT(again_warm, default_warm / 2);
  EXPECT_LT(again_dark, black_dark);
}

// "使用彩色背景" turns the main window's nearly clear glass into an opaque colour, and
// unchecking it gives the window its glass back.
TEST_F(SettingsWindowTest, ColourBackgroundColoursTheMainWindow) {
  const std::uint32_t glass = win::headless::pixel(main, 60, 92);
  ASSERT_LT(alpha(glass), 250);
  open_settings();
  ASSERT_NE(settings(), nullptr);

  click_on_settings(box(2));
  settle(100);
  const std::uint32_t coloured = win::headless::pixel(main, 60, 92);
  EXPECT_GE(alpha(coloured), 250);
  EXPECT_TRUE(zuvo_test::near_colour(coloured, 0xFEEF98A4, 3)) << std::hex << coloured;
  PngSaver::save_window_png(main, "main_window_coloured.png");

  click_on_settings(box(2));
  settle(100);
  EXPECT_EQ(ui::host_of_window(main)->layered_alpha, 1);
  EXPECT_EQ(win::headless::pixel(main, 60, 92), glass);
}

}  // namespace
