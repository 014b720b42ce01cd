#include "platform/audio/stream_pipeline.h"

#include "platform/audio/gst_engine.h"
#include "platform/audio/teardown.h"

#include <gst/app/gstappsrc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace audio {
namespace {

// playbin's flags: audio only, volume applied by a volume element (sinks such as
// fakesink have no volume of their own).
constexpr guint PLAY_FLAG_AUDIO = 1u << 1;
constexpr guint PLAY_FLAG_SOFT_VOLUME = 1u << 4;

// Magnitudes at or below this many dB count as silence.
constexpr float SPECTRUM_FLOOR_DB = -80.0f;
constexpr guint64 SPECTRUM_INTERVAL_NS = 50 * GST_MSECOND;

constexpr std::chrono::milliseconds STATE_BOUND{5000};
constexpr GstClockTime PREROLL_SLICE = 50 * GST_MSECOND;
constexpr guint MAX_MEMORY_CHUNK = 64 * 1024;

// Playbins made and not yet disposed of: GStreamer lets a playbin go only when its last
// reference does, so this counts what is really held, whoever holds it.
std::atomic<std::size_t> g_playbins{0};

void on_playbin_disposed(gpointer, GObject*) { --g_playbins; }

std::int64_t ns_to_bytes(gint64 ns) {
  return static_cast<std::int64_t>(gst_util_uint64_scale(static_cast<guint64>(ns), FREQUENCY, GST_SECOND)) *
         FRAME_BYTES;
}

gint64 bytes_to_ns(std::int64_t bytes) {
  return static_cast<gint64>(gst_util_uint64_scale(static_cast<guint64>(bytes / FRAME_BYTES), GST_SECOND, FREQUENCY));
}

template <typename T>
void delete_shared(gpointer data) {
  delete static_cast<std::shared_ptr<T>*>(data);
}

template <typename T>
T& shared_data(gpointer data) {
  return **static_cast<std::shared_ptr<T>*>(data);
}

float magnitude_from_db(float db) {
  if (!(db > SPECTRUM_FLOOR_DB)) return 0.0f;
  return std::clamp(std::pow(10.0f, db / 20.0f), 0.0f, 1.0f);
}

void read_spectrum(BusState& state, const GstStructure* structure) {
  const GValue* list = gst_structure_get_value(structure, "magnitude");
  if (list == nullptr || !GST_VALUE_HOLDS_LIST(list)) return;
  std::array<float, FFT_BINS> levels{};
  const guint count = std::min<guint>(gst_value_list_get_size(list), FFT_BINS);
  for (guint i = 0; i < count; ++i) {
    const GValue* value = gst_value_list_get_value(list, i);
    if (G_VALUE_HOLDS_FLOAT(value)) levels[i] = magnitude_from_db(g_value_get_float(value));
  }
  std::lock_guard lock(state.mutex);
  state.spectrum = levels;
  state.has_spectrum = true;
}

void read_tags(BusState& state, GstMessage* message) {
  GstTagList* list = nullptr;
  gst_message_parse_tag(message, &list);
  if (list == nullptr) return;
  for (auto [tag, field] : {std::pair{GST_TAG_TITLE, &BusState::title}, std::pair{GST_TAG_ARTIST, &BusState::artist}}) {
    gchar* text = nullptr;
    if (gst_tag_list_get_string(list, tag, &text) && text != nullptr) {
      std::lock_guard lock(state.mutex);
      state.*field = text;
    }
    g_free(text);
  }
  guint bitrate = 0;
  if (gst_tag_list_get_uint(list, GST_TAG_NOMINAL_BITRATE, &bitrate) ||
      gst_tag_list_get_uint(list, GST_TAG_BITRATE, &bitrate)) {
    std::lock_guard lock(state.mutex);
    if (bitrate > 0) state.bitrate = bitrate;
  }
  gst_tag_list_unref(list);
}

// Runs on whichever thread posts the message; takes only the bus state's lock.
GstBusSyncReply on_bus_message(GstBus*, GstMessage* message, gpointer data) {
  BusState& state = shared_data<BusState>(data);
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS: {
      std::lock_guard lock(state.mutex);
      state.ended = true;
      break;
    }
    case GST_MESSAGE_ERROR: {
      std::lock_guard lock(state.mutex);
      state.failed = true;
      break;
    }
    case GST_MESSAGE_DURATION_CHANGED: {
      std::lock_guard lock(state.mutex);
      state.duration_changed = true;
      break;
    }
    case GST_MESSAGE_BUFFERING: {
      gint percent = 100;
      gst_message_parse_buffering(message, &percent);
      std::lock_guard lock(state.mutex);
      state.buffering = percent;
      break;
    }
    case GST_MESSAGE_TAG:
      read_tags(state, message);
      break;
    case GST_MESSAGE_ELEMENT: {
      const GstStructure* structure = gst_message_get_structure(message);
      if (structure != nullptr && gst_structure_has_name(structure, "spectrum")) read_spectrum(state, structure);
      break;
    }
    default:
      break;
  }
  // A dropped message is the handler's to release. Each one holds its source, the playbin
  // or one of its elements: one kept would keep the whole pipeline, its threads and its
  // connection for ever.
  gst_message_unref(message);
  return GST_BUS_DROP;
}

