// Window timers on the headless manual clock.
#include "platform/win/backend.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace win {
namespace {

using namespace std::chrono_literals;

struct Tick {
  Hwnd hwnd;
  TimerId id;
  long long at_ms;  // since the test started
  bool operator==(const Tick&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Tick& t) {
    return os << "{" << t.hwnd.id << ", " << t.id << ", " << t.at_ms << "}";
  }
};

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::start();
    start = now();
    register_class({"zuvo.test.timers", [this](Hwnd h, Msg m, Wparam w, Lparam l) -> Lresult {
                      if (m == WM_TIMER) {
                        ticks.push_back({h, static_cast<TimerId>(w), elapsed_ms()});
                        if (on_tick) on_tick(h, static_cast<TimerId>(w));
                        return 0;
                      }
                      return def_window_proc(h, m, w, l);
                    }});
    hwnd = make();
  }
  void TearDown() override { shutdown(); }

  Hwnd make() { return create_window(0, "zuvo.test.timers", "", WS_POPUP, 0, 0, 10, 10); }
  long long elapsed_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now() - start).count();
  }

  Clock::time_point start;
  Hwnd hwnd;
  std::vector<Tick> ticks;
  std::function<void(Hwnd, TimerId)> on_tick;
};

class TimerOrder : public TimerTest, public ::testing::WithParamInterface<int> {};

// Ties fire in the order the timers were scheduled for that time: the 50 ms timer was
// rescheduled to 150 at 100, the 30 ms one only at 120.
TEST_P(TimerOrder, FireInDueTimeOrderWhateverTheClockSteps) {
  set_timer(hwnd, 1, 30);
  set_timer(hwnd, 2, 50);

  for (int elapsed = 0; elapsed < 150;) {
    const int step = std::min(GetParam(), 150 - elapsed);
    headless::advance(std::chrono::milliseconds(step));
    elapsed += step;
  }

  const std::vector<Tick> expected{{hwnd, 1, 30},  {hwnd, 2, 50},  {hwnd, 1, 60},  {hwnd, 1, 90},
                                   {hwnd, 2, 100}, {hwnd, 1, 120}, {hwnd, 2, 150}, {hwnd, 1, 150}};
  EXPECT_EQ(ticks, expected);
}

INSTANTIATE_TEST_SUITE_P(StepMs, TimerOrder, ::testing::Values(150, 10, 7, 1));

TEST_F(TimerTest, SettingAgainReschedulesFromNow) {
  set_timer(hwnd, 1, 30);
  headless::advance(20ms);
  EXPECT_EQ(set_timer(hwnd, 1, 50), 1u);
  headless::advance(110ms);
  EXPECT_EQ(ticks, (std::vector<Tick>{{hwnd, 1, 70}, {hwnd, 1, 120}}));
  EXPECT_FALSE(kill_timer(hwnd, 99));
}

struct KillCase {
  const char* name;
  bool timer_procedure;  // else the window procedure gets WM_TIMER
  friend std::ostream& operator<<(std::ostream& os, const KillCase& c) { return os << c.name; }
};

class KillInHandler : public TimerTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillInHandler, StopsTheTimerFromItsOwnTick) {
  int calls = 0;
  auto tick = [&](Hwnd h, TimerId id) {
    if (++calls == 3) {
      EXPECT_TRUE(kill_timer(h, id));
    }
  };
  if (GetParam().timer_procedure) {
    set_timer(hwnd, 7, 20, [&](Hwnd h, Msg m, TimerId id, std::uint32_t time) {
      EXPECT_EQ(m, WM_TIMER);
      EXPECT_EQ(time, tick_count());
      tick(h, id);
    });
  } else {
    set_timer(hwnd, 7, 20);
    on_tick = tick;
  }

  headless::advance(300ms);

  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(has_timer(hwnd, 7));
  // The window procedure sees WM_TIMER only when the timer has no procedure of its own.
  EXPECT_EQ(ticks.size(), GetParam().timer_procedure ? 0u : 3u);
}

