// The audio engine with media the tests make: files, memory and MP3 over loopback HTTP
// (Range requests), played in real time into "fakesink sync=true".
#include "platform/audio/audio.h"
#include "platform/audio/audio_inspect.h"

#include "audio_media.h"
#include "platform/net/http.h"
#include "support/http_server.h"
#include "support/process_counts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace audio {
namespace {

using namespace std::chrono_literals;
using zuvo_test::MediaFormat;

constexpr std::int64_t FRAME = FRAME_BYTES;
constexpr auto DEADLINE = 15s;  // generous: the tests run in parallel under the sanitizers

std::unique_ptr<zuvo_test::MediaFolder> g_media;
std::unique_ptr<zuvo_test::HttpServer> g_server;

zuvo_test::MediaFolder& media() {
  if (!g_media) g_media = std::make_unique<zuvo_test::MediaFolder>();
  return *g_media;
}

zuvo_test::HttpServer& server() {
  if (!g_server) g_server = std::make_unique<zuvo_test::HttpServer>();
  return *g_server;
}

// The loopback URL of a file. The path goes in unencoded (the media names hold a space):
// the engine encodes it before it reaches the network.
std::string http_url(const std::filesystem::path& file) { return server().url("/file?path=" + file.string()); }

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds bound = DEADLINE) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

class AudioEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("ZUVO_AUDIO_SINK", "fakesink sync=true", 1);
    ASSERT_TRUE(init_device());
  }
  void TearDown() override {
    free_device();
    // The pipelines are taken down on the engine's own thread: not while the process ends.
    EXPECT_TRUE(wait_until([] { return pipeline_count() == 0; }));
    g_server.reset();
    g_media.reset();
  }
};
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new AudioEnvironment);

// Frees its stream when the test ends, whatever happened.
struct Owned {
  Stream handle = 0;
  ~Owned() { free_stream(handle); }
};

// Playing, or stalled: an HTTP source refills its buffer after a start or a seek.
bool playing(Stream s) {
  const int state = is_active(s);
  return state == ACTIVE_PLAYING || state == ACTIVE_STALLED;
}

std::int64_t bytes_of(double seconds) { return static_cast<std::int64_t>(seconds * FREQUENCY) * FRAME; }

std::vector<std::uint8_t> garbage(std::size_t size) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// ---- One table over every kind of source -------------------------------------------------

enum class Via { file, memory, http };

struct SourceCase {
  const char* name;
  const MediaFormat* format;
  Via via;
  // How far the reported length may lie above the sine's exact length. WAV and FLAC state
  // their sample count, so only the rounding to a whole frame remains. An MP3 without a
  // length header has its duration estimated from its frames, which carry the encoder's
  // delay and the padding of the last frame: under 3 frames of 1,152 samples (78 ms).
  std::int64_t length_slack;
  int peak_bin;  // the spectrum bin of 440 Hz: 440 / (rate / 2 / 128)
};

constexpr std::int64_t MP3_SLACK = 3 * 1152 * FRAME;

const SourceCase SOURCES[] = {
    {"WavFile22kMono", &zuvo_test::WAV_22K_MONO, Via::file, FRAME, 5},
    {"FlacFile48kStereo", &zuvo_test::FLAC_48K_STEREO, Via::file, FRAME, 2},
    {"Mp3File44kStereo", &zuvo_test::MP3_44K_STEREO, Via::file, MP3_SLACK, 2},
    {"Mp3OverHttpWithRange", &zuvo_test::MP3_44K_STEREO, Via::http, MP3_SLACK, 2},
    {"WavMemory", &zuvo_test::WAV_22K_MONO, Via::memory, FRAME, 5},
    {"Mp3Memory", &zuvo_test::MP3_44K_STEREO, Via::memory, MP3_SLACK, 2},
    {"FlacMemory", &zuvo_test::FLAC_48K_STEREO, Via::memory, FRAME, 2},
};

