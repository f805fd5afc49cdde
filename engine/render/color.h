#pragma once
// Colours in 0..1, straight (not premultiplied) alpha. Components above 1 are allowed: a
// colour multiply of 1.6 brightens a sprite.
#include <algorithm>
#include <cstdint>
#include <string_view>

namespace eng {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;
  constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr Color faded(float k) const { return {r, g, b, a * k}; }
  constexpr Color lerp(const Color& o, float t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
  }
  // Towards white / black by k (0..1), alpha kept.
  constexpr Color lightened(float k) const { return {r + (1 - r) * k, g + (1 - g) * k, b + (1 - b) * k, a}; }
  constexpr Color darkened(float k) const { return {r * (1 - k), g * (1 - k), b * (1 - k), a}; }

  // "rrggbb" or "rrggbbaa", with or without '#'; black for anything malformed.
  static Color from_hex(std::string_view hex);
  static constexpr Color from_rgba8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  // Packed as bytes, clamped to 0..1.
  std::uint32_t to_rgba8() const;
};

namespace colors {
constexpr Color WHITE{1, 1, 1, 1};
constexpr Color BLACK{0, 0, 0, 1};
constexpr Color TRANSPARENT{0, 0, 0, 0};
}  // namespace colors

}  // namespace eng
