// What a Job shares with the engine thread: the job's current transfer and the
// engine's latest snapshot of it. Every field is guarded by the mutex.
#pragma once

#include "platform/transfer/transfer.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace transfer {

struct Job::State {
  std::mutex mutex;
  // The current transfer's handle; -1 when the job has none. A transfer that ended by
  // itself keeps its handle until its last event has been delivered, so the receiver
  // of that event still finds the job by the handle.
  int handle = -1;
  // The current transfer ended by itself (completed or failed); it no longer runs.
  bool ended = false;
  std::int64_t total = 0;      // 0 while unknown
  std::int64_t completed = 0;  // bytes on disk
  std::int64_t received = 0;   // network bytes since the last bytes_since_last_query
  EventCallback callback;
  std::string local_file;      // of the current transfer

  // Forgets the current transfer (mutex held).
  void clear() {
    handle = -1;
    ended = false;
    total = completed = received = 0;
  }
};

}  // namespace transfer
