#include "game/combat/attack_data.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "game/combat/content_loader.h"
#include "game/combat/json_record.h"

namespace game {
namespace {

constexpr std::array<std::string_view, 3> GUARD_NAMES = {"MID", "LOW", "HIGH"};
constexpr std::array<std::string_view, 3> STRENGTH_NAMES = {"LIGHT", "MEDIUM", "HEAVY"};
constexpr std::array<std::string_view, 3> CANCEL_NAMES = {"NONE", "SPECIAL", "SUPER"};

}  // namespace

bool AttackData::is_invulnerable(int frame, const AttackData& against) const {
  if (invuln_end == 0) return false;
  if (frame < invuln_start - 1 || frame > invuln_end - 1) return false;
  if (invuln_strikes_only && against.is_special()) return false;
  return against.air_attack || !invuln_air_only;
}

int AttackData::height_at(int frame) const {
  if (frame < air_start || frame >= air_end) return 0;
  std::int64_t t = frame - air_start + 1;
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
  return active2_len > 0 && frame >= active2_start && frame < active2_start + active2_len;
}

int AttackData::hitstun() const { return active - 1 + recovery + on_hit; }
int AttackData::blockstun() const { return active - 1 + recovery + on_block; }

int AttackData::pose_at(int frame) const { return SpriteAnim::pose_at_ticks(pose_ticks, frame); }

Box AttackData::hitbox_at(int frame) const {
  if (pose_hitboxes.empty()) return hitbox;
  int pose = pose_at(frame);
  if (pose < 0 || pose >= static_cast<int>(pose_hitboxes.size())) return pose_hitboxes.back();
  return pose_hitboxes[static_cast<std::size_t>(pose)];
}

int AttackData::wave_count() const {
  std::size_t n = std::min({wave_frames.size(), wave_damage.size(), wave_launch.size(), wave_back.size()});
  return static_cast<int>(n);
}

void AttackData::read(JsonRecord& rec, ContentLoader& loader) {
  path = rec.path();
  auto anim_field = [&](std::string_view key, AnimRef& out) {
    std::string ref;
    if (rec.get_ref(key, ref)) out = ref.empty() ? AnimRef() : loader.anim(ref, rec.path());
  };
  auto enum_field = [&](std::string_view key, auto& out, std::span<const std::string_view> names) {
    int v = static_cast<int>(out);
    rec.get_enum(key, v, names);
    out = static_cast<std::remove_reference_t<decltype(out)>>(v);
  };

  rec.get_text("display_name", display_name);
  rec.get_name("input_action", input_action);
  rec.get_bool("crouching", crouching);
  rec.get_bool("aerial", aerial);
  rec.get_bool("blade", blade);
  anim_field("anim", anim);
  anim_field("whiff_anim", whiff_anim);
  anim_field("back_anim", back_anim);
  rec.get_int_list("pose_ticks", pose_ticks, 0);  // a 0-tick pose is skipped, a negative one is nonsense
  rec.get_int("startup", startup, 1, 60);
  rec.get_int("active", active, 1, 60);
  rec.get_int("recovery", recovery, 1, 90);
  rec.get_int("whiff_recovery", whiff_recovery, 1, 90);
  rec.get_int("damage", damage);
  enum_field("guard", guard, GUARD_NAMES);
  enum_field("strength", strength, STRENGTH_NAMES);
  rec.get_int("on_hit", on_hit);
  rec.get_int("on_block", on_block);
  rec.get_int("hitstop", hitstop, 0, 30);
  rec.get_box("hitbox", hitbox);
  rec.get_box("extend_hurtbox", extend_hurtbox);
  rec.get_int("extend_until", extend_until);
  rec.get_box_list("pose_hitboxes", pose_hitboxes);

  enum_field("cancel", cancel, CANCEL_NAMES);
  rec.get_bool("chain", chain);
  rec.get_int("cancel_late", cancel_late, 0, 15);
  rec.get_int("cancel_max_height", cancel_max_height);
  rec.get_bool("juggle", juggle);
  rec.get_bool("throw", is_throw);
  rec.get_int("launch_height", launch_height);

  rec.get_text("motion", motion);
  rec.get_int("motion_window", motion_window);
  rec.get_int("button_buffer", button_buffer);
  rec.get_int("meter_cost", meter_cost);
  rec.get_int("super_freeze", super_freeze);
  rec.get_int("invuln_start", invuln_start);
  rec.get_int("invuln_end", invuln_end);
  rec.get_bool("invuln_air_only", invuln_air_only);
  rec.get_bool("big_impact", big_impact);
  rec.get_bool("carry_stand", carry_stand);
  rec.get_int("counter_start", counter_start);
  rec.get_int("counter_end", counter_end);
  rec.get_int("counter_jump", counter_jump);
  rec.get_int("counter_invuln_end", counter_invuln_end);
  rec.get_int("counter_fail_frame", counter_fail_frame);
  rec.get_name("start_sound", start_sound);
  rec.get_name("counter_sound", counter_sound);
  rec.get_bool("invuln_strikes_only", invuln_strikes_only);
  rec.get_bool("knockdown", knockdown);

  anim_field("attack_fx_anim", attack_fx_anim);
  rec.get_point("attack_fx_offset", attack_fx_offset);
  rec.get_real("attack_fx_scale", attack_fx_scale, 0.0, 100.0);
  rec.get_bool("special_aura", special_aura);
  rec.get_color("special_aura_color", special_aura_color);
  rec.get_int("special_aura_amount", special_aura_amount, 1, 96);
  rec.get_bool("foreground_during_attack", foreground_during_attack);

  rec.get_int("active2_start", active2_start);
  rec.get_int("active2_len", active2_len);

  anim_field("projectile_anim", projectile_anim);
  rec.get_int("projectile_frame", projectile_frame);
  rec.get_int("projectile_speed", projectile_speed);
  rec.get_point("projectile_offset", projectile_offset);
  rec.get_box("projectile_hitbox", projectile_hitbox);
  rec.get_bool("projectile_trail", projectile_trail);
  rec.get_color("projectile_trail_color", projectile_trail_color);
  rec.get_int("projectile_trail_amount", projectile_trail_amount, 1, 64);

  rec.get_bool("carry", carry);
  rec.get_int("carry_hit_every", carry_hit_every, 1, JsonRecord::INT_LIMIT);
  rec.get_int("carry_hit_damage", carry_hit_damage);
  rec.get_int("carry_hit_power", carry_hit_power, 1, 3);
  rec.get_int("carry_hitstop", carry_hitstop, 0, 15);
  rec.get_name("carry_hit_sound", carry_hit_sound);
  rec.get_int("slam_damage", slam_damage);
  rec.get_point("carry_offset", carry_offset);
  rec.get_int("carry_rise", carry_rise);

  rec.get_int("launch_back", launch_back);
  rec.get_int_list("wave_frames", wave_frames);
  rec.get_int_list("wave_damage", wave_damage);
  rec.get_int_list("wave_launch", wave_launch);
  rec.get_int_list("wave_back", wave_back);
  rec.get_bool("drain", drain);
  rec.get_int("drain_pose", drain_pose);

  rec.get_bool("cinematic", cinematic);

  rec.get_int("ground_forward", ground_forward);
  rec.get_int("air_start", air_start);
  rec.get_int("air_end", air_end);
  rec.get_int("air_height", air_height);
  rec.get_int("air_forward", air_forward);
  rec.get_bool("air_attack", air_attack);
  rec.finish();

  // A wave without its damage, launch and knock-back would read past a list: use only the waves
  // that all four lists describe.
  std::size_t waves = static_cast<std::size_t>(wave_count());
  if (wave_frames.size() > waves || wave_damage.size() > waves || wave_launch.size() > waves ||
      wave_back.size() > waves) {
    if (wave_frames.size() > waves)
      rec.note("listes de vagues plus courtes que " + in_quotes("wave_frames") + " : " + std::to_string(waves) +
                   " vague(s) gardée(s)",
               "waves");
    wave_frames.resize(waves);
    wave_damage.resize(waves);
    wave_launch.resize(waves);
    wave_back.resize(waves);
  }
}

}  // namespace game
