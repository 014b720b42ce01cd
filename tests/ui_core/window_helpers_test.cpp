// The window and text helpers: framework windows made in the work area with their
// class's icons, the text the drawing layer takes, topmost windows, and the nested
// modal loop.
#include "ui_core/window_helpers.h"

#include "platform/win/headless.h"
#include "platform/win/win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace win {
inline void PrintTo(const Hwnd& h, std::ostream* os) { *os << "hwnd " << h.id; }
}  // namespace win

namespace gdi {
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
}  // namespace gdi

namespace ui {
namespace {

using namespace std::chrono_literals;
using win::Hwnd;

// Long enough never to be reached by a working system; it only keeps a broken one
// from hanging the test run.
constexpr auto NO_HANG = 30s;

// A square icon of one premultiplied colour.
win::Icon make_icon(int size, std::uint32_t argb) {
  gdi::BitmapPtr bitmap = gdi::create_dib_section(size, size);
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(bitmap->bits() + y * bitmap->stride());
    for (int x = 0; x < size; ++x) row[x] = argb;
  }
  bitmap->mark_dirty();
  return bitmap;
}

struct Seen {
  Hwnd hwnd;
  win::Msg message;
};

class WindowHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::start();
    win::headless::backend().set_work_area({0, 0, 1920, 1040});
    win::WindowClass cls;
    cls.name = UI_WINDOW_CLASS;
    cls.style = win::CS_DBLCLKS;
    cls.icon = class_icon;
    cls.proc = [this](Hwnd h, win::Msg m, win::Wparam w, win::Lparam l) -> win::Lresult {
      seen.push_back({h, m});
      if (on_message) on_message(h, m);
      return win::def_window_proc(h, m, w, l);
    };
    ASSERT_TRUE(win::register_class(cls));
  }
  void TearDown() override {
    on_message = {};
    win::shutdown();
  }

  // A shown window of the framework class that is not the modal one.
  Hwnd other_window() {
    UiWindowOptions options;
    options.x = 0;
    options.y = 0;
    options.show = true;
    return create_ui_window(options);
  }

  std::vector<win::Msg> messages_of(Hwnd hwnd) const {
    std::vector<win::Msg> out;
    for (const Seen& s : seen)
      if (s.hwnd == hwnd) out.push_back(s.message);
    return out;
  }
  int count(Hwnd hwnd, win::Msg message) const {
    int n = 0;
    for (const Seen& s : seen) n += s.hwnd == hwnd && s.message == message;
    return n;
  }

  const win::Icon class_icon = make_icon(32, 0xFF2060A0);
  std::vector<Seen> seen;
  std::function<void(Hwnd, win::Msg)> on_message;
};

// ---- Work area and window creation ------------------------------------------------------

TEST_F(WindowHelpersTest, WorkAreaIsReadAndKeptWhenTheDisplayHasNone) {
  WorkArea area{1, 2, 3, 4};
  win::headless::backend().set_work_area({-1280, 24, 0, 824});
  EXPECT_TRUE(get_work_area(area));
  EXPECT_EQ(area, (WorkArea{-1280, 24, 1280, 800}));

  win::headless::backend().set_work_area({});
  EXPECT_FALSE(get_work_area(area));
  EXPECT_EQ(area, (WorkArea{-1280, 24, 1280, 800}));
}

