#pragma once
// The scripted four-bar ultimate: once a cinematic move connects, a script places and poses both
// fighters tick by tick, deals its blows and ends with a finishing knockdown. All progress lives in
// the referee's CinematicState record, so a snapshot holds it; this class is a view over it for one
// call. Wire it with install_cinematics().
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/fight/sim/fight_match.h"

namespace game::fight {

enum class CineScript : std::int32_t { DEFAULT, PEL, DUL, SAM, MAR };
CineScript script_for(std::string_view voice_prefix);

// The move a ground step borrows: an ordinary normal of the attacker.
enum class MoveSlot : std::int32_t { LIGHT_KICK, LIGHT_PUNCH, CROUCH_LIGHT_PUNCH, CROUCH_LIGHT_KICK, CROUCH_MEDIUM_PUNCH };

struct GroundRow {
  MoveSlot slot;
  int length;
  int blow;
  int damage;
  int advance;
};

class CinematicSuper {
 public:
  static constexpr int GROUND_GAP = 330;
  static constexpr Point CARRY_OFFSET{190, -40};
  static constexpr Point HORSE_OFFSET{640, -170};
  static constexpr int RISE_TICKS = 26;
  static constexpr int RISE_HEIGHT = 380;
  static constexpr std::array<int, 3> RISE_HITS = {4, 11, 18};
  static constexpr int RISE_DAMAGE = 250;
  static constexpr int MOUNT_TICKS = 18;
  static constexpr int CHARGE_SPEED = 30;
  static constexpr int CHARGE_MIN = 30;
  static constexpr int CHARGE_MAX = 160;
  static constexpr int CHARGE_HIT_EVERY = 9;
  static constexpr int CHARGE_DAMAGE = 150;
  static constexpr int SLAM_DAMAGE = 1400;
  static constexpr std::string_view HORSE = "assets/characters/sabreur/horse";

  static constexpr std::array<GroundRow, 5> GROUND = {{
      {MoveSlot::LIGHT_KICK, 16, 5, 300, 4},
      {MoveSlot::LIGHT_KICK, 16, 5, 300, 4},
      {MoveSlot::LIGHT_PUNCH, 14, 4, 300, 3},
      {MoveSlot::CROUCH_MEDIUM_PUNCH, 20, 7, 400, 4},
      {MoveSlot::CROUCH_MEDIUM_PUNCH, 20, 7, 400, 4},
  }};

  // Heights of the rise (RISE_HEIGHT × sin(π/2 × (t + 1) ÷ RISE_TICKS)) and of the mount's
  // descent (× cos, over MOUNT_TICKS), rounded to whole pixels once: the tick path must not
  // depend on a machine's sine.
  static constexpr std::array<int, RISE_TICKS> RISE_CURVE = {23,  46,  68,  91,  113, 135, 156, 177, 197,
                                                             216, 234, 252, 269, 284, 299, 313, 325, 336,
                                                             347, 355, 363, 369, 374, 377, 379, 380};
  static constexpr std::array<int, MOUNT_TICKS> MOUNT_CURVE = {379, 374, 367, 357, 344, 329, 311, 291, 269,
                                                               244, 218, 190, 161, 130, 98,  66,  33,  0};

  // Sorcerer-king.
  static constexpr std::array<GroundRow, 5> PEL_GROUND = {{
      {MoveSlot::LIGHT_PUNCH, 13, 4, 250, 2},
      {MoveSlot::LIGHT_PUNCH, 13, 4, 250, 2},
      {MoveSlot::LIGHT_PUNCH, 13, 4, 250, 2},
      {MoveSlot::CROUCH_LIGHT_PUNCH, 14, 4, 250, 2},
      {MoveSlot::CROUCH_LIGHT_KICK, 15, 5, 250, 3},
  }};
  static constexpr int PEL_DRAIN_TICKS = 54;
  static constexpr int PEL_DRAIN_EVERY = 9;
  static constexpr int PEL_DRAIN_DAMAGE = 150;
  static constexpr int PEL_DRAIN_GAP = 300;
  static constexpr int PEL_SEISME_TICKS = 70;
  static constexpr std::string_view PEL_SEISME_ANIM = "assets/characters/pelunari/special_slam";
  static constexpr int PEL_SEISME_START = 22;
  static constexpr int PEL_SEISME_EVERY = 8;
  static constexpr int PEL_SEISME_DAMAGE = 250;
  static constexpr int PEL_SEISME_RISE = 8;
  static constexpr int PEL_SLAM_DAMAGE = 1100;

  // Shark-king.
  static constexpr std::string_view DUL_FURY = "assets/characters/dulvaran/fury";
  static constexpr std::string_view DUL_UPPERCUT = "assets/characters/dulvaran/super_shoryu";
  static constexpr int DUL_HIT_DAMAGE = 400;
  static constexpr int DUL_FINAL_POSE = 18;
  static constexpr int DUL_FINAL_DAMAGE = 2600;
  static constexpr int DUL_FURY_CHAIN_LAST_POSE = 18;
  static constexpr int DUL_UP_CHAIN_FIRST_POSE = 3;
  static constexpr int DUL_UP_HIT_DAMAGE = 150;
  static constexpr int DUL_UP_FINAL_POSE = 7;
  static constexpr int DUL_UP_FINAL_DAMAGE = 400;
  static constexpr int DUL_UP_HEIGHT = 590;

