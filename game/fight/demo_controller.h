#pragma once
// Player 1's controller during a combo trial's demonstration: the runner's scripted word.
#include "game/fight/fight_controllers.h"
#include "game/fight/sim/trial_runner.h"

namespace game::fight {

class DemoController : public SideController {
 public:
  explicit DemoController(TrialRunner& runner) : runner_(runner) {}
  InputWord word(const Fighter& /*f*/, std::int64_t /*tick*/) override { return runner_.demo_word(); }

 private:
  TrialRunner& runner_;
};

}  // namespace game::fight
