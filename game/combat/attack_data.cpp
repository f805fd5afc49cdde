/*
 * Answers frame-by-frame questions about a move from its stored numbers, and fills those numbers
 * from a content record. Frames passed in count from 0, while startup and the invulnerability
 * bounds count from 1, hence the "- 1" terms. The queries change nothing; read also trims the wave
 * lists to a common length.
 */
#include "game/combat/attack_data.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "game/combat/content_loader.h"
#include "game/combat/json_record.h"
#include "game/combat/record_fields.h"

namespace game {

bool AttackData::is_invulnerable(int frame, const AttackData& against) const {
  // An end of 0 means no invulnerability; otherwise both bounds are inclusive, so 1 to 5 covers
  // frames 0 to 4.
  if (invuln_end == 0) return false;
  if (frame < invuln_start - 1 || frame > invuln_end - 1) return false;
  if (invuln_strikes_only && against.is_special()) return false;
  return against.air_attack || !invuln_air_only;
}

int AttackData::height_at(int frame) const {
  if (frame < air_start || frame >= air_end) return 0;
  std::int64_t t = frame - air_start + 1;
  // A parabola: with air_height 100 over 10 frames, t = 5 gives 100 and the last frame, t = 10, is
  // back at 0. The 64-bit operands keep the product from overflowing int.
  std::int64_t d = air_end - air_start;
  // Division last, truncating toward zero; d is at least 1 inside the arc.
  return static_cast<int>(4 * static_cast<std::int64_t>(air_height) * t * (d - t) / (d * d));
}

int AttackData::total(bool connected) const {
  return startup - 1 + active + (connected ? recovery : whiff_recovery);
}

bool AttackData::is_active(int frame) const {
  if (projectile_anim) return false;  // its projectile does the hitting
  if (frame >= startup - 1 && frame < startup - 1 + active) return true;
  // Unlike startup, active2_start is already a 0-based frame.
  return active2_len > 0 && frame >= active2_start && frame < active2_start + active2_len;
}

// Counted from a hit on the first active frame: the defaults give 2 - 1 + 7 + 4 = 12, four more
// than the attacker's remaining 8.
int AttackData::hitstun() const { return active - 1 + recovery + on_hit; }
int AttackData::blockstun() const { return active - 1 + recovery + on_block; }

int AttackData::pose_at(int frame) const { return SpriteAnim::pose_at_ticks(pose_ticks, frame); }

Box AttackData::hitbox_at(int frame) const {
  if (pose_hitboxes.empty()) return hitbox;
  int pose = pose_at(frame);
  // A pose without its own box, negative ones included, takes the last box.
  if (pose < 0 || pose >= static_cast<int>(pose_hitboxes.size())) return pose_hitboxes.back();
  return pose_hitboxes[static_cast<std::size_t>(pose)];
}

int AttackData::wave_count() const {
  std::size_t n = std::min({wave_frames.size(), wave_damage.size(), wave_launch.size(), wave_back.size()});
  return static_cast<int>(n);
}

void AttackData::read(JsonRecord& rec, ContentLoader& loader) {
  path = rec.path();
  read_fields(rec, *this, &loader);
  rec.finish();

  // A wave without its damage, launch and knock-back would read past a list: use only the waves
  // that all four lists describe.
  std::size_t waves = static_cast<std::size_t>(wave_count());
  if (wave_frames.size() > waves || wave_damage.size() > waves || wave_launch.size() > waves ||
      wave_back.size() > waves) {
    if (wave_frames.size() > waves)
      rec.note("listes de vagues plus courtes que " + in_quotes(key_of(&AttackData::wave_frames)) + " : " +
                   std::to_string(waves) + " vague(s) gardée(s)",
               "waves");
    wave_frames.resize(waves);
    wave_damage.resize(waves);
    wave_launch.resize(waves);
    wave_back.resize(waves);
  }
}

}  // namespace game
