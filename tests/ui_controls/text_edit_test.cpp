// The text edit control on the headless display: its text in and out (from a worker
// too), the caret and its blinking, the view following the caret in both directions,
// the wheel, the bars, hit tests past the text, and what a password edit shows.
#include "text_edit_fixture.h"

#include "ui_core/host_window.h"
#include "ui_core/ui_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace ui {
namespace {

using namespace std::chrono_literals;

class TextEditTest : public zuvo_test::TextEditFixture {
 protected:
  // Whether the window shows the caret: a dark pixel in the middle of its column.
  bool caret_drawn(TextEdit& e) const {
    const int x = int(e.current_rect().x + e.caret_rect().x);
    const int y = int(e.current_rect().y + e.caret_rect().y + e.caret_rect().height / 2);
    const std::uint32_t p = win::headless::pixel(hwnd, x, y);
    return ((p >> 16) & 0xFF) < 80 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
  }
  static std::string numbered_lines(int count) {
    std::string s;
    for (int i = 1; i <= count; ++i) s += (i > 1 ? "\r\n第" : "第") + std::to_string(i) + "行歌词";
    return s;
  }
};

TEST_F(TextEditTest, TextInAndOut) {
  TextEditOptions one;
  one.text = "歌词\r\n第二行";
  TextEdit& single = make_edit(one);
  EXPECT_EQ(single.text(), "歌词");  // one line keeps its first
  EXPECT_EQ(single.vertical_bar().handle(), nullptr);  // and has no bars

  TextEditOptions many;
  many.multi_line = true;
  many.text = "歌\n词\r\n曲";
  TextEdit& multi = make_edit(many, {20, 50, 160, 80});
  EXPECT_EQ(multi.text(), "歌词\r\n曲");
  EXPECT_NE(multi.vertical_bar().handle(), nullptr);

  // From a worker the text goes through the window both ways; what the worker reads is
  // its own copy, made on the UI thread.
  std::string read;
  ASSERT_TRUE(zuvo_test::run_worker_while_pumping([&] {
    multi.text("工作线程\r\n写的");
    read = multi.text();
  }));
  EXPECT_EQ(read, "工作线程\r\n写的");
  EXPECT_EQ(multi.caret_line(), 1);

  multi.text("甲\r\n乙丙", true);  // the caret goes to the end
  EXPECT_EQ(multi.caret_line(), 2);
  EXPECT_EQ(multi.caret_column(), 2);
}

TEST_F(TextEditTest, CaretBlinksOnlyWithFocus) {
  TextEditOptions options;
  options.text = "歌词";
  TextEdit& e = make_edit(options);
  TextEdit& other = make_edit({}, {20, 60, 160, 24});
  EXPECT_FALSE(e.caret_shown());
  EXPECT_FALSE(win::has_timer(hwnd, e.own_timer_id()));
  focus(e);
  play("k:END");  // the caret after the text, over the background
  EXPECT_TRUE(e.caret_shown());
  EXPECT_TRUE(caret_drawn(e));
  win::headless::advance(500ms);
  EXPECT_FALSE(e.caret_shown());
  EXPECT_FALSE(caret_drawn(e));
  win::headless::advance(500ms);
  EXPECT_TRUE(caret_drawn(e));
  // A key shows it at once and starts the period again.
  win::headless::advance(500ms);
  EXPECT_FALSE(caret_drawn(e));
  play("k:END");
  EXPECT_TRUE(caret_drawn(e));
  win::headless::advance(400ms);
  EXPECT_TRUE(caret_drawn(e));

  focus(other);
  EXPECT_FALSE(e.caret_shown());
  EXPECT_FALSE(caret_drawn(e));
  EXPECT_FALSE(win::has_timer(hwnd, e.own_timer_id()));
  EXPECT_TRUE(other.caret_shown());
}

TEST_F(TextEditTest, EmptyEditCaretAtTheViewStart) {
  TextEdit& e = make_edit();
  EXPECT_EQ(e.caret_rect().x, e.view_rect().x + 1);
  EXPECT_EQ(e.caret_rect().y, float(int(e.view_rect().y - 2)));
}

TEST_F(TextEditTest, OneLineIsCentredWhateverTheHeight) {
  for (const float height : {24.0f, 60.0f}) {
    TextEdit& e = make_edit({}, {20, 20, 160, height});
    const RectF v = e.view_rect();
    EXPECT_NEAR(v.y + v.height / 2, height / 2, 2.0f) << height;
    e.destroy();
  }
}

TEST_F(TextEditTest, ViewFollowsTheCaretDownAndBack) {
  TextEdit& e = focused_multi_line_edit(numbered_lines(30), {20, 20, 160, 90});
  const auto caret_in_view = [&] {
    const RectF v = e.view_rect(), c = e.caret_rect();
    return c.y + 2 >= v.y && c.y + c.height <= v.y + v.height + 1 && c.x >= v.x && c.x < v.x + v.width;
  };
  for (int i = 1; i < 30; ++i) {
    play("k:DOWN");
    ASSERT_TRUE(caret_in_view()) << "line " << e.caret_line();
  }
  EXPECT_LT(e.scroll_y(), 0);
  EXPECT_EQ(e.vertical_bar().position(), -e.scroll_y());
  EXPECT_TRUE(caret_drawn(e));
  for (int i = 1; i < 30; ++i) play("k:UP");
  EXPECT_TRUE(caret_in_view());
  EXPECT_EQ(e.scroll_y(), 0);

  // Typing a long line scrolls the view sideways; the caret stays visible at its end.
  play("k:END|t:这一行写得比编辑框宽很多很多很多");
  EXPECT_LT(e.scroll_x(), 0);
  EXPECT_TRUE(caret_in_view());
  EXPECT_TRUE(caret_drawn(e));
  play("k:HOME");
  EXPECT_EQ(e.scroll_x(), 0);
}

TEST_F(TextEditTest, OneLineScrollsToShowTheCaretAtItsEnd) {
  TextEdit& e = make_edit({}, {20, 20, 100, 24});
  focus(e);
  play("t:一个很长很长的搜索关键词在这里");
  EXPECT_LT(e.scroll_x(), 0);
  EXPECT_LT(e.caret_rect().x, e.view_rect().x + e.view_rect().width);
  EXPECT_TRUE(caret_drawn(e));
}

TEST_F(TextEditTest, WheelScrollsThreeLinesAndStopsAtTheEnds) {
  TextEdit& e = focused_multi_line_edit(numbered_lines(40), {20, 20, 160, 100});
  const int step = 3 * e.model().line_height();
  win::input::mouse_wheel(hwnd, {60, 60}, -120);
  win::pump_messages();
  EXPECT_EQ(e.scroll_y(), -step);
  win::input::mouse_wheel(hwnd, {60, 60}, -1);  // whatever the delta
  win::pump_messages();
  EXPECT_EQ(e.scroll_y(), -2 * step);
  for (int i = 0; i < 40; ++i) win::input::mouse_wheel(hwnd, {60, 60}, -120);
  win::pump_messages();
  EXPECT_EQ(-e.scroll_y(), e.vertical_bar().maximum());
  for (int i = 0; i < 40; ++i) win::input::mouse_wheel(hwnd, {60, 60}, 120);
  win::pump_messages();
  EXPECT_EQ(e.scroll_y(), 0);
  EXPECT_EQ(e.caret_line(), 1);  // the wheel never moves the caret in the text
}

TEST_F(TextEditTest, BarScrollsTheTextAndTheCaret) {
  TextEdit& e = focused_multi_line_edit(numbered_lines(20), {20, 20, 160, 100});
  play("k:DOWN|k:END");  // the caret after the text of line 2
  const float caret_y = e.caret_rect().y;
  e.scroll_vertical(30);
  EXPECT_EQ(e.scroll_y(), -30);
  EXPECT_EQ(e.vertical_bar().position(), 0);  // the bar moved itself; the edit only follows
  EXPECT_EQ(e.caret_rect().y, caret_y - 30);
  // Scrolled out of the view, the caret is not drawn: its blink changes nothing.
  const auto picture = [&] {
    std::vector<std::uint32_t> p;
    for (int y = 20; y < 120; ++y)
      for (int x = 20; x < 180; ++x) p.push_back(win::headless::pixel(hwnd, x, y));
    return p;
  };
  const auto shown = picture();
  win::headless::advance(500ms);
  EXPECT_EQ(picture(), shown);
  e.scroll_vertical(0);
  EXPECT_TRUE(caret_drawn(e) || (win::headless::advance(500ms), caret_drawn(e)));
}

TEST_F(TextEditTest, ClicksPastTheTextLandOnItsEnds) {
  TextEditOptions options;
  options.multi_line = true;
  options.text = "第一行\r\n第二行歌词";
  TextEdit& e = make_edit(options, {20, 20, 160, 90});
  win::headless::click(hwnd, 160, 25);  // right of line 1
  EXPECT_EQ(e.caret_line(), 1);
  EXPECT_EQ(e.caret_column(), 3);
  win::headless::click(hwnd, 40, 95);  // below the last line
  EXPECT_EQ(e.caret_line(), 2);
}

TEST_F(TextEditTest, PasswordShowsOnlyItsMask) {
  TextEditOptions password;
  password.text = "歌词";
  password.input_mode = EDIT_MODE_PASSWORD;
  make_edit(password, {20, 20, 160, 24});
  TextEditOptions plain;
  plain.text = "**";
  make_edit(plain, {20, 60, 160, 24});
  make_edit({}, {20, 100, 160, 24});
  EXPECT_TRUE(same_pixels(hwnd, {20, 20, 160, 24}, {20, 60, 160, 24}));
  // The masks are drawn at all: the password edit is not just an empty one.
  EXPECT_FALSE(same_pixels(hwnd, {20, 20, 160, 24}, {20, 100, 160, 24}));
  save_window_png(hwnd, "text_edit_password.png");
}

// A search box with a selection and a read-only text with its bar, as the player shows
// them; with ZUVO_TEST_PNG_DIR set the picture is saved to look at.
TEST_F(TextEditTest, SearchBoxAndReadOnlyTextLook) {
  HostWindow gallery_host;
  const win::Hwnd gallery = win::create_window(0, "TestHost", "edits", win::WS_OVERLAPPEDWINDOW, 0, 0, 360, 270);
  win::show_window(gallery, win::SW_SHOW);
  AttachOptions attach = zuvo_test::with_caption(0);
  attach.background_colour = 0x00E8E4DE;
  ASSERT_TRUE(gallery_host.attach(gallery, attach));
  win::pump_messages();

  TextEditOptions search;
  search.text = "周杰伦 七里香 live";
  TextEdit box;
  ASSERT_EQ(box.create(gallery, 20, 20, 240, 26, search), &box);
  gallery_host.set_focus(&box);
  win::pump_messages();
  box.select(1, 4, 1, 7);  // 七里香
  EXPECT_EQ(box.selected_text(), "七里香");

  TextEditOptions about;
  about.multi_line = true;
  about.input_mode = EDIT_MODE_READ_ONLY;
  for (int i = 1; i <= 20; ++i)
    about.text += (i > 1 ? "\r\n" : "") + std::string("第") + std::to_string(i) + "行：这是一段关于播放器的说明文字";
  TextEdit text;
  ASSERT_EQ(text.create(gallery, 20, 60, 320, 190, about), &text);
  text.vertical_bar().position(40);  // as the bar does when the user drags it
  text.scroll_vertical(40);
  win::pump_messages();

  // The selection is filled blue behind white text; the bar has a thumb.
  const int right = int(box.current_rect().x + box.caret_rect().x);
  int blue = 0;
  for (int x = 20; x < 260; ++x) {
    const std::uint32_t p = win::headless::pixel(gallery, x, 33);
    const bool is_blue = (p & 0xFF) > 0xE0 && ((p >> 16) & 0xFF) < 0x60;
    blue += is_blue;
    if (is_blue) {
      EXPECT_LE(x, right + 1) << "blue right of the selection";
    }
  }
  EXPECT_GT(blue, 20);  // three characters' width, less their white strokes
  EXPECT_GT(text.vertical_bar().current_thumb_length(), 0);
  EXPECT_EQ(text.scroll_y(), -40);
  save_window_png(gallery, "text_edit_gallery.png");
  box.destroy();
  text.destroy();
}

}  // namespace
}  // namespace ui
