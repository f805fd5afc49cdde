#pragma once
// The animated spark picture at a blow's contact point.
#include "game/fight/sheet_effect.h"

namespace game {

class HitSpark : public SheetEffect {
 public:
  static constexpr const char* SHEET = "assets/fx/hit_spark.png";
  static constexpr int CELLS = 8;
  static constexpr double FPS = 30;
  static constexpr eng::Color BLOCK_COLOR{0.6f, 0.85f, 1.4f};

  HitSpark();
  // The rotation is drawn from the effects' shared clock-seeded generator.
  void setup(eng::Vec2 at, int strength, bool blocked, int facing);
  static float size_of(int strength, bool blocked);
};

}  // namespace game
