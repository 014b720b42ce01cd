// The text edit with untrusted and awkward text: a megabyte pasted, a line of a hundred
// thousand characters, invalid UTF-8, NUL bytes and lone CRs; and change handlers that
// set the text again or end the edit.
#include "text_edit_fixture.h"

#include "platform/win/clipboard.h"
#include "platform/win/ime.h"

#include <string>

namespace ui {
namespace {

class TextEditSafetyTest : public zuvo_test::TextEditFixture {};

// Whether the caret stands on a character boundary of its line.
bool caret_on_boundary(const TextEdit& e) {
  const std::string line = e.model().line_text(e.caret_line());
  const std::size_t offset = text::char_index_to_byte_offset(line, e.caret_column());
  return offset <= line.size() && text::is_char_boundary(line, offset);
}

TEST_F(TextEditSafetyTest, HugeTextsStayResponsive) {
  // A single line of 100,000 Chinese characters, then keys at its end and start.
  std::string long_line;
  for (int i = 0; i < 100000; ++i) long_line += i % 7 ? "歌" : "a";
  TextEdit& single = focused_edit("");
  win::set_clipboard_text(long_line);
  play("c:V|k:END|t:x|k:HOME|k:DELETE|s:END|c:C|k:LEFT|k:BACK");
  // x added; the "a" at the start, then the character before the end removed.
  EXPECT_EQ(single.model().length(), static_cast<int>(long_line.size()) + 1 - 1 - 3);
  EXPECT_EQ(win::get_clipboard_text().size(), long_line.size());
  EXPECT_TRUE(caret_on_boundary(single));
  const int last = static_cast<int>(single.current_rect().x + single.current_rect().width - 6);
  win::headless::click(hwnd, last, 32);
  win::headless::double_click(hwnd, last, 32);
  EXPECT_TRUE(caret_on_boundary(single));

  // A megabyte of lines pasted into a multi-line edit, then edited in its middle.
  std::string many;
  while (many.size() < (1u << 20)) many += "第一行歌词 lyrics\r\n";
  TextEdit& big = focused_multi_line_edit("", {20, 50, 200, 100});
  win::set_clipboard_text(many);
  play("c:V|k:UP|k:UP|t:歌|k:RETURN|k:BACK|c:A|c:C");
  EXPECT_EQ(big.text().size(), many.size() + 3);
  EXPECT_EQ(win::get_clipboard_text().size(), many.size() + 3);
}

TEST_F(TextEditSafetyTest, InvalidBytesNulsAndLoneCarriageReturns) {
  TextEdit& e = focused_multi_line_edit("", {20, 50, 200, 100});
  // Invalid UTF-8 becomes U+FFFD, a NUL ends the text, a lone CR is an ordinary
  // character and a lone LF goes.
  e.text(std::string("a\xFF\xC3(b\rc\nd\0tail", 13));
  EXPECT_EQ(e.text(), "a\xEF\xBF\xBD\xEF\xBF\xBD(b\rcd");
  EXPECT_EQ(e.model().line_count(), 1);
  // The caret walks the line one whole character at a time.
  for (int i = 0; i < 10; ++i) {
    play("k:RIGHT");
    EXPECT_TRUE(caret_on_boundary(e));
  }
  play("k:HOME|k:RIGHT|k:DELETE");
  EXPECT_EQ(e.text(), "a\xEF\xBF\xBD(b\rcd");
  win::set_clipboard_text(std::string("x\0y", 3));
  play("c:V");
  EXPECT_EQ(e.text(), "ax\xEF\xBF\xBD(b\rcd");
}

TEST_F(TextEditSafetyTest, ChangeHandlersMaySetTheTextOrEndTheEdit) {
  TextEdit& e = focused_edit("");
  int calls = 0;
  // A handler that keeps the text upper-case sets it once more from inside the event.
  e.set_change_handler([&](ControlBase*, ControlBase*) {
    if (++calls > 10) return;
    if (e.text() == "ab") e.text("AB", true);
  });
  play("t:ab");
  EXPECT_EQ(e.text(), "AB");
  EXPECT_EQ(e.caret_column(), 2);
  play("t:c");
  EXPECT_EQ(e.text(), "ABc");

  // A handler that frees the edit, on each kind of change: nothing touches it
  // afterwards.
  const std::string scripts[] = {"t:x", "k:BACK", "k:DELETE", "c:X", "c:V", "k:RETURN", "ime"};
  for (const std::string& script : scripts) {
    SCOPED_TRACE(script);
    TextEditOptions options;
    options.text = "歌词";
    options.multi_line = true;
    edits.push_back(std::make_unique<TextEdit>());
    TextEdit& doomed = *edits.back();
    ASSERT_EQ(doomed.create(hwnd, 20, 60, 160, 40, options), &doomed);
    focus(doomed);
    play("k:END|s:LEFT");
    win::set_clipboard_text("贴");
    bool freed = false;
    doomed.set_change_handler([&](ControlBase*, ControlBase* edit) {
      std::erase_if(edits, [&](const auto& e) { return e.get() == edit; });
      freed = true;
    });
    if (script == "ime")
      win::input::ime_commit(hwnd, "输入");
    else
      play(script);
    win::pump_messages();
    EXPECT_TRUE(freed);
  }
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// A click lands on the character under it wherever the view is scrolled to, and on a
// wrapped line's lower rows.
TEST_F(TextEditSafetyTest, ClicksHitTheCharacterUnderThemInScrolledAndWrappedViews) {
  std::string line;
  for (int i = 0; i < 60; ++i) line += i % 2 ? "歌" : "词";
  TextEdit& single = focused_edit(line);
  play("k:END");
  ASSERT_LT(single.scroll_x(), 0);
  const RectF c = single.current_rect();
  for (const int dx : {30, 70, 110}) {
    SCOPED_TRACE(dx);
    const int x = int(c.x) + dx;
    win::headless::click(single.window(), x, int(c.y + c.height / 2));
    EXPECT_TRUE(caret_on_boundary(single));
    EXPECT_NEAR(c.x + single.caret_rect().x, x, 8);  // within half a character
  }

  TextEditOptions wrapped;
  wrapped.multi_line = true;
  wrapped.layout_mode = LAYOUT_MODE_WRAP;
  wrapped.text = line + "\r\n下一行";
  TextEdit& w = make_edit(wrapped, {20, 60, 160, 120});
  focus(w);
  const RectF r = w.current_rect();
  const RectF first = w.model().line_rect(1);
  ASSERT_GT(first.height, float(w.model().line_height()));  // wrapped in rows
  const int y = int(r.y + w.view_rect().y + first.height - w.model().line_height() / 2);
  win::headless::click(w.window(), int(r.x + 60), y);
  EXPECT_EQ(w.caret_line(), 1);
  EXPECT_GT(w.caret_column(), 10);  // a later row
  EXPECT_NEAR(r.x + w.caret_rect().x, r.x + 60, 8);
  EXPECT_NEAR(r.y + w.caret_rect().y + w.caret_rect().height / 2, y, w.model().line_height());
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// A lone CR (or another character the text layout breaks rows at) is an ordinary
// character of its line: the line stays one row high and the caret walks along it.
TEST_F(TextEditSafetyTest, ALoneCarriageReturnStaysInItsRow) {
  for (const bool multi_line : {false, true}) {
    SCOPED_TRACE(multi_line);
    const std::string text = "ab\rc\u2028d\ve\u2029f\fg\u0085h";
    TextEdit& e = multi_line ? focused_multi_line_edit(text, {20, 60, 160, 80}) : focused_edit(text);
    ASSERT_EQ(e.model().line_count(), 1);
    play("k:HOME");
    const RectF start = e.caret_rect();
    float x = start.x;
    for (int i = 0; i < 14; ++i) {
      play("k:RIGHT");
      EXPECT_EQ(e.caret_rect().y, start.y) << i;
      EXPECT_GE(e.caret_rect().x, x) << i;
      x = e.caret_rect().x;
    }
    EXPECT_GT(x, start.x + 4 * float(e.model().char_width()) / 2);
    save_window_png(hwnd, multi_line ? "text_edit_cr_multi.png" : "text_edit_cr_single.png");
    e.destroy();
  }
}

}  // namespace
}  // namespace ui
