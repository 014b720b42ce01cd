// The tray icon's stand-in on the headless display: what the program set, and the
// user's actions on the icon reaching the owner window's procedure.
#include "platform/shell/shell.h"
#include "platform/win/headless.h"
#include "resources/embedded.h"

#include <gtest/gtest.h>

#include <vector>

namespace shell {
namespace {

const std::string TIP = "Zuvo音乐1.54";

class HeadlessTray : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::start();
    headless::reset();
    ASSERT_TRUE(win::register_class({"zuvo.test.tray", [this](win::Hwnd h, win::Msg m, win::Wparam w, win::Lparam l) {
                                       if (m == WM_TRAY_NOTIFY) actions.push_back({h, w});
                                       return win::def_window_proc(h, m, w, l);
                                     }}));
    owner = win::create_window(0, "zuvo.test.tray", "", win::WS_POPUP, 0, 0, 100, 100);
    other = win::create_window(0, "zuvo.test.tray", "", win::WS_POPUP, 0, 0, 100, 100);
  }
  void TearDown() override {
    headless::reset();
    win::shutdown();
  }

  static std::vector<std::uint8_t> bytes(std::span<const std::uint8_t> s) { return {s.begin(), s.end()}; }

  struct Action {
    win::Hwnd hwnd;
    win::Wparam action;
    bool operator==(const Action&) const = default;
  };
  std::vector<Action> actions;
  win::Hwnd owner, other;
};

TEST_F(HeadlessTray, SetReplaceAndRemove) {
  const auto icon = resources::program_icon_ico();
  ASSERT_TRUE(set_tray_icon(owner, icon, TIP));
  EXPECT_EQ(headless::tray().owner, owner);
  EXPECT_EQ(headless::tray().ico_bytes, bytes(icon));
  EXPECT_EQ(headless::tray().tip, TIP);

  // Setting again replaces the picture, the tip and the owner.
  const auto small = resources::program_icon_png(16);
  ASSERT_TRUE(set_tray_icon(other, small, "另一个"));
  EXPECT_EQ(headless::tray().owner, other);
  EXPECT_EQ(headless::tray().ico_bytes, bytes(small));
  EXPECT_EQ(headless::tray().tip, "另一个");

  // Bytes that hold no picture change nothing.
  const std::vector<std::uint8_t> garbage = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0xFF, 0xFF, 0, 0, 22, 0, 0, 0};
  EXPECT_FALSE(set_tray_icon(owner, garbage, TIP));
  EXPECT_EQ(headless::tray().ico_bytes, bytes(small));
  EXPECT_EQ(headless::tray().owner, other);

  // Empty bytes remove it.
  EXPECT_FALSE(set_tray_icon(other, {}, TIP));
  EXPECT_TRUE(headless::tray().ico_bytes.empty());
  EXPECT_TRUE(headless::tray().tip.empty());
  EXPECT_FALSE(headless::tray().owner);
}

TEST_F(HeadlessTray, ActionsReachTheWindowProcedure) {
  ASSERT_TRUE(set_tray_icon(owner, resources::program_icon_ico(), TIP));
  for (int action : {1, 2, 3}) headless::tray_action(owner, action);
  headless::tray_action(other, 1);
  EXPECT_EQ(actions, (std::vector<Action>{{owner, 1}, {owner, 2}, {owner, 3}, {other, 1}}));

  // A window that is gone takes nothing, and nothing fails.
  win::destroy_window(owner);
  headless::tray_action(owner, 1);
  EXPECT_EQ(actions.size(), 4u);
}

TEST_F(HeadlessTray, HostAsTheTestSays) {
  EXPECT_FALSE(tray_host_available()) << "no tray host unless a test gives one";
  headless::set_tray_host(true);
  EXPECT_TRUE(tray_host_available());
  headless::set_tray_host(false);
  EXPECT_FALSE(tray_host_available());
}

}  // namespace
}  // namespace shell
