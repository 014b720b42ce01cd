// One stream: a playbin with its sink, its spectrum analyser (once asked for) and its bus state.
#pragma once

#include "platform/audio/audio.h"

#include <gst/gst.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace audio {

// What the bus handler learns from the pipeline's messages (on GStreamer's threads).
struct BusState {
  std::mutex mutex;
  bool ended = false;
  bool failed = false;
  int buffering = 100;
  // An element said the duration changed since the length was last asked for.
  bool duration_changed = false;
  bool has_spectrum = false;
  std::array<float, FFT_BINS> spectrum{};
  std::string title;
  std::string artist;
  guint bitrate = 0;  // bits a second, as the source's tags state it
};

// The bytes a memory stream reads, with the read position of its source.
struct MemoryBytes {
  std::vector<std::uint8_t> bytes;
  std::mutex mutex;
  std::size_t read_position = 0;
};

class StreamPipeline {
 public:
  // A paused stream of the URI (file://, http(s)://, or appsrc:// with memory), prerolled
  // within the bound; nullptr on failure, or as soon as abandoned() says so (checked about
  // every 50 ms while waiting). Whoever lets go of it last, the teardown thread takes the
  // pipeline down (teardown.h).
  static std::shared_ptr<StreamPipeline> open(const std::string& uri, std::shared_ptr<MemoryBytes> memory,
                                              bool silent, std::chrono::milliseconds bound,
                                              const std::function<bool()>& abandoned);
  ~StreamPipeline();
  // How many playbins exist (made here and not yet disposed of by GStreamer).
  static std::size_t playbin_count();
  StreamPipeline(const StreamPipeline&) = delete;
  StreamPipeline& operator=(const StreamPipeline&) = delete;

  bool play(bool restart);
  bool pause();
  bool stop();
  std::int64_t position();
  bool set_position(std::int64_t bytes);
  std::int64_t length();
  std::string tags();
  int is_active();
  int fft(std::array<float, FFT_BINS>& out);

  float channel_volume();
  void set_channel_volume(float volume);
  // The output volume times the player's gain, applied with this stream's own volume.
  void set_shared_volume(double volume);
  double applied_volume();

 private:
  StreamPipeline() = default;
  enum class Wanted { stopped, playing, paused };

  // Needs change_mutex_. Starts a seek to a whole frame; its number, 0 when refused.
  std::uint64_t begin_seek(std::int64_t target);
  // Waits (boundedly) for the pipeline to settle after the seek numbered number, then
  // reports real positions again, unless a later seek has begun meanwhile.
  void finish_seek(std::uint64_t number, std::int64_t target);
  // Needs mutex_. Whether a seek's target still stands for the position; a seek nobody
  // waits for ends here once the pipeline has settled.
  bool seek_in_flight_locked();
  // Needs change_mutex_. Pauses the pipeline, in the wanted state paused or stopped,
  // without waiting for it to get there.
  bool hold(Wanted wanted);
  // Needs mutex_.
  std::int64_t position_locked();
  bool settle(std::chrono::milliseconds bound);
  // A state change or a seek is still waiting for data from the source.
  bool waiting_for_source();
  // These four need mutex_.
  std::int64_t query_length();
  // The length kept from the last query while it still holds (the source stated it and
  // no change has been announced since); else asked for as query_length does.
  std::int64_t known_length();
  std::int64_t query_position();
  bool ended_locked();
  // Needs volume_mutex_.
  void apply_volume();
  // Needs spectrum_mutex_.
  void start_spectrum();

  // play, pause, stop and set_position change the pipeline one at a time. Never held
  // while the pipeline waits for its source.
  std::mutex change_mutex_;
  // The state below; held only for moments (never across a settle), so position, length
  // and is_active answer at once while a change waits for a slow source.
  std::mutex mutex_;
  GstElement* playbin_ = nullptr;
  GstElement* filter_ = nullptr;       // the audio filter bin (a reference of our own)
  GstElement* filter_tail_ = nullptr;  // its last element, the analyser's place after it
  std::shared_ptr<BusState> bus_state_ = std::make_shared<BusState>();
  Wanted wanted_ = Wanted::stopped;
  std::optional<std::int64_t> seek_target_;  // a seek in flight: the position reported until it settles
  std::uint64_t seeks_ = 0;                  // seeks begun; seek_target_ is the latest one's
  std::uint64_t unwaited_seek_ = 0;          // a seek of play that nobody waits to settle
  // Paused or stopped: the position where it was held, reported until the stream plays or
  // seeks (the pipeline may reach the paused state only later, once its source sends).
  std::optional<std::int64_t> held_at_;
  bool end_seen_ = false;  // the end was noted: position and length are final
  // Prerolled at the start and neither played nor sought since it was opened: playing
  // it from the start needs no seek (which would ask the source for its data again).
  bool at_start_ = true;
  std::int64_t length_ = -1;
  bool duration_stated_ = false;  // length_ came from the source's duration, not an estimate
  std::int64_t last_position_ = 0;
  std::mutex volume_mutex_;  // the volumes only, so setting them never waits for a seek
  // The spectrum analyser runs from the first fft of the stream on.
  std::mutex spectrum_mutex_;
  bool spectrum_started_ = false;
  float channel_volume_ = 1.0f;
  double shared_volume_ = 1.0;
};

}  // namespace audio
