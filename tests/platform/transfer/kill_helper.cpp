// Starts one transfer (argv[1] the address, argv[2] the local file) and prints the
// bytes it has done every few milliseconds, until the test kills it.
//
// With argv[3], the files this process writes may not grow beyond that many bytes, as on
// a full disk: it prints "failed CODE" when the transfer fails and, once the test sends
// SIGUSR1 (there is room again), lifts the limit and starts the transfer again, printing
// "completed" when it has every byte.
#include "platform/transfer/transfer.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"

#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

volatile sig_atomic_t g_room_again = 0;

void on_room_again(int) { g_room_again = 1; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  if (argc == 4) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails (EFBIG) instead of ending the process
    signal(SIGUSR1, on_room_again);
    const rlimit limit{static_cast<rlim_t>(std::atoll(argv[3])), RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
  }
  win::headless::start();
  transfer::Job job;
  transfer::Params params;
  params.url = argv[1];
  params.local_file = argv[2];
  int failure = 0;  // the error code of a failure not yet reported
  bool failed = false;
  bool completed = false;
  params.callback = [&](int event, std::intptr_t, std::int64_t value, std::int64_t second, int) {
    if (event == transfer::EVENT_WORKER_FAILED) failure = static_cast<int>(value);
    if (event == transfer::EVENT_ENDED && second == 1) completed = true;
    return 0;
  };
  if (!job.start(params)) return 1;
  for (;;) {
    win::pump_messages();
    std::printf("%lld\n", static_cast<long long>(job.bytes_done()));
    if (failure != 0) {
      std::printf("failed %d\n", failure);
      failure = 0;
      failed = true;
    }
    if (failed && g_room_again) {
      const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &none);
      failed = false;
      if (!job.start(params)) return 1;
    }
    if (completed) {
      std::printf("completed\n");
      completed = false;
    }
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
