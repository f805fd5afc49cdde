// The trials' tables on the first fighter's real content: notation, demonstration frames and
// the demonstration's input source.
#include <gtest/gtest.h>

#include "game/fight/sim/combo_trials.h"
#include "game/fight/sim/demo_input.h"
#include "tests/game/fight/fight_rig.h"

namespace fight_test {
namespace {

namespace ct = game::fight::combo_trials;
using ct::DemoFrame;
using game::fight::DemoInput;

// Shared content for the trial tests. The lookup's result is dereferenced at once, so content_for
// must know this fighter before a test can look at a move.
const game::fight::FighterContent& korbelam() { return *content_for("korbelam"); }

TEST(ComboTrials, TableHasTheTiersAndEveryStepNamesAMove) {
  // An assert, not an expect: indexes 3, 12 and 22 are read below without a bounds check, so a
  // shorter table has to stop the test here.
  ASSERT_EQ(ct::TRIALS.size(), 23u);
  int prev_tier = 0;
  for (const auto& t : ct::TRIALS) {
    SCOPED_TRACE(std::string(t.name));
    // Tiers may repeat but not fall from one trial to the next. Starting from 0 also rules out a
    // negative first tier.
    EXPECT_GE(t.tier, prev_tier) << "grouped by tier";
    prev_tier = t.tier;
    // Only the opening step decides the expected gap: 330 when that move is aerial, 260 otherwise.
    // The first lookup guards the second, so an unknown key counts as no jump and is then reported
    // by the loop over the steps.
    const bool jump = ct::move(korbelam(), t.steps.front()) && ct::move(korbelam(), t.steps.front())->aerial;
    EXPECT_EQ(t.gap, jump ? 330 : 260);
    EXPECT_EQ(t.jump_wait, 24);
    for (auto k : t.steps) EXPECT_NE(ct::move(korbelam(), k), nullptr) << k;
  }
  EXPECT_EQ(ct::TRIALS[3].name, "L'envol du Damel");
  EXPECT_EQ(ct::TRIALS[12].name, "Le serment de Dekhelé");
  EXPECT_EQ(ct::TRIALS[22].steps, (std::vector<std::string_view>{"jmk", "lp", "mk", "dp_l", "super_l"}));
}

TEST(ComboTrials, NotationOfEveryStepKey) {
  const std::pair<const char*, const char*> rows[] = {
      {"lp", "PL (U)"},
      {"mp", "PM (I)"},
      {"lk", "PiL (J)"},
      {"mk", "PiM (K)"},
      {"clp", "↓ + PL (U)"},
      {"cmp", "↓ + PM (I)"},
      {"clk", "↓ + PiL (J)"},
      {"cmk", "↓ + PiM (K)"},
      {"jlk", "saut ↗ puis PiL (J)"},
      {"jmk", "saut ↗ puis PiM (K)"},
      {"jmp", "saut ↗ puis PM (I)"},
      {"hado_l", "↓↘→ + PL (U)"},
      {"hado_m", "↓↘→ + PM (I)"},
      {"dp_l", "→↓↘ + PL (U)"},
      {"dp_m", "→↓↘ + PM (I)"},
      {"super_l", "→↓↘ →↓↘ + PL (U)"},
      {"super_m", "→↓↘ →↓↘ + PM (I)"},
      {"super4_l", "↓↘→ ↓↙← + PL (U)"},
      {"super4_m", "↓↘→ ↓↙← + PM (I)"},
  };
  for (const auto& [key, text] : rows) EXPECT_EQ(ct::notation(korbelam(), key), text) << key;
  // An unknown step key gives empty text, whereas a button name without a label comes back
  // unchanged.
  EXPECT_EQ(ct::notation(korbelam(), "nothing"), "");
  EXPECT_EQ(ct::button_text("p1_hk"), "p1_hk");
}

// The key is what follows the last slash, without the extension:
// "assets/characters/sabreur/mp.json" gives "mp". A bare name stays whole and an empty path gives
// an empty key.
TEST(ComboTrials, KeyIsTheResourceStem) {
  game::AttackData d;
  const std::pair<const char*, const char*> rows[] = {
      {"assets/characters/sabreur/hado_l", "hado_l"}, {"assets/characters/sabreur/mp.json", "mp"},
      {"super4_m", "super4_m"}, {"", ""}};
  for (const auto& [path, key] : rows) {
    d.path = path;
    EXPECT_EQ(ct::key_of(d), key) << path;
  }
}

TEST(ComboTrials, DemonstrationFramesByKindOfMove) {
  const ct::Trial& jump = ct::TRIALS[8];  // "Tombé du ciel"
  const int MK = input::MK, LP = input::LP, MP = input::MP;
  // A jump: two frames up-forward, then neutral, the button on frame 25; no wait flags.
  auto f = ct::demo_frames(korbelam(), "jmk", jump, true);
  // The button sits at index 24, the same number as the jump_wait the table test expects of each
  // trial. The size is asserted first because the frames are then indexed directly.
  ASSERT_EQ(f.size(), 25u);
  EXPECT_EQ(f[0], (DemoFrame{9, -1, false}));
  EXPECT_EQ(f[1], (DemoFrame{9, -1, false}));
  for (std::size_t i = 2; i < 24; ++i) EXPECT_EQ(f[i], (DemoFrame{5, -1, false})) << i;
  EXPECT_EQ(f[24], (DemoFrame{5, MK, false}));
  // A motion: one frame per digit, the button on the last, the wait flag on the first only.
  EXPECT_EQ(ct::demo_frames(korbelam(), "hado_l", jump, true),
            (std::vector<DemoFrame>{{2, -1, true}, {3, -1, false}, {6, LP, false}}));
  // The digits read as a numeric keypad, so the notation ↓↘→ ↓↙← becomes 2 3 6 2 1 4. With the
  // last argument false, not even the first frame carries the wait flag.
  EXPECT_EQ(ct::demo_frames(korbelam(), "super4_m", jump, false),
            (std::vector<DemoFrame>{{2, -1, false}, {3, -1, false}, {6, -1, false}, {2, -1, false}, {1, -1, false},
                                    {4, MP, false}}));
  // Normals: one frame, down for a crouching one.
  EXPECT_EQ(ct::demo_frames(korbelam(), "cmk", jump, true), (std::vector<DemoFrame>{{2, MK, true}}));
  EXPECT_EQ(ct::demo_frames(korbelam(), "mp", jump, false), (std::vector<DemoFrame>{{5, MP, false}}));
  // An unknown key yields no frames at all, not a neutral one.
  EXPECT_TRUE(ct::demo_frames(korbelam(), "nothing", jump, false).empty());
}

InputWord bit(int a) { return 1u << a; }
// A fresh press sets two bits, the held one and its twin PRESSED_SHIFT places higher. A button
// that is merely held would show the first alone.
InputWord press(int a) { return bit(a) | (1u << (input::PRESSED_SHIFT + a)); }

// Directions are written for a fighter facing right. Facing -1 swaps left and right and leaves up
// and down alone, so 9 becomes left plus up.
TEST(DemoInput, MirrorsByFacingAndKeepsACrouch) {
  Fighter f(content_for("korbelam"), 0, 1000, 950);
  struct Row {
    int facing;
    DemoFrame frame;
    InputWord want;
  } rows[] = {
      {1, {6, -1, false}, bit(input::RIGHT)},
      {-1, {6, -1, false}, bit(input::LEFT)},
      {1, {4, -1, false}, bit(input::LEFT)},
      {-1, {1, -1, false}, bit(input::RIGHT) | bit(input::DOWN)},
      {-1, {9, -1, false}, bit(input::LEFT) | bit(input::UP)},
      {1, {7, -1, false}, bit(input::LEFT) | bit(input::UP)},
      {1, {3, input::LP, false}, bit(input::RIGHT) | bit(input::DOWN) | press(input::LP)},
      {1, {5, input::HK, false}, press(input::HK)},
  };
  for (const auto& r : rows) {
    f.facing = r.facing;
    // Each row gets its own source, because a source remembers a crouching move from one poll to
    // the next.
    DemoInput d;
    d.push({r.frame});
    EXPECT_EQ(d.poll(f), r.want) << r.frame.dir << " facing " << r.facing;
    EXPECT_TRUE(d.queue.empty());
  }
  // After a crouching move the fighter keeps down until more frames come; a standing one ends it.
  f.facing = 1;
  DemoInput d;
  d.push({{2, input::MK, false}});
  EXPECT_EQ(d.poll(f), bit(input::DOWN) | press(input::MK));
  // The queue is empty here. Down persists but MK does not, so the button lasts for a single poll.
  EXPECT_EQ(d.poll(f), bit(input::DOWN));
  EXPECT_EQ(d.poll(f), bit(input::DOWN));
  d.push({{2, -1, false}, {5, input::LP, false}});
  EXPECT_EQ(d.poll(f), bit(input::DOWN));  // a down with no button is no crouching move
  EXPECT_EQ(d.poll(f), press(input::LP));
  EXPECT_EQ(d.poll(f), 0u);
}

TEST(DemoInput, WaitsForTheLandingAndWhileInputIsOff) {
  FightRig rig;
  Fighter& f = rig.p1();
  rig.hold(5);
  rig.hold(8, "8");  // in the air now
  ASSERT_TRUE(f.is_airborne());
  DemoInput d;
  d.push({{2, input::MK, true}, {5, input::LP, false}});
  int waited = 0;
  // The cap of 100 ticks ends the loop if the fighter never lands, and the assert after it then
  // fails.
  while (f.is_airborne() && waited < 100) {
    EXPECT_EQ(d.poll(f), 0u) << "nothing held while the frame waits";
    // A waiting poll must leave both frames queued. The source is not wired to the rig, so the
    // tick below moves the fighter regardless of what poll returned.
    ASSERT_EQ(d.queue.size(), 2u);
    rig.tick();
    ++waited;
  }
  ASSERT_FALSE(f.is_airborne());
  EXPECT_EQ(d.poll(f), bit(input::DOWN) | press(input::MK));
  f.input_enabled = false;
  // Input being off also suppresses the down that would otherwise persist after the crouching MK.
  EXPECT_EQ(d.poll(f), 0u);
  EXPECT_EQ(d.queue.size(), 1u) << "the queue waits while input is off";
  f.input_enabled = true;
  EXPECT_EQ(d.poll(f), press(input::LP));
}

}  // namespace
}  // namespace fight_test
