// The drawn fighter: what its sprites show for the simulated state (headless), and a real
// picture of fighters in several states with their boxes on the offscreen driver.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/scene_tree.h"
#include "engine/io/file_util.h"
#include "engine/io/resources.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "game/fight/palette_material.h"
#include "game/fight/fight_rig.h"
#include "game/fight/fighter_view.h"
#include "leg_res_dir.h"

namespace fight_test {
namespace {

using game::fight::FighterView;

// The guard makes repeated calls harmless: the first test to need game content initialises the
// resources and later ones reuse them, so tests can run alone or in any order.
void use_resources() {
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
}

// Both pictures are checked through single pixels. The disc must be opaque black in the middle and
// clear in the corner.
TEST(FighterView, SharedPicturesAreADiscAndASoftDot) {
  eng::Image disc = FighterView::make_shadow_disc();
  ASSERT_EQ(disc.width, 128);
  EXPECT_FLOAT_EQ(disc.get_pixel(64, 64).a, 1.0f);
  EXPECT_FLOAT_EQ(disc.get_pixel(0, 0).a, 0.0f);
  EXPECT_EQ(disc.get_pixel(64, 64).r, 0.0f);
  eng::Image dot = FighterView::make_soft_dot();
  ASSERT_EQ(dot.width, 32);
  EXPECT_GT(dot.get_pixel(15, 15).a, 0.9f);
  // Row 3 lies nearer the rim than row 9, so its lower alpha shows that the dot fades outwards and
  // has no hard edge.
  EXPECT_LT(dot.get_pixel(15, 3).a, dot.get_pixel(15, 9).a);
  EXPECT_EQ(dot.get_pixel(0, 0).a, 0.0f);
}

// Guards against a view that re-reads the feet anchor only when the sheet changes. Here two
// animations share one sheet and differ in the anchor alone.
TEST(FighterView, AnchorFollowsTheAnimationEvenOnTheSameSheet) {
  use_resources();
  auto c = editable("korbelam");
  // The walk drawn from the idle's sheet with another anchor: switching must re-take the anchor.
  auto& walk = c->anims[static_cast<std::size_t>(c->walk_anim)];
  walk.record = c->anims[static_cast<std::size_t>(c->idle_anim)].record;
  // A feet point 40 px lower in the cell must draw the body 40 px higher, so that the feet stay on
  // the fighter's position.
  walk.record.feet_y += 40;
  FightRig rig(c, nullptr);
  FighterView view(rig.f());
  rig.tick("5");
  view.refresh(0);
  eng::Vec2 idle_offset = view.body()->offset();
  rig.tick("6");
  view.refresh(0);
  EXPECT_FLOAT_EQ(view.body()->offset().y, idle_offset.y - 40);
  EXPECT_FLOAT_EQ(view.visuals()->scale().x, 1.0f);
  // Turning round mirrors the visuals node through a negative x scale, and the next refresh is
  // enough to show it.
  rig.f().facing = -1;
  view.refresh(0);
  EXPECT_FLOAT_EQ(view.visuals()->scale().x, -1.0f);
}

TEST(FighterView, FlashTintsAndThePalettesFlash) {
  use_resources();
  struct Case {
    bool material;
    bool hit_flash;
    float flash_param;
    eng::Color tint;
  };
  // A hit flash has one of two routes. With a palette material the shader's "flash" value rises to
  // 0.45 and the tint stays white; without one the body is overbrightened to 1.6. With hit_flash
  // off, neither may change.
  const Case cases[] = {
      {true, true, 0.45f, eng::colors::WHITE},
      {false, true, 0, eng::Color(1.6f, 1.6f, 1.6f)},
      {true, false, 0, eng::colors::WHITE},
  };
  for (const Case& cs : cases) {
    FightRig rig;
    FighterView view(rig.f());
    view.hit_flash = cs.hit_flash;
    if (cs.material) view.set_palette(game::palette_material(1));
    rig.f().receive_attack(game::AttackData{});
    rig.tick("5");
    view.refresh(0);
    EXPECT_EQ(view.body()->modulate(), cs.tint) << cs.material << cs.hit_flash;
    if (cs.material) {
      EXPECT_FLOAT_EQ(view.palette()->get_float("flash", -1), cs.flash_param);
    }
    // Three more ticks outlast the flash. The tint and the shader value must both return to rest,
    // or the fighter would stay bright.
    rig.hold(3, "5");
    view.refresh(0);
    EXPECT_EQ(view.body()->modulate(), eng::colors::WHITE);
    if (cs.material) {
      EXPECT_FLOAT_EQ(view.palette()->get_float("flash", -1), 0.0f);
    }
  }
  // The counter glow shows whatever the flash setting.
  FightRig lion("marekoba");
  FighterView view(lion.f());
  view.hit_flash = false;
  lion.f().counter_glow = 5;
  view.refresh(0);
  EXPECT_EQ(view.body()->modulate(), eng::Color(1.9f, 1.9f, 1.9f));
}

TEST(FighterView, ShadowShrinksAtTheTopOfAJump) {
  use_resources();
  FightRig rig;
  FighterView view(rig.f());
  view.refresh(0);
  float floor_w = view.shadow()->scale().x;
  // The disc picture is 128 px wide, so this scale draws a shadow 540 px wide for a fighter on the
  // ground.
  EXPECT_FLOAT_EQ(floor_w, 540.0f / 128.0f);
  rig.tick("8");
  while (rig.f().height() < 367) rig.tick("5");
  view.refresh(0);
  // The shrink factor is 1 / (1 + height / 450). At 367 it is 450 / 817, about 0.551. The
  // tolerance is tight enough that the jump must pass through a height of exactly 367, since one
  // pixel more shifts the ratio by about 0.0007.
  EXPECT_NEAR(view.shadow()->scale().x / floor_w, 1.0 / (1.0 + 367.0 / 450.0), 1e-4);
  EXPECT_NEAR(view.shadow()->scale().x / floor_w, 0.55, 0.01);
  // The shadow is placed relative to the view, which rises with the fighter. Adding the height
  // back keeps it on the ground, 4 px below the floor line.
  EXPECT_FLOAT_EQ(view.shadow()->position().y, 367.0f + 4.0f);
}

TEST(FighterView, AfterimagesAndAura) {
  use_resources();
  FightRig rig;
  Fighter& f = rig.f();
  FighterView view(f);
  f.meter = 3000;
  rig.tick("5");
  f._start_attack(mv(f, "super_l"));
  // The view is not refreshed during these ticks, so the count of updates that the ghosts depend
  // on starts in the loop below.
  rig.hold(40, "5");
  for (int update = 1; update <= 6; ++update) {
    rig.tick("5");
    view.refresh(0);
    // Ghosts trail by three updates each: the first appears on the 4th refresh, and the second
    // would need a 7th, so it stays hidden for the whole loop.
    EXPECT_EQ(view.ghost(0)->visible(), update >= 4) << update;
    EXPECT_EQ(view.ghost(1)->visible(), update >= 7) << update;
  }
  while (f.state == State::ATTACK) rig.tick("5");
  view.refresh(0);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(view.ghost(i)->visible());

  auto c = editable("korbelam");
  // The probe fighter serves only to look up the move's index. The table edits below go to the
  // content that the aura rigs share.
  Fighter probe(c, 0, 0, 950);
  int hado = mv(probe, "hado_l");
  c->move_table[static_cast<std::size_t>(hado)].data.special_aura = true;
  c->move_table[static_cast<std::size_t>(hado)].data.special_aura_amount = 36;
  for (int q : {0, 1, 2}) {
    FightRig aura(c, nullptr);
    FighterView v(aura.f());
    v.quality = q;
    aura.f()._start_attack(hado);
    v.refresh(0);
    EXPECT_TRUE(v.aura_glow()->visible());
    EXPECT_TRUE(v.aura_particles()->emitting());
    // Quality scales the particle count and the cast truncates it: 36 gives 10, 23 and 36 for
    // qualities 0, 1 and 2. The floor of 6 is not reached with these numbers.
    EXPECT_EQ(v.aura_particles()->amount(), std::max(6, static_cast<int>(36 * (q == 0 ? 0.3f : q == 1 ? 0.65f : 1.0f))));
  }
}

TEST(FighterView, OnionSkinDrainStreamAndDrawingOrder) {
  use_resources();
  FightRig rig("pelunari", "korbelam", 200);
  Fighter& f = rig.p1();
  FighterView view(f, &rig.p2());
  view.refresh(0);
  EXPECT_FALSE(view.onion()->visible());
  f.show_onion = true;
  // Nine ticks of walking move the animation on, so the onion skin's cell can differ from the
  // body's current one.
  rig.hold(9, "6", "5");
  view.refresh(0);
  EXPECT_TRUE(view.onion()->visible());
  EXPECT_EQ(view.onion()->frame(), f._onion_cell);
  EXPECT_NE(view.onion()->frame(), view.body()->frame());
  // A draining throw that carries its victim shows the stream; it hides when the carry ends.
  EXPECT_FALSE(view.drain_shown());
  f._start_attack(f.content().throw_move);
  // Set by hand to p2's index, so no real grab has to connect. The throw alone is not enough; the
  // stream needs a victim being carried.
  f.carry_target = 1;
  view.refresh(0);
  EXPECT_TRUE(view.drain_shown());
  f.carry_target = -1;
  view.refresh(0);
  EXPECT_FALSE(view.drain_shown());
  f.drain_target = 1;  // a script's drain
  view.refresh(0);
  EXPECT_TRUE(view.drain_shown());
  EXPECT_EQ(view.z_index(), 0);
}

// Signed integers, because the checks below subtract channels and the results may be negative.
struct Px {
  int r, g, b;
};

TEST(FighterViewScreenshot, FightersInSeveralStatesWithTheirBoxes) {
  std::string error;
  auto graphics = eng::Graphics::open_headless(1920, 1080, error);
  if (!graphics) GTEST_SKIP() << "no GL context: " << error;
  use_resources();
  eng::SceneTree tree;
  graphics->attach(tree);
  auto* backdrop = tree.root()->add<eng::Node2D>("Backdrop");
  backdrop->set_z_index(-50);
  backdrop->on_draw = [](eng::Canvas& c) {
    c.draw_rect({0, 0, 1920, 950}, eng::Color(0.55f, 0.62f, 0.70f));
    c.draw_rect({0, 950, 1920, 130}, eng::Color(0.45f, 0.38f, 0.30f));
  };
  // Four fighters: standing, mid-punch, crouching in hitstun, at the top of a jump.
  std::vector<std::unique_ptr<FightRig>> rigs;
  // Each fighter lives in a rig of its own, so they cannot touch each other. The rigs are held by
  // pointer, which keeps the returned fighter's address valid while the vector grows.
  auto make = [&](int x, const std::vector<std::string>& script) {
    auto r = std::make_unique<FightRig>();
    r->f().x = x;
    r->run(script);
    r->f().show_boxes = true;
    rigs.push_back(std::move(r));
    return &rigs.back()->f();
  };
  Fighter* idle = make(260, {"5"});
  std::vector<std::string> punch{"5 mp"};
  for (int i = 0; i < 6; ++i) punch.push_back("5");
  Fighter* puncher = make(700, punch);
  Fighter* crouched = make(1250, {"2", "2", "2", "2", "2"});
  crouched->receive_attack(game::AttackData{});
  rigs[2]->tick("2");
  std::vector<std::string> jump{"8"};
  for (int i = 0; i < 21; ++i) jump.push_back("5");
  Fighter* jumper = make(1660, jump);
  // These three checks confirm that the scripts reached the intended states. Without them a change
  // in move timing would show up as a puzzling pixel failure.
  ASSERT_TRUE(puncher->active_hitbox().w > 0);
  ASSERT_EQ(crouched->state, State::HITSTUN);
  ASSERT_GT(jumper->height(), 300);
  std::vector<FighterView*> views;
  // Views are added in rig order, so index 1 is the puncher.
  for (auto& r : rigs) views.push_back(tree.root()->add<FighterView>(r->f()));
  views[1]->set_palette(game::palette_material(2));

  // The process id keeps test runs in parallel from overwriting each other's picture.
  std::string path =
      (std::filesystem::temp_directory_path() / ("leg_fighters_" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_EQ(eng::run_screenshot(*graphics, tree, 4, path), 0);
  eng::Image shot = eng::Image::decode(eng::fs::read_file(path).value_or(""));
  if (!std::getenv("LEG_KEEP_SHOT")) std::filesystem::remove(path);
  ASSERT_EQ(shot.width, 1920);
  auto at = [&](int x, int y) {
    const auto* d = shot.at(x, y);
    return Px{d[0], d[1], d[2]};
  };
  auto sky = at(5, 5);
  // The active hitbox's fill reddens the sky right of the puncher.
  game::Box hb = puncher->active_hitbox();
  Px hit = at(puncher->x + hb.x + hb.w - 6, puncher->y + hb.y + 4);
  // Compares the red-green difference with that of the bare sky, so the test measures a tint and
  // not mere brightness.
  EXPECT_GT(hit.r - hit.g, sky.r - sky.g + 40);
  // The hurtbox tints the sky blue beside the body.
  game::Box hurt = idle->current_hurtbox();
  Px edge = at(idle->x + hurt.x + 10, idle->y + hurt.y + 10);
  EXPECT_GT(edge.b - edge.r, sky.b - sky.r + 25);
  // The body is drawn: its middle differs from the sky.
  Px body = at(idle->x, idle->y - 250);
  EXPECT_GT(std::abs(body.r - sky.r) + std::abs(body.g - sky.g) + std::abs(body.b - sky.b), 60);
  // The crouching fighter's box is the low crouch box.
  EXPECT_LT(crouched->current_hurtbox().h, hurt.h * 85 / 100);
  // Shadows: dark on the ground under the standing fighter, fainter under the jumper.
  Px floor = at(1900, 1040);
  // Both samples lie 120 px left of the fighter and 12 px below the floor line. The standing
  // shadow reaches 270 px to each side; at a height of 367 it still reaches about 149, so the
  // jumper's sample is inside its smaller shadow too.
  Px under = at(idle->x - 120, 962);
  Px far = at(jumper->x - 120, 962);
  EXPECT_LT(under.r, floor.r - 30);
  EXPECT_LT(far.r, floor.r - 5);
  EXPECT_GT(far.r, under.r + 10);
}

}  // namespace
}  // namespace fight_test
