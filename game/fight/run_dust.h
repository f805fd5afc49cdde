#pragma once
// A small puff kicked up behind the feet on a step.
#include "game/fight/sheet_effect.h"

namespace game {

class RunDust : public SheetEffect {
 public:
  static constexpr const char* SHEET = "assets/fx/run_dust.png";
  static constexpr int CELLS = 12;
  static constexpr eng::Vec2 CELL{334, 168};
  static constexpr eng::Vec2 ANCHOR{269, 159};
  static constexpr double FPS = 26;

  RunDust();
  static RunDust* spawn(eng::Node& parent, eng::Vec2 feet, int facing, float size);
};

}  // namespace game
