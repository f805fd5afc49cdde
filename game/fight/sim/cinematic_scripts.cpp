// The four character scripts of the scripted ultimate; the frame and shared steps are in
// cinematic_super.cpp.
#include <algorithm>
#include <numeric>

#include "game/fight/sim/cinematic_super.h"
#include "game/fight/sim/trig.h"

namespace game::fight {

// Returns the tick on which a pose begins, as the sum of the ticks of the poses before it. The
// pose is clamped, so one past the end gives the whole length: with MAR_ASSAUT_TICKS, pose 3
// begins at 5 + 6 + 6 = 17 and pose 8 gives 64.
int CinematicSuper::ticks_start(const std::vector<int>& ticks, int pose) {
  int n = std::clamp(pose, 0, static_cast<int>(ticks.size()));
  return std::accumulate(ticks.begin(), ticks.begin() + n, 0);
}

int CinematicSuper::pose_in(const std::vector<int>& ticks, int tick) { return SpriteAnim::pose_at_ticks(ticks, tick); }

// Shared by two scripts: the folder follows script(), so s_.script must be set before the first
// call, as start() does.
int CinematicSuper::sam_move(std::string_view key) const {
  return a_.content().move_id_of(script() == CineScript::MAR ? MAR_DIR : SAM_DIR, key);
}

// ----------------------------------------------------------------------------- sorcerer-king

void CinematicSuper::pel_drain() {
  const MoveTable* grab = a_.content().move(a_.content().throw_move);
  int hurt = d_.content().hurt_medium_anim;
  if (skip_missing(grab && grab->anim != NO_ID && hurt != NO_ID, "prise ou coup reçu")) {
    next();
    return;
  }
  int t = s_.t;
  a_.forced_anim = grab->anim;
  // The grab advances one pose every 3 ticks, then holds drain_pose for the rest of the step.
  a_.forced_index = std::min(t / 3, grab->data.drain_pose);
  a_.y = a_.ground_y;
  a_.drain_target = d_.side();
  d_.forced_anim = hurt;
  d_.forced_index = 1;
  place_target({PEL_DRAIN_GAP, 0});
  // Blows fall on t = 9, 18, 27, 36 and 45, so a full drain takes up to 750 and gives back up to
  // 375. The pause set by hit() freezes t after it has moved on, so no blow repeats.
  if (t > 6 && t % PEL_DRAIN_EVERY == 0) {
    hit(PEL_DRAIN_DAMAGE, 1);
    a_.health = std::min(a_.health + PEL_DRAIN_DAMAGE / 2, a_.content().max_health);
    sound("sword_hit");
  }
  if (t + 1 >= PEL_DRAIN_TICKS) {
    a_.drain_target = -1;
    next();
  }
}

// Lifts the target while six blows land at t = 22, 30, 38, 46, 54 and 62, then hands the last
// height to pel_slam(). The lift grows by 8 a tick after tick 22, so it ends at 8 × (69 − 22) =
// 376.
void CinematicSuper::pel_seisme() {
  int anim = s_.scratch[ANIM_0];
  int kd = d_.content().knockdown_anim;
  if (skip_missing(anim != NO_ID && kd != NO_ID, "séisme ou chute")) {
    // This is the script's last step, so missing content has to end the sequence here rather than
    // call next().
    pel_slam(0);
    return;
  }
  int t = s_.t;
  a_.forced_anim = anim;
  a_.forced_index = std::min(t * cells(a_, anim) / PEL_SEISME_TICKS, cells(a_, anim) - 1);
  a_.y = a_.ground_y;
  int lift = PEL_SEISME_RISE * std::max(t - PEL_SEISME_START, 0);
  d_.forced_anim = kd;
  d_.forced_index = 2 + (t / 5) % 2;
  place_target({260, -lift});
  if (t >= PEL_SEISME_START && t < PEL_SEISME_START + 6 * PEL_SEISME_EVERY && (t - PEL_SEISME_START) % PEL_SEISME_EVERY == 0) {
    hit(PEL_SEISME_DAMAGE, 3);
    sound("fireball_hit");
  }
  if (t + 1 >= PEL_SEISME_TICKS) pel_slam(lift);
}

// Unlike hit(), this can take health down to 0, so the knockout of this script is decided here.
// State and carrier are reset before the knockdown starts, and kd_height is set after it so that
// the call cannot overwrite it.
void CinematicSuper::pel_slam(int height) {
  s_.done = 1;
  d_.forced_anim = NO_ID;
  AttackData rec = finish_record(PEL_SLAM_DAMAGE);
  rec.launch_height = 120;
  d_.state = State::IDLE;
  d_.carrier = -1;
  d_.health = std::max(d_.health - PEL_SLAM_DAMAGE, 0);
  d_._start_knockdown(rec);
  d_.kd_height = height;  // falls from where the earthquake lifted it
  release_attacker();
  a_.drain_target = -1;
  a_.hitstop = 12;
  d_.hitstop = 12;
  m_.impact.emit(Point{d_.x, d_.y - 150}, 3, false, a_.facing);
  sound("super_slam");
}

// ----------------------------------------------------------------------------- shark-king

void CinematicSuper::dul_fury() {
  const AnimTable* fury = a_.content().anim(s_.scratch[ANIM_0]);
  const AnimTable* up = a_.content().anim(s_.scratch[ANIM_0 + 1]);
  // The blows and the arc are timed by pose number, so those poses must exist: ticks_start() would
  // clamp a missing one to the animation's end and move its blow there.
  bool ok = fury && up && static_cast<int>(fury->pose_ticks.size()) > DUL_FURY_CHAIN_LAST_POSE &&
            static_cast<int>(up->pose_ticks.size()) >= 10 && d_.content().hurt_medium_anim != NO_ID &&
            d_.content().knockdown_anim != NO_ID;
  if (skip_missing(ok, "furie ou uppercut")) {
    standard_finish();
    return;
  }
  int t = s_.t;
  auto F = [&](int p) { return ticks_start(fury->pose_ticks, p); };
  // Both animations run in one phase on a single t: from the end of pose 18 the uppercut takes
  // over, with its local tick counted from 0.
  if (t >= F(DUL_FURY_CHAIN_LAST_POSE + 1)) {
    dul_uppercut(t - F(DUL_FURY_CHAIN_LAST_POSE + 1));
    return;
  }
  int pose = pose_in(fury->pose_ticks, t);
  a_.forced_anim = s_.scratch[ANIM_0];
  a_.forced_index = pose;
  a_.y = a_.ground_y;
  if (pose >= 6 && pose <= 11) shift(a_, 9 * a_.facing);
  d_.forced_anim = d_.content().hurt_medium_anim;
  d_.forced_index = (t / 3) % cells(d_, d_.forced_anim);
  place_target({360, 0});
  // Comparing t with a pose's first tick gives one blow per pose, since t stands still during the
  // hit pause and then moves on. The five blows take up to 2000 before the final 2600.
  for (int p : {7, 9, 11, 15, 17})
    if (t == F(p)) {
      hit(DUL_HIT_DAMAGE, p < 15 ? 2 : 3);
      sound("fireball_hit");
    }
  if (t == F(DUL_FINAL_POSE)) {
    hit(DUL_FINAL_DAMAGE, 3);
    sound("super_slam");
  }
}

void CinematicSuper::dul_uppercut(int local) {
  const AnimTable& up = *a_.content().anim(s_.scratch[ANIM_0 + 1]);
  auto U = [&](int p) { return ticks_start(up.pose_ticks, p); };
  // Playback enters the animation at pose 3, so the first three poses are dropped and the blow of
  // pose 3 lands on local tick 0.
  int s = local + U(DUL_UP_CHAIN_FIRST_POSE);
  int pose = pose_in(up.pose_ticks, s);
  a_.forced_anim = s_.scratch[ANIM_0 + 1];
  a_.forced_index = pose;
  int span = U(10) - U(DUL_UP_CHAIN_FIRST_POSE);
  // The arc runs from pose 3 to the start of pose 10. The + 1 makes the last tick before pose 10
  // reach the full span, so the attacker comes down without a jump.
  int h = s < U(10) ? trig::half_sine(DUL_UP_HEIGHT, s - U(DUL_UP_CHAIN_FIRST_POSE) + 1, span) : 0;
  a_.y = a_.ground_y - std::max(h, 0);
  if (pose <= 8) shift(a_, 4 * a_.facing);
  d_.forced_anim = d_.content().knockdown_anim;
  d_.forced_index = 2 + (local / 5) % 2;
  // The offset is taken from the attacker's raised y, so the target rides the same arc, 55 higher.
  place_target({205, -55});
  for (int p : {3, 4, 5, 6})
    if (s == U(p)) {
      hit(DUL_UP_HIT_DAMAGE, 3);
      sound("fireball_hit");
    }
  if (s == U(DUL_UP_FINAL_POSE)) {
    hit(DUL_UP_FINAL_DAMAGE, 3);
    sound("super_slam");
  }
  if (s + 1 >= up.total_ticks) {
    a_.y = a_.ground_y;
    standard_finish();
  }
}

// ----------------------------------------------------------------------------- rider princess

void CinematicSuper::sam_step(const SamRow& row) {
  const MoveTable* m = a_.content().move(sam_move(row.key));
  int hurt = row.damage <= 250 ? d_.content().hurt_light_anim : d_.content().hurt_medium_anim;
  bool ok = m && m->anim != NO_ID && !m->data.pose_ticks.empty() && hurt != NO_ID &&
            (row.lift == 0 || d_.content().knockdown_anim != NO_ID);
  if (skip_missing(ok, "coup de la séquence ou coup reçu")) {
    next();
    return;
  }
  const AttackData& data = m->data;
  int t = s_.t;
  // The speed is v ÷ 2: v = 4 plays the move twice as fast, v = 3 one and a half times. L and B
  // are its length and blow tick at that speed, rounded up: with 20 ticks of poses and a startup
  // of 7, v = 3 gives L = 42 ÷ 3 = 14 and B = 16 ÷ 3 = 5.
  int v = row.damage < 300 ? 4 : 3;
  int sum = std::accumulate(data.pose_ticks.begin(), data.pose_ticks.end(), 0);
  int L = (2 * sum + v - 1) / v;
  int B = (2 * std::max(data.startup, 0) + v - 1) / v;
  int mt = t * v / 2;
  a_.forced_anim = m->anim;
  a_.forced_index = SpriteAnim::pose_at_ticks(data.pose_ticks, mt);
  // p = mt ÷ (L × v ÷ 2) limited to 0..1; an empty span lifts nothing.
  int lift = row.lift > 0 ? std::max(trig::half_sine(row.lift, std::min<std::int64_t>(2 * mt, L * v), L * v), 0) : 0;
  a_.y = a_.ground_y - lift;
  // The advance is scaled by the same speed: 6 becomes 9 a tick at v = 3, and 4 becomes 8 at v =
  // 4.
  shift(a_, row.advance * v / 2 * a_.facing);
  place_target({row.gap, -lift});
  if (t >= B && lift > 0) {
    d_.forced_anim = d_.content().knockdown_anim;
    d_.forced_index = 2 + (t / 5) % 2;
  } else {
    d_.forced_anim = hurt;
    d_.forced_index = t < B ? 0 : std::min((t - B) / 3, cells(d_, hurt) - 1);
  }
  // A blow tick at or past the step's end is never reached.
  if (t == B && B < L) {
    hit(row.damage, row.damage <= 250 ? 2 : 3, 3);
    sound(row.damage <= 250 ? "hit_medium" : "sword_hit_heavy");
  }
  if (t + 1 >= L) {
    a_.y = a_.ground_y;
    next();
  }
}

void CinematicSuper::sam_cavalcade() {
  const AnimTable* cav = a_.content().anim(s_.scratch[ANIM_0]);
  bool ok = cav && static_cast<int>(cav->pose_ticks.size()) > SAM_FINAL_POSE &&
            d_.content().hurt_medium_anim != NO_ID && d_.content().knockdown_anim != NO_ID;
  if (skip_missing(ok, "cavalcade")) {
    standard_finish();
    return;
  }
  int t = s_.t;
  auto P = [&](int p) { return ticks_start(cav->pose_ticks, p); };
  int pose = pose_in(cav->pose_ticks, t);
  a_.forced_anim = s_.scratch[ANIM_0];
  a_.forced_index = pose;
  a_.y = a_.ground_y;
  bool charging = pose >= SAM_CHARGE_FIRST_POSE && pose <= SAM_CHARGE_LAST_POSE;
  if (charging) shift(a_, 8 * a_.facing);
  if (pose < SAM_FINAL_POSE) {
    d_.forced_anim = d_.content().hurt_medium_anim;
    d_.forced_index = (t / 3) % cells(d_, d_.forced_anim);
    place_target({SAM_GAP, 0});
  } else {
    d_.forced_anim = d_.content().knockdown_anim;
    d_.forced_index = 2;
    // The target flies off at 10 a tick: three ticks into the pose the gap is 480 + 30 = 510. At a
    // stage edge place_target() moves the attacker back instead, so the gap still opens.
    place_target({SAM_GAP + 40 * (t - P(SAM_FINAL_POSE)) / 4, 0});
  }
  // Counted from the start of pose 3, which hits at once; a charge of 24 ticks lands four blows,
  // at 0, 6, 12 and 18.
  if (charging && (t - P(SAM_CHARGE_FIRST_POSE)) % SAM_CHARGE_EVERY == 0) {
    hit(SAM_CHARGE_DAMAGE, 2, 2);
    sound("hit_heavy");
  }
  if (t == P(SAM_FINAL_POSE)) {
    hit(SAM_FINAL_DAMAGE, 3, 14);
    sound("super_slam");
  }
  if (t + 1 >= cav->total_ticks) standard_finish();
}

// ----------------------------------------------------------------------------- lion-king

void CinematicSuper::mar_assaut() {
  const MoveTable* m = a_.content().move(a_.content().move_id_of(MAR_ASSAUT));
  int anim = m ? m->anim : NO_ID;
  bool ok = anim != NO_ID && cells(a_, anim) >= 8 && d_.content().hurt_medium_anim != NO_ID;
  if (skip_missing(ok, "assaut rugissant")) {
    next();
    return;
  }
  static const std::vector<int> TICKS(MAR_ASSAUT_TICKS.begin(), MAR_ASSAUT_TICKS.end());
  int t = s_.t;
  int pose = pose_in(TICKS, t);
  a_.forced_anim = anim;
  a_.forced_index = pose;
  a_.y = a_.ground_y;
  shift(a_, (pose == 1 ? 12 : 2) * a_.facing);
  d_.forced_anim = d_.content().hurt_medium_anim;
  d_.forced_index = (t / 3) % cells(d_, d_.forced_anim);
  place_target({300, 0});
  struct Blow {
    int pose, damage, stop;
    std::string_view sound;
  };
  static constexpr std::array<Blow, 4> BLOWS = {
      {{2, 250, 7, "hit_heavy"}, {3, 300, 7, "sword_hit_heavy"}, {5, 250, 7, "hit_heavy"}, {7, 400, 14, "sword_hit_heavy"}}};
  // The blows land at t = 11, 17, 29 and 48 and take up to 1200 together; the step lasts 64 ticks,
  // pauses not counted.
  for (const Blow& b : BLOWS)
    if (t == ticks_start(TICKS, b.pose)) {
      hit(b.damage, 3, b.stop);
      sound(b.sound);
    }
  if (t + 1 >= ticks_start(TICKS, static_cast<int>(TICKS.size()))) next();
}

// Gives the tick at which pose g begins, with the poses of the four animations numbered in one
// run. Whole animations are subtracted until g falls inside one: if the first has 4 poses, g = 6
// means all its ticks plus those of two poses of the second. A g past the end gives the total
// length.
int CinematicSuper::mar_tick(int g) const {
  int total = 0;
  for (int i = 0; i < 4; ++i) {
    const AnimTable* a = a_.content().anim(s_.scratch[ANIM_0 + i]);
    if (!a) continue;
    if (g >= a->pose_count()) {
      g -= a->pose_count();
      total += a->total_ticks;
    } else {
      return total + ticks_start(a->pose_ticks, g);
    }
  }
  return total;
}

void CinematicSuper::mar_baobab() {
  std::array<const AnimTable*, 4> parts{};
  bool ok = d_.content().hurt_medium_anim != NO_ID && d_.content().knockdown_anim != NO_ID;
  int poses = 0, total = 0;
  for (int i = 0; i < 4; ++i) {
    parts[static_cast<std::size_t>(i)] = a_.content().anim(s_.scratch[ANIM_0 + i]);
    const AnimTable* a = parts[static_cast<std::size_t>(i)];
    // The global pose is counted with pose_count() while pose_in() reads pose_ticks, so the two
    // sizes must agree or the blows would drift from the poses shown.
    ok = ok && a && static_cast<int>(a->pose_ticks.size()) == a->pose_count();
    if (a) {
      poses += a->pose_count();
      total += a->total_ticks;
    }
  }
  if (skip_missing(ok && poses > MAR_SLAM_POSE, "baobab")) {
    mar_finish();
    return;
  }
  int t = s_.t;
  // The current animation, its tick and the global pose.
  int k = 0, lt = t, base = 0;
  while (k < 3 && lt >= parts[static_cast<std::size_t>(k)]->total_ticks) {
    lt -= parts[static_cast<std::size_t>(k)]->total_ticks;
    base += parts[static_cast<std::size_t>(k)]->pose_count();
    ++k;
  }
  const AnimTable& cur = *parts[static_cast<std::size_t>(k)];
  int pose = pose_in(cur.pose_ticks, lt);
  int g = base + pose;
  int start = ticks_start(cur.pose_ticks, pose);
  bool first = lt == start;
  // The attacker plays the scripted pose; poses 8 to 16 step it forward, and the recoil dies down.
  a_.forced_anim = s_.scratch[ANIM_0 + k];
  a_.forced_index = pose;
  a_.y = a_.ground_y;
  if (g >= 8 && g <= 16) shift(a_, 2 * a_.facing);
  // A blow sets the recoil to 70 after the target is placed, so the next running tick uses 63 and
  // the gap eases from 503 back to 440. Nothing moves during the hit pause.
  s_.recoil = std::max(s_.recoil - 7, 0);
  // The target: reeling at first, lifted from MAR_LIFT_FIRST, on the floor from the slam.
  if (g < MAR_LIFT_FIRST) {
    d_.forced_anim = d_.content().hurt_medium_anim;
    d_.forced_index = (t / 3) % cells(d_, d_.forced_anim);
    place_target({MAR_GAP + s_.recoil, 0});
  } else if (g < MAR_SLAM_POSE) {
    int air = d_.content().knockdown_air_anim != NO_ID ? d_.content().knockdown_air_anim : d_.content().knockdown_anim;
    d_.forced_anim = air;
    d_.forced_index = std::min(2 + (t / 5) % 2, cells(d_, air) - 1);
    int rel = t - mar_tick(MAR_LIFT_FIRST);
    int span = mar_tick(MAR_SLAM_POSE) - mar_tick(MAR_LIFT_FIRST);
    // min(1, 1.6 × rel ÷ span); with no span the lift is at its top at once.
    int h = span > 0 ? trig::quarter_sine(MAR_LIFT_HEIGHT, std::min<std::int64_t>(16LL * rel, 10LL * span), 10LL * span)
                     : MAR_LIFT_HEIGHT;
    place_target({MAR_GAP + s_.recoil, -h});
  } else {
    d_.forced_anim = d_.content().knockdown_anim;
    d_.forced_index = cells(d_, d_.forced_anim) - 1;
    place_target({480, 0});
  }
  // Transformation.
  if (g == MAR_TRANSFORM_POSE) {
    if (first) {
      m_.impact.emit(Point{a_.x, a_.y - 260}, 3, false, a_.facing);
      sound("super_slam");
    } else if ((lt - start) % MAR_TRANSFORM_RUMBLE == 0) {
      m_.impact.emit(Point{a_.x, a_.y - 20}, 2, false, a_.facing);
    }
  }
  // The baobab blows (poses 9 to 13) each hit once and push the target back; the slam hits last.
  if (first && g >= 9 && g <= 13) {
    hit(MAR_BAOBAB_DAMAGE, 3, 9);
    s_.recoil = MAR_RECOIL;
    sound("hit_heavy");
  }
  if (first && g == MAR_SLAM_POSE) {
    hit(MAR_SLAM_DAMAGE, 3, 26);
    m_.impact.emit(Point{d_.x, d_.y - 20}, 3, false, a_.facing);
    sound("super_slam");
  }
  if (t + 1 >= total) mar_finish();
}

// The target already lies on the floor, so the knockdown is moved to the last tick of its fall and
// the time skipped is added to the total. This must follow standard_finish(), which starts that
// knockdown.
void CinematicSuper::mar_finish() {
  standard_finish();
  d_.y = d_.ground_y;
  d_.state_frame = d_.content().fall_air - 1;
  d_.kd_total += d_.content().fall_air;
}

}  // namespace game::fight
