// The text edit's input side on the headless display: typing and the keys it handles,
// the input modes, Shift and mouse selection, double and triple clicks, the clipboard,
// the input method's text and the right-click menu.
#include "text_edit_fixture.h"

#include "platform/win/clipboard.h"
#include "platform/win/ime.h"

#include <chrono>
#include <string>

namespace ui {
namespace {

using namespace std::chrono_literals;
using win::headless::backend;

class TextEditInputTest : public zuvo_test::TextEditFixture {};

TEST_F(TextEditInputTest, KeysAndTypingChangeTextAndCaret) {
  const struct {
    const char* name;
    bool multi_line;
    int mode;
    std::string initial;
    std::string script;
    std::string text;
    int caret_line, caret_column;
  } cases[] = {
      {"typing Chinese and ASCII", false, EDIT_MODE_NORMAL, "", "t:歌a词", "歌a词", 1, 3},
      {"Shift+Left selects, typing replaces", false, EDIT_MODE_NORMAL, "", "t:ab|k:LEFT|s:LEFT|t:x", "xb", 1, 1},
      {"Left steps over a whole character", false, EDIT_MODE_NORMAL, "", "t:歌词|k:LEFT|t:x", "歌x词", 1, 2},
      {"Backspace removes a whole character", false, EDIT_MODE_NORMAL, "歌词", "k:END|k:BACK", "歌", 1, 1},
      {"Backspace at the start does nothing", false, EDIT_MODE_NORMAL, "歌词", "k:BACK", "歌词", 1, 0},
      {"Backspace at column 0 joins the lines", true, EDIT_MODE_NORMAL, "甲\r\n乙", "k:DOWN|k:BACK", "甲乙", 1, 1},
      {"Delete removes the next character", false, EDIT_MODE_NORMAL, "歌词", "k:DELETE", "词", 1, 0},
      {"Delete at a line's end removes the break", true, EDIT_MODE_NORMAL, "甲\r\n乙", "k:END|k:DELETE", "甲乙", 1, 1},
      {"Delete removes a selection only", false, EDIT_MODE_NORMAL, "歌词曲", "s:RIGHT|s:RIGHT|k:DELETE", "曲", 1, 0},
      {"Enter breaks a multi-line text", true, EDIT_MODE_NORMAL, "", "t:甲|k:RETURN|t:乙", "甲\r\n乙", 2, 1},
      {"Enter does nothing in one line", false, EDIT_MODE_NORMAL, "", "t:甲|k:RETURN|t:乙", "甲乙", 1, 2},
      {"Up and Down do nothing in one line", false, EDIT_MODE_NORMAL, "歌词", "k:END|k:UP|k:DOWN", "歌词", 1, 2},
      {"Right at a line's end goes to the next", true, EDIT_MODE_NORMAL, "甲\r\n乙", "k:END|k:RIGHT", "甲\r\n乙", 2, 0},
      {"Up on line 1 stays", true, EDIT_MODE_NORMAL, "甲乙\r\n丙", "k:RIGHT|k:UP", "甲乙\r\n丙", 1, 1},
      {"Down keeps the column within the line", true, EDIT_MODE_NORMAL, "甲乙丙\r\n丁", "k:END|k:DOWN", "甲乙丙\r\n丁", 2,
       1},
      {"Shift+End selects to the end", false, EDIT_MODE_NORMAL, "歌词曲", "k:RIGHT|s:END|t:x", "歌x", 1, 2},
      {"Shift+Up selects across lines", true, EDIT_MODE_NORMAL, "甲乙\r\n丙丁", "k:DOWN|k:END|s:UP|t:x", "甲乙x", 1, 3},
      {"Control+A selects everything", true, EDIT_MODE_NORMAL, "甲\r\n乙", "c:A|t:丙", "丙", 1, 1},
      {"Tab and control characters are not typed", false, EDIT_MODE_NORMAL, "", "t:a\t\x1c\x1f\x7f|k:TAB", "a", 1, 1},
      {"integer mode takes digits and minus", false, EDIT_MODE_INTEGER, "", "t:12a-3.歌", "12-3", 1, 4},
      {"decimal mode takes one full stop", false, EDIT_MODE_DECIMAL, "", "t:1.2.3/4x", "1.23/4", 1, 6},
      {"read-only refuses typing and deleting", false, EDIT_MODE_READ_ONLY, "歌词", "t:x|k:END|k:BACK|k:DELETE|c:X",
       "歌词", 1, 2},
      {"password takes typing, masks the display", false, EDIT_MODE_PASSWORD, "", "t:pa歌|k:BACK", "pa", 1, 2},
      {"password ignores Control+A", false, EDIT_MODE_PASSWORD, "abc", "c:A|t:x", "xabc", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextEditOptions options;
    options.text = c.initial;
    options.multi_line = c.multi_line;
    options.input_mode = c.mode;
    TextEdit& e = make_edit(options, {20, 20, 160, c.multi_line ? 80.0f : 24.0f});
    focus(e);
    play(c.script);
    EXPECT_EQ(e.text(), c.text);
    EXPECT_EQ(e.caret_line(), c.caret_line);
    EXPECT_EQ(e.caret_column(), c.caret_column);
    EXPECT_TRUE(text::is_char_boundary(e.text(), std::size_t(e.line_char_to_offset(e.caret_line(), e.caret_column()) - 1)));
    e.destroy();
  }
}

TEST_F(TextEditInputTest, ChangeEventFiresOncePerChange) {
  TextEditOptions options;
  options.multi_line = true;
  TextEdit& e = make_edit(options, {20, 20, 160, 80});
  int changes = 0;
  e.set_change_handler([&](ControlBase* parent, ControlBase* edit) {
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(edit, &e);
    ++changes;
  });
  focus(e);
  const struct {
    const char* script;
    int changes;
  } steps[] = {
      {"t:歌", 1}, {"t:词", 1}, {"k:LEFT|s:RIGHT|k:HOME|k:END", 0}, {"s:LEFT|t:x", 1},  // the quiet delete counts not
      {"k:BACK", 1}, {"k:RETURN", 1}, {"c:A|c:C", 0}, {"c:V", 1}, {"c:A|c:X", 1},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.script);
    changes = 0;
    play(s.script);
    EXPECT_EQ(changes, s.changes);
  }
  changes = 0;
  e.text("新的");
  EXPECT_EQ(changes, 1);
}

TEST_F(TextEditInputTest, ClipboardCopyCutPaste) {
  TextEdit& e = focused_edit("歌词曲");
  play("k:RIGHT|s:RIGHT|c:C");
  EXPECT_EQ(win::get_clipboard_text(), "词");
  play("c:X");
  EXPECT_EQ(e.text(), "歌曲");
  EXPECT_EQ(win::get_clipboard_text(), "词");
  play("k:END|c:V|c:V");
  EXPECT_EQ(e.text(), "歌曲词词");

  // A line break in one line: the text up to it, and nothing of the old text after the
  // caret stays; the caret ends at the end.
  win::set_clipboard_text("甲\r\n乙");
  play("k:HOME|k:RIGHT|c:V");
  EXPECT_EQ(e.text(), "歌甲");
  EXPECT_EQ(e.caret_column(), 2);

  // Bytes another program left that are not UTF-8 arrive as U+FFFD.
  backend().clipboard_store.set_text(std::string("a\xFF\xC3", 3));
  play("c:V");
  EXPECT_EQ(e.text(), "歌甲a\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_TRUE(text::is_utf8(e.text()));
}

TEST_F(TextEditInputTest, PastingIntoMultiLineEndsAfterThePastedLines) {
  TextEdit& e = focused_multi_line_edit("尾");
  win::set_clipboard_text("甲\r\n乙\r\n");
  play("c:V");
  EXPECT_EQ(e.text(), "甲\r\n乙\r\n尾");
  EXPECT_EQ(e.caret_line(), 3);
  EXPECT_EQ(e.caret_column(), 0);
}

TEST_F(TextEditInputTest, ReadOnlyAndPasswordKeepTheirTexts) {
  win::set_clipboard_text("外");
  TextEditOptions read_only;
  read_only.text = "只读";
  read_only.input_mode = EDIT_MODE_READ_ONLY;
  TextEdit& r = make_edit(read_only);
  focus(r);
  play("c:V|c:A|c:X");
  EXPECT_EQ(r.text(), "只读");  // paste and cut refused
  play("c:C");
  EXPECT_EQ(win::get_clipboard_text(), "只读");  // select all and copy work

  TextEditOptions password;
  password.text = "密码";
  password.input_mode = EDIT_MODE_PASSWORD;
  TextEdit& p = make_edit(password, {20, 60, 160, 24});
  focus(p);
  play("s:HOME|c:C|c:X");
  EXPECT_EQ(win::get_clipboard_text(), "只读");  // nothing of the password leaves
  EXPECT_EQ(p.text(), "密码");
  win::headless::double_click(hwnd, 30, 72);
  EXPECT_TRUE(p.selected_text().empty());
}

TEST_F(TextEditInputTest, MouseSelection) {
  TextEditOptions options;
  options.text = "hello world 歌词";
  TextEdit& e = make_edit(options, {20, 20, 180, 24});
  const int y = 32;
  // Press at the start, drag to the end: everything is selected.
  win::headless::press(hwnd, 23, y);
  win::headless::move_mouse(hwnd, 120, y);
  win::headless::move_mouse(hwnd, 195, y);
  win::headless::release(hwnd, 195, y);
  EXPECT_EQ(e.selected_text(), "hello world 歌词");

  // A click between two characters puts the caret there: before the character in its
  // left half, after it in its right half.
  win::Point after_ge{};
  {
    e.select(1, 13, 1, 13);  // after 歌
    after_ge = zuvo_test::TextEditFixture::caret_point(e);
  }
  const struct {
    int dx, column;
  } clicks[] = {{-2, 13}, {2, 13}, {-9, 12}, {9, 14}};
  for (const auto& c : clicks) {
    win::headless::advance(1s);  // no double click
    win::headless::click(hwnd, after_ge.x + c.dx, y);
    EXPECT_EQ(e.caret_column(), c.column) << c.dx;
  }

  // Double click on "world" selects the word; a third press soon selects the line.
  win::headless::advance(1s);
  e.select(1, 8, 1, 8);
  const win::Point in_world = caret_point(e);
  win::headless::double_click(hwnd, in_world.x, y);
  EXPECT_EQ(e.selected_text(), "world");
  win::headless::advance(300ms);
  win::headless::click(hwnd, in_world.x, y);
  EXPECT_EQ(e.selected_text(), "hello world 歌词");
  // Later than that, a press is a plain click again.
  win::headless::advance(1s);
  win::headless::double_click(hwnd, in_world.x, y);
  win::headless::advance(600ms);
  win::headless::click(hwnd, in_world.x, y);
  EXPECT_EQ(e.selected_text(), "");

  // Where no word character touches the column, the character after it is selected.
  win::headless::advance(1s);
  e.select(1, 12, 1, 12);
  const win::Point between = caret_point(e);
  win::headless::double_click(hwnd, between.x + 1, y);
  EXPECT_EQ(e.selected_text(), "歌");
}

// A double click whose first press lands beside the text (between the edit's edge and
// its text area) leaves the anchor where it was, possibly on a longer line: the word is
// still looked for on the caret's line alone.
TEST_F(TextEditInputTest, ADoubleClickBesideTheTextSelectsWithinTheCaretLine) {
  TextEditOptions options;
  options.multi_line = true;
  options.input_mode = EDIT_MODE_READ_ONLY;
  options.text = "a long first line of lyrics\r\nab cd";
  TextEdit& e = make_edit(options, {20, 20, 200, 80});
  const struct {
    int anchor_column, caret_column;
    const char* selected;
  } cases[] = {{27, 1, "ab"}, {27, 5, "cd"}, {3, 0, "ab"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    win::headless::advance(1s);  // no triple click
    e.select(1, c.anchor_column, 2, c.caret_column);
    const int beside = int(e.current_rect().x + e.view_rect().x) - 1;
    ASSERT_GE(beside, int(e.current_rect().x));
    win::headless::double_click(hwnd, beside, caret_point(e).y);
    EXPECT_EQ(e.anchor_line(), 2);
    EXPECT_EQ(e.selected_text(), c.selected);
  }
}

TEST_F(TextEditInputTest, InputMethodTextGoesToTheCaret) {
  TextEdit& e = focused_edit("前后");
  play("k:RIGHT");
  win::headless::ime_preedit(hwnd, "zhong", 5);
  win::pump_messages();
  EXPECT_EQ(e.text(), "前后");  // the pre-edit is the input method's to show
  win::headless::ime_commit(hwnd, "中文");
  win::pump_messages();
  EXPECT_EQ(e.text(), "前中文后");
  EXPECT_EQ(e.caret_column(), 3);

  // A selection is replaced; ASCII in a finished text is not typed twice.
  play("s:LEFT|s:LEFT");
  win::headless::ime_commit(hwnd, "a歌b");
  win::pump_messages();
  EXPECT_EQ(e.text(), "前a歌b后");
  // ASCII alone arrives as typed characters, once.
  win::headless::ime_commit(hwnd, "ok");
  win::pump_messages();
  EXPECT_EQ(e.text(), "前a歌bok后");

  // The input method's candidates follow the caret.
  const win::Point caret = win::get_caret_pos();
  EXPECT_EQ(caret.x, int(e.current_rect().x + e.caret_rect().x));
  EXPECT_EQ(win::get_caret_window(), hwnd);
}

TEST_F(TextEditInputTest, InputMethodIsOffInPasswordAndDigitModes) {
  TextEdit& normal = make_edit();
  TextEditOptions options;
  options.input_mode = EDIT_MODE_PASSWORD;
  TextEdit& password = make_edit(options, {20, 60, 160, 24});
  const win::Himc own = win::imm_get_context(hwnd);
  ASSERT_TRUE(own);
  // A finished-text message while the input method has no finished text (it answers
  // no length, or an error) inserts nothing.
  focus(normal);
  win::send_message(hwnd, win::WM_IME_COMPOSITION, 0, win::GCS_RESULTSTR);
  EXPECT_EQ(normal.text(), "");
  focus(password);
  EXPECT_FALSE(win::imm_get_context(hwnd));
  win::headless::ime_commit(hwnd, "中");
  win::pump_messages();
  EXPECT_EQ(password.text(), "");
  focus(normal);
  EXPECT_EQ(win::imm_get_context(hwnd), own);
  win::headless::ime_commit(hwnd, "中");
  win::pump_messages();
  EXPECT_EQ(normal.text(), "中");
}

TEST_F(TextEditInputTest, ContextMenuStatesAndCommands) {
  win::empty_clipboard();
  TextEdit& e = focused_edit("歌词");
  std::vector<int> states;
  g_edit_context_menu.set_popup_handler([&](win::Hwnd popup, bool) {
    states.clear();
    for (int i = 1; i <= g_edit_context_menu.count(); ++i) states.push_back(g_edit_context_menu.item_state(i));
    win::post_task([popup] { win::destroy_window(popup); });
  });
  win::headless::click(hwnd, 60, 32, win::Button::right);
  EXPECT_EQ(states, (std::vector<int>{MENU_STATE_DISABLED, MENU_STATE_DISABLED, MENU_STATE_DISABLED, 0,
                                      MENU_STATE_NORMAL}));
  play("c:A");
  win::set_clipboard_text("贴");
  win::headless::click(hwnd, 60, 32, win::Button::right);
  EXPECT_EQ(states, (std::vector<int>{MENU_STATE_NORMAL, MENU_STATE_NORMAL, MENU_STATE_NORMAL, 0,
                                      MENU_STATE_NORMAL}));

  // The chosen command reaches the focused edit as WM_COMMAND.
  play("c:A");
  win::send_message(hwnd, win::WM_COMMAND, EDIT_COMMAND_CUT, 0);
  EXPECT_EQ(e.text(), "");
  EXPECT_EQ(win::get_clipboard_text(), "歌词");
  win::send_message(hwnd, win::WM_COMMAND, EDIT_COMMAND_PASTE, 0);
  EXPECT_EQ(e.text(), "歌词");
  e.destroy();

  // With the clipboard full: a read-only edit offers copy and select all only, an empty
  // edit paste alone, and a password edit no menu at all.
  const struct {
    const char* name;
    int mode;
    std::string text;
    std::vector<int> states;
  } cases[] = {
      {"read-only", EDIT_MODE_READ_ONLY, "歌词", {MENU_STATE_DISABLED, MENU_STATE_NORMAL, MENU_STATE_DISABLED, 0, 0}},
      {"empty", EDIT_MODE_NORMAL, "", {MENU_STATE_DISABLED, MENU_STATE_DISABLED, 0, 0, MENU_STATE_DISABLED}},
      {"password", EDIT_MODE_PASSWORD, "pass", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextEditOptions options;
    options.text = c.text;
    options.input_mode = c.mode;
    TextEdit& edit = make_edit(options);
    focus(edit);
    play("c:A");
    states.clear();
    win::headless::click(hwnd, 60, 32, win::Button::right);
    EXPECT_EQ(states, c.states);
    edit.destroy();
  }
}

}  // namespace
}  // namespace ui
