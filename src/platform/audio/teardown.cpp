#include "platform/audio/teardown.h"

#include "platform/audio/stream_pipeline.h"

#include <pthread.h>

#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace audio {
namespace {

struct Teardown {
  std::mutex mutex;
  std::deque<StreamPipeline*> waiting;
  bool running = false;  // a thread is taking pipelines from waiting
  // The latest teardown thread. Once running is false it has left its loop, so joining
  // it is short.
  std::thread thread;
};

// Never destroyed: a teardown thread may be ending as the process exits.
Teardown& teardown() {
  static Teardown* const instance = new Teardown();
  return *instance;
}

void tear_down_waiting() {
  pthread_setname_np(pthread_self(), "audio teardown");
  Teardown& t = teardown();
  for (;;) {
    StreamPipeline* next = nullptr;
    {
      std::lock_guard lock(t.mutex);
      if (t.waiting.empty()) {
        t.running = false;
        return;
      }
      next = t.waiting.front();
      t.waiting.pop_front();
    }
    delete next;
  }
}

}  // namespace

void tear_down_later(StreamPipeline* pipeline) {
  if (pipeline == nullptr) return;
  Teardown& t = teardown();
  {
    std::lock_guard lock(t.mutex);
    t.waiting.push_back(pipeline);
    if (t.running) return;
    if (t.thread.joinable()) t.thread.join();
    try {
      t.thread = std::thread(tear_down_waiting);
      t.running = true;
      return;
    } catch (const std::system_error&) {
      t.waiting.pop_back();
    }
  }
  delete pipeline;
}

}  // namespace audio
