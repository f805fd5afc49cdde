#pragma once
// Watches the blocks SDL (and SDL_image through it) asks for while the probe lives. A block over
// the limit is refused, as a machine without that much memory would, and remembered: a decoder
// that trusts a hostile header shows up as one huge request. Every other call goes to the
// allocator that was in place, so memory crosses the probe's life safely.
#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace test_support {

class SdlAllocProbe {
 public:
  explicit SdlAllocProbe(std::size_t limit = std::size_t(64) << 20) {
    SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
    limit_ = limit;
    largest_ = 0;
    SDL_SetMemoryFunctions(probe_malloc, probe_calloc, probe_realloc, free_);
  }
  ~SdlAllocProbe() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
  SdlAllocProbe(const SdlAllocProbe&) = delete;
  SdlAllocProbe& operator=(const SdlAllocProbe&) = delete;

  // The largest block asked for, granted or not.
  std::size_t largest() const { return largest_; }

 private:
  static bool allowed(std::size_t n) {
    std::size_t seen = largest_;
    while (n > seen && !largest_.compare_exchange_weak(seen, n)) {
    }
    return n <= limit_;
  }
  static void* probe_malloc(std::size_t n) { return allowed(n) ? malloc_(n) : nullptr; }
  static void* probe_calloc(std::size_t count, std::size_t size) {
    const std::size_t n = size != 0 && count > SIZE_MAX / size ? SIZE_MAX : count * size;
    return allowed(n) ? calloc_(count, size) : nullptr;
  }
  static void* probe_realloc(void* p, std::size_t n) { return allowed(n) ? realloc_(p, n) : nullptr; }

  static inline SDL_malloc_func malloc_ = nullptr;
  static inline SDL_calloc_func calloc_ = nullptr;
  static inline SDL_realloc_func realloc_ = nullptr;
  static inline SDL_free_func free_ = nullptr;
  static inline std::size_t limit_ = 0;
  static inline std::atomic<std::size_t> largest_{0};
};

}  // namespace test_support
