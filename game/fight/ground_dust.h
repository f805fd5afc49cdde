#pragma once
// A dust cloud bursting from the floor on landings, jumps and falls.
#include "game/fight/sheet_effect.h"

namespace game {

class GroundDust : public SheetEffect {
 public:
  static constexpr const char* SHEET = "assets/fx/ground_dust.png";
  static constexpr int COLUMNS = 6, ROWS = 2;
  static constexpr eng::Vec2 CELL{385, 313};
  static constexpr eng::Vec2 ANCHOR{192, 313};
  static constexpr double FPS = 24;

  GroundDust();
  static GroundDust* spawn(eng::Node& parent, eng::Vec2 feet, float size);
};

}  // namespace game
