/*
 * Turns a character's JSON description into a Rig, then turns authored pose specs into joint
 * positions. load_rig fills the proportions, checks the colours against the palette keys and
 * builds the pose library that resolve later looks names up in. make_pose has resolve flatten a
 * spec into one JSON object and copies the known fields into a Pose, and solve places the joints
 * from that Pose and the proportions alone. The pose and paint methods are const, so a loaded rig
 * can serve many poses. Bad data is reported by throwing.
 */
#include "rig.h"

#include <cmath>
#include <stdexcept>

namespace figen {

Rgb rgb_of(const json& j) {
  if (!j.is_array() || j.size() < 3) throw std::runtime_error("colour attendue [r, g, b]");
  return {j[0].get<double>(), j[1].get<double>(), j[2].get<double>()};
}

const Paint& Rig::paint(const std::string& paint_name) const {
  auto it = paints.find(paint_name);
  if (it == paints.end()) throw std::runtime_error("couleur inconnue : " + paint_name);
  return it->second;
}

// The merge is shallow: a nested object or list in over replaces the one in base whole, and a null
// is stored rather than deleting the key. If either side is not an object, over wins outright.
json merge_patch(json base, const json& over) {
  if (!over.is_object() || !base.is_object()) return over;
  for (auto it = over.begin(); it != over.end(); ++it) {
    if (it.key() == "base") continue;
    base[it.key()] = it.value();
  }
  return base;
}

// Numbers and lists of numbers blend; anything else is taken from the nearer end.
json lerp_json(const json& a, const json& b, double t) {
  // t is not clamped, so values outside 0..1 extrapolate. The result is a double even for integer
  // fields: nbend going from -1 to 1 gives 0.8 at t = 0.9, which make_pose truncates to 0, and ik
  // still bends to the negative side until t reaches 1.
  if (a.is_number() && b.is_number()) return a.get<double>() + (b.get<double>() - a.get<double>()) * t;
  if (a.is_array() && b.is_array() && a.size() == b.size()) {
    json out = json::array();
    for (size_t i = 0; i < a.size(); ++i) out.push_back(lerp_json(a[i], b[i], t));
    return out;
  }
  if (a.is_object() && b.is_object()) {
    // Keys found at one end only survive only if that end is the nearer: a "w" present just in a
    // is kept at t = 0.3 and gone at t = 0.7, where the weapon follows the forearm again.
    json out = t < 0.5 ? a : b;
    for (auto it = a.begin(); it != a.end(); ++it)
      if (b.contains(it.key())) out[it.key()] = lerp_json(it.value(), b[it.key()], t);
    return out;
  }
  return t < 0.5 ? a : b;
}

json Rig::resolve(const json& spec, int depth) const {
  // Stops poses that name each other in a circle; every name, lerp end and base adds one level.
  if (depth > 20) throw std::runtime_error("poses imbriquées trop profondément");
  if (spec.is_string()) {
    const std::string pose_name = spec.get<std::string>();
    // Must come before the lookup below: operator[] on a const json has no defined result for a
    // missing key.
    if (!poses.contains(pose_name)) throw std::runtime_error("pose inconnue : " + pose_name);
    return resolve(poses[pose_name], depth + 1);
  }
  if (!spec.is_object()) throw std::runtime_error("pose invalide");
  json out = json::object();
  if (spec.contains("lerp")) {
    const json& l = spec["lerp"];
    out = lerp_json(resolve(l[0], depth + 1), resolve(l[1], depth + 1), l[2].get<double>());
  }
  // Layers apply in the order lerp, base, the spec's own keys, then "add"; each replaces what came
  // before, except "add", which shifts it.
  if (spec.contains("base")) out = merge_patch(out, resolve(spec["base"], depth + 1));
  json rest = spec;
  rest.erase("lerp");
  rest.erase("base");
  // "add" moves targets relatively: {"add": {"nh": [10, 0]}}
  json add = rest.contains("add") ? rest["add"] : json::object();
  rest.erase("add");
  out = merge_patch(out, rest);
  // Offsets apply to the final value: nh at [40, 300] with add [10, 0] ends at [50, 300]. A key
  // the resolved pose lacks is skipped, so the defaults in Pose are never shifted.
  for (auto it = add.begin(); it != add.end(); ++it) {
    if (!out.contains(it.key())) continue;
    if (out[it.key()].is_number())
      out[it.key()] = out[it.key()].get<double>() + it.value().get<double>();
    else if (out[it.key()].is_array())
      for (size_t i = 0; i < out[it.key()].size() && i < it.value().size(); ++i)
        out[it.key()][i] = out[it.key()][i].get<double>() + it.value()[i].get<double>();
  }
  return out;
}

static V2 v2(const json& j) { return {j[0].get<double>(), j[1].get<double>()}; }

// Fields missing from the resolved pose keep their defaults. The has_ flags tell solve an unset
// target from one placed at the origin.
Pose Rig::make_pose(const json& spec) const {
  Pose pose;
  pose.j = resolve(spec);
  const json& j = pose.j;
  if (j.contains("root")) pose.root = v2(j["root"]);
  pose.lean = j.value("lean", 0.0);
  pose.head = j.value("head", 0.0);
  pose.rot = j.value("rot", 0.0);
  if (j.contains("nh")) pose.nh = v2(j["nh"]), pose.has_nh = true;
  if (j.contains("fh")) pose.fh = v2(j["fh"]), pose.has_fh = true;
  if (j.contains("nf")) pose.nf = v2(j["nf"]), pose.has_nf = true;
  if (j.contains("ff")) pose.ff = v2(j["ff"]), pose.has_ff = true;
  if (j.contains("w")) pose.w = j["w"].get<double>();
  if (j.contains("wh")) pose.wh = j["wh"].get<std::string>().c_str()[0];
  pose.nbend = j.value("nbend", -1);
  pose.fbend = j.value("fbend", -1);
  pose.nknee = j.value("nknee", 1);
  pose.fknee = j.value("fknee", 1);
  pose.foot_n = j.value("tn", 0.0);
  pose.foot_f = j.value("tf", 0.0);
  pose.face = j.value("face", std::string());
  return pose;
}

// Two-bone reach from a toward target; bend picks the side of the middle joint.
static void ik(V2 a, V2 target, double l1, double l2, int bend, V2& mid, V2& end) {
  V2 d = target - a;
  double dist = len(d);
  // Keeps the reach inside what the two bones can form: 100 and 98 allow 2.5 to 197.99. It also
  // keeps dist above zero for the division below. std::clamp needs lo <= hi, so neither bone may
  // be shorter than about 0.26.
  double lo = std::fabs(l1 - l2) + 0.5, hi = l1 + l2 - 0.01;
  dist = std::clamp(dist, lo, hi);
  V2 u = norm(d);
  // Law of cosines for the angle at a between the first bone and the line to the target: bones 100
  // and 98 at distance 150 give 0.763, about 40 degrees.
  double cosang = (l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist);
  cosang = std::clamp(cosang, -1.0, 1.0);
  double ang = std::acos(cosang) * 180.0 / PI;
  // perp(u) points forward when u points down; bend +1 puts the joint on that side.
  V2 m = a + rot(u, bend > 0 ? ang : -ang) * l1;
  // rot with +ang turns counter-clockwise: for u down (0,-1) that is toward +x.
  mid = m;
  // Uses the clamped distance, so an unreachable target leaves the end short of it on the same
  // line instead of stretching the bones.
  end = a + u * dist;
}

// Hand and foot targets are in the same coordinates as root, not relative to the body: changing
// root or lean leaves hands and feet in place while they stay within reach.
Joints Rig::solve(const Pose& pose) const {
  Joints J;
  J.root = pose.root;
  J.lean = pose.lean;
  J.head_tilt = pose.head;
  V2 up = rot({0, 1}, -pose.lean);  // positive lean tips forward (+x)
  V2 fwd = perp(up);                // forward across the body
  J.chest = J.root + up * p.spine;
  J.neck = J.chest + up * (p.neck * 0.5);
  V2 hup = rot(up, -pose.head);
  J.head = J.chest + hup * (p.neck + p.head_r);
  J.shoulder_n = J.chest + fwd * p.shoulder_off - up * 6;
  J.shoulder_f = J.chest - fwd * p.shoulder_off - up * 6;
  J.hip_n = J.root + fwd * p.hip_off;
  J.hip_f = J.root - fwd * p.hip_off;

  auto arm = [&](V2 sh, bool has, V2 target, int bend, V2& el, V2& hand) {
    if (!has) target = sh + V2{6, -(p.upper_arm + p.forearm) * 0.95};
    ik(sh, target, p.upper_arm, p.forearm, bend, el, hand);
  };
  arm(J.shoulder_n, pose.has_nh, pose.nh, pose.nbend, J.elbow_n, J.hand_n);
  arm(J.shoulder_f, pose.has_fh, pose.fh, pose.fbend, J.elbow_f, J.hand_f);

  auto leg = [&](V2 hip, bool has, V2 target, int knee, double tilt, V2& kn, V2& an, V2& toe) {
    if (!has) target = {hip.x, p.foot * 0.3};
    ik(hip, target, p.thigh, p.shin, knee, kn, an);
    toe = an + rot({p.foot, -p.foot * 0.15}, tilt);
  };
  leg(J.hip_n, pose.has_nf, pose.nf, pose.nknee, pose.foot_n, J.knee_n, J.ankle_n, J.toe_n);
  leg(J.hip_f, pose.has_ff, pose.ff, pose.fknee, pose.foot_f, J.knee_f, J.ankle_f, J.toe_f);

  J.weapon_hand = pose.wh;
  V2 hand = pose.wh == 'f' ? J.hand_f : J.hand_n;
  V2 elbow = pose.wh == 'f' ? J.elbow_f : J.elbow_n;
  // Values of 1e8 and up mean no authored angle; the weapon then follows the forearm plus grip.
  J.weapon_deg = pose.w < 1e8 ? pose.w : angle_deg(hand - elbow) + grip;

  if (pose.rot != 0) {
    V2 c = J.root;
    auto R = [&](V2& q) { q = c + rot(q - c, pose.rot); };
    for (V2* q : {&J.chest, &J.neck, &J.head, &J.shoulder_n, &J.elbow_n, &J.hand_n, &J.shoulder_f,
                  &J.elbow_f, &J.hand_f, &J.hip_n, &J.knee_n, &J.ankle_n, &J.toe_n, &J.hip_f,
                  &J.knee_f, &J.ankle_f, &J.toe_f})
      R(*q);
    // Positive lean tips clockwise while rot turns counter-clockwise, hence the opposite signs:
    // lean 10 with rot 30 becomes -20. head_tilt is relative to the torso and stays.
    J.lean -= pose.rot;
    J.weapon_deg += pose.rot;
  }
  return J;
}

// The shades the painter gives a colour: lit and shadow side, near and far (darkened) limbs.
constexpr double SHADES[] = {1.0, 0.72, 0.8, 0.8 * 0.72};

// How far `c` is from being taken for a shade of a palette key: the smallest relative
// distance to a key over the shades the palette shader recognises (9 when none applies).
static double key_distance(Rgb c, const json& keys, std::string& which) {
  double best = 9;
  const double lo = keys.value("shade_min", 0.3), hi = keys.value("shade_max", 1.05);
  for (const char* name : {"cream", "navy", "fx"}) {
    Rgb k = rgb_of(keys.at(name));
    double kk = k.r * k.r + k.g * k.g + k.b * k.b;
    // Least-squares factor that brings the key closest to c; what remains after removing s times
    // the key is the difference in hue, measured relative to the shaded key's length.
    double s = (c.r * k.r + c.g * k.g + c.b * k.b) / kk;
    if (s < lo - 0.02 || s > hi + 0.02) continue;
    double er = c.r - s * k.r, eg = c.g - s * k.g, eb = c.b - s * k.b;
    double e = std::sqrt(er * er + eg * eg + eb * eb) / (s * std::sqrt(kk));
    if (e < best) best = e, which = name;
  }
  return best;
}

static Paint make_paint(const std::string& name, const json& j, const json& keys) {
  Paint pt;
  if (j.is_object() && j.contains("key")) {
    pt.key = j["key"].get<std::string>();
    // With the default shade_min, the shade must lie between about 0.573 (0.33 / 0.576) and 1.
    pt.shade = j.value("shade", 1.0);
    Rgb k = rgb_of(keys.at(pt.key));
    pt.c = {k.r * pt.shade, k.g * pt.shade, k.b * pt.shade};
    // the darkest shade drawn must still be one the palette shader recognises
    if (pt.shade * SHADES[3] < keys.value("shade_min", 0.3) + 0.03 || pt.shade > 1.0)
      throw std::runtime_error("couleur " + name + " : nuance de clé hors de la plage reconnue");
    return pt;
  }
  std::vector<Rgb> tones;
  if (j.is_object()) {
    pt.c = rgb_of(j.at("rgb"));
    pt.has_shadow = j.contains("shadow");
    if (pt.has_shadow) pt.shadow = rgb_of(j["shadow"]);
    tones = {pt.c, pt.has_shadow ? pt.shadow : Rgb{pt.c.r * 0.72, pt.c.g * 0.72, pt.c.b * 0.72}};
  } else {
    pt.c = rgb_of(j);
    for (double m : SHADES) tones.push_back({pt.c.r * m, pt.c.g * m, pt.c.b * m});
  }
  // a plain colour close to a key would be recoloured by the palettes, or blend into them
  const double margin = 2.0 * keys.value("relative_tolerance", 0.08) + 0.03;
  for (Rgb t : tones) {
    std::string which;
    if (key_distance(t, keys, which) < margin)
      throw std::runtime_error("couleur " + name + " trop proche de la clé " + which);
  }
  return pt;
}

Rig load_rig(const json& r, const json& shared_poses) {
  Rig rig;
  rig.folder = r.at("folder").get<std::string>();
  rig.key = r.at("key").get<std::string>();
  rig.name = r.value("name", rig.key);
  rig.sprite_scale = r.value("sprite_scale", 1.3);
  if (r.contains("proportions")) {
    const json& q = r["proportions"];
    auto g = [&](const char* k, double& v) { v = q.value(k, v); };
    g("thigh", rig.p.thigh); g("shin", rig.p.shin); g("foot", rig.p.foot);
    g("upper_arm", rig.p.upper_arm); g("forearm", rig.p.forearm); g("hand", rig.p.hand);
    g("spine", rig.p.spine); g("neck", rig.p.neck); g("head_r", rig.p.head_r);
    g("thigh_w", rig.p.thigh_w); g("shin_w", rig.p.shin_w); g("arm_w", rig.p.arm_w);
    g("forearm_w", rig.p.forearm_w); g("chest_w", rig.p.chest_w); g("waist_w", rig.p.waist_w);
    g("hip_w", rig.p.hip_w); g("shoulder_off", rig.p.shoulder_off); g("hip_off", rig.p.hip_off);
    g("belly", rig.p.belly);
  }
  const json& keys = r.at("_keys");
  for (auto it = r.at("colours").begin(); it != r.at("colours").end(); ++it)
    rig.paints[it.key()] = make_paint(it.key(), it.value(), keys);
  rig.costume = r.value("costume", json::object());
  rig.weapon = r.value("weapon", json::object());
  rig.grip = rig.weapon.value("grip", 70.0);
  // A character pose replaces a shared one of the same name entirely. It cannot use that name as
  // its own base, since the lookup would find itself and run into the depth limit.
  rig.poses = shared_poses.is_object() ? shared_poses : json::object();
  if (r.contains("poses"))
    for (auto it = r["poses"].begin(); it != r["poses"].end(); ++it) rig.poses[it.key()] = it.value();
  return rig;
}

}  // namespace figen