Stream open(const SourceCase& c) {
  const auto file = media().path(*c.format);
  switch (c.via) {
    case Via::file:
      return create_file_stream(file.string());
    case Via::memory:
      return create_memory_stream(zuvo_test::read_bytes(file));
    case Via::http:
      return create_url_stream(http_url(file));
  }
  return 0;
}

class AudioSource : public ::testing::TestWithParam<SourceCase> {
 protected:
  void SetUp() override {
    stream.handle = open(GetParam());
    ASSERT_NE(stream.handle, 0u);
  }
  std::int64_t exact_length() const { return bytes_of(GetParam().format->seconds); }
  Owned stream;
};

TEST_P(AudioSource, OpensStoppedAtZeroWithItsLengthInCanonicalBytes) {
  const Stream s = stream.handle;
  EXPECT_EQ(position(s), 0);
  EXPECT_EQ(is_active(s), ACTIVE_STOPPED);
  const std::int64_t len = length(s);
  EXPECT_EQ(len % FRAME, 0);
  EXPECT_GE(len, exact_length() - FRAME);
  EXPECT_LE(len, exact_length() + GetParam().length_slack);
  EXPECT_DOUBLE_EQ(bytes_to_seconds(s, len), static_cast<double>(len) / 176400.0);
  EXPECT_EQ(seconds_to_bytes(s, 2.0), 352800);
  EXPECT_EQ(seconds_to_bytes(s, 0.5 / FREQUENCY), 0);  // whole frames only
}

TEST_P(AudioSource, PauseHoldsThePositionAndPlayResumesOrRestarts) {
  const Stream s = stream.handle;
  EXPECT_FALSE(pause(s)) << "a stream that is not playing cannot pause";
  ASSERT_TRUE(play(s, true));
  ASSERT_TRUE(wait_until([&] { return position(s) >= BYTES_PER_SECOND; }));
  EXPECT_TRUE(playing(s));

  ASSERT_TRUE(pause(s));
  EXPECT_EQ(is_active(s), ACTIVE_PAUSED);
  const std::int64_t held = position(s);
  EXPECT_EQ(held % FRAME, 0);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(position(s), held);

  ASSERT_TRUE(play(s, false));
  EXPECT_GE(position(s), held) << "resumed, not restarted";
  EXPECT_TRUE(playing(s));
  ASSERT_TRUE(wait_until([&] { return position(s) > held; }));

  ASSERT_TRUE(stop(s));
  EXPECT_EQ(is_active(s), ACTIVE_STOPPED);
  const std::int64_t stopped_at = position(s);
  EXPECT_GT(stopped_at, held) << "stop keeps the position";
  ASSERT_TRUE(play(s, false));
  EXPECT_GE(position(s), stopped_at);

  ASSERT_TRUE(play(s, true));
  EXPECT_LT(position(s), held) << "restarted from the beginning";
}

TEST_P(AudioSource, SeekMovesThePositionAndKeepsTheState) {
  const Stream s = stream.handle;
  const std::int64_t len = length(s);
  // Seeks are sample-accurate; 10 ms covers an MP3 decoder that lands on its granule.
  const std::int64_t tolerance = bytes_of(0.010);

  const std::int64_t target = seconds_to_bytes(s, 1.25);
  ASSERT_TRUE(set_position(s, target));
  EXPECT_NEAR(static_cast<double>(position(s)), static_cast<double>(target), static_cast<double>(tolerance));
  EXPECT_EQ(is_active(s), ACTIVE_STOPPED);

  EXPECT_FALSE(set_position(s, -FRAME));
  EXPECT_FALSE(set_position(s, len + FRAME));
  EXPECT_NEAR(static_cast<double>(position(s)), static_cast<double>(target), static_cast<double>(tolerance));

  ASSERT_TRUE(play(s, false));
  ASSERT_TRUE(wait_until([&] { return position(s) > target + tolerance; }));
  ASSERT_TRUE(pause(s));
  const std::int64_t back = seconds_to_bytes(s, 0.5);
  ASSERT_TRUE(set_position(s, back));
  EXPECT_EQ(is_active(s), ACTIVE_PAUSED);
  EXPECT_NEAR(static_cast<double>(position(s)), static_cast<double>(back), static_cast<double>(tolerance));
}

