#include "game/fight/fight_controllers.h"

namespace game::fight {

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