void on_need_data(GstAppSrc* source, guint length, gpointer data) {
  MemoryBytes& memory = shared_data<MemoryBytes>(data);
  GstBuffer* buffer = nullptr;
  {
    std::lock_guard lock(memory.mutex);
    const std::size_t left = memory.bytes.size() - std::min(memory.read_position, memory.bytes.size());
    if (left > 0) {
      const std::size_t wanted = length == 0 || length > left ? std::min<std::size_t>(left, MAX_MEMORY_CHUNK) : length;
      buffer = gst_buffer_new_memdup(memory.bytes.data() + memory.read_position, wanted);
      GST_BUFFER_OFFSET(buffer) = memory.read_position;
      memory.read_position += wanted;
    }
  }
  if (buffer == nullptr)
    gst_app_src_end_of_stream(source);
  else
    gst_app_src_push_buffer(source, buffer);
}

gboolean on_seek_data(GstAppSrc*, guint64 offset, gpointer data) {
  MemoryBytes& memory = shared_data<MemoryBytes>(data);
  std::lock_guard lock(memory.mutex);
  if (offset > memory.bytes.size()) return FALSE;
  memory.read_position = static_cast<std::size_t>(offset);
  return TRUE;
}

// playbin made its source: a memory stream's appsrc gets its bytes here.
void on_source_setup(GstElement*, GstElement* source, gpointer data) {
  if (!GST_IS_APP_SRC(source)) return;
  auto memory = *static_cast<std::shared_ptr<MemoryBytes>*>(data);
  GstAppSrc* app = GST_APP_SRC(source);
  gst_app_src_set_stream_type(app, GST_APP_STREAM_TYPE_RANDOM_ACCESS);
  gst_app_src_set_size(app, static_cast<gint64>(memory->bytes.size()));
  GstAppSrcCallbacks callbacks{};
  callbacks.need_data = on_need_data;
  callbacks.seek_data = on_seek_data;
  gst_app_src_set_callbacks(app, &callbacks, new std::shared_ptr<MemoryBytes>(memory), delete_shared<MemoryBytes>);
}

void unref_floating(GstElement* element) {
  if (element != nullptr) gst_object_unref(gst_object_ref_sink(element));
}

// The caps the analyser takes, fixed from the start between the converter and the rest
// of the pipeline: an analyser put in later finds the format already agreed and changes
// nothing downstream.
GstCaps* spectrum_caps() {
  GstElementFactory* factory = gst_element_factory_find("spectrum");
  if (factory == nullptr) return nullptr;
  GstCaps* caps = nullptr;
  for (const GList* t = gst_element_factory_get_static_pad_templates(factory); t != nullptr; t = t->next) {
    auto* pad_template = static_cast<GstStaticPadTemplate*>(t->data);
    if (pad_template->direction == GST_PAD_SINK) caps = gst_static_pad_template_get_caps(pad_template);
  }
  gst_object_unref(factory);
  return caps;
}

