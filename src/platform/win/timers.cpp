// Window timers on the backend's clock. A due timer puts one WM_TIMER in the queue
// at a time; a timer whose message is still waiting is not queued again.
#include "platform/win/core.h"

#include <algorithm>

namespace win {
namespace detail {

bool queue_due_timers() {
  Core& c = core();
  const auto t_now = now();
  // Fire in order of due time, then of setting.
  std::vector<Timer*> due;
  for (auto& t : c.timers)
    if (!t.pending && t.due <= t_now) due.push_back(&t);
  std::sort(due.begin(), due.end(), [](const Timer* a, const Timer* b) {
    return a->due != b->due ? a->due < b->due : a->order < b->order;
  });
  for (Timer* t : due) {
    t->pending = true;
    t->due += t->interval;
    if (t->due <= t_now) t->due = t_now + t->interval;  // missed periods are not replayed
    t->order = ++c.timer_order;
    Message m;
    m.hwnd = t->hwnd;
    m.message = WM_TIMER;
    m.w = static_cast<Wparam>(t->id);
    m.time = t_now;
    std::lock_guard lock(c.queue_mutex);
    c.posted.push_back(std::move(m));
  }
  return !due.empty();
}

std::optional<Clock::time_point> next_timer_due() {
  std::optional<Clock::time_point> next;
  for (const auto& t : core().timers)
    if (!t.pending && (!next || t.due < *next)) next = t.due;
  return next;
}

void drop_window_timers(Hwnd hwnd) {
  auto& timers = core().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
               timers.end());
}

}  // namespace detail

using namespace detail;

Clock::time_point now() { return core().backend ? core().backend->now() : Clock::now(); }

std::uint32_t tick_count() {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count());
}

TimerId set_timer(Hwnd hwnd, TimerId id, unsigned interval_ms, TimerProc proc) {
  if (!is_ui_thread()) {
    TimerId result = 0;
    run_on_ui_thread([&] { result = set_timer(hwnd, id, interval_ms, std::move(proc)); });
    return result;
  }
  if (!is_window(hwnd)) return 0;
  // Below 10 ms a timer would spin; the window system never runs one faster.
  const auto interval = std::chrono::milliseconds(std::max(interval_ms, 10u));
  Core& c = core();
  auto shared_proc = proc ? std::make_shared<TimerProc>(std::move(proc)) : nullptr;
  for (auto& t : c.timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.interval = interval;
      t.due = now() + interval;
      t.order = ++c.timer_order;
      t.proc = std::move(shared_proc);
      return id;
    }
  }
  c.timers.push_back(Timer{hwnd, id, interval, now() + interval, ++c.timer_order, std::move(shared_proc), false});
  wake_ui();
  return id;
}

bool kill_timer(Hwnd hwnd, TimerId id) {
  if (!is_ui_thread()) {
    bool result = false;
    run_on_ui_thread([&] { result = kill_timer(hwnd, id); });
    return result;
  }
  auto& timers = core().timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end()) return false;
  timers.erase(it);
  // A WM_TIMER already queued for it is dropped as well.
  std::lock_guard lock(core().queue_mutex);
  auto& q = core().posted;
  q.erase(std::remove_if(q.begin(), q.end(),
                         [&](const Message& m) {
                           return m.message == WM_TIMER && m.hwnd == hwnd && static_cast<TimerId>(m.w) == id &&
                                  !m.task;
                         }),
          q.end());
  return true;
}

bool has_timer(Hwnd hwnd, TimerId id) {
  require_ui_thread("has_timer");
  for (auto& t : core().timers)
    if (t.hwnd == hwnd && t.id == id) return true;
  return false;
}

}  // namespace win
