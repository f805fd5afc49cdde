// The training dummy on a real fight: its stance, its guard rules against real attacks and
// projectiles, and the computer stances.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/fight/training_rig.h"

namespace fight_test {
namespace {

using Stance = TrainingDummy::Stance;
using Guard = TrainingDummy::Guard;

// Six neighbouring bits from LP up, once in the held part of the word and once in the pressed
// part, so the mask finds a button in either.
constexpr InputWord BUTTON_BITS = (0x3Fu << input::LP) | (0x3Fu << (input::PRESSED_SHIFT + input::LP));

// "Back" depends on the facing: LEFT for a fighter facing 1, RIGHT otherwise, so callers can swap
// sides without changing their expectations.
bool back(const Fighter& f, InputWord w) { return input::held(w, f.facing == 1 ? input::LEFT : input::RIGHT); }

// Player 1 goes into the move of that stem ("" for none) and stops there: its first tick.
void start_move(TrainingRig& r, const std::string& stem) {
  if (stem.empty()) return;
  if (stem[0] == 'j') {
    // A failed ASSERT leaves only this helper; the caller carries on with the failure recorded. An
    // air move needs two waits, first to leave the ground and then for the kick to come out.
    ASSERT_TRUE(r.until([&] { return r.p1().is_airborne(); }, 60, "8"));
    ASSERT_TRUE(r.until([&] { return r.p1().current_attack() == mv(r.p1(), stem); }, 30,
                        stem == "jmk" ? "5 mk" : "5 lk"));
    return;
  }
  // The last two letters name the button, so "clk" gives "2 lk" and "lp" gives "5 lp". A stem
  // needs at least two letters, or the start index wraps round and substr throws.
  const std::string button = stem.substr(stem.size() - 2);
  ASSERT_TRUE(r.until([&] { return r.p1().current_attack() == mv(r.p1(), stem); }, 10,
                      (stem[0] == 'c' ? "2 " : "5 ") + button));
}

TEST(TrainingDummy, StanceAndGuardTable) {
  struct Case {
    Stance stance;
    Guard guard;
    const char* move;  // "" none, clk LOW, lp MID, jmk HIGH
    bool back, down, up;
  };
  // With the guard on and a move under way, the attack's height overrules the stance: LOW adds
  // down even to a standing dummy, HIGH removes it from a crouching one, and MID keeps the crouch.
  // A jumping dummy gives up its jump to block.
  const std::vector<Case> cases = {
      {Stance::STAND, Guard::NONE, "", false, false, false},
      {Stance::STAND, Guard::NONE, "clk", false, false, false},
      {Stance::STAND, Guard::NONE, "jmk", false, false, false},
      {Stance::CROUCH, Guard::NONE, "", false, true, false},
      {Stance::CROUCH, Guard::NONE, "lp", false, true, false},
      {Stance::JUMP, Guard::NONE, "", false, false, true},
      {Stance::JUMP, Guard::NONE, "lp", false, false, true},
      {Stance::STAND, Guard::ALL, "", false, false, false},
      {Stance::STAND, Guard::ALL, "clk", true, true, false},
      {Stance::STAND, Guard::ALL, "lp", true, false, false},
      {Stance::STAND, Guard::ALL, "jmk", true, false, false},
      {Stance::CROUCH, Guard::ALL, "", false, true, false},
      {Stance::CROUCH, Guard::ALL, "clk", true, true, false},
      {Stance::CROUCH, Guard::ALL, "lp", true, true, false},
      {Stance::CROUCH, Guard::ALL, "jmk", true, false, false},
      {Stance::JUMP, Guard::ALL, "", false, false, true},
      {Stance::JUMP, Guard::ALL, "clk", true, true, false},
      {Stance::JUMP, Guard::ALL, "lp", true, false, false},
      {Stance::JUMP, Guard::ALL, "jmk", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("stance ") + std::to_string(static_cast<int>(c.stance)) + " guard " +
                 std::to_string(static_cast<int>(c.guard)) + " move " + c.move);
    TrainingRig r;
    r.place(600);
    start_move(r, c.move);
    // The choices are set only once the move has begun, and the dummy is then polled by hand, so
    // the word answers exactly this state of the fight.
    r.dummy.stance = c.stance;
    r.dummy.guard = c.guard;
    const InputWord w = r.dummy.poll(r.p2());
    EXPECT_EQ(back(r.p2(), w), c.back);
    EXPECT_EQ(input::held(w, input::DOWN), c.down);
    EXPECT_EQ(input::held(w, input::UP), c.up);
    EXPECT_EQ(w & BUTTON_BITS, 0u) << "no button";
  }
}

// Whole attacks at close range: guarding all turns every hit into a block, low ones crouching.
TEST(TrainingDummy, GuardAllBlocksWholeAttacksInTheRightPosture) {
  struct Case {
    Stance stance;
    Guard guard;
    const char* input;
    Outcome outcome;
    bool crouched;  // the dummy's posture on the hit
  };
  const std::vector<Case> cases = {
      {Stance::STAND, Guard::NONE, "5 lp", Outcome::HIT, false},
      {Stance::CROUCH, Guard::NONE, "2 lk", Outcome::HIT, true},
      {Stance::STAND, Guard::ALL, "2 mk", Outcome::BLOCKED, true},
      {Stance::STAND, Guard::ALL, "5 mp", Outcome::BLOCKED, false},
      {Stance::CROUCH, Guard::ALL, "5 mp", Outcome::BLOCKED, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TrainingRig r;
    r.dummy.stance = c.stance;
    r.dummy.guard = c.guard;
    r.place(240);
    r.ticks(10);
    bool down_at_hit = false;
    // The posture is read inside the signal because the view changes with later ticks, and by the
    // end of the attack it would no longer tell how the hit was met.
    r.match.hit_landed.connect([&](Fighter& d, const game::AttackData&, Outcome) {
      down_at_hit = input::held(d._view, input::DOWN);
    });
    r.tick(c.input);
    bool guarding_throughout = true;
    // The condition also does the checking on its way: back must be held on each tick where player
    // 1 was attacking at the poll. Waiting until player 1 can act again brings the recovery into
    // the check. Without Guard::ALL the flag simply stays true.
    ASSERT_TRUE(r.until([&] {
      if (c.guard == Guard::ALL && r.p1_attacking_at_poll) guarding_throughout &= back(r.p2(), r.last_dummy_word);
      return !r.outcomes.empty() && game::fight::can_act(r.p1());
    }, 120, c.input));
    EXPECT_EQ(r.outcomes.front(), c.outcome);
    EXPECT_EQ(down_at_hit, c.crouched);
    EXPECT_TRUE(guarding_throughout) << "back held through the whole attack, recovery included";
  }
}

// After a hit the dummy guards during its first 40 free ticks; ticks in blockstun do not count.
TEST(TrainingDummy, AfterFirstHitRemembersFortyFreeTicks) {
  TrainingRig r;
  r.dummy.guard = Guard::AFTER_FIRST_HIT;
  r.place(240);
  r.tick("5 lp");
  ASSERT_TRUE(r.until([&] { return !r.outcomes.empty(); }, 30));
  EXPECT_EQ(r.outcomes.back(), Outcome::HIT) << "the first attack hits";
  // Stops on the first tick that counts as free, which is why the count below is exactly 1.
  ASSERT_TRUE(r.until([&] { return game::fight::can_act(r.p2()) && r.dummy.free_ticks() > 0; }, 120));
  EXPECT_EQ(r.dummy.free_ticks(), 1);
  EXPECT_TRUE(r.dummy.remembers_hit());
  // A block on free tick ~20: its blockstun pauses the count.
  r.place(240);
  // Attacking at 16 leaves the punch time to land well before the memory ends at 40.
  ASSERT_TRUE(r.until([&] { return r.dummy.free_ticks() >= 16; }, 40));
  r.tick("5 lp");
  // The outcomes are not cleared in this test, so the size numbers the attacks: 2 here and 3 for
  // the last one.
  ASSERT_TRUE(r.until([&] { return r.outcomes.size() == 2; }, 30));
  EXPECT_EQ(r.outcomes.back(), Outcome::BLOCKED);
  int paused = 0, before = r.dummy.free_ticks();
  // `before` follows the count outside blockstun and is left alone during it, so each blockstun
  // tick is compared with the last free count. Asking for paused > 0 keeps the wait from ending
  // before the blockstun has been seen.
  ASSERT_TRUE(r.until([&] {
    if (r.p2().state == State::BLOCKSTUN) {
      ++paused;
      EXPECT_EQ(r.dummy.free_ticks(), before);
    } else {
      before = r.dummy.free_ticks();
    }
    return paused > 0 && r.p2().state != State::BLOCKSTUN;
  }, 60));
  // Free ticks up to 40 remember the hit, the 41st forgets it.
  ASSERT_TRUE(r.until([&] { return r.dummy.free_ticks() == 40; }, 60));
  EXPECT_TRUE(r.dummy.remembers_hit());
  r.tick();
  EXPECT_EQ(r.dummy.free_ticks(), 41);
  EXPECT_FALSE(r.dummy.remembers_hit());
  // And the next attack hits again.
  r.place(240);
  r.ticks(2);
  r.tick("5 lp");
  ASSERT_TRUE(r.until([&] { return r.outcomes.size() == 3; }, 30));
  EXPECT_EQ(r.outcomes.back(), Outcome::HIT);
}

struct RandomRun {
  std::vector<Outcome> outcomes;
  bool one_decision_per_attack = true;
};

// One rig serves all the attacks, so the dummy's decisions form a single sequence that a second
// run can be compared with.
RandomRun random_run(int attacks) {
  RandomRun out;
  TrainingRig r;
  r.dummy.guard = Guard::RANDOM;
  for (int i = 0; i < attacks; ++i) {
    r.place(240);
    r.ticks(3);
    r.tick(i % 2 ? "5 lp" : "5 mp");
    // -1 means no decision seen yet. The first attacking tick sets it to 0 or 1, and a different
    // value later in the same attack clears the flag for the whole run.
    int decided = -1;
    const std::size_t before = r.outcomes.size();
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. Waiting for both
    // to be free keeps one attack from running into the next.
    EXPECT_TRUE(r.until([&] {
      if (r.p1_attacking_at_poll) {
        const int b = back(r.p2(), r.last_dummy_word) ? 1 : 0;
        if (decided >= 0 && b != decided) out.one_decision_per_attack = false;
        decided = b;
      }
      return r.outcomes.size() > before && r.both_free();
    }, 120));
  }
  out.outcomes = r.outcomes;
  return out;
}

TEST(TrainingDummy, RandomGuardDecidesOncePerAttackAboutHalfTheTime) {
  const RandomRun a = random_run(200);
  // One outcome for each attack: a miss or a double hit would make the share of blocks below
  // meaningless.
  ASSERT_EQ(a.outcomes.size(), 200u);
  int blocked = 0;
  for (Outcome o : a.outcomes) blocked += o == Outcome::BLOCKED;
  // A fair choice gives about 100 blocks in 200 with a standard deviation near 7, so 71 to 129
  // leaves roughly four deviations on each side.
  EXPECT_GT(blocked, 70);
  EXPECT_LT(blocked, 130);
  EXPECT_TRUE(a.one_decision_per_attack);
  EXPECT_EQ(random_run(200).outcomes, a.outcomes) << "the seed repeats the decisions";
}

TEST(TrainingDummy, ComputerStanceIgnoresTheGuardRow) {
  // The same fight with the computer at NORMAL, its guard row at ALL or NONE, and the plain
  // computer opponent of the same seed: the same words.
  auto run = [](Guard g) {
    TrainingRig r;
    r.dummy.stance = Stance::CPU_NORMAL;
    r.dummy.guard = g;
    // This opponent is never connected to the fight; it only predicts. It needs the same seed,
    // level, opponent and projectiles as the dummy's computer to give the same words.
    game::fight::AiInput plain(TrainingDummy::SEED);
    plain.opponent = &r.p1();
    plain.projectiles = &r.match.projectiles();
    plain.level = game::fight::Level::NORMAL;
    std::vector<InputWord> words;
    bool same = true;
    for (int t = 0; t < 900; ++t) {
      // Asked before the tick, since the tick changes the state both computers read. When side 1
      // is not polled the plain one is skipped too, which keeps the two in step, and the expected
      // word is 0.
      const bool polled = game::fight::polled_next_tick(r.match, 1);
      InputWord expect = polled ? plain.poll(r.p2()) : 0;
      // A 40-tick cycle: forward on ticks 0 to 19, a light punch on 25, neutral otherwise. Over
      // 900 ticks that makes 22 punches for the computer to react to.
      r.tick(t % 40 < 20 ? "6" : (t % 40 == 25 ? "5 lp" : "5"));
      same &= r.last_dummy_word == expect;
      words.push_back(r.last_dummy_word);
    }
    EXPECT_TRUE(same) << "plays as the computer opponent";
    return words;
  };
  const std::vector<InputWord> all = run(Guard::ALL);
  EXPECT_EQ(run(Guard::NONE), all);
  // Two dummies that did nothing would also match, so at least one button must have been pressed.
  bool attacked = false;
  for (InputWord w : all) attacked |= (w & BUTTON_BITS) != 0;
  EXPECT_TRUE(attacked);
}

TEST(TrainingDummy, ProjectileThreatRange) {
  TrainingRig r;
  r.place(1200);
  for (const char* in : {"2", "3", "6 lp"}) r.tick(in);
  // Waiting for player 1's move to end leaves the projectile as the only thing to guard against.
  ASSERT_TRUE(r.until([&] { return !r.match.projectiles().empty() && r.p1().current_attack() == NO_ID; }, 60));
  // A reference into the match's own list, so no tick may run while it is in use; the loop below
  // only moves the dummy and polls it.
  const auto& p = r.match.projectiles().front();
  ASSERT_TRUE(p.alive);
  r.dummy.guard = Guard::ALL;
  // The limit lies between 749 and 751, and the negative offset shows that it holds on the other
  // side of the projectile too.
  for (auto [dx, threat] : std::vector<std::pair<int, bool>>{{749, true}, {751, false}, {-749, true}}) {
    r.p2().x = p.x + dx;
    EXPECT_EQ(r.dummy.threat(r.p2()) != nullptr, threat) << dx;
    EXPECT_EQ(back(r.p2(), r.dummy.poll(r.p2())), threat) << dx;
  }
  // Relies on the last case of the loop, -749, having left the dummy within range; otherwise
  // threat() would give null here.
  EXPECT_EQ(r.dummy.threat(r.p2())->path, r.p1().attack_data(mv(r.p1(), "hado_l"))->path);
}

}  // namespace
}  // namespace fight_test