// The audio filter: a converter to the analyser's formats, with the analyser left out
// until the stream's spectrum is asked for (it costs more than decoding the stream).
// Sets *tail to the element the analyser is linked after; a floating bin, or nullptr.
GstElement* make_filter(GstElement** tail) {
  GstCaps* caps = spectrum_caps();
  GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
  GstElement* fixed = gst_element_factory_make("capsfilter", nullptr);
  if (caps == nullptr || convert == nullptr || fixed == nullptr) {
    if (caps != nullptr) gst_caps_unref(caps);
    unref_floating(convert);
    unref_floating(fixed);
    return nullptr;
  }
  g_object_set(fixed, "caps", caps, nullptr);
  gst_caps_unref(caps);
  GstElement* bin = gst_bin_new(nullptr);
  gst_bin_add_many(GST_BIN(bin), convert, fixed, nullptr);
  gst_element_link(convert, fixed);
  GstPad* sink = gst_element_get_static_pad(convert, "sink");
  GstPad* src = gst_element_get_static_pad(fixed, "src");
  gst_element_add_pad(bin, gst_ghost_pad_new("sink", sink));
  gst_element_add_pad(bin, gst_ghost_pad_new("src", src));
  gst_object_unref(sink);
  gst_object_unref(src);
  *tail = fixed;
  return bin;
}

// The analyser waiting to be linked in once the data between the filter's tail and its
// output pauses; holds its own references, so it outlives a stream freed meanwhile.
struct SpectrumLink {
  GstElement* spectrum;
  GstPad* output;  // the filter's ghost source pad
};

void free_spectrum_link(gpointer data) {
  auto* link = static_cast<SpectrumLink*>(data);
  gst_object_unref(link->spectrum);
  gst_object_unref(link->output);
  delete link;
}

// Runs while no data crosses the tail's source pad: the filter's output moves to the
// analyser's source pad, and the tail feeds the analyser.
GstPadProbeReturn link_spectrum(GstPad* tail_src, GstPadProbeInfo*, gpointer data) {
  auto* link = static_cast<SpectrumLink*>(data);
  GstPad* sink = gst_element_get_static_pad(link->spectrum, "sink");
  GstPad* src = gst_element_get_static_pad(link->spectrum, "src");
  gst_ghost_pad_set_target(GST_GHOST_PAD(link->output), src);
  gst_pad_link(tail_src, sink);
  gst_object_unref(sink);
  gst_object_unref(src);
  return GST_PAD_PROBE_REMOVE;
}

}  // namespace

