#pragma once
// The 20 profile avatars and their round, gold-ringed portrait cut from the upper middle of a
// figure's lore picture. A profile stores its avatar as an index into LIST.
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/core/art_shape.h"

namespace eng {
class Canvas;
}

namespace game {

struct AvatarEntry {
  const char* stem;  // art image assets/ui/lore/art/<stem>.webp
  const char* label;
};

class AvatarArt {
 public:
  static const std::array<AvatarEntry, 20> LIST;
  static constexpr int SIDES = 48;
  static constexpr ArtColor RING = {1.0f, 0.82f, 0.32f, 1.0f};
  static constexpr ArtColor DISC = {0.04f, 0.05f, 0.16f, 1.0f};

  static int count() { return static_cast<int>(LIST.size()); }
  // Any index wrapped into 0..19 (negative ones count from the end).
  static int wrap(long long index);
  static std::string label(long long index);
  static std::string art_path(long long index);
  // An avatar index as it comes from the server or a file: a number is range-checked before it
  // is wrapped (a huge, fractional or non-finite one gives 0); anything else gives 0.
  static int index_from(const nlohmann::json& value);

  static double ring_radius(double radius);
  // The 48 vertices of the portrait polygon and the matching points of the art, as fractions of
  // the art size: the circle centred at (W / 2, 0.24 H) with diameter 0.55 W.
  static std::vector<ArtPoint> portrait_points(ArtPoint center, double radius);
  static std::vector<ArtPoint> crop_uvs(double art_w, double art_h);

  // The round portrait of avatar `index` (wrapped): the gold ring, the navy disc and, when its
  // art exists, the crop of the art. The last art loaded is kept for the next call.
  static void draw(eng::Canvas& canvas, ArtPoint center, double radius, long long index);
  static void forget_cache();  // tests
};

}  // namespace game
