#pragma once
// Builds a fighter's compiled content from the authored files: the first fighter's definition
// (its character file), dressed by the character's overlay for any other key.
#include <memory>
#include <string_view>

#include "game/combat/content_loader.h"
#include "game/fight/sim/fighter_content.h"

namespace game::fight {

// `key` is a fighter key ("korbelam", "pelunari", ...); a key without an overlay gets the first
// fighter. What cannot be loaded is noted by the loader and falls back as the definition does.
std::shared_ptr<const FighterContent> load_fighter_content(ContentLoader& loader, std::string_view key);

}  // namespace game::fight