TEST_F(WindowHelpersTest, MissingPositionCentresAndMissingSizeIsTheDefault) {
  const struct {
    const char* name;
    gdi::Rect work_area;
    std::optional<int> x, y, width, height;
    gdi::Rect expected;
  } cases[] = {
      {"nothing given", {0, 0, 1920, 1040}, {}, {}, {}, {}, {770, 395, 1150, 645}},
      {"only the width", {0, 0, 1920, 1040}, {}, {}, 500, {}, {710, 395, 1210, 645}},
      {"only the position", {0, 0, 1920, 1040}, 10, 20, {}, {}, {10, 20, 390, 270}},
      {"odd remainder truncated", {0, 0, 1920, 1040}, {}, {}, 381, 251, {769, 394, 1150, 645}},
      {"wider than the work area: truncated toward zero", {0, 0, 1920, 1040}, {}, {}, 2001, {}, {-40, 395, 1961, 645}},
      {"work area on a monitor left of the primary", {-1280, 24, 0, 824}, {}, {}, {}, {}, {-830, 299, -450, 549}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    win::headless::backend().set_work_area(c.work_area);
    UiWindowOptions options;
    options.x = c.x;
    options.y = c.y;
    options.width = c.width;
    options.height = c.height;
    const Hwnd h = create_ui_window(options);
    ASSERT_TRUE(h);
    EXPECT_EQ(win::get_window_rect(h), c.expected);
    EXPECT_EQ(win::get_class_name(h), UI_WINDOW_CLASS);
    EXPECT_EQ(win::get_window_long(h, win::GWL_STYLE), static_cast<std::intptr_t>(UI_WINDOW_STYLE));
    EXPECT_EQ(win::get_window_long(h, win::GWL_EXSTYLE), 0);
    EXPECT_FALSE(win::is_window_visible(h));
    EXPECT_EQ(win::get_window_text(h), "");
  }
}

TEST_F(WindowHelpersTest, GivenArgumentsReachTheWindowAndShowPaintsAtOnce) {
  win::WindowClass popup_class;
  popup_class.name = "HelpersPopup";
  popup_class.proc = [this](Hwnd h, win::Msg m, win::Wparam w, win::Lparam l) {
    seen.push_back({h, m});
    return win::def_window_proc(h, m, w, l);
  };
  ASSERT_TRUE(win::register_class(popup_class));
  const Hwnd owner = other_window();

  UiWindowOptions options;
  options.parent = owner;
  options.title = "\xE6\x92\xAD\xE6\x94\xBE\xFF";  // an invalid last byte
  options.class_name = "HelpersPopup";
  options.style = win::WS_POPUP;
  options.ex_style = win::WS_EX_TOPMOST | win::WS_EX_TOOLWINDOW;
  options.show = true;
  const Hwnd h = create_ui_window(options);
  ASSERT_TRUE(h);
  EXPECT_EQ(win::get_owner(h), owner);
  EXPECT_EQ(win::get_class_name(h), "HelpersPopup");
  EXPECT_EQ(win::get_window_text(h), "\xE6\x92\xAD\xE6\x94\xBE\xEF\xBF\xBD");
  EXPECT_EQ(win::get_window_long(h, win::GWL_EXSTYLE),
            static_cast<std::intptr_t>(win::WS_EX_TOPMOST | win::WS_EX_TOOLWINDOW));
  EXPECT_TRUE(win::is_window_visible(h));
  EXPECT_EQ(win::get_active_window(), h);
  // Shown windows are painted before the call returns, not when the queue is next served.
  EXPECT_EQ(count(h, win::WM_PAINT), 1);
}

TEST_F(WindowHelpersTest, UnregisteredClassMakesNoWindow) {
  UiWindowOptions options;
  options.class_name = "NoSuchClass";
  options.show = true;
  EXPECT_FALSE(create_ui_window(options));
  EXPECT_TRUE(seen.empty());
}

// ---- Icons ------------------------------------------------------------------------------

TEST_F(WindowHelpersTest, NewWindowTakesItsClassIconsAsItsOwn) {
  const Hwnd h = create_ui_window();
  ASSERT_TRUE(h);
  for (const win::Wparam size : {win::ICON_SMALL, win::ICON_BIG}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(win::icon_from_id(win::send_message(h, win::WM_GETICON, size, 0)), class_icon);
  }
  EXPECT_EQ(win::headless::backend().icons[h], class_icon);
}

TEST_F(WindowHelpersTest, WindowIconFallsBackToTheClassIcon) {
  const Hwnd plain = win::create_window(0, UI_WINDOW_CLASS, "", win::WS_POPUP, 0, 0, 10, 10);
  ASSERT_EQ(win::send_message(plain, win::WM_GETICON, win::ICON_BIG, 0), 0);
  EXPECT_EQ(window_icon(plain, true), class_icon);
  EXPECT_EQ(window_icon(plain, false), class_icon);

  const win::Icon own = make_icon(16, 0xFFFF0000);
  win::send_message(plain, win::WM_SETICON, win::ICON_SMALL, win::icon_id(own));
  EXPECT_EQ(window_icon(plain, false), own);
  EXPECT_EQ(window_icon(plain, true), class_icon);

  EXPECT_EQ(window_icon(Hwnd{987654}, true), nullptr);
}

TEST_F(WindowHelpersTest, ClassWithoutIconsLeavesTheWindowWithout) {
  win::WindowClass bare;
  bare.name = "HelpersBare";
  ASSERT_TRUE(win::register_class(bare));
  UiWindowOptions options;
  options.class_name = "HelpersBare";
  const Hwnd h = create_ui_window(options);
  ASSERT_TRUE(h);
  EXPECT_EQ(win::send_message(h, win::WM_GETICON, win::ICON_BIG, 0), 0);
  EXPECT_EQ(window_icon(h, false), nullptr);
  EXPECT_EQ(win::headless::backend().icons.count(h), 0u);
}

// ---- Text for the drawing layer -----------------------------------------------------------

TEST(TextToUtf16Test, TextBecomesWellFormedUtf8) {
  const std::string play = "\xE6\x92\xAD\xE6\x94\xBE";  // 播放
  const struct {
    const char* name;
    std::string text;
    int code_page;
    std::string expected;
  } cases[] = {
      {"empty", "", CP_ACP, ""},
      {"program text", play + " list", CP_ACP, play + " list"},
      {"program text, UTF-8 named", play, CP_UTF8, play},
      {"invalid byte", "ab\xFF" "cd", CP_ACP, "ab\xEF\xBF\xBD" "cd"},
      {"character cut off by the end", "x\xE4\xB8", CP_ACP, "x\xEF\xBF\xBD"},
      {"zero byte kept", std::string("a\0b", 3), CP_ACP, std::string("a\0b", 3)},
      {"GBK bytes", "\xB2\xA5\xB7\xC5 list", CODE_PAGE_GBK, play + " list"},
      {"GBK pair with a bad trail byte loses only its lead byte", "\xB2\xA5\xB7 a", CODE_PAGE_GBK,
       "\xE6\x92\xAD\xEF\xBF\xBD a"},
      {"unknown code page", "abc", 1234, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_to_utf16(c.text, c.code_page), c.expected);
  }
}

TEST(TextToUtf16Test, InverseWritesTheCodePage) {
  const struct {
    const char* name;
    std::string drawing_text;
    int code_page;
    std::string expected;
  } cases[] = {
      {"program text", "\xE6\x92\xAD", CP_ACP, "\xE6\x92\xAD"},
      {"invalid byte repaired", "a\xFF", CP_UTF8, "a\xEF\xBF\xBD"},
      {"GBK", "\xE6\x92\xAD\xE6\x94\xBE", CODE_PAGE_GBK, "\xB2\xA5\xB7\xC5"},
      {"character Big5 lacks", "\xF0\x9F\x98\x80", CODE_PAGE_BIG5, "?"},
      {"unknown code page", "abc", 1234, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_from_utf16(c.drawing_text, c.code_page), c.expected);
  }
  const std::string sound = "\xE8\x81\xB2\xE9\x9F\xB3 ok";  // 聲音 ok
  EXPECT_EQ(text_to_utf16(text_from_utf16(sound, CODE_PAGE_BIG5), CODE_PAGE_BIG5), sound);
}

// ---- Topmost ------------------------------------------------------------------------------

TEST_F(WindowHelpersTest, TopmostWindowStaysAboveLaterWindowsWithoutMoving) {
  UiWindowOptions options;
  options.x = 100;
  options.y = 100;
  options.show = true;
  const Hwnd top = create_ui_window(options);
  ASSERT_TRUE(set_topmost(top));
  EXPECT_EQ(win::get_window_rect(top), (gdi::Rect{100, 100, 480, 350}));
  EXPECT_TRUE(win::get_window_long(top, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST);
  EXPECT_TRUE(win::headless::backend().topmost_windows[top]);

  const Hwnd later = create_ui_window(options);  // shown after it, at the same place
  EXPECT_EQ(win::window_from_point({200, 200}), top);
  win::set_window_pos(later, win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  EXPECT_EQ(win::window_from_point({200, 200}), top);

  EXPECT_FALSE(set_topmost(Hwnd{987654}));
}

// ---- The modal loop -----------------------------------------------------------------------

// Fires a closure on the UI thread if the test has not ended long after it should
// have, and records that it had to: a loop that should have ended by itself fails the
// test instead of hanging it.
class Rescue {
 public:
  explicit Rescue(std::function<void()> rescue)
      : thread_([this, rescue = std::move(rescue)](std::stop_token stop) {
          std::mutex mutex;
          std::unique_lock lock(mutex);
          std::condition_variable_any().wait_for(lock, stop, NO_HANG, [] { return false; });
          if (stop.stop_requested()) return;
          needed_ = true;
          win::post_task(rescue);
        }) {}
  bool needed() const { return needed_; }

 private:
  std::atomic<bool> needed_{false};
  std::jthread thread_;
};

// Runs the modal loop; one that does not end by itself is ended after NO_HANG by
// destroying its window, and the test fails.
void run_modal_loop_or_rescue(Hwnd modal) {
  Rescue rescue([modal] { win::destroy_window(modal); });
  run_modal_loop(modal);
  EXPECT_FALSE(rescue.needed()) << "the modal loop did not end by itself";
}

// Input for other windows is dropped, everything else is dispatched; the loop's own
// window gets its input.
TEST_F(WindowHelpersTest, ModalLoopDropsOnlyTheInputOfOtherWindows) {
  const Hwnd other = other_window();
  const Hwnd modal = create_ui_window();
  constexpr win::Msg WM_INPUT = 0x00FF, WM_SYSDEADCHAR = 0x0107, WM_XBUTTONDBLCLK = 0x020D, WM_MOUSEHWHEEL = 0x020E;
  const struct {
    const char* name;
    bool to_modal;
    win::Msg message;
    bool dispatched;
  } cases[] = {
      {"raw input", false, WM_INPUT, false},
      {"key down", false, win::WM_KEYDOWN, false},
      {"character", false, win::WM_CHAR, false},
      {"system key", false, win::WM_SYSKEYDOWN, false},
      {"last keyboard message", false, WM_SYSDEADCHAR, false},
      {"past the keyboard messages", false, WM_SYSDEADCHAR + 1, true},
      {"mouse move", false, win::WM_MOUSEMOVE, false},
      {"button press", false, win::WM_LBUTTONDOWN, false},
      {"wheel", false, win::WM_MOUSEWHEEL, false},
      {"last mouse message", false, WM_XBUTTONDBLCLK, false},
      {"horizontal wheel", false, WM_MOUSEHWHEEL, true},
      {"non-client press", false, win::WM_NCLBUTTONDOWN, true},
      {"program message", false, win::WM_USER, true},
      {"key down of the modal window", true, win::WM_KEYDOWN, true},
      {"button press of the modal window", true, win::WM_LBUTTONDOWN, true},
  };
  for (const auto& c : cases) {
    // wParam 0 (HTNOWHERE) keeps the non-client press from starting a drag.
    ASSERT_TRUE(win::post_message(c.to_modal ? modal : other, c.message, 0, 0));
  }
  // The user's own key and click in the other window.
  win::set_focus(other);
  win::input::key('A', true, "a");
  win::input::mouse_button(other, {5, 5}, win::Button::left, true);
  win::post_task([modal] { win::destroy_window(modal); });

  run_modal_loop_or_rescue(modal);

  EXPECT_FALSE(win::is_window(modal));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(count(c.to_modal ? modal : other, c.message), c.dispatched ? 1 : 0);
  }
}

// Other windows keep painting and their timers keep running; posted closures run.
TEST_F(WindowHelpersTest, ModalLoopKeepsPaintingTimersAndTasksGoing) {
  const Hwnd other = other_window();
  const Hwnd modal = create_ui_window(UiWindowOptions{.show = true});
  win::pump_messages();
  seen.clear();
  bool task_ran = false;
  win::invalidate_window(other);
  win::post_task([&] {
    task_ran = true;
    win::headless::backend().set_now(win::now() + 100ms);  // the timer falls due
  });
  win::set_timer(other, 7, 100);
  // The timer's message ends the loop, after painting: it comes last.
  on_message = [modal](Hwnd, win::Msg m) {
    if (m == win::WM_TIMER) win::destroy_window(modal);
  };

  run_modal_loop_or_rescue(modal);

  EXPECT_TRUE(task_ran);
  EXPECT_EQ(count(other, win::WM_PAINT), 1);
  EXPECT_EQ(count(other, win::WM_TIMER), 1);
  EXPECT_FALSE(win::is_window(modal));
  EXPECT_TRUE(win::is_window(other));
}

// Messages sent by other threads are served while the loop waits, and one that
// destroys the loop's window ends the loop although nothing is posted afterwards.
TEST_F(WindowHelpersTest, ModalLoopServesOtherThreadsAndEndsWhenOneClosesItsWindow) {
  const Hwnd other = other_window();
  const Hwnd modal = create_ui_window();
  win::pump_messages();
  std::atomic<bool> answered = false;
  std::jthread worker([&] {
    answered = win::send_message(other, win::WM_USER + 1, 0, 0) == 0;
    win::send_message(modal, win::WM_CLOSE, 0, 0);
  });

  run_modal_loop_or_rescue(modal);

  worker.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(count(other, win::WM_USER + 1), 1);
  EXPECT_FALSE(win::is_window(modal));
}

// A quit during the modal loop ends it with its window destroyed, and still ends the
// program's own loop with the exit code.
TEST_F(WindowHelpersTest, QuitEndsModalLoopDestroysItsWindowAndReachesTheOuterLoop) {
  const Hwnd modal = create_ui_window(UiWindowOptions{.show = true});
  bool modal_gone_on_return = false;
  bool quit_pending_on_return = false;
  win::post_task([&] {
    run_modal_loop(modal);
    modal_gone_on_return = !win::is_window(modal);
    quit_pending_on_return = win::quit_requested() && win::quit_exit_code() == 7;
  });
  win::post_task([] { win::post_quit_message(7); });  // dispatched by the modal loop

  Rescue rescue([] { win::post_quit_message(-1); });
  EXPECT_EQ(win::run_message_loop(), 7);
  EXPECT_FALSE(rescue.needed()) << "the quit never reached the outer loop";
  EXPECT_TRUE(modal_gone_on_return);
  EXPECT_TRUE(quit_pending_on_return);
  EXPECT_EQ(count(modal, win::WM_DESTROY), 1);
  EXPECT_FALSE(win::quit_requested());  // the outer loop consumed it
}

}  // namespace
}  // namespace ui
