// The lyrics synchronisation: a loop on a worker thread that keeps the lyrics panel at
// the play position while a song plays. At most one loop runs: a start stops the loop
// running before it, and every stop ends it cooperatively (it returns at its next wait).
#pragma once

#include <chrono>
#include <functional>
#include <stop_token>

namespace app {

// The loop's pause between two steps: 200 ms with the fast switch on, else 700 ms.
std::chrono::milliseconds lyrics_sync_interval();

// The loop itself, until stop is asked: moves g_lyrics_view to the play position of
// g_stream plus g_lyrics_offset seconds (on the UI thread; nothing while there is no
// stream), then waits lyrics_sync_interval.
void lyrics_sync_loop(std::stop_token stop);

// Told by a running loop of every pause it is about to take (on the loop's thread), so a
// test can follow the loop without a clock. Empty: nobody is told.
using LyricsSyncObserver = std::function<void(std::chrono::milliseconds pause)>;
void set_lyrics_sync_observer(LyricsSyncObserver observer);

// Any thread. Stops the running loop (if any) and starts a new one.
void start_lyrics_sync();
// Any thread. Stops the running loop; nothing when none runs.
void stop_lyrics_sync();
// Any thread. Whether a loop runs that has not been asked to stop.
bool lyrics_sync_running();

}  // namespace app
