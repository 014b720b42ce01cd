// Starts one transfer (argv[1] the address, argv[2] the local file) and prints the
// bytes it has done every few milliseconds, until the test kills it.
#include "platform/transfer/transfer.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  win::headless::start();
  transfer::Job job;
  transfer::Params params;
  params.url = argv[1];
  params.local_file = argv[2];
  if (!job.start(params)) return 1;
  for (;;) {
    win::pump_messages();
    std::printf("%lld\n", static_cast<long long>(job.bytes_done()));
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
