#include "app/lyrics_sync.h"

#include "app/audio_player.h"
#include "app/globals.h"
#include "app/workers.h"
#include "platform/audio/audio.h"
#include "platform/win/stop_wait.h"
#include "platform/win/win.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

namespace app {
namespace {

// The stop source of the loop started last; the loop also ends when shut-down stops
// its worker.
std::mutex g_mutex;
std::shared_ptr<std::stop_source> g_current;

std::mutex g_observer_mutex;
LyricsSyncObserver g_observer;

// One turn of the loop: the panel at the play position moved by the offset buttons.
// The position is read here (the player may be asked from any thread); the panel is
// moved on the UI thread, and not at all once the loop was stopped meanwhile, so a
// stopped loop never moves the panel of the next song.
void sync_step(const std::stop_token& stop) {
  if (!g_player) return;
  const audio::Stream stream = g_stream;
  const std::int64_t position = g_player->position_bytes(stream);
  // No stream, or one that failed: the panel stays where it is, whatever the offset.
  if (position < 0) return;
  const auto shifted = static_cast<std::int64_t>(static_cast<double>(position) +
                                                 g_lyrics_offset * static_cast<double>(audio::BYTES_PER_SECOND));
  const double seconds = g_player->bytes_to_seconds(stream, shifted);
  win::run_on_ui_thread([&] {
    if (stop.stop_requested() || !g_lyrics_view) return;
    g_lyrics_view->set_position(seconds);
  });
}

void tell_observer(std::chrono::milliseconds pause) {
  LyricsSyncObserver observer;
  {
    std::lock_guard lock(g_observer_mutex);
    observer = g_observer;
  }
  if (observer) observer(pause);
}

}  // namespace

std::chrono::milliseconds lyrics_sync_interval() {
  return std::chrono::milliseconds(g_fast_lyrics_sync == 1 ? 200 : 700);
}

void lyrics_sync_loop(std::stop_token stop) {
  while (!stop.stop_requested()) {
    sync_step(stop);
    // The pause between two turns. This thread has no window and no message queue of
    // its own, so waiting "while dispatching the thread's messages" is a plain wait that
    // a stop ends at once; the switch is read afresh before every pause.
    const std::chrono::milliseconds pause = lyrics_sync_interval();
    tell_observer(pause);
    win::wait_unless_stopped(stop, pause);
  }
}

void set_lyrics_sync_observer(LyricsSyncObserver observer) {
  std::lock_guard lock(g_observer_mutex);
  g_observer = std::move(observer);
}

void start_lyrics_sync() {
  auto source = std::make_shared<std::stop_source>();
  {
    std::lock_guard lock(g_mutex);
    if (g_current) g_current->request_stop();
    g_current = source;
  }
  const bool started = start_worker("lyrics sync", [source](std::stop_token worker_stop) {
    std::stop_callback on_shut_down(worker_stop, [source] { source->request_stop(); });
    lyrics_sync_loop(source->get_token());
  });
  if (!started) {
    std::lock_guard lock(g_mutex);
    source->request_stop();
    if (g_current == source) g_current.reset();
  }
}

void stop_lyrics_sync() {
  std::lock_guard lock(g_mutex);
  if (g_current) g_current->request_stop();
  g_current.reset();
}

bool lyrics_sync_running() {
  std::lock_guard lock(g_mutex);
  return g_current && !g_current->stop_requested();
}

}  // namespace app
