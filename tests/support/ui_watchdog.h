// A thread that keeps sending a window WM_NULL and notes the longest time the UI thread
// took to answer: how long the UI thread went without serving its queue while the
// program worked (waits for the network, reading a page, drawing pictures).
#pragma once

#include "platform/win/win.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace test_support {

// The longest the UI thread may go without answering while the test itself holds
// something the program must not wait for (a lock, a latched answer) for far longer:
// far above what answering takes, even with sanitizers on a loaded machine (a few
// hundred ms at worst). Work the program does off the UI thread is bounded by its own
// time instead (stall_bound_for): a fixed bound lets work shorter than it back onto the
// UI thread unseen, and a faster machine makes all work shorter.
inline constexpr std::chrono::milliseconds UI_STALL_BOUND{2000};

// Work moved off the UI thread leaves it answering in a small share of the time the work
// takes, the same work timed in the same run (time_taken): a faster machine shortens the
// bound with the work. The bound never goes below what a loaded machine's scheduler alone
// may keep a thread waiting, which no machine's speed shrinks: work too short to stand
// out from that is left to the checks of structure (the work held, the UI thread served
// meanwhile; nothing of it done when the call returns).
inline constexpr int STALL_SHARE_OF_WORK = 4;
inline constexpr std::chrono::milliseconds SCHEDULING_NOISE{1000};
inline std::chrono::milliseconds stall_bound_for(std::chrono::milliseconds work) {
  return std::max(work / STALL_SHARE_OF_WORK, SCHEDULING_NOISE);
}

// The wall time the work takes done here, at once: how long the UI thread would go
// without answering were that work done on it.
template <typename Work>
std::chrono::milliseconds time_taken(Work&& work) {
  const auto started = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
}

class UiWatchdog {
 public:
  // interval: the pause between an answer and the next message.
  explicit UiWatchdog(win::Hwnd window, std::chrono::milliseconds interval = std::chrono::milliseconds(50)) {
    thread_ = std::thread([this, window, interval] {
      while (!stop_) {
        const auto sent = std::chrono::steady_clock::now();
        win::send_message(window, win::WM_NULL, 0, 0);
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
        longest_ = std::max<long long>(longest_, waited.count());
        std::this_thread::sleep_for(interval);
      }
      ended_ = true;
    });
  }
  ~UiWatchdog() { stop(); }
  UiWatchdog(const UiWatchdog&) = delete;
  UiWatchdog& operator=(const UiWatchdog&) = delete;

  // UI thread: ends the watchdog (serving its last message) and returns the longest wait.
  std::chrono::milliseconds stop() {
    stop_ = true;
    if (thread_.joinable()) {
      win::wait_pumping([this] { return ended_.load(); }, std::chrono::seconds(120));
      thread_.join();
    }
    return std::chrono::milliseconds(longest_.load());
  }
  std::chrono::milliseconds longest() const { return std::chrono::milliseconds(longest_.load()); }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> ended_{false};
  std::atomic<long long> longest_{0};
  std::thread thread_;
};

}  // namespace test_support
