#include "lyrics/line_image_loader.h"

#include "platform/win/win.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>

namespace lyrics {

struct LineImageLoader::Shared {
  struct Job {
    std::uint64_t number = 0;
    std::string lrc;
    LineImageStyle style;
  };

  explicit Shared(std::function<void()> ready) : ready(std::move(ready)) {}

  const std::function<void()> ready;  // UI thread
  std::atomic<bool> owner_alive = true;
  // The number of the latest start or cancel: the work of another job is dropped. Read
  // by the thread between segments without the lock.
  std::atomic<std::uint64_t> current = 0;

  std::mutex mutex;
  std::condition_variable_any wake;
  // Under mutex.
  std::optional<Job> next;  // the job the thread is to take
  bool working = false;     // the thread works on the current job
  Finished finished;        // of the current job, not yet taken
  bool wake_posted = false;  // a closure that will take it is on its way
};

namespace {

bool holds_something(const LineImageLoader::Finished& f) { return f.timeline || !f.lines.empty(); }

}  // namespace

LineImageLoader::LineImageLoader(std::function<void()> ready) : shared_(std::make_shared<Shared>(std::move(ready))) {}

LineImageLoader::~LineImageLoader() {
  shared_->owner_alive = false;
  cancel();
  // thread_ goes first (members end in reverse order): the jthread asks the thread to
  // stop and joins it; it leaves its job before the next segment.
}

void LineImageLoader::start(std::string_view lrc, const LineImageStyle& style) {
  Finished dropped;
  {
    std::lock_guard lock(shared_->mutex);
    const std::uint64_t number = ++shared_->current;
    shared_->next = Shared::Job{number, std::string(lrc), style};
    shared_->working = true;
    dropped = std::exchange(shared_->finished, {});
  }
  if (!thread_.joinable()) thread_ = std::jthread([shared = shared_](std::stop_token stop) { run(shared, stop); });
  shared_->wake.notify_all();
}

void LineImageLoader::cancel() {
  Finished dropped;  // released outside the lock
  std::lock_guard lock(shared_->mutex);
  ++shared_->current;
  shared_->next.reset();
  shared_->working = false;
  dropped = std::exchange(shared_->finished, {});
}

LineImageLoader::Finished LineImageLoader::take() {
  std::lock_guard lock(shared_->mutex);
  return std::exchange(shared_->finished, {});
}

bool LineImageLoader::pending() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->next.has_value() || shared_->working || holds_something(shared_->finished);
}

void LineImageLoader::hand_over(const std::shared_ptr<Shared>& shared, std::uint64_t job,
                                const std::function<void(Finished&)>& add) {
  {
    std::lock_guard lock(shared->mutex);
    if (shared->current.load() != job) return;
    add(shared->finished);
    if (std::exchange(shared->wake_posted, true)) return;
  }
  win::post_task([shared] {
    {
      std::lock_guard lock(shared->mutex);
      shared->wake_posted = false;
    }
    if (shared->owner_alive) shared->ready();
  });
}

void LineImageLoader::run(const std::shared_ptr<Shared>& shared, std::stop_token stop) {
  for (;;) {
    Shared::Job job;
    {
      std::unique_lock lock(shared->mutex);
      shared->wake.wait(lock, stop, [&] { return shared->next.has_value(); });
      if (stop.stop_requested()) return;
      job = std::move(*shared->next);
      shared->next.reset();
    }
    const auto dropped = [&] { return stop.stop_requested() || shared->current.load() != job.number; };
    const LrcTimeline timeline = parse_lrc(job.lrc);
    if (dropped()) continue;
    {
      // Made here, so that the lock is held only to move them in.
      LrcTimeline handed = timeline;
      LineImageCache empty_cache = empty_line_images(timeline);
      hand_over(shared, job.number, [&](Finished& f) {
        f.timeline = std::move(handed);
        f.empty_cache = std::move(empty_cache);
      });
    }
    render_line_images(timeline, job.style, dropped, [&](std::size_t line, LineImages images, int pictures) {
      hand_over(shared, job.number,
                [&](Finished& f) { f.lines.push_back({line, std::move(images), pictures}); });
    });
    {
      std::lock_guard lock(shared->mutex);
      if (shared->current.load() == job.number) shared->working = false;
    }
    // A wait on the UI thread for the end of the job looks again.
    win::notify_queue();
  }
}

}  // namespace lyrics
