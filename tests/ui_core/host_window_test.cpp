// The host window's procedure: the message hook, closing, and the sizes it asks for.
#include "ui_fixture.h"

#include <algorithm>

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
