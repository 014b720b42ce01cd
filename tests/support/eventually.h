// Waits, in real time and within a generous bound, until a condition holds; the answer
// says whether it did. On the UI thread the wait serves its queue (win::wait_pumping),
// so that the program's own work goes on; on a thread without one it sleeps in short
// steps. The bound only keeps a broken test from hanging: it is not a timing check.
#pragma once

#include "platform/win/win.h"

#include <chrono>
#include <functional>
#include <thread>

namespace test_support {

inline bool eventually(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(20)) {
  if (win::is_ui_thread()) return win::wait_pumping(done, bound);
  const auto give_up = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace test_support
