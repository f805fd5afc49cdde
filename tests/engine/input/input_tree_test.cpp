// Input attached to a scene tree: edges follow the tree's frames, events take effect as the
// tree dispatches them, and injected events reach key polling.
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/input/input.h"

namespace {
using eng::Input;
using eng::InputBinding;
using eng::InputEvent;

InputEvent key(int scancode, bool down) {
  InputEvent e;
  e.type = InputEvent::Type::KEY;
  e.scancode = scancode;
  e.pressed = down;
  return e;
}

// Stands for the touch pause button: a finger on it sends Escape.
class PauseButton : public eng::Node {
 public:
  explicit PauseButton(Input& in) : Node("PauseButton"), in_(in) {}
  void input(InputEvent& e) override {
    if (e.type != InputEvent::Type::TOUCH) return;
    InputEvent esc = key(SDL_SCANCODE_ESCAPE, e.pressed);
    in_.inject(esc);
    e.handled = true;
  }

 private:
  Input& in_;
};

// Polls like a menu (per frame) and like a fighter (per tick).
class Poller : public eng::Node {
 public:
  explicit Poller(Input& in) : Node("Poller"), in_(in), consumer_(in.new_consumer()) {}
  void process(double) override {
    escape_held.push_back(in_.is_key_pressed(SDL_SCANCODE_ESCAPE));
    escape_pressed.push_back(in_.is_key_just_pressed(SDL_SCANCODE_ESCAPE));
    lp_frame_press.push_back(in_.is_action_just_pressed("p1_lp"));
  }
  void physics_tick() override { tick_presses.push_back(in_.presses_since("p1_lp", consumer_)); }
  std::vector<bool> escape_held, escape_pressed, lp_frame_press;
  std::vector<int> tick_presses;

 private:
  Input& in_;
  Input::ConsumerId consumer_;
};

TEST(InputTree, InjectedEscapeFromATouchReachesKeyPolling) {
  eng::SceneTree tree;
  Input in;
  in.attach(tree);
  tree.root()->add<PauseButton>(in);
  auto* poll = tree.root()->add<Poller>(in);
  InputEvent finger;
  finger.type = InputEvent::Type::TOUCH;
  finger.pressed = true;
  in.feed(finger);
  EXPECT_FALSE(in.is_touch_down(0));  // queued until the tree dispatches it
  tree.frame(1.0 / 60.0);
  EXPECT_TRUE(in.is_touch_down(0));
  tree.frame(1.0 / 60.0);
  finger.pressed = false;
  in.feed(finger);
  tree.frame(1.0 / 60.0);
  EXPECT_EQ(poll->escape_held, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(poll->escape_pressed, (std::vector<bool>{true, false, false}));
}

TEST(InputTree, FramePressesForMenusAndTickPressesForTheFight) {
  eng::SceneTree tree;
  Input in;
  in.attach(tree);
  in.add_binding("p1_lp", InputBinding::key(SDL_SCANCODE_U));
  auto* poll = tree.root()->add<Poller>(in);
  // The tap falls in a short frame that runs no tick.
  tree.frame(1.0 / 60.0);  // tick 1
  in.feed(key(SDL_SCANCODE_U, true));
  in.feed(key(SDL_SCANCODE_U, false));
  tree.frame(0.004);  // tap, no tick
  tree.frame(1.0 / 60.0);  // tick 2
  tree.frame(1.0 / 60.0);  // tick 3
  EXPECT_EQ(poll->lp_frame_press, (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(poll->tick_presses, (std::vector<int>{0, 1, 0}));
}

}  // namespace
