/*
 * Keeps the computer's characters in one constant table and hands out references into it, which
 * stay valid for the whole run, so AiInput can hold a pointer to its profile. The lists have a
 * fixed size, and the two counters stop at the first filler entry, so real entries must come
 * first.
 */
#include "game/fight/sim/ai_profiles.h"

#include "game/fight/sim/fighter.h"

namespace game::fight {

int AiProfile::fireball_button_count() const {
  int n = 0;
  while (n < static_cast<int>(fireball_buttons.size()) && fireball_buttons[static_cast<std::size_t>(n)] >= 0) ++n;
  // Buttons without a fireball motion count as none.
  return fireball.empty() ? 0 : n;
}

int AiProfile::extra_count() const {
  int n = 0;
  while (n < static_cast<int>(extras.size()) && !extras[static_cast<std::size_t>(n)].motion.empty()) ++n;
  return n;
}

namespace ai_profiles {

namespace {
using namespace input;
const std::array<AiProfile, 5> PROFILES = {{
    {"korbelam", 1000, 1000, 1000, 1000, "236", {LP, MP}, MP, {}, "236236", "2363214"},
    {"dulvaran", 1300, 700, 600, 700, "236", {LP, MP}, MP,
     {{{"236", MK, 650, 1150, 500000}, {"236", LK, 500, 900, 400000}, {}}}, "236236", "2363214"},
    {"pelunari", 700, 1700, 400, 1200, "236", {LP, MP}, MP, {}, "236236", "2363214"},
    {"samilore", 950, 0, 1300, 1600, "", {-1, -1}, MP,
     {{{"236", MK, 600, 1100, 450000}, {"214", LK, 450, 800, 350000}, {"236", MP, 500, 900, 300000}}}, "", "214236"},
    {"marekoba", 900, 0, 800, 1500, "", {-1, -1}, MP,
     {{{"236", MP, 450, 900, 450000}, {"236", LP, 400, 800, 300000}, {}}}, "236236", "214236"},
}};
}  // namespace

const std::array<AiProfile, 5>& profiles() { return PROFILES; }

const AiProfile& for_key(std::string_view key) {
  for (const AiProfile& p : PROFILES)
    if (p.key == key) return p;
  // An unknown key gets the first row, so the order of the table matters.
  return PROFILES[0];
}

}  // namespace ai_profiles
}  // namespace game::fight
