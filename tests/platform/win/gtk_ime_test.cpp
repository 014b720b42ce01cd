// The input method and the clipboard of the GTK display on a real X server (Xvfb):
// the window's GtkIMContext reaching the focused window as composition messages, and
// clipboard text crossing the X server to and from another client.
#include "platform/win/clipboard.h"
#include "platform/win/ime.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/gtk_display.h"  // after gtest: X11 defines macros like None
#include "support/x11_clipboard.h"

namespace {

using win::Hwnd;
using namespace test_support;

// A composition message with the text its lParam names, read while it is handled;
// or a WM_CHAR with its character in place of the lParam.
struct Composition {
  win::Msg message;
  win::Lparam l;
  std::string text;
  bool operator==(const Composition&) const = default;
};

void PrintTo(const Composition& c, std::ostream* os) {
  *os << "{0x" << std::hex << c.message << ", 0x" << c.l << std::dec << ", \"" << c.text << "\"}";
}

class GtkImeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display_.start());
    win::WindowClass cls;
    cls.name = "GtkImeTest";
    cls.proc = [this](Hwnd h, win::Msg m, win::Wparam w, win::Lparam l) -> win::Lresult {
      if (m == win::WM_IME_COMPOSITION) {
        const auto index = (l & win::GCS_RESULTSTR) ? win::GCS_RESULTSTR : win::GCS_COMPSTR;
        log_.push_back({m, l, win::imm_composition_text(win::imm_get_context(h), index)});
      } else if (m == win::WM_IME_STARTCOMPOSITION || m == win::WM_IME_ENDCOMPOSITION || m == win::WM_CHAR) {
        log_.push_back({m, m == win::WM_CHAR ? w : 0, {}});
      }
      return win::def_window_proc(h, m, w, l);
    };
    ASSERT_TRUE(win::register_class(cls));
    window_ = win::create_window(win::WS_EX_NOACTIVATE, "GtkImeTest", "", win::WS_POPUP, 620, 320, 160, 60);
    win::show_window(window_, win::SW_SHOW);
    ASSERT_TRUE(win::wait_pumping([&] { return display_.gdk_window(window_) != nullptr; }, PATIENCE));
    win::set_focus(window_);
  }

  void send_key(KeySym key, guint state, GdkEventType type) { display_.send_key(window_, key, state, type); }
  void type_key(KeySym key, guint state = 0) {
    send_key(key, state, GDK_KEY_PRESS);
    send_key(key, state, GDK_KEY_RELEASE);
  }
  std::vector<Composition> compositions() const {
    std::vector<Composition> out;
    for (const auto& c : log_)
      if (c.message == win::WM_IME_COMPOSITION) out.push_back(c);
    return out;
  }

  Hwnd window_;
  std::vector<Composition> log_;
  GtkDisplay display_;  // last: shut down first, while the window procedure's log lives
};

TEST_F(GtkImeTest, CommittedTextReachesTheFocusedWindowWhileItsContextIsOn) {
  GtkIMContext* im = display_.backend().im_context(window_);
  ASSERT_NE(im, nullptr);
  g_signal_emit_by_name(im, "commit", "周杰伦");
  win::pump_messages();
  const std::vector<Composition> expected{{win::WM_IME_STARTCOMPOSITION, 0, {}},
                                          {win::WM_IME_COMPOSITION, win::GCS_RESULTSTR, "周杰伦"},
                                          {win::WM_CHAR, 0x5468, {}},
                                          {win::WM_CHAR, 0x6770, {}},
                                          {win::WM_CHAR, 0x4F26, {}},
                                          {win::WM_IME_ENDCOMPOSITION, 0, {}}};
  EXPECT_EQ(log_, expected);

  // Off, as a password edit turns it: the input method's text goes nowhere, and keys
  // go past it as plain keys.
  log_.clear();
  const win::Himc own = win::imm_associate_context(window_, {});
  g_signal_emit_by_name(im, "commit", "密码");
  type_key(XK_a);
  win::pump_messages();
  EXPECT_EQ(log_, (std::vector<Composition>{{win::WM_CHAR, 'a', {}}}));

  log_.clear();
  win::imm_associate_context(window_, own);
  g_signal_emit_by_name(im, "commit", "歌");
  win::pump_messages();
  EXPECT_EQ(compositions(), (std::vector<Composition>{{win::WM_IME_COMPOSITION, win::GCS_RESULTSTR, "歌"}}));
}

// GTK's own simple input method: Control+Shift+U, a code point in hex, Space. Its
// pre-edit and its result reach the window; the keys it took are not typed.
TEST_F(GtkImeTest, KeysTheInputMethodTakesBecomeAComposition) {
  GtkIMContext* im = display_.backend().im_context(window_);
  gtk_im_multicontext_set_context_id(GTK_IM_MULTICONTEXT(im), "gtk-im-context-simple");
  const guint both = GDK_CONTROL_MASK | GDK_SHIFT_MASK;
  send_key(XK_Control_L, 0, GDK_KEY_PRESS);
  send_key(XK_Shift_L, GDK_CONTROL_MASK, GDK_KEY_PRESS);
  type_key(XK_u, both);
  send_key(XK_Shift_L, both, GDK_KEY_RELEASE);
  send_key(XK_Control_L, GDK_CONTROL_MASK, GDK_KEY_RELEASE);
  for (const KeySym digit : {XK_4, XK_e, XK_2, XK_d}) type_key(digit);
  type_key(XK_space);
  win::pump_messages();
  constexpr win::Lparam PREEDIT = win::GCS_COMPSTR | win::GCS_CURSORPOS;
  const std::vector<Composition> expected{{win::WM_IME_STARTCOMPOSITION, 0, {}},
                                          {win::WM_IME_COMPOSITION, PREEDIT, "u"},
                                          {win::WM_IME_COMPOSITION, PREEDIT, "u4"},
                                          {win::WM_IME_COMPOSITION, PREEDIT, "u4e"},
                                          {win::WM_IME_COMPOSITION, PREEDIT, "u4e2"},
                                          {win::WM_IME_COMPOSITION, PREEDIT, "u4e2d"},
                                          {win::WM_IME_COMPOSITION, win::GCS_RESULTSTR, "中"},
                                          {win::WM_CHAR, 0x4E2D, {}},
                                          {win::WM_IME_ENDCOMPOSITION, 0, {}}};
  EXPECT_EQ(log_, expected);
}

TEST_F(GtkImeTest, TheCaretIsWhereTheInputMethodShowsItsCandidates) {
  ASSERT_TRUE(win::create_caret(window_, 1, 18));
  ASSERT_TRUE(win::set_caret_pos(37, 9));
  EXPECT_EQ(display_.backend().im_cursor_location(window_), (gdi::Rect{37, 9, 38, 27}));
}

TEST_F(GtkImeTest, ClipboardTextCrossesTheXServer) {
  OtherClient other;
  ASSERT_TRUE(other);

  ASSERT_TRUE(win::set_clipboard_text("晴天\r\n七里香"));
  EXPECT_EQ(other.read(), "晴天\n七里香");  // the desktop's line breaks

  other.offer_utf8_bytes("稻香\xFF\xC0!\n晴天");
  EXPECT_TRUE(win::has_clipboard_text());
  EXPECT_EQ(win::get_clipboard_text(), "稻香\uFFFD\uFFFD!\r\n晴天");

  win::empty_clipboard();
  EXPECT_FALSE(win::has_clipboard_text());
  EXPECT_EQ(win::get_clipboard_text(), "");
}

}  // namespace
