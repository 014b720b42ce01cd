#include "app/history_writer.h"

#include "app/workers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace app::history_writer {
namespace {

using Clock = std::chrono::steady_clock;

struct Queued {
  std::uint64_t number = 0;
  bool clearing = false;
  Change change;
};

// The queue and the writer's state. Never held while a change is tried or told how it
// ended, nor while a worker is started (whose stop request takes it).
std::mutex g_mutex;
std::condition_variable_any g_changed;
std::deque<Queued> g_queue;
std::uint64_t g_last_number = 0;
std::uint64_t g_latest_clearing = 0;  // the number of the latest clearing asked for
bool g_writing = false;               // a thread is making the queued changes

// Under g_mutex: an append a clearing asked for after it has made needless.
bool cleared_away(const Queued& queued) { return !queued.clearing && queued.number < g_latest_clearing; }

// Makes the queued changes, one after another, until none is left.
void write_queue(std::stop_token stop) {
  std::stop_callback wake(stop, [] {
    std::lock_guard lock(g_mutex);
    g_changed.notify_all();
  });
  std::optional<Clock::time_point> give_up_at;  // set once a stop is asked for
  for (;;) {
    Queued queued;
    {
      std::lock_guard lock(g_mutex);
      if (g_queue.empty()) {
        g_writing = false;
        return;
      }
      queued = std::move(g_queue.front());
      g_queue.pop_front();
    }
    Outcome outcome = Outcome::ABANDONED;
    for (int tries = 0;; ++tries) {
      {
        std::lock_guard lock(g_mutex);
        if (cleared_away(queued)) {
          outcome = Outcome::CLEARED_AWAY;
          break;
        }
      }
      if (queued.change.attempt(queued.number) == history_file::TryResult::DONE) {
        outcome = Outcome::MADE;
        break;
      }
      const auto now = Clock::now();
      if (stop.stop_requested() && !give_up_at) give_up_at = now + STOP_GRACE;
      if (give_up_at && now >= *give_up_at) break;
      auto until = now + history_file::lock_retry_period(tries);
      if (give_up_at) until = std::min(until, *give_up_at);
      // A clearing of this append, or a stop request, ends the pause early.
      std::unique_lock lock(g_mutex);
      g_changed.wait_until(lock, until, [&] { return cleared_away(queued) || (stop.stop_requested() && !give_up_at); });
    }
    queued.change.finished(outcome);
  }
}

std::uint64_t queue(bool clearing, Change change, bool wait_if_alone) {
  std::uint64_t number = 0;
  bool start = false;
  std::vector<Queued> dropped;
  {
    std::lock_guard lock(g_mutex);
    number = ++g_last_number;
    if (clearing) {
      g_latest_clearing = number;
      const auto appends = std::stable_partition(g_queue.begin(), g_queue.end(), [](const Queued& q) { return q.clearing; });
      std::move(appends, g_queue.end(), std::back_inserter(dropped));
      g_queue.erase(appends, g_queue.end());
      g_changed.notify_all();  // the append being tried, if any, is dropped too
    }
    g_queue.push_back({number, clearing, std::move(change)});
    start = !g_writing;
    g_writing = true;
  }
  for (Queued& queued : dropped) queued.change.finished(Outcome::CLEARED_AWAY);
  if (start && !start_worker("history writer", write_queue)) {
    // Shut-down has begun: this thread makes them, as a writer asked to stop would.
    std::stop_source alone;
    if (!wait_if_alone) alone.request_stop();
    write_queue(alone.get_token());
  }
  return number;
}

}  // namespace

void queue_append(Change change, bool wait_if_alone) { queue(false, std::move(change), wait_if_alone); }

std::uint64_t queue_clear(Change change) { return queue(true, std::move(change), false); }

}  // namespace app::history_writer
