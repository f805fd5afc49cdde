#pragma once
// One cache of loaded resources by path: while a resource is alive, asking for the same path
// again gives the same object. Entries are weak, so a resource nobody holds is freed and
// loaded afresh next time. Mounting or unmounting a pack empties the cache, so the next load
// sees the files of the pack. Safe to use from the background loader thread.
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

namespace eng::res {

namespace detail {
std::shared_ptr<void> cache_find(std::type_index type, const std::string& path);
// Stores obj unless another thread stored one first (that one is returned) or the cache was
// cleared since `generation` (obj is returned, not stored: it may come from replaced files).
std::shared_ptr<void> cache_store(std::type_index type, const std::string& path,
                                  std::shared_ptr<void> obj, uint64_t generation);
uint64_t cache_generation();
}  // namespace detail

// The cached T of `path`, else loader(path) (a std::shared_ptr<T>, nullptr on failure; failures
// are not cached). The loader runs without any lock held, so it may load other resources.
template <class T, class Loader>
std::shared_ptr<T> cache(const std::string& path, Loader&& loader) {
  const std::type_index type(typeid(T));
  if (auto hit = detail::cache_find(type, path)) return std::static_pointer_cast<T>(hit);
  const uint64_t generation = detail::cache_generation();
  std::shared_ptr<T> made = std::forward<Loader>(loader)(path);
  if (!made) return nullptr;
  return std::static_pointer_cast<T>(detail::cache_store(type, path, made, generation));
}

// Forgets every entry (objects still held elsewhere stay alive).
void clear_cache();
// Entries whose object is still alive.
size_t cache_size();

}  // namespace eng::res
