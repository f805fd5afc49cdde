#pragma once
// The record of one move: frame data, boxes, guard and strength, cancel rights, special input,
// meter and freeze, and the optional projectile, carry, wave, cinematic and movement behaviours.
// Moves are pure data: the fighter performs them and the referee resolves their hits.
#include <string>
#include <vector>

#include "game/combat/content_types.h"
#include "game/combat/sprite_anim.h"

namespace game {

class ContentLoader;
class JsonRecord;

struct AttackData {
  // Numeric values are used as integers (pushback, impact power), so the order is fixed.
  enum class Guard { MID, LOW, HIGH };
  enum class Strength { LIGHT, MEDIUM, HEAVY };
  enum class Cancel { NONE, SPECIAL, SUPER };

  std::string path;  // resource path of the record, "" for a move made in code

  std::string display_name;
  std::string input_action;
  bool crouching = false;
  bool aerial = false;
  bool blade = false;
  AnimRef anim;
  AnimRef whiff_anim;
  AnimRef back_anim;
  std::vector<int> pose_ticks;
  int startup = 4;
  int active = 2;
  int recovery = 7;
  int whiff_recovery = 7;
  int damage = 300;
  Guard guard = Guard::MID;
  Strength strength = Strength::LIGHT;
  int on_hit = 4;
  int on_block = -1;
  int hitstop = 8;
  Box hitbox;
  Box extend_hurtbox;
  int extend_until = 8;
  std::vector<Box> pose_hitboxes;

  // Annulations (combos)
  Cancel cancel = Cancel::NONE;
  bool chain = false;
  int cancel_late = 3;
  int cancel_max_height = 60;
  bool juggle = false;
  bool is_throw = false;  // "throw" in the files
  int launch_height = 0;

  // Coup spécial
  std::string motion;
  int motion_window = 0;
  int button_buffer = 0;
  int meter_cost = 0;
  int super_freeze = 0;
  int invuln_start = 0;
  int invuln_end = 0;
  bool invuln_air_only = false;
  bool big_impact = false;
  bool carry_stand = false;
  int counter_start = 0;
  int counter_end = 0;
  int counter_jump = 0;
  int counter_invuln_end = 0;
  int counter_fail_frame = 0;
  std::string start_sound;
  std::string counter_sound;
  bool invuln_strikes_only = false;
  bool knockdown = false;

  // Effets visuels du spécial
  AnimRef attack_fx_anim;
  Point attack_fx_offset;
  double attack_fx_scale = 1.0;
  bool special_aura = false;
  Color special_aura_color{0.12f, 0.78f, 1.0f, 0.72f};
  int special_aura_amount = 36;
  bool foreground_during_attack = false;

  int active2_start = 0;
  int active2_len = 0;

  // Projectile
  AnimRef projectile_anim;
  int projectile_frame = 0;
  int projectile_speed = 12;
  Point projectile_offset;
  Box projectile_hitbox;
  bool projectile_trail = false;
  Color projectile_trail_color{0.35f, 0.8f, 1.0f, 0.75f};
  int projectile_trail_amount = 20;

  // Saisie (coup ultime)
  bool carry = false;
  int carry_hit_every = 8;
  int carry_hit_damage = 350;
  int carry_hit_power = 1;
  int carry_hitstop = 3;
  std::string carry_hit_sound = "sword_hit";
  int slam_damage = 1800;
  Point carry_offset{190, -40};
  int carry_rise = 0;

  // Vagues (coup ultime)
  int launch_back = 0;
  std::vector<int> wave_frames;
  std::vector<int> wave_damage;
  std::vector<int> wave_launch;
  std::vector<int> wave_back;
  bool drain = false;
  int drain_pose = 2;

  // Cinématique (ultime 4 barres)
  bool cinematic = false;

  // Déplacement
  int ground_forward = 0;
  int air_start = 0;
  int air_end = 0;
  int air_height = 0;
  int air_forward = 0;
  bool air_attack = false;

  bool is_special() const { return !motion.empty(); }
  bool is_invulnerable(int frame, const AttackData& against) const;
  int height_at(int frame) const;
  int total(bool connected) const;
  bool is_active(int frame) const;
  int hitstun() const;
  int blockstun() const;
  int pose_at(int frame) const;
  Box hitbox_at(int frame) const;
  // Waves that have all four values; extra entries of the longer lists are never used.
  int wave_count() const;

  // Fills the record from a JSON object, loading its animations through `loader`. Clamps what is
  // out of range, keeps `carry_hit_every` at least 1, cuts the wave lists to the shortest, and
  // notes every correction.
  void read(JsonRecord& rec, ContentLoader& loader);

  bool operator==(const AttackData&) const = default;
};

using MoveRef = ContentRef<AttackData>;

}  // namespace game
