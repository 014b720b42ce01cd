// Requests of which only the latest counts: each is numbered in the order it is made and
// given a stop token that is asked to stop as soon as a later request is made.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <stop_token>

namespace app {

class LatestRequest {
 public:
  struct Ticket {
    std::uint64_t generation;
    std::stop_token superseded;  // asked to stop by the next request
  };

  // Any thread. Supersedes the request before and numbers a new one.
  Ticket next() {
    std::lock_guard lock(mutex_);
    stop_.request_stop();
    stop_ = std::stop_source();
    return {++generation_, stop_.get_token()};
  }
  // Any thread. The number of the latest request.
  std::uint64_t latest() const { return generation_.load(); }
  bool is_latest(std::uint64_t generation) const { return generation_.load() == generation; }

 private:
  std::mutex mutex_;
  std::atomic<std::uint64_t> generation_{0};
  std::stop_source stop_;
};

}  // namespace app
