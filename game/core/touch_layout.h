#pragma once
// Geometry of the on-screen touch controls in the 1920 x 1080 design canvas: where the pad and
// the buttons stand for a scale and a handedness, which target a point hits, and which
// direction a pad offset gives.
#include <array>
#include <string>
#include <vector>

namespace game {

struct TouchVec {
  double x = 0, y = 0;
  bool operator==(const TouchVec&) const = default;
};

// An axis-aligned rectangle of the design canvas: origin and size.
struct TouchRect {
  double x = 0, y = 0, w = 0, h = 0;
};

struct TouchButton {
  const char* id;
  TouchVec center;
  double radius;
  std::vector<std::string> actions;  // pressed while a finger is on it
  std::array<float, 3> color;
  const char* label;       // "" for the buttons drawn from images
  const char* image;       // "" when drawn as a disc
  const char* image_down;
};

// Horizontal and vertical parts of a pad direction: -1, 0 or +1 each (x right, y down).
struct PadDirection {
  int h = 0, v = 0;
  bool active() const { return h != 0 || v != 0; }
  bool operator==(const PadDirection&) const = default;
};

class TouchLayout {
 public:
  TouchLayout() { compute(); }
  static constexpr double SCREEN_W = 1920, SCREEN_H = 1080;
  static constexpr TouchVec PAD_CENTER = {270, 790};
  static constexpr double PAD_RADIUS = 170;
  static constexpr double PAD_DEAD = 30;
  // Touches on no button that fall here belong to the pad; never scaled.
  static constexpr TouchRect PAD_ZONE = {0, 330, 780, 750};
  static constexpr double HIT_RATIO = 1.25;
  static constexpr double AXIS_THRESHOLD = 0.38;
  static const std::vector<TouchButton>& BUTTONS;
  static constexpr std::size_t PAUSE = 5;  // index of the pause button in BUTTONS

  // Recomputes the geometry when the scale or the handedness changed; true when it did. A
  // scale that is not a positive finite number is taken as 1.
  bool update(double scale, bool left_handed);

  double scale() const { return scale_; }
  bool left_handed() const { return left_; }
  TouchVec pad_center() const { return pad_center_; }
  double pad_radius() const { return pad_radius_; }
  double pad_zone_x() const { return left_ ? SCREEN_W - PAD_ZONE.x - PAD_ZONE.w : PAD_ZONE.x; }
  bool in_pad_zone(TouchVec p) const;
  TouchVec button_center(std::size_t i) const { return centers_[i]; }
  double button_radius(std::size_t i) const { return radii_[i]; }

  // The button index a point hits (pause skipped online), or -1.
  int hit_button(TouchVec p, bool online, bool include_pause = true) const;
  // "pad", a button id or "" for nothing.
  std::string hit_test(TouchVec p, bool online) const;

  // The direction of a pad offset: none inside the dead zone, else eight sectors.
  static PadDirection direction(TouchVec offset);

 private:
  void compute();
  double scale_ = 1.0;
  bool left_ = false;
  TouchVec pad_center_ = PAD_CENTER;
  double pad_radius_ = PAD_RADIUS;
  std::array<TouchVec, 6> centers_{};
  std::array<double, 6> radii_{};
};

}  // namespace game
