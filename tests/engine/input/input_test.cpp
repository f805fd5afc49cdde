/*
 * Drives Input with hand-made events and checks what its polling calls then answer. Most tests
 * share a fixture with a few bindings, feed events one at a time and ask after each step whether
 * an action is held, has just changed, or how many presses a consumer has not yet read.
 * begin_frame ends the "just pressed" and "just released" answers of the frame before, so where a
 * test calls it matters; held state and consumer counts outlive it. The last tests build their own
 * Input to check the menu actions, the current instance and vibration through a fake pad backend.
 */
#include "engine/input/input.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
using eng::Input;
using eng::InputBinding;
using eng::InputEvent;
using eng::PadAxis;
using eng::PadButton;

// Only the scancode is set. A test that polls by keycode has to fill that in itself, as the
// injected Escape one does.
InputEvent key(int scancode, bool down, bool repeat = false) {
  InputEvent e;
  e.type = InputEvent::Type::KEY;
  e.scancode = scancode;
  e.pressed = down;
  e.repeat = repeat;
  return e;
}

// The event holds the button as a plain int, hence the cast; the polling calls take the same int.
InputEvent pad_button(int device, PadButton b, bool down) {
  InputEvent e;
  e.type = InputEvent::Type::JOY_BUTTON;
  e.device = device;
  e.button = static_cast<int>(b);
  e.pressed = down;
  return e;
}

InputEvent pad_axis(int device, PadAxis a, float v) {
  InputEvent e;
  e.type = InputEvent::Type::JOY_AXIS;
  e.device = device;
  e.axis = static_cast<int>(a);
  e.axis_value = v;
  return e;
}

// A connection event reuses pressed as its plugged-in flag and text as the pad's name, which
// pad_name later returns.
InputEvent pad_connection(int device, bool connected) {
  InputEvent e;
  e.type = InputEvent::Type::PAD_CONNECTION;
  e.device = device;
  e.pressed = connected;
  e.text = "Manette test";
  return e;
}

// index tells the fingers apart. The position stays at its default, since these tests look only at
// which fingers are down.
InputEvent touch(int index, bool down) {
  InputEvent e;
  e.type = InputEvent::Type::TOUCH;
  e.index = index;
  e.pressed = down;
  return e;
}

// p1_lp has a single key, while p1_right can be held by the D key, the d-pad of pad 0 or the left
// stick of pad 0. Tests that need another action add it themselves.
class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    in.add_binding("p1_lp", InputBinding::key(SDL_SCANCODE_U));
    in.add_binding("p1_right", InputBinding::key(SDL_SCANCODE_D));
    in.add_binding("p1_right", InputBinding::pad_button(PadButton::DPAD_RIGHT, 0));
    // Direction 1, threshold 0.5, pad 0: the stick holds the action only when pushed right past
    // half way, so 0.51 counts while 0.49 and -0.9 do not.
    in.add_binding("p1_right", InputBinding::pad_axis(PadAxis::LEFT_X, 1, 0.5f, 0));
    // Each test body starts inside a frame that began after the bindings were made.
    in.begin_frame();
  }
  Input in;
};

TEST_F(InputTest, HeldAcrossFramesAndPressedOnlyInItsFrame) {
  in.feed(key(SDL_SCANCODE_U, true));
  EXPECT_TRUE(in.is_action_pressed("p1_lp"));
  EXPECT_TRUE(in.is_action_just_pressed("p1_lp"));
  // No event arrives in these three frames: the key stays held from the one press, and only the
  // "just pressed" answer ends with its frame.
  for (int f = 0; f < 3; ++f) {
    in.begin_frame();
    EXPECT_TRUE(in.is_action_pressed("p1_lp"));
    EXPECT_FALSE(in.is_action_just_pressed("p1_lp"));
  }
  in.feed(key(SDL_SCANCODE_U, true, /*repeat=*/true));  // auto-repeat is no new press
  EXPECT_FALSE(in.is_action_just_pressed("p1_lp"));
  in.feed(key(SDL_SCANCODE_U, false));
  EXPECT_FALSE(in.is_action_pressed("p1_lp"));
  EXPECT_TRUE(in.is_action_just_released("p1_lp"));
  // The release edge lasts one frame too, like the press edge.
  in.begin_frame();
  EXPECT_FALSE(in.is_action_just_released("p1_lp"));
}

