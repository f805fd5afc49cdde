#pragma once
// Watches the blocks operator new hands out while the probe lives (a picture's pixel buffer, a
// decoded sound). A block over the limit is refused with std::bad_alloc, as a machine without
// that much memory would, and remembered: code that trusts a hostile header shows up as one huge
// request. Outside a probe's life the replacement operator new is plain malloc.
#include <cstddef>

namespace test_support {

class NewProbe {
 public:
  explicit NewProbe(std::size_t limit = std::size_t(64) << 20);
  ~NewProbe();
  NewProbe(const NewProbe&) = delete;
  NewProbe& operator=(const NewProbe&) = delete;

  // The largest block asked for, granted or not.
  std::size_t largest() const;
};

// Allocations and frees made on a thread while it is marked are counted, whatever the probe
// does (the mixer tests mark the thread that plays the audio device).
void count_this_thread(bool on);
int counted_allocs();
int counted_frees();

}  // namespace test_support
