// The one place of the simulation where real numbers appear: authored scales and ratios are
// turned into whole numbers once, when the fight's content is compiled. Nothing here runs per tick.
#include "game/fight/sim/fighter_content.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "game/fight/sim/input_bits.h"

namespace game::fight {
namespace {

// Cuts toward zero, not down: 12.9 gives 12 and -12.9 gives -12. Left edges are usually negative,
// so a switch to floor would shift fractional ones by a pixel.
int truncate(double v) { return static_cast<int>(std::trunc(v)); }

// Builds one table from an authored record. The definition supplies the fighter's scale, and the
// hurtbox size for cells that have no body data. The record is copied in unscaled, so with_poses
// can compile it again without applying the scale twice.
AnimTable compile_anim(const SpriteAnim& a, const FighterDef& def) {
  AnimTable t;
  t.record = a;
  t.frames = a.frames.empty() ? std::vector<int>{0} : a.frames;
  t.pose_ticks = a.pose_ticks;
  // pose_at divides by this, so it must never be zero.
  t.ticks_per_frame = std::max(a.ticks_per_frame, 1);
  t.total_ticks = a.total_ticks();
  double scale = def.sprite_scale * a.art_scale;
  if (a.is_distance_driven()) {
    // Kept at 1 or more because distance_driven() tests for a value above zero: a tiny stride
    // rounded to 0 would turn the walk cycle into a timed one. A stride of 12.3456 pixels is
    // stored as 12346.
    t.px_per_pose_milli = std::max<std::int64_t>(1, std::llround(a.px_per_frame(scale) * 1000.0));
    t.step_milli = std::max<std::int64_t>(1, std::llround(a.step_length_px * scale * 1000.0));
  }
  // The hurt tables are indexed by sheet cell, not by pose: a reader goes from pose to cell
  // through `frames`, then looks up the box.
  int cells = a.cell_count();
  for (int cell = 0; cell < cells; ++cell) {
    double s = def.sprite_scale * a.scale_of(cell);
    // Only the body centre is scaled; the hurtbox widths are already world pixels. With a centre
    // of 10, a scale of 1.3 and a width of 336, the left edge is 13 - 168 = -155. A cell past the
    // end of body_x is centred on 0, giving -168.
    double cx = cell < static_cast<int>(a.body_x.size()) ? a.body_x[static_cast<std::size_t>(cell)] * s : 0.0;
    int h = cell < static_cast<int>(a.body_top.size()) ? truncate(a.body_top[static_cast<std::size_t>(cell)] * s)
                                                        : def.hurtbox_height;
    t.hurt_left.push_back(truncate(cx - def.hurtbox_width / 2.0));
    t.hurt_left_air.push_back(truncate(cx - def.hurtbox_width_air / 2.0));
    t.hurt_height.push_back(h);
  }
  return t;
}

}  // namespace

// With even timing the result is neither wrapped nor limited to pose_count(): at 6 ticks per pose,
// frame 20 gives pose 3 even in a two-pose animation.
int AnimTable::pose_at(int frame) const {
  if (pose_ticks.empty()) return frame / ticks_per_frame;
  return SpriteAnim::pose_at_ticks(pose_ticks, frame);
}

int AnimTable::pose_at_scaled(int frame, int total) const {
  return SpriteAnim::pose_at_scaled_ticks(pose_ticks, frame, total);
}

// Works on a full copy, so holders of the current content see no change. The entry is replaced at
// its own index, which keeps every anim id valid. An unknown id or an empty list gives back a
// plain copy, never null.
std::shared_ptr<FighterContent> FighterContent::with_poses(int anim_id, std::vector<int> frames) const {
  auto c = std::make_shared<FighterContent>(*this);
  if (anim_id < 0 || anim_id >= static_cast<int>(c->anims.size()) || frames.empty()) return c;
  SpriteAnim rec = c->anims[static_cast<std::size_t>(anim_id)].record;
  // At least 1, because std::clamp needs its upper bound not to be below its lower one. With 8
  // cells, 12 becomes 7 and -1 becomes 0.
  const int cells = std::max(rec.cell_count(), 1);
  for (int& f : frames) f = std::clamp(f, 0, cells - 1);
  // Pose timings belong to the old list: the new one plays at the animation's frame length.
  if (rec.pose_ticks.size() != frames.size()) rec.pose_ticks.clear();
  rec.frames = std::move(frames);
  c->anims[static_cast<std::size_t>(anim_id)] = compile_anim(rec, def);
  return c;
}

// Changes the compiled speeds only; def.walk_speed in the copy keeps the authored value.
std::shared_ptr<FighterContent> FighterContent::with_walk_speed(int speed) const {
  auto c = std::make_shared<FighterContent>(*this);
  c->walk_speed = speed;
  // Same formula as in compile_fighter, and the two must stay in step. Speed 11 with ratio 0.75
  // gives 8.25, hence 8; a ratio above 1.0 counts as 1.0.
  c->walk_back_step = static_cast<int>(std::round(speed * std::clamp(def.walk_back_ratio, 0.1, 1.0)));
  return c;
}

// Compares contents, since the table holds copies whose addresses never match the caller's. When
// equal records were compiled twice, the lowest id is returned.
int FighterContent::anim_id_of(const SpriteAnim* record) const {
  if (!record) return NO_ID;
  for (std::size_t i = 0; i < anims.size(); ++i)
    if (anims[i].record.path == record->path && anims[i].record == *record) return static_cast<int>(i);
  return NO_ID;
}

int FighterContent::move_id_of(std::string_view path) const { return move_id_of(path, {}); }

// Tests the joined path without building a string. No separator is added, so `dir` must bring its
// own slash.
int FighterContent::move_id_of(std::string_view dir, std::string_view name) const {
  for (std::size_t i = 0; i < move_table.size(); ++i) {
    std::string_view p = move_table[i].data.path;
    // The size test rules out overlaps: "ab" and "bc" both fit the ends of "abc", but 3 is not 4.
    if (p.size() == dir.size() + name.size() && p.starts_with(dir) && p.ends_with(name)) return static_cast<int>(i);
  }
  return NO_ID;
}

// The view points into this content's own strings, so it must not outlive the content.
std::string_view FighterContent::voice_name(std::string_view line) const {
  for (std::size_t i = 0; i < VOICE_LINES.size(); ++i)
    if (VOICE_LINES[i] == line) return voice_names[i];
  return {};
}

// Every entry is rewritten and the tables may shrink, so a repeated call leaves nothing stale.
// MoveTable reads these tables before the record, so an edited record shows its old poses and
// heights until this runs again.
void compile_move_frames(MoveTable& m) {
  const AttackData& d = m.data;
  std::int64_t ticks = 0;
  for (int t : d.pose_ticks) ticks += std::max(t, 0);
  // Every frame the move can show or stand at; a longer move (none is) reads the record past it.
  constexpr std::int64_t MOST = 1024;
  // The extra one covers the frame equal to the longest length: 30 ticks give 31 entries, 0 to 30.
  // Both variants of total() count, so one table serves either case.
  const auto frames = static_cast<int>(std::clamp<std::int64_t>(
      std::max({std::int64_t{d.total(true)}, std::int64_t{d.total(false)}, std::int64_t{d.air_end}, ticks}) + 1, 0,
      MOST));
  m.frame_pose.resize(static_cast<std::size_t>(frames));
  m.frame_height.resize(static_cast<std::size_t>(frames));
  for (int f = 0; f < frames; ++f) {
    m.frame_pose[static_cast<std::size_t>(f)] = d.pose_at(f);
    m.frame_height[static_cast<std::size_t>(f)] = d.height_at(f);
  }
}

// "236|623" gives two digit sequences, and "c4:6" gives one charge holding {1,4,7} and releasing
// on {3,6,9}. An empty text gives an empty list, which compile_fighter takes as a special without
// a motion.
std::vector<MotionAlt> parse_motion(const std::string& motion) {
  std::vector<MotionAlt> alts;
  // Bit n stands for digit n and bit 0 is unused. A direction includes its diagonals, so '4' gives
  // 2 + 16 + 128 = 146.
  auto set_of = [](char key) {
    switch (key) {
      case '4': return (1 << 1) | (1 << 4) | (1 << 7);
      case '6': return (1 << 3) | (1 << 6) | (1 << 9);
      case '2': return (1 << 1) | (1 << 2) | (1 << 3);
      case '8': return (1 << 7) | (1 << 8) | (1 << 9);
      default: return 0;
    }
  };
  std::size_t start = 0;
  while (start <= motion.size()) {
    std::size_t bar = motion.find('|', start);
    std::string alt = motion.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    // Stepping past the end after the last part is what stops the loop, as a start equal to the
    // size still enters it and yields an empty part.
    start = bar == std::string::npos ? motion.size() + 1 : bar + 1;
    if (alt.empty()) continue;
    MotionAlt m;
    if (alt[0] == 'c') {
      m.charge = true;
      std::string rest = alt.substr(1);
      std::size_t colon = rest.find(':');
      // Exactly two one-key parts; anything else leaves both sets empty, which never matches.
      if (colon != std::string::npos && rest.find(':', colon + 1) == std::string::npos && colon == 1 &&
          rest.size() == 3) {
        m.hold_mask = set_of(rest[0]);
        m.release_mask = set_of(rest[2]);
        m.release_up = rest[2] == '8';
      }
    } else {
      for (char c : alt)
        if (c >= '1' && c <= '9') m.digits.push_back(c - '0');
      // Characters other than 1 to 9 were skipped above; an alternative left with no digits is
      // dropped rather than kept as an empty sequence.
      if (m.digits.empty()) continue;
    }
    alts.push_back(std::move(m));
  }
  return alts;
}

std::shared_ptr<const FighterContent> compile_fighter(const FighterDef& def, const std::vector<AnimRef>& extra_anims) {
  auto c = std::make_shared<FighterContent>();
  c->def = def;
  // Keyed by address: slots and moves sharing one record share one id. The map is only searched,
  // never walked, so ids follow the order of first use and not the addresses.
  std::map<const SpriteAnim*, int> anim_ids;
  auto anim_id = [&](const AnimRef& ref) -> int {
    if (!ref) return NO_ID;
    auto it = anim_ids.find(ref.get());
    if (it != anim_ids.end()) return it->second;
    int id = static_cast<int>(c->anims.size());
    c->anims.push_back(compile_anim(*ref, def));
    anim_ids.emplace(ref.get(), id);
    return id;
  };
  std::map<const AttackData*, int> move_ids;
  auto move_id = [&](const MoveRef& ref) -> int {
    if (!ref) return NO_ID;
    auto it = move_ids.find(ref.get());
    if (it != move_ids.end()) return it->second;
    MoveTable m;
    m.data = *ref;
    m.action = input::action_index(ref->input_action);
    m.anim = anim_id(ref->anim);
    m.whiff_anim = anim_id(ref->whiff_anim);
    m.back_anim = anim_id(ref->back_anim);
    m.attack_fx_anim = anim_id(ref->attack_fx_anim);
    m.projectile_anim = anim_id(ref->projectile_anim);
    m.motion = parse_motion(ref->motion);
    compile_move_frames(m);
    // A box at x 120, 200 wide, reaches 320 and gives 520. A box wholly behind the fighter counts
    // as 0 and gives 200.
    m.ai_reach = std::max(ref->hitbox.x + ref->hitbox.w, 0) + 200;
    for (const Box& b : ref->pose_hitboxes) m.ai_reach = std::max(m.ai_reach, std::max(b.x + b.w, 0) + 200);
    int id = static_cast<int>(c->move_table.size());
    c->move_table.push_back(std::move(m));
    move_ids.emplace(ref.get(), id);
    return id;
  };

  c->idle_anim = anim_id(def.idle_anim);
  c->walk_anim = anim_id(def.walk_anim);
  c->walk_back_anim = anim_id(def.walk_back_anim);
  c->run_anim = anim_id(def.run_anim);
  c->dash_anim = anim_id(def.dash_anim);
  c->back_dash_anim = anim_id(def.back_dash_anim);
  c->crouch_anim = anim_id(def.crouch_anim);
  c->jump_anim = anim_id(def.jump_anim);
  c->jump_forward_anim = anim_id(def.jump_forward_anim);
  c->jump_back_anim = anim_id(def.jump_back_anim);
  c->block_stand_anim = anim_id(def.block_stand_anim);
  c->block_crouch_anim = anim_id(def.block_crouch_anim);
  c->block_hit_anim = anim_id(def.block_hit_anim);
  c->block_crouch_hit_anim = anim_id(def.block_crouch_hit_anim);
  c->block_air_anim = anim_id(def.block_air_anim);
  c->tech_anim = anim_id(def.tech_anim);
  c->hurt_light_anim = anim_id(def.hurt_light_anim);
  c->hurt_medium_anim = anim_id(def.hurt_medium_anim);
  c->crouch_hurt_anim = anim_id(def.crouch_hurt_anim);
  c->knockdown_anim = anim_id(def.knockdown_anim);
  c->knockdown_air_anim = anim_id(def.knockdown_air_anim);
  c->getup_anim = anim_id(def.getup_anim);
  c->intro_anim = anim_id(def.intro_anim);
  c->victory_anim = anim_id(def.victory_anim);
  if (c->idle_anim == NO_ID) {
    // Every fallback ends at the idle animation: a stand-in of one empty cell keeps it valid.
    eng::log_error("fighter", "pas d'animation de garde pour " + def.fighter_name + " : pose vide");
    SpriteAnim empty;
    empty.hframes = 1;
    empty.frames = {0};
    // Added directly rather than through anim_id, which would leave the address of this local
    // record in the map.
    c->idle_anim = static_cast<int>(c->anims.size());
    c->anims.push_back(compile_anim(empty, def));
  }

  for (const MoveRef& m : def.moves) {
    int id = move_id(m);
    if (id != NO_ID) c->moves.push_back(id);
  }
  for (const MoveRef& m : def.specials) {
    int id = move_id(m);
    if (id == NO_ID) continue;
    // A special refused here already has its entry in move_table, so move_id_of can still find it;
    // it is only kept out of `specials`, and thus out of the keys built below.
    if (c->move_table[static_cast<std::size_t>(id)].motion.empty()) {
      eng::log_error("fighter", "coup spécial sans manipulation ignoré : " + m->path);
      continue;
    }
    c->specials.push_back(id);
  }
  c->throw_move = move_id(def.throw_move);
  // Last, so that the ids of everything else do not depend on them.
  for (const AnimRef& ref : extra_anims) anim_id(ref);
  for (int id : c->moves) {
    int a = c->move_table[static_cast<std::size_t>(id)].action;
    // An action of -1 must be skipped, since the cast would turn it into a huge index.
    if (a >= 0) c->recorded[static_cast<std::size_t>(a)] = true;
  }
  for (int id : c->specials) {
    int a = c->move_table[static_cast<std::size_t>(id)].action;
    if (a >= 0) c->recorded[static_cast<std::size_t>(a)] = true;
  }
  for (std::size_t a = 0; a < c->recorded.size(); ++a)
    if (c->recorded[a]) c->recorded_mask |= 1u << a;
  for (int id : c->moves) {
    const MoveTable& m = c->move_table[static_cast<std::size_t>(id)];
    if (m.action < 0) continue;
    if (m.data.aerial)
      c->air_normals.push_back({id, m.action});
    else
      c->ground_normals[m.data.crouching ? 1 : 0].push_back({id, m.action});
  }

  c->max_health = def.max_health;
  c->max_meter = def.max_meter;
  c->meter_on_special = def.meter_on_special;
  c->fall_air = std::max(def.fall_air, 1);
  c->fall_bump = def.fall_bump;
  c->fall_back = def.fall_back;
  c->air_block_enabled = def.air_block_enabled;
  c->input_buffer = std::clamp(def.input_buffer, 0, 15);
  // Must follow the input_buffer assignment, which is the fallback here. With an input buffer of
  // 4, specials asking for 0 and 8 get 4 and 8, and special_buffer ends at 8.
  for (int id : c->specials) {
    const MoveTable& m = c->move_table[static_cast<std::size_t>(id)];
    const AttackData& d = m.data;
    SpecialKey k;
    k.id = id;
    k.action = m.action;
    k.buffer = d.button_buffer > 0 ? d.button_buffer : c->input_buffer;
    k.window = d.motion_window > 0 ? d.motion_window : 0;
    k.meter_cost = d.meter_cost;
    k.projectile = m.projectile_anim != NO_ID;
    c->special_keys.push_back(k);
    c->special_buffer = std::max(c->special_buffer, k.buffer);
  }
  c->motion_window = std::clamp(def.motion_window, 5, 40);
  c->double_tap_window = std::clamp(def.double_tap_window, 4, 30);
  c->sprite_scale_milli = static_cast<int>(std::llround(def.sprite_scale * 1000.0));
  c->hurtbox_width = def.hurtbox_width;
  c->hurtbox_width_air = def.hurtbox_width_air;
  c->hurtbox_height = def.hurtbox_height;
  c->walk_speed = def.walk_speed;
  // Halves away from zero, as std::round does.
  c->walk_back_step = static_cast<int>(std::round(def.walk_speed * std::clamp(def.walk_back_ratio, 0.1, 1.0)));
  c->run_speed = def.run_speed;
  c->dash_distance = def.dash_distance;
  c->dash_ticks = std::max(def.dash_ticks, 1);
  c->back_dash_distance = def.back_dash_distance;
  c->back_dash_ticks = std::max(def.back_dash_ticks, 1);
  c->jump_squat = std::max(def.jump_squat, 0);
  c->jump_air = std::max(def.jump_air, 1);
  c->jump_landing = std::max(def.jump_landing, 0);
  c->jump_height = def.jump_height;
  c->jump_forward_speed = def.jump_forward_speed;
  c->jump_back_speed = def.jump_back_speed;
  c->stage_min_x = def.stage_min_x;
  // Keeps the bounds ordered: a minimum of 150 with a maximum of 100 becomes 150 to 150.
  c->stage_max_x = std::max(def.stage_max_x, def.stage_min_x);
  c->intro_voice_frame = def.intro_voice_frame;
  c->intro_voice_ticks = def.intro_voice_ticks;
  c->has_intro_voice = !def.intro_voice.empty();
  for (std::size_t i = 0; i < VOICE_LINES.size(); ++i)
    c->voice_names[i] = def.voice_prefix + "_" + std::string(VOICE_LINES[i]);
  return c;
}

}  // namespace game::fight
