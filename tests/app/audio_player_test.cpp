// The audio player's stream operations on the real engine with the test sink, and its
// colour helper. Media are WAV files the tests write themselves; URL streams come from the
// loopback test server.

#include "app/audio_player.h"
#include "platform/net/http.h"
#include "support/eventually.h"
#include "support/http_server.h"
#include "wav_bytes.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using app::AudioPlayer;
using app_test::wav_bytes;
using test_support::eventually;
using Bytes = std::vector<std::uint8_t>;

class AudioPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZUVO_AUDIO_SINK", "fakesink sync=true", 1);
    ASSERT_TRUE(player.init_device());
  }
  void TearDown() override { player.free_device(); }

  AudioPlayer player;
};

TEST(AudioPlayerColour, PartsOfABgrColour) {
  struct Case {
    int colour, part, expected;
  };
  const Case cases[] = {
      {0x00FF8000, 1, 0x00},    {0x00FF8000, 2, 0x80},   {0x00FF8000, 3, 0xFF},      {0x00FF8000, 4, 0},
      {0x00FF8000, 0, 0},       {0x00FF8000, -1, 0},     {0x12345678, 3, 0x1234},    {0x00000000, 1, 0},
      {-1, 1, 0xFF},            {-1, 2, 0xFF},           {-1, 3, -1},                {0x000000FF, 1, 0xFF},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AudioPlayer::colour_part(c.colour, c.part), c.expected)
        << std::hex << "colour 0x" << c.colour << std::dec << " part " << c.part;
}

// The source is the first one given: an existing file, else the data, else the URL.
TEST_F(AudioPlayerTest, CreateStreamTakesTheFirstSourceGiven) {
  const auto write_file = [](const std::string& name, const Bytes& bytes) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zuvo_player_" + std::to_string(getpid()) + name);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
  };
  const std::filesystem::path file = write_file(".wav", wav_bytes(1.0));
  const std::filesystem::path served = write_file("_served.wav", wav_bytes(3.0));
  const Bytes two_seconds = wav_bytes(2.0);
  zuvo_test::HttpServer server;
  const std::string url = server.url("/file?path=" + served.string());
  const auto requests = [&server] { return std::atoi(net::read_url(server.url("/received?path=/file")).c_str()); };
  const std::string missing = (std::filesystem::temp_directory_path() / "zuvo_no_such_song.wav").string();

  struct Case {
    const char* what;
    std::string path;
    bool with_data;
    std::string url;
    double seconds;  // 0: no stream
    bool asks_server;
  };
  const Case cases[] = {
      {"file first", file.string(), true, url, 1.0, false},
      {"missing file, data", missing, true, url, 2.0, false},
      {"missing file, no data: the URL", missing, false, url, 3.0, true},
      {"only the URL", "", false, url, 3.0, true},
      {"missing file alone", missing, false, "", 0, false},
      {"nothing", "", false, "", 0, false},
      {"a file URL is refused", "", false, "file://" + file.string(), 0, false},
  };
  for (const Case& c : cases) {
    const int asked_before = requests();
    const audio::Stream stream =
        player.create_stream(c.path, c.with_data ? std::span<const std::uint8_t>(two_seconds)
                                                 : std::span<const std::uint8_t>(), c.url);
    if (c.seconds == 0) {
      EXPECT_EQ(stream, 0u) << c.what;
    } else {
      ASSERT_NE(stream, 0u) << c.what;
      EXPECT_NEAR(static_cast<double>(player.length_bytes(stream)), c.seconds * audio::BYTES_PER_SECOND,
                  0.01 * audio::BYTES_PER_SECOND)
          << c.what;
      EXPECT_NEAR(player.bytes_to_seconds(stream, player.length_bytes(stream)), c.seconds, 0.01) << c.what;
      EXPECT_TRUE(player.free_stream(stream)) << c.what;
    }
    EXPECT_EQ(requests() > asked_before, c.asks_server) << c.what;
  }
  std::filesystem::remove(file);
  std::filesystem::remove(served);
}

