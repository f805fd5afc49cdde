#pragma once
// The lore atlas's colours and the small helpers both of its pages draw with.

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/core/utf8.h"
#include "engine/render/color.h"

namespace game::lore_style {

inline constexpr eng::Color GOLD{1.0f, 0.82f, 0.38f};
inline constexpr eng::Color GOLD_HI{1.0f, 0.94f, 0.72f};
inline constexpr eng::Color CREAM{0.97f, 0.93f, 0.84f};
inline constexpr eng::Color MUTED{0.72f, 0.66f, 0.56f};
inline constexpr eng::Color NIGHT{0.02f, 0.03f, 0.08f};
inline constexpr eng::Color CYAN{0.28f, 0.9f, 0.95f};
inline constexpr float TWO_PI = 6.28318530718f;

// 1 − (1 − x)³ on x clamped to 0..1: every entrance and slide of the screen.
inline float ease(float x) {
  const float k = 1 - std::clamp(x, 0.0f, 1.0f);
  return 1 - k * k * k;
}

inline eng::Color with(eng::Color c, float a) { return c.with_alpha(c.a * a); }

// Capitals of French text, accents kept ("Égypte" → "ÉGYPTE").
inline std::string upper(std::string_view s) { return eng::utf8::to_upper(s); }

}  // namespace game::lore_style
