#include "app/lyrics_sync.h"

#include "app/globals.h"
#include "app/workers.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace app {
namespace {

// The stop source of the loop started last; the loop also ends when shut-down stops
// its worker.
std::mutex g_mutex;
std::shared_ptr<std::stop_source> g_current;

}  // namespace

std::chrono::milliseconds lyrics_sync_interval() {
  return std::chrono::milliseconds(g_fast_lyrics_sync == 1 ? 200 : 700);
}

void lyrics_sync_loop(std::stop_token stop) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  while (!stop.stop_requested()) {
    wake.wait_for(lock, stop, lyrics_sync_interval(), [] { return false; });
  }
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