// presses_since gives the presses counted since this consumer's previous call and moves its mark
// up to now, so asking is itself a step that changes the next answer. There is no begin_frame in
// this test: the counts do not depend on frames.
TEST_F(InputTest, EachConsumerCountsPressesOnceAcrossTicks) {
  const Input::ConsumerId fighter = in.new_consumer();
  const Input::ConsumerId menu = in.new_consumer();
  in.feed(key(SDL_SCANCODE_U, true));
  EXPECT_EQ(in.presses_since("p1_lp", fighter), 1);
  // Held over later ticks: not pressed again.
  EXPECT_EQ(in.presses_since("p1_lp", fighter), 0);
  EXPECT_EQ(in.presses_since("p1_lp", fighter), 0);
  // The other consumer has its own count.
  EXPECT_EQ(in.presses_since("p1_lp", menu), 1);
  // This release has to come first, or the next key down would find the action already held and
  // add no press.
  in.feed(key(SDL_SCANCODE_U, false));
  // Two taps between two ticks are two presses.
  in.feed(key(SDL_SCANCODE_U, true));
  in.feed(key(SDL_SCANCODE_U, false));
  in.feed(key(SDL_SCANCODE_U, true));
  in.feed(key(SDL_SCANCODE_U, false));
  EXPECT_EQ(in.presses_since("p1_lp", fighter), 2);
  EXPECT_EQ(in.presses_since("p1_lp", fighter), 0);
  // A consumer made now has seen nothing before its creation.
  const Input::ConsumerId late = in.new_consumer();
  EXPECT_EQ(in.presses_since("p1_lp", late), 0);
  // An action that does not exist gives 0 and needs no check by the caller.
  EXPECT_EQ(in.presses_since("missing", late), 0);
  EXPECT_EQ(in.presses_since("p1_lp", 9999), 0);  // unknown consumer
}

TEST_F(InputTest, OneFrameTapBetweenTwoTicksReachesTheTickConsumer) {
  const Input::ConsumerId fighter = in.new_consumer();
  EXPECT_EQ(in.presses_since("p1_lp", fighter), 0);  // tick 1
  // One rendered frame with no tick in it: the key goes down and up inside it.
  in.begin_frame();
  in.feed(key(SDL_SCANCODE_U, true));
  in.feed(key(SDL_SCANCODE_U, false));
  // The press edge is kept apart from the held state, so a key already up again can still answer
  // "just pressed" in that frame.
  EXPECT_TRUE(in.is_action_just_pressed("p1_lp"));
  EXPECT_FALSE(in.is_action_pressed("p1_lp"));
  // Ends the frame of the tap. "Just pressed" is lost with it, but the consumer's count is not,
  // which is why code that runs per tick should count with presses_since.
  in.begin_frame();
  EXPECT_EQ(in.presses_since("p1_lp", fighter), 1);  // tick 2, a frame later
}

TEST_F(InputTest, RebuildWhileHeldLeavesNothingStuck) {
  in.feed(key(SDL_SCANCODE_U, true));
  ASSERT_TRUE(in.is_action_pressed("p1_lp"));
  // Made after the first press, so the 0 expected further down speaks of the rebinding alone.
  const Input::ConsumerId c = in.new_consumer();
  // Rebound to J while U is still down: the action lets go at once.
  in.set_bindings("p1_lp", {InputBinding::key(SDL_SCANCODE_J)});
  EXPECT_FALSE(in.is_action_pressed("p1_lp"));
  EXPECT_TRUE(in.is_action_just_released("p1_lp"));
  // U no longer belongs to the action, so its release must not disturb it.
  in.feed(key(SDL_SCANCODE_U, false));
  EXPECT_FALSE(in.is_action_pressed("p1_lp"));
  // Bound back to U while it is down again: held, but not a fresh press.
  in.feed(key(SDL_SCANCODE_U, true));
  // Starts a new frame with U already down, so a "just pressed" seen below could come only from
  // set_bindings.
  in.begin_frame();
  in.set_bindings("p1_lp", {InputBinding::key(SDL_SCANCODE_U)});
  EXPECT_TRUE(in.is_action_pressed("p1_lp"));
  EXPECT_FALSE(in.is_action_just_pressed("p1_lp"));
  EXPECT_EQ(in.presses_since("p1_lp", c), 0);
  // The restored binding follows the key again: having been picked up as held, it must also let go
  // on the key's release.
  in.feed(key(SDL_SCANCODE_U, false));
  EXPECT_FALSE(in.is_action_pressed("p1_lp"));
  // Erasing an action while held: gone, and a re-added one starts released.
  in.feed(key(SDL_SCANCODE_D, true));
  in.erase_action("p1_right");
  EXPECT_FALSE(in.exists("p1_right"));
  EXPECT_FALSE(in.is_action_pressed("p1_right"));
  in.add_action("p1_right");
  // The late release of D reaches an action that was erased and made again; it stays released.
  in.feed(key(SDL_SCANCODE_D, false));
  EXPECT_FALSE(in.is_action_pressed("p1_right"));
}

