#pragma once
// The one channel from a local player's devices to a fighter: polled once at the start of each of
// the fighter's ticks, then asked about the ten canonical actions. It reads the named actions of
// the source it is built with (the engine's input map, a touch or pad source); there is no other.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/fight/action_source.h"
#include "game/fight/sim/input_bits.h"

namespace game::fight {

class Fighter;

class FighterInput {
 public:
  static constexpr int ACTION_COUNT = input::COUNT;
  static constexpr const std::array<std::string_view, input::COUNT>& ACTIONS = input::ACTIONS;

  // Without a source every action reads as up (the silent source).
  explicit FighterInput(std::string player_prefix, std::shared_ptr<ActionSource> source);
  virtual ~FighterInput();
  FighterInput(const FighterInput&) = delete;
  FighterInput& operator=(const FighterInput&) = delete;

  // Refreshes both tables for this tick. The base reads the player's real actions (prefix
  // instead of "p1_"): pressed = went down at least once since this source's previous poll;
  // held = down now, or pressed, so that a tap shorter than a tick still counts for one tick.
  virtual void poll(const Fighter* fighter);
  // Polls for the fighter's stepped tick number `tick`, counted by whoever steps it. When the
  // previous poll of this source was not for the tick before, the source was set aside meanwhile
  // (training swaps in a demonstration): what went down then is dropped, so that "pressed" always
  // means since the previous tick.
  void poll_for_tick(const Fighter* fighter, std::int64_t tick);

  bool held(std::string_view action) const;
  bool pressed(std::string_view action) const;

  const std::string& prefix() const { return prefix_; }
  ActionSource::ConsumerId consumer_id() const { return consumer_id_; }
  // The canonical index of an action, -1 when it is not one of ACTIONS.
  static int action_index(std::string_view action) { return input::action_index(action); }
  // The player's real action name for a canonical one: "p1_lk" -> "p2_lk" with prefix "p2_".
  std::string real_action(std::string_view canonical) const;

 protected:
  // For subclasses: write under canonical names; other names are ignored.
  void set_held(std::string_view action, bool value);
  void set_pressed(std::string_view action, bool value);
  void clear();
  // True during a poll that follows a gap (see poll_for_tick).
  bool resumed() const { return resumed_; }

 private:
  std::string prefix_;
  std::shared_ptr<ActionSource> source_;
  ActionSource::ConsumerId consumer_id_ = 0;
  std::array<bool, ACTION_COUNT> held_{};
  std::array<bool, ACTION_COUNT> pressed_{};
  std::int64_t last_tick_ = -1;
  bool resumed_ = false;
};

}  // namespace game::fight
