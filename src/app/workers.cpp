#include "app/workers.h"

#include "platform/win/win.h"

#include <algorithm>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace app {
namespace {

struct Worker {
  std::string name;
  std::atomic<bool> finished = false;
  std::jthread thread;
};

std::mutex g_mutex;
std::list<std::shared_ptr<Worker>> g_workers;
bool g_stopping = false;

// Takes the workers that have ended out of the list; the caller joins them outside the
// lock (an ended worker's thread is about to return, so the join is short).
std::vector<std::shared_ptr<Worker>> take_finished() {
  std::vector<std::shared_ptr<Worker>> done;
  std::lock_guard lock(g_mutex);
  for (auto it = g_workers.begin(); it != g_workers.end();) {
    if ((*it)->finished) {
      done.push_back(std::move(*it));
      it = g_workers.erase(it);
    } else {
      ++it;
    }
  }
  return done;
}

void join_all(std::vector<std::shared_ptr<Worker>>& workers) {
  for (auto& worker : workers)
    if (worker->thread.joinable()) worker->thread.join();
}

bool all_finished() {
  std::lock_guard lock(g_mutex);
  return std::all_of(g_workers.begin(), g_workers.end(), [](const auto& w) { return w->finished.load(); });
}

}  // namespace

bool start_worker(std::string name, WorkerFunction fn) {
  auto finished = take_finished();
  join_all(finished);
  auto worker = std::make_shared<Worker>();
  worker->name = std::move(name);
  std::lock_guard lock(g_mutex);
  if (g_stopping) return false;
  // The thread holds its record only through a raw pointer: the list keeps the record
  // alive until the thread has been joined.
  Worker* record = worker.get();
  worker->thread = std::jthread([record, fn = std::move(fn)](std::stop_token stop) {
    fn(stop);
    record->finished = true;
    win::notify_queue();
  });
  g_workers.push_back(std::move(worker));
  return true;
}

std::vector<std::string> running_workers() {
  std::vector<std::string> names;
  std::lock_guard lock(g_mutex);
  for (const auto& worker : g_workers)
    if (!worker->finished) names.push_back(worker->name);
  return names;
}

bool stop_workers(std::chrono::milliseconds bound) {
  {
    std::lock_guard lock(g_mutex);
    g_stopping = true;
    for (auto& worker : g_workers) worker->thread.request_stop();
  }
  const bool ended = win::is_initialised() && win::is_ui_thread()
                         ? win::wait_pumping(all_finished, bound)
                         : all_finished();
  auto finished = take_finished();
  join_all(finished);
  return ended;
}

void join_workers() {
  std::list<std::shared_ptr<Worker>> left;
  {
    std::lock_guard lock(g_mutex);
    g_stopping = true;
    left.swap(g_workers);
  }
  for (auto& worker : left) {
    worker->thread.request_stop();
    if (worker->thread.joinable()) worker->thread.join();
  }
}

void allow_workers() {
  std::lock_guard lock(g_mutex);
  g_stopping = false;
}

}  // namespace app