// Play with restart 0 resumes where the stream was paused; the default restarts it.
// Stream 0 is refused at once.
TEST_F(AudioPlayerTest, PlayResumesOrRestarts) {
  EXPECT_FALSE(player.play(0));
  EXPECT_FALSE(player.play(0, 0));

  const Bytes song = wav_bytes(4.0);
  const audio::Stream stream = player.create_stream("", song, "");
  ASSERT_NE(stream, 0u);
  const std::int64_t quarter = audio::BYTES_PER_SECOND / 4;
  ASSERT_TRUE(player.play(stream));
  EXPECT_EQ(player.is_active(stream), audio::ACTIVE_PLAYING);
  ASSERT_TRUE(eventually([&] { return player.position_bytes(stream) >= quarter; }));
  ASSERT_TRUE(player.pause(stream));
  EXPECT_EQ(player.is_active(stream), audio::ACTIVE_PAUSED);
  const std::int64_t paused_at = player.position_bytes(stream);

  ASSERT_TRUE(player.play(stream, 0));
  EXPECT_GE(player.position_bytes(stream), paused_at - 4 * audio::FRAME_BYTES);
  ASSERT_TRUE(eventually([&] { return player.position_bytes(stream) >= paused_at + quarter; }));
  ASSERT_TRUE(player.pause(stream));
  const std::int64_t later = player.position_bytes(stream);
  EXPECT_GE(later, paused_at + quarter);

  ASSERT_TRUE(player.play(stream));
  EXPECT_TRUE(eventually([&] { return player.position_bytes(stream) < paused_at; }))
      << "restarted from the beginning";
  EXPECT_TRUE(player.stop(stream));
  EXPECT_TRUE(player.free_stream(stream));
  EXPECT_FALSE(player.play(stream)) << "a freed stream";
  EXPECT_EQ(player.position_bytes(stream), -1);
}

// Volumes go to the engine unchanged: 60 is outside its 0..1 scale and refused.
TEST_F(AudioPlayerTest, VolumePassedUnchanged) {
  ASSERT_TRUE(player.set_volume(0.5f));
  EXPECT_FALSE(player.set_volume(60.0f));
  EXPECT_FLOAT_EQ(player.volume(), 0.5f);
  EXPECT_TRUE(player.set_volume(1.0f));

  const Bytes song = wav_bytes(1.0);
  const audio::Stream stream = player.create_stream("", song, "");
  ASSERT_NE(stream, 0u);
  float volume = -1;
  EXPECT_TRUE(player.set_channel_volume(stream, 0.25f));
  EXPECT_TRUE(player.channel_volume(stream, volume));
  EXPECT_FLOAT_EQ(volume, 0.25f);
  EXPECT_FALSE(player.set_channel_volume(stream, 60.0f));
  EXPECT_TRUE(player.free_stream(stream));
  EXPECT_FALSE(player.channel_volume(stream, volume));
}

// Seeking, the byte and second conversions, and the FFT's array replaced by 128 values.
TEST_F(AudioPlayerTest, SeekConvertAndFft) {
  const Bytes song = wav_bytes(2.0);
  const audio::Stream stream = player.create_stream("", song, "");
  ASSERT_NE(stream, 0u);
  const std::int64_t one_second = player.seconds_to_bytes(stream, 1.0);
  EXPECT_EQ(one_second, audio::BYTES_PER_SECOND);
  EXPECT_TRUE(player.seek_bytes(stream, one_second));
  EXPECT_NEAR(static_cast<double>(player.position_bytes(stream)), static_cast<double>(one_second),
              0.01 * audio::BYTES_PER_SECOND);
  EXPECT_FALSE(player.seek_bytes(stream, 10 * one_second)) << "beyond the end";

  std::vector<float> magnitudes(3, 7.0f);
  ASSERT_TRUE(player.play(stream));
  EXPECT_TRUE(eventually([&] { return player.fft(stream, magnitudes) == 128; }));
  EXPECT_EQ(magnitudes.size(), AudioPlayer::SPECTRUM_BINS);
  EXPECT_TRUE(player.free_stream(stream));
  magnitudes.assign(3, 7.0f);
  EXPECT_EQ(player.fft(stream, magnitudes), -1);
  EXPECT_EQ(magnitudes, std::vector<float>(AudioPlayer::SPECTRUM_BINS, 0.0f));
  EXPECT_TRUE(player.tags(stream).empty());
}

}  // namespace