TEST_F(InputTest, PadButtonsAndAxesPerDevice) {
  in.feed(pad_connection(0, true));
  in.feed(pad_connection(1, true));
  EXPECT_EQ(in.connected_pads(), (std::vector<int>{0, 1}));
  EXPECT_EQ(in.pad_name(1), "Manette test");
  // Device 1 is not bound to p1_right.
  in.feed(pad_button(1, PadButton::DPAD_RIGHT, true));
  EXPECT_FALSE(in.is_action_pressed("p1_right"));
  // Raw button state is kept for each pad, whether or not an action is bound to that button.
  EXPECT_TRUE(in.is_pad_button_pressed(1, static_cast<int>(PadButton::DPAD_RIGHT)));
  in.feed(pad_button(0, PadButton::DPAD_RIGHT, true));
  EXPECT_TRUE(in.is_action_pressed("p1_right"));
  in.feed(pad_button(0, PadButton::DPAD_RIGHT, false));
  EXPECT_FALSE(in.is_action_pressed("p1_right"));

  struct Case {
    float value;
    bool held;
  };
  // The rows run in order on the same stick, so they also test letting go: 0.51 holds the action,
  // -0.9 releases it, 1.0 holds it again and 0.0 leaves the stick at rest for the check after the
  // loop.
  for (const Case& c : {Case{0.49f, false}, Case{0.51f, true}, Case{-0.9f, false}, Case{1.0f, true}, Case{0.0f, false}}) {
    in.feed(pad_axis(0, PadAxis::LEFT_X, c.value));
    EXPECT_EQ(in.is_action_pressed("p1_right"), c.held) << "axis " << c.value;
  }
  EXPECT_FLOAT_EQ(in.pad_axis(0, static_cast<int>(PadAxis::LEFT_X)), 0.0f);
  // Pad 7 was never seen; its axes read as 0.
  EXPECT_FLOAT_EQ(in.pad_axis(7, 0), 0.0f);
}

TEST_F(InputTest, DisconnectingAPadReleasesWhatItHeld) {
  in.feed(pad_connection(0, true));
  in.feed(pad_button(0, PadButton::DPAD_RIGHT, true));
  ASSERT_TRUE(in.is_action_pressed("p1_right"));
  // No button-up comes from a pad that is pulled out, so the disconnection itself must release the
  // action and clear the raw button state. Without that the character would go on walking right.
  in.feed(pad_connection(0, false));
  EXPECT_FALSE(in.is_action_pressed("p1_right"));
  EXPECT_TRUE(in.is_action_just_released("p1_right"));
  EXPECT_FALSE(in.is_pad_connected(0));
  EXPECT_FALSE(in.is_pad_button_pressed(0, static_cast<int>(PadButton::DPAD_RIGHT)));
  // The pad's stale events after the disconnection change nothing, nor bring the pad back.
  in.feed(pad_button(0, PadButton::DPAD_RIGHT, false));
  in.feed(pad_button(0, PadButton::DPAD_RIGHT, true));
  in.feed(pad_axis(0, PadAxis::LEFT_X, 1.0f));
  EXPECT_FALSE(in.is_action_pressed("p1_right"));
  EXPECT_FALSE(in.is_pad_connected(0));
  EXPECT_TRUE(in.connected_pads().empty());
  // Plugged in again, it counts again.
  in.feed(pad_connection(0, true));
  // The button has to go down anew: the press made before the disconnection is not restored by
  // plugging the pad in.
  in.feed(pad_button(0, PadButton::DPAD_RIGHT, true));
  EXPECT_TRUE(in.is_action_pressed("p1_right"));
}