TEST_P(AudioSource, EndOfStreamStopsWithThePositionEqualToTheLength) {
  const Stream s = stream.handle;
  const std::int64_t len = length(s);
  ASSERT_TRUE(set_position(s, len - bytes_of(0.3)));
  ASSERT_TRUE(play(s, false));
  ASSERT_TRUE(wait_until([&] { return is_active(s) == ACTIVE_STOPPED; }));
  EXPECT_EQ(position(s), len);
  EXPECT_EQ(length(s), len);
  EXPECT_FALSE(pause(s));

  // Sought after the end, it waits stopped at the new place for play.
  const std::int64_t back = seconds_to_bytes(s, 1.0);
  ASSERT_TRUE(set_position(s, back));
  EXPECT_EQ(is_active(s), ACTIVE_STOPPED);
  std::this_thread::sleep_for(100ms);
  EXPECT_NEAR(static_cast<double>(position(s)), static_cast<double>(back), static_cast<double>(bytes_of(0.010)));
  ASSERT_TRUE(set_position(s, len - bytes_of(0.2)));
  ASSERT_TRUE(play(s, false));
  ASSERT_TRUE(wait_until([&] { return is_active(s) == ACTIVE_STOPPED; }));
  EXPECT_EQ(position(s), length(s));

  ASSERT_TRUE(play(s, false)) << "an ended stream plays again from the start";
  EXPECT_TRUE(playing(s));
  EXPECT_LT(position(s), len / 2);
}

TEST_P(AudioSource, SpectrumPeaksAtTheSineWhilePlaying) {
  const Stream s = stream.handle;
  ASSERT_TRUE(play(s, true));
  std::array<float, FFT_BINS> bins{};
  ASSERT_TRUE(wait_until([&] {
    return fft(s, bins) == static_cast<int>(FFT_BINS) && *std::max_element(bins.begin(), bins.end()) > 0.01f;
  }));
  const auto peak = std::max_element(bins.begin(), bins.end()) - bins.begin();
  EXPECT_NEAR(static_cast<double>(peak), GetParam().peak_bin, 1.0);
  for (float b : bins) {
    EXPECT_GE(b, 0.0f);
    EXPECT_LE(b, 1.0f);
  }
  EXPECT_LT(bins[FFT_BINS - 1], bins[static_cast<std::size_t>(peak)] / 10) << "far from the sine: quiet";
}

// The analyser runs only once a stream's spectrum is asked for, and it is put into the
// running pipeline then: whatever the stream was doing at the first fft, the spectrum
// follows the sine and the stream still plays to its end.
TEST(AudioSpectrum, FirstAskedInAnyStateStillFollowsTheSineAndTheStreamEnds) {
  const SourceCase& source = SOURCES[2];  // MP3, 44.1 kHz stereo
  struct When {
    const char* name;
    std::function<void(Stream)> before;  // brings the stream to the state of the first fft
  };
  const When cases[] = {
      {"before it ever played", [](Stream) {}},
      {"while playing", [](Stream s) { ASSERT_TRUE(play(s, true)); }},
      {"paused", [](Stream s) {
         ASSERT_TRUE(play(s, true));
         ASSERT_TRUE(wait_until([&] { return position(s) > 0; }));
         ASSERT_TRUE(pause(s));
       }},
      {"after a seek", [](Stream s) { ASSERT_TRUE(set_position(s, seconds_to_bytes(s, 1.0))); }},
      {"after its end", [](Stream s) {
         ASSERT_TRUE(set_position(s, length(s) - bytes_of(0.2)));
         ASSERT_TRUE(play(s, false));
         ASSERT_TRUE(wait_until([&] { return is_active(s) == ACTIVE_STOPPED; }));
       }},
  };
  for (const When& c : cases) {
    SCOPED_TRACE(c.name);
    Owned stream{open(source)};
    const Stream s = stream.handle;
    ASSERT_NE(s, 0u);
    c.before(s);
    std::array<float, FFT_BINS> bins{};
    fft(s, bins);
    if (is_active(s) != ACTIVE_PLAYING) {
      ASSERT_TRUE(play(s, false));
    }
    ASSERT_TRUE(wait_until([&] {
      return fft(s, bins) == static_cast<int>(FFT_BINS) && *std::max_element(bins.begin(), bins.end()) > 0.01f;
    }));
    const auto peak = std::max_element(bins.begin(), bins.end()) - bins.begin();
    EXPECT_NEAR(static_cast<double>(peak), source.peak_bin, 1.0);
    ASSERT_TRUE(set_position(s, length(s) - bytes_of(0.3)));
    ASSERT_TRUE(wait_until([&] { return is_active(s) == ACTIVE_STOPPED; })) << "the end never came";
    EXPECT_EQ(position(s), length(s));
  }
}

