// The background-picture button of the main window, on the whole program started
// in-process: without "使用彩色背景" it only says so; with it, a chosen picture becomes
// the window's background, and a file it cannot use (too large, unreadable, no picture)
// is refused with a message while the background stays as it was.

#include "app/background.h"
#include "app/globals.h"
#include "app/settings_window.h"
#include "platform/shell/shell_internal.h"
#include "program_fixture.h"
#include "support/message_box_answer.h"
#include "support/pictures.h"
#include "ui_core/framework.h"
#include "ui_core/ui_fixture.h"

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using app_test::ProgramTest;

struct PngSaver : zuvo_test::UiFixture {
  using UiFixture::save_window_png;
};

using zuvo_test::blue;
using zuvo_test::red;

class BackgroundTest : public ProgramTest {
 protected:
  // "使用彩色背景" switched on the way the user does it: the settings button, then the
  // second box of the settings window.
  void colour_on() {
    click(*app::g_settings_button);
    settle(400);
    forms::Form* settings = forms::find(app::SETTINGS_WINDOW_NAME);
    ASSERT_NE(settings, nullptr);
    const ui::RectF r = app::g_settings_checkboxes[1]->current_rect();
    win::headless::click(settings->handle(), int(r.x + r.width / 2), int(r.y + r.height / 2));
    settle(100);
    ASSERT_EQ(app::g_colour_background, 1);
  }

  static std::filesystem::path file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path path = shell::temp_folder() / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }

  // The background button with the chooser answering chosen; returns the message boxes
  // it showed.
  std::vector<test_support::SeenMessageBox> press_button(const std::filesystem::path& chosen, bool expect_box) {
    shell::headless::reset();
    shell::headless::script_choice(chosen);
    test_support::MessageBoxAnswerer answerer(ui::MSGBOX_RESULT_OK);
    click(*app::g_background_button);
    if (expect_box) {
      EXPECT_TRUE(answerer.wait_for_box());
    }
    settle(600);
    return answerer.seen();
  }
};

// With the colour switch off the button only says why it does nothing: no chooser is
// opened and the background is untouched.
TEST_F(BackgroundTest, WithoutTheColourSwitchOnlyTheMessage) {
  ASSERT_EQ(app::g_colour_background, 0);
  shell::headless::reset();
  test_support::MessageBoxAnswerer answerer(ui::MSGBOX_RESULT_OK);
  click(*app::g_background_button);
  ASSERT_TRUE(answerer.wait_for_box());
  settle(100);
  ASSERT_EQ(answerer.seen().size(), 1u) << answerer.describe();
  const test_support::SeenMessageBox box = answerer.seen().front();
  EXPECT_EQ(box.title, "发生错误");
  EXPECT_EQ(box.text,
            "您在效率设置中设置为不使用彩色背景！所以您不能更换背景\r\n\r\n"
            "如果您仍然想更换背景请在效率设置中将《使用彩色背景》打钩！");
  EXPECT_EQ(box.answers, std::vector<int>{ui::MSGBOX_RESULT_OK});
  EXPECT_TRUE(shell::headless::chooser_requests().empty());
  EXPECT_EQ(app::g_main_host->background_image, nullptr);
}

// A cancelled chooser changes nothing; a chosen picture becomes the background, offered
// with the picture filter over the main window. Files it cannot use afterwards are each
// refused with their message, and the picture taken before stays on the window.
TEST_F(BackgroundTest, TakesAPictureAndRefusesWhatItCannotUse) {
  colour_on();
  const win::Hwnd window = main;

  EXPECT_TRUE(press_button({}, false).empty());
  ASSERT_EQ(shell::headless::chooser_requests().size(), 1u);
  EXPECT_EQ(shell::headless::chooser_requests()[0].filter, app::BACKGROUND_FILTER);
  // The chooser shows the pictures of every kind the window takes, ".jpeg" ones too.
  for (const char* name : {"a.bmp", "b.jpg", "c.jpeg", "D.JPEG", "e.png"}) {
    bool shown = false;
    for (const auto& filter : shell::detail::parse_filter(shell::headless::chooser_requests()[0].filter))
      for (const std::string& pattern : filter.patterns)
        shown = shown || fnmatch(shell::detail::caseless_pattern(pattern).c_str(), name, 0) == 0;
    EXPECT_TRUE(shown) << name;
  }
  EXPECT_EQ(shell::headless::chooser_requests()[0].owner, window);
  EXPECT_EQ(app::g_main_host->background_image, nullptr);

  const auto taken_boxes = press_button(file("sky.png", zuvo_test::png_bytes(40, 30, {0xFF2060E0})), false);
  EXPECT_TRUE(taken_boxes.empty());
  ASSERT_NE(app::g_main_host->background_image, nullptr);
  EXPECT_EQ(app::g_main_host->background_image->width(), 40);
  const std::uint32_t sky = win::headless::pixel(window, 60, 92);
  EXPECT_GT(blue(sky), red(sky) + 80) << std::hex << sky;
  PngSaver::save_window_png(window, "main_window_background_picture.png");
  const std::shared_ptr<gdip::Image> picture = app::g_main_host->background_image;

  // A real picture's bytes at the start, the rest a hole: past the cap by one byte.
  const std::filesystem::path too_large = file("huge.png", zuvo_test::png_bytes(8, 8, {0xFFFF0000}));
  std::filesystem::resize_file(too_large, app::MAX_BACKGROUND_BYTES + 1);
  const std::filesystem::path gone = shell::temp_folder() / "gone.png";
  const struct {
    const char* name;
    std::filesystem::path chosen;
    std::string_view message;
  } cases[] = {
      {"too large", too_large, app::BACKGROUND_TOO_LARGE_MESSAGE},
      {"text named .png", file("notes.png", {'h', 'e', 'l', 'l', 'o'}), app::BACKGROUND_NOT_PICTURE_MESSAGE},
      {"empty file", file("empty.jpg", {}), app::BACKGROUND_NOT_PICTURE_MESSAGE},
      {"removed after choosing", gone, app::BACKGROUND_UNREADABLE_MESSAGE},
      {"a folder", shell::temp_folder(), app::BACKGROUND_UNREADABLE_MESSAGE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto boxes = press_button(c.chosen, true);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "发生错误");
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].answers, std::vector<int>{ui::MSGBOX_RESULT_OK});
    EXPECT_EQ(app::g_main_host->background_image, picture);
    EXPECT_EQ(win::headless::pixel(window, 60, 92), sky);
  }
}

// The largest file allowed is still read and taken whole.
TEST_F(BackgroundTest, AFileOfExactlyTheCapIsTaken) {
  colour_on();
  // A picture followed by padding a decoder ignores, up to the cap exactly.
  const std::filesystem::path path = file("padded.png", zuvo_test::png_bytes(20, 10, {0xFF10C030}));
  std::filesystem::resize_file(path, app::MAX_BACKGROUND_BYTES);
  EXPECT_TRUE(press_button(path, false).empty());
  ASSERT_NE(app::g_main_host->background_image, nullptr);
  EXPECT_EQ(app::g_main_host->background_image->width(), 20);
}

}  // namespace
