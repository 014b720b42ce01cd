// The host window's procedure: the message hook, closing, and the sizes it asks for.
#include "ui_fixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace zuvo_test {
namespace {

using HostWindowCore = UiFixture;

TEST_F(HostWindowCore, HookAnsweringMinusOneChangesNothing) {
  ProbeControl& button = make_control(hwnd, {10, 10, 50, 30});
  std::vector<win::Msg> hooked;
  host.set_message_hook([&](win::Hwnd, win::Msg m, win::Wparam, win::Lparam) -> win::Lresult {
    hooked.push_back(m);
    return -1;
  });

  win::headless::click(hwnd, 20, 20);
  EXPECT_EQ(button.count(ui::UIM_CLICK), 1);
  EXPECT_EQ(button.count(win::WM_LBUTTONDOWN), 1);

  win::send_message(hwnd, win::WM_CLOSE, 0, 0);
  EXPECT_FALSE(win::is_window(hwnd));
  EXPECT_EQ(button.handle(), nullptr);
  EXPECT_NE(std::find(hooked.begin(), hooked.end(), win::WM_CLOSE), hooked.end());
}

TEST_F(HostWindowCore, HookAnsweringZeroForCloseKeepsTheWindowOpen) {
  ProbeControl& button = make_control(hwnd, {10, 10, 50, 30});
  host.set_message_hook([](win::Hwnd, win::Msg m, win::Wparam, win::Lparam) -> win::Lresult {
    return m == win::WM_CLOSE ? 0 : -1;
  });

  EXPECT_EQ(win::send_message(hwnd, win::WM_CLOSE, 0, 0), 0);
  win::pump_messages();
  EXPECT_TRUE(win::is_window(hwnd));
  EXPECT_TRUE(win::is_window_visible(hwnd));
  EXPECT_EQ(button.handle(), &button);
  EXPECT_EQ(class_count(win::WM_CLOSE), 0);
}

TEST_F(HostWindowCore, CloseHidesAndDestroysTheWindowAndItsControls) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 30});
  ProbeControl& child = make_control(&a, {12, 12, 10, 10});
  ProbeControl& b = make_control(hwnd, {70, 10, 50, 30});
  win::headless::click(hwnd, 80, 20);  // b has the focus and the hover
  ASSERT_EQ(host.focused_control, &b);

  win::send_message(hwnd, win::WM_CLOSE, 0, 0);

  EXPECT_FALSE(win::is_window(hwnd));
  EXPECT_EQ(class_count(win::WM_SHOWWINDOW, 0), 1);  // hidden on the way
  for (ProbeControl* c : {&a, &child, &b}) {
    EXPECT_EQ(c->handle(), nullptr) << c->name;
    EXPECT_EQ(c->count(win::WM_DESTROY), 1) << c->name;
  }
  EXPECT_EQ(host.first_control, nullptr);
  EXPECT_EQ(host.last_control, nullptr);
  EXPECT_EQ(host.focused_control, nullptr);
  EXPECT_EQ(host.hovered_control, nullptr);
  EXPECT_EQ(ui::host_of_window(hwnd), nullptr);
}

TEST_F(HostWindowCore, AttachServesOneWindowAtATime) {
  const win::Hwnd second =
      win::create_window(0, "TestHost", "second", win::WS_OVERLAPPEDWINDOW, 0, 0, WIDTH, HEIGHT);
  EXPECT_FALSE(host.attach(win::Hwnd{}, with_caption(0)));
  EXPECT_FALSE(host.attach(hwnd, with_caption(0)));
  EXPECT_FALSE(host.attach(second, with_caption(0)));
  EXPECT_EQ(ui::host_of_window(second), nullptr);

  // Once its window is gone the host may serve another one.
  win::send_message(hwnd, win::WM_CLOSE, 0, 0);
  ASSERT_TRUE(host.attach(second, with_caption(0)));
  EXPECT_EQ(ui::host_of_window(second), &host);
  ProbeControl& c = make_control(second, {10, 10, 20, 20});
  EXPECT_EQ(c.host(), &host);
}

class DestroyWithHook : public UiFixture, public ::testing::WithParamInterface<win::Lresult> {};

