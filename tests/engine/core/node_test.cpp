/*
 * Builds small trees under a SceneTree's root and checks the order of node callbacks, path and
 * group lookup, deferred freeing, scene changes and input routing. Nodes and listeners append
 * strings to a shared log, which is then compared whole, so an extra or misplaced call fails as
 * surely as a lacking one. Work that is put off to the end of a frame is observed on both sides of
 * step_frames.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"

using namespace eng;

namespace {
// The log belongs to the test and is declared before the tree: locals die in reverse order, so a
// callback that runs while the tree is torn down still finds it.
struct Probe : Node {
  std::vector<std::string>* log;
  Probe(std::string n, std::vector<std::string>* l) : Node(std::move(n)), log(l) {}
  void enter_tree() override { log->push_back("enter " + name()); }
  void ready() override { log->push_back("ready " + name()); }
  void exit_tree() override { log->push_back("exit " + name()); }
  void process(double) override { log->push_back("process " + name()); }
};

struct SceneA : Node {
  SceneA() : Node("A") {}
};
struct SceneB : Node {
  SceneB() : Node("B") {}
};
}  // namespace

TEST(Node, EnterAndReadyOrder) {
  std::vector<std::string> log;
  SceneTree tree;
  auto parent = std::make_unique<Probe>("parent", &log);
  // The child joins while its parent is still outside the tree, so nothing is logged until
  // add_child below. Entering then runs from parent to child, and ready from child to parent.
  parent->add<Probe>("child", &log);
  tree.root()->add_child(std::move(parent));
  EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter child", "ready child", "ready parent"}));
}

TEST(Node, FindByPathAndGroups) {
  SceneTree tree;
  auto* a = tree.root()->add<Node>("a");
  auto* b = a->add<Node>("b");
  EXPECT_EQ(tree.root()->find("a/b"), b);
  // From b, ".." is a, whose child "b" is the starting node again.
  EXPECT_EQ(b->find("../b"), b);
  EXPECT_EQ(tree.root()->find("a/zz"), nullptr);
  a->add_to_group("touch_menu");
  b->add_to_group("touch_menu");
  EXPECT_EQ(tree.group_count("touch_menu"), 2u);
  b->queue_free();
  EXPECT_EQ(tree.group_count("touch_menu"), 1u) << "a freed node no longer counts";
  tree.step_frames(1);
  EXPECT_EQ(tree.group_count("touch_menu"), 1u);
  // Holding the returned pointer keeps a alive, so the count drops because a left the tree and not
  // because it was destroyed.
  auto taken = tree.root()->take_child(a);
  EXPECT_EQ(tree.group_count("touch_menu"), 0u);
}

TEST(Node, QueueFreeIsDeferredAndNeverCalledAgain) {
  std::vector<std::string> log;
  SceneTree tree;
  auto* p = tree.root()->add<Probe>("p", &log);
  // Drops the entries logged on entering. The final comparison then also proves that the freed
  // node gets no process call in its last frame.
  log.clear();
  p->queue_free();
  EXPECT_EQ(tree.root()->child_count(), 1u) << "still there until the end of the frame";
  tree.step_frames(1);
  EXPECT_EQ(tree.root()->child_count(), 0u);
  EXPECT_EQ(log, (std::vector<std::string>{"exit p"}));
}

TEST(Node, NodeFreedDuringEmissionIsNotCalled) {
  SceneTree tree;
  Signal<int> sig;
  auto* first = tree.root()->add<Node>("first");
  auto* second = tree.root()->add<Node>("second");
  std::vector<std::string> calls;
  // Listeners run in connection order, so second is already marked for freeing when its turn comes
  // in the first emission.
  sig.connect(first, [&](int v) {
    calls.push_back("first");
    if (v == 1) second->queue_free();
  });
  sig.connect(second, [&](int) { calls.push_back("second"); });
  sig.emit(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  tree.step_frames(1);
  sig.emit(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
  EXPECT_EQ(sig.connection_count(), 1u) << "the dead listener's connection is pruned";
}

TEST(SceneTreeTest, ChangeSceneIsDeferredAndResetsTimeScale) {
  SceneRegistry::add("scenes/test_a", [] { return std::make_unique<SceneA>(); });
  SceneRegistry::add("scenes/test_b", [] { return std::make_unique<SceneB>(); });
  SceneTree tree;
  auto* settings = tree.add_service(std::make_unique<Node>("Settings"));
  ASSERT_TRUE(tree.change_scene("scenes/test_a"));
  EXPECT_EQ(tree.current_scene(), nullptr);
  tree.step_frames(1);
  ASSERT_NE(tree.current_scene(), nullptr);
  EXPECT_EQ(tree.current_scene()->name(), "A");
  tree.set_time_scale(0.3);  // left during a knockout slow motion
  tree.change_scene("scenes/test_b");
  tree.step_frames(1);
  EXPECT_EQ(tree.current_scene()->name(), "B");
  EXPECT_EQ(tree.current_scene_path(), "scenes/test_b");
  EXPECT_DOUBLE_EQ(tree.time_scale(), 1.0);
  EXPECT_EQ(tree.service("Settings"), settings) << "services survive scene changes";
  EXPECT_EQ(tree.service("Missing"), nullptr);
  EXPECT_FALSE(tree.change_scene("scenes/none"));
  // The service and scene B remain: scene A was removed, and the refused path added nothing.
  EXPECT_EQ(tree.root()->child_count(), 2u);
}

TEST(SceneTreeTest, InputGoesTopDownThenGuiThenUnhandled) {
  struct Eater : Node {
    std::vector<std::string>* log;
    bool eat;
    Eater(std::string n, std::vector<std::string>* l, bool e) : Node(std::move(n)), log(l), eat(e) {}
    void input(InputEvent& e) override {
      log->push_back("input " + name());
      if (eat) e.handled = true;
    }
    void unhandled_input(InputEvent&) override { log->push_back("unhandled " + name()); }
  };
  std::vector<std::string> log;
  SceneTree tree;
  tree.root()->add<Eater>("low", &log, false);
  tree.root()->add<Eater>("top", &log, false);
  int seen = 0;
  tree.input_observed.connect([&](InputEvent&) { ++seen; });
  tree.gui_input = [&](InputEvent&) { log.push_back("gui"); };
  InputEvent e;
  e.pressed = true;
  tree.push_input(e);
  tree.step_frames(1);
  // Later siblings lie on top and hear the event first. Nobody handles it here, so it passes
  // through all the stages.
  EXPECT_EQ(log, (std::vector<std::string>{"input top", "input low", "gui", "unhandled top", "unhandled low"}));
  EXPECT_EQ(seen, 1);
  log.clear();
  // Added last, the eater is topmost. Its handled flag keeps the event from the other two nodes,
  // the gui hook and the unhandled stage.
  tree.root()->add<Eater>("eater", &log, true);
  tree.push_input(e);
  tree.step_frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"input eater"}));
  EXPECT_EQ(seen, 2) << "the observer sees consumed events too";
}
