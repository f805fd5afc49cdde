#pragma once
// The referee of one fight and the only handler of the fixed tick: it steps both fighters (side 1
// first), the projectiles and a running scripted ultimate, decides what touched what, keeps the
// bodies apart and within the screen, turns the fighters and runs the rounds. What happened
// leaves through its 14 signals, emitted synchronously inside the tick; listeners only present
// (training acts from its `stepped` handler or between ticks).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/combat/attack_data.h"
#include "game/combat/content_types.h"
#include "game/fight/sim/fight_state.h"
#include "game/fight/sim/fighter.h"
#include "game/fight/sim/projectile.h"

namespace game::fight {

class FightMatch;

// The fighters of a match, side 1 first, without a copy: one or two pointers.
class FighterList {
 public:
  FighterList(Fighter* a, Fighter* b) : list_{a, b}, size_(b ? 2 : 1) {}
  Fighter* const* begin() const { return list_.data(); }
  Fighter* const* end() const { return list_.data() + size_; }
  std::size_t size() const { return size_; }
  Fighter* operator[](std::size_t i) const { return list_[i]; }

 private:
  std::array<Fighter*, 2> list_;
  std::size_t size_;
};

// Own sound sets: a voice prefix listed here plays its own recording of these sounds, named
// "<prefix>_<base>". Static so that the referee needs no sound player.
struct OwnSoundSet {
  std::string_view prefix;
  std::vector<std::string_view> bases;
};
const std::vector<OwnSoundSet>& own_sfx();

// The scripted ultimates plug in here: `start` right after the referee has made the record (the
// attacker CINEMATIC, the target CARRIED), `step` once per tick from the next tick on; the script
// sets `done` when it has handed both fighters back. Without a `step` a cinematic move lands as an
// ordinary hit.
struct CinematicHooks {
  std::function<void(FightMatch&, CinematicState&)> start;
  std::function<void(FightMatch&, CinematicState&)> step;
};

// Gives a side's input word right before that side steps, and only when it steps: side 2 is
// asked after side 1 has stepped, so a computer or dummy reading side 1 sees this tick; a side
// held by the other's super freeze is not asked, so its presses wait for it.
class SidePoll {
 public:
  virtual InputWord word(int side, const Fighter& f) = 0;

 protected:
  ~SidePoll() = default;
};

class FightMatch {
 public:
  // Tunables.
  int body_gap = 230;
  int max_separation = 1500;
  int push_base = 45;
  int push_per_strength = 30;
  int celebrate_after = 70;
  int round_pause = 230;
  int round_seconds = 99;
  int rounds_to_win = 2;
  bool reset_meter_each_match = true;
  int intro_ticks = 100;
  int intro_gap = 20;
  int intro_outro = 35;
  int match_end_ticks = 300;

  static constexpr int TECH_PUSH = 120;
  static constexpr int WALL_REACH = 5;
  static constexpr int CHAIN_PUSH = 360;
  static constexpr int BACK_THROW_DISTANCE = 230;
  static constexpr int PASS_OVER_HEIGHT = 300;

  Fighter* p1 = nullptr;
  Fighter* p2 = nullptr;
  std::array<int, 2> start_x{1200, 1800};
  std::function<bool()> net_gate;
  bool training = false;
  bool auto_rematch = true;
  CinematicHooks cinematic_hooks;

  // The event bus.
  SimSignal<Fighter&> ko;
  SimSignal<Point, int, bool, int> impact;  // at, power 0..3, blocked, facing
  SimSignal<> round_started;
  SimSignal<> stepped;
  SimSignal<Fighter&, const AttackData&, Outcome> hit_landed;
  SimSignal<std::string_view, Point> sound;
  SimSignal<Point, int, bool> step_dust;  // feet, facing, running
  SimSignal<std::string_view, Point, Fighter&> voice;
  SimSignal<std::string_view, bool> loop_sound;
  SimSignal<Phase> phase_changed;
  SimSignal<int, bool> round_intro;  // number, final
  SimSignal<> fight_start;
  SimSignal<Fighter*, std::string_view> round_end;  // winner or none; "ko", "double_ko", "time"
  SimSignal<Fighter&> match_end;

