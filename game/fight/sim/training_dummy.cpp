/*
 * Builds one input word per tick for a training opponent. The computer levels pass straight to the
 * AI; otherwise the dummy first updates its memory of being hit, then guards if there is a threat
 * and the guard rule agrees, and falls back to its stance. Directions chosen here go through one
 * step that adds the press bits.
 */
#include "game/fight/sim/training_dummy.h"

namespace game::fight {

namespace {
constexpr InputWord bit(int a) { return 1u << a; }
constexpr InputWord HELD_MASK = (1u << input::COUNT) - 1;
}  // namespace

InputWord TrainingDummy::with_presses(InputWord held) {
  const InputWord fresh = held & ~prev_held_;
  // A direction counts as pressed only on the tick it appears: LEFT followed by LEFT with DOWN
  // marks just DOWN as fresh.
  prev_held_ = held;
  return held | (fresh << input::PRESSED_SHIFT);
}

InputWord TrainingDummy::poll(const Fighter& me) {
  if (stance >= Stance::CPU_EASY) {
    _ai.opponent = opponent;
    _ai.projectiles = match_ref ? &match_ref->projectiles() : nullptr;
    // CPU_NORMAL gives 4 - 3 = 1, so Level must keep the same order as the CPU stances.
    _ai.level = static_cast<Level>(static_cast<int>(stance) - static_cast<int>(Stance::CPU_EASY));
    const InputWord w = _ai.poll(me);
    // Remembered so that a switch back to a fixed stance does not mark a direction already held as
    // new.
    prev_held_ = w & HELD_MASK;
    return w;
  }
  track_hits(me);
  if (const AttackData* t = threat(me); t && wants_guard(*t)) {
    InputWord held = me.facing == 1 ? bit(input::LEFT) : bit(input::RIGHT);
    if (t->guard == AttackData::Guard::LOW || (stance == Stance::CROUCH && t->guard != AttackData::Guard::HIGH))
      held |= bit(input::DOWN);
    return with_presses(held);
  }
  switch (stance) {
    case Stance::CROUCH: return with_presses(bit(input::DOWN));
    case Stance::JUMP: return with_presses(bit(input::UP));
    default: return with_presses(0);
  }
}

const AttackData* TrainingDummy::threat(const Fighter& me) const {
  if (!opponent) return nullptr;
  if (int id = opponent->current_attack(); id != NO_ID)
    if (const AttackData* a = opponent->attack_data(id)) return a;
  if (!match_ref) return nullptr;
  for (const Projectile& p : match_ref->projectiles()) {
    if (!p.alive || p.side != opponent->side()) continue;
    const int dx = p.x > me.x ? p.x - me.x : me.x - p.x;
    if (dx >= PROJECTILE_RANGE) continue;
    if (const AttackData* a = opponent->attack_data(p.move)) return a;
  }
  return nullptr;
}

bool TrainingDummy::wants_guard(const AttackData& t) {
  switch (guard) {
    case Guard::NONE: return false;
    case Guard::ALL: return true;
    case Guard::AFTER_FIRST_HIT: return _guard_until_free;
    case Guard::RANDOM: {
      // One decision per attack: the move and the opponent's tick at which its state began. A
      // move made in code has no path; its name stands for it, which stays the same every fight.
      const std::string& what = t.path.empty() ? t.display_name : t.path;
      // The difference stays constant during one attack: tick 500 at state frame 4 and tick 501 at
      // frame 5 both give 496.
      std::string key = what + "@" + std::to_string(opponent->tick - opponent->state_frame);
      if (key != _random_key) {
        _random_key = std::move(key);
        _random_guard = _rng.chance() < CHANCE_ONE / 2;
      }
      return _random_guard;
    }
  }
  return false;
}

void TrainingDummy::track_hits(const Fighter& me) {
  if (me.state == State::HITSTUN || me.state == State::KNOCKDOWN || me.state == State::CARRIED) {
    _guard_until_free = true;
    _free_ticks = 0;
  } else if (me.state != State::BLOCKSTUN) {
    // Block stun neither counts nor resets; the memory drops on the 41st counted tick.
    ++_free_ticks;
    if (_free_ticks > FIRST_HIT_MEMORY) _guard_until_free = false;
  }
}

}  // namespace game::fight
