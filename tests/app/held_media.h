// How long the audio engine waits for a media server that holds its answer, when it
// does wait: the yardstick for tests of clicks that must not wait for the server.
#pragma once

#include "app/audio_player.h"
#include "app/globals.h"
#include "support/http_server.h"
#include "support/ui_watchdog.h"
#include "wav_bytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace app_test {

// A seek of a stream of its own, done here at once while the server holds it: the time
// a click that waited for a held server would keep the UI thread, timed in the same run.
// The stream and its latch are gone when it returns.
inline std::chrono::milliseconds held_seek_wait(const zuvo_test::HttpServer& server,
                                                const std::filesystem::path& folder) {
  const std::string song = (folder / "held_seek.wav").string(), latch = (folder / "held_seek.hold").string();
  const std::vector<std::uint8_t> wav = wav_bytes(20);
  std::ofstream(song, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
  const audio::Stream stream = app::g_player->create_stream("", {}, server.url("/file?path=" + song + "&hold=" + latch));
  EXPECT_NE(stream, 0u);
  std::ofstream(latch) << "held";  // from now on the server answers no seek while it is there
  const std::chrono::milliseconds waited =
      test_support::time_taken([&] { app::g_player->seek_bytes(stream, app::g_player->seconds_to_bytes(stream, 10)); });
  std::filesystem::remove(latch);
  app::g_player->free_stream(stream);
  return waited;
}

}  // namespace app_test
