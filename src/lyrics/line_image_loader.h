// Loads lyrics for the desktop lyrics on a thread of its own, so that a long lyrics
// file never keeps the UI thread busy: the thread parses the file into a timeline,
// hands it over with a cache of empty pictures shaped like it, then renders the
// pictures line by line in the timeline's order (render_line_images) and hands each
// line over as it is finished.
//
// What is finished waits for the UI thread, which the thread wakes with a posted
// closure: the closure calls the ready function given at construction, which takes it
// with take(). A start or a cancel drops the job under way at once: nothing more of it
// is handed over, and the thread leaves it before its next segment.
//
// Lyrics nobody shows any more are handed back to the thread too (discard, the lyrics a
// start replaces, and what a dropped job finished), which frees them: freeing a long
// file's pictures takes the time of many frames. While it draws a job it frees one old
// line before each new one, so the new pictures take the memory the old ones leave.
//
// The thread starts with the first job and stays, waiting for the next, until the
// loader is destroyed (which waits for the segment being drawn and frees what the thread
// did not). Every call is for the UI thread.
#pragma once

#include "lyrics/line_image_cache.h"
#include "lyrics/lrc_timeline.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace lyrics {

class LineImageLoader {
 public:
  // The pictures of one line of the timeline.
  struct FinishedLine {
    std::size_t line = 0;  // from 0
    LineImages images;
    int pictures = 0;      // how many were drawn
  };
  // What the thread finished since the last take, in order: the timeline (once per
  // job, before any of its lines) and lines.
  struct Finished {
    std::optional<LrcTimeline> timeline;
    std::optional<LineImageCache> empty_cache;  // with the timeline: its shape, no pictures
    std::vector<FinishedLine> lines;
  };

  // ready runs on the UI thread whenever something finished waits to be taken.
  explicit LineImageLoader(std::function<void()> ready);
  ~LineImageLoader();
  LineImageLoader(const LineImageLoader&) = delete;
  LineImageLoader& operator=(const LineImageLoader&) = delete;

  // Starts loading the LRC file's bytes (a copy of them) with pictures in the style,
  // instead of any job before. The lyrics it replaces go to the thread in the same step,
  // so the thread never finds them without the job, and frees them a line before each
  // new line.
  void start(std::string_view lrc, const LineImageStyle& style, LrcTimeline replaced_timeline,
             LineImageCache replaced_pictures);
  // Drops the job under way; what it finished and nobody took goes to the thread to be
  // freed.
  void cancel();
  // Hands lyrics no longer shown to the thread, which frees them.
  void discard(LrcTimeline timeline, LineImageCache pictures);
  // Takes what the current job has finished.
  Finished take();
  // Whether the current job still has something to parse, draw or hand over.
  bool pending() const;

 private:
  struct Shared;
  // The thread: takes each job as it comes and does it.
  static void run(const std::shared_ptr<Shared>& shared, std::stop_token stop);
  // Adds to what is finished for the job numbered `job` (dropped when that is no longer
  // the current job) and wakes the UI thread when nothing is on its way to it.
  static void hand_over(const std::shared_ptr<Shared>& shared, std::uint64_t job,
                        const std::function<void(Finished&)>& add);

  // Under the shared lock: adds the lyrics to those the thread is to free.
  void add_old_locked(LrcTimeline timeline, LineImageCache pictures);

  std::shared_ptr<Shared> shared_;
  std::jthread thread_;
};

}  // namespace lyrics
