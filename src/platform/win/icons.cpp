// The table that lets icons travel in message parameters as ids.
#include "platform/win/win.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace win {
namespace {

// Weak entries only: the table never keeps a picture alive. Entries whose picture is
// gone are swept out as the table grows, so it stays about as large as the number of
// live pictures that were given an id.
struct IconTable {
  std::mutex mutex;
  std::unordered_map<IconId, std::weak_ptr<const gdi::Bitmap>> pictures;
  std::unordered_map<const gdi::Bitmap*, IconId> ids;
  IconId next_id = 1;
  std::size_t sweep_at = 64;

  void sweep() {
    for (auto it = pictures.begin(); it != pictures.end();) {
      if (it->second.expired())
        it = pictures.erase(it);
      else
        ++it;
    }
    for (auto it = ids.begin(); it != ids.end();) {
      if (!pictures.count(it->second))
        it = ids.erase(it);
      else
        ++it;
    }
    sweep_at = std::max<std::size_t>(64, pictures.size() * 2);
  }
};

IconTable& table() {
  static IconTable t;
  return t;
}

}  // namespace

IconId icon_id(const Icon& icon) {
  if (!icon) return 0;
  IconTable& t = table();
  std::lock_guard lock(t.mutex);
  if (auto known = t.ids.find(icon.get()); known != t.ids.end()) {
    auto entry = t.pictures.find(known->second);
    // The address may belong to a new picture made where a forgotten one was.
    if (entry != t.pictures.end() && entry->second.lock() == icon) return known->second;
    if (entry != t.pictures.end()) t.pictures.erase(entry);
    t.ids.erase(known);
  }
  if (t.pictures.size() >= t.sweep_at) t.sweep();
  const IconId id = t.next_id++;
  t.pictures.emplace(id, icon);
  t.ids.emplace(icon.get(), id);
  return id;
}

Icon icon_from_id(IconId id) {
  if (id == 0) return nullptr;
  IconTable& t = table();
  std::lock_guard lock(t.mutex);
  auto entry = t.pictures.find(id);
  return entry == t.pictures.end() ? nullptr : entry->second.lock();
}

}  // namespace win
