/*
 * Takes the first fighter's definition, lays the key's overlay over it if there is one, then
 * compiles it with the cinematic super's animations, which are looked up by the voice prefix left
 * after the overlay.
 */
#include "game/fight/fighter_factory.h"

#include "game/combat/fighter_def.h"
#include "game/combat/roster.h"
#include "game/fight/sim/cinematic_super.h"

namespace game::fight {

std::shared_ptr<const FighterContent> load_fighter_content(ContentLoader& loader, std::string_view key) {
  FighterDef def = FighterDef::load_first(loader);
  if (Roster::has_overlay(key)) Roster::apply(def, Roster::for_key(key, loader));
  std::vector<AnimRef> extra;
  for (const std::string& path : CinematicSuper::anim_paths(def.voice_prefix)) {
    AnimRef ref = loader.anim(path, def.fighter_name);
    if (ref) extra.push_back(ref);
  }
  return compile_fighter(def, extra);
}

}  // namespace game::fight
