#pragma once
// FNV-1a over the 32-bit words of a plain value: the fingerprint of fight states.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace game::fight {

template <class T>
std::uint64_t word_hash(const T& value) {
  static_assert(sizeof(T) % 4 == 0, "a whole number of 32-bit words");
  std::uint32_t words[sizeof(T) / 4];
  std::memcpy(words, &value, sizeof words);
  std::uint64_t h = 1469598103934665603ULL;
  for (std::uint32_t w : words) {
    h ^= w;
    h *= 1099511628211ULL;
  }
  return h;
}

}  // namespace game::fight
