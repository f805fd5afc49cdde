#pragma once
// The demonstration's input source: it plays queued frames, one per tick of its fighter, as a
// pad would. It never reads the players' keys or pads.
#include <deque>
#include <vector>

#include "game/fight/sim/combo_trials.h"
#include "game/fight/sim/fighter.h"

namespace game::fight {

class DemoInput {
 public:
  // The frames still to play, oldest first.
  std::deque<combo_trials::DemoFrame> queue;
  // Keep holding down once the queue is empty (after a crouching move).
  bool _crouched = false;

  void push(const std::vector<combo_trials::DemoFrame>& frames);
  // The word for this tick of `fighter`. Call it only on ticks the fighter is stepped (hitstop
  // included, not while the other fighter's super freeze holds it): each call may play a frame.
  InputWord poll(const Fighter& fighter);
};

}  // namespace game::fight
