#pragma once
// What the fight benchmarks share: a fighter's compiled content from the build's resources, and
// input words held or freshly pressed.
#include <memory>

#include "game/combat/content_loader.h"
#include "game/combat/content_source.h"
#include "game/fight/fighter_factory.h"
#include "game/fight/input_word.h"
#include "leg_res_dir.h"

namespace fight_bench {

inline std::shared_ptr<const game::fight::FighterContent> content(const char* key) {
  game::ContentLoader loader(std::make_shared<game::DirectorySource>(LEG_DEFAULT_RES_DIR));
  return game::fight::load_fighter_content(loader, key);
}

constexpr game::fight::InputWord held(int a) { return 1u << a; }
constexpr game::fight::InputWord press(int a) {
  return (1u << a) | (1u << (game::fight::input::PRESSED_SHIFT + a));
}

}  // namespace fight_bench
