#pragma once
// What the fuzz programs share: a silent log and a check that stops on a broken property.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace fuzz {

// The parsers log every fault they meet; thousands of lines a second would bury the fuzzer's
// own report. LEG_FUZZ_LOG=1 keeps them, to see what one input did.
inline void quiet_log() {
  if (!std::getenv("LEG_FUZZ_LOG")) eng::set_log_sink([](const std::string&) {});
}

[[noreturn]] inline void check_failed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
  std::abort();
}

// Reads an input front to back, so that a seed can be written by hand: a number takes one byte,
// or two (big-endian) when its range needs them; a text is a length byte, then that many bytes.
// Past the end everything reads as zero or empty.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  bool flag() { return (byte() & 1) != 0; }
  int number(int lo, int hi) {
    const unsigned span = static_cast<unsigned>(hi - lo) + 1;
    unsigned v = byte();
    if (span > 256) v = (v << 8) | byte();
    return lo + static_cast<int>(v % span);
  }
  template <class T, std::size_t N>
  T pick(const T (&items)[N]) {
    return items[number(0, static_cast<int>(N) - 1)];
  }
  std::string text(std::size_t max) {
    std::size_t n = byte();
    if (n > max) n = max;
    if (n > size_ - pos_) n = size_ - pos_;
    std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return out;
  }
  std::string rest() {
    std::string out(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
    pos_ = size_;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace fuzz

// The start-up of a target that needs nothing but a silent log.
#define FUZZ_QUIET_START()                               \
  extern "C" int LLVMFuzzerInitialize(int*, char***) { \
    ::fuzz::quiet_log();                                 \
    return 0;                                            \
  }

// A property every input must keep; aborting makes libFuzzer save the input.
#define FUZZ_CHECK(cond) ((cond) ? (void)0 : ::fuzz::check_failed(#cond, __FILE__, __LINE__))
