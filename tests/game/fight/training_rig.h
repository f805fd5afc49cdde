#pragma once
// A training fight without the scene: the real referee with two real fighters, side 2 driven
// by the training dummy (asked only on ticks it is stepped, as in the fight scene), and the
// training measurements listening. Player 1's inputs are the scripted words of fight_rig.h.
#include <gtest/gtest.h>

#include <string>

#include "game/fight/sim/ai_input.h"
#include "game/fight/sim/training_dummy.h"
#include "game/fight/sim/training_measure.h"
#include "game/fight/sim/training_rules.h"
#include "tests/game/fight/match_rig.h"

namespace fight_test {

using game::fight::TrainingDummy;
using game::fight::TrainingMeasure;

class TrainingRig : public MatchRig {
 public:
  TrainingRig() : MatchRig("korbelam", "korbelam", false) {
    match.training = true;
    for (Fighter* f : {&p1(), &p2()}) f->training = true;
    dummy.opponent = &p1();
    dummy.match_ref = &match;
    match.new_match();
    to_fight();
    measure.attach(match, p1(), p2());
    match.hit_landed.connect([this](Fighter& d, const game::AttackData&, Outcome o) {
      if (&d == &p2()) outcomes.push_back(o);
    });
  }

  // One tick: player 1's scripted input, the dummy's own word (or a scripted one for side 2).
  void tick(const std::string& in1 = "5", const std::string& in2 = "") {
    const InputWord w1 = word_for(in1, p1().facing, prev1_);
    prev1_ = w1;
    InputWord w2 = 0;
    if (!in2.empty()) w2 = word_for(in2, p2().facing, prev2_);
    else if (game::fight::polled_next_tick(match, 1)) w2 = dummy.poll(p2());
    p1_attacking_at_poll = p1().current_attack() != NO_ID;
    prev2_ = w2;
    last_dummy_word = w2;
    match.physics_tick(w1, w2);
  }
  void ticks(int n, const std::string& in1 = "5") {
    for (int i = 0; i < n; ++i) tick(in1);
  }
  // Ticks until `done` holds (at most `limit`); false on the limit.
  template <class F>
  bool until(F done, int limit = 600, const std::string& in1 = "5") {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      tick(in1);
    }
    return done();
  }
  // Both fighters `gap` apart around x 1500, player 1 on the left, ready.
  void place(int gap = 250) { match.reset_positions({1500 - gap / 2, 1500 + gap - gap / 2}); }
  bool both_free() { return game::fight::can_act(p1()) && game::fight::can_act(p2()); }

  TrainingDummy dummy;
  TrainingMeasure measure;
  std::vector<Outcome> outcomes;  // of every hit or block on the dummy
  InputWord last_dummy_word = 0;
  bool p1_attacking_at_poll = false;  // what the dummy saw when it chose last_dummy_word

 private:
  InputWord prev1_ = 0, prev2_ = 0;
};

}  // namespace fight_test
