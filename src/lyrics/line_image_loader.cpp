#include "lyrics/line_image_loader.h"

#include "platform/win/win.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <iterator>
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
  // Lyrics nobody shows any more, for the thread to free.
  struct Old {
    std::vector<LineImages> lines;
    std::vector<LrcTimeline> timelines;
    bool empty() const { return lines.empty() && timelines.empty(); }
  };
  Old old;

  // Under mutex: what the dropped job finished and nobody took joins the old lyrics.
  void drop_finished() {
    Finished dropped = std::exchange(finished, {});
    for (FinishedLine& line : dropped.lines) old.lines.push_back(std::move(line.images));
    if (dropped.empty_cache)
      for (LineImages& line : dropped.empty_cache->lines) old.lines.push_back(std::move(line));
    if (dropped.timeline) old.timelines.push_back(std::move(*dropped.timeline));
  }
};

namespace {

bool holds_something(const LineImageLoader::Finished& f) { return f.timeline || !f.lines.empty(); }

// Frees old pictures a line at a time while new ones are drawn, so that the new pictures
// take the memory the old ones leave (freeing them all at once would give it back to the
// system, and drawing would fault it in again); the rest go at the end.
class OldPictures {
 public:
  explicit OldPictures(std::vector<LineImages> lines) : lines_(std::move(lines)) {}
  void free_one_line() {
    if (next_ < lines_.size()) lines_[next_++] = {};
  }

 private:
  std::vector<LineImages> lines_;
  std::size_t next_ = 0;
};

}  // namespace

LineImageLoader::LineImageLoader(std::function<void()> ready) : shared_(std::make_shared<Shared>(std::move(ready))) {}

LineImageLoader::~LineImageLoader() {
  shared_->owner_alive = false;
  cancel();
  // The thread leaves its job before the next segment.
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
  // The old lyrics it did not come to go with the loader (a closure still queued may
  // keep the shared state for a while).
  Shared::Old old;
  std::lock_guard lock(shared_->mutex);
  old = std::exchange(shared_->old, {});
}

void LineImageLoader::start(std::string_view lrc, const LineImageStyle& style, LrcTimeline replaced_timeline,
                            LineImageCache replaced_pictures) {
  {
    std::lock_guard lock(shared_->mutex);
    // Before the first job they go at once, as in discard.
    if (thread_.joinable()) add_old_locked(std::move(replaced_timeline), std::move(replaced_pictures));
    const std::uint64_t number = ++shared_->current;
    shared_->next = Shared::Job{number, std::string(lrc), style};
    shared_->working = true;
    shared_->drop_finished();
  }
  if (!thread_.joinable()) thread_ = std::jthread([shared = shared_](std::stop_token stop) { run(shared, stop); });
  shared_->wake.notify_all();
}

void LineImageLoader::cancel() {
  {
    std::lock_guard lock(shared_->mutex);
    ++shared_->current;
    shared_->next.reset();
    shared_->working = false;
    shared_->drop_finished();
  }
  shared_->wake.notify_all();
}

void LineImageLoader::discard(LrcTimeline timeline, LineImageCache pictures) {
  // Before the first job nothing handed here was made by the thread, nor is it large:
  // it goes at once, and the thread is not started for it.
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(shared_->mutex);
    add_old_locked(std::move(timeline), std::move(pictures));
  }
  shared_->wake.notify_all();
}

void LineImageLoader::add_old_locked(LrcTimeline timeline, LineImageCache pictures) {
  shared_->old.timelines.push_back(std::move(timeline));
  std::vector<LineImages>& old = shared_->old.lines;
  old.insert(old.end(), std::make_move_iterator(pictures.lines.begin()), std::make_move_iterator(pictures.lines.end()));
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
    std::optional<Shared::Job> next;
    Shared::Old old_lyrics;
    {
      std::unique_lock lock(shared->mutex);
      shared->wake.wait(lock, stop, [&] { return shared->next.has_value() || !shared->old.empty(); });
      if (stop.stop_requested()) return;
      next = std::exchange(shared->next, std::nullopt);
      old_lyrics = std::exchange(shared->old, {});
    }
    old_lyrics.timelines.clear();
    OldPictures old(std::move(old_lyrics.lines));
    if (!next) continue;  // nothing to draw: the old pictures go at once
    const Shared::Job& job = *next;
    old.free_one_line();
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
      old.free_one_line();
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
