#pragma once
// A fighter's content compiled for one fight: animations and moves become index-addressed tables
// of whole numbers (scales applied, speeds rounded, motions parsed), copied from the records so
// that nothing can change them while the fight runs. The fighter's state refers to them by id.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/combat/attack_data.h"
#include "game/combat/fighter_def.h"
#include "game/combat/sprite_anim.h"

namespace game::fight {

inline constexpr int NO_ID = -1;

// Every line a fighter says in a fight (its attacks, its hurts, its knock-out).
inline constexpr std::array<std::string_view, 7> VOICE_LINES = {"atk_light", "atk_heavy", "special", "super",
                                                                "hurt_light", "hurt_heavy", "ko"};

// One animation. Cells, ticks and body boxes are in world pixels at the fighter's scale.
struct AnimTable {
  SpriteAnim record;         // the copied record, for presentation (sheet, grid, anchor)
  std::vector<int> frames;   // cell per pose; never empty (an empty list counts as one pose)
  std::vector<int> pose_ticks;
  int ticks_per_frame = 6;
  int total_ticks = 0;
  // Walk cycles: world pixels per pose and per footstep, in thousandths; 0 when not distance-driven.
  std::int64_t px_per_pose_milli = 0;
  std::int64_t step_milli = 0;
  // Per cell: hurtbox left edge on the ground and in the air, and height (scales applied).
  std::vector<int> hurt_left;
  std::vector<int> hurt_left_air;
  std::vector<int> hurt_height;

  int pose_count() const { return static_cast<int>(frames.size()); }
  bool has_pose_ticks() const { return !pose_ticks.empty(); }
  bool distance_driven() const { return px_per_pose_milli > 0; }
  int pose_at(int frame) const;
  int pose_at_scaled(int frame, int total) const;
};

// One alternative of a special's motion: a numpad sequence, or a charge (hold set, release set,
// as bit masks over the digits 1..9).
struct MotionAlt {
  bool charge = false;
  std::vector<int> digits;
  int hold_mask = 0;
  int release_mask = 0;
  bool release_up = false;  // the charge ends in ":8"
};

struct MoveTable {
  AttackData data;  // the copied record
  int action = -1;  // index into input::ACTIONS, -1 when it has none
  int anim = NO_ID, whiff_anim = NO_ID, back_anim = NO_ID, attack_fx_anim = NO_ID, projectile_anim = NO_ID;
  std::vector<MotionAlt> motion;
  // How far ahead the computer reckons this move reaches: its farthest hit box edge, plus 200.
  int ai_reach = 200;
  // The record's pose and height above the floor at each frame of the move, made once
  // (compile_move_frames); past them, the record's own functions.
  std::vector<int> frame_pose;
  std::vector<int> frame_height;

  int pose_at(int frame) const {
    return frame >= 0 && frame < static_cast<int>(frame_pose.size()) ? frame_pose[static_cast<std::size_t>(frame)]
                                                                     : data.pose_at(frame);
  }
  Box hitbox_at(int frame) const {  // as AttackData::hitbox_at, from the pose table
    const auto& boxes = data.pose_hitboxes;
    if (boxes.empty()) return data.hitbox;
    const int pose = pose_at(frame);
    return pose >= 0 && pose < static_cast<int>(boxes.size()) ? boxes[static_cast<std::size_t>(pose)] : boxes.back();
  }
  int height_at(int frame) const {
    return frame >= 0 && frame < static_cast<int>(frame_height.size()) ? frame_height[static_cast<std::size_t>(frame)]
                                                                       : data.height_at(frame);
  }
};

// Fills a move's frame tables from its record; again after the record is edited.
void compile_move_frames(MoveTable& m);

// What the buffered-special check reads of a special every tick, in the specials' order, so that
// it walks a few words per special rather than the whole move.
struct SpecialKey {
  int id = NO_ID;
  int action = -1;
  int buffer = 0;      // the button buffer in ticks
  int window = 0;      // the motion window, 0 for the fighter's own
  int meter_cost = 0;
  bool projectile = false;
};

struct NormalKey {
  int id = NO_ID;
  int action = -1;
};

struct FighterContent {
  FighterDef def;  // the copied definition (names, images, voice) for presentation and the HUD

