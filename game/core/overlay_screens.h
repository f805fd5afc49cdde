#pragma once
// Screens that the fight's menus open over a paused fight without depending on the front end:
// the front end fills these when it registers its screens. Each maker gives a screen already
// set up as an overlay (closing frees it instead of changing the scene), or nothing when the
// screen is not registered.
#include <functional>
#include <memory>

#include "engine/core/node.h"

namespace game {

struct OverlayScreens {
  static inline std::function<std::unique_ptr<eng::Node>()> options;
};

}  // namespace game