// However the hook answers WM_DESTROY, the host lets go of the window and its controls.
TEST_P(DestroyWithHook, TearsTheHostDown) {
  const win::Lresult answer = GetParam();
  ProbeControl& button = make_control(hwnd, {10, 10, 50, 30});
  host.set_message_hook([answer](win::Hwnd, win::Msg m, win::Wparam, win::Lparam) -> win::Lresult {
    return m == win::WM_DESTROY ? answer : -1;
  });
  win::headless::click(hwnd, 20, 20);
  ASSERT_EQ(host.focused_control, &button);

  win::destroy_window(hwnd);

  EXPECT_EQ(button.handle(), nullptr);
  EXPECT_EQ(button.count(win::WM_DESTROY), 1);
  EXPECT_EQ(host.first_control, nullptr);
  EXPECT_EQ(host.focused_control, nullptr);
  EXPECT_EQ(host.hovered_control, nullptr);
  EXPECT_EQ(host.hwnd, win::Hwnd{});
  // The window's own procedure sees the message only when the hook let it pass.
  EXPECT_EQ(class_count(win::WM_DESTROY), answer == -1 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(HostWindowCore, DestroyWithHook, ::testing::Values(0, -1),
                         [](const auto& info) { return info.param == -1 ? "HookPasses" : "HookAnswers"; });

TEST_F(HostWindowCore, ReattachedHostStartsAfresh) {
  ui::HostWindow reused;
  ui::AttachOptions first_options = with_caption(ui::CAPTION_CLOSE);
  first_options.skin_source_window = hwnd;
  const win::Hwnd first = open_window(reused, first_options);
  make_control(first, {10, 10, 50, 30});
  win::headless::move_mouse(first, 20, 20);  // arms the mouse-leave tracking there
  win::send_message(first, win::WM_CLOSE, 0, 0);
  ASSERT_FALSE(win::is_window(first));

  const win::Hwnd second = open_window(reused);
  EXPECT_EQ(reused.skin_source_window, win::Hwnd{});
  ProbeControl& c = make_control(second, {10, 10, 50, 30});
  win::headless::move_mouse(second, 20, 20);
  ASSERT_EQ(reused.hovered_control, &c);

  win::headless::leave(second);

  EXPECT_EQ(c.count(ui::UIM_MOUSE_LEAVE), 1);
  EXPECT_EQ(reused.hovered_control, nullptr);
}

struct AttachStyleCase {
  const char* name;
  std::uint32_t style;
  std::optional<bool> resizable;
  std::optional<int> layered_alpha;
  std::uint32_t set;      // style bits the window has afterwards
  std::uint32_t cleared;  // style bits it has not
  bool layered;
};

void PrintTo(const AttachStyleCase& c, std::ostream* os) { *os << c.name; }

class AttachStyle : public UiFixture, public ::testing::WithParamInterface<AttachStyleCase> {};

// Without a caption the window becomes a frameless popup without a system menu or
// caption boxes; the border stays only for a resizable window.
TEST_P(AttachStyle, WithoutCaptionMakesAFramelessPopup) {
  const AttachStyleCase& t = GetParam();
  const win::Hwnd h = win::create_window(0, "TestHost", "styled", t.style, 0, 0, WIDTH, HEIGHT);
  ui::AttachOptions options = with_caption(0);
  options.resizable = t.resizable;
  options.layered_alpha = t.layered_alpha;
  ui::HostWindow styled;
  ASSERT_TRUE(styled.attach(h, options));

  const auto style = static_cast<std::uint32_t>(win::get_window_long(h, win::GWL_STYLE));
  const auto ex_style = static_cast<std::uint32_t>(win::get_window_long(h, win::GWL_EXSTYLE));
  EXPECT_EQ(style & t.set, t.set);
  EXPECT_EQ(style & t.cleared, 0u);
  EXPECT_EQ((ex_style & win::WS_EX_LAYERED) != 0, t.layered);
}

constexpr std::uint32_t NO_MENU = win::WS_OVERLAPPEDWINDOW & ~win::WS_SYSMENU;
constexpr std::uint32_t BOXES_AND_FRAME =
    win::WS_SYSMENU | win::WS_MINIMIZEBOX | win::WS_MAXIMIZEBOX | win::WS_DLGFRAME | win::WS_BORDER;

INSTANTIATE_TEST_SUITE_P(
    HostWindowCore, AttachStyle,
    ::testing::Values(
        AttachStyleCase{"ResizableKeepsItsBorder", NO_MENU, {}, {}, win::WS_POPUP | win::WS_THICKFRAME, BOXES_AND_FRAME,
                        false},
        AttachStyleCase{"NotResizable", NO_MENU, false, {}, win::WS_POPUP, BOXES_AND_FRAME | win::WS_THICKFRAME, false},
        AttachStyleCase{"WithoutThickFrame", NO_MENU & ~win::WS_THICKFRAME, {}, {}, win::WS_POPUP,
                        BOXES_AND_FRAME | win::WS_THICKFRAME, false},
        AttachStyleCase{"Layered", NO_MENU, false, 200, win::WS_POPUP, BOXES_AND_FRAME | win::WS_THICKFRAME, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostWindowCore, RenderFromAWorkerRunsOnTheUiThread) {
  ProbeControl& c = make_control(hwnd, {10, 10, 30, 30});
  ASSERT_TRUE(run_worker_while_pumping([&] { host.render(); }));

  ASSERT_EQ(c.count(ui::UIM_BACKGROUND_CHANGED), 1);
  EXPECT_EQ(c.last(ui::UIM_BACKGROUND_CHANGED).thread, std::this_thread::get_id());
  EXPECT_EQ(win::headless::pixel(hwnd, 20, 20), c.colour);
}

// While the window is busy nothing is composed or shown; what was asked for meanwhile
// is composed once it is free again.
TEST_F(HostWindowCore, AreasAskedForWhileBusyAreComposedAfterwards) {
  ProbeControl& moved = make_control(hwnd, {10, 10, 30, 30}, "moved");
  ProbeControl& repainted = make_control(hwnd, {100, 10, 30, 30}, "repainted");
  host.render();
  const std::uint32_t background = win::headless::pixel(hwnd, 110, 80);
  const gdip::Argb old_colour = repainted.colour;
  const auto shows = [&](int x, int y) { return win::headless::pixel(hwnd, x, y); };

  host.set_busy(true);
  moved.move(100, 70);
  repainted.colour = 0xFF2040D0;
  repainted.repaint();
  repainted.invalidate();
  win::pump_messages();

  EXPECT_EQ(shows(20, 20), moved.colour);
  EXPECT_EQ(shows(110, 80), background);
  EXPECT_EQ(shows(110, 20), old_colour);

  host.set_busy(false);

  EXPECT_EQ(shows(20, 20), background);
  EXPECT_EQ(shows(110, 80), moved.colour);
  EXPECT_EQ(shows(110, 20), repainted.colour);
}

struct MinMaxCase {
  const char* name;
  std::optional<int> caption_flags;
  win::Point min_track;
};

void PrintTo(const MinMaxCase& c, std::ostream* os) { *os << c.name; }

class MinTrackSize : public UiFixture, public ::testing::WithParamInterface<MinMaxCase> {};

TEST_P(MinTrackSize, FollowsTheCaptionButtons) {
  ui::HostWindow other;
  const win::Hwnd h = open_window(other, with_caption(GetParam().caption_flags));
  win::MinMaxInfo info{};
  EXPECT_EQ(win::send_message(h, win::WM_GETMINMAXINFO, 0, reinterpret_cast<win::Lparam>(&info)), 0);
  EXPECT_EQ(info.min_track_size, GetParam().min_track);
  // Maximized, the window's own frame margin lies outside the work area (1280 x 800).
  EXPECT_EQ(info.max_size, (win::Point{1294, 814}));
  EXPECT_EQ(info.max_position, (win::Point{-7, -7}));
}

// Attach always adds the shadow bit, so a window attached without a caption still has
// caption flags (512) and the caption formula: no buttons, 35 + 1 wide, 38 high.
INSTANTIATE_TEST_SUITE_P(HostWindowCore, MinTrackSize,
                         ::testing::Values(MinMaxCase{"NoCaption", 0, {36, 38}},
                                           MinMaxCase{"CloseButtonOnly", ui::CAPTION_CLOSE, {28 + 11 + 36, 38}},
                                           MinMaxCase{"DefaultCaption", std::nullopt, {28 * 3 + 11 + 36, 38}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zuvo_test
