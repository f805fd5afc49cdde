#pragma once
// The named player actions as an input source sees them. The engine's input map implements this
// (held now, presses counted per consumer so that no consumer can steal another's press); tests
// implement it by hand.
#include <cstdint>
#include <string_view>

namespace game::fight {

class ActionSource {
 public:
  using ConsumerId = std::uint32_t;

  virtual ~ActionSource() = default;
  // A new consumer has seen none of the presses made before its creation.
  virtual ConsumerId new_consumer() = 0;
  virtual void drop_consumer(ConsumerId consumer) = 0;
  // Whether the input map has this action at all.
  virtual bool exists(std::string_view action) const = 0;
  virtual bool is_held(std::string_view action) const = 0;
  // How many times the action went down since this consumer last asked (or since it was made);
  // asking marks them seen for that consumer only.
  virtual int presses_since(std::string_view action, ConsumerId consumer) = 0;
};

}  // namespace game::fight
