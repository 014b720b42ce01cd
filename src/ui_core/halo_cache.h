// The halos of glowing texts, kept between paints in one small cache for the whole
// process: a text painted again with the same look reuses its halo. The key names
// everything that shapes a halo (the text, the font's description, the format, the
// rectangle's size, the glow's alpha and the scale), never a font's address, so a halo
// outlives the font it was made with and a new font at an old address finds nothing.
// The least recently used halos go once more than HALO_CACHE_ENTRIES are kept or they
// take more than HALO_CACHE_BYTES. Any thread may use the cache.
#pragma once

#include "ui_core/halo_mask.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace ui {

inline constexpr std::size_t HALO_CACHE_ENTRIES = 256;
inline constexpr std::size_t HALO_CACHE_BYTES = std::size_t(4) << 20;

// A halo: the spread text shrunk, and enlarged back to the spread's size.
struct Halo {
  AlphaPicture small;
  AlphaPicture large;
};

// The halo kept under the key, or null; a halo found counts as just used.
std::shared_ptr<const Halo> find_halo(std::string_view key);
// Keeps the halo under the key (replacing one kept under it) unless it alone is larger
// than the cache; the oldest go while the cache is over its bounds.
void keep_halo(std::string_view key, std::shared_ptr<const Halo> halo);

struct HaloCacheUse {
  std::size_t entries = 0;
  std::size_t bytes = 0;  // the halos' pixels and their keys
};
HaloCacheUse halo_cache_use();
void clear_halo_cache();

}  // namespace ui
