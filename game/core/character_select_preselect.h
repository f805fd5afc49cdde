#pragma once
// Character select's `preselect`: a fighter key that another screen (the lore atlas's arcade
// start) leaves for character select, which puts player 1's cursor on it and clears it. It
// lives here, below both screens, so the lore atlas need not depend on the front end.
#include <string>

namespace game::character_select {

inline std::string preselect;

}  // namespace game::character_select
