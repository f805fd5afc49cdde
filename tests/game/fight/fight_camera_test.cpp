// The fight camera against its rules: target zoom, focus priority, hit feedback, the clamp
// rule when a stage is smaller than the view, and the knockout slow motion on the tree's scale.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/scene_tree.h"
#include "game/core/pref.h"
#include "game/fight/fight_camera.h"
#include "game/fight/stage.h"
#include "tests/game/core/settings_fixture.h"

namespace {

using game::FightCamera;
using game::CameraSubject;

// `position` is the feet and the hurtbox hangs upward from it: -320 gives {-60, -320, 120, 320},
// ending at the feet. A `box_top` of 0 or more gives an empty box while `hurtbox_height` stays
// 320.
CameraSubject fighter(int side, float x, float y = 950, float box_top = -320, int height = 0) {
  CameraSubject f;
  f.side = side;
  f.position = {x, y};
  f.height = height;
  f.facing = side == 1 ? 1 : -1;
  f.hurtbox = box_top < 0 ? eng::Rect2{-60, box_top, 120, -box_top} : eng::Rect2{};
  f.hurtbox_height = 320;
  return f;
}

struct Rig {
  eng::SceneTree tree;
  eng::Camera2D camera;
  game::Stage stage;
  // Milliseconds. Only a test moves this on, `frames` does not, so knockout time and frame time
  // are controlled separately.
  std::int64_t now = 1000;
  // Declared last so it is destroyed first: its destructor may still write the tree's time scale.
  // The clock captures `this`, so a Rig must stay where it was built.
  std::unique_ptr<FightCamera> cam;

