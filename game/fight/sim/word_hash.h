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

// The fingerprint fed in pieces (each a whole number of 32-bit words) as if they were one value
// laid end to end: the fight hashes its parts where they live instead of copying them into one
// state first. Words are taken eight bytes at a time; a piece's odd four bytes wait for the next
// piece's first four.
class WordHasher {
 public:
  static constexpr int LANES = 4;  // the block below is written out for four

  void add(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    bytes_ += n;
    if (has_half_ && n >= 4) {
      std::uint32_t hi;
      std::memcpy(&hi, p, 4);
      mix(std::uint64_t{half_} | (std::uint64_t{hi} << 32));
      has_half_ = false;
      p += 4;
      n -= 4;
    }
    // Up to a lane boundary one word at a time, then all the lanes side by side, in locals (the
    // bytes read may be anything, so a member lane would be stored and read back every word).
    for (; n >= 8 && count_ % LANES != 0; p += 8, n -= 8) mix(load(p));
    if (n >= 8 * LANES) {
      std::uint64_t a = lane_[0], b = lane_[1], c = lane_[2], d = lane_[3];
      for (; n >= 8 * LANES; p += 8 * LANES, n -= 8 * LANES, count_ += LANES) {
        a = step(a, load(p));
        b = step(b, load(p + 8));
        c = step(c, load(p + 16));
        d = step(d, load(p + 24));
      }
      lane_[0] = a, lane_[1] = b, lane_[2] = c, lane_[3] = d;
    }
    for (; n >= 8; p += 8, n -= 8) mix(load(p));
    if (n >= 4) {
      std::memcpy(&half_, p, 4);
      has_half_ = true;
    }
  }
  template <class T>
  void add(const T& value) {
    static_assert(sizeof(T) % 4 == 0, "a whole number of 32-bit words");
    add(&value, sizeof(T));
  }
  std::uint64_t finish() const {
    std::uint64_t last = lane_[LANES - 1];
    if (has_half_) last = step(last, std::uint64_t{half_} | (std::uint64_t{1} << 32));
    std::uint64_t h = bytes_ ^ detail::fmix64(lane_[0]) ^ detail::rotl(detail::fmix64(lane_[1]), 17) ^
                      detail::rotl(detail::fmix64(lane_[2]), 31) ^ detail::rotl(detail::fmix64(last), 47);
    return h;
  }

 private:
  static constexpr std::uint64_t K = 0x9e3779b97f4a7c15ULL;
  static std::uint64_t load(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  }
  static std::uint64_t step(std::uint64_t lane, std::uint64_t w) { return detail::rotl((lane ^ w) * K, 29); }
  void mix(std::uint64_t w) {
    std::uint64_t& l = lane_[count_ % LANES];
    l = step(l, w);
    ++count_;
  }

  std::uint64_t lane_[LANES] = {0x243f6a8885a308d3ULL, 0x13198a2e03707344ULL, 0xa4093822299f31d0ULL,
                                0x082efa98ec4e6c89ULL};
  std::size_t count_ = 0;  // whole words taken
  std::size_t bytes_ = 0;
  std::uint32_t half_ = 0;
  bool has_half_ = false;
};

template <class T>
std::uint64_t word_hash(const T& value) {
  WordHasher h;
  h.add(value);
  return h.finish();
}

}  // namespace game::fight
