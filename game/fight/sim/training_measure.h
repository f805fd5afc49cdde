#pragma once
// What the training overlay measures, on the referee's ticks (so it is exact and stands still
// while the game is paused): the combo on the dummy and its damage, the frame advantage after
// each hit or block, player 1's last move, the cancel coach and player 1's input history.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "game/fight/sim/fight_match.h"
#include "game/fight/sim/fighter.h"

namespace game::fight {

class TrainingMeasure {
 public:
  static constexpr int HISTORY = 16;
  static constexpr int COUNT_MAX = 99;
  static constexpr int COMBO_SHOWN = 120;
  static constexpr int CANCEL_SHOWN = 120;
  static constexpr int LATE_SHOWN = 150;
  static constexpr int LATE_LIMIT = 30;
  static constexpr int ADVANTAGE_LIMIT = 300;

  enum class Coach { CANCEL, LATE };
  struct Row {
    int numpad = 5;
    std::string buttons;
    int count = 1;
  };
  struct Button {
    int action;
    const char* label;
  };
  static constexpr std::array<Button, 6> BUTTONS{{{input::LP, "LP"},
                                                  {input::MP, "MP"},
                                                  {input::HP, "HP"},
                                                  {input::LK, "LK"},
                                                  {input::MK, "MK"},
                                                  {input::HK, "HK"}}};
  // Numpad direction (1..9) to its arrow.
  static const char* arrow(int numpad);

  // Connects the referee's hits and ticks and player 1's cancels. Once per fight.
  void attach(FightMatch& fight, Fighter& p1, Fighter& dummy);

  // The trials follow the same hits and ticks: each HIT on the dummy, then the end of each tick.
  std::function<void(const AttackData&)> trial_hit;
  std::function<void()> trial_tick;

  void on_hit(Fighter& defender, const AttackData& data, Outcome outcome);
  void on_step();
  void on_cancel(int from, int to);

  // No hits, not active, hidden; the dummy's health is taken as the last seen.
  void clear_combo();
  // Empty text, no measurement under way.
  void clear_advantage();
  // After the fighters were put back between two ticks (no freeze is left): player 1 steps next.
  void positions_reset();

  int tick() const { return _tick; }
  int combo_hits() const { return _combo_hits; }
  int combo_damage() const { return _combo_damage; }
  bool combo_active() const { return _combo_active; }
  bool combo_shown() const { return _combo_hits > 0 && _tick <= _combo_shown_until; }
  const std::string& advantage_text() const { return _adv_text; }
  bool measuring_advantage() const { return _adv_started >= 0; }
  // Player 1's most recent attack, or none.
  const AttackData* last_move() const;
  bool coach_shown() const { return _tick <= _cancel_until; }
  const std::string& coach_text() const { return _cancel_text; }
  Coach coach() const { return _coach; }
  int window_last() const { return _window_last; }
  const std::deque<Row>& history() const { return _history; }

 private:
  void timing_check();
  void record_input();

  FightMatch* fight_ = nullptr;
  Fighter* p1_ = nullptr;
  Fighter* dummy_ = nullptr;

  int _tick = 0;
  int _combo_hits = 0;
  int _combo_damage = 0;
  int _combo_start_health = 0;
  bool _combo_active = false;
  int _combo_shown_until = -1;
  int _last_health = 0;

  const Fighter* _adv_attacker = nullptr;
  const Fighter* _adv_defender = nullptr;
  int _adv_atk_free = -1;
  int _adv_def_free = -1;
  int _adv_started = -1;
  bool _adv_blocked = false;
  std::string _adv_text;

  int _last_move = NO_ID;

  std::string _cancel_text;
  int _cancel_until = -1;
  Coach _coach = Coach::CANCEL;
  int _window_last = -1000;
  bool _canceled_now = false;
  State _prev_state = State::IDLE;
  int _prev_frame = -1;
  int _prev_attack = NO_ID;

  std::deque<Row> _history;
  // Whether player 1 is stepped on the coming tick: during the opponent's super freeze it reads
  // no input, and its last word must not be recorded again.
  bool p1_steps_next_ = true;
};

}  // namespace game::fight
