// The message core's costs: posting and dispatching on the UI thread, and a worker's
// send round trip to the UI thread, next to a bare condition-variable ping-pong
// between two threads, the floor any cross-thread round trip stands on.
#include "platform/win/headless.h"
#include "platform/win/win.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace {

win::Hwnd make_counting_window(long& counter) {
  win::WindowClass window_class;
  window_class.name = "BenchWindow";
  window_class.proc = [&counter](win::Hwnd h, win::Msg m, win::Wparam w, win::Lparam l) -> win::Lresult {
    if (m == win::WM_USER) return ++counter;
    return win::def_window_proc(h, m, w, l);
  };
  win::register_class(window_class);
  return win::create_window(0, "BenchWindow", "", 0, 0, 0, 10, 10);
}

void BM_PostAndDispatch(benchmark::State& state) {
  win::headless::start();
  long counter = 0;
  const win::Hwnd window = make_counting_window(counter);
  const int batch = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) win::post_message(window, win::WM_USER, i, 0);
    win::pump_messages();
  }
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * batch);
  win::shutdown();
}
BENCHMARK(BM_PostAndDispatch)->Arg(1)->Arg(64);

// The benchmark thread plays the worker; a second thread is the UI thread running
// the message loop.
void BM_WorkerSendRoundTrip(benchmark::State& state) {
  std::promise<win::Hwnd> ready;
  long counter = 0;
  std::thread ui([&] {
    win::headless::start();
    ready.set_value(make_counting_window(counter));
    win::run_message_loop();
    win::shutdown();
  });
  const win::Hwnd window = ready.get_future().get();
  for (auto _ : state) benchmark::DoNotOptimize(win::send_message(window, win::WM_USER, 0, 0));
  win::post_quit_message(0);
  ui.join();
}
BENCHMARK(BM_WorkerSendRoundTrip)->UseRealTime();

void BM_ConditionVariablePingPong(benchmark::State& state) {
  std::mutex mutex;
  std::condition_variable cv;
  int turn = 0;  // 0: the benchmark thread's, 1: the partner's, 2: stop
  std::thread partner([&] {
    std::unique_lock lock(mutex);
    for (;;) {
      cv.wait(lock, [&] { return turn != 0; });
      if (turn == 2) return;
      turn = 0;
      cv.notify_all();
    }
  });
  for (auto _ : state) {
    std::unique_lock lock(mutex);
    turn = 1;
    cv.notify_all();
    cv.wait(lock, [&] { return turn == 0; });
  }
  {
    std::lock_guard lock(mutex);
    turn = 2;
  }
  cv.notify_all();
  partner.join();
}
BENCHMARK(BM_ConditionVariablePingPong)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
