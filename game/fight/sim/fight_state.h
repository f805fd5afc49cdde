#pragma once
// The whole fight as one plain value: both fighters, the projectiles, the referee's round and
// link records, the scripted ultimate's record and the fight tick. Copy = snapshot, assignment =
// restore (FightMatch::restore), checksum = the fingerprint compared between peers and replays.
#include <array>
#include <cstdint>

#include "game/fight/sim/fighter.h"
#include "game/fight/sim/projectile.h"

namespace game::fight {

enum class Phase : std::int32_t { INTRO, FIGHT, ROUND_END, MATCH_END };
const char* phase_name(Phase p);

// One side's wave sequence, in registration order; it belongs to the move that registered it.
struct WaveRecord {
  std::int32_t attacker = -1;
  std::int32_t target = -1;
  std::int32_t next = 0;
  std::int32_t move = NO_ID;
  bool operator==(const WaveRecord&) const = default;
};

struct IntroStart {
  std::int32_t side = -1;
  std::int32_t start = 0;
  bool operator==(const IntroStart&) const = default;
};

// The running scripted ultimate. The scripts keep their progress here, so a snapshot holds it.
struct CinematicState {
  std::int32_t active = 0;
  std::int32_t attacker = -1;
  std::int32_t target = -1;
  std::int32_t move = NO_ID;
  std::int32_t phase = 0;
  std::int32_t t = 0;
  std::int32_t pause = 0;
  std::int32_t done = 0;
  std::int32_t script = 0;
  std::int32_t recoil = 0;
  std::array<std::int32_t, 6> scratch{};
  bool operator==(const CinematicState&) const = default;
};

struct RefereeState {
  Phase phase = Phase::INTRO;
  std::int32_t round_number = 0;
  std::int32_t timer_ticks = 0;
  std::int32_t round_winner = -1;  // side, -1 for none
  std::int32_t phase_ticks = 0;
  std::int32_t announce_tick = 0;
  std::int32_t intro_count = 0;
  std::array<IntroStart, 2> intro_starts{};
  std::int32_t final_round = 0;
  std::int32_t frozen_last_tick = 0;
  std::array<std::int32_t, 2> wins{};
  std::array<std::int32_t, 2> carry_start{};
  std::array<std::int32_t, 2> last_carry_hit{-1, -1};
  std::int32_t wave_count = 0;
  std::array<WaveRecord, 2> waves{};
  std::int32_t tick = 0;  // fight ticks simulated (held ticks do not count)
  bool operator==(const RefereeState&) const = default;
};

struct FightState {
  // Each side has at most one live projectile, and a removed one waits one tick for its pruning.
  static constexpr int MAX_PROJECTILES = 8;

  std::array<FighterState, 2> fighters{};
  std::int32_t has_p2 = 0;
  std::int32_t projectile_count = 0;
  std::array<ProjectileState, MAX_PROJECTILES> projectiles{};
  RefereeState referee;
  CinematicState cinematic;

  // The fingerprint of the value's words (word_hash).
  std::uint64_t checksum() const;
  bool operator==(const FightState&) const = default;
};

}  // namespace game::fight
