#pragma once
// The combo trials' runner: which trial runs, how far the player got, the demonstration that
// plays it, and the trials completed. It follows the referee's ticks: the training overlay feeds
// it each HIT on the dummy and calls it last in every tick; what belongs to the overlay (its
// choices, its combo counter, the save file, player 1's input source) comes through the hooks.
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "game/combat/attack_data.h"
#include "game/fight/sim/combo_trials.h"
#include "game/fight/sim/demo_input.h"
#include "game/fight/sim/fight_match.h"
#include "game/fight/sim/fighter.h"

namespace game::fight {

class TrialRunner {
 public:
  static constexpr int DEMO_TICKS = 600;     // a demonstration ends at the latest this long after its start
  static constexpr int SUCCESS_TICKS = 90;   // "RÉUSSI !" shown this long before the demonstration restarts
  static constexpr int BROKEN_TICKS = 60;    // likewise after a broken combo
  static constexpr const char* MSG_DONE = "RÉUSSI !";
  static constexpr const char* MSG_BROKEN = "Combo interrompu : recommence (ou O pour voir la démonstration)";
  static constexpr const char* MSG_DEMO = "DÉMONSTRATION";

  // What the overlay does for the runner; each may be left empty.
  // Sets the training choices stance, guard, health and meter back to their first value and
  // applies them (dummy standing, never guarding, health refilled, meter always full).
  std::function<void()> reset_choices;
  // Clears the combo counter (not active, no hits) and takes the dummy's health as last seen.
  std::function<void()> clear_combo;
  // Writes the completed trials (the save file); called after each success by the player.
  std::function<void(const std::set<std::string>&)> save;
  // Player 1's input source: true = the demonstration (ask demo_word() each tick), false = the
  // player's own again. Called only when the source really changes.
  std::function<void(bool)> use_demo_input;

  // Runner state, read by the panel and the list.
  int trial = -1;         // index into TRIALS, -1 = free training
  int trial_step = 0;     // steps matched so far
  bool trial_done = false;
  std::string trial_msg;  // shown over the fight, "" for none
  std::set<std::string> completed;  // names done at least once (maybe names no trial bears)

  // Once, from the overlay's setup: the referee, player 1, the dummy and the stage's width.
  // The steps are looked up in player 1's content.
  void setup(FightMatch& fight, Fighter& p1, Fighter& dummy, int stage_width);

  // From the trials list or the next-trial key: stops any demonstration, forces the choices,
  // puts the fighters in place at step 0.
  void start_trial(int i);
  // The restart key (after stop_demo) and the end of a demonstration: the trial back at its start.
  void restart_trial();
  // "Quitter le défi": stops any demonstration; free training again (the choices stay).
  void exit_trial();
  // The next-trial key: the next trial, the last wrapping to the first; nothing while a
  // demonstration runs or without a trial.
  void next_trial();

  // The demonstration key: restarts the trial and lets the demonstration drive player 1.
  void start_demo();
  // Gives player 1 its own input back (when the demonstration drove it); clears the end.
  void stop_demo();
  bool demo_running() const { return demo_ && demo_driving_; }

  // Player 1's word for this tick while the demonstration drives it: the scene's controller
  // and the pure rigs ask it once per referee tick. Plays no frame on a tick player 1 is not
  // stepped (the dummy's super freeze); 0 when no demonstration runs.
  InputWord demo_word();

  // From the hit handler, for each hit on the dummy with outcome HIT, inside the referee's tick.
  void trial_hit(const AttackData& data);
  // Filters a referee hit_landed signal down to trial_hit: HITs on the dummy only.
  void on_hit_landed(const Fighter& defender, const AttackData& data, Outcome outcome);
  // Last step of every referee tick, with the overlay's tick counter (already advanced).
  void trial_tick(int tick);

  // For the panel and the tests.
  const combo_trials::Trial* current() const;
  const DemoInput* demo() const { return demo_.get(); }
  int demo_end() const { return demo_end_; }
  int tick() const { return tick_; }

 private:
  void queue_step(int index, bool after_jump);
  void set_demo_source(bool on);

  FightMatch* fight_ = nullptr;
  Fighter* p1_ = nullptr;
  Fighter* dummy_ = nullptr;
  int stage_width_ = 0;
  std::unique_ptr<DemoInput> demo_;
  bool demo_driving_ = false;
  int demo_end_ = -1;
  int tick_ = 0;
};

}  // namespace game::fight
