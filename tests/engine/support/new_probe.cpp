#include "engine/support/new_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_active{false};
std::atomic<std::size_t> g_limit{0};
std::atomic<std::size_t> g_largest{0};

void* allocate(std::size_t n) {
  if (g_active.load(std::memory_order_relaxed)) {
    std::size_t seen = g_largest.load();
    while (n > seen && !g_largest.compare_exchange_weak(seen, n)) {
    }
    if (n > g_limit.load()) return nullptr;
  }
  return std::malloc(n == 0 ? 1 : n);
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
}  // namespace test_support

// Every plain form is replaced together, so a block always goes back to the allocator it came
// from (the sanitizers check that pairing). The aligned forms stay the library's own.
void* operator new(std::size_t n) {
  if (void* p = allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
