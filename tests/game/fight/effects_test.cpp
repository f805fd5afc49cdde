// Hit and dust effects: burst counts by quality, tints and lives, placement and mirroring, the
// sprite-sheet playback ending, and the contract of the generated sheets.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/scene_tree.h"
#include "engine/io/resources.h"
#include "engine/render/image.h"
#include "game/fight/ground_dust.h"
#include "game/fight/hit_spark.h"
#include "game/fight/impact_fx.h"
#include "game/fight/run_dust.h"
#include "leg_res_dir.h"

namespace {

using game::ImpactFx;

// Tests may run alone or in any order within one process, so each one that needs sheets calls
// this, and only the first call initialises the resources.
void init_res() {
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
}

TEST(ImpactFx, CountsByQualityAsWritten) {
  struct Case {
    int power, quality;
    bool blocked;
    int streaks, sparks;
  } cases[] = {{3, 2, false, 21, 19}, {3, 0, false, 7, 6}, {3, 2, true, 12, 19}, {0, 0, false, 2, 1},
               {2, 1, false, 11, 9},  {1, 1, true, 4, 6},  {9, 5, false, 21, 19}, {-2, -1, false, 2, 1}};
  // One generator runs through all the cases, so the expected counts must not depend on the random
  // draws.
  eng::Rng rng(1);
  for (const Case& c : cases) {
    ImpactFx fx;
    fx.kind = c.blocked ? ImpactFx::Kind::BLOCK : ImpactFx::Kind::HIT;
    // Power is clamped here, before build, so 9 is tested as 3 and -2 as 0. Quality goes in raw: 5
    // must give the same counts as 2, and -1 the same as 0.
    fx.power = std::clamp(c.power, 0, 3);
    fx.build(rng, c.quality);
    EXPECT_EQ(static_cast<int>(fx.streaks.size()), c.streaks) << "power " << c.power << " quality " << c.quality;
    EXPECT_EQ(static_cast<int>(fx.sparks.size()), c.sparks) << "power " << c.power << " quality " << c.quality;
  }
}

TEST(ImpactFx, TintAndLifeByKindAndPower) {
  eng::Rng rng(2);
  ImpactFx hit0, hit3, block;
  hit3.power = block.power = 3;
  block.kind = ImpactFx::Kind::BLOCK;
  // Kind and power have to be set before build, which derives tint and life from them. The
  // untouched hit0 must come out as a power 0 hit.
  for (ImpactFx* f : {&hit0, &hit3, &block}) f->build(rng, 2);
  EXPECT_DOUBLE_EQ(hit0.life, 0.32);
  // This comes to 0.5 s, the life the playback test also expects of a blocked burst at power 3.
  EXPECT_DOUBLE_EQ(hit3.life, 0.32 + 0.06 * 3);
  EXPECT_EQ(hit0.tint, (eng::Color{1.0f, 0.95f, 0.75f}));
  EXPECT_EQ(hit3.tint, (eng::Color{1.0f, 0.55f, 0.25f}));
  EXPECT_EQ(block.tint, (eng::Color{0.6f, 0.85f, 1.0f}));
}

// Half the sparks aim up for either facing; the facing only biases the velocity. Aimed at
// -pi/2 * facing, a right-hand attacker's sparks would spray into the floor.
TEST(ImpactFx, SparksAimUpForBothFacings) {
  for (int facing : {1, -1}) {
    // Reseeding for each facing gives both the same random sequence and makes the averages
    // repeatable. At 19 sparks a burst, 200 bursts average 3800 sparks.
    eng::Rng rng(3);
    double vx = 0, vy = 0;
    int n = 0;
    for (int i = 0; i < 200; ++i) {
      ImpactFx fx;
      fx.power = 3;
      fx.facing = facing;
      fx.build(rng, 2);
      for (const auto& s : fx.sparks) {
        vx += s.velocity.x;
        vy += s.velocity.y;
        ++n;
      }
    }
    vx /= n;
    vy /= n;
    // Aimed half: about -0.58 of a mean speed of 1.55 x 440 upward; then the -120 bias.
    EXPECT_LT(vy, -150) << "facing " << facing;
    // Aiming should add almost nothing sideways, which leaves the 120 bias with the sign of the
    // facing.
    EXPECT_NEAR(vx, 120.0 * facing, 40) << "facing " << facing;
  }
}

TEST(HitSpark, SizeMirrorAndBlockedTint) {
  init_res();
  struct Case {
    int strength;
    bool blocked;
    int facing;
    float size;
  } cases[] = {{0, false, 1, 0.55f}, {3, false, -1, 1.35f}, {7, false, 1, 1.35f}, {2, true, -1, 1.05f * 0.65f}};
  // Strength 7 must give the size of strength 3, and a block shrinks the spark: 1.05 x 0.65 =
  // 0.6825 at strength 2. Facing -1 negates the x scale only, giving (-1.35, 1.35) at strength 3.
  for (const Case& c : cases) {
    game::HitSpark s;
    s.setup({400, 500}, c.strength, c.blocked, c.facing);
    EXPECT_FLOAT_EQ(s.scale().x, c.size * static_cast<float>(c.facing));
    EXPECT_FLOAT_EQ(s.scale().y, c.size);
    EXPECT_EQ(s.self_modulate(), c.blocked ? game::HitSpark::BLOCK_COLOR : eng::colors::WHITE);
    // The rotation is only bounded, to 20 degrees either way; the small slack absorbs float
    // rounding.
    EXPECT_LE(std::abs(s.rotation()), 20 * M_PI / 180 + 1e-6);
    EXPECT_EQ(s.z_index(), 30);
    EXPECT_EQ(s.position(), (eng::Vec2{400, 500}));
  }
}

TEST(Dust, PlacementMirroringAndDrawOrder) {
  init_res();
  // The parent is in no scene tree, so no frame runs and the values read below are those set by
  // spawn.
  eng::Node parent;
  auto* g = game::GroundDust::spawn(parent, {500, 950}, 1.4f);
  EXPECT_EQ(g->position(), (eng::Vec2{500, 954}));
  EXPECT_EQ(g->scale(), (eng::Vec2{1.4f, 1.4f}));
  EXPECT_FLOAT_EQ(g->self_modulate().a, 0.92f);
  EXPECT_EQ(g->z_index(), 8);
  for (int facing : {1, -1}) {
    auto* r = game::RunDust::spawn(parent, {500, 950}, facing, 0.95f);
    // With the feet at x 500 the puff lands at 478 for facing 1 and at 522 for facing -1.
    EXPECT_EQ(r->position(), (eng::Vec2{500.0f - 22.0f * static_cast<float>(facing), 956})) << "behind the feet";
    EXPECT_EQ(r->scale(), (eng::Vec2{0.95f * static_cast<float>(facing), 0.95f}));
    EXPECT_FLOAT_EQ(r->self_modulate().a, 0.9f);
    EXPECT_EQ(r->z_index(), 9);
  }
  // The anchor is the cloud's foot point: the cell is placed so that it lands on the position.
  EXPECT_EQ(g->offset(), -game::GroundDust::ANCHOR);
  // The offset is measured from the cell's top left corner. Centring would shift the picture by
  // half a cell and take the anchor off the position.
  EXPECT_FALSE(g->centered());
}

// Each effect removes itself when its last cell has played (before drawing past it), and
// the burst when its life is over.
TEST(Effects, PlayOnceAndRemoveThemselves) {
  init_res();
  // Lives are in seconds. For the sheets they follow from cells over playback rate: 8 cells at 30
  // a second last about 0.27 s, 12 at 26 about 0.46 s.
  struct Case {
    const char* what;
    double life;
    std::function<eng::Node*(eng::Node&)> make;
  };
  const Case cases[] = {
      {"spark", 8 / 30.0, [](eng::Node& p) { auto* s = p.add<game::HitSpark>(); s->setup({0, 0}, 1, false, 1); return static_cast<eng::Node*>(s); }},
      {"ground dust", 0.5, [](eng::Node& p) { return static_cast<eng::Node*>(game::GroundDust::spawn(p, {0, 0}, 1)); }},
      {"step puff", 12 / 26.0, [](eng::Node& p) { return static_cast<eng::Node*>(game::RunDust::spawn(p, {0, 0}, 1, 1)); }},
      {"burst power 0", 0.32, [](eng::Node& p) { return static_cast<eng::Node*>(ImpactFx::hit(p, {0, 0}, 0, false, 1)); }},
      {"burst power 3", 0.5, [](eng::Node& p) { return static_cast<eng::Node*>(ImpactFx::hit(p, {0, 0}, 3, true, -1)); }},
  };
  for (const Case& c : cases) {
    eng::SceneTree tree;
    auto root = std::make_unique<eng::Node>("World");
    // The raw pointer is taken before ownership moves into the tree, as root is empty afterwards.
    eng::Node* world = root.get();
    tree.change_scene_to(std::move(root));
    // The scene gets one step before the effect exists, so this step does not count towards the
    // measured life.
    tree.step_frames(1);
    c.make(*world);
    // Steps of 1/240 s are much shorter than a cell, so the two-step tolerance below is only about
    // 8 ms.
    const double dt = 1.0 / 240;
    double t = 0;
    // An effect that never removes itself leaves the loop at 2 s and then fails the life check.
    while (world->child_count() > 0 && t < 2) {
      auto* sheet = dynamic_cast<game::SheetEffect*>(world->child(0));
      // The cast gives null for a child that is not a sheet effect, which skips the cell check. A
      // node already queued for deletion is exempt too.
      if (sheet && !sheet->is_queued_for_deletion()) {
        ASSERT_LT(sheet->frame(), sheet->cells());
      }
      tree.frame(dt);
      t += dt;
    }
    EXPECT_NEAR(t, c.life, 2 * dt) << c.what;
  }
}

// The anchor's unit depends on the cell size: pixels within the cell when a size is given, a
// fraction of the cell when it is 0.
struct SheetSpec {
  const char* path;
  int columns, rows, cell_w, cell_h;  // 0: any size
  float anchor_x, anchor_y;
};

// The generated sheets hold the stated grids, and their pictures sit where the anchors say.
TEST(EffectSheets, GridsAndAnchors) {
  init_res();
  const SheetSpec specs[] = {{"assets/fx/hit_spark.png", 8, 1, 0, 0, 0.5f, 0.5f},
                             {"assets/fx/ground_dust.png", 6, 2, 385, 313, 192, 313},
                             {"assets/fx/run_dust.png", 12, 1, 334, 168, 269, 159}};
  for (const SheetSpec& s : specs) {
    const auto bytes = eng::res::read_bytes(s.path);
    ASSERT_TRUE(bytes) << s.path;
    const eng::Image img = eng::Image::decode(*bytes);
    ASSERT_GT(img.width, 0) << s.path;
    // The width must divide exactly, or the integer division below would make the cells drift
    // across the sheet.
    ASSERT_EQ(img.width % s.columns, 0) << s.path;
    ASSERT_EQ(img.height % s.rows, 0) << s.path;
    const int cw = img.width / s.columns, ch = img.height / s.rows;
    if (s.cell_w) {
      EXPECT_EQ(cw, s.cell_w) << s.path;
      EXPECT_EQ(ch, s.cell_h) << s.path;
    }
    const float ax = s.cell_w ? s.anchor_x : static_cast<float>(cw) * s.anchor_x, ay = s.cell_w ? s.anchor_y : static_cast<float>(ch) * s.anchor_y;
    double first = 0, middle = 0, last = 0;
    for (int cell = 0; cell < s.columns * s.rows; ++cell) {
      // Cells run row by row. In the ground dust sheet, cell 7 is column 1 of row 1, so it starts
      // at (385, 313).
      const int x0 = (cell % s.columns) * cw, y0 = (cell / s.columns) * ch;
      double sum = 0, sx = 0, sy = 0;
      for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
          // Alpha, the fourth channel, is the weight, so transparent pixels do not pull on the
          // centre.
          const double a = img.at(x0 + x, y0 + y)[3] / 255.0;
          sum += a;
          sx += a * x;
          sy += a * y;
        }
      // This also protects the division below, since a fully transparent cell has no centre.
      ASSERT_GT(sum, 0) << s.path << " cell " << cell << " is empty";
      const double mx = sx / sum, my = sy / sum;
      if (std::string(s.path).find("hit_spark") != std::string::npos) {
        EXPECT_NEAR(mx, ax, cw * 0.05) << "spark centred, cell " << cell;
        EXPECT_NEAR(my, ay, ch * 0.05) << "spark centred, cell " << cell;
      } else if (std::string(s.path).find("ground_dust") != std::string::npos) {
        EXPECT_NEAR(mx, ax, cw * 0.05) << "cloud symmetric about its foot, cell " << cell;
        // Image y grows downwards, so above means a smaller y. The anchor's 313 is the full cell
        // height, the bottom edge.
        EXPECT_LT(my, ay) << "cloud above its foot, cell " << cell;
      } else {
        // The sheet is drawn for facing 1, with the puff to the left of the foot; RunDust's
        // negative x scale mirrors it for the other side.
        EXPECT_LT(mx, ax) << "puff trails left of the foot, cell " << cell;
        EXPECT_LT(my, ay) << "puff above the foot, cell " << cell;
      }
      if (cell == 0) first = sum;
      if (cell == s.columns * s.rows / 2) middle = sum;
      last = sum;
    }
    // The end is compared with the middle cell, index 4 of 8 or 6 of 12, so a cloud may still grow
    // at the start.
    EXPECT_LT(last, middle) << s.path << " fades out";
    EXPECT_GT(first, 0) << s.path;
  }
}

}  // namespace