// Read as the player's clock reads them, many times a second through playback: the
// position never runs back, never passes the length read right after it, and ends equal
// to it (the length of an MP3 without a length header is refined while it plays).
TEST_P(AudioSource, PositionStaysWithinTheLengthThroughPlayback) {
  const Stream s = stream.handle;
  ASSERT_TRUE(set_position(s, length(s) / 4 / FRAME * FRAME));
  ASSERT_TRUE(play(s, false));
  std::int64_t last = 0;
  int readings = 0;
  ASSERT_TRUE(wait_until([&] {
    const bool stopped = is_active(s) == ACTIVE_STOPPED;
    const std::int64_t at = position(s), len = length(s);
    EXPECT_GE(at, last);
    EXPECT_LE(at, len);
    last = at;
    ++readings;
    return stopped;
  })) << "the end never came";
  EXPECT_GT(readings, 10);
  EXPECT_EQ(position(s), length(s));
}

INSTANTIATE_TEST_SUITE_P(Sources, AudioSource, ::testing::ValuesIn(SOURCES),
                         [](const auto& info) { return std::string(info.param.name); });

// A file cut short (a download that broke off): its header promises 4 s, its frames hold
// about 2 s. The end still comes with the position equal to the length.
TEST(AudioEnd, TruncatedFileEndsWithThePositionEqualToTheLength) {
  const MediaFormat& format = zuvo_test::FLAC_48K_STEREO;
  auto bytes = zuvo_test::read_bytes(media().path(format));
  bytes.resize(bytes.size() / 2);
  const Owned s{create_file_stream(media().write("cut.flac", bytes).string())};
  ASSERT_NE(s.handle, 0u);
  const std::int64_t len = length(s.handle);
  EXPECT_EQ(len, bytes_of(format.seconds));
  ASSERT_TRUE(set_position(s.handle, bytes_of(format.seconds / 4)));
  ASSERT_TRUE(play(s.handle, false));
  ASSERT_TRUE(wait_until([&] { return is_active(s.handle) == ACTIVE_STOPPED; }));
  EXPECT_EQ(position(s.handle), len);
  EXPECT_EQ(length(s.handle), len);
}

// ---- What is refused ---------------------------------------------------------------------

struct RefusedCase {
  const char* name;
  std::function<Stream()> create;
};