std::shared_ptr<StreamPipeline> StreamPipeline::open(const std::string& uri, std::shared_ptr<MemoryBytes> memory,
                                                     bool silent, std::chrono::milliseconds bound,
                                                     const std::function<bool()>& abandoned) {
  std::shared_ptr<StreamPipeline> stream(new StreamPipeline(), tear_down_later);
  GstElement* playbin = gst_element_factory_make("playbin", nullptr);
  if (playbin == nullptr) return nullptr;
  stream->playbin_ = GST_ELEMENT(gst_object_ref_sink(playbin));
  ++g_playbins;
  g_object_weak_ref(G_OBJECT(playbin), on_playbin_disposed, nullptr);

  GstElement* sink = make_sink(silent);
  GstElement* filter = make_filter(&stream->filter_tail_);
  if (sink == nullptr || filter == nullptr) {
    unref_floating(sink);
    unref_floating(filter);
    return nullptr;
  }
  stream->filter_ = GST_ELEMENT(gst_object_ref(filter));
  g_object_set(stream->playbin_, "uri", uri.c_str(), "audio-sink", sink, "audio-filter", filter, "flags",
               PLAY_FLAG_AUDIO | PLAY_FLAG_SOFT_VOLUME, nullptr);
  if (memory)
    g_signal_connect_data(stream->playbin_, "source-setup", G_CALLBACK(on_source_setup),
                          new std::shared_ptr<MemoryBytes>(memory),
                          [](gpointer data, GClosure*) { delete_shared<MemoryBytes>(data); }, GConnectFlags(0));
  GstBus* bus = gst_element_get_bus(stream->playbin_);
  gst_bus_set_sync_handler(bus, on_bus_message, new std::shared_ptr<BusState>(stream->bus_state_),
                           delete_shared<BusState>);
  gst_object_unref(bus);

  if (gst_element_set_state(stream->playbin_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) return nullptr;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  GstStateChangeReturn settled = GST_STATE_CHANGE_ASYNC;
  while (settled == GST_STATE_CHANGE_ASYNC && !abandoned() && std::chrono::steady_clock::now() < deadline)
    settled = gst_element_get_state(stream->playbin_, nullptr, nullptr, PREROLL_SLICE);
  if (settled != GST_STATE_CHANGE_SUCCESS && settled != GST_STATE_CHANGE_NO_PREROLL) return nullptr;
  {
    std::lock_guard lock(stream->bus_state_->mutex);
    if (stream->bus_state_->failed) return nullptr;
  }
  stream->apply_volume();
  stream->query_length();
  return stream;
}

StreamPipeline::~StreamPipeline() {
  if (playbin_ == nullptr) return;
  gst_element_set_state(playbin_, GST_STATE_NULL);
  GstBus* bus = gst_element_get_bus(playbin_);
  gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
  gst_object_unref(bus);
  gst_object_unref(playbin_);
  if (filter_ != nullptr) gst_object_unref(filter_);
}

std::size_t StreamPipeline::playbin_count() { return g_playbins.load(); }

// Adds the analyser to the filter in the filter's state; it is linked in as soon as the
// data flow allows (at once when the stream is not playing, else between two buffers).
void StreamPipeline::start_spectrum() {
  GstElement* spectrum = gst_element_factory_make("spectrum", nullptr);
  if (spectrum == nullptr) return;
  g_object_set(spectrum, "bands", guint(FFT_BINS), "interval", SPECTRUM_INTERVAL_NS, "post-messages", TRUE,
               "threshold", gint(SPECTRUM_FLOOR_DB), nullptr);
  if (!gst_bin_add(GST_BIN(filter_), spectrum)) return;
  gst_element_sync_state_with_parent(spectrum);
  GstPad* tail_src = gst_element_get_static_pad(filter_tail_, "src");
  auto* link = new SpectrumLink{GST_ELEMENT(gst_object_ref(spectrum)), gst_element_get_static_pad(filter_, "src")};
  gst_pad_add_probe(tail_src, GST_PAD_PROBE_TYPE_IDLE, link_spectrum, link, free_spectrum_link);
  gst_object_unref(tail_src);
}

bool StreamPipeline::settle(std::chrono::milliseconds bound) {
  return gst_element_get_state(playbin_, nullptr, nullptr,
                               static_cast<GstClockTime>(std::chrono::nanoseconds(bound).count())) !=
         GST_STATE_CHANGE_FAILURE;
}

std::int64_t StreamPipeline::query_length() {
  if (end_seen_) return length_;
  bool announced = false;
  {
    // Taken before asking: a change announced while GStreamer answers is asked about again.
    std::lock_guard lock(bus_state_->mutex);
    announced = std::exchange(bus_state_->duration_changed, false);
  }
  gint64 ns = -1;
  if (gst_element_query_duration(playbin_, GST_FORMAT_TIME, &ns) && ns > 0) {
    length_ = ns_to_bytes(ns);
    duration_stated_ = true;
    return length_;
  }
  if (announced) {
    std::lock_guard lock(bus_state_->mutex);
    bus_state_->duration_changed = true;
  }
  // A query can fail for a moment (a pipeline busy with a seek or a state change): the
  // duration the source stated stays, rather than an estimate taking its place.
  if (duration_stated_) return length_;
  // A source without a stated duration (an MP3 without a length header) has it estimated
  // from its size and bit rate until the parser knows better.
  guint bitrate = 0;
  {
    std::lock_guard lock(bus_state_->mutex);
    bitrate = bus_state_->bitrate;
  }
  gint64 size = -1;
  if (bitrate > 0 && gst_element_query_duration(playbin_, GST_FORMAT_BYTES, &size) && size > 0)
    length_ = ns_to_bytes(static_cast<gint64>(gst_util_uint64_scale(static_cast<guint64>(size), 8 * GST_SECOND, bitrate)));
  return length_;
}

// Asking GStreamer for the duration costs more than the position, which the player's
// timers read many times a second.
std::int64_t StreamPipeline::known_length() {
  if (end_seen_) return length_;
  if (duration_stated_) {
    std::lock_guard lock(bus_state_->mutex);
    if (!bus_state_->duration_changed) return length_;
  }
  return query_length();
}

std::int64_t StreamPipeline::query_position() {
  gint64 ns = -1;
  if (gst_element_query_position(playbin_, GST_FORMAT_TIME, &ns) && ns >= 0) last_position_ = ns_to_bytes(ns);
  return last_position_;
}

// Notes the end once: the length becomes final (the last position when the source never
// told its duration), and the position stays equal to it. A stream whose source failed
// has not reached its end, even when an end of stream followed the error: it keeps the
// position where it broke off.
bool StreamPipeline::ended_locked() {
  {
    std::lock_guard lock(bus_state_->mutex);
    if (!bus_state_->ended || bus_state_->failed) return false;
  }
  if (!end_seen_) {
    const std::int64_t known = query_length();
    const std::int64_t reached = query_position();
    end_seen_ = true;
    length_ = known > 0 ? known : reached;
  }
  return true;
}

bool StreamPipeline::waiting_for_source() {
  return gst_element_get_state(playbin_, nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC;
}

// Until the seek settles (a network source may take seconds to answer), position()
// reports its target.
std::uint64_t StreamPipeline::begin_seek(std::int64_t target) {
  std::uint64_t number = 0;
  {
    std::lock_guard lock(mutex_);
    std::lock_guard bus_lock(bus_state_->mutex);
    bus_state_->ended = false;
    end_seen_ = false;
    at_start_ = false;
    seek_target_ = target;
    held_at_.reset();
    number = ++seeks_;
  }
  const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
  if (gst_element_seek_simple(playbin_, GST_FORMAT_TIME, flags, bytes_to_ns(target))) return number;
  std::lock_guard lock(mutex_);
  if (seeks_ == number) seek_target_.reset();
  return 0;
}

void StreamPipeline::finish_seek(std::uint64_t number, std::int64_t target) {
  settle(STATE_BOUND);
  std::lock_guard lock(mutex_);
  if (seeks_ != number) return;  // a later seek's target stands
  seek_target_.reset();
  last_position_ = target;
}

bool StreamPipeline::seek_in_flight_locked() {
  if (!seek_target_) return false;
  if (unwaited_seek_ != seeks_ || waiting_for_source()) return true;
  last_position_ = *seek_target_;
  seek_target_.reset();
  unwaited_seek_ = 0;
  return false;
}

bool StreamPipeline::play(bool restart) {
  std::lock_guard change(change_mutex_);
  bool from_start = restart;
  {
    std::lock_guard lock(mutex_);
    {
      std::lock_guard bus_lock(bus_state_->mutex);
      if (bus_state_->failed) return false;
    }
    from_start = (from_start || ended_locked()) && !at_start_;
  }
  // Back to the start: the seek is not waited for. The pipeline reaches the playing state
  // once the source answers (a slow server may take seconds); until then the position is
  // the start, and a pause or another seek meanwhile has the last word.
  if (from_start) {
    const std::uint64_t seek = begin_seek(0);
    if (seek == 0) return false;
    std::lock_guard lock(mutex_);
    if (seeks_ == seek) unwaited_seek_ = seek;
  }
  if (gst_element_set_state(playbin_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) return false;
  std::lock_guard lock(mutex_);
  wanted_ = Wanted::playing;
  held_at_.reset();
  at_start_ = false;
  return true;
}

bool StreamPipeline::pause() {
  std::lock_guard change(change_mutex_);
  {
    std::lock_guard lock(mutex_);
    if (wanted_ != Wanted::playing || ended_locked()) return false;
  }
  return hold(Wanted::paused);
}

bool StreamPipeline::stop() {
  std::lock_guard change(change_mutex_);
  return hold(Wanted::stopped);
}

// The paused state is set and not waited for: a pipeline reaches it only once its sink
// holds data, and a source that has stopped sending (a silent server, a seek in flight)
// may keep it waiting for seconds, while the caller (the UI thread, for a click) must
// not. The position stays where the stream was held, whenever the pipeline gets there.
bool StreamPipeline::hold(Wanted wanted) {
  std::int64_t at = 0;
  {
    std::lock_guard lock(mutex_);
    at = position_locked();
  }
  if (gst_element_set_state(playbin_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) return false;
  std::lock_guard lock(mutex_);
  wanted_ = wanted;
  held_at_ = at;
  return true;
}

std::int64_t StreamPipeline::position() {
  std::lock_guard lock(mutex_);
  return position_locked();
}

std::int64_t StreamPipeline::position_locked() {
  if (seek_in_flight_locked()) return *seek_target_;
  if (ended_locked()) return length_;
  if (held_at_) return *held_at_;
  const std::int64_t at = query_position();
  std::int64_t total = known_length();
  // A length estimated from the bit rate is refined quietly, by less than a second, while
  // the stream plays: the position is held to the length as GStreamer states it now.
  if (total > 0 && at > total) total = query_length();
  return total > 0 ? std::min(at, total) : at;
}

// The seek waits for the pipeline to settle without change_mutex_: play, pause and stop
// meanwhile change the pipeline's state at once, and the seek lands in it.
bool StreamPipeline::set_position(std::int64_t bytes) {
  if (bytes < 0) return false;
  const std::int64_t target = bytes / FRAME_BYTES * FRAME_BYTES;
  std::uint64_t seek = 0;
  {
    std::lock_guard change(change_mutex_);
    bool ended = false;
    {
      std::lock_guard lock(mutex_);
      ended = ended_locked();
      const std::int64_t total = query_length();
      if (total >= 0 && bytes > total) return false;
      // An ended stream counts as stopped: it waits at the new position for play.
      if (ended) wanted_ = Wanted::stopped;
    }
    if (ended) gst_element_set_state(playbin_, GST_STATE_PAUSED);
    seek = begin_seek(target);
  }
  if (seek == 0) return false;
  finish_seek(seek, target);
  return true;
}

std::int64_t StreamPipeline::length() {
  std::lock_guard lock(mutex_);
  ended_locked();
  return query_length();
}

std::string StreamPipeline::tags() {
  std::lock_guard lock(bus_state_->mutex);
  if (bus_state_->title.empty() || bus_state_->artist.empty()) return bus_state_->title + bus_state_->artist;
  return bus_state_->title + " - " + bus_state_->artist;
}

int StreamPipeline::is_active() {
  std::lock_guard lock(mutex_);
  int buffering = 100;
  {
    std::lock_guard bus_lock(bus_state_->mutex);
    if (bus_state_->failed) return ACTIVE_STOPPED;
    buffering = bus_state_->buffering;
  }
  if (ended_locked()) return ACTIVE_STOPPED;
  switch (wanted_) {
    case Wanted::playing:
      return buffering < 100 ? ACTIVE_STALLED : ACTIVE_PLAYING;
    case Wanted::paused:
      return ACTIVE_PAUSED;
    case Wanted::stopped:
      break;
  }
  return ACTIVE_STOPPED;
}

int StreamPipeline::fft(std::array<float, FFT_BINS>& out) {
  {
    std::lock_guard lock(spectrum_mutex_);
    if (!spectrum_started_) start_spectrum();
    spectrum_started_ = true;
  }
  std::lock_guard lock(bus_state_->mutex);
  if (!bus_state_->has_spectrum) return -1;
  out = bus_state_->spectrum;
  return static_cast<int>(FFT_BINS);
}

float StreamPipeline::channel_volume() {
  std::lock_guard lock(volume_mutex_);
  return channel_volume_;
}

void StreamPipeline::set_channel_volume(float volume) {
  std::lock_guard lock(volume_mutex_);
  channel_volume_ = volume;
  apply_volume();
}

void StreamPipeline::set_shared_volume(double volume) {
  std::lock_guard lock(volume_mutex_);
  shared_volume_ = volume;
  apply_volume();
}

double StreamPipeline::applied_volume() {
  gdouble volume = -1.0;
  g_object_get(playbin_, "volume", &volume, nullptr);
  return volume;
}

void StreamPipeline::apply_volume() {
  g_object_set(playbin_, "volume", std::clamp(shared_volume_ * channel_volume_, 0.0, 1.0), nullptr);
}

}  // namespace audio
