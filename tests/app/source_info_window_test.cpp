// The source-information window "关于本软件音乐搜索来源地址", on the whole program started
// in-process: opened from the tray menu it is built with its logo, name and description;
// asked for again it is raised, not built again; closed, it lets go of its host so the
// next opening builds it afresh on the same objects.

#include "app/globals.h"
#include "app/main_window_hook.h"
#include "app/source_info_window.h"
#include "program_fixture.h"
#include "resources/embedded.h"
#include "support/pictures.h"
#include "ui_core/framework.h"
#include "ui_core/ui_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app_test::ProgramTest;

struct PngSaver : zuvo_test::UiFixture {
  using UiFixture::save_window_png;
};

class SourceInfoWindowTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    forms::set_created_handler(app::SOURCE_INFO_WINDOW_NAME, [this](forms::Form& form) {
      ++builds;
      app::on_source_info_window_created(form);
    });
  }

  // "  音乐来源  " of the tray menu, and time for the show animation.
  void open() {
    win::send_message(main, win::WM_COMMAND, app::TRAY_COMMAND_SOURCE_INFO, 0);
    settle(400);
  }
  static forms::Form* window() { return forms::find(app::SOURCE_INFO_WINDOW_NAME); }

  // The window's state as the test sees it; fails the test when it is not built.
  void expect_built() {
    ASSERT_NE(window(), nullptr);
    const win::Hwnd h = window()->handle();
    EXPECT_TRUE(win::is_window_visible(h));
    EXPECT_EQ(ui::host_of_window(h), app::g_source_info_host.get());
    EXPECT_EQ(app::g_source_info_host->hwnd, h);
    EXPECT_EQ(app::g_source_info_host->close_animation, 6);
    EXPECT_EQ(app::g_source_info_close_button->current_rect(), (ui::RectF{333, 7, 38, 22}));
    EXPECT_EQ(app::g_source_info_logo->current_rect(), (ui::RectF{20, 38, 60, 60}));
    ASSERT_NE(app::g_source_info_logo->image(), nullptr);
    EXPECT_EQ(app::g_source_info_logo->image()->width(), 60);
    EXPECT_EQ(app::g_source_info_title_label->text(), app::SOURCE_SERVICE_NAME);
    EXPECT_EQ(app::g_source_info_text->current_rect(), (ui::RectF{90, 38, 265, 180}));
  }

  int builds = 0;
};

// Seven paragraphs: the first and the last indented with two blanks, the five between
// with two ideographic spaces; the last ends with a full-width exclamation mark.
TEST_F(SourceInfoWindowTest, OpensWithLogoNameAndDescription) {
  open();
  expect_built();
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(win::get_window_text(window()->handle()), "关于本软件音乐搜索来源地址");

  const std::string text = app::g_source_info_text->text();
  std::vector<std::string> paragraphs;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find("\r\n", start);
    paragraphs.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  ASSERT_EQ(paragraphs.size(), 7u) << text;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    SCOPED_TRACE(i);
    const bool outer = i == 0 || i == 6;
    EXPECT_EQ(paragraphs[i].substr(0, outer ? 2 : 6), outer ? "  " : "\u3000\u3000");
    EXPECT_GT(paragraphs[i].size(), 20u);
  }
  EXPECT_TRUE(paragraphs[6].ends_with("！"));

  // The window's own colour 0x5AA0D2 (blue, green, red) between the logo and the text.
  EXPECT_TRUE(zuvo_test::near_colour(win::headless::pixel(window()->handle(), 85, 150) | 0xFF000000, 0xFFD2A05A, 4))
      << std::hex << win::headless::pixel(window()->handle(), 85, 150);
  PngSaver::save_window_png(window()->handle(), "source_info_window.png");
}

// Opened again while open (hidden behind the main window), it is shown and raised, not
// built again. Its close button closes it with the animation; the host lets go of the
// window, and the next opening builds the window again with everything on it.
TEST_F(SourceInfoWindowTest, RaisedWhenOpenAndBuiltAgainOnceClosed) {
  open();
  ASSERT_NE(window(), nullptr);
  const win::Hwnd first = window()->handle();
  win::show_window(first, win::SW_HIDE);
  win::set_foreground_window(main);
  open();
  EXPECT_EQ(builds, 1);
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(window()->handle(), first);
  EXPECT_TRUE(win::is_window_visible(first));
  EXPECT_EQ(win::get_active_window(), first);

  const ui::RectF close = app::g_source_info_close_button->current_rect();
  win::headless::click(first, int(close.x + close.width / 2), int(close.y + close.height / 2));
  settle(800);
  EXPECT_FALSE(win::is_window(first));
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(app::g_source_info_host->hwnd, win::Hwnd{});
  EXPECT_FALSE(ui::is_live_control(app::g_source_info_text.get()));

  open();
  EXPECT_EQ(builds, 2);
  expect_built();
  EXPECT_EQ(app::g_source_info_text->text().substr(0, 2), "  ");
}

}  // namespace
