/*
 * Covers the match settings: mode, characters, palettes, stage and the arcade run. They are static
 * fields shared by the whole process, so the fixture resets them around each test. Values are
 * guarded twice: the setters correct what they are given, and the readers correct fields written
 * directly. The tests go through both paths.
 */
#include "game/core/game_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/rng.h"
#include "engine/os/os.h"
#include "game/core/pref.h"

using game::GameSettings;
using Mode = GameSettings::Mode;

namespace {
struct GameSettingsTest : ::testing::Test {
  void SetUp() override { GameSettings::reset(); }
  // Also undoes what a test changed outside GameSettings: the arguments, the phone feature and the
  // remembered mobile answer. Left in place, these would turn the touch interface on in later
  // tests.
  void TearDown() override {
    GameSettings::reset();
    eng::os::set_args({});
    eng::os::set_feature("phone", false);
    game::Pref::forget_mobile();
  }
};
}  // namespace

// A stage of -1 means none was chosen, and the mode then decides: 1 for training, 0 for arcade and
// versus. A chosen stage wins in every mode, including 0 in training.
TEST_F(GameSettingsTest, StageIndexByMode) {
  struct Case {
    Mode mode;
    int stage;
    int expected;
  };
  // Out of range, 7 is lowered to the last stage, 2, while -9 counts as no choice and so gives
  // training its own default.
  const Case cases[] = {
      {Mode::TRAINING, -1, 1}, {Mode::ARCADE, -1, 0}, {Mode::VERSUS, -1, 0},
      {Mode::TRAINING, 2, 2},  {Mode::ARCADE, 2, 2},  {Mode::VERSUS, 2, 2},
      {Mode::TRAINING, 0, 0},
      // A bad raw write never indexes past the table.
      {Mode::VERSUS, 7, 2},    {Mode::TRAINING, -9, 1},
  };
  for (const auto& c : cases) {
    GameSettings::mode = c.mode;
    GameSettings::stage = c.stage;
    EXPECT_EQ(GameSettings::stage_index(), c.expected) << static_cast<int>(c.mode) << " stage " << c.stage;
    EXPECT_STREQ(GameSettings::stage_entry().scene, GameSettings::STAGES[static_cast<std::size_t>(c.expected)].scene);
  }
}

// Training goes straight to the fight; the two other modes pass through the versus screen first.
TEST_F(GameSettingsTest, FightSceneAndTraining) {
  GameSettings::mode = Mode::TRAINING;
  EXPECT_TRUE(GameSettings::is_training());
  EXPECT_EQ(GameSettings::fight_scene(), "scenes/main");
  for (Mode m : {Mode::ARCADE, Mode::VERSUS}) {
    GameSettings::mode = m;
    EXPECT_FALSE(GameSettings::is_training());
    EXPECT_EQ(GameSettings::fight_scene(), "scenes/vs_screen");
  }
}

TEST_F(GameSettingsTest, TouchUiFollowsArgumentAndMobile) {
  eng::os::set_args({"--login"});
  EXPECT_FALSE(GameSettings::touch_ui());
  eng::os::set_args({"--login", "touch"});
  EXPECT_TRUE(GameSettings::touch_ui());  // evaluated on every call
  // The whole argument must match, so a word that merely starts with "touch" does not count. It
  // also stays set below, which leaves the phone feature as the only reason for the last answer.
  eng::os::set_args({"touchy"});
  EXPECT_FALSE(GameSettings::touch_ui());
  eng::os::set_feature("phone", true);
  // The mobile answer is remembered, so it has to be dropped before the new feature is seen.
  game::Pref::forget_mobile();
  EXPECT_TRUE(GameSettings::touch_ui());
}

// Both players start with the same character but different palettes, 0 and 1.
TEST_F(GameSettingsTest, DefaultsAndTables) {
  EXPECT_EQ(GameSettings::mode, Mode::VERSUS);
  EXPECT_EQ(GameSettings::p1_char, "korbelam");
  EXPECT_EQ(GameSettings::p2_char, "korbelam");
  EXPECT_EQ(GameSettings::p1_palette, 0);
  EXPECT_EQ(GameSettings::p2_palette, 1);
  EXPECT_EQ(GameSettings::stage, -1);
  EXPECT_STREQ(GameSettings::STAGES[1].name, "SALLE D'ENTRAÎNEMENT");
  EXPECT_STREQ(GameSettings::STAGES[2].tag, "Orage · ambiance sombre");
  EXPECT_STREQ(GameSettings::STAGES[0].preview, "assets/stages/savane/preview.webp");
}

