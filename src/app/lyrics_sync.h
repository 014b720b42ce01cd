// The lyrics synchronisation: a loop on a worker thread that keeps the lyrics panel at
// the play position while a song plays. At most one loop runs: a start stops the loop
// running before it, and every stop ends it cooperatively (it returns at its next wait).
#pragma once

#include <chrono>
#include <stop_token>

namespace app {

// The loop's pause between two steps: 200 ms with the fast switch on, else 700 ms.
std::chrono::milliseconds lyrics_sync_interval();

// The loop itself: waits lyrics_sync_interval between its steps until stop is asked. The
// step that moves the panel comes with the playing of songs; today the loop only waits.
void lyrics_sync_loop(std::stop_token stop);

// Any thread. Stops the running loop (if any) and starts a new one.
void start_lyrics_sync();
// Any thread. Stops the running loop; nothing when none runs.
void stop_lyrics_sync();
// Any thread. Whether a loop runs that has not been asked to stop.
bool lyrics_sync_running();

}  // namespace app
