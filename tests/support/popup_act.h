// Plays the user on a popup window (a message box or a menu window) from inside its own
// nested loop: the window's first activation posts the act, which the loop then runs;
// and the item controls of a menu window.
#pragma once

#include "platform/win/win.h"
#include "ui_controls/menu_item.h"
#include "ui_controls/popup_window_hook.h"
#include "ui_core/framework.h"
#include "ui_core/host_window.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace test_support {

// Posts the task once the popup window is first activated, through a hook wrapped
// around the popup's own (popup_window_hook).
inline void post_once_active(win::Hwnd popup, std::function<void()> task) {
  // The host calls a copy of its hook: the flag is shared by the copies.
  ui::host_of_window(popup)->set_message_hook(
      [task = std::move(task), armed = std::make_shared<bool>(true)](win::Hwnd h, win::Msg m, win::Wparam w,
                                                                     win::Lparam l) {
        if (*armed && m == win::WM_ACTIVATE && w != win::WA_INACTIVE) {
          *armed = false;
          win::post_task(task);
        }
        return ui::popup_window_hook(h, m, w, l);
      });
}

// The menu item controls of a popup menu's window, top to bottom.
inline std::vector<ui::MenuItem*> items_of(win::Hwnd window) {
  std::vector<ui::MenuItem*> out;
  if (const ui::HostWindow* host = ui::host_of_window(window))
    for (ui::ControlBase* c = host->first_control; c; c = c->next_sibling())
      if (auto* item = dynamic_cast<ui::MenuItem*>(c)) out.push_back(item);
  return out;
}

// On the headless display: has the popup run act once it is active. A popup the act
// leaves open is destroyed and left_open set, so a fault fails the test instead of
// hanging it (a quit posted by the act ends the loops by itself).
inline void act_once_active(win::Hwnd popup, std::function<void()> act, bool& left_open) {
  post_once_active(popup, [act = std::move(act), popup, &left_open] {
    act();
    if (win::is_window(popup) && !win::quit_requested()) {
      left_open = true;
      win::destroy_window(popup);
    }
  });
}

}  // namespace test_support
