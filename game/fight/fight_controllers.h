#pragma once
// Who drives a fighter, tick by tick: the local devices of one player, the computer (its seam),
// or the network through the online driver. Each gives the fighter's input word for a tick.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "game/fight/fighter_input.h"
#include "game/fight/input_word.h"
#include "game/fight/sim/ai_input.h"
#include "game/fight/sim/fight_match.h"

namespace game::fight {

class SideController {
 public:
  virtual ~SideController() = default;
  // Asked once as its fighter steps; `tick` counts the ticks that side has stepped.
  virtual InputWord word(const Fighter& f, std::int64_t tick) = 0;
  // The computer's level (0 EASY .. 3 EXPERT); -1 for a controller without one.
  virtual int level() const { return -1; }
  virtual void set_level(int /*level*/) {}
};

// A local player's actions ("p1_" or "p2_") read from the given source (the engine's input
// map, touch or pad). Presses made while its fighter is not stepped wait in the source.
class DeviceController : public SideController {
 public:
  DeviceController(std::string prefix, std::shared_ptr<ActionSource> source)
      : input_(std::move(prefix), std::move(source)) {}
  InputWord word(const Fighter& /*f*/, std::int64_t tick) override {
    input_.poll_for_tick(nullptr, tick);
    return input_word(input_);
  }
  FighterInput& input() { return input_; }

 private:
  FighterInput input_;
};

// Stands where the computer opponent goes until it is built: it holds nothing.
class IdleController : public SideController {
 public:
  InputWord word(const Fighter& /*f*/, std::int64_t /*tick*/) override { return 0; }
  int level() const override { return level_; }
  void set_level(int level) override { level_ = level; }

 private:
  int level_ = 1;
};

// What the fight scene needs to make the computer of side 2: its seed, the fighter it plays
// against, the character key and its fighter. The default makes the idle stand-in.
struct ComputerSpec {
  std::uint32_t seed = 20261014u;
  const Fighter* opponent = nullptr;
  std::string character;
  const Fighter* self = nullptr;
  const FightMatch* match = nullptr;
};
using ComputerFactory = std::function<std::unique_ptr<SideController>(const ComputerSpec&)>;

// The computer opponent: asked only as its fighter steps (a fighter held by the other side's
// super freeze reads no word), so its plans and reaction delay keep fight time and it sees
// side 1 as side 1 stepped this tick.
class ComputerController : public SideController {
 public:
  explicit ComputerController(const ComputerSpec& spec);
  InputWord word(const Fighter& f, std::int64_t tick) override;
  int level() const override { return static_cast<int>(ai_.level); }
  void set_level(int level) override;
  const AiInput& ai() const { return ai_; }

 private:
  AiInput ai_;
};

// A side played back from a recording: the word it stepped on at each tick of the match.
class TapeController : public SideController {
 public:
  using Tape = std::vector<std::array<InputWord, 2>>;
  TapeController(std::shared_ptr<const Tape> tape, int side, const FightMatch& match)
      : tape_(std::move(tape)), side_(side == 1 ? 1 : 0), match_(match) {}
  InputWord word(const Fighter& /*f*/, std::int64_t /*tick*/) override {
    // The referee has counted this tick already; past the end of the tape nothing is held.
    const auto i = static_cast<std::size_t>(std::max(match_.referee().tick - 1, 0));
    return tape_ && i < tape_->size() ? (*tape_)[i][side_] : 0;
  }

 private:
  std::shared_ptr<const Tape> tape_;
  std::size_t side_;
  const FightMatch& match_;
};

// The online lockstep driver as the fight scene uses it.
class NetDriverApi {
 public:
  virtual ~NetDriverApi() = default;
  // Takes the agreed delay and installs the gate on the referee.
  virtual void setup(int local_side, FightMatch& fight) = 0;
  // The ten-bit held word of side 0 or 1 for the tick being stepped.
  virtual InputWord bits_for(int side) const = 0;
  // Whether the two machines were seen to differ (such a match is not reported).
  virtual bool desynced() const { return false; }
  // Whether the fight was stopped for good (the peer left, the link was lost, or this side quit).
  virtual bool left() const { return false; }
  // What the driver shows over the fight (status, ping, quit); the scene adds it.
  virtual std::unique_ptr<eng::Node> make_overlay() { return nullptr; }
  // Replaces what this machine's side sends (the developer watch mode gives it to the computer).
  virtual void set_local_sample(std::function<InputWord()> /*sample*/) {}
};

// A network input: held from the driver's bits, pressed when a bit is new since this source's
// previous poll.
class NetInput : public SideController {
 public:
  NetInput(const NetDriverApi& driver, int side) : driver_(driver), side_(side) {}
  InputWord word(const Fighter& /*f*/, std::int64_t /*tick*/) override {
    const InputWord bits = driver_.bits_for(side_) & input::HELD_MASK;
    const InputWord fresh = bits & ~prev_;
    prev_ = bits;
    return bits | (fresh << input::PRESSED_SHIFT);
  }

 private:
  const NetDriverApi& driver_;
  int side_;
  InputWord prev_ = 0;
};

// The offline stand-in of the lockstep driver: the local player's word is sent `delay` ticks
// ahead and comes straight back; the peer's side answers with an empty word. It gates nothing
// away (every tick's inputs are known), as a link with no latency would.
class LoopbackNetDriver : public NetDriverApi {
 public:
  static constexpr int DEFAULT_DELAY = 3;
  explicit LoopbackNetDriver(std::function<InputWord()> local_held, int delay = DEFAULT_DELAY)
      : local_(std::move(local_held)), delay_(delay < 0 ? 0 : delay) {}
  void setup(int local_side, FightMatch& fight) override;
  InputWord bits_for(int side) const override { return side == local_side_ ? now_local_ : 0; }
  int held_ticks = 0;

 private:
  bool gate();
  std::function<InputWord()> local_;
  int delay_;
  int local_side_ = 0;
  std::vector<InputWord> queue_;
  InputWord now_local_ = 0;
};

}  // namespace game::fight
