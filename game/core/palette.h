#pragma once
// The interface's shared colours: every screen's gold and night are these.
#include "engine/render/color.h"

namespace game::palette {

constexpr eng::Color GOLD{1.0f, 0.82f, 0.32f};
constexpr eng::Color GOLD_HI{1.0f, 0.95f, 0.7f};
constexpr eng::Color NIGHT{0.04f, 0.03f, 0.1f};

}  // namespace game::palette
