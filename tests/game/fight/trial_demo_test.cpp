// Every combo trial's own demonstration, played in a real training fight on the first fighter's
// real content, completes its combo: frame data, motions, cancels, chains, landing attacks,
// juggles, super freezes and the scripted ultimates together.
#include <gtest/gtest.h>

#include "tests/game/fight/trial_rig.h"

namespace fight_test {
namespace {

using game::fight::combo_trials::TRIALS;

TEST(TrialDemonstrations, EveryTrialsDemonstrationCompletesIt) {
  for (int i = 0; i < static_cast<int>(TRIALS.size()); ++i) {
    SCOPED_TRACE(std::to_string(i + 1) + " " + std::string(TRIALS[static_cast<std::size_t>(i)].name));
    TrialRig rig;
    rig.runner.start_trial(i);
    rig.runner.start_demo();
    ASSERT_TRUE(rig.runner.demo_running());
    int took = rig.until_done(700);
    std::string seen;
    for (const auto& h : rig.hits) seen += h + "; ";
    EXPECT_GE(took, 0) << "reached step " << rig.runner.trial_step << ", hits: " << seen;
    if (took < 0) continue;
    // A demonstration's success is not the player's; it shows, then the trial starts again
    // with player 1 on its own input.
    EXPECT_TRUE(rig.runner.completed.empty());
    EXPECT_TRUE(rig.saves.empty());
    rig.hold(game::fight::TrialRunner::SUCCESS_TICKS - 2);
    EXPECT_TRUE(rig.runner.demo_running());
    EXPECT_EQ(rig.runner.trial_msg, game::fight::TrialRunner::MSG_DONE);
    rig.hold(2);
    EXPECT_FALSE(rig.runner.demo_running());
    EXPECT_EQ(rig.sources, (std::vector<bool>{true, false}));
    EXPECT_FALSE(rig.runner.trial_done);
    EXPECT_EQ(rig.runner.trial_step, 0);
    const int gap = TRIALS[static_cast<std::size_t>(i)].gap;
    EXPECT_EQ(rig.p1().x, TrialRig::room().width / 2 - gap / 2);
    EXPECT_EQ(rig.dummy().x, TrialRig::room().width / 2 + gap - gap / 2);
  }
}

}  // namespace
}  // namespace fight_test
