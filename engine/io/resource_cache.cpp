/*
 * Holds one process-wide table of weak pointers behind a single mutex. A load looks up its path,
 * reads the generation, runs unlocked, then stores the result with that generation. Clearing
 * raises the generation, so a load that began before a clear is handed back without being stored.
 */
#include "engine/io/resource_cache.h"
#include <map>
#include <mutex>

namespace eng::res {
namespace {
using Key = std::pair<std::type_index, std::string>;

struct CacheState {
  std::mutex mutex;
  // The type is part of the key, so one path loaded as two types gives two entries and the cast
  // back from void stays right.
  std::map<Key, std::weak_ptr<void>> entries;
  uint64_t generation = 0;
  size_t prune_at = 64;
};

CacheState& state() {
  static CacheState s;
  return s;
}

void prune_locked(CacheState& s) {
  for (auto it = s.entries.begin(); it != s.entries.end();) {
    if (it->second.expired()) it = s.entries.erase(it);
    else ++it;
  }
  // The next sweep waits until the table has grown well past its survivors: 10 left alive put it
  // at 84 entries.
  s.prune_at = s.entries.size() * 2 + 64;
}
}  // namespace

namespace detail {
std::shared_ptr<void> cache_find(std::type_index type, const std::string& path) {
  CacheState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.entries.find(Key(type, path));
  if (it == s.entries.end()) return nullptr;
  return it->second.lock();
}

std::shared_ptr<void> cache_store(std::type_index type, const std::string& path,
                                  std::shared_ptr<void> obj, uint64_t generation) {
  CacheState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (generation != s.generation) return obj;
  auto& slot = s.entries[Key(type, path)];
  if (auto existing = slot.lock()) return existing;
  slot = obj;
  if (s.entries.size() >= s.prune_at) prune_locked(s);
  return obj;
}

uint64_t cache_generation() {
  CacheState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.generation;
}
}  // namespace detail

void clear_cache() {
  CacheState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.entries.clear();
  s.prune_at = 64;
  ++s.generation;
}

size_t cache_size() {
  CacheState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  size_t alive = 0;
  for (const auto& [key, weak] : s.entries) {
    if (!weak.expired()) ++alive;
  }
  return alive;
}

}  // namespace eng::res
