// A fixture for tests of shown popup menus on the headless display: an owner window
// with a control, and menus that run a test's act inside their own nested loop.
#pragma once

#include "platform/win/headless.h"
#include "support/popup_act.h"
#include "ui_controls/menu_item.h"
#include "ui_controls/popup_menu.h"
#include "ui_core/environment.h"
#include "ui_core/host_window.h"
#include "ui_core/ui_fixture.h"
#include "ui_core/window_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui::menu_test {

using namespace std::chrono_literals;
using win::Hwnd;

constexpr int WORK_WIDTH = 1280;
constexpr int WORK_HEIGHT = 800;
constexpr std::uint32_t OWNER_COLOUR = 0x00A05020;  // 0x00BBGGRR: a dark blue

// A WM_COMMAND the owner window received, and whether a menu window still existed.
struct Command {
  Wparam id;
  Lparam l;
  bool menu_open;
};

// Reaches the framework fixture's PNG saver (ZUVO_TEST_PNG_DIR) for menu windows.
struct PngSaver : zuvo_test::UiFixture {
  using UiFixture::save_window_png;
};

// The menu item controls of a popup window, top to bottom.
using test_support::items_of;

inline win::Point centre_of(const ControlBase* c) {
  const RectF r = c->current_rect();
  return {int(r.x + r.width / 2), int(r.y + r.height / 2)};
}

inline void move_onto(Hwnd window, const ControlBase* c) {
  const win::Point p = centre_of(c);
  win::headless::move_mouse(window, p.x, p.y);
}

inline void click_on(Hwnd window, const ControlBase* c) {
  const win::Point p = centre_of(c);
  win::headless::move_mouse(window, p.x, p.y);
  win::headless::click(window, p.x, p.y);
}

// Moves the clock on until the window is gone (its close animation ends).
inline void wait_gone(Hwnd window) {
  for (int i = 0; i < 50 && win::is_window(window); ++i) win::headless::advance(20ms);
}

class PopupMenuFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::start();
    win::headless::backend().set_work_area({0, 0, WORK_WIDTH, WORK_HEIGHT});
    setup_core_environment();
    UiWindowOptions options;
    options.x = 100;
    options.y = 100;
    options.width = 400;
    options.height = 300;
    options.show = true;
    owner = create_ui_window(options);
    ASSERT_TRUE(owner);
    AttachOptions skin;
    skin.background_colour = OWNER_COLOUR;
    ASSERT_TRUE(owner_host.attach(owner, skin));
    owner_host.set_message_hook([this](Hwnd, win::Msg m, Wparam w, Lparam l) -> Lresult {
      if (m == win::WM_COMMAND) commands.push_back({w, l, win::is_window(menu_window)});
      return -1;
    });
    target = std::make_unique<zuvo_test::ProbeControl>("target");
    ASSERT_TRUE(target->create(owner, RectF{40, 40, 120, 60}, TYPE_PLAIN_BUTTON, true, true));
    win::pump_messages();
  }

  void TearDown() override {
    EXPECT_FALSE(left_open) << "a menu stayed open after the test acted on it";
    owner_host.set_message_hook({});
    target.reset();
    win::shutdown();
  }

  // Has the menu run act (given its popup window) inside its loop once it is shown and
  // active: the activation, seen by a hook wrapped around the menu's own, posts it; a
  // sub-menu's act starts once its slide-in has ended (the mouse is ignored until then).
  // A menu act leaves open is destroyed, so a fault fails the test instead of hanging it.
  void arm(PopupMenu& menu, std::function<void(Hwnd)> act) {
    menu.set_popup_handler([this, act](Hwnd window, bool is_root) {
      if (is_root) menu_window = window;
      opened.push_back(window);
      test_support::act_once_active(
          window,
          [act, window, is_root] {
            if (!is_root) win::headless::advance(120ms);
            act(window);
          },
          left_open);
    });
  }

  void open(PopupMenu& menu, std::function<void(Hwnd)> act, std::optional<int> x = {}, std::optional<int> y = {}) {
    arm(menu, std::move(act));
    menu.popup(owner, x, y);
  }

  // Puts the cursor at a screen point.
  static void cursor_at(int x, int y) { win::headless::backend().set_cursor_pos({x, y}); }

  Hwnd owner;
  HostWindow owner_host;
  std::unique_ptr<zuvo_test::ProbeControl> target;
  Hwnd menu_window;
  std::vector<Hwnd> opened;
  std::vector<Command> commands;
  bool left_open = false;
};

}  // namespace ui::menu_test
