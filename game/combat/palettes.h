#pragma once
// The five colour variants of a fighter. Variant 0 is the art's own colours; the others recolour
// the art's cream, navy and effect keys through the palette-swap material.
#include <array>
#include <memory>
#include <string>

#include "engine/render/material.h"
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
  // nullptr for "Original"; otherwise a new palette-swap material with the colours of the row
  // and `flash` 0. One is shared by everything drawn for a fighter, so its flash lights the
  // body, projectile and cut-in together.
  static eng::MaterialPtr material(int i);
};

}  // namespace game
