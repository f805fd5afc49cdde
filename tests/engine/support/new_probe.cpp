#include "engine/support/new_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_active{false};
std::atomic<std::size_t> g_limit{0};
std::atomic<std::size_t> g_largest{0};
thread_local bool t_counted = false;
std::atomic<int> g_allocs{0};
std::atomic<int> g_frees{0};

void* allocate(std::size_t n) {
  if (t_counted) g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (g_active.load(std::memory_order_relaxed)) {
    std::size_t seen = g_largest.load();
    while (n > seen && !g_largest.compare_exchange_weak(seen, n)) {
    }
    if (n > g_limit.load()) return nullptr;
  }
  return std::malloc(n == 0 ? 1 : n);
}

void release(void* p) noexcept {
  if (p && t_counted) g_frees.fetch_add(1, std::memory_order_relaxed);
  std::free(p);
}
}  // namespace

namespace test_support {
NewProbe::NewProbe(std::size_t limit) {
  g_limit = limit;
  g_largest = 0;
  g_active = true;
}
NewProbe::~NewProbe() { g_active = false; }
std::size_t NewProbe::largest() const { return g_largest.load(); }

void count_this_thread(bool on) { t_counted = on; }
int counted_allocs() { return g_allocs.load(); }
int counted_frees() { return g_frees.load(); }
}  // namespace test_support

// Every plain form is replaced together, so a block always goes back to the allocator it came
// from (the sanitizers check that pairing). The aligned forms stay the library's own. Not
// inlined, or GCC pairs the malloc inside with the callers' delete and warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t n) {
  if (void* p = allocate(n)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
[[gnu::noinline]] void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept { release(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { release(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { release(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { release(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
