#pragma once
// One picture layer of a stage, as the stage file describes it.
#include <string>

#include "engine/render/texture.h"

namespace game {

struct StageLayer {
  std::string texture_path;
  eng::TexturePtr texture;
  float scroll = 1.0f;      // 0 fixed on screen, 1 with the world, above 1 faster than it
  int horizon_row = 0;      // texture row on the stage's horizon line
  bool foreground = false;  // in front of the fighters
};

}  // namespace game