TEST(AudioRefused, SourcesThatCannotPlayGiveZero) {
  const auto wav = media().path(zuvo_test::WAV_22K_MONO);
  const auto mp3 = media().path(zuvo_test::MP3_44K_STEREO);
  const auto junk = media().write("junk.mp3", garbage(64 * 1024));
  const RefusedCase cases[] = {
      {"missing file", [&] { return create_file_stream((media().folder() / "none.mp3").string()); }},
      {"a folder", [&] { return create_file_stream(media().folder().string()); }},
      {"empty path", [&] { return create_file_stream(""); }},
      {"garbage file", [&] { return create_file_stream(junk.string()); }},
      {"file offset past the end", [&] { return create_file_stream(wav.string(), 1 << 30); }},
      {"negative file offset", [&] { return create_file_stream(wav.string(), -1); }},
      {"garbage memory", [&] { return create_memory_stream(garbage(64 * 1024)); }},
      {"empty memory", [&] { return create_memory_stream({}); }},
      {"memory offset past the end", [&] { return create_memory_stream(zuvo_test::read_bytes(wav), 1 << 30); }},
      {"HTTP 404", [&] { return create_url_stream(server().url("/file?path=/no/such/file.mp3")); }},
      {"garbage over HTTP", [&] { return create_url_stream(http_url(junk)); }},
      {"nothing listening", [&] {
         return create_url_stream("http://127.0.0.1:" + std::to_string(zuvo_test::closed_port()) + "/a.mp3");
       }},
      {"file:// URL", [&] { return create_url_stream("file://" + wav.string()); }},
      {"ftp:// URL", [&] { return create_url_stream("ftp://127.0.0.1/a.mp3"); }},
      {"plain path as URL", [&] { return create_url_stream(wav.string()); }},
      {"URL without host", [&] { return create_url_stream("http:///a.mp3"); }},
      {"URL with an offset", [&] { return create_url_stream(http_url(mp3), 100); }},
  };
  for (const auto& c : cases) {
    const Stream s = c.create();
    EXPECT_EQ(s, 0u) << c.name;
    free_stream(s);
  }
}

TEST(AudioRefused, VolumesOutsideZeroToOne) {
  const Owned stream{create_file_stream(media().path(zuvo_test::WAV_22K_MONO).string())};
  ASSERT_NE(stream.handle, 0u);
  for (float v : {-0.01f, 1.01f, 60.0f, std::nanf("")}) {
    EXPECT_FALSE(set_volume(v)) << v;
    EXPECT_FALSE(set_channel_volume(stream.handle, v)) << v;
  }
  EXPECT_FLOAT_EQ(volume(), 1.0f);
  float own = 0;
  ASSERT_TRUE(channel_volume(stream.handle, own));
  EXPECT_FLOAT_EQ(own, 1.0f);
}

// ---- Handles -----------------------------------------------------------------------------

struct HandleCall {
  const char* name;
  std::function<bool(Stream)> fails;  // true when the call gave its failure result
};

const HandleCall HANDLE_CALLS[] = {
    {"play", [](Stream s) { return !play(s, true) && !play(s, false); }},
    {"pause", [](Stream s) { return !pause(s); }},
    {"stop", [](Stream s) { return !stop(s); }},
    {"position", [](Stream s) { return position(s) == -1; }},
    {"set_position", [](Stream s) { return !set_position(s, 0); }},
    {"length", [](Stream s) { return length(s) == -1; }},
    {"tags", [](Stream s) { return tags(s).empty(); }},
    {"is_active", [](Stream s) { return is_active(s) == ACTIVE_STOPPED; }},
    {"fft", [](Stream s) {
       std::array<float, FFT_BINS> out{};
       return fft(s, out) == -1;
     }},
    {"set_channel_volume", [](Stream s) { return !set_channel_volume(s, 0.5f); }},
    {"channel_volume", [](Stream s) {
       float out = 0;
       return !channel_volume(s, out);
     }},
    {"bytes_to_seconds", [](Stream s) { return bytes_to_seconds(s, 176400) < 0; }},
    {"seconds_to_bytes", [](Stream s) { return seconds_to_bytes(s, 1.0) == -1; }},
    {"applied_volume", [](Stream s) { return applied_volume(s) < 0; }},
    {"free_stream", [](Stream s) { return !free_stream(s); }},
};

void expect_every_call_fails(Stream s, const std::string& what) {
  for (const auto& call : HANDLE_CALLS) EXPECT_TRUE(call.fails(s)) << what << ": " << call.name;
}

TEST(AudioHandles, ZeroAndFreedHandlesGiveTheFailureResult) {
  expect_every_call_fails(0, "handle 0");
  const Stream s = create_file_stream(media().path(zuvo_test::WAV_22K_MONO).string());
  ASSERT_NE(s, 0u);
  ASSERT_TRUE(play(s, true));
  ASSERT_TRUE(free_stream(s));
  expect_every_call_fails(s, "freed handle");
}

