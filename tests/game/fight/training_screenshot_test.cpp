// The training overlay drawn on the offscreen driver: the measurements and input history over a
// fight, the menu, the trials list and the panel of a trial being demonstrated.
// LEG_KEEP_SHOT=1 keeps the pictures in the temporary folder to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/io/file_util.h"
#include "engine/render/image.h"
#include "fight_scene_rig.h"
#include "shot_util.h"
#include "game/fight/training_mode.h"

namespace {

std::string shot_path_(const std::string& name) { return shot::path("training", name); }
using shot::brightness;
using shot::share_near;

using fight_test::SceneRig;
using game::GameSettings;
using game::fight::TrainingMode;

TEST(TrainingScreenshots, MeasurementsMenuListAndTrialPanel) {
  std::string error;
  auto graphics = eng::Graphics::open_headless(1920, 1080, error);
  if (!graphics) GTEST_SKIP() << "no GL context: " << error;
  GameSettings::reset();
  GameSettings::mode = GameSettings::Mode::TRAINING;
  struct Restore {
    ~Restore() { GameSettings::reset(); }
  } restore;
  SceneRig rig(graphics.get());
  ASSERT_TRUE(rig.scene);
  auto* tm = rig.scene->find_as<TrainingMode>("TrainingMode");
  ASSERT_TRUE(tm);
  const game::fight::Fighter* target = rig.scene->opponent();
  // Walks in, then three light punches chained, again and again.
  rig.script(0, [target](std::int64_t tick, const game::fight::Fighter& f) -> std::string {
    if (std::abs(target->x - f.x) > 300) return "6";
    const std::int64_t t = tick % 60;
    return t == 0 || t == 6 || t == 12 ? "5 !lp" : "5";
  });

  // Free training: the combo counter, the advantage, the frame data and the input history.
  ASSERT_TRUE(rig.until([&] { return tm->measure.combo_hits() >= 2 && !tm->measure.advantage_text().empty(); }, 1200));
  const std::string free_shot = shot_path_("free");
  ASSERT_TRUE(rig.screenshot(free_shot));
  const eng::Image a = shot::read(free_shot);
  EXPECT_LT(brightness(a, {40, 600, 170, 150}), brightness(a, {240, 600, 170, 150}) - 20) << "the history panel";
  EXPECT_GT(share_near(a, {1500, 290, 360, 50}, 255, 209, 82, 50), 0.02) << "the combo counter in gold";

  // The menu over the paused fight.
  tm->open_menu(true);
  tm->cursor = 4;
  const std::string menu = shot_path_("menu");
  ASSERT_TRUE(rig.screenshot(menu));
  const eng::Image b = shot::read(menu);
  const eng::Rect2 box = TrainingMode::menu_box();
  EXPECT_GT(share_near(b, {box.x, box.y, box.w, 3}, 255, 209, 82, 50), 0.5) << "the gold border";

  // The trials list, whole on the screen.
  tm->list_open = true;
  tm->list_cursor = 3;
  const std::string list = shot_path_("list");
  ASSERT_TRUE(rig.screenshot(list));
  const eng::Image c = shot::read(list);
  const eng::Rect2 lb = TrainingMode::list_box();
  EXPECT_GT(share_near(c, {lb.x, lb.y + lb.h - 3, lb.w, 3}, 255, 209, 82, 50), 0.5) << "the bottom border shows";

  // A trial being demonstrated.
  tm->open_menu(false);
  tm->start_trial(5);
  tm->start_demo();
  ASSERT_TRUE(rig.until([&] { return tm->runner.trial_step >= 2; }, 600));
  const std::string panel = shot_path_("panel");
  ASSERT_TRUE(rig.screenshot(panel));
  const eng::Image d = shot::read(panel);
  EXPECT_LT(brightness(d, {300, 152, 400, 20}), brightness(a, {300, 152, 400, 20}) - 20) << "the panel's fill";
}

}  // namespace
