#include "platform/audio/audio.h"

#include "platform/audio/audio_inspect.h"
#include "platform/audio/gst_engine.h"
#include "platform/audio/stream_pipeline.h"
#include "platform/audio/url.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>

namespace audio {
namespace {

constexpr std::chrono::milliseconds URL_PREROLL_BOUND{20000};
constexpr std::chrono::milliseconds LOCAL_PREROLL_BOUND{10000};

// The handle table and what is kept across streams.
struct Engine {
  std::mutex mutex;
  bool ready = false;
  bool silent = false;
  std::uint64_t device_generation = 0;  // counts free_device calls
  Stream next_handle = 1;
  std::map<Stream, std::shared_ptr<StreamPipeline>> streams;
  float volume = 1.0f;
  double gain = 1.0;

  double shared_volume() const { return volume * gain; }
  // Needs mutex: hands a changed output volume or gain to every stream.
  void apply_shared_volume() {
    for (auto& [handle, s] : streams) s->set_shared_volume(shared_volume());
  }
};

// Never destroyed: streams may still be torn down by other threads while the process ends.
Engine& engine() {
  static Engine* const instance = new Engine();
  return *instance;
}

std::shared_ptr<StreamPipeline> find(Stream stream) {
  if (stream == 0) return nullptr;
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  const auto it = e.streams.find(stream);
  return it == e.streams.end() ? nullptr : it->second;
}

bool valid_volume(float volume) { return volume >= 0.0f && volume <= 1.0f; }

// Builds a stream outside the table's lock (preroll takes time) and files it, unless the
// device was freed meanwhile: free_device also ends the waits of streams being made.
Stream create(const std::string& uri, std::shared_ptr<MemoryBytes> memory, std::chrono::milliseconds bound) {
  Engine& e = engine();
  bool silent = false;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(e.mutex);
    if (!e.ready) return 0;
    silent = e.silent;
    generation = e.device_generation;
  }
  const auto device_freed = [&] {
    std::lock_guard lock(e.mutex);
    return e.device_generation != generation;
  };
  std::shared_ptr<StreamPipeline> pipeline = StreamPipeline::open(uri, std::move(memory), silent, bound, device_freed);
  if (!pipeline) return 0;
  std::lock_guard lock(e.mutex);
  if (!e.ready || e.device_generation != generation) return 0;
  Stream handle = e.next_handle++;
  if (handle == 0) handle = e.next_handle++;
  pipeline->set_shared_volume(e.shared_volume());
  e.streams.emplace(handle, std::move(pipeline));
  return handle;
}

std::optional<std::vector<std::uint8_t>> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

bool init_device(int device, int frequency, int) {
  if (device < -1 || device > 1 || frequency <= 0) return false;
  if (!start_gstreamer()) return false;
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  e.ready = true;
  e.silent = device == 0;
  return true;
}

bool free_device() {
  Engine& e = engine();
  std::map<Stream, std::shared_ptr<StreamPipeline>> freed;
  {
    std::lock_guard lock(e.mutex);
    if (!e.ready) return false;
    e.ready = false;
    ++e.device_generation;
    freed.swap(e.streams);
  }
  return true;  // the streams go to the teardown thread (or to the last call using one)
}

Stream create_file_stream(const std::string& path, std::int64_t offset) {
  std::error_code error;
  if (offset < 0 || path.empty() || !std::filesystem::is_regular_file(path, error)) return 0;
  if (offset > 0) {
    auto bytes = read_file(path);
    if (!bytes || static_cast<std::uint64_t>(offset) >= bytes->size()) return 0;
    return create_memory_stream(std::move(*bytes), offset);
  }
  if (!start_gstreamer()) return 0;
  const std::string absolute = std::filesystem::absolute(path, error).string();
  gchar* uri = gst_filename_to_uri(absolute.c_str(), nullptr);
  if (uri == nullptr) return 0;
  const std::string file_uri = uri;
  g_free(uri);
  return create(file_uri, nullptr, LOCAL_PREROLL_BOUND);
}

Stream create_memory_stream(std::vector<std::uint8_t> bytes, std::int64_t offset) {
  if (offset < 0 || static_cast<std::uint64_t>(offset) >= bytes.size()) return 0;
  auto memory = std::make_shared<MemoryBytes>();
  memory->bytes = std::move(bytes);
  memory->bytes.erase(memory->bytes.begin(), memory->bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return create("appsrc://", std::move(memory), LOCAL_PREROLL_BOUND);
}

Stream create_url_stream(const std::string& url, std::int64_t offset) {
  if (offset != 0) return 0;
  const std::optional<std::string> safe = network_url(url);
  if (!safe) return 0;
  return create(*safe, nullptr, URL_PREROLL_BOUND);
}

bool play(Stream stream, bool restart) {
  const auto s = find(stream);
  return s && s->play(restart);
}

bool pause(Stream stream) {
  const auto s = find(stream);
  return s && s->pause();
}

bool stop(Stream stream) {
  const auto s = find(stream);
  return s && s->stop();
}

bool free_stream(Stream stream) {
  std::shared_ptr<StreamPipeline> freed;
  Engine& e = engine();
  {
    std::lock_guard lock(e.mutex);
    const auto it = e.streams.find(stream);
    if (it == e.streams.end()) return false;
    freed = std::move(it->second);
    e.streams.erase(it);
  }
  return true;  // to the teardown thread (once the last call using it has returned)
}

std::size_t pipeline_count() { return StreamPipeline::playbin_count(); }

std::int64_t position(Stream stream) {
  const auto s = find(stream);
  return s ? s->position() : -1;
}

bool set_position(Stream stream, std::int64_t bytes) {
  const auto s = find(stream);
  return s && s->set_position(bytes);
}

std::int64_t length(Stream stream) {
  const auto s = find(stream);
  return s ? s->length() : -1;
}

std::string tags(Stream stream) {
  const auto s = find(stream);
  return s ? s->tags() : std::string();
}

int is_active(Stream stream) {
  const auto s = find(stream);
  return s ? s->is_active() : ACTIVE_STOPPED;
}

int fft(Stream stream, std::array<float, FFT_BINS>& out) {
  const auto s = find(stream);
  return s ? s->fft(out) : -1;
}

bool set_volume(float volume) {
  if (!valid_volume(volume)) return false;
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  e.volume = volume;
  e.apply_shared_volume();
  return true;
}

float volume() {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  return e.volume;
}

bool set_channel_volume(Stream stream, float volume) {
  if (!valid_volume(volume)) return false;
  const auto s = find(stream);
  if (!s) return false;
  s->set_channel_volume(volume);
  return true;
}

bool channel_volume(Stream stream, float& out) {
  const auto s = find(stream);
  if (!s) return false;
  out = s->channel_volume();
  return true;
}

bool set_wave_volume(std::uint32_t left_low_right_high) {
  const double left = (left_low_right_high & 0xFFFFu) / 65535.0;
  const double right = (left_low_right_high >> 16) / 65535.0;
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  e.gain = (left + right) / 2.0;
  e.apply_shared_volume();
  return true;
}

double applied_volume(Stream stream) {
  const auto s = find(stream);
  return s ? s->applied_volume() : -1.0;
}

std::size_t stream_count() {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  return e.streams.size();
}

double bytes_to_seconds(Stream stream, std::int64_t bytes) {
  if (!find(stream)) return -1.0;
  return static_cast<double>(bytes) / static_cast<double>(BYTES_PER_SECOND);
}

std::int64_t seconds_to_bytes(Stream stream, double seconds) {
  if (!find(stream) || !(seconds >= 0.0) || seconds > 1e12) return -1;
  return static_cast<std::int64_t>(std::floor(seconds * FREQUENCY)) * FRAME_BYTES;
}

}  // namespace audio
