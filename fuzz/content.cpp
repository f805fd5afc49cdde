// Character content from packs: animation, move and character records read through the combat
// loaders and checked by the content validator, from files held in memory (one input holds
// several files: see support/memory_files.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/combat/content_loader.h"
#include "game/combat/content_source.h"
#include "game/combat/content_validator.h"
#include "game/combat/fighter_def.h"
#include "game/combat/roster.h"
#include "support/fuzz_support.h"
#include "support/memory_files.h"

namespace {

// The questions the fight asks of a loaded record, over the frames it can be asked about.
void use_anim(const game::SpriteAnim& a, int move_total) {
  FUZZ_CHECK(a.hframes >= 1 && a.hframes <= game::SpriteAnim::MAX_GRID);
  FUZZ_CHECK(a.vframes >= 1 && a.vframes <= game::SpriteAnim::MAX_GRID);
  FUZZ_CHECK(a.ticks_per_frame >= 1);
  for (int t : a.pose_ticks) FUZZ_CHECK(t >= 0);  // a 0-tick pose is skipped
  for (int cell : a.frames) FUZZ_CHECK(cell < a.cell_count());
  (void)a.sprite_offset();
  (void)a.px_per_frame(1.3);
  const int total = std::min(a.total_ticks() + 2, 2000);
  for (int f = 0; f < total; ++f) {
    (void)a.pose_at(f);
    if (move_total > 0) (void)a.pose_at_scaled(f, move_total);
  }
  for (int cell : a.frames) (void)a.scale_of(cell);
}

void use_move(const game::AttackData& m) {
  FUZZ_CHECK(m.carry_hit_every >= 1);
  const int total = std::min(std::max(m.total(false), m.total(true)) + 2, 2000);
  for (int f = 0; f < total; ++f) {
    (void)m.is_active(f);
    (void)m.pose_at(f);
    (void)m.hitbox_at(f);
    (void)m.height_at(f);
    (void)m.is_invulnerable(f, m);
  }
  (void)m.hitstun();
  (void)m.blockstun();
  const int waves = m.wave_count();
  FUZZ_CHECK(waves >= 0 && static_cast<std::size_t>(waves) <= m.wave_frames.size());
  for (const game::AnimRef* a : {&m.anim, &m.whiff_anim, &m.back_anim, &m.attack_fx_anim, &m.projectile_anim})
    if (*a) use_anim(**a, total);
}

void use_fighter(const game::FighterDef& d) {
  FUZZ_CHECK(d.moves.size() <= game::FighterDef::MAX_MOVES);
  for (std::string_view slot : game::FighterDef::anim_slot_names())
    if (const game::AnimRef* a = d.anim_slot(slot); a && *a) use_anim(**a, 0);
  for (const auto& m : d.moves)
    if (m) use_move(*m);
  for (const auto& m : d.specials)
    if (m) use_move(*m);
  if (d.throw_move) use_move(*d.throw_move);
  (void)d.jump_total();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto source = fuzz::content_files(std::string_view(reinterpret_cast<const char*>(data), size));

  // The first fighter from its character file, as the game and the validator read it.
  game::ContentLoader loader(source);
  game::ContentValidator validator(source);
  const game::FighterDef first = game::FighterDef::load_first(loader);
  use_fighter(first);
  (void)game::ContentValidator::report(validator.check_fighter(first, loader));

  // Every file on its own: records as an animation and as a move (those the fighter named are
  // already loaded), pictures by their header.
  for (const auto& [path, bytes] : source->files()) {
    if (!path.ends_with(".json")) {
      (void)loader.image_size(path);
      continue;
    }
    const std::string stem = path.substr(0, path.size() - 5);
    if (game::AnimRef a = loader.anim(stem)) use_anim(*a, 0);
    if (game::MoveRef m = loader.move(stem)) use_move(*m);
  }

  // Each overlay over the first fighter, from its own folder.
  for (std::string_view key : game::Roster::KEYS) {
    game::ContentLoader overlay_loader(source);
    game::FighterDef def = first;
    game::Roster::apply(def, game::Roster::for_key(key, overlay_loader));
    use_fighter(def);
    (void)validator.check_fighter(def, overlay_loader);
  }
  return 0;
}
