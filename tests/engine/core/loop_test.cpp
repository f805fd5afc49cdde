/*
 * Drives a SceneTree by hand and checks how many fixed ticks and per-frame updates result under
 * time scaling, a stall, a closed gate and a pause. Counter nodes record the calls that reach
 * them, while the tree's own counters give the totals. frame() takes the real length of one frame
 * in seconds; step_frames() runs a number of ordinary ones.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"

using namespace eng;

namespace {
struct Counter : Node {
  int ticks = 0, frames = 0;
  double delta_sum = 0;
  explicit Counter(std::string n = "c") : Node(std::move(n)) {}
  void physics_tick() override { ++ticks; }
  void process(double d) override {
    ++frames;
    delta_sum += d;
  }
};
}  // namespace

TEST(Loop, TickCountFollowsScaledTime) {
  struct Case {
    double scale;
    double frame_len;
    int frames;
    std::uint64_t expected_ticks;
  };
  // Expected ticks are frames * length * scale * 60: 100 frames of 1/60 s at 0.3 give 30.
  const Case cases[] = {
      {1.0, 1.0 / 60, 60, 60},   // one tick per frame
      {1.0, 1.0 / 30, 30, 60},   // two ticks per 30 Hz frame
      {1.0, 1.0 / 144, 144, 60}, // high refresh: some frames without a tick
      {0.3, 1.0 / 60, 100, 30},  // knockout slow motion
      {0.25, 1.0 / 60, 120, 30}, // developer slow motion
  };
  for (const auto& c : cases) {
    SceneTree tree;
    tree.set_time_scale(c.scale);
    for (int i = 0; i < c.frames; ++i) tree.frame(c.frame_len);
    // One tick of slack, as rounding in the summed time can leave the last one just short of due.
    EXPECT_NEAR(static_cast<double>(tree.ticks_run()), static_cast<double>(c.expected_ticks), 1.0)
        << "scale " << c.scale << " frame " << c.frame_len;
  }
}

TEST(Loop, CatchUpIsCapped) {
  SceneTree tree;
  tree.set_max_ticks_per_frame(4);
  // 60 ticks fall due at once; 4 run and the other 56 are dropped.
  tree.frame(1.0);  // a one-second stall
  EXPECT_EQ(tree.ticks_run(), 4u);
  tree.frame(1.0 / 60);
  EXPECT_EQ(tree.ticks_run(), 5u) << "the dropped excess must not come back";
}

TEST(Loop, GateHoldsTicks) {
  SceneTree tree;
  auto* c = tree.root()->add<Counter>();
  int asked = 0;
  bool open = false;
  tree.tick_gate = [&] {
    ++asked;
    return open;
  };
  tree.step_frames(10);
  EXPECT_EQ(c->ticks, 0);
  EXPECT_EQ(asked, 10);
  open = true;
  tree.step_frames(5);
  // Ticks refused earlier are not saved up: five open frames give 5, not 15.
  EXPECT_EQ(c->ticks, 5);
  EXPECT_EQ(c->frames, 15) << "held ticks do not stop per-frame updates";
}

TEST(Loop, PauseStopsPausableNodesOnly) {
  SceneTree tree;
  auto* pausable = tree.root()->add<Counter>("p");
  auto* always = tree.root()->add<Counter>("a");
  always->set_process_mode(Node::ProcessMode::ALWAYS);
  auto* child_of_always = always->add<Counter>("inherits");
  auto* when_paused = tree.root()->add<Counter>("w");
  when_paused->set_process_mode(Node::ProcessMode::WHEN_PAUSED);
  tree.step_frames(3);
  tree.set_paused(true);
  tree.step_frames(4);
  EXPECT_EQ(pausable->ticks, 3);
  EXPECT_EQ(pausable->frames, 3);
  EXPECT_EQ(always->ticks, 7);
  // The child set no mode of its own, so it runs through the pause like its parent: 3 + 4 frames.
  EXPECT_EQ(child_of_always->frames, 7);
  EXPECT_EQ(when_paused->frames, 4);
}

TEST(Loop, ProcessGetsScaledDeltaAndClockStaysReal) {
  SceneTree tree;
  auto* c = tree.root()->add<Counter>();
  tree.set_time_scale(0.5);
  for (int i = 0; i < 60; ++i) tree.frame(1.0 / 60);
  // 60 frames of 1/60 s at half speed add up to 0.5 s for nodes, while ticks_msec() counts the
  // full second.
  EXPECT_NEAR(c->delta_sum, 0.5, 1e-9);
  EXPECT_EQ(tree.ticks_msec(), 1000);
  EXPECT_EQ(tree.frames_drawn(), 60u);
}