// A press made from code is one more holder of the action beside its bindings. The action goes up
// only when the last holder lets go: here code, then code and key, then key alone, then nobody. It
// never went up in between, so the whole run counts as one press.
TEST_F(InputTest, CodePressesCombineWithDevices) {
  const Input::ConsumerId c = in.new_consumer();
  in.action_press("p1_lp");
  EXPECT_TRUE(in.is_action_pressed("p1_lp"));
  EXPECT_TRUE(in.is_action_just_pressed("p1_lp"));
  in.feed(key(SDL_SCANCODE_U, true));  // already held: no second press
  in.action_release("p1_lp");
  EXPECT_TRUE(in.is_action_pressed("p1_lp"));  // the key still holds it
  in.feed(key(SDL_SCANCODE_U, false));
  EXPECT_FALSE(in.is_action_pressed("p1_lp"));
  EXPECT_EQ(in.presses_since("p1_lp", c), 1);
  in.action_press("no_such_action");  // skipped
  EXPECT_FALSE(in.exists("no_such_action"));
}

TEST_F(InputTest, InjectedEscapeReachesKeyPollingAndWatchers) {
  // Both values are taken inside the watcher, as asking after inject returns would show only the
  // final key state.
  std::vector<std::pair<bool, bool>> seen;  // (injected, key held when seen)
  const eng::Connection id = in.observed.connect([&](const InputEvent& e) {
    seen.emplace_back(e.injected, in.is_key_pressed(SDL_SCANCODE_ESCAPE));
  });
  std::vector<InputEvent> forwarded;
  in.set_forward([&](const InputEvent& e) { forwarded.push_back(e); });
  InputEvent esc = key(SDL_SCANCODE_ESCAPE, true);
  // Lets the same event be polled by keycode as well as by scancode.
  esc.keycode = 27;
  in.inject(esc);
  EXPECT_TRUE(in.is_key_pressed(SDL_SCANCODE_ESCAPE));
  EXPECT_TRUE(in.is_key_just_pressed(SDL_SCANCODE_ESCAPE));
  EXPECT_TRUE(in.is_keycode_pressed(27));
  in.inject(key(SDL_SCANCODE_ESCAPE, false));
  EXPECT_FALSE(in.is_key_pressed(SDL_SCANCODE_ESCAPE));
  // Watchers run before the state changes; the scene tree gets the event afterwards.
  ASSERT_EQ(seen.size(), 2u);
  // On the press the watcher still sees the key up, and on the release it still sees it down.
  EXPECT_EQ(seen[0], std::make_pair(true, false));
  EXPECT_EQ(seen[1], std::make_pair(true, true));
  ASSERT_EQ(forwarded.size(), 2u);
  EXPECT_TRUE(forwarded[0].injected);
  in.observed.disconnect(id);
  // With the watcher disconnected, a further event must leave seen at two entries.
  in.feed(key(SDL_SCANCODE_A, true));
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(InputTest, WatcherMayRebindBeforeThePressIsCounted) {
  // Pad claiming: the first press of a pad binds it, and that same press counts.
  in.set_bindings("p2_lp", {});
  const Input::ConsumerId c = in.new_consumer();
  // Declared before connect because the lambda captures it by reference and needs it to disconnect
  // itself.
  eng::Connection id = 0;
  id = in.observed.connect([&](const InputEvent& e) {
    if (e.type == InputEvent::Type::JOY_BUTTON && e.pressed) {
      in.set_bindings("p2_lp", {InputBinding::pad_button(PadButton::X, e.device)});
      // The watcher removes itself while it is being called, so only the first press claims the
      // pad.
      in.observed.disconnect(id);
    }
  });
  // Pad 3 never sent a connection event and its button still counts; only a pad that was
  // disconnected has its events ignored.
  in.feed(pad_button(3, PadButton::X, true));
  EXPECT_TRUE(in.is_action_pressed("p2_lp"));
  EXPECT_TRUE(in.is_action_just_pressed("p2_lp"));
  // The binding made in the watcher is in place before the event is applied, so the claiming press
  // itself counts, once.
  EXPECT_EQ(in.presses_since("p2_lp", c), 1);
}

TEST_F(InputTest, TouchBindingsAndFocusLoss) {
  in.add_binding("tap", InputBinding::touch());
  // Held by the finger of index 1 alone: finger 0 sets off "tap" and leaves this action up.
  in.add_binding("finger1", InputBinding::touch(1));
  in.feed(touch(0, true));
  EXPECT_TRUE(in.is_action_pressed("tap"));
  EXPECT_FALSE(in.is_action_pressed("finger1"));
  in.feed(touch(1, true));
  EXPECT_TRUE(in.is_action_pressed("finger1"));
  EXPECT_EQ(in.touches().size(), 2u);
  in.feed(key(SDL_SCANCODE_U, true));
  // Lets go of keys and fingers in one call, with no release event for either, as when the window
  // loses focus and those events would not arrive.
  in.release_devices();
  EXPECT_FALSE(in.is_action_pressed("tap"));
  EXPECT_FALSE(in.is_action_pressed("p1_lp"));
  EXPECT_TRUE(in.touches().empty());
}

TEST(InputUiActions, UsualKeysAndPadButtons) {
  Input in;
  in.add_ui_actions();
  struct Case {
    const char* action;
    InputEvent event;
  };
  // The pad rows use devices 0, 1 and 2 on purpose: menu actions answer to more than one pad,
  // unlike p1_right, which is tied to pad 0.
  const std::vector<Case> cases = {
      {"ui_up", key(SDL_SCANCODE_UP, true)},
      {"ui_down", pad_button(2, PadButton::DPAD_DOWN, true)},
      {"ui_left", pad_axis(1, PadAxis::LEFT_X, -0.8f)},
      {"ui_right", key(SDL_SCANCODE_RIGHT, true)},
      {"ui_accept", key(SDL_SCANCODE_RETURN, true)},
      {"ui_accept", pad_button(0, PadButton::A, true)},
      {"ui_cancel", key(SDL_SCANCODE_ESCAPE, true)},
      {"ui_cancel", pad_button(0, PadButton::B, true)},
  };
  for (const Case& c : cases) {
    // Each row needs its own Input. ui_accept appears twice, and with a shared one Return would
    // still hold it when the pad's A comes, so no new press would show.
    Input fresh;
    fresh.add_ui_actions();
    InputEvent e = c.event;
    fresh.feed(e);
    EXPECT_TRUE(fresh.is_action_just_pressed(c.action)) << c.action;
  }
  EXPECT_TRUE(in.exists("ui_focus_next"));
}

TEST(InputCurrent, LatestLiveInstance) {
  // Another Input may be alive already, so the end of the test compares with this pointer and not
  // with null.
  Input* before = Input::current();
  {
    Input a;
    EXPECT_EQ(Input::current(), &a);
    {
      Input b;
      EXPECT_EQ(Input::current(), &b);
    }
    EXPECT_EQ(Input::current(), &a);
  }
  EXPECT_EQ(Input::current(), before);
  // Gone out of order (the older one first): never a dangling current.
  auto older = std::make_unique<Input>();
  auto newer = std::make_unique<Input>();
  // Removing the older one must leave current on the newer. When the newer goes as well, current
  // has to pass over the one already destroyed and return to before.
  older.reset();
  EXPECT_EQ(Input::current(), newer.get());
  newer.reset();
  EXPECT_EQ(Input::current(), before);
}

// Claims motors for pad 0 only and records each request that reaches it. vibrate always returns
// true, so a false seen by the test was decided before the backend's vibrate was called.
class FakePads : public eng::PadBackend {
 public:
  bool has_vibration(int device) const override { return device == 0; }
  bool vibrate(int device, float weak, float strong, int ms) override {
    calls.push_back({device, weak, strong, ms});
    return true;
  }
  struct Call {
    int device;
    float weak, strong;
    int ms;
  };
  std::vector<Call> calls;
};

TEST(InputVibration, OnlyConnectedPadsThatCanVibrate) {
  Input in;
  FakePads pads;
  in.set_pad_backend(&pads);
  EXPECT_FALSE(in.vibrate(0, 1, 1, 100));  // not connected yet
  in.feed(pad_connection(0, true));
  in.feed(pad_connection(1, true));
  EXPECT_TRUE(in.vibrate(0, 2.0f, 0.5f, 120));
  EXPECT_FALSE(in.vibrate(1, 1, 1, 100));  // no motors
  // A duration of 0 ms is refused, even for a connected pad that has motors.
  EXPECT_FALSE(in.vibrate(0, 1, 1, 0));
  // Of the four requests only one gets through: the others fail for a missing connection, missing
  // motors and a zero duration.
  ASSERT_EQ(pads.calls.size(), 1u);
  EXPECT_FLOAT_EQ(pads.calls[0].weak, 1.0f);  // clamped
  EXPECT_EQ(pads.calls[0].ms, 120);
}

}  // namespace
