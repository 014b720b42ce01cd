// A thread's pause that a stop request ends at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace win {

// Waits for `duration`, or until `stop` is requested; true when it ran its course.
template <class Rep, class Period>
bool wait_unless_stopped(std::stop_token stop, std::chrono::duration<Rep, Period> duration) {
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock(mutex);
  return !woken.wait_for(lock, stop, duration, [] { return false; }) && !stop.stop_requested();
}

}  // namespace win
