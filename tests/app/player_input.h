// The user on the real program's main window, for the tests that drive it: waiting for
// the window, a click at a place of it and a search for a keyword (XTest).
#pragma once

#include "app/player_process.h"
#include "support/x11_display.h"

#include <optional>

namespace test_support {

// The program's main window once it shows; nothing when the program ends first or none
// shows within START_PATIENCE.
inline std::optional<Found> wait_for_main_window(ChildProcess& player) {
  std::optional<Found> main;
  wait_until([&] { return (main = main_window_of(player.pid())) || !player.running(); }, START_PATIENCE);
  return main;
}

// A point of the main window, clicked `times` times as the user's mouse would.
inline void click_main(Spot s, int times = 1) {
  ServerGrab grab;
  grab.click(MAIN_LEFT + s.x, MAIN_TOP + s.y, 1, times);
}

// The keyword typed over the sample keyword the search box starts with, then the search
// button.
inline void search_songs(const char* keyword) {
  click_main(SEARCH_BOX);
  {
    ServerGrab grab;
    grab.press(XK_a, XK_Control_L);
    grab.type(keyword);
  }
  click_main(SEARCH_BUTTON);
}

}  // namespace test_support