  // Rider princess and lion-king move steps: (move key, damage, advance, gap, lift).
  struct SamRow {
    std::string_view key;
    int damage, advance, gap, lift;
  };
  static constexpr std::string_view SAM_DIR = "assets/characters/samilore/";
  static constexpr std::string_view MAR_DIR = "assets/characters/marekoba/";
  static constexpr std::array<SamRow, 8> SAM_GROUND = {{
      {"mk", 250, 4, 330, 0},
      {"mk", 250, 4, 330, 0},
      {"mp", 250, 4, 330, 0},
      {"mp", 250, 4, 330, 0},
      {"etalon_l", 350, 6, 400, 0},
      {"ascension_l", 350, 2, 250, 300},
      {"danse_l", 350, 2, 330, 0},
      {"percee_l", 350, 6, 420, 0},
  }};
  static constexpr std::array<SamRow, 2> MAR_GROUND = {{{"mp", 250, 4, 330, 0}, {"mp", 250, 4, 330, 0}}};
  static constexpr std::string_view SAM_CAVALCADE = "assets/characters/samilore/cavalcade";
  static constexpr int SAM_CHARGE_FIRST_POSE = 3;
  static constexpr int SAM_CHARGE_LAST_POSE = 10;
  static constexpr int SAM_CHARGE_EVERY = 6;
  static constexpr int SAM_CHARGE_DAMAGE = 100;
  static constexpr int SAM_FINAL_POSE = 11;
  static constexpr int SAM_FINAL_DAMAGE = 1300;
  static constexpr int SAM_GAP = 480;

  static constexpr std::string_view MAR_ASSAUT = "assets/characters/marekoba/rugissement_l";
  static constexpr std::array<int, 8> MAR_ASSAUT_TICKS = {5, 6, 6, 7, 5, 6, 13, 16};
  static constexpr std::array<std::string_view, 4> MAR_BAOBAB = {
      "assets/characters/marekoba/baobab_1", "assets/characters/marekoba/baobab_2",
      "assets/characters/marekoba/baobab_3", "assets/characters/marekoba/baobab_4"};
  static constexpr int MAR_BAOBAB_DAMAGE = 300;
  static constexpr int MAR_RECOIL = 70;
  static constexpr int MAR_TRANSFORM_POSE = 3;
  static constexpr int MAR_TRANSFORM_RUMBLE = 12;
  static constexpr int MAR_LIFT_FIRST = 13;
  static constexpr int MAR_LIFT_HEIGHT = 260;
  static constexpr int MAR_SLAM_POSE = 17;
  static constexpr int MAR_SLAM_DAMAGE = 1400;
  static constexpr int MAR_GAP = 440;

  CinematicSuper(FightMatch& match, CinematicState& s);

  // Takes both fighters into the sequence (the referee has just made the record).
  void start();
  // One fight tick.
  void step();
  bool done() const { return s_.done != 0; }

  // Animation resource paths a fighter with this voice prefix needs for its own script.
  static std::vector<std::string> anim_paths(std::string_view voice_prefix);
  // The same as views of the script's constants, for the tick (no copy).
  static std::span<const std::string_view> anim_path_views(std::string_view voice_prefix);

 private:
  // Scratch slots of the record: the script's own animation ids, then the logged flag.
  static constexpr int HORSE_ID = 0;
  static constexpr int ANIM_0 = 0;
  static constexpr int LOGGED = 5;

  CineScript script() const { return static_cast<CineScript>(s_.script); }
  int find_anim(std::string_view path) const;
  int sam_move(std::string_view key) const;
  static int ticks_start(const std::vector<int>& ticks, int pose);
  static int pose_in(const std::vector<int>& ticks, int tick);

  void hit(int damage, int power, int stop = -1);
  void next();
  static void shift(Fighter& f, int dx);
  void place_target(Point offset);
  void sound(std::string_view name);
  int shoryu_anim() const;
  int slot_move(MoveSlot slot) const;
  int slot_anim(MoveSlot slot) const;
  static std::string_view slot_sound(MoveSlot slot);
  static int cells(const Fighter& f, int anim);
  // A step whose record is missing lasts one tick, deals nothing and keeps the poses.
  bool skip_missing(bool ok, std::string_view what);

  void ground_step(const GroundRow& row);
  void rise();
  void mount();
  void charge();
  AttackData finish_record(int damage) const;
  void release_attacker();
  void slam();
  void standard_finish();

  void pel_drain();
  void pel_seisme();
  void pel_slam(int height);
  void dul_fury();
  void dul_uppercut(int local);
  void sam_step(const SamRow& row);
  void sam_cavalcade();
  void mar_assaut();
  void mar_baobab();
  int mar_tick(int g) const;
  void mar_finish();

  FightMatch& m_;
  CinematicState& s_;
  Fighter& a_;
  Fighter& d_;
};

// Plugs the scripts into the referee's hooks.
void install_cinematics(FightMatch& match);

}  // namespace game::fight