INSTANTIATE_TEST_SUITE_P(Handlers, KillInHandler,
                         ::testing::Values(KillCase{"TimerProcedure", true}, KillCase{"WindowProcedure", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimerTest, KillingATimerDropsItsTickAlreadyQueued) {
  set_timer(hwnd, 1, 10);
  set_timer(hwnd, 2, 10);  // falls due together with 1, so its tick is queued behind
  on_tick = [](Hwnd h, TimerId id) {
    if (id == 1) kill_timer(h, 2);
  };

  headless::advance(20ms);
  EXPECT_EQ(ticks, (std::vector<Tick>{{hwnd, 1, 10}, {hwnd, 1, 20}}));
}

TEST_F(TimerTest, WorkerThreadSetsAndKillsThroughTheUiThread) {
  std::atomic<int> step = 0;
  TimerId set_result = 0;
  bool kill_result = false;
  std::jthread worker([&] {
    set_result = set_timer(hwnd, 3, 40);
    step = 1;
    while (step != 2) std::this_thread::yield();
    kill_result = kill_timer(hwnd, 3);
    step = 3;
  });

  ASSERT_TRUE(wait_pumping([&] { return step == 1; }, 30'000ms));
  EXPECT_EQ(set_result, 3u);
  EXPECT_TRUE(has_timer(hwnd, 3));
  headless::advance(40ms);
  EXPECT_EQ(ticks, (std::vector<Tick>{{hwnd, 3, 40}}));

  step = 2;
  ASSERT_TRUE(wait_pumping([&] { return step == 3; }, 30'000ms));
  EXPECT_TRUE(kill_result);
  headless::advance(200ms);
  EXPECT_EQ(ticks.size(), 1u);
}

TEST_F(TimerTest, TimersDieWithTheirWindow) {
  const Hwnd other = make();
  set_timer(hwnd, 1, 10);
  set_timer(hwnd, 2, 25);
  set_timer(other, 1, 10);
  on_tick = [&](Hwnd h, TimerId) {
    if (h == hwnd) destroy_window(h);
  };

  headless::advance(50ms);

  EXPECT_FALSE(has_timer(hwnd, 1));
  EXPECT_FALSE(has_timer(hwnd, 2));
  EXPECT_EQ(std::count_if(ticks.begin(), ticks.end(), [&](const Tick& t) { return t.hwnd == hwnd; }), 1);
  EXPECT_EQ(std::count_if(ticks.begin(), ticks.end(), [&](const Tick& t) { return t.hwnd == other; }), 5);
  EXPECT_EQ(set_timer(hwnd, 1, 10), 0u);
}

TEST_F(TimerTest, TickTakenWithoutDispatchDoesNotStopTheTimer) {
  set_timer(hwnd, 1, 10);
  headless::backend().set_now(now() + 10ms);
  Message m;
  ASSERT_TRUE(peek_message(m));  // a loop that drops this tick
  EXPECT_EQ(m.message, WM_TIMER);

  headless::advance(20ms);
  EXPECT_EQ(ticks, (std::vector<Tick>{{hwnd, 1, 20}, {hwnd, 1, 30}}));
}

TEST_F(TimerTest, PendingQuitStopsTicksButNotTheClock) {
  set_timer(hwnd, 1, 10);
  on_tick = [](Hwnd, TimerId) { post_quit_message(4); };

  headless::advance(100ms);

  EXPECT_EQ(elapsed_ms(), 100);
  EXPECT_EQ(ticks.size(), 1u);
  EXPECT_EQ(run_message_loop(), 4);
}

}  // namespace
}  // namespace win

namespace win {
namespace {

// A display whose clock moves a little at every look, as a real one does between the
// moment the queue is found empty and the moment the loop goes to sleep.
class TickingBackend final : public DisplayBackend {
 public:
  gdi::Rect work_area() override { return {0, 0, 800, 600}; }
  Point cursor_pos() override { return {}; }
  Clock::time_point now() override { return now_ += std::chrono::milliseconds(1); }
  void poll() override {}
  void wait(std::optional<Clock::time_point> deadline) override {
    // A wait without a deadline while a timer runs would sleep through it.
    if (!deadline) ++waits_without_deadline;
    now_ = std::max(now_, deadline.value_or(now_));
  }
  void wake() override {}
  int waits_without_deadline = 0;

 private:
  Clock::time_point now_{std::chrono::hours(1)};
};

TEST(TimerWait, TheLoopNeverSleepsThroughAnOnlyTimer) {
  auto owned = std::make_unique<TickingBackend>();
  TickingBackend& display = *owned;
  init(std::move(owned));
  register_class({"zuvo.test.ticking", {}});
  const Hwnd hwnd = create_window(0, "zuvo.test.ticking", "", WS_POPUP, 0, 0, 10, 10);
  set_timer(hwnd, 7, 10);
  for (int i = 0; i < 20; ++i) {
    Message m;
    ASSERT_TRUE(get_message(m));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.w, 7);
  }
  EXPECT_EQ(display.waits_without_deadline, 0);
  shutdown();
}

}  // namespace
}  // namespace win
