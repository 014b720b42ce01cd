// The check that work meant for a worker never runs on the UI thread.
#include "platform/win/headless.h"
#include "platform/win/thread_check.h"
#include "platform/win/win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace win {
namespace {

// A checking build ends the process when the work runs on the UI thread, naming the work;
// the same call on a worker, with no window system, or after it has shut down lets the
// work go on.
TEST(ThreadCheckTest, OnlyTheUiThreadIsRefused) {
#ifdef NDEBUG
  GTEST_SKIP() << "built with NDEBUG: the check compiles away";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  assert_off_ui_thread("work before the window system starts");
  headless::start();
  std::atomic<bool> worker_went_on = false;
  std::thread([&] {
    assert_off_ui_thread("work on a worker");
    worker_went_on = true;
  }).join();
  EXPECT_TRUE(worker_went_on);
  EXPECT_DEATH(assert_off_ui_thread("parsing a catalogue page"),
               "parsing a catalogue page ran on the UI thread");
  shutdown();
  assert_off_ui_thread("work after the window system has ended");
}

}  // namespace
}  // namespace win
