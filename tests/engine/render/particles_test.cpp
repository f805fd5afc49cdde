/*
 * Steps a CPU particle emitter by hand with advance() and checks how many particles live, when the
 * finished signal fires and how far they travel. Most emitters run on their own, outside any tree.
 * A scene tree comes in where the preprocess time has to run, and a renderer on a null backend
 * where the draw records are the evidence.
 */
#include "engine/render/cpu_particles2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/scene_tree.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"

namespace {

using eng::CpuParticles2D;

TEST(Particles, ExplosiveOneShotBurstsOnceThenFinishes) {
  CpuParticles2D p;
  p.set_amount(50);
  p.lifetime = 0.5f;
  p.one_shot = true;
  p.explosiveness = 1;
  int finished = 0;
  p.finished.connect([&] { ++finished; });
  p.advance(1.0f / 60);
  EXPECT_EQ(p.alive_count(), 50);
  // Longer than the 0.5 s lifetime, so the whole burst has expired by the end of this step.
  p.advance(0.6f);
  EXPECT_EQ(p.alive_count(), 0);
  EXPECT_FALSE(p.emitting());
  EXPECT_EQ(finished, 1);
  p.advance(1.0f);
  EXPECT_EQ(p.alive_count(), 0) << "no second burst";
  EXPECT_EQ(finished, 1);
  p.restart();
  p.advance(1.0f / 60);
  EXPECT_EQ(p.alive_count(), 50);
}

// A long, infinite or meaningless warm-up or step comes back at once, in a sane state.
TEST(Particles, ExtremeDurationsReturnPromptly) {
  for (float seconds : {1e9f, std::numeric_limits<float>::infinity(), std::nanf(""), -5.0f}) {
    CpuParticles2D p;
    p.set_amount(20);
    p.lifetime = 1.0f;
    p.advance(seconds);
    // Only an upper bound: whether such a step is ignored or shortened is left open.
    EXPECT_LE(p.alive_count(), 20) << seconds;
  }
  eng::SceneTree tree;
  auto* warm = tree.root()->add<CpuParticles2D>("warm");
  warm->preprocess = 1e12f;
  // The node entered the tree before preprocess was set, so the warm-up needs this restart.
  warm->restart();
  EXPECT_GT(warm->alive_count(), 0) << "warmed up into a steady stream";
}

TEST(Particles, ContinuousEmissionKeepsAboutAmountAlive) {
  CpuParticles2D p;
  p.set_amount(30);
  p.lifetime = 1.0f;
  p.advance(0.5f);
  // Half of the 1 s lifetime has passed: 30 * 0.5 = 15.
  EXPECT_NEAR(p.alive_count(), 15, 2) << "spread evenly over the cycle";
  p.advance(2.0f);
  EXPECT_GE(p.alive_count(), 28);
  p.set_amount(10);  // changed at run time
  // Outlasts the 1 s lifetime, so none of the earlier 30 can still count.
  p.advance(1.5f);
  EXPECT_LE(p.alive_count(), 10);
  p.set_emitting(false);
  p.advance(1.1f);
  EXPECT_EQ(p.alive_count(), 0);
}

TEST(Particles, PreSimulationRunsWhenEnteringTheTree) {
  auto backend = std::make_shared<eng::NullRenderBackend>();
  eng::Renderer r(backend);
  eng::SceneTree tree;
  r.attach(tree);
  auto* p = tree.root()->add<CpuParticles2D>("dust");
  EXPECT_EQ(p->alive_count(), 0);  // added before it had a preprocess: nothing yet
  auto* q = new CpuParticles2D("mist");
  // Set before add_child(), since entering the tree runs the warm-up. It covers one full 9 s
  // lifetime, so nearly all 36 are alive.
  q->set_amount(36);
  q->lifetime = 9;
  q->preprocess = 9;  // already running when first shown
  tree.root()->add_child(std::unique_ptr<eng::Node>(q));
  EXPECT_GE(q->alive_count(), 34);
  tree.step_frames(1);
  auto recs = backend->records_of(eng::DrawKind::PARTICLES);
  ASSERT_FALSE(recs.empty());
  EXPECT_EQ(recs.back().item, "mist");
}

TEST(Particles, MoveUnderGravityAndSlowWithDamping) {
  // No spread and equal minimum and maximum speeds make all 20 particles cover the same distance,
  // and the 2 s lifetime keeps them alive at 1 s.
  auto make = [](float damping) {
    auto p = std::make_unique<CpuParticles2D>();
    p->set_amount(20);
    p->lifetime = 2;
    p->one_shot = true;
    p->explosiveness = 1;
    p->direction = {1, 0};
    p->spread = 0;
    p->velocity_min = p->velocity_max = 100;
    p->gravity = {0, 0};
    p->damping_min = p->damping_max = damping;
    p->advance(1.0f);
    return p;
  };
  // Positions are not exposed; draw records show how far the batch reached.
  auto backend = std::make_shared<eng::NullRenderBackend>();
  eng::Renderer r(backend);
  auto reach = [&](CpuParticles2D& p) {
    r.begin_frame();
    p.draw_item(r.canvas(), 1);
    r.end_frame();
    auto recs = backend->records_of(eng::DrawKind::PARTICLES);
    // Zero when nothing was drawn, which fails both distance checks below.
    return recs.empty() ? 0.0f : recs.back().bounds.right();
  };
  auto free_p = make(0), damped = make(60);
  float far = reach(*free_p), near = reach(*damped);
  EXPECT_NEAR(far, 100, 3);
  EXPECT_NEAR(near, 100 - 30, 4);  // v = 100 - 60 t, distance 100 - 30 after 1 s
}

}  // namespace
