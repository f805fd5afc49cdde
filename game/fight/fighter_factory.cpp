#include "game/fight/fighter_factory.h"

#include "game/combat/fighter_def.h"
#include "game/combat/roster.h"

namespace game::fight {

std::shared_ptr<const FighterContent> load_fighter_content(ContentLoader& loader, std::string_view key) {
  FighterDef def = FighterDef::load_first(loader);
  if (Roster::has_overlay(key)) Roster::apply(def, Roster::for_key(key, loader));
  return compile_fighter(def);
}

}  // namespace game::fight
