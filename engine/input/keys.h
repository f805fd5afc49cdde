#pragma once
// Physical keys (scancodes) the game names, in SDL's numbering, so they match the key events
// and what controls.cfg stores.
namespace eng::key {

constexpr int A = 4;
constexpr int D = 7;
constexpr int F = 9;
constexpr int I = 12;
constexpr int J = 13;
constexpr int K = 14;
constexpr int L = 15;
constexpr int O = 18;
constexpr int S = 22;
constexpr int U = 24;
constexpr int W = 26;
constexpr int ESCAPE = 41;
constexpr int RIGHT = 79;
constexpr int LEFT = 80;
constexpr int DOWN = 81;
constexpr int UP = 82;
constexpr int KP_1 = 89;
constexpr int KP_2 = 90;
constexpr int KP_3 = 91;
constexpr int KP_4 = 92;
constexpr int KP_5 = 93;
constexpr int KP_6 = 94;

// Scancodes are below this.
constexpr int SCANCODE_COUNT = 512;

// The logical Escape key of every layout (keycode).
constexpr int KEYCODE_ESCAPE = 27;

// True for a scancode the platform knows by name (a key that can exist on a keyboard).
bool is_known(long long scancode);

}  // namespace eng::key
