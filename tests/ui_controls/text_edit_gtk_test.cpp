// The text edit on a real X server (Xvfb): cut, copy and paste through the desktop's
// clipboard, shared with another X client, and text the window's input method commits
// arriving in the focused edit, whose caret places the input method's candidates.
#include "platform/win/clipboard.h"
#include "platform/win/ime.h"
#include "ui_controls/text_edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/gtk_window.h"  // after gtest: X11 defines macros like None
#include "support/x11_clipboard.h"

namespace {

using namespace test_support;

class TextEditGtkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display_.start());
    ASSERT_TRUE(main_.open("Zuvo 搜索", 140, 120, 420, 200));
    window_ = main_.hwnd();
  }

  ui::TextEdit& add_edit(int top, const ui::TextEditOptions& options) {
    edits_.push_back(std::make_unique<ui::TextEdit>());
    EXPECT_TRUE(edits_.back()->create(window_, 20, top, 300, 26, options));
    return *edits_.back();
  }
  void show() {
    ASSERT_TRUE(main_.show(display_));
    win::set_focus(window_);
  }
  void focus(ui::TextEdit& edit) {
    main_.host().set_focus(&edit);
    win::pump_messages();
  }

  // A key at the display, handed to the window as GDK would.
  // The window handles it before the next one comes, as a user's keys arrive.
  void send_key(KeySym key, guint state, GdkEventType type) {
    display_.send_key(window_, key, state, type);
    win::pump_messages();
  }
  // Control+letter, Control pressed and released around it.
  void control(KeySym letter) {
    send_key(XK_Control_L, 0, GDK_KEY_PRESS);
    send_key(letter, GDK_CONTROL_MASK, GDK_KEY_PRESS);
    send_key(letter, GDK_CONTROL_MASK, GDK_KEY_RELEASE);
    send_key(XK_Control_L, GDK_CONTROL_MASK, GDK_KEY_RELEASE);
  }
  void commit(const char* text) {
    g_signal_emit_by_name(display_.backend().im_context(window_), "commit", text);
    win::pump_messages();
  }

  GtkUi display_;
  FrameworkWindow main_;
  win::Hwnd window_;
  std::vector<std::unique_ptr<ui::TextEdit>> edits_;
};

TEST_F(TextEditGtkTest, CutCopyAndPasteGoThroughTheDesktopClipboard) {
  OtherClient other;
  ASSERT_TRUE(other);
  ui::TextEditOptions options;
  options.text = "稻香 - 周杰伦";
  ui::TextEdit& search = add_edit(50, options);
  options.text = "";
  options.multi_line = true;
  ui::TextEdit& notes = add_edit(90, options);
  show();
  focus(search);

  // Copy: another program reads it through the X server.
  control(XK_a);
  control(XK_c);
  EXPECT_EQ(other.read(), "稻香 - 周杰伦");
  EXPECT_EQ(search.text(), "稻香 - 周杰伦");

  // Cut part of it.
  search.select(1, 0, 1, 2);
  control(XK_x);
  EXPECT_EQ(search.text(), " - 周杰伦");
  EXPECT_EQ(other.read(), "稻香");

  // Paste at the caret what was cut.
  control(XK_v);
  EXPECT_EQ(search.text(), "稻香 - 周杰伦");

  // Another program's lines, broken with LF and holding a byte that is no UTF-8,
  // arrive as lines with the byte repaired.
  other.offer_utf8_bytes("第一行\n第二\xFF行");
  focus(notes);
  control(XK_v);
  EXPECT_EQ(notes.text(), "第一行\r\n第二\uFFFD行");
  EXPECT_EQ(notes.model().line_count(), 2);
}

TEST_F(TextEditGtkTest, InputMethodTextArrivesInTheFocusedEditAtItsCaret) {
  ui::TextEditOptions options;
  options.text = "歌手";
  ui::TextEdit& search = add_edit(50, options);
  options.text = "";
  options.input_mode = ui::EDIT_MODE_PASSWORD;
  ui::TextEdit& password = add_edit(90, options);
  show();
  focus(search);

  // Committed over a selection, and at the caret.
  search.select(1, 0, 1, 2);
  commit("周杰伦");
  EXPECT_EQ(search.text(), "周杰伦");
  commit("的歌");
  EXPECT_EQ(search.text(), "周杰伦的歌");
  EXPECT_EQ(search.caret_column(), 5);

  // The input method shows its candidates at the caret.
  const ui::RectF at = search.current_rect();
  const ui::RectF caret = search.caret_rect();
  const std::optional<gdi::Rect> location = display_.backend().im_cursor_location(window_);
  ASSERT_TRUE(location);
  EXPECT_EQ(location->left, static_cast<int>(std::trunc(at.x + caret.x)));
  EXPECT_EQ(location->top, static_cast<int>(std::trunc(at.y + caret.y)));
  EXPECT_GT(location->height(), 0);

  // A password edit keeps the input method off while it has the focus.
  focus(password);
  EXPECT_FALSE(win::imm_get_context(window_));
  commit("密码");
  EXPECT_EQ(password.text(), "");
  EXPECT_EQ(search.text(), "周杰伦的歌");

  focus(search);
  EXPECT_TRUE(win::imm_get_context(window_));
  commit("！");
  EXPECT_EQ(search.text(), "周杰伦的歌！");
}

}  // namespace
