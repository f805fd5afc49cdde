#pragma once
// Rules the training tools share: when a fighter is free to act (the combo counter, the frame
// advantage and the trials all end or break on it).
#include "game/fight/sim/fighter.h"

namespace game::fight {

inline bool can_act(const Fighter& f) {
  switch (f.state) {
    case State::IDLE:
    case State::WALK_FORWARD:
    case State::WALK_BACK:
    case State::RUN:
    case State::CROUCH:
      return true;
    default:
      return false;
  }
}

}  // namespace game::fight
