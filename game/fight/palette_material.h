#pragma once
// The palette-swap material that draws a fighter in one of the five palettes.
#include "engine/render/material.h"

namespace game {

// nullptr for "Original"; otherwise a new palette-swap material with the colours of the row
// (any index, wrapped as Palettes::wrap does) and `flash` 0. One is shared by everything drawn
// for a fighter, so its flash lights the body, projectile and cut-in together.
eng::MaterialPtr palette_material(int palette);

}  // namespace game
