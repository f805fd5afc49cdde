#pragma once
// The named player actions as an input source sees them. The engine's input map implements this
// (held now, presses counted per consumer so that no consumer can steal another's press); tests
// implement it by hand.
#include <string_view>

namespace game {

class ActionSource {
 public:
  virtual ~ActionSource() = default;
  // Whether the input map has this action at all.
  virtual bool exists(std::string_view action) const = 0;
  virtual bool is_held(std::string_view action) const = 0;
  // How many times the action went down since this consumer last asked (the first question
  // counts from the start); asking resets the count for that consumer only.
  virtual int presses_since(std::string_view action, int consumer_id) = 0;
};

}  // namespace game