  FightMatch() { projectiles_.reserve(FightState::MAX_PROJECTILES); }
  FightMatch(const FightMatch&) = delete;
  FightMatch& operator=(const FightMatch&) = delete;

  // Binds the sides and relays each fighter's own signals; `b` may be null (the one-fighter
  // workbench). Called once: the relays stay connected for the fighters' lifetime.
  void setup(Fighter& a, Fighter* b);
  FighterList fighters() const { return {p1, p2}; }
  Fighter& opponent_of(const Fighter& f) const;
  Fighter& side(int s) const { return s == 0 ? *p1 : *p2; }

  // The engine's fixed tick: asks the gate, then steps, asking `poll` for each side's word as
  // that side steps.
  void physics_tick(SidePoll& poll);
  void step(SidePoll& poll);
  // The same with words known before the tick (replays, scripted tests); a fighter that is not
  // stepped (super freeze) does not read its word.
  void physics_tick(InputWord w1, InputWord w2);
  void step(InputWord w1, InputWord w2);

  static std::string_view own_sound(const Fighter* f, std::string_view name);
  static std::string_view hit_sound(const AttackData& data, Outcome outcome, const Fighter& d, bool projectile);
  static std::string_view hurt_line(const AttackData& data, const Fighter& d);
  // Fighter f says a line ("hurt_light" becomes "<prefix>_hurt_light").
  void say(Fighter& f, std::string_view line);

  void new_match();
  void reset_positions(std::array<int, 2> xs);
  int seconds_left() const;
  Fighter* presenter() const;
  bool in_cutscene() const;
  // The opponent is going away: side 1 lets go of it, its cinematic and projectiles are dropped.
  void detach_p2();

  Phase phase() const { return ref_.phase; }
  const std::array<std::int32_t, 2>& wins() const { return ref_.wins; }
  Fighter* round_winner() const { return ref_.round_winner < 0 ? nullptr : &side(ref_.round_winner); }
  const RefereeState& referee() const { return ref_; }
  const std::vector<Projectile>& projectiles() const { return projectiles_; }
  const CinematicState& cinematic() const { return cine_; }
  bool cinematic_running() const { return cine_.active != 0; }

  FightState state() const;
  void restore(const FightState& s);
  // state().checksum(), read where the parts live, without the copy.
  std::uint64_t checksum() const;

 private:
  bool hit_test(const Fighter& a, const Fighter& d) const;
  void apply_hit(Fighter& a, Fighter& d, int move);
  void impact_group(const AttackData& data, Outcome outcome, Fighter& d, Point at, int facing, bool projectile);
  static Point contact_point(Box attacker, const Fighter& d);
  void resolve_melee();
  void resolve_projectiles();
  void remove_projectile(Projectile& p);
  void clear_projectiles();
  void start_cinematic(Fighter& a, Fighter& d, int move);
  void step_cinematic();
  void drop_cinematic();
  void start_carry(Fighter& a, Fighter& d);
  void place_victim(const Fighter& a, Fighter& v) const;
  void update_carries();
  void release(Fighter& a, Fighter& v, const AttackData* data);
  void register_wave(const Fighter& a, const Fighter& d);
  void update_waves();
  void push_bodies();
  void hold_separation();
  void update_facing();
  void update_round();
  void end_round(Fighter* winner, std::string_view cause);
  void set_phase(Phase p);
  void reset_round();
  void clear_fight_links(bool both);
  // Both resets: projectiles, a running ultimate (gallop off) and every link between the fighters.
  void drop_fight_in_progress();
  void launched(const ProjectileSpawn& spawn);
  const AttackData* projectile_data(const Projectile& p) const;

  RefereeState ref_;
  CinematicState cine_;
  std::vector<Projectile> projectiles_;
  std::array<int, 2> tick_start_x_{};
};

}  // namespace game::fight