// For each playable character, a run holds all the others once, in shuffled order, and then the
// character itself.
TEST_F(GameSettingsTest, ArcadeOpponentsForEachFirstPick) {
  for (const char* pick : GameSettings::PLAYABLE) {
    std::set<std::vector<std::string>> orders;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
      eng::Rng rng(seed);
      const auto list = GameSettings::arcade_opponents_for(pick, rng);
      ASSERT_EQ(list.size(), static_cast<std::size_t>(GameSettings::ARCADE_STAGES)) << pick;
      EXPECT_EQ(list.back(), pick) << "the player's own key closes the run";
      std::vector<std::string> others(list.begin(), list.end() - 1);
      std::vector<std::string> expected;
      for (const char* k : GameSettings::PLAYABLE)
        if (std::string(k) != pick) expected.emplace_back(k);
      // Sorting both lists compares the contents without the order, so a missing or repeated
      // opponent shows. The unsorted list is what goes into the set of orders.
      std::vector<std::string> sorted = others;
      std::sort(sorted.begin(), sorted.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(sorted, expected) << pick;
      orders.insert(others);
    }
    // More than three different orders over 40 seeds is a loose bound: it catches a fixed order
    // without depending on exact shuffles.
    EXPECT_GT(orders.size(), 3u) << "the order is shuffled for " << pick;
  }
  // The same seed gives the same run.
  eng::Rng a(99), b(99);
  // Two generators are needed because a shuffle advances the one it uses; a shared one would start
  // the second run from another state.
  EXPECT_EQ(GameSettings::arcade_opponents_for("samilore", a), GameSettings::arcade_opponents_for("samilore", b));
}

// Unknown characters fall back to the default, and the match is case-sensitive. Numbers are
// clamped instead: palettes to 0..4, stages to -1..2.
TEST_F(GameSettingsTest, ValidatedWritesFromOutside) {
  struct CharCase {
    const char* in;
    const char* out;
  };
  const CharCase chars[] = {{"samilore", "samilore"}, {"marekoba", "marekoba"}, {"", "korbelam"},
                            {"pelunari", "korbelam"}, {"../../etc/passwd", "korbelam"}, {"KORBELAM", "korbelam"}};
  for (const auto& c : chars) {
    GameSettings::set_p1_char(c.in);
    GameSettings::set_p2_char(c.in);
    EXPECT_EQ(GameSettings::p1_char, c.out) << c.in;
    EXPECT_EQ(GameSettings::p2_char, c.out) << c.in;
  }
  struct NumCase {
    long long in;
    int palette;
    int stage;
  };
  // 1 << 40 has 32 zero low bits. Narrowing it to int before clamping would give palette 0 where 4
  // is expected, so the setters must clamp the wide value.
  const NumCase nums[] = {{-5, 0, -1}, {-1, 0, -1}, {0, 0, 0}, {2, 2, 2}, {4, 4, 2}, {5, 4, 2},
                          {1LL << 40, 4, 2}, {-(1LL << 40), 0, -1}};
  for (const auto& c : nums) {
    GameSettings::set_p1_palette(c.in);
    GameSettings::set_p2_palette(c.in);
    GameSettings::set_stage(c.in);
    EXPECT_EQ(GameSettings::p1_palette, c.palette) << c.in;
    EXPECT_EQ(GameSettings::p2_palette, c.palette) << c.in;
    EXPECT_EQ(GameSettings::stage, c.stage) << c.in;
  }
  // Readers clamp raw writes too.
  GameSettings::p2_char = "x/y";
  // Written straight to the fields, past the setters; only the readers below correct the values.
  GameSettings::p1_palette = 99;
  EXPECT_EQ(GameSettings::p2_key(), "korbelam");
  EXPECT_EQ(GameSettings::p1_palette_index(), 4);
}
