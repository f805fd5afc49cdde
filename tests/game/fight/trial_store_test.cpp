// The completed trials on disk: names with spaces, apostrophes and accents round-trip, names no
// trial bears are kept but not counted, the file is replaced whole, and a bad file costs nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/config_file.h"
#include "game/fight/trial_store.h"
#include "tests/game/core/temp_dir.h"
#include "tests/game/fight/trial_rig.h"

namespace {

namespace ts = game::fight::trial_store;

TEST(TrialStore, RoundTripKeepsEveryNameAndCountsOnlyTrials) {
  test_util::TempUserData dir;
  EXPECT_EQ(ts::default_path(), dir.file("combo_trials.cfg"));
  const std::set<std::string> done = {"L'envol du Damel", "Le serment de Dekhelé", "Premier salut",
                                      "Un défi \"venu\" d'ailleurs = 2"};
  ASSERT_TRUE(ts::save(done));
  EXPECT_EQ(ts::load(), done);
  EXPECT_EQ(ts::completed_count(done), 3);
  eng::ConfigFile cf;
  ASSERT_TRUE(cf.load(dir.file("combo_trials.cfg")));
  EXPECT_EQ(cf.get_value("done", "Le serment de Dekhelé"), true);
  // A later save without the unknown name keeps it: the record only grows.
  ASSERT_TRUE(ts::save({"Pied du griot"}));
  std::set<std::string> all = done;
  all.insert("Pied du griot");
  EXPECT_EQ(ts::load(), all);
  EXPECT_EQ(ts::completed_count(ts::load()), 4);
  // The file is replaced whole: no temporary file is left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.dir())) ++files;
  EXPECT_EQ(files, 1);
}

TEST(TrialStore, AnyValueCountsAndBadFilesGiveNone) {
  test_util::TempUserData dir;
  EXPECT_TRUE(ts::load().empty()) << "no file";
  dir.write("combo_trials.cfg", "[done]\n\"Premier salut\"=false\n\"Racines du baobab\"=1\n[other]\nx=true\n");
  EXPECT_EQ(ts::load(), (std::set<std::string>{"Premier salut", "Racines du baobab"}));
  dir.write("combo_trials.cfg", "[other]\n\"Premier salut\"=true\n");
  EXPECT_TRUE(ts::load().empty()) << "no section";
  dir.write("combo_trials.cfg", std::string("\x01\xff garbage [[[\n=\n", 18));
  EXPECT_TRUE(ts::load().empty()) << "unreadable";
}

TEST(TrialStore, AFailedWriteIsToldAndTheNextOneWrites) {
  test_util::TempUserData dir;
  ASSERT_TRUE(ts::save({"Premier salut"}));
  const std::string path = dir.file("combo_trials.cfg");
  // A folder where the file should be: the write fails, nothing is thrown.
  const std::string blocked = dir.file("blocked.cfg");
  std::filesystem::create_directory(blocked);
  EXPECT_FALSE(ts::save({"Premier salut"}, blocked));
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
  EXPECT_EQ(ts::load(path), (std::set<std::string>{"Premier salut"}));
  EXPECT_TRUE(ts::save({"Premier salut", "Pied du griot"}, path));
  EXPECT_EQ(ts::load(path).size(), 2u);
}

TEST(TrialStore, ARunnerReadsTheFileAndWritesEachSuccessByHand) {
  test_util::TempUserData dir;
  dir.write("combo_trials.cfg", "[done]\n\"Un défi d'ailleurs\"=true\n");
  fight_test::TrialRig rig;
  ts::connect(rig.runner);
  EXPECT_EQ(rig.runner.completed, (std::set<std::string>{"Un défi d'ailleurs"}));
  EXPECT_EQ(ts::completed_count(rig.runner.completed), 0);
  rig.runner.start_trial(0);
  const game::AttackData& lp = *game::fight::combo_trials::move(rig.p1().content(), "lp");
  rig.runner.trial_hit(lp);
  rig.runner.trial_hit(lp);
  ASSERT_TRUE(rig.runner.trial_done);
  EXPECT_EQ(ts::load(), (std::set<std::string>{"Premier salut", "Un défi d'ailleurs"}));
  EXPECT_EQ(ts::completed_count(ts::load()), 1);
}

}  // namespace