TEST(AudioHandles, FreeDeviceFreesEveryStreamUntilTheNextInit) {
  const Stream a = create_file_stream(media().path(zuvo_test::WAV_22K_MONO).string());
  const Stream b = create_memory_stream(zuvo_test::read_bytes(media().path(zuvo_test::FLAC_48K_STEREO)));
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  ASSERT_TRUE(play(a, true));

  ASSERT_TRUE(free_device());
  expect_every_call_fails(a, "stream a after free_device");
  expect_every_call_fails(b, "stream b after free_device");
  EXPECT_FALSE(free_device()) << "already free";
  EXPECT_EQ(create_file_stream(media().path(zuvo_test::WAV_22K_MONO).string()), 0u);

  ASSERT_TRUE(init_device());
  const Owned again{create_file_stream(media().path(zuvo_test::WAV_22K_MONO).string())};
  EXPECT_NE(again.handle, 0u);
  EXPECT_NE(again.handle, a) << "handles are not reused";
  EXPECT_NE(again.handle, b);
}

// A stream freed while other threads keep using its handle: they get failure results,
// never a freed stream.
TEST(AudioHandles, StreamFreedWhileOtherThreadsUseIt) {
  const Stream s = create_file_stream(media().path(zuvo_test::FLAC_48K_STEREO).string());
  ASSERT_NE(s, 0u);
  ASSERT_TRUE(play(s, true));
  std::atomic<bool> done{false};
  std::atomic<int> failures_seen{0};
  std::vector<std::thread> users;
  for (int i = 0; i < 4; ++i) {
    users.emplace_back([&, i] {
      std::array<float, FFT_BINS> bins{};
      while (!done) {
        const bool failed = position(s) == -1;
        length(s);
        is_active(s);
        fft(s, bins);
        if (i == 0) set_channel_volume(s, 0.5f);
        if (i == 1) set_position(s, 0);
        if (failed) ++failures_seen;
      }
    });
  }
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(free_stream(s));
  EXPECT_TRUE(wait_until([&] { return failures_seen >= 4; }));
  done = true;
  for (auto& t : users) t.join();
  expect_every_call_fails(s, "freed handle");
}

// ---- Release -------------------------------------------------------------------------------

// Every way a stream goes gives back its pipeline and what the pipeline held (the HTTP
// source's connection and session thread, the streaming threads, the bus's wake-up
// pipes): rounds of streams opened and let go leave the process holding what it held
// after the first round, and no pipeline.
TEST(AudioRelease, StreamsLetGoLeaveNoPipelineThreadOrDescriptorBehind) {
  const std::string mp3 = http_url(media().path(zuvo_test::MP3_44K_STEREO));
  const std::string wav = media().path(zuvo_test::WAV_22K_MONO).string();
  const auto flac = zuvo_test::read_bytes(media().path(zuvo_test::FLAC_48K_STEREO));
  const auto latch = media().folder() / "release latch";
  // Plays the stream until its data flows.
  const auto played = [](Stream s) {
    EXPECT_NE(s, 0u);
    EXPECT_TRUE(play(s));
    EXPECT_TRUE(wait_until([s] { return position(s) > 0; }));
    return s;
  };
  const auto free_and_init = [](Stream) {
    EXPECT_TRUE(free_device());
    EXPECT_TRUE(init_device());
  };
  // An HTTP open that waits for an answer the server holds back, abandoned by
  // free_device while its pipeline is being made.
  const auto abandoned_open = [&] {
    media().write(latch.filename().string(), {});
    Stream made = 0;
    std::thread opener([&] { made = create_url_stream(server().url("/slow?hold=" + latch.string())); });
    EXPECT_TRUE(wait_until([] { return pipeline_count() > 0; }));
    free_and_init(0);
    opener.join();
    std::filesystem::remove(latch);
    EXPECT_EQ(made, 0u);
    return made;
  };
  const struct {
    const char* name;
    std::function<Stream()> open;
    std::function<void(Stream)> let_go;
  } cases[] = {
      {"HTTP stream freed", [&] { return played(create_url_stream(mp3)); }, [](Stream s) { free_stream(s); }},
      {"HTTP stream freed with the device", [&] { return played(create_url_stream(mp3)); }, free_and_init},
      {"HTTP answer 404", [&] { return create_url_stream(server().url("/status?code=404")); }, [](Stream) {}},
      {"HTTP open abandoned", abandoned_open, [](Stream) {}},
      {"file stream freed", [&] { return played(create_file_stream(wav)); }, [](Stream s) { free_stream(s); }},
      {"memory stream freed", [&] { return played(create_memory_stream(flac)); }, [](Stream s) { free_stream(s); }},
  };
  const test_support::ProcessCounts slack{0, 0};
  test_support::ProcessCounts first;
  for (int round = 1; round <= 6; ++round) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
      c.let_go(c.open());
      ASSERT_TRUE(wait_until([] { return pipeline_count() == 0; })) << pipeline_count() << " pipelines";
    }
    if (round == 1) {
      first = test_support::process_counts();
      continue;
    }
    EXPECT_TRUE(wait_until([&] { return within(test_support::process_counts(), first, slack); }))
        << "round " << round << ": " << test_support::process_counts() << ", after the first round " << first;
    if (HasFailure()) break;
  }
}

