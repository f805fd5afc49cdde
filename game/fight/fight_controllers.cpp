#include "game/fight/fight_controllers.h"

#include <algorithm>

namespace game::fight {

ComputerController::ComputerController(const ComputerSpec& spec) : ai_(spec.seed) {
  ai_.opponent = spec.opponent;
  if (spec.match) ai_.projectiles = &spec.match->projectiles();
  if (spec.self) ai_.set_character(spec.character, *spec.self);
}

InputWord ComputerController::word(const Fighter& f, std::int64_t /*tick*/) { return ai_.poll(f); }

void ComputerController::set_level(int level) { ai_.level = static_cast<Level>(std::clamp(level, 0, 3)); }

void LoopbackNetDriver::setup(int local_side, FightMatch& fight) {
  local_side_ = local_side == 1 ? 1 : 0;
  // `delay` ticks of empty input are known before the first local word arrives.
  queue_.assign(static_cast<std::size_t>(delay_), 0);
  fight.net_gate = [this] { return gate(); };
}

bool LoopbackNetDriver::gate() {
  // The word sampled now is for the tick `delay` ahead; the front of the queue is this tick's.
  queue_.push_back(local_ ? local_() : 0);
  now_local_ = queue_.front();
  queue_.erase(queue_.begin());
  held_ticks = 0;
  return true;
}

}  // namespace game::fight
