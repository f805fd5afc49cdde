#pragma once
// The fingerprint of fight states: the value's 64-bit words spread over four independent
// xor-multiply-rotate lanes (so the work runs in parallel instead of one long chain), a 32-bit
// tail, and the lanes folded through a bijective finaliser. Any one word that differs gives
// another fingerprint, as every step is a bijection of its lane; the rotation carries the high
// bits down, so that changes in different words do not meet as one.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace game::fight {

namespace detail {

constexpr std::uint64_t fmix64(std::uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdULL;
  k ^= k >> 33;
  k *= 0xc4ceb9fe1a85ec53ULL;
  k ^= k >> 33;
  return k;
}

constexpr std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

}  // namespace detail

template <class T>
std::uint64_t word_hash(const T& value) {
  static_assert(sizeof(T) % 4 == 0, "a whole number of 32-bit words");
  constexpr std::uint64_t K = 0x9e3779b97f4a7c15ULL;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
  std::uint64_t lane[4] = {0x243f6a8885a308d3ULL, 0x13198a2e03707344ULL, 0xa4093822299f31d0ULL, 0x082efa98ec4e6c89ULL};
  std::size_t at = 0;
  for (; at + 32 <= sizeof(T); at += 32)
    for (int j = 0; j < 4; ++j) {
      std::uint64_t w;
      std::memcpy(&w, bytes + at + 8 * j, 8);
      lane[j] = detail::rotl((lane[j] ^ w) * K, 29);
    }
  for (int j = 0; at + 8 <= sizeof(T); at += 8, ++j) {
    std::uint64_t w;
    std::memcpy(&w, bytes + at, 8);
    lane[j] = detail::rotl((lane[j] ^ w) * K, 29);
  }
  if (at < sizeof(T)) {
    std::uint32_t w;
    std::memcpy(&w, bytes + at, 4);
    lane[3] = detail::rotl((lane[3] ^ (std::uint64_t{w} | (std::uint64_t{1} << 32))) * K, 29);
  }
  return detail::fmix64(lane[0]) ^ detail::rotl(detail::fmix64(lane[1]), 17) ^
         detail::rotl(detail::fmix64(lane[2]), 31) ^ detail::rotl(detail::fmix64(lane[3]), 47) ^ sizeof(T);
}

}  // namespace game::fight
