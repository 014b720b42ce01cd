// The play history's writer: one worker ("history writer") makes the history's changes
// of its file, appends and clearings, one after another in the order they were asked
// for. Asking returns at once: nobody who asks (the UI thread, a play thread) waits
// for the file.
//
// The file's lock may be held by another program for as long as it likes. The writer
// never waits for it in a way that holds anything up: a change is tried without waiting
// and tried again after a short pause (history_file::lock_retry_period) until it is
// made. A clearing drops the appends asked for before it that are not written yet (the
// one being tried included): it would remove them anyway. Asked to stop (shut-down),
// the writer goes on for STOP_GRACE at most, then gives up every change left and tells
// each so (ABANDONED).
#pragma once

#include "app/history_file.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace app::history_writer {

inline constexpr std::chrono::milliseconds STOP_GRACE{300};

enum class Outcome {
  MADE,          // the change was made
  CLEARED_AWAY,  // an append dropped by a clearing asked for after it
  ABANDONED,     // given up at shut-down, the lock still held by another program
};

struct Change {
  // Tries the change once, without waiting for the lock; given the change's number.
  std::function<history_file::TryResult(std::uint64_t number)> attempt;
  // Told once how the change ended, on the thread that made or dropped it.
  std::function<void(Outcome)> finished;
};

// Any thread. Queues a change; a clearing's number is returned (numbers grow in the
// order the changes are asked for). When no worker can be started (shut-down has begun), the
// caller makes the queued changes itself, as a writer asked to stop; `wait_if_alone`
// lets it wait for the lock without that bound instead.
void queue_append(Change change, bool wait_if_alone = false);
std::uint64_t queue_clear(Change change);

}  // namespace app::history_writer