// ---- Reading while a change waits -----------------------------------------------------------

// A seek on an HTTP stream whose server holds the Range answer for as long as the latch
// file exists. Meanwhile another thread (the player's timers, on the UI thread) reads the
// stream: position(), length() and is_active() answer at once, position() with the seek's
// target, while set_position has still not returned.
TEST(AudioReaders, AnswerWhileASeekWaitsForTheServer) {
  const auto latch = media().folder() / "seek latch";
  const Owned s{create_url_stream(http_url(media().path(zuvo_test::MP3_44K_STEREO)) + "&hold=" + latch.string())};
  ASSERT_NE(s.handle, 0u);
  const std::int64_t len = length(s.handle);
  const std::int64_t target = seconds_to_bytes(s.handle, 2.0);

  media().write(latch.filename().string(), {});
  std::atomic<bool> seek_ok{false};
  std::atomic<bool> seek_returned{false};
  std::thread seeker([&] {
    seek_ok = set_position(s.handle, target);
    seek_returned = true;
  });
  std::atomic<bool> read{false};
  std::int64_t read_length = -1;
  int read_state = -1;
  std::thread reader([&] {
    if (!wait_until([&] { return position(s.handle) == target; })) return;
    read_length = length(s.handle);
    read_state = is_active(s.handle);
    read = true;
  });
  const bool answered = wait_until([&] { return read.load(); });
  const bool answered_while_seeking = answered && !seek_returned;
  std::filesystem::remove(latch);
  seeker.join();
  reader.join();

  EXPECT_TRUE(answered_while_seeking) << (answered ? "the reads waited for the seek" : "never read the target");
  EXPECT_EQ(read_length, len);
  EXPECT_EQ(read_state, ACTIVE_STOPPED);
  EXPECT_TRUE(seek_ok);
  EXPECT_NEAR(static_cast<double>(position(s.handle)), static_cast<double>(target), static_cast<double>(bytes_of(0.010)));
}

// ---- What an HTTP source asks its server -------------------------------------------------

// How many requests the test server's /file has received.
int file_requests() { return std::atoi(net::plain_get(server().url("/received?path=/file")).body.c_str()); }

