#pragma once
// The five colour variants of a fighter. Variant 0 is the art's own colours; the others recolour
// the art's cream, navy and effect keys through the palette-swap material (palette_material in
// the fight scene).
#include <array>
#include <string>

#include "game/combat/content_types.h"

namespace game {

class Palettes {
 public:
  struct Row {
    const char* name;
    Color cream_color;
    Color navy_color;
    Color fx_color;
  };

  static constexpr int COUNT = 5;
  static const std::array<Row, COUNT> TABLE;

  static int count() { return COUNT; }
  // Any index, wrapped into 0..4 (-1 is "Safran", 5 is "Original").
  static int wrap(int i);
  static std::string name_of(int i);
  static constexpr const char* SHADER = "assets/shaders/palette_swap";
};

}  // namespace game
