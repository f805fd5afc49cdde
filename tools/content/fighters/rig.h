#pragma once
// The rig of one character: proportions, colours and costume read from its sources, and the
// pose solver that turns an authored pose (root, lean, hand and foot targets) into joints.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "geom.h"
#include "kit/colour.h"

namespace figen {

using json = nlohmann::json;

using artkit::Rgb;

// A named colour of the rig: either a plain colour or a shade of one of the palette keys. A
// plain colour may bring its own shadow tone (a white whose plain darker shade would pass for
// cream); such a paint is for parts on the near side only, never darkened further.
struct Paint {
  Rgb c;
  std::string key;  // "cream", "navy", "fx" or "" for a plain colour
  double shade = 1.0;
  bool has_shadow = false;
  Rgb shadow;
};

struct Proportions {
  double thigh = 100, shin = 98, foot = 36, upper_arm = 76, forearm = 70, hand = 13;
  double spine = 112, neck = 18, head_r = 27;
  double thigh_w = 19, shin_w = 14, arm_w = 13, forearm_w = 11, chest_w = 62, waist_w = 48, hip_w = 50;
  double shoulder_off = 8, hip_off = 6;
  double belly = 0;  // how far the front of the waist swells out (a heavy build)
};

// Everything a pose needs that the solver fills: joint positions in design units.
struct Joints {
  V2 root, chest, neck, head;
  V2 shoulder_n, elbow_n, hand_n, shoulder_f, elbow_f, hand_f;
  V2 hip_n, knee_n, ankle_n, toe_n, hip_f, knee_f, ankle_f, toe_f;
  double lean = 0, head_tilt = 0;
  double weapon_deg = 0;
  char weapon_hand = 'n';  // 'n' near, 'f' far, '0' none, 'b' on the back
};

struct Pose {
  json j;  // the resolved pose, kept for effects and options
  V2 root{0, 205};
  double lean = 0, head = 0, rot = 0;
  V2 nh, fh, nf, ff;
  bool has_nh = false, has_fh = false, has_nf = false, has_ff = false;
  double w = 1e9;  // absolute weapon angle (degrees, 0 forward, 90 up); 1e9 = from the forearm
  char wh = 'n';
  int nbend = -1, fbend = -1, nknee = 1, fknee = 1;
  double foot_n = 0, foot_f = 0;  // foot tilt, degrees
  std::string face;
};

struct Rig {
  std::string folder, key, name;
  double sprite_scale = 1.3;
  Proportions p;
  std::map<std::string, Paint> paints;
  json costume;  // free-form costume description read by the painter
  json weapon;
  json poses;  // the pose library (character poses over shared ones)
  double grip = 70;  // default weapon angle relative to the forearm

  const Paint& paint(const std::string& name) const;
  Pose make_pose(const json& spec) const;     // resolves "base" and "lerp"
  json resolve(const json& spec, int depth = 0) const;
  Joints solve(const Pose& pose) const;
};

Rgb rgb_of(const json& j);
Rig load_rig(const json& rig_json, const json& shared_poses);
json merge_patch(json base, const json& over);
json lerp_json(const json& a, const json& b, double t);

}  // namespace figen
