// The songs the application's tests play: WAV files they write themselves.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace app_test {

// A 16-bit PCM WAV of a 440 Hz tone, mono at 22,050 Hz, seconds long.
inline std::vector<std::uint8_t> wav_bytes(double seconds) {
  constexpr std::uint32_t RATE = 22050;
  const auto frames = static_cast<std::uint32_t>(seconds * RATE);
  const std::uint32_t data_bytes = frames * 2;
  std::vector<std::uint8_t> b;
  const auto text = [&b](const std::string& s) { b.insert(b.end(), s.begin(), s.end()); };
  const auto put_le = [&b](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  text("RIFF");
  put_le(36 + data_bytes, 4);
  text("WAVEfmt ");
  put_le(16, 4);
  put_le(1, 2);  // PCM
  put_le(1, 2);  // mono
  put_le(RATE, 4);
  put_le(RATE * 2, 4);
  put_le(2, 2);
  put_le(16, 2);
  text("data");
  put_le(data_bytes, 4);
  for (std::uint32_t i = 0; i < frames; ++i)
    put_le(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / RATE))), 2);
  return b;
}

}  // namespace app_test
