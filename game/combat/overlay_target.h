#pragma once
// A character overlay: values of fighter properties by name, and the interface of anything that
// takes them (the fighter definition now, the fighter node later).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/combat/attack_data.h"
#include "game/combat/sprite_anim.h"

namespace game {

// An image by resource path ("assets/characters/pelunari/face.png").
struct ImagePath {
  std::string path;
  bool operator==(const ImagePath&) const = default;
};

using MoveList = std::vector<MoveRef>;

// One property value: an animation slot (possibly empty), a move (possibly empty), a move list,
// an image, a real number (sprite_scale), a whole number (intro_voice_ticks) or a text (names).
using PropValue = std::variant<AnimRef, MoveRef, MoveList, ImagePath, double, int, std::string>;

using FighterOverlay = std::map<std::string, PropValue, std::less<>>;

struct FighterDef;

class OverlayTarget {
 public:
  virtual ~OverlayTarget() = default;
  // False when the name is not a property of the target or the value has the wrong type; the
  // target is then unchanged.
  virtual bool set_property(std::string_view name, const PropValue& value) = 0;
  virtual std::optional<PropValue> get_property(std::string_view name) const = 0;

 private:
  // Lets the fighter definition, a plain value, keep a defaulted comparison.
  friend struct FighterDef;
  bool operator==(const OverlayTarget&) const = default;
};

}  // namespace game
