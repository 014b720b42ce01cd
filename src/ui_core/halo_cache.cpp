#include "ui_core/halo_cache.h"

#include <list>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace ui {

namespace {

struct HaloCache {
  struct Entry {
    std::string key;
    std::shared_ptr<const Halo> halo;
    std::size_t bytes;
  };
  std::mutex lock;
  std::list<Entry> entries;  // the most recently used first
  // Views of the entries' own keys, which stay where they are while the entry lives.
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index;
  std::size_t bytes = 0;

  void erase(std::list<Entry>::iterator at) {
    index.erase(at->key);
    bytes -= at->bytes;
    entries.erase(at);
  }
};

// Never destroyed: a thread still painting while the process ends finds it whole.
HaloCache& cache() {
  static HaloCache& c = *new HaloCache;
  return c;
}

std::size_t size_of(std::string_view key, const Halo& halo) {
  return key.size() + halo.small.alpha.size() + halo.large.alpha.size();
}

}  // namespace

std::shared_ptr<const Halo> find_halo(std::string_view key) {
  HaloCache& c = cache();
  const std::lock_guard hold(c.lock);
  const auto found = c.index.find(key);
  if (found == c.index.end()) return nullptr;
  c.entries.splice(c.entries.begin(), c.entries, found->second);
  return found->second->halo;
}

void keep_halo(std::string_view key, std::shared_ptr<const Halo> halo) {
  if (!halo) return;
  const std::size_t bytes = size_of(key, *halo);
  if (bytes > HALO_CACHE_BYTES) return;
  HaloCache& c = cache();
  const std::lock_guard hold(c.lock);
  if (const auto found = c.index.find(key); found != c.index.end()) c.erase(found->second);
  c.entries.push_front({std::string(key), std::move(halo), bytes});
  c.index.emplace(c.entries.front().key, c.entries.begin());
  c.bytes += bytes;
  while (c.entries.size() > HALO_CACHE_ENTRIES || c.bytes > HALO_CACHE_BYTES) c.erase(std::prev(c.entries.end()));
}

HaloCacheUse halo_cache_use() {
  HaloCache& c = cache();
  const std::lock_guard hold(c.lock);
  return {c.entries.size(), c.bytes};
}

void clear_halo_cache() {
  HaloCache& c = cache();
  const std::lock_guard hold(c.lock);
  c.index.clear();
  c.entries.clear();
  c.bytes = 0;
}

}  // namespace ui
