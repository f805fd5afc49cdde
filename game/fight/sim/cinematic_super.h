#pragma once
// The scripted four-bar ultimate: once a cinematic move connects, a script places and poses both
// fighters tick by tick, deals its blows and ends with a finishing knockdown. All progress lives in
// the referee's CinematicState record, so a snapshot holds it; this class is a view over it for one
// call. Wire it with install_cinematics().
#include <array>
#include <cstdint>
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

  CinematicSuper(FightMatch& match, CinematicState& s);

  // Takes both fighters into the sequence (the referee has just made the record).
  void start();
  // One fight tick.
  void step();
  bool done() const { return s_.done != 0; }

  // Animation resource paths a fighter with this voice prefix needs for its own script.
  static std::vector<std::string> anim_paths(std::string_view voice_prefix);

 private:
  // Scratch slots of the record.
  static constexpr int HORSE_ID = 0;
  static constexpr int LOGGED = 5;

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
  void slam();
  void standard_finish();

  FightMatch& m_;
  CinematicState& s_;
  Fighter& a_;
  Fighter& d_;
};

// Plugs the scripts into the referee's hooks.
void install_cinematics(FightMatch& match);

}  // namespace game::fight
