#pragma once
// A recorded fight: the set-up, both sides' input word for every tick, and the fight state's
// fingerprint every 60 ticks. Played back on the simulation alone, it reproduces the fight
// exactly, so any change to the simulation that alters a fight shows as a fingerprint mismatch.
//
// Text form, one record per line:
//   legendes-replay 2
//   fighters <key1> <key2>
//   stage <min_x> <max_x> <ground_y>
//   setup <words>             any number: the match set-up the fight was built from (read by
//                             the fight scene; the simulation keeps them as they are)
//   ticks <n>
//   <w1> <w2>                 n lines, hexadecimal input words
//   fingerprint <tick> <h>    hexadecimal FightState checksum after that tick
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/fight/sim/fight_match.h"
#include "game/fight/sim/fighter_content.h"

namespace game::fight {

struct Replay {
  // Version 1 files have no set-up lines; they still load.
  static constexpr int VERSION = 2;
  static constexpr int FINGERPRINT_EVERY = 60;
  static constexpr int MAX_TICKS = 60 * 60 * 30;  // half an hour of fight

  std::array<std::string, 2> keys{"korbelam", "korbelam"};
  int stage_min_x = 120;
  int stage_max_x = 2480;
  int ground_y = 950;
  // The set-up lines without their "setup " head.
  std::vector<std::string> setup;
  std::vector<std::array<InputWord, 2>> inputs;
  std::vector<std::pair<int, std::uint64_t>> fingerprints;
};

std::string write_replay(const Replay& r);
// Nothing when the text is not a well-formed replay (unknown version, bad numbers, wrong count,
// keys that are not lower-case identifiers, set-up words other than letters, digits and '_',
// more than MAX_TICKS ticks).
std::optional<Replay> read_replay(std::string_view text);

// Plays the inputs from a new match on fresh fighters of the given contents and returns the
// fingerprints taken every FINGERPRINT_EVERY simulated ticks.
std::vector<std::pair<int, std::uint64_t>> play_replay(const Replay& r, std::shared_ptr<const FighterContent> c1,
                                                       std::shared_ptr<const FighterContent> c2);

// Fighters and referee of a headless fight, wired and ready for new_match.
struct HeadlessFight {
  HeadlessFight(std::shared_ptr<const FighterContent> c1, std::shared_ptr<const FighterContent> c2, int min_x,
                int max_x, int ground_y);
  HeadlessFight(const HeadlessFight&) = delete;
  HeadlessFight& operator=(const HeadlessFight&) = delete;
  Fighter p1;
  Fighter p2;
  FightMatch match;
};

}  // namespace game::fight
