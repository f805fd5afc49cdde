// The match set-up value: the screens hand it to the fight, a replay stores it, and a fight
// recorded through the real fight scene plays back from its file alone to the same fingerprints.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fight_scene_rig.h"
#include "game/core/game_settings.h"
#include "game/fight/match_setup.h"
#include "game/fight/sim/replay.h"
#include "tests/game/fight/match_rig.h"

namespace {

using namespace fight_test;
using game::GameSettings;
using game::fight::MatchSetup;
using game::fight::Phase;
using game::fight::Replay;
using game::fight::SideControl;
using Kind = SideControl::Kind;

// Both sides are computers with fixed levels and seeds, so the scene test needs no device input.
// That test also expects stage 1 and palettes 2 and 4 as literals: change them here and there
// together.
MatchSetup computer_match() {
  MatchSetup m;
  m.mode = GameSettings::Mode::VERSUS;
  m.characters = {"pelunari", "dulvaran"};
  m.palettes = {2, 4};
  m.stage = 1;
  m.sides = {SideControl::computer(3, 11), SideControl::computer(2, 29)};
  return m;
}

TEST(MatchSetupLines, EveryFieldComesBackAndDamagedLinesAreRefused) {
  MatchSetup arcade = computer_match();
  arcade.mode = GameSettings::Mode::ARCADE;
  arcade.arcade_stage = 3;
  arcade.sides[0] = SideControl::device("p1_", nullptr);
  arcade.intros = false;
  MatchSetup online = computer_match();
  online.online = true;
  online.local_side = 1;
  online.sides = {SideControl::of(Kind::NETWORK), SideControl::of(Kind::NETWORK)};
  MatchSetup training = computer_match();
  training.mode = GameSettings::Mode::TRAINING;
  training.sides = {SideControl::device("p2_", nullptr), SideControl::of(Kind::DUMMY)};
  // The fighters' keys go in beside the lines, as the replay text keeps them on its own "fighters"
  // line and not among the set-up lines.
  for (const MatchSetup& m : {computer_match(), arcade, online, training}) {
    const auto back = game::fight::setup_from_lines(game::fight::setup_lines(m), m.characters);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mode, m.mode);
    EXPECT_EQ(back->online, m.online);
    EXPECT_EQ(back->characters, m.characters);
    EXPECT_EQ(back->palettes, m.palettes);
    EXPECT_EQ(back->stage, m.stage);
    EXPECT_EQ(back->arcade_stage, m.arcade_stage);
    EXPECT_EQ(back->local_side, m.local_side);
    EXPECT_EQ(back->intros, m.intros);
    for (std::size_t s = 0; s < 2; ++s) {
      EXPECT_EQ(back->sides[s].kind, m.sides[s].kind);
      // A prefix is compared for device sides only, and level and seed for computer sides only;
      // for network and dummy sides the kind alone has to survive.
      if (m.sides[s].kind == Kind::DEVICE) {
        EXPECT_EQ(back->sides[s].prefix, m.sides[s].prefix);
      }
      if (m.sides[s].kind == Kind::COMPUTER) {
        EXPECT_EQ(back->sides[s].level, m.sides[s].level);
        EXPECT_EQ(back->sides[s].seed, m.sides[s].seed);
      }
    }
  }
  // Each line goes in alone, so a failure names its culprit. Some have an unknown word ("mode
  // story"), some lack a value ("palettes 0"), some are out of range: "palettes 0 7" is refused,
  // while 2 and 4 pass above.
  const char* bad[] = {"mode story", "stage 9",          "palettes 0",        "palettes 0 7",  "side 3 dummy",
                       "side 1 device p3_", "side 2 computer 4 1", "side 2 computer 1", "local 2", "online yes",
                       "weather rain"};
  for (const char* line : bad) EXPECT_FALSE(game::fight::setup_from_lines({line}, {"korbelam", "korbelam"})) << line;
}

TEST(FightSceneReplay, ARecordedMatchPlaysBackFromItsFileAlone) {
  // Settings are shared by the whole process, so they are reset before the scene is built, and
  // again at the end for the tests that follow.
  GameSettings::reset();
  constexpr int TICKS = 1500;
  auto scene = std::make_unique<FightScene>(computer_match());
  // Recording is switched on before the rig takes the scene and the first tick runs. After the
  // move `scene` is null, so the rest goes through rig.scene.
  scene->record();
  SceneRig rig(std::move(scene));
  ASSERT_NE(rig.scene, nullptr);
  ASSERT_TRUE(rig.until([&] { return rig.scene->fight().referee().tick >= TICKS; }, TICKS + 10));
  const Replay recorded = rig.scene->recorded();
  // With a fingerprint every 60 ticks, 1500 ticks give 1500 / 60 = 25, the one of tick 1500
  // included.
  ASSERT_EQ(recorded.fingerprints.size(), static_cast<std::size_t>(TICKS / Replay::FINGERPRINT_EVERY));
  int hits = rig.hits[0] + rig.hits[1];
  EXPECT_GT(hits, 3) << "a fight worth replaying";

  // Going through the text and back means the playbacks below can use only what the file form
  // keeps.
  const auto file = game::fight::read_replay(game::fight::write_replay(recorded));
  ASSERT_TRUE(file);
  // Played back in the fight scene: the stage, palettes and mode come from the file.
  SceneRig again(FightScene::replaying(*file));
  ASSERT_NE(again.scene, nullptr);
  EXPECT_EQ(again.scene->setup().stage, 1);
  EXPECT_EQ(again.scene->setup().palettes, (std::array<int, 2>{2, 4}));
  EXPECT_EQ(again.scene->fighter()->stage_max_x, recorded.stage_max_x);
  std::vector<std::pair<int, std::uint64_t>> seen;
  // Connected before the first step of the playback, or the fingerprint of tick 60 could be
  // missed. The checksum is read on `stepped`, when the tick is complete, and paired with its tick
  // as in the recording.
  again.scene->fight().stepped.connect([&] {
    const int t = again.scene->fight().referee().tick;
    if (t % Replay::FINGERPRINT_EVERY == 0) seen.emplace_back(t, again.scene->fight().checksum());
  });
  ASSERT_TRUE(again.until([&] { return again.scene->fight().referee().tick >= TICKS; }, TICKS + 10));
  // Compares ticks, values and length at once, so a missing or extra fingerprint fails too.
  EXPECT_EQ(seen, recorded.fingerprints);
  // And on the simulation alone, from the stage bounds the file keeps.
  EXPECT_EQ(game::fight::play_replay(*file, content_for(file->keys[0]), content_for(file->keys[1])),
            recorded.fingerprints);
  // A file without a set-up (an older recording) is not played in the scene.
  Replay old = *file;
  // Inputs and fingerprints stay in place, so the null result comes from the missing set-up alone.
  old.setup.clear();
  EXPECT_EQ(FightScene::replaying(old), nullptr);
  GameSettings::reset();
}

}  // namespace