  Rig() {
    stage.cover_top = -300;
    stage.cover_bottom = 1300;
    camera.set_position({1300, 540});
    cam = std::make_unique<FightCamera>(camera, stage, &tree);
    cam->clock = [this] { return now; };
  }
  void frames(const std::vector<CameraSubject>& fs, int n, const CameraSubject* star = nullptr,
              const CameraSubject* presenter = nullptr) {
    // The step is scaled as the tree would scale it, and the scale is read again for each update,
    // so a slow motion that ends midway gives full steps from the next one.
    for (int i = 0; i < n; ++i) cam->update(fs, star, 1.0 / 60 * tree.time_scale(), presenter);
  }
};

TEST(FightCamera, TargetZoomByGapAndHeight) {
  // Zoom falls in a straight line from 1.14 at gap 320 to 1.0 at 1300: 810 is halfway, so 1.07.
  // Height takes it down the same way, reaching 1.0 at 220.
  struct Case {
    double gap, top, zoom;
  } cases[] = {{0, 0, 1.14},   {320, 0, 1.14},  {810, 0, 1.07},  {1300, 0, 1.0},
               {2000, 0, 1.0}, {320, 110, 1.07}, {320, 220, 1.0}, {320, 500, 1.0}};
  for (const Case& c : cases)
    EXPECT_NEAR(FightCamera::base_target(c.gap, c.top), c.zoom, 1e-9) << "gap " << c.gap << " height " << c.top;
}

TEST(FightCamera, HeadRoomCapsAndMinZoomFloors) {
  // The fighters stand 810 apart, so the gap asks for 1.07. A box top of -900 puts the head at y
  // 50; with 110 of room above it the view spans -60 to 1050, giving 1080 / 1110, about 0.973. At
  // -1500 the same sum gives about 0.63, which the floor lifts to 0.85.
  struct Case {
    float box_top;
    double zoom;
  } cases[] = {
      {-320, 1.07},                        // room to spare: the gap decides
      {-900, 1080.0 / (1050 - (50 - 110))},  // the highest head caps the zoom
      {-1500, 0.85},                       // never wider than the stage's min_zoom
      {0, 1.07},                           // no hurtbox counts 560 tall: still room
  };
  for (const Case& c : cases) {
    Rig r;
    r.frames({fighter(1, 900, 950, c.box_top), fighter(2, 1710, 950, c.box_top)}, 1);
    EXPECT_NEAR(r.cam->last_target(), c.zoom, 1e-6) << "hurtbox top " << c.box_top;
  }
}

TEST(FightCamera, FocusShotsByPriorityAndUncapped) {
  Rig r;
  const float tall = -1500;  // would cap the framing, not a focus shot
  const std::vector<CameraSubject> fs{fighter(1, 900, 950, tall), fighter(2, 1300, 950, tall)};
  CameraSubject star = fs[0];
  star.super_freeze = 20;
  const CameraSubject presenter = fs[1];
  // All three focus shots are now wanted at once; the steps below take them away one by one,
  // highest priority first.
  r.cam->ko(fs[1]);
  r.frames(fs, 1, &star, &presenter);
  EXPECT_DOUBLE_EQ(r.cam->last_target(), 1.55) << "the super freeze wins over the knockout and the intro";
  EXPECT_DOUBLE_EQ(r.cam->last_weight(), 1.0);
  // The star is still passed in, so it is the freeze count and not the pointer that claims the
  // shot.
  star.super_freeze = 0;
  r.frames(fs, 1, &star, &presenter);
  EXPECT_DOUBLE_EQ(r.cam->last_target(), 1.3) << "then the knockout";
  EXPECT_DOUBLE_EQ(r.cam->last_weight(), 0.8);
  // The knockout began at 1000 and lasts 900 ms, so at exactly 1900 it is already over.
  r.now += 900;
  r.frames(fs, 1, &star, &presenter);
  EXPECT_DOUBLE_EQ(r.cam->last_target(), 1.4) << "then the intro presenter";
  r.frames(fs, 1);
  EXPECT_FLOAT_EQ(static_cast<float>(r.cam->last_target()), 0.85f) << "else the two-fighter framing, capped and floored";
  EXPECT_DOUBLE_EQ(r.cam->last_weight(), 0.0);
}

TEST(FightCamera, ImpactSetsShakePunchAndKick) {
  // A block keeps half the trauma of the same hit and drops punch and kick. Power 7 acts as 3.
  // Facing mirrors only the sideways part of the kick, and facing 0 removes the kick altogether.
  struct Case {
    int power;
    bool blocked;
    int facing;
    double trauma, punch;
    eng::Vec2 kick;
  } cases[] = {
      {3, true, 1, 0.5, 0, {0, 0}},
      {3, false, 1, 1.0, 0.125, {48, -12}},
      {3, false, -1, 1.0, 0.125, {-48, -12}},
      {7, false, 1, 1.0, 0.125, {48, -12}},
      {-1, false, 1, 0.34, 0.012, {8, -2}},
      {2, false, 0, 0.85, 0.075, {0, 0}},
  };
  for (const Case& c : cases) {
    Rig r;
    r.cam->impact({700, 600}, c.power, c.blocked, c.facing);
    EXPECT_DOUBLE_EQ(r.cam->trauma(), c.trauma) << "power " << c.power;
    EXPECT_DOUBLE_EQ(r.cam->punch(), c.punch) << "power " << c.power;
    EXPECT_EQ(r.cam->kick(), c.kick) << "power " << c.power;
  }
  // Hits never add up, and a weaker one keeps a stronger punch still decaying.
  Rig r;
  // No update runs between these hits, so nothing decays: the values stay those of the strongest
  // hit, and the punch point stays with it instead of moving to the later ones.
  r.cam->impact({100, 100}, 2, false, 1);
  r.cam->impact({900, 900}, 0, false, 1);
  r.cam->impact({900, 900}, 0, false, 1);
  EXPECT_DOUBLE_EQ(r.cam->trauma(), 0.85);
  EXPECT_DOUBLE_EQ(r.cam->punch(), 0.075);
  EXPECT_EQ(r.cam->punch_point(), (eng::Vec2{100, 100}));
}

TEST(FightCamera, ClampRuleWithLowAboveHigh) {
  // The low bound is tested first, then the high one. With 10..0, 5 is below the low bound and
  // gives 10, while 10 is not below it but is above the high bound and gives 0. `std::clamp` is
  // undefined for such a range.
  struct Case {
    double v, lo, hi, want;
  } cases[] = {{5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {5, 10, 0, 10}, {50, 10, 0, 0}, {10, 10, 0, 0}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(FightCamera::clamp_lo_first(c.v, c.lo, c.hi), c.want) << c.v << " in " << c.lo << ".." << c.hi;

  // A stage lower than the widest view: the view is held to the top of the cover.
  Rig r;
  // Changed after the camera was built, so the camera has to read the stage's cover at each update
  // rather than keep a copy.
  r.stage.cover_top = 0;
  r.stage.cover_bottom = 1080;
  r.frames({fighter(1, 600, 950, -1500), fighter(2, 2000, 950, -1500)}, 120);
  ASSERT_NEAR(r.cam->zoom(), 0.85, 1e-3);
  // At 0.85 the view is about 1271 tall against a cover of 1080. The centre's low bound is about
  // 635 and its high bound about 445; the low one wins and the view's top sits at y 0.
  EXPECT_FLOAT_EQ(r.camera.position().y, static_cast<float>(540 / r.cam->zoom()));
}

TEST(FightCamera, FloorLineKeepsItsScreenRow) {
  Rig r;
  for (float gap : {320.0f, 810.0f, 1300.0f}) {
    // The one camera eases on from the previous gap; 240 frames let it settle at 1.14, 1.07 and
    // 1.0 in turn.
    r.frames({fighter(1, 1300 - gap / 2), fighter(2, 1300 + gap / 2)}, 240);
    EXPECT_NEAR(r.camera.world_to_screen({1300, 950}).y, 950, 0.5) << "gap " << gap;
  }
}

TEST(FightCamera, KnockoutSlowMotionEndsOnFirstUpdateAfterItsRealTime) {
  Rig r;
  const std::vector<CameraSubject> fs{fighter(1, 1000), fighter(2, 1500)};
  r.cam->ko(fs[1]);
  EXPECT_DOUBLE_EQ(r.tree.time_scale(), 0.3);
  EXPECT_DOUBLE_EQ(r.cam->trauma(), 1.0);
  // The first knockout would end at 1900. The second, at 1500, moves the end to 2400, so 2399 is
  // still slow and 2400 is not.
  r.now += 500;
  r.cam->ko(fs[1]);  // a second knockout restarts the 0.9 s
  r.now += 899;
  r.frames(fs, 1);
  EXPECT_DOUBLE_EQ(r.tree.time_scale(), 0.3);
  EXPECT_DOUBLE_EQ(r.cam->last_target(), 1.3);
  r.now += 1;
  r.frames(fs, 1);
  EXPECT_EQ(r.tree.time_scale(), 1.0);
  EXPECT_EQ(r.cam->ko_until(), 0);
  EXPECT_LT(r.cam->last_target(), 1.3) << "the slow motion's end also ends the knockout focus";
}

TEST(FightCamera, DestroyedDuringSlowMotionRestoresTimeScale) {
  eng::SceneTree tree;
  eng::Camera2D camera;
  game::Stage stage;
  {
    FightCamera cam(camera, stage, &tree);
    // The camera's inner scope closes before the tree's, so the destructor still has a live tree
    // to restore.
    cam.ko(CameraSubject{});
    EXPECT_DOUBLE_EQ(tree.time_scale(), 0.3);
  }
  EXPECT_EQ(tree.time_scale(), 1.0);
  // Without a slow motion of its own it leaves the scale alone (the developer's slow motion).
  tree.set_time_scale(0.25);
  { FightCamera cam(camera, stage, &tree); }
  EXPECT_EQ(tree.time_scale(), 0.25);
}

TEST(FightCamera, EasesOnRealTimeDuringSlowMotion) {
  Rig a, b;
  const std::vector<CameraSubject> fs{fighter(1, 1140), fighter(2, 1460)};
  b.tree.set_time_scale(0.3);
  a.cam->update(fs, nullptr, 1.0 / 60, nullptr);
  b.cam->update(fs, nullptr, 0.3 / 60, nullptr);
  EXPECT_NEAR(a.cam->zoom(), b.cam->zoom(), 1e-9);
  // One step from zoom 1.0 toward the 1.14 of a 320 gap covers 1 - exp(-14/60), about 21% of the
  // way, giving roughly 1.029.
  EXPECT_NEAR(a.cam->zoom(), 1.0 + 0.14 * (1 - std::exp(-14.0 / 60)), 1e-9);
}

struct ShakeSetting : test_util::SettingsFixture {};

TEST_F(ShakeSetting, ZeroStopsShakeAndKickButNotThePunch) {
  start();
  game::Pref::set_value("shake", 0.0);
  Rig r;
  const std::vector<CameraSubject> fs{fighter(1, 1140), fighter(2, 1460)};
  // Settles the framing at 1.14 first, so that anything above it after the hit can only be the
  // punch.
  r.frames(fs, 60);
  r.cam->impact({1300, 700}, 3, false, 1);
  r.frames(fs, 1);
  EXPECT_EQ(r.camera.position(), r.cam->pos()) << "no shake, no kick";
  EXPECT_GT(r.cam->last_target(), 1.14) << "the zoom punch still plays";
  // The same camera must follow the new value, so the setting cannot be cached at construction.
  game::Pref::set_value("shake", 1.0);
  r.cam->impact({1300, 700}, 3, false, 1);
  r.frames(fs, 1);
  EXPECT_NE(r.camera.position(), r.cam->pos());
}

TEST(FightCamera, ViewNeverLeavesTheStage) {
  Rig r;
  // A fixed seed keeps the run repeatable, so a reported frame number can be reached again.
  eng::Rng rng(5);
  for (int i = 0; i < 3000; ++i) {
    const auto x1 = static_cast<float>(rng.randf_range(0, 2600)), x2 = static_cast<float>(rng.randf_range(0, 2600));
    const auto top = static_cast<float>(rng.randf_range(-1400, -100));
    std::vector<CameraSubject> fs{fighter(1, x1, 950, top, 0), fighter(2, x2, static_cast<float>(rng.randf_range(500, 950)), top, 300)};
    if (i % 7 == 0) r.cam->impact(fs[0].position, 3, false, rng.randf() < 0.5 ? 1 : -1);
    CameraSubject star = fs[0];
    // Freeze and presenter shots run on cycles of 50 and 90 frames, so they start, end and overlap
    // at changing moments, with hits every 7 frames on top.
    star.super_freeze = i % 50 < 10 ? 5 : 0;
    r.cam->update(fs, &star, 1.0 / 60, i % 90 < 20 ? &fs[1] : nullptr);
    // The final camera position, shake and kick included, not the `pos()` they are added to. Even
    // at 0.85 the view is about 2259 by 1271, which fits the 2600 by 1600 stage, so both bounds
    // can hold on each axis.
    const eng::Vec2 c = r.camera.position();
    const auto half_w = static_cast<float>(960 / r.cam->zoom()), half_h = static_cast<float>(540 / r.cam->zoom());
    ASSERT_GE(c.x - half_w, -1e-3f) << "frame " << i;
    ASSERT_LE(c.x + half_w, 2600 + 1e-3f) << "frame " << i;
    ASSERT_GE(c.y - half_h, r.stage.cover_top - 1e-3f) << "frame " << i;
    ASSERT_LE(c.y + half_h, r.stage.cover_bottom + 1e-3f) << "frame " << i;
  }
}

}  // namespace
