// A real fight drawn on the offscreen driver at four moments: the intro, mid-round with a
// combo counter, a super's cut-in and the KO banner. LEG_KEEP_SHOT=1 keeps the pictures in the
// temporary folder to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/io/file_util.h"
#include "engine/render/image.h"
#include "fight_scene_rig.h"
#include "shot_util.h"
#include "game/fight/fight_hud.h"

namespace {

std::string shot_path_(const std::string& name) { return shot::path("fight", name); }
using shot::brightness;
double share_near(const eng::Image& img, eng::Rect2 r, int cr, int cg, int cb, int tol) {
  return shot::share_near(img, r, cr, cg, cb, tol, 3);
}

using fight_test::SceneRig;
using game::GameSettings;

TEST(FightSceneScreenshots, IntroComboCutinAndKo) {
  std::string error;
  auto graphics = eng::Graphics::open_headless(1920, 1080, error);
  if (!graphics) GTEST_SKIP() << "no GL context: " << error;
  GameSettings::reset();
  GameSettings::p2_char = "dulvaran";
  GameSettings::p2_palette = 2;
  // A standing opponent, so the scripted combo lands whatever the computer would guard.
  game::fight::FightScene::make_computer = [](const game::fight::ComputerSpec&) {
    return std::make_unique<game::fight::IdleController>();
  };
  struct Restore {
    ~Restore() { game::fight::FightScene::make_computer = nullptr; }
  } restore;
  SceneRig rig(graphics.get());
  ASSERT_TRUE(rig.scene);
  auto& s = *rig.scene;
  const game::fight::Fighter* target = s.opponent();
  rig.script(0, fight_test::walk_and_punch(target));

  // The intro: the presenter close up, no HUD.
  rig.frames(120);
  ASSERT_TRUE(s.fight().in_cutscene());
  const std::string intro = shot_path_("intro");
  ASSERT_TRUE(rig.screenshot(intro));
  const eng::Image a = shot::read(intro);
  ASSERT_EQ(a.width, 1920);
  EXPECT_LT(share_near(a, {150, 40, 700, 60}, 255, 200, 60, 60), 0.2) << "no life bar during the intro";

  // Mid-round: a combo of at least two hits on the counter.
  ASSERT_TRUE(rig.until([&] { return rig.saw("fight_start"); }, 900));
  ASSERT_TRUE(rig.until([&] { return s.fight_hud()->combo(0).hits >= 2 && s.fight_hud()->combo(0).t > 1.2; }, 900));
  const std::string combo = shot_path_("combo");
  ASSERT_TRUE(rig.screenshot(combo));
  const eng::Image b = shot::read(combo);
  EXPECT_GT(share_near(b, {180, 45, 600, 40}, 250, 190, 50, 70), 0.3) << "side 1's life gem is lit";
  EXPECT_GT(share_near(b, {70, 250, 300, 80}, 255, 209, 82, 60), 0.05) << "the combo counter in gold";

  // A super: a full meter and its motion; the cut-in crosses the screen during the freeze.
  s.fighter()->meter = s.fighter()->content().max_meter;
  int step = 0;
  const char* motion[] = {"2", "3", "6", "2", "3", "6 lp"};
  rig.script(0, [&](std::int64_t, const fight_test::Fighter&) -> std::string {
    const int i = step++ / 2;
    return i < 6 ? motion[i] : "5";
  });
  ASSERT_TRUE(rig.until([&] { return s.fighter()->in_super() && s.fighter()->super_freeze > 0; }, 120));
  rig.until([&] { return s.cutin()->modulate().a > 0.9f; }, 30);
  const std::string cut = shot_path_("cutin");
  ASSERT_TRUE(rig.screenshot(cut));
  const eng::Image c = shot::read(cut);
  EXPECT_TRUE(s.cutin()->visible());
  EXPECT_GT(s.dim_alpha(), 0.3);

  // The KO banner.
  ASSERT_TRUE(rig.until([&] { return !s.fighter()->in_super(); }, 600));
  rig.script(0, fight_test::walk_and_punch(target));
  s.opponent()->health = 1;
  ASSERT_TRUE(rig.until([&] { return rig.saw("ko 1"); }, 900));
  rig.frames(12);
  EXPECT_EQ(s.fight_hud()->banner(), "ko");
  const std::string ko = shot_path_("ko");
  ASSERT_TRUE(rig.screenshot(ko));
  const eng::Image d = shot::read(ko);
  EXPECT_GT(share_near(d, {560, 330, 800, 200}, 255, 209, 82, 90), 0.03) << "gold lettering of the banner";
  (void)c;
  GameSettings::reset();
}

}  // namespace
