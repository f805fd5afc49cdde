// The arcade ladder drawn on the offscreen driver over real matches: the progress during a fight,
// the continue offer, the game over and the ending. LEG_KEEP_SHOT=1 keeps the pictures in the
// temporary folder to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/io/file_util.h"
#include "engine/render/image.h"
#include "fight_scene_rig.h"
#include "shot_util.h"
#include "game/fight/arcade_mode.h"

namespace {

// The pictures of this suite share the "arcade" tag. The fixture's shot method writes to this path
// and then reads the image back from it, so the checks run on the saved picture.
std::string shot_path_(const std::string& name) { return shot::path("arcade", name); }
using shot::brightness;
using shot::share_near;

using fight_test::SceneRig;
using game::GameSettings;
using game::fight::ArcadeMode;
using Screen = ArcadeMode::Screen;

// Plays the match out: `winner` punches, the other stands, and every round ends on the next hit.
bool play_match(SceneRig& rig, int winner) {
  auto& s = *rig.scene;
  rig.script(winner, [&s, winner](std::int64_t tick, const fight_test::Fighter& f) -> std::string {
    const fight_test::Fighter* other = winner == 0 ? s.opponent() : s.fighter();
    // The walk forward lasts while the gap is over 330. From 330 down the punch pattern on the
    // next line takes over.
    if (std::abs(other->x - f.x) > 330) return "6";
    // The button is held for ticks 0 to 5 of each 12 and released for 6 to 11, so every cycle is a
    // fresh press and not one long hold.
    return tick % 12 < 6 ? "mp" : "5";
  });
  rig.script(1 - winner, [](std::int64_t, const fight_test::Fighter&) -> std::string { return "5"; });
  fight_test::Fighter* loser = winner == 0 ? s.opponent() : s.fighter();
  return rig.until([&] {
    // Only health above 1 is lowered. The last point has to fall to a real hit, and a fighter
    // already at 0 is not lifted back to 1.
    if (loser->health > 1) loser->health = 1;
    return rig.saw(std::string("match_end ") + std::to_string(winner));
  }, 60 * 60);
}

struct ArcadeShots : ::testing::Test {
  void SetUp() override {
    std::string error;
    graphics = eng::Graphics::open_headless(1920, 1080, error);
    // Skipping in SetUp keeps the test body from running without a context. TearDown still runs
    // and resets the settings.
    if (!graphics) GTEST_SKIP() << "no GL context: " << error;
    GameSettings::reset();
    GameSettings::mode = GameSettings::Mode::ARCADE;
    GameSettings::p1_char = "samilore";
    // The list is indexed by the zero-based stage, so the tests pair stage 2 with korbelam and
    // stage 3 with samilore.
    GameSettings::arcade_opponents = {"dulvaran", "marekoba", "korbelam", "samilore"};
  }
  void TearDown() override { GameSettings::reset(); }
  ArcadeMode* overlay(SceneRig& rig) { return rig.scene->find_as<ArcadeMode>("ArcadeMode"); }
  eng::Image shot(SceneRig& rig, const std::string& name) {
    const std::string path = shot_path_(name);
    EXPECT_TRUE(rig.screenshot(path)) << name;
    return shot::read(path);
  }
  std::unique_ptr<eng::Graphics> graphics;
};

TEST_F(ArcadeShots, ProgressThenContinueThenGameOver) {
  GameSettings::arcade_stage = 2;
  GameSettings::p2_char = "korbelam";
  SceneRig rig(graphics.get());
  ASSERT_TRUE(rig.scene);
  ArcadeMode* o = overlay(rig);
  ASSERT_TRUE(o);
  ASSERT_TRUE(rig.until([&] { return rig.saw("fight_start"); }, 900));
  rig.frames(30);
  const eng::Image fight = shot(rig, "progress");
  EXPECT_GT(share_near(fight, {850, 162, 220, 40}, 255, 209, 82, 70), 0.05) << "gold markers under the timer";

  // Side 1 wins, so player 1 has lost the fight and the continue offer follows.
  ASSERT_TRUE(play_match(rig, 1));
  ASSERT_TRUE(rig.until([&] { return o->screen() == Screen::CONTINUE; }, 6 * 60));
  // Four seconds of the countdown pass here. The wait of up to seven seconds for the game over
  // then covers what is left of its ten.
  rig.frames(4 * 60);
  const eng::Image cont = shot(rig, "continue");
  EXPECT_GT(share_near(cont, {860, 400, 200, 30}, 255, 209, 82, 70), 0.05) << "the ring's gold arc at the top";
  // The same region of the fight picture is the yardstick, so the limit does not depend on how
  // bright the stage is.
  EXPECT_LT(brightness(cont, {0, 300, 300, 700}), 0.35 * brightness(fight, {0, 300, 300, 700}))
      << "the fight dimmed around the card";

  ASSERT_TRUE(rig.until([&] { return o->screen() == Screen::GAME_OVER; }, 7 * 60));
  rig.frames(20);
  const eng::Image over = shot(rig, "game_over");
  EXPECT_GT(share_near(over, {640, 370, 640, 100}, 255, 209, 82, 70), 0.1) << "GAME OVER in gold";
}

TEST_F(ArcadeShots, TheEnding) {
  // Stage 3 is the fourth and last fight, so a win leads to the ending and not to another VS
  // screen.
  GameSettings::arcade_stage = 3;
  GameSettings::p2_char = "samilore";
  SceneRig rig(graphics.get());
  ASSERT_TRUE(rig.scene);
  ArcadeMode* o = overlay(rig);
  ASSERT_TRUE(play_match(rig, 0));
  ASSERT_TRUE(rig.until([&] { return o->screen() == Screen::ENDING; }, 6 * 60));
  rig.frames(20);
  const eng::Image end = shot(rig, "ending");
  EXPECT_LT(share_near(end, {380, 300, 380, 480}, 0, 0, 0, 40), 0.9) << "the portrait at the left of the card";
}

}  // namespace
