#pragma once
// What the renderer needs to build the palette-swap material of a fighter: the shading program
// by resource path and its four parameters. One instance is shared by everything drawn for a
// fighter, so writing `flash` lights its body, projectile and cut-in together.
#include <string>

#include "game/combat/content_types.h"

namespace game {

struct PaletteMaterial {
  static constexpr const char* SHADER = "assets/shaders/palette_swap";

  std::string shader = SHADER;
  Color cream_color;
  Color navy_color;
  Color fx_color;
  float flash = 0.0f;  // 0..1, brightening toward white; written by the fighter every picture update
};

}  // namespace game
