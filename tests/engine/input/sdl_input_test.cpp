/*
 * Feeds hand-built SDL events to SdlInput and checks both ends: the InputEvents that Input
 * forwards and the presses its actions count. The main concern is that one gesture gives one
 * press, although SDL may report a finger also as a mouse and a mouse also as a finger, and touch
 * mode turns the mouse into a finger. Other tests call translate directly and look at the events
 * it appends. The last ones check the French key names under two keyboard layouts, set through a
 * keymap that is shared by the whole program.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/key_names.h"

namespace {
using eng::Input;
using eng::InputBinding;
using eng::InputEvent;
using eng::SdlInput;
using T = InputEvent::Type;

// SDL gives finger positions as fractions of the window, from 0 to 1. The default touch id is an
// ordinary device; SDL_MOUSE_TOUCHID marks a finger that SDL made up from the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Mouse positions are in window pixels, unlike those of fingers. which is 0 for a real mouse and
// SDL_TOUCH_MOUSEID for a copy that SDL made from a finger.
SDL_Event mouse_button(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouse_motion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// "tap" and "click" are separate actions, so the counts show whether an event came in as touch or
// as mouse. forwarded keeps, in order, the events that got through, which makes a dropped event
// visible as a missing entry.
class SdlInputTest : public ::testing::Test {
 protected:
  SdlInputTest() : sdl(in) {
    in.add_binding("tap", InputBinding::touch());
    in.add_binding("click", InputBinding::mouse_button(SDL_BUTTON_LEFT));
    // Width and height differ so that a mix-up of the two would show: the point (0.5, 0.5) becomes
    // (500, 250).
    sdl.set_window_size(1000, 500);
    consumer = in.new_consumer();
    in.set_forward([this](const InputEvent& e) { forwarded.push_back(e); });
  }
  // Must stay above sdl: members are built in the order they are declared, and sdl is built from
  // in.
  Input in;
  SdlInput sdl;
  Input::ConsumerId consumer = 0;
  std::vector<InputEvent> forwarded;
};

TEST_F(SdlInputTest, FingerTapInTouchModeIsOnePress) {
  sdl.set_touch_mode(true);
  // What SDL delivers for one tap: the finger, then its mouse copies.
  sdl.handle(finger(SDL_FINGERDOWN, 42, 0.25f, 0.5f));
  sdl.handle(mouse_motion(250, 250, SDL_TOUCH_MOUSEID));
  sdl.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 250, 250, SDL_TOUCH_MOUSEID));
  sdl.handle(finger(SDL_FINGERUP, 42, 0.25f, 0.5f));
  sdl.handle(mouse_button(SDL_MOUSEBUTTONUP, 250, 250, SDL_TOUCH_MOUSEID));
  EXPECT_EQ(in.presses_since("tap", consumer), 1);
  EXPECT_EQ(in.presses_since("click", consumer), 0);
  // Five SDL events go in and two come out, the finger's down and up. Were the mouse copies let
  // through, one tap could press twice.
  ASSERT_EQ(forwarded.size(), 2u);
  EXPECT_EQ(forwarded[0].type, T::TOUCH);
  EXPECT_TRUE(forwarded[0].pressed);
  EXPECT_FLOAT_EQ(forwarded[0].x, 250.0f);  // fractions scaled to the window
  EXPECT_FLOAT_EQ(forwarded[0].y, 250.0f);
  EXPECT_FALSE(forwarded[1].pressed);
}

TEST_F(SdlInputTest, MouseEmulatesOneFingerInTouchMode) {
  sdl.set_touch_mode(true);
  sdl.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 10, 20));
  // SDL's own touch copy of the mouse is dropped, whatever the hint says.
  sdl.handle(finger(SDL_FINGERDOWN, 1, 0.01f, 0.04f, SDL_MOUSE_TOUCHID));
  // The left button is down, so this motion is a drag of the emulated finger. The same call after
  // the release is plain hovering.
  sdl.handle(mouse_motion(30, 40));
  sdl.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 30, 40, 0, SDL_BUTTON_RIGHT));  // no meaning on touch
  sdl.handle(mouse_button(SDL_MOUSEBUTTONUP, 30, 40));
  sdl.handle(mouse_motion(50, 60));
  // Six events went in; SDL's touch copy and the right button are dropped, which leaves down,
  // drag, up and hover.
  ASSERT_EQ(forwarded.size(), 4u);
  EXPECT_EQ(forwarded[0].type, T::TOUCH);
  EXPECT_EQ(forwarded[0].index, 0);
  EXPECT_EQ(forwarded[1].type, T::TOUCH_DRAG);
  EXPECT_FLOAT_EQ(forwarded[1].x, 30.0f);
  EXPECT_EQ(forwarded[2].type, T::TOUCH);
  EXPECT_FALSE(forwarded[2].pressed);
  EXPECT_EQ(forwarded[3].type, T::MOUSE_MOTION);  // hovering is still pointer motion
  // The button press counts as one tap and never as a click, so the mouse has one meaning at a
  // time.
  EXPECT_EQ(in.presses_since("tap", consumer), 1);
  EXPECT_EQ(in.presses_since("click", consumer), 0);
}

// The touch interface switched on or off while the left button is held (from the settings
// screen, by mouse): whatever the button held goes up, nothing stays stuck.
TEST_F(SdlInputTest, SwitchingTouchModeWithTheButtonDownLeavesNothingHeld) {
  sdl.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 10, 20));
  ASSERT_TRUE(in.is_action_pressed("click"));
  // The button went down as a click but its release comes in touch mode. Treated only as a finger
  // going up, it would leave "click" held for good.
  sdl.set_touch_mode(true);
  sdl.handle(mouse_button(SDL_MOUSEBUTTONUP, 10, 20));
  EXPECT_FALSE(in.is_action_pressed("click"));
  EXPECT_FALSE(in.is_mouse_button_pressed(SDL_BUTTON_LEFT));
  sdl.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 10, 20));
  ASSERT_TRUE(in.is_action_pressed("tap"));
  // The same the other way round: the press was a finger, and its release arrives as a mouse
  // button.
  sdl.set_touch_mode(false);
  sdl.handle(mouse_button(SDL_MOUSEBUTTONUP, 10, 20));
  EXPECT_FALSE(in.is_action_pressed("tap"));
  EXPECT_FALSE(in.is_action_pressed("click"));
}

TEST_F(SdlInputTest, DesktopModeKeepsMouseAndRealTouchApart) {
  sdl.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 10, 20));
  sdl.handle(mouse_button(SDL_MOUSEBUTTONUP, 10, 20));
  sdl.handle(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
  // The copy of the finger is dropped outside touch mode too, so "click" stays at the one press of
  // the real mouse.
  sdl.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 500, 250, SDL_TOUCH_MOUSEID));
  EXPECT_EQ(in.presses_since("click", consumer), 1);
  EXPECT_EQ(in.presses_since("tap", consumer), 1);
}

// SDL's finger ids can be any number, so each finger gets the lowest free index while it is down:
// 1001 takes 0, 2002 takes 1, and once 1001 is up 3003 takes 0 again.
TEST_F(SdlInputTest, FingersGetSmallIndicesAndDrag) {
  sdl.handle(finger(SDL_FINGERDOWN, 1001, 0.1f, 0.1f));
  sdl.handle(finger(SDL_FINGERDOWN, 2002, 0.2f, 0.2f));
  sdl.handle(finger(SDL_FINGERMOTION, 2002, 0.3f, 0.4f));
  sdl.handle(finger(SDL_FINGERUP, 1001, 0.1f, 0.1f));
  sdl.handle(finger(SDL_FINGERDOWN, 3003, 0.9f, 0.9f));  // reuses index 0
  sdl.handle(finger(SDL_FINGERMOTION, 4004, 0.5f, 0.5f));  // never went down: dropped
  ASSERT_EQ(forwarded.size(), 5u);
  EXPECT_EQ(forwarded[0].index, 0);
  EXPECT_EQ(forwarded[1].index, 1);
  EXPECT_EQ(forwarded[2].type, T::TOUCH_DRAG);
  EXPECT_EQ(forwarded[2].index, 1);
  // 0.4 of the 500 px height.
  EXPECT_FLOAT_EQ(forwarded[2].y, 200.0f);
  EXPECT_EQ(forwarded[4].index, 0);
  auto touches = in.touches();
  ASSERT_EQ(touches.size(), 2u);
  // Finger 2002 at its last position, 0.3 of 1000 px: the drag updated the polled touches as well
  // as the forwarded events.
  EXPECT_FLOAT_EQ(touches[1].x, 300.0f);
}

TEST_F(SdlInputTest, PointerTransformAppliesToMouseAndTouch) {
  // Changes the coordinates in place through its references.
  sdl.set_pointer_transform([](float& x, float& y) {
    x *= 2;
    y *= 2;
  });
  sdl.handle(mouse_motion(10, 20));
  sdl.handle(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  ASSERT_EQ(forwarded.size(), 2u);
  EXPECT_FLOAT_EQ(forwarded[0].x, 20.0f);
  // The polled position is transformed like the forwarded one: 20 doubled is 40.
  EXPECT_FLOAT_EQ(in.mouse_y(), 40.0f);
  // 0.5 of the 1000 px width, doubled.
  EXPECT_FLOAT_EQ(forwarded[1].x, 1000.0f);
}

TEST_F(SdlInputTest, KeysTextAndComposition) {
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  // The scancode names the place of the key and sym the letter it writes. They differ here so that
  // swapping the two fields would fail.
  k.key.keysym.scancode = SDL_SCANCODE_Q;
  k.key.keysym.sym = 'a';  // AZERTY: the key at Q's place writes "a"
  k.key.repeat = 1;
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  // SDL's text field is an array of fixed size; SDL_strlcpy stays within it and ends the string
  // with a zero.
  SDL_strlcpy(t.text.text, "é", sizeof(t.text.text));
  SDL_Event ed{};
  ed.type = SDL_TEXTEDITING;
  SDL_strlcpy(ed.edit.text, "にほ", sizeof(ed.edit.text));
  // The cursor comes through unchanged, as 2. The two characters take six bytes in UTF-8, so it
  // must not be read as a byte offset.
  ed.edit.start = 2;
  ed.edit.length = 0;
  std::vector<InputEvent> out;
  // translate appends to out, so the three results stand in the order of the calls.
  sdl.translate(k, out);
  sdl.translate(t, out);
  sdl.translate(ed, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].type, T::KEY);
  EXPECT_EQ(out[0].scancode, SDL_SCANCODE_Q);
  EXPECT_EQ(out[0].keycode, 'a');
  EXPECT_TRUE(out[0].pressed);
  EXPECT_TRUE(out[0].repeat);
  EXPECT_EQ(out[1].type, T::TEXT);
  EXPECT_EQ(out[1].text, "é");
  EXPECT_EQ(out[2].type, T::TEXT_EDITING);
  EXPECT_EQ(out[2].text, "にほ");
  EXPECT_EQ(out[2].cursor, 2);
}

TEST_F(SdlInputTest, PadEventsFromUnknownControllersAreDropped) {
  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  // An instance id that belongs to no opened controller. There is no pad number to give such an
  // event, so translate adds nothing.
  b.cbutton.which = 12345;
  std::vector<InputEvent> out;
  sdl.translate(b, out);
  EXPECT_TRUE(out.empty());
}

class KeyNames : public ::testing::Test {
 protected:
  // The keymap outlives the test, so it is cleared here, where it also happens after a failed
  // check.
  ~KeyNames() override { eng::set_keymap(nullptr); }
};

TEST_F(KeyNames, FollowTheLayout) {
  struct Case {
    int scancode;
    const char* qwerty;
    const char* azerty;
  };
  // AZERTY swaps A/Q and Z/W, and puts M where QWERTY has the semicolon.
  const auto azerty = [](int sc) -> int {
    switch (sc) {
      case SDL_SCANCODE_A: return 'q';
      case SDL_SCANCODE_Q: return 'a';
      case SDL_SCANCODE_W: return 'z';
      case SDL_SCANCODE_Z: return 'w';
      case SDL_SCANCODE_SEMICOLON: return 'm';
      // A code point beyond ASCII: the name has to be upper-cased to "É" and written as UTF-8.
      case SDL_SCANCODE_2: return 0xE9;  // é
      default:
        // SDL numbers the letter scancodes in a row from A to Z, so the distance from A gives the
        // letter: D is 3 further, 'a' + 3 = 'd'.
        if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'a' + sc - SDL_SCANCODE_A;
        // The macro only sets a marker bit on the scancode. Even Return gets such a code here and
        // not SDLK_RETURN, and the table still expects "Entrée".
        return static_cast<int>(SDL_SCANCODE_TO_KEYCODE(sc));
    }
  };
  const std::vector<Case> cases = {
      {SDL_SCANCODE_W, "W", "Z"},
      {SDL_SCANCODE_A, "A", "Q"},
      {SDL_SCANCODE_D, "D", "D"},
      {SDL_SCANCODE_SEMICOLON, ";", "M"},
      {SDL_SCANCODE_2, "2", "É"},
      {SDL_SCANCODE_LEFT, "Gauche", "Gauche"},
      {SDL_SCANCODE_KP_4, "Pavé num. 4", "Pavé num. 4"},
      {SDL_SCANCODE_RETURN, "Entrée", "Entrée"},
      {SDL_SCANCODE_ESCAPE, "Échap", "Échap"},
      {SDL_SCANCODE_SPACE, "Espace", "Espace"},
      {SDL_SCANCODE_F5, "F5", "F5"},
  };
  eng::set_keymap([](int sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'a' + sc - SDL_SCANCODE_A;
    // The casts keep every return an int; this lambda states no return type, so they all have to
    // agree.
    if (sc == SDL_SCANCODE_SEMICOLON) return static_cast<int>(';');
    if (sc == SDL_SCANCODE_2) return static_cast<int>('2');
    return static_cast<int>(SDL_SCANCODE_TO_KEYCODE(sc));
  });
  for (const Case& c : cases) EXPECT_EQ(eng::key_display_name(c.scancode), c.qwerty) << c.scancode;
  // Replaces the first map, and the same table is read again: letters and punctuation follow the
  // layout, while arrows, keypad and function keys keep their names.
  eng::set_keymap(azerty);
  for (const Case& c : cases) EXPECT_EQ(eng::key_display_name(c.scancode), c.azerty) << c.scancode;
}

// Scancode 0 means no physical key, so the name comes from the keycode given second. With neither,
// the name is empty.
TEST_F(KeyNames, LogicalKeyWhenNoPhysicalOne) {
  EXPECT_EQ(eng::key_display_name(0, 'k'), "K");
  EXPECT_EQ(eng::key_display_name(0, SDLK_RETURN), "Entrée");
  EXPECT_EQ(eng::key_display_name(0, SDLK_LEFT), "Gauche");
  EXPECT_EQ(eng::key_display_name(0, 0), "");
}

}  // namespace
