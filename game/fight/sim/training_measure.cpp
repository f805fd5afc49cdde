/*
 * Watches a fight through its signals and turns it into training readouts: combo, frame advantage,
 * cancel advice and input history. Hits open a combo or an advantage measurement; the end-of-tick
 * step then advances the tick counter, updates damage, settles the measurement and runs the trial
 * callback. State kept from the tick before (health, attack, whether player 1 is stepped) is
 * compared with the current one, so the order inside the step matters.
 */
#include "game/fight/sim/training_measure.h"

#include <algorithm>

#include "game/fight/sim/ai_input.h"
#include "game/fight/sim/training_rules.h"

namespace game::fight {

const char* TrainingMeasure::arrow(int numpad) {
  static constexpr std::array<const char*, 9> ARROWS{"↙", "↓", "↘", "←", "•", "→", "↖", "↑", "↗"};
  return numpad >= 1 && numpad <= 9 ? ARROWS[static_cast<std::size_t>(numpad - 1)] : "•";
}

// The connected lambdas hold this object's address, so it must stay in place while the signals can
// fire.
void TrainingMeasure::attach(FightMatch& fight, Fighter& p1, Fighter& dummy) {
  fight_ = &fight;
  p1_ = &p1;
  dummy_ = &dummy;
  _last_health = dummy.health;
  p1_steps_next_ = polled_next_tick(fight, p1.side());
  fight.hit_landed.connect([this](Fighter& d, const AttackData& data, Outcome o) { on_hit(d, data, o); });
  fight.stepped.connect([this] { on_step(); });
  p1.canceled.connect([this](int from, int to) { on_cancel(from, to); });
}

void TrainingMeasure::on_hit(Fighter& defender, const AttackData& data, Outcome outcome) {
  if (!fight_) return;
  _adv_defender = &defender;
  _adv_attacker = &fight_->opponent_of(defender);
  // A new hit or block restarts the measurement, so a move that connects several times is measured
  // from its last contact.
  _adv_atk_free = _adv_def_free = -1;
  _adv_started = _tick;
  _adv_blocked = outcome == Outcome::BLOCKED;
  if (&defender != dummy_ || outcome != Outcome::HIT) return;
  if (trial_hit) trial_hit(data);
  if (!_combo_active) {
    _combo_hits = 0;
    // This is the health at the end of the previous tick, so the first hit's damage is counted
    // even if it has already been taken off.
    _combo_start_health = _last_health;
    _combo_active = true;
  }
  ++_combo_hits;
}

void TrainingMeasure::on_step() {
  if (!p1_ || !dummy_) return;
  ++_tick;
  // Combo: drawn until 120 ticks after its last tick.
  if (_combo_active) {
    // Floored at zero in case the dummy's health has risen above the starting value.
    _combo_damage = std::max(0, _combo_start_health - dummy_->health);
    _combo_shown_until = _tick + COMBO_SHOWN;
    if (can_act(*dummy_) || dummy_->state == State::BLOCKSTUN) _combo_active = false;
  }
  _last_health = dummy_->health;
  // Advantage: who acts first, and by how many ticks.
  if (_adv_started >= 0) {
    if (_adv_atk_free < 0 && can_act(*_adv_attacker)) _adv_atk_free = _tick;
    if (_adv_def_free < 0 && can_act(*_adv_defender)) _adv_def_free = _tick;
    if (_adv_atk_free >= 0 && _adv_def_free >= 0) {
      // Attacker free at tick 110 and defender at 113 gives +3; the reverse gives -3.
      const int adv = _adv_def_free - _adv_atk_free;
      _adv_text = std::string(_adv_attacker == p1_ ? "J1" : "Mannequin") + " " + (adv >= 0 ? "+" : "") +
                  std::to_string(adv) + " (" + (_adv_blocked ? "gardé" : "touché") + ")";
      _adv_started = -1;
    } else if (_tick - _adv_started > ADVANTAGE_LIMIT) {
      // One side still cannot act after more than 300 ticks: the measurement is dropped and the
      // previous text stays.
      _adv_started = -1;
    }
  }
  if (int a = p1_->current_attack(); a != NO_ID) _last_move = a;
  timing_check();
  if (p1_steps_next_) record_input();
  if (trial_tick) trial_tick();
  // After the trials, which may have put the fighters back (no freeze left).
  if (fight_) p1_steps_next_ = polled_next_tick(*fight_, p1_->side());
}

void TrainingMeasure::on_cancel(int from, int to) {
  if (!p1_) return;
  auto name = [this](int id) {
    const AttackData* a = p1_->attack_data(id);
    return a ? a->display_name : std::string();
  };
  _cancel_text = "ANNULATION : " + name(from) + "  ▶  " + name(to);
  _coach = Coach::CANCEL;
  _cancel_until = _tick + CANCEL_SHOWN;
  _canceled_now = true;
}

void TrainingMeasure::timing_check() {
  const Fighter& p = *p1_;
  const AttackData* a = p.state == State::ATTACK ? p.attack_data(p.attack) : nullptr;
  // The cancel window of the attack under way is open on this tick.
  if (a && p.attack_connected && (a->cancel != AttackData::Cancel::NONE || a->chain) &&
      p.state_frame <= a->startup - 1 + a->active + a->cancel_late && p.height() <= a->cancel_max_height)
    _window_last = _tick;
  // A special that starts shortly after the window closed came too late to cancel.
  const bool starts = a && p.state_frame == 0 && p.hitstop == 0 &&
                      !(_prev_state == State::ATTACK && _prev_frame == 0 && _prev_attack == p.attack);
  // With the window last open at tick 200, a special starting at 212 is reported 12 frames late;
  // one starting at 231 or later gets no message.
  if (starts && !a->motion.empty() && !_canceled_now && _tick - _window_last <= LATE_LIMIT) {
    _cancel_text = "TROP TARD de " + std::to_string(_tick - _window_last) +
                   " frames : fais la manipulation pendant le coup, dès l'impact";
    _coach = Coach::LATE;
    _cancel_until = _tick + LATE_SHOWN;
  }
  // What this tick was, for the next tick's comparisons.
  _canceled_now = false;
  _prev_state = p.state;
  _prev_frame = p.state_frame;
  _prev_attack = p.attack;
}

void TrainingMeasure::record_input() {
  const Fighter& p = *p1_;
  const InputWord w = p._view;
  const int dir = (input::held(w, input::RIGHT) ? 1 : 0) - (input::held(w, input::LEFT) ? 1 : 0);
  // Directions are relative to facing, with 6 as forward: facing -1 with RIGHT and DOWN held gives
  // 5 - 1 - 3 = 1, back and down.
  const int numpad = 5 + dir * p.facing + (input::held(w, input::UP) ? 3 : 0) - (input::held(w, input::DOWN) ? 3 : 0);
  std::string buttons;
  for (const Button& b : BUTTONS)
    if (input::pressed(w, b.action)) buttons += (buttons.empty() ? "" : " ") + std::string(b.label);
  // A button press opens a new row even when the direction has not changed; otherwise the front
  // row counts ticks up to 99.
  if (_history.empty() || _history.front().numpad != numpad || !buttons.empty()) {
    _history.push_front(Row{numpad, std::move(buttons), 1});
    if (_history.size() > static_cast<std::size_t>(HISTORY)) _history.pop_back();
  } else {
    _history.front().count = std::min(COUNT_MAX, _history.front().count + 1);
  }
}

// The damage figure is left as it was; zero hits is enough to keep the combo hidden.
void TrainingMeasure::clear_combo() {
  _combo_hits = 0;
  _combo_active = false;
  _combo_shown_until = -1;
  if (dummy_) _last_health = dummy_->health;
}

void TrainingMeasure::clear_advantage() {
  _adv_text.clear();
  _adv_started = -1;
}

void TrainingMeasure::positions_reset() {
  if (fight_ && p1_) p1_steps_next_ = polled_next_tick(*fight_, p1_->side());
}

const AttackData* TrainingMeasure::last_move() const {
  return p1_ && _last_move != NO_ID ? p1_->attack_data(_last_move) : nullptr;
}

}  // namespace game::fight
