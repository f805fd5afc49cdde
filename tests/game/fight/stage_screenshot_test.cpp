// The three stages drawn for real on the offscreen driver through the stage developer page:
// each at the widest zoom and close in, and the fortress in mid-flash, each with a spark, a
// burst and dust six frames after a hit. The shots are read back and checked where the page
// says things are. LEG_KEEP_SHOT=1 keeps them in the temporary folder to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/scene_tree.h"
#include "engine/io/file_util.h"
#include "engine/io/resources.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "game/dev/stage_demo.h"
#include "leg_res_dir.h"

namespace {

struct Shot {
  eng::Image image;
  eng::Vec2 hit;   // on screen
  eng::Vec2 feet;  // the first stand-in's feet, on screen
};

constexpr int FRAMES = game::StageDemo::FIRST_EFFECT_FRAME + 6;

Shot take(eng::Graphics& g, const game::StageDemo::Options& o, const std::string& name) {
  Shot s;
  const std::string path =
      (std::filesystem::temp_directory_path() / ("leg_stage_" + name + "_" + std::to_string(::getpid()) + ".png")).string();
  {
    eng::SceneTree tree;
    tree.change_scene_to(std::make_unique<game::StageDemo>(o), game::StageDemo::PATH);
    EXPECT_EQ(eng::run_screenshot(g, tree, FRAMES, path), 0);
    auto* demo = dynamic_cast<game::StageDemo*>(tree.current_scene());
    if (!demo) return s;
    // Where the hit and the feet were drawn: the camera as it stood for the last frame.
    for (std::size_t i = 0; i < demo->world()->child_count(); ++i) {
      auto* n = dynamic_cast<eng::Node2D*>(demo->world()->child(i));
      if (n && n->name() == "HitSpark") s.hit = demo->camera()->world_to_screen(n->position());
      if (n && n->name() == "Fighter1") s.feet = demo->camera()->world_to_screen(n->position());
    }
  }
  s.image = eng::Image::decode(eng::fs::read_file(path).value_or(""));
  if (!std::getenv("LEG_KEEP_SHOT")) std::filesystem::remove(path);
  return s;
}

double brightness(const eng::Image& img, eng::Vec2 at, int r) {
  double sum = 0;
  int n = 0;
  for (int y = static_cast<int>(at.y) - r; y <= static_cast<int>(at.y) + r; ++y)
    for (int x = static_cast<int>(at.x) - r; x <= static_cast<int>(at.x) + r; ++x)
      if (x >= 0 && y >= 0 && x < img.width && y < img.height) {
        const auto* p = img.at(x, y);
        sum += (p[0] + p[1] + p[2]) / 3.0;
        ++n;
      }
  return n ? sum / n : 0;
}

double mean(const eng::Image& img, int channel) {
  double sum = 0;
  for (int y = 0; y < img.height; y += 8)
    for (int x = 0; x < img.width; x += 8) sum += img.at(x, y)[channel];
  return sum / ((img.height / 8) * (img.width / 8));
}

TEST(StageScreenshots, EachStageAtBothZoomsAndTheFortressFlash) {
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  if (!eng::res::exists("scenes/stage_savane")) GTEST_SKIP() << "stages not generated";
  std::string error;
  auto graphics = eng::Graphics::open_headless(1920, 1080, error);
  if (!graphics) GTEST_SKIP() << "no GL context: " << error;
  for (const char* stage : {"savane", "dojo", "forteresse"})
    for (float zoom : {0.85f, 1.3f}) {
      const Shot s = take(*graphics, {stage, zoom, false}, std::string(stage) + "_" + std::to_string(zoom).substr(0, 4));
      ASSERT_EQ(s.image.width, 1920) << stage;
      // Every corner of the view shows the stage's art, not the clear colour.
      for (eng::Vec2 c : {eng::Vec2{2, 2}, eng::Vec2{1917, 2}, eng::Vec2{2, 1077}, eng::Vec2{1917, 1077}}) {
        const auto* p = s.image.at(static_cast<int>(c.x), static_cast<int>(c.y));
        EXPECT_GT(p[0] + p[1] + p[2], 8) << stage << " zoom " << zoom << " corner " << c.x << "," << c.y;
      }
      // The spark and burst light the hit point well above the scene around it.
      EXPECT_GT(brightness(s.image, s.hit, 6), 200) << stage << " zoom " << zoom;
      // The fighter stands on the floor: just below its feet is ground, lit by the dust.
      EXPECT_GT(brightness(s.image, s.feet + eng::Vec2{0, -20}, 4), brightness(s.image, s.feet + eng::Vec2{0, 90}, 4))
          << stage << " zoom " << zoom << ": dust at the feet";
    }
  const Shot calm = take(*graphics, {"forteresse", 0.85f, false}, "forteresse_calm");
  const Shot flash = take(*graphics, {"forteresse", 0.85f, true}, "forteresse_flash");
  ASSERT_EQ(flash.image.width, 1920);
  EXPECT_GT(mean(flash.image, 2), mean(calm.image, 2) + 40) << "the flash lights the whole view violet";
  EXPECT_GT(mean(flash.image, 0), mean(calm.image, 0) + 30);
  EXPECT_GT(mean(flash.image, 2), mean(flash.image, 1)) << "violet, not white";
}

}  // namespace
