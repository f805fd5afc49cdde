#pragma once
// The first fighter's combo trials as static tables: the tiers, the 23 trials, the notation of
// each step and the input frames that perform it in a demonstration. A step key is the file stem
// of a move resource of that fighter ("lp", "hado_l"); a hit is recognised by the same stem.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/combat/attack_data.h"
#include "game/fight/sim/fighter_content.h"

namespace game::fight {

namespace combo_trials {

inline constexpr std::array<std::string_view, 4> TIERS = {"DÉBUTANT", "INTERMÉDIAIRE", "CONFIRMÉ", "ULTIME"};

inline constexpr int DEFAULT_GAP = 260;
inline constexpr int DEFAULT_JUMP_WAIT = 24;

struct Trial {
  std::string_view name;  // the title, also its key in the save file
  int tier = 0;           // index into TIERS
  std::vector<std::string_view> steps;
  std::string_view tip;
  int gap = DEFAULT_GAP;              // px between the fighters at the start
  int jump_wait = DEFAULT_JUMP_WAIT;  // demonstration: ticks from the jump to its button
};

// In list order, grouped by tier.
extern const std::vector<Trial> TRIALS;
int trial_count();

// Button labels by action; an action missing here is shown by its own name.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> BUTTONS = {{
    {"p1_lp", "PL (U)"}, {"p1_mp", "PM (I)"}, {"p1_lk", "PiL (J)"}, {"p1_mk", "PiM (K)"}}};
// The only keys notated and demonstrated as motions (numpad digits).
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 8> MOTIONS = {{
    {"hado_l", "236"}, {"hado_m", "236"}, {"dp_l", "623"}, {"dp_m", "623"},
    {"super_l", "623623"}, {"super_m", "623623"}, {"super4_l", "236214"}, {"super4_m", "236214"}}};
// Numpad digit to arrow; 5 has none.
inline constexpr std::array<std::pair<char, std::string_view>, 8> ARROWS = {{
    {'1', "↙"}, {'2', "↓"}, {'3', "↘"}, {'4', "←"}, {'6', "→"}, {'7', "↖"}, {'8', "↑"}, {'9', "↗"}}};

// The label of an action ("p1_lp" -> "PL (U)"), the action itself when it has none.
std::string_view button_text(std::string_view action);
// The motion digits of a step key, "" for a key that is not a motion.
std::string_view motion_of(std::string_view key);

// The key a hit is recognised by: the move resource's file name without folder and extension.
std::string key_of(const AttackData& data);
// The move of `content` whose key is `key`; null when the fighter has none. The panel calls it
// on every frame for the display name (a scan of a few dozen records).
const AttackData* move(const FighterContent& content, std::string_view key);

// The input notation of a step ("↓↘→ + PL (U)", "saut ↗ puis PiM (K)"); "" for an unknown key.
std::string notation(const FighterContent& content, std::string_view key);

// One frame of a demonstration: a numpad direction relative to the facing (6 forward), the
// action pressed on it (index into input::ACTIONS, -1 for none), and whether the frame
// waits while the fighter is in the air.
struct DemoFrame {
  int dir = 5;
  int button = -1;
  bool wait = false;
  bool operator==(const DemoFrame&) const = default;
};

// The frames that perform a step; `after_jump` makes its first frame wait for the landing.
// Empty for an unknown key.
std::vector<DemoFrame> demo_frames(const FighterContent& content, std::string_view key, const Trial& trial,
                                   bool after_jump);

}  // namespace combo_trials

}  // namespace game::fight
