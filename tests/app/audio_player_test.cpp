// The audio player's stream operations on the real engine with the test sink, and its
// colour helper. Media are WAV files the tests write themselves; URL streams come from a
// loopback server started here.

#include "app/audio_player.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using app::AudioPlayer;
using Bytes = std::vector<std::uint8_t>;

void put_le(Bytes& b, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A 16-bit PCM WAV of a 440 Hz tone, seconds long.
Bytes wav_bytes(double seconds, int rate = 22050, int channels = 1) {
  const auto frames = static_cast<std::uint32_t>(seconds * rate);
  const std::uint32_t data_bytes = frames * channels * 2;
  Bytes b;
  for (char c : std::string("RIFF")) b.push_back(static_cast<std::uint8_t>(c));
  put_le(b, 36 + data_bytes, 4);
  for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<std::uint8_t>(c));
  put_le(b, 16, 4);
  put_le(b, 1, 2);
  put_le(b, channels, 2);
  put_le(b, rate, 4);
  put_le(b, rate * channels * 2, 4);
  put_le(b, channels * 2, 2);
  put_le(b, 16, 2);
  for (char c : std::string("data")) b.push_back(static_cast<std::uint8_t>(c));
  put_le(b, data_bytes, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const auto sample = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
    for (int c = 0; c < channels; ++c) put_le(b, static_cast<std::uint16_t>(sample), 2);
  }
  return b;
}

// Serves one body to every GET on a loopback port (honouring "Range: bytes=N-") and
// counts the requests.
class BodyServer {
 public:
  explicit BodyServer(Bytes body) : body_(std::move(body)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      ADD_FAILURE() << "cannot listen on loopback";
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
  }
  ~BodyServer() {
    shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    close(listener_);
    std::lock_guard lock(mutex_);
    for (auto& t : connections_) t.join();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/song.wav"; }
  int requests() const { return requests_; }

 private:
  void accept_loop() {
    for (;;) {
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      ++requests_;
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, fd] { answer(fd); });
    }
  }
  void answer(int fd) {
    std::string request;
    char chunk[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      request.append(chunk, static_cast<std::size_t>(n));
    }
    std::size_t from = 0;
    if (const auto at = request.find("Range: bytes="); at != std::string::npos)
      from = std::min<std::size_t>(std::strtoull(request.c_str() + at + 13, nullptr, 10), body_.size());
    std::string head = from ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
    head += "Content-Type: audio/x-wav\r\nAccept-Ranges: bytes\r\nConnection: close\r\n";
    head += "Content-Length: " + std::to_string(body_.size() - from) + "\r\n";
    if (from)
      head += "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(body_.size() - 1) + "/" +
              std::to_string(body_.size()) + "\r\n";
    head += "\r\n";
    bool ok = send(fd, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size());
    for (std::size_t at = from; ok && at < body_.size();) {
      const ssize_t n = send(fd, body_.data() + at, body_.size() - at, MSG_NOSIGNAL);
      ok = n > 0;
      if (ok) at += static_cast<std::size_t>(n);
    }
    close(fd);
  }

  Bytes body_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// Waits (boundedly) until the condition holds; the result says whether it did.
bool eventually(const std::function<bool()>& condition) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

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
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("zuvo_player_" + std::to_string(getpid()) + ".wav");
  {
    const Bytes one_second = wav_bytes(1.0);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(one_second.data()),
                                                static_cast<std::streamsize>(one_second.size()));
  }
  const Bytes two_seconds = wav_bytes(2.0);
  BodyServer server(wav_bytes(3.0));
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
      {"file first", file.string(), true, server.url(), 1.0, false},
      {"missing file, data", missing, true, server.url(), 2.0, false},
      {"missing file, no data: the URL", missing, false, server.url(), 3.0, true},
      {"only the URL", "", false, server.url(), 3.0, true},
      {"missing file alone", missing, false, "", 0, false},
      {"nothing", "", false, "", 0, false},
      {"a file URL is refused", "", false, "file://" + file.string(), 0, false},
  };
  for (const Case& c : cases) {
    const int asked_before = server.requests();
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
    EXPECT_EQ(server.requests() > asked_before, c.asks_server) << c.what;
  }
  std::filesystem::remove(file);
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
