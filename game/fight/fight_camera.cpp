/*
 * Frames the fighters with one eased camera and adds shake, kick and punch from hits. impact() and
 * ko() only store what happened, apart from the slow motion ko() starts; update(), called once a
 * frame, turns that state into a zoom and a position and then lets it decay. Easing and decay run
 * on real time, so slow motion slows the fighters but not the camera.
 */
#include "game/fight/fight_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "game/core/pref.h"
#include "game/fight/stage.h"

namespace game {

namespace {

// The exponential makes the result independent of frame rate: two half steps land where one full
// step does. At rate 10 and 1/60 s it covers about 15% of the distance.
double ease(double x, double y, double rate, double real) { return x + (y - x) * (1.0 - std::exp(-rate * real)); }

eng::Vec2 ease(eng::Vec2 x, eng::Vec2 y, double rate, double real) {
  const float k = static_cast<float>(1.0 - std::exp(-rate * real));
  return x + (y - x) * k;
}

}  // namespace

FightCamera::FightCamera(eng::Camera2D& camera, const Stage& stage, eng::SceneTree* tree)
    : camera_(camera), stage_(stage), tree_(tree), pos_(camera.position()), rng_(eng::visual_rng().randi()) {}

FightCamera::~FightCamera() {
  // The time scale belongs to the tree, so a camera destroyed during the slow motion must put it
  // back or the next scene would run slowly.
  if (ko_until_ > 0) set_time_scale(1.0);
}

std::int64_t FightCamera::now_ms() const {
  if (clock) return clock();
  return tree_ ? tree_->ticks_msec() : 0;
}

double FightCamera::time_scale() const { return tree_ ? tree_->time_scale() : 1.0; }

void FightCamera::set_time_scale(double s) {
  if (tree_) tree_->set_time_scale(s);
}

double FightCamera::base_target(double gap, double top) {
  const double t = clamp_lo_first((gap - GAP_CLOSE) / (GAP_FAR - GAP_CLOSE), 0.0, 1.0);
  double target = ZOOM_CLOSE + (ZOOM_FAR - ZOOM_CLOSE) * t;
  // Height pulls what remains of the way to ZOOM_FAR: a fighter 110 pixels up goes half of it, 220
  // or more all of it.
  target += (ZOOM_FAR - target) * clamp_lo_first(top / 220.0, 0.0, 1.0);
  return target;
}

void FightCamera::impact(eng::Vec2 at, int power, bool blocked, int facing) {
  // Power indexes the tables, so it is brought into 0 to 3 first.
  const auto p = static_cast<std::size_t>(std::clamp(power, 0, 3));
  if (facing != 0 && !blocked) {
    const auto k = static_cast<float>(KICK_BY_POWER[p]);
    kick_ = {k * static_cast<float>(facing), -k * 0.25f};
  }
  double amount = SHAKE_BY_POWER[p];
  if (blocked) amount *= 0.5;
  // The stronger shake wins instead of adding up: a 0.4 hit during 0.6 leaves 0.6, so quick light
  // hits do not build into a violent shake.
  trauma_ = std::min(1.0, std::max(trauma_, amount));
  // A weaker hit takes neither the punch nor its centre from a stronger one still fading.
  if (!blocked && PUNCH_BY_POWER[p] > punch_) {
    punch_ = PUNCH_BY_POWER[p];
    punch_point_ = at;
  }
}

void FightCamera::ko(const CameraSubject& loser) {
  ko_target_ = loser;
  ko_until_ = now_ms() + static_cast<std::int64_t>(std::lround(KO_SLOWMO_TIME * 1000));
  set_time_scale(KO_SLOWMO);
  trauma_ = 1.0;
}

void FightCamera::update(std::span<const CameraSubject> fighters, const CameraSubject* star, double delta,
                         const CameraSubject* presenter) {
  // Real time, and the end of the slow motion.
  const double real = delta / std::max(time_scale(), 0.01);
  const bool ko_on = now_ms() < ko_until_;
  if (!ko_on && ko_until_ > 0) {
    ko_until_ = 0;
    set_time_scale(1.0);
  }

  // Framing of the two fighters.
  double lo_x = 0, hi_x = 0, top = 0;
  for (std::size_t i = 0; i < fighters.size(); ++i) {
    const double x = fighters[i].position.x;
    if (i == 0 || x < lo_x) lo_x = x;
    if (i == 0 || x > hi_x) hi_x = x;
    top = std::max(top, static_cast<double>(fighters[i].height));
  }
  const double centre = (lo_x + hi_x) / 2, gap = hi_x - lo_x;
  double target = base_target(gap, top);

  // Focus shots, first match wins.
  double weight = 0;
  eng::Vec2 focus;
  if (ko_target_)
    for (const CameraSubject& f : fighters)
      if (f.side == ko_target_->side) ko_target_ = f;  // follow the loser as it falls
  // A super freeze outranks the KO shot, which outranks the presenter. The focus is 55% of the
  // standing height above the feet, 220 pixels for a height of 400.
  if (star && star->super_freeze > 0) {
    target = SUPER_ZOOM;
    focus = star->position + eng::Vec2{0, static_cast<float>(-0.55 * star->hurtbox_height)};
    weight = 1;
  } else if (ko_on && ko_target_) {
    target = KO_ZOOM;
    focus = ko_target_->position + eng::Vec2{0, -160};
    weight = 0.8;
  } else if (presenter) {
    target = INTRO_ZOOM;
    focus = presenter->position + eng::Vec2{0, static_cast<float>(-INTRO_FOCUS_Y)};
    weight = 1;
  }

  // Punch, head room and floor.
  target += punch_;
  double head = ground_y;
  for (const CameraSubject& f : fighters) {
    const double h = f.hurtbox.empty() ? -BODY_HEIGHT : f.hurtbox.y;
    // y grows downwards, so the smallest value is the highest head.
    head = std::min(head, f.position.y + h);
  }
  const double span = (ground_y + GROUND_MARGIN) - (head - HEAD_MARGIN);
  // Ordinary framing may not zoom in past the point where head and floor both fit: 1080 rows over
  // a span of 900 allow 1.2. The stage's min_zoom wins over that limit, and focus shots skip both.
  if (weight == 0) target = std::max<double>(stage_.min_zoom, std::min(target, SCREEN.y / span));
  last_target_ = target;
  last_weight_ = weight;

  // Zoom eases in faster than out.
  zoom_ = ease(zoom_, target, target > zoom_ ? 14.0 : 8.0, real);

  // Framing centre; the floor line keeps its screen row, the floor margin wins.
  const double half_w = SCREEN.x / 2 / zoom_, half_h = SCREEN.y / 2 / zoom_;
  double cy = ground_y - (ground_y - SCREEN.y / 2) / zoom_;
  cy = std::min(cy, head - HEAD_MARGIN + half_h);
  cy = std::max(cy, ground_y + GROUND_MARGIN - half_h);
  const double cx = clamp_lo_first(centre, half_w, stage_.width - half_w);
  eng::Vec2 want{static_cast<float>(cx), static_cast<float>(cy)};

  // Focus and punch pull the framing, then the position follows.
  if (weight > 0) want = want + (focus - want) * static_cast<float>(weight);
  if (punch_ > 0) want = want + (punch_point_ - want) * 0.12f;
  pos_ = ease(pos_, want, 10.0, real);
  camera_.set_zoom(static_cast<float>(zoom_));

  // Shake and kick scaled by the setting, then the stage clamps.
  const double shake = Pref::get_real("shake");
  // Squaring makes weak shakes fade softly: trauma 0.5 gives a quarter of SHAKE_MAX.
  const double s = trauma_ * trauma_ * SHAKE_MAX * shake;
  const double u = rng_.randf_range(-1, 1), v = rng_.randf_range(-1, 1);
  // The shake goes into a copy, not into pos_, so it does not drift the eased position over time.
  double fx = pos_.x + u * s + kick_.x * shake;
  double fy = pos_.y + v * s + kick_.y * shake;
  fx = clamp_lo_first(fx, half_w, stage_.width - half_w);
  fy = clamp_lo_first(fy, stage_.cover_top + half_h, stage_.cover_bottom - half_h);
  camera_.set_offset({0, 0});
  camera_.set_position({static_cast<float>(fx), static_cast<float>(fy)});

  // Decay.
  trauma_ = std::max(0.0, trauma_ - 2.6 * real);
  punch_ = std::max(0.0, punch_ - 0.35 * real);
  const double len = std::hypot(kick_.x, kick_.y), step = 260.0 * real;
  // The kick shortens without turning. The len <= step case also catches a zero length before the
  // division.
  kick_ = len <= step ? eng::Vec2{} : kick_ * static_cast<float>((len - step) / len);
}

}  // namespace game
