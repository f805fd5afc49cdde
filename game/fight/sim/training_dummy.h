#pragma once
// The opponent of a training fight: it keeps a chosen stance (standing, crouching, jumping) and
// guards by a chosen rule, or hands itself to the computer opponent at one of three levels. It
// only holds directions; the fighter turns them into guards, crouches and jumps.
#include <cstdint>
#include <string>

#include "game/fight/sim/ai_input.h"
#include "game/fight/sim/fight_match.h"
#include "game/fight/sim/fighter.h"

namespace game::fight {

class TrainingDummy {
 public:
  enum class Stance : std::int32_t { STAND, CROUCH, JUMP, CPU_EASY, CPU_NORMAL, CPU_HARD };
  enum class Guard : std::int32_t { NONE, ALL, AFTER_FIRST_HIT, RANDOM };

  static constexpr int PROJECTILE_RANGE = 750;
  static constexpr int FIRST_HIT_MEMORY = 40;
  static constexpr std::uint32_t SEED = 20261015u;

  TrainingDummy() : _ai(SEED), _rng(SEED) {}

  Stance stance = Stance::STAND;
  Guard guard = Guard::NONE;
  const Fighter* opponent = nullptr;
  const FightMatch* match_ref = nullptr;

  // The word for this tick of `me`; call it only on ticks the dummy is stepped.
  InputWord poll(const Fighter& me);

  // The move the dummy would guard now (the opponent's attack or a near projectile), or none.
  const AttackData* threat(const Fighter& me) const;
  bool remembers_hit() const { return _guard_until_free; }
  int free_ticks() const { return _free_ticks; }
  const AiInput& ai() const { return _ai; }

 private:
  bool wants_guard(const AttackData& threat);
  void track_hits(const Fighter& me);
  InputWord with_presses(InputWord held);

  AiInput _ai;
  SeededDraws _rng;
  bool _guard_until_free = false;
  int _free_ticks = 0;
  std::string _random_key;
  bool _random_guard = false;
  InputWord prev_held_ = 0;
};

}  // namespace game::fight