  std::vector<AnimTable> anims;
  std::vector<MoveTable> move_table;
  std::vector<int> moves;     // ids into move_table, in list order
  std::vector<int> specials;  // likewise
  int throw_move = NO_ID;

  // The 24 slots as anim ids (NO_ID when empty).
  int idle_anim = NO_ID, walk_anim = NO_ID, walk_back_anim = NO_ID, run_anim = NO_ID, dash_anim = NO_ID,
      back_dash_anim = NO_ID, crouch_anim = NO_ID, jump_anim = NO_ID, jump_forward_anim = NO_ID,
      jump_back_anim = NO_ID, block_stand_anim = NO_ID, block_crouch_anim = NO_ID, block_hit_anim = NO_ID,
      block_crouch_hit_anim = NO_ID, block_air_anim = NO_ID, tech_anim = NO_ID, hurt_light_anim = NO_ID,
      hurt_medium_anim = NO_ID, crouch_hurt_anim = NO_ID, knockdown_anim = NO_ID, knockdown_air_anim = NO_ID,
      getup_anim = NO_ID, intro_anim = NO_ID, victory_anim = NO_ID;

  // Properties as whole numbers.
  int max_health = 15000, max_meter = 4000, meter_on_special = 100;
  int fall_air = 24, fall_bump = 90, fall_back = 7;
  bool air_block_enabled = true;
  int input_buffer = 4, motion_window = 15, double_tap_window = 14;
  int sprite_scale_milli = 1300;
  int hurtbox_width = 336, hurtbox_width_air = 210, hurtbox_height = 520;
  int walk_speed = 11;
  int walk_back_step = 8;  // walk_speed × walk_back_ratio, rounded once
  int run_speed = 28;
  int dash_distance = 380, dash_ticks = 18, back_dash_distance = 300, back_dash_ticks = 20;
  int jump_squat = 4, jump_air = 38, jump_landing = 3, jump_height = 367;
  int jump_forward_speed = 12, jump_back_speed = 11;
  int stage_min_x = 150, stage_max_x = 1770;
  int intro_voice_frame = 41, intro_voice_ticks = 165;
  bool has_intro_voice = true;

  // Which actions some move or special uses (only those presses are recorded), and as bits.
  std::array<bool, 10> recorded{};
  std::uint32_t recorded_mask = 0;
  // The normals the button buffer may start, in list order, each with its button: standing,
  // crouching (by `down`) and in the air. The tick walks these few words instead of the moves.
  std::array<std::vector<NormalKey>, 2> ground_normals;
  std::vector<NormalKey> air_normals;
  // The longest button buffer of any special: a press older than that starts none.
  int special_buffer = 0;
  std::vector<SpecialKey> special_keys;
  std::array<std::string, 7> voice_names;  // in VOICE_LINES order

  const AnimTable* anim(int id) const { return id >= 0 && id < static_cast<int>(anims.size()) ? &anims[static_cast<std::size_t>(id)] : nullptr; }
  const MoveTable* move(int id) const {
    return id >= 0 && id < static_cast<int>(move_table.size()) ? &move_table[static_cast<std::size_t>(id)] : nullptr;
  }
  int anim_id_of(const SpriteAnim* record) const;  // NO_ID when not in the table
  int move_id_of(std::string_view path) const;  // by resource path, NO_ID when absent
  int move_id_of(std::string_view dir, std::string_view name) const;  // path = dir + name
  // "<voice prefix>_<line>" for the lines a fight says, made once; empty for another line.
  std::string_view voice_name(std::string_view line) const;

  // Developer workbench edits, made off the tick path on a copy that the fighter then takes:
  // one animation played through another pose list (cells clamped to its sheet), and the walk
  // speed with the backward step that follows from it.
  std::shared_ptr<FighterContent> with_poses(int anim_id, std::vector<int> frames) const;
  std::shared_ptr<FighterContent> with_walk_speed(int speed) const;
};

// Compiles a definition; the real-valued properties (scales, ratios, step lengths) become whole
// numbers here, once. `extra_anims` are animations the character's scripted ultimate shows,
// found afterwards by their record path.
std::shared_ptr<const FighterContent> compile_fighter(const FighterDef& def, const std::vector<AnimRef>& extra_anims = {});

// Parses a motion ("236|623", "c4:6"); malformed charges never complete.
std::vector<MotionAlt> parse_motion(const std::string& motion);

}  // namespace game::fight
