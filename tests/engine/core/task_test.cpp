/*
 * Runs coroutines on nodes and on the tree itself, and steps frames by hand to see when each wait
 * resumes and what becomes of it when its owner, its signal or the tree goes away. The coroutines
 * report through pointers to counters or to a list of steps held by the test. The last two tests
 * apply the same frame counting to timers and tweens. A frame lasts 1/60 s, so 0.5 s takes 30
 * frames; several tests step one frame more than the exact count.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"

using namespace eng;

// Coroutine bodies take their state as parameters: a capturing lambda's closure dies
// before the coroutine resumes.
namespace {
Task<int> add_later(int a, int b) {
  co_await next_frame();
  co_return a + b;
}

struct Env {
  Signal<int, std::string> sig;
  Completion<std::string> reply;
  std::vector<std::string> steps;
};

// Passes through each kind of wait in turn and records a step after each, so the last entry tells
// which wait has finished.
Task<> chain(Env* env) {
  env->steps.push_back("start");
  int v = co_await add_later(2, 3);
  env->steps.push_back("sum " + std::to_string(v));
  co_await wait_seconds(0.5);
  env->steps.push_back("waited");
  // The wait yields the emission's arguments as a tuple, unpacked here.
  auto [n, s] = co_await wait_signal(env->sig);
  env->steps.push_back("signal " + std::to_string(n) + s);
  std::string r = co_await env->reply;
  env->steps.push_back("reply " + r);
}

struct FreeEnv {
  Signal<> sig;
  Completion<int> done;
  int resumed = 0;
};

// One counter serves the three kinds of wait, so a single zero proves that none of them resumed.
Task<> wait_kind(FreeEnv* env, int kind) {
  if (kind == 0) co_await wait_seconds(0.1);
  if (kind == 1) co_await wait_signal(env->sig);
  if (kind == 2) co_await env->done;
  ++env->resumed;
}

Task<> wait_on(Signal<int>* sig, int* got) {
  auto [v] = co_await wait_signal(*sig);
  *got = v;
}

// The wait sits one task down, as in a helper that a scene's task awaits.
Task<> wait_nested(Signal<int>* sig, int* got) { co_await wait_on(sig, got); }

// The flags are independent: real ignores the time scale, and always keeps the wait counting while
// the tree is paused.
Task<> wait_then_count(int* counter, double seconds, bool real, bool always) {
  co_await wait_seconds(seconds, real, always);
  ++*counter;
}
}  // namespace

TEST(TaskTest, AwaitsFramesSecondsSignalsAndCompletions) {
  SceneTree tree;
  auto* owner = tree.root()->add<Node>("owner");
  Env env;
  // The coroutine runs at once up to its first suspension, which is why "start" is there before
  // any frame.
  owner->start(chain(&env));
  EXPECT_EQ(env.steps, (std::vector<std::string>{"start"}));
  // This frame resumes add_later, and its result carries chain on into the 0.5 s wait within the
  // same frame. That wait then needs 30 further frames: 29 leave it pending and the next one ends
  // it.
  tree.step_frames(1);
  EXPECT_EQ(env.steps.back(), "sum 5");
  tree.step_frames(29);
  EXPECT_EQ(env.steps.back(), "sum 5");
  tree.step_frames(1);
  EXPECT_EQ(env.steps.back(), "waited");
  // A signal resumes its waiter inside emit, so the step shows without another frame.
  env.sig.emit(7, "x");
  EXPECT_EQ(env.steps.back(), "signal 7x");
  env.reply.set("ok");
  EXPECT_EQ(env.steps.back(), "signal 7x") << "completions resume at the next coroutine stage";
  tree.step_frames(1);
  EXPECT_EQ(env.steps.back(), "reply ok");
  EXPECT_EQ(owner->running_tasks(), 0u);
}

TEST(TaskTest, FreedOwnerNeverResumes) {
  SceneTree tree;
  FreeEnv env;
  auto* owner = tree.root()->add<Node>("owner");
  for (int k = 0; k < 3; ++k) owner->start(wait_kind(&env, k));
  owner->queue_free();
  // Wake-ups that arrive before the end of the frame are dropped too.
  env.sig.emit();
  env.done.set(1);
  // Twenty frames make a third of a second, well past the 0.1 s wait, so the timed task is covered
  // as well as the two others.
  tree.step_frames(20);
  env.sig.emit();
  EXPECT_EQ(env.resumed, 0);
  EXPECT_EQ(tree.root()->child_count(), 0u);
}

TEST(TaskTest, DestroyedTaskDisconnectsFromTheSignalAtOnce) {
  for (bool nested : {false, true}) {
    SceneTree tree;
    Signal<int> sig;
    int got = 0;
    auto* owner = tree.root()->add<Node>("owner");
    owner->start(nested ? wait_nested(&sig, &got) : wait_on(&sig, &got));
    auto* other = tree.root()->add<Node>("other");
    // A second waiter on a node that stays shows that only the freed owner's connection is
    // dropped.
    other->start(wait_on(&sig, &got));
    ASSERT_EQ(sig.connection_count(), 2u) << nested;
    owner->queue_free();
    tree.step_frames(1);
    EXPECT_EQ(sig.connection_count(), 1u) << "the freed owner's wait is gone before any emission; nested " << nested;
    sig.emit(4);
    EXPECT_EQ(got, 4) << "the other task still hears it";
    // A signal wait hears one emission only, so the resumed task leaves no connection behind.
    EXPECT_EQ(sig.connection_count(), 0u);
  }
}

TEST(TaskTest, TaskOutlivingItsSignalIsDestroyedSafely) {
  SceneTree tree;
  auto sig = std::make_unique<Signal<int>>();
  int got = 0;
  auto* owner = tree.root()->add<Node>("owner");
  owner->start(wait_on(sig.get(), &got));
  // The signal goes first, while the coroutine is still suspended on it; destroying the task
  // afterwards must not reach back into it.
  sig.reset();
  owner->queue_free();
  tree.step_frames(1);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(tree.root()->child_count(), 0u);
}

TEST(TaskTest, WaitsOnRealOrScaledTimeWhilePaused) {
  SceneTree tree;
  auto* owner = tree.root()->add<Node>("owner");
  int real_done = 0, scaled_done = 0, pausable_done = 0;
  owner->start(wait_then_count(&real_done, 0.5, true, true));
  owner->start(wait_then_count(&scaled_done, 0.5, false, true));
  owner->start(wait_then_count(&pausable_done, 0.1, true, false));
  tree.set_time_scale(0.5);
  tree.set_paused(true);
  // 31 frames are about 0.52 s of real time but 0.26 s at half speed, so only the real wait ends.
  // After 61 frames the scaled one has had about 0.51 s.
  tree.step_frames(31);
  EXPECT_EQ(real_done, 1);
  EXPECT_EQ(scaled_done, 0);
  EXPECT_EQ(pausable_done, 0);
  tree.step_frames(30);
  EXPECT_EQ(scaled_done, 1);
  tree.set_paused(false);
  // The paused frames did not count for this wait. It runs on real time, so 0.1 s takes 6 frames
  // despite the half speed.
  tree.step_frames(7);
  EXPECT_EQ(pausable_done, 1);
}

TEST(TaskTest, SpawnedTasksBelongToTheTree) {
  int done = 0;
  {
    SceneTree tree;
    tree.spawn(wait_then_count(&done, 0.05, true, true));
    tree.spawn(wait_then_count(&done, 10, true, true));
    tree.step_frames(5);
    EXPECT_EQ(done, 1);
  }
  EXPECT_EQ(done, 1) << "destroying the tree drops its pending tasks";
}

TEST(TimerTweenTest, RealVersusScaledWhilePaused) {
  SceneTree tree;
  auto* scaled = tree.root()->add<Timer>(0.5, true, "scaled");
  scaled->set_process_mode(Node::ProcessMode::ALWAYS);
  auto* real = tree.root()->add<Timer>(0.5, false, "real");
  // Real time only lifts the time scale; the ALWAYS mode is needed as well to run during the
  // pause.
  real->real_time = true;
  real->set_process_mode(Node::ProcessMode::ALWAYS);
  auto* frozen = tree.root()->add<Timer>(0.1, true, "frozen");
  int scaled_hits = 0, real_hits = 0, frozen_hits = 0;
  scaled->timeout.connect([&] { ++scaled_hits; });
  real->timeout.connect([&] { ++real_hits; });
  frozen->timeout.connect([&] { ++frozen_hits; });
  scaled->start();
  real->start();
  frozen->start();

  double tv = 0, rv = 0;
  auto* tw = tree.root()->add<Tween>();
  tw->set_process_mode(Node::ProcessMode::ALWAYS);
  tw->value([&](double v) { tv = v; }, 0, 10, 1.0);
  auto* rw = tree.root()->add<Tween>();
  rw->set_process_mode(Node::ProcessMode::ALWAYS);
  rw->set_real_time(true).value([&](double v) { rv = v; }, 0, 10, 1.0, Ease::SMOOTHSTEP);
  bool rw_done = false;
  rw->on_finished = [&] { rw_done = true; };

  tree.set_paused(true);
  tree.set_time_scale(0.25);
  tree.step_frames(60);  // one real second
  EXPECT_EQ(real_hits, 2) << "repeating real-time timer";
  EXPECT_EQ(scaled_hits, 0);
  EXPECT_EQ(frozen_hits, 0);
  // One real second at a quarter speed is 0.25 s, a quarter of the way from 0 to 10.
  EXPECT_NEAR(tv, 2.5, 1e-6);
  EXPECT_NEAR(rv, 10, 1e-6);
  EXPECT_TRUE(rw_done);
  tw->kill();
  tree.step_frames(60);
  EXPECT_NEAR(tv, 2.5, 1e-6) << "a killed tween stays where it stood";
  // 120 frames at a quarter speed add up to the timer's 0.5 s.
  EXPECT_EQ(scaled_hits, 1);
}

TEST(TimerTweenTest, SequenceWithCallbacksAndParallel) {
  SceneTree tree;
  std::vector<std::string> log;
  double a = 0, b = 0;
  auto* tw = tree.root()->add<Tween>();
  // The two values run side by side for 0.5 s, then "mid" fires, and "end" follows 0.25 s later.
  // In frames, "mid" is due at 30 and "end" at 45; the checks fall at 15, 31 and 51.
  tw->value([&](double v) { a = v; }, 0, 1, 0.5)
      .parallel()
      .value([&](double v) { b = v; }, 0, 2, 0.5)
      .callback([&] { log.push_back("mid"); })
      .interval(0.25)
      .callback([&] { log.push_back("end"); });
  tree.step_frames(15);
  EXPECT_NEAR(a, 0.5, 1e-6);
  EXPECT_NEAR(b, 1.0, 1e-6);
  tree.step_frames(16);
  EXPECT_EQ(log, (std::vector<std::string>{"mid"}));
  tree.step_frames(20);
  EXPECT_EQ(log, (std::vector<std::string>{"mid", "end"}));
  EXPECT_EQ(tree.root()->child_count(), 0u) << "a finished tween frees itself";
}