// A new stream is prerolled at its start: played from the start (as a song's start plays
// it) or from where it is, it plays on the one request that opened it; a restart after
// it has played goes back to the start.
TEST(AudioHttp, ANewStreamPlaysOnTheRequestThatOpenedIt) {
  for (const MediaFormat* format : {&zuvo_test::MP3_44K_STEREO, &zuvo_test::WAV_22K_MONO}) {
    for (const bool restart : {true, false}) {
      SCOPED_TRACE(std::string(format->file) + (restart ? ", played from the start" : ", played from where it is"));
      const int before = file_requests();
      const Owned s{create_url_stream(http_url(media().path(*format)))};
      ASSERT_NE(s.handle, 0u);
      ASSERT_TRUE(play(s.handle, restart));
      ASSERT_TRUE(wait_until([&] { return position(s.handle) >= BYTES_PER_SECOND / 2; }));
      EXPECT_EQ(file_requests() - before, 1);

      ASSERT_TRUE(pause(s.handle));
      const std::int64_t held = position(s.handle);
      ASSERT_TRUE(play(s.handle, true));
      EXPECT_LT(position(s.handle), held) << "restarted from the beginning";
      // The restart asks the server again without waiting for its answer: it has come
      // once the stream plays on from the start.
      ASSERT_TRUE(wait_until([&] { return position(s.handle) > 0; }));
      EXPECT_LT(position(s.handle), held) << "plays on from the beginning";
    }
  }
}

// ---- Volume ------------------------------------------------------------------------------

TEST(AudioVolume, OutputVolumeAndGainApplyToEveryStreamAndAreKeptAcrossStreams) {
  const auto wav = media().path(zuvo_test::WAV_22K_MONO).string();
  const Owned first{create_file_stream(wav)};
  ASSERT_NE(first.handle, 0u);
  EXPECT_DOUBLE_EQ(applied_volume(first.handle), 1.0);

  ASSERT_TRUE(set_volume(0.5f));
  EXPECT_FLOAT_EQ(volume(), 0.5f);
  EXPECT_NEAR(applied_volume(first.handle), 0.5, 1e-6);
  // The gain's halves are averaged: left full and right silent is half the gain.
  ASSERT_TRUE(set_wave_volume(0x0000FFFFu));
  EXPECT_NEAR(applied_volume(first.handle), 0.25, 1e-6);
  ASSERT_TRUE(set_channel_volume(first.handle, 0.5f));
  EXPECT_NEAR(applied_volume(first.handle), 0.125, 1e-6);

  const Owned second{create_file_stream(wav)};
  ASSERT_NE(second.handle, 0u);
  EXPECT_NEAR(applied_volume(second.handle), 0.25, 1e-6) << "the output volume and the gain carry over";
  float own = 0;
  ASSERT_TRUE(channel_volume(second.handle, own));
  EXPECT_FLOAT_EQ(own, 1.0f) << "a stream's own volume does not";

  ASSERT_TRUE(set_wave_volume(0xFFFFFFFFu));
  EXPECT_NEAR(applied_volume(first.handle), 0.25, 1e-6);
  EXPECT_NEAR(applied_volume(second.handle), 0.5, 1e-6);
  ASSERT_TRUE(set_wave_volume(0));
  EXPECT_DOUBLE_EQ(applied_volume(second.handle), 0.0);

  set_wave_volume(0xFFFFFFFFu);
  set_volume(1.0f);
}

// ---- Tags and the engine check -----------------------------------------------------------

TEST(AudioTags, TitleAndArtistFromTheSource) {
  const struct {
    const MediaFormat* format;
    const char* expected;
  } cases[] = {{&zuvo_test::FLAC_48K_STEREO, "晚风 - 小林"}, {&zuvo_test::WAV_22K_MONO, ""}};
  for (const auto& c : cases) {
    const Owned s{create_file_stream(media().path(*c.format).string())};
    ASSERT_NE(s.handle, 0u);
    EXPECT_EQ(tags(s.handle), c.expected) << c.format->file;
  }
}

TEST(AudioEngine, CheckNamesWhatIsMissing) {
  EXPECT_EQ(check_engine(), "");
  setenv("ZUVO_AUDIO_SINK", "nosuchsink_zuvo", 1);
  const std::string message = check_engine();
  EXPECT_NE(message.find("nosuchsink_zuvo"), std::string::npos) << message;
  EXPECT_NE(message.find("ZUVO_AUDIO_SINK"), std::string::npos) << message;
  EXPECT_EQ(create_file_stream(media().path(zuvo_test::WAV_22K_MONO).string()), 0u) << "no sink, no stream";
  setenv("ZUVO_AUDIO_SINK", "fakesink sync=true", 1);
}

}  // namespace
}  // namespace audio
