/*
 * Converts between hex text, float channels and packed bytes.
 */
#include "engine/render/color.h"

#include <cmath>

namespace eng {

namespace {
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
std::uint8_t to_byte(float v) {
  float c = std::clamp(v, 0.0f, 1.0f);
  return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}
}  // namespace

// A malformed digit gives opaque black, not a partly read colour. "#ff8000" fills v with 255, 128,
// 0, and alpha keeps its initial 255.
Color Color::from_hex(std::string_view hex) {
  if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return colors::BLACK;
  std::uint8_t v[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < hex.size() / 2; ++i) {
    int hi = hex_digit(hex[2 * i]), lo = hex_digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return colors::BLACK;
    v[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return from_rgba8(v[0], v[1], v[2], v[3]);
}

// Red sits in the lowest byte, so little-endian memory reads r, g, b, a. A channel of 1.6 is
// clamped and packs as 255.
std::uint32_t Color::to_rgba8() const {
  return static_cast<std::uint32_t>(to_byte(r)) | static_cast<std::uint32_t>(to_byte(g)) << 8 |
         static_cast<std::uint32_t>(to_byte(b)) << 16 | static_cast<std::uint32_t>(to_byte(a)) << 24;
}

}  // namespace eng
