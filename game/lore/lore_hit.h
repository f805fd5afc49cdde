#pragma once
// A place the pointer can press on a lore screen, as the last draw pass left it: its rectangle,
// what it does, and the entry or tab it does it for.
#include <string>

#include "engine/render/math2d.h"

namespace game {

struct LoreHit {
  eng::Rect2 rect;
  std::string id;
  int payload = 0;
};

}  // namespace game
