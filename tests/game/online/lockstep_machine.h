#pragma once
// One online machine for the lockstep tests: a real fight of real fighters stepped by a
// lockstep driver from a scripted local player, with every stepped word and fingerprint kept.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/online/lockstep_driver.h"
#include "game/online/net_link.h"
#include "tests/game/fight/match_rig.h"

namespace online_test {

using game::fight::InputWord;
using game::fight::NetInput;
using game::online::LockstepDriver;
using game::online::NetLink;

// A player who holds a new ten-bit pattern every few ticks, different on each side.
inline InputWord scripted(int side, std::int64_t tick) {
  std::uint32_t h = static_cast<std::uint32_t>(tick / 7) * 2654435761u + static_cast<std::uint32_t>(side) * 40503u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // Mostly moves and buttons; a jump now and then.
  InputWord w = h & 0x3F3;
  if ((h >> 20) % 5 == 0) w |= 1u << 2;
  return w;
}

struct Machine {
  fight_test::MatchRig rig;
  std::unique_ptr<LockstepDriver> driver;
  std::unique_ptr<NetInput> in0, in1;
  std::vector<std::int64_t> sampled;       // the ticks the local player was sampled for
  std::vector<std::uint64_t> fingerprints;  // after each stepped tick
  std::vector<std::array<InputWord, 2>> words;
  std::vector<std::string> broke;
  int side;
  Machine(NetLink* link, int s) : side(s) {
    driver = std::make_unique<LockstepDriver>(link, [this] {
      const std::int64_t t = driver->tick() + driver->delay();
      sampled.push_back(t);
      return scripted(side, t);
    });
    driver->setup(side, rig.match);
    driver->on_break_off = [this](const std::string& r) { broke.push_back(r); };
    in0 = std::make_unique<NetInput>(*driver, 0);
    in1 = std::make_unique<NetInput>(*driver, 1);
  }
  bool tick() {
    if (!driver->gate()) return false;
    const InputWord w1 = in0->word(rig.p1(), 0), w2 = in1->word(rig.p2(), 0);
    words.push_back({driver->bits_for(0), driver->bits_for(1)});
    rig.match.step(w1, w2);
    fingerprints.push_back(rig.match.checksum());
    return true;
  }
};

}  // namespace online_test
