// Sent and posted messages, across threads too, and the quit message.
#include "platform/win/core.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace win {
namespace {

using namespace std::chrono_literals;

// Long enough never to be reached by a working system; it only keeps a broken one
// from hanging the test run.
constexpr std::chrono::milliseconds NO_HANG{30'000};

class MessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::start();
    ui_thread = std::this_thread::get_id();
    register_class({"zuvo.test.messages", [this](Hwnd h, Msg m, Wparam w, Lparam l) -> Lresult {
                      if (m < WM_USER) return def_window_proc(h, m, w, l);
                      seen.push_back(m);
                      if (std::this_thread::get_id() != ui_thread) ++off_ui_thread;
                      return w * 3 + l;
                    }});
    hwnd = create_window(0, "zuvo.test.messages", "", WS_POPUP, 0, 0, 10, 10);
    ASSERT_TRUE(hwnd);
  }
  void TearDown() override { shutdown(); }

  std::thread::id ui_thread;
  Hwnd hwnd;
  std::vector<Msg> seen;  // user messages, in the order the procedure got them
  std::atomic<int> off_ui_thread = 0;
};

// True once a worker's send_message is queued for the UI thread.
bool send_is_waiting() {
  auto& c = detail::core();
  std::lock_guard lock(c.queue_mutex);
  return !c.sent.empty();
}

TEST_F(MessageTest, SentRunsAtOncePostedWaitsForThePumpInOrder) {
  EXPECT_EQ(send_message(hwnd, WM_USER, 2, 1), 7);
  EXPECT_EQ(seen, std::vector<Msg>{WM_USER});
  EXPECT_EQ(send_message(Hwnd{12345}, WM_USER, 2, 1), 0);

  seen.clear();
  EXPECT_TRUE(post_message(hwnd, WM_USER + 1, 0, 0));
  post_task([&] { seen.push_back(0); });
  EXPECT_TRUE(post_message(hwnd, WM_USER + 2, 0, 0));
  EXPECT_TRUE(seen.empty());

  EXPECT_TRUE(pump_messages());
  EXPECT_EQ(seen, (std::vector<Msg>{WM_USER + 1, 0, WM_USER + 2}));
}

TEST_F(MessageTest, MessagesForADestroyedWindowAreDropped) {
  post_message(hwnd, WM_USER + 1, 0, 0);
  bool task_ran = false;
  post_task([&] { task_ran = true; });
  destroy_window(hwnd);

  EXPECT_FALSE(post_message(hwnd, WM_USER + 2, 0, 0));
  EXPECT_TRUE(pump_messages());
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(task_ran);  // a closure belongs to no window
}

TEST_F(MessageTest, QuitEndsTheLoopAfterEarlierMessagesWithItsCode) {
  post_message(hwnd, WM_USER + 1, 0, 0);
  post_quit_message(7);
  EXPECT_EQ(run_message_loop(), 7);
  EXPECT_EQ(seen, std::vector<Msg>{WM_USER + 1});
  EXPECT_FALSE(quit_requested());  // the loop consumed it
  EXPECT_TRUE(pump_messages());
}

TEST_F(MessageTest, WaitPumpingEndsOnQuitAndLeavesItForTheOuterLoop) {
  std::jthread worker([&] {
    send_message(hwnd, WM_USER + 3, 0, 0);  // served while the UI thread waits
    post_quit_message(3);
  });

  // Only the quit can end this wait.
  EXPECT_FALSE(wait_pumping([] { return false; }, std::chrono::hours(1)));

  EXPECT_EQ(seen, std::vector<Msg>{WM_USER + 3});
  EXPECT_TRUE(quit_requested());
  EXPECT_FALSE(pump_messages());  // a nested pump leaves it pending as well
  post_message(hwnd, WM_USER + 4, 0, 0);
  EXPECT_EQ(run_message_loop(), 3);
}

TEST_F(MessageTest, WorkerSendIsHandledOnTheUiThreadWhileItWaits) {
  std::atomic<bool> done = false;
  Lresult answer = 0;
  std::jthread worker([&] {
    answer = send_message(hwnd, WM_USER + 5, 4, 2);
    done = true;
  });

  ASSERT_TRUE(wait_pumping([&] { return done.load(); }, NO_HANG));
  EXPECT_EQ(answer, 14);
  EXPECT_EQ(seen, std::vector<Msg>{WM_USER + 5});
  EXPECT_EQ(off_ui_thread, 0);
}

TEST_F(MessageTest, ManyWorkersSendingAtOnceAllGetTheirAnswers) {
  constexpr int THREADS = 4, SENDS = 200;
  std::atomic<int> finished = 0, wrong = 0;
  std::vector<std::jthread> workers;
  for (int t = 0; t < THREADS; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < SENDS; ++i) {
        if (send_message(hwnd, WM_USER + 6, t, i) != t * 3 + i) ++wrong;
        post_message(hwnd, WM_USER + 7, 0, 0);
      }
      ++finished;
    });

  ASSERT_TRUE(wait_pumping([&] { return finished == THREADS; },
                           NO_HANG));
  pump_messages();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(off_ui_thread, 0);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_USER + 6), THREADS * SENDS);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_USER + 7), THREADS * SENDS);
}

struct ReleaseCase {
  const char* name;
  Lresult (*call)(Hwnd);  // what a worker asks of the UI thread
  void (*end)(Hwnd);
  friend std::ostream& operator<<(std::ostream& os, const ReleaseCase& c) { return os << c.name; }
};

Lresult send_to(Hwnd h) { return send_message(h, WM_USER + 8, 1, 1); }
Lresult set_timer_on(Hwnd h) { return static_cast<Lresult>(set_timer(h, 1, 10)); }

class WaitingWorker : public MessageTest, public ::testing::WithParamInterface<ReleaseCase> {};

// The UI thread does not serve the queue here: the waiting worker must be answered by
// the end of the window (or of the window system) itself.
TEST_P(WaitingWorker, IsAnsweredZeroWhenTheTargetEndsBeforeBeingServed) {
  const ReleaseCase& c = GetParam();
  auto answer = std::async(std::launch::async, [h = hwnd, call = c.call] { return call(h); });
  struct EndAll {
    ~EndAll() { shutdown(); }  // even on failure, before the future waits for the worker
  } end_all;
  for (int i = 0; i < 30000 && !send_is_waiting(); ++i) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(send_is_waiting());

  c.end(hwnd);

  ASSERT_EQ(answer.wait_for(NO_HANG), std::future_status::ready);
  EXPECT_EQ(answer.get(), 0);
  EXPECT_TRUE(seen.empty());
  // Later calls do not wait at all.
  EXPECT_EQ(std::async(std::launch::async, [h = hwnd, call = c.call] { return call(h); }).get(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, WaitingWorker,
    ::testing::Values(ReleaseCase{"SendThenWindowDestroyed", send_to, [](Hwnd h) { destroy_window(h); }},
                      ReleaseCase{"SendThenShutdown", send_to, [](Hwnd) { shutdown(); }},
                      ReleaseCase{"UiThreadCallThenShutdown", set_timer_on, [](Hwnd) { shutdown(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace win
