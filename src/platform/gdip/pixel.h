// Conversions between the API's straight ARGB values and the premultiplied pixels
// stored in cairo ARGB32 surfaces.
#pragma once

#include "platform/gdip/types.h"

#include <cstdint>
#include <cstring>

namespace gdip {

inline std::uint32_t premultiply(Argb c) {
  const std::uint32_t a = c >> 24;
  if (a == 255) return c;
  if (a == 0) return 0;
  auto scale = [a](std::uint32_t v) { return (v * a + 127) / 255; };
  return (a << 24) | (scale((c >> 16) & 0xFF) << 16) | (scale((c >> 8) & 0xFF) << 8) | scale(c & 0xFF);
}

inline Argb unpremultiply(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  auto scale = [a](std::uint32_t v) {
    const std::uint32_t s = (v * 255 + a / 2) / a;
    return s > 255 ? 255u : s;
  };
  return (a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) | scale(p & 0xFF);
}

// Pixels of a cairo image surface are native-endian 32-bit words.
inline std::uint32_t load_pixel(const std::uint8_t* at) {
  std::uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

inline void store_pixel(std::uint8_t* at, std::uint32_t v) { std::memcpy(at, &v, 4); }

}  // namespace gdip
