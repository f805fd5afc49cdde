/*
 * Places the pad and the buttons for a scale and a handedness, and tells what a point hits.
 * compute() derives centres and radii from the fixed table, update() reruns it only on a change,
 * and the hit tests read those results, trying buttons before the pad zone.
 */
#include "game/core/touch_layout.h"

#include <cmath>

namespace game {

namespace {
constexpr std::array<float, 3> GOLD = {1.0f, 0.82f, 0.32f};
// Row order is part of the contract: TouchLayout::PAUSE is an index into it, and centers_ and
// radii_ hold exactly six entries.
const std::vector<TouchButton> BUTTON_TABLE = {
    {"lp", {1455, 755}, 96, {"p1_lp"}, GOLD, "", "assets/ui/touch/lp.png", "assets/ui/touch/lp_down.png"},
    {"mp", {1690, 715}, 96, {"p1_mp"}, GOLD, "", "assets/ui/touch/mp.png", "assets/ui/touch/mp_down.png"},
    {"lk", {1495, 965}, 96, {"p1_lk"}, GOLD, "", "assets/ui/touch/lk.png", "assets/ui/touch/lk_down.png"},
    {"mk", {1730, 925}, 96, {"p1_mk"}, GOLD, "", "assets/ui/touch/mk.png", "assets/ui/touch/mk_down.png"},
    {"grab", {1255, 985}, 58, {"p1_lp", "p1_lk"}, GOLD, "SAISIE", "", ""},
    {"pause", {960, 1030}, 40, {}, {0.85f, 0.85f, 0.9f}, "II", "", ""},
};
}  // namespace

const std::vector<TouchButton>& TouchLayout::BUTTONS = BUTTON_TABLE;

bool TouchLayout::update(double scale, bool left_handed) {
  if (!std::isfinite(scale) || scale <= 0) scale = 1.0;
  if (scale == scale_ && left_handed == left_) return false;
  scale_ = scale;
  left_ = left_handed;
  compute();
  return true;
}

void TouchLayout::compute() {
  const double k = scale_;
  auto mirror = [&](TouchVec p) { return left_ ? TouchVec{SCREEN_W - p.x, p.y} : p; };
  const TouchVec pad_anchor = left_ ? TouchVec{SCREEN_W, SCREEN_H} : TouchVec{0, SCREEN_H};
  const TouchVec c = mirror(PAD_CENTER);
  // Scaling works from the bottom corner on the pad's side, so the pad stays near the thumb. At
  // 0.5, right-handed, (270, 790) becomes (135, 935).
  pad_center_ = {pad_anchor.x + (c.x - pad_anchor.x) * k, pad_anchor.y + (c.y - pad_anchor.y) * k};
  pad_radius_ = PAD_RADIUS * k;
  const TouchVec button_anchor = left_ ? TouchVec{0, SCREEN_H} : TouchVec{SCREEN_W, SCREEN_H};
  for (std::size_t i = 0; i < BUTTON_TABLE.size(); ++i) {
    const TouchButton& b = BUTTON_TABLE[i];
    // Pause is neither mirrored nor scaled.
    if (i == PAUSE) {
      centers_[i] = b.center;
      radii_[i] = b.radius;
      continue;
    }
    const TouchVec m = mirror(b.center);
    centers_[i] = {button_anchor.x + (m.x - button_anchor.x) * k, button_anchor.y + (m.y - button_anchor.y) * k};
    radii_[i] = b.radius * k;
  }
}

bool TouchLayout::in_pad_zone(TouchVec p) const {
  const double x0 = pad_zone_x();
  return p.x >= x0 && p.x < x0 + PAD_ZONE.w && p.y >= PAD_ZONE.y && p.y < PAD_ZONE.y + PAD_ZONE.h;
}

int TouchLayout::hit_button(TouchVec p, bool online, bool include_pause) const {
  int best = -1;
  double best_d = HIT_RATIO;
  for (std::size_t i = 0; i < BUTTON_TABLE.size(); ++i) {
    if (i == PAUSE && (online || !include_pause)) continue;
    const TouchVec c = centers_[i];
    const double r = radii_[i];
    // Distance is measured in radii, so large and small buttons compare fairly. A radius of 96
    // reaches just short of 120; on a tie the earlier row wins.
    const double d = std::hypot(p.x - c.x, p.y - c.y) / r;
    if (d < best_d) {
      best_d = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

std::string TouchLayout::hit_test(TouchVec p, bool online) const {
  const int b = hit_button(p, online);
  if (b >= 0) return BUTTON_TABLE[static_cast<std::size_t>(b)].id;
  if (in_pad_zone(p)) return "pad";
  return "";
}

PadDirection TouchLayout::direction(TouchVec offset) {
  const double len = std::hypot(offset.x, offset.y);
  // Written as a negation so that NaN also gives no direction; it also keeps zero out of the
  // division below.
  if (!(len >= PAD_DEAD)) return {};
  const double nx = offset.x / len, ny = offset.y / len;
  PadDirection d;
  // An offset of (100, 30) has a vertical share of about 0.29 and gives right alone; (100, 50) has
  // 0.45 and gives right and down.
  d.h = nx > AXIS_THRESHOLD ? 1 : (nx < -AXIS_THRESHOLD ? -1 : 0);
  d.v = ny > AXIS_THRESHOLD ? 1 : (ny < -AXIS_THRESHOLD ? -1 : 0);
  return d;
}

}  // namespace game
