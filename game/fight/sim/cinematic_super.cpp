/*
 * Runs a scripted ultimate one fight tick at a time, up to the knockdown that ends it.
 * install_cinematics() plugs in two hooks, and each builds a fresh CinematicSuper on the match and
 * the record, so progress must be kept in the record or the fighters. start() has to run first: it
 * picks the script and looks up its animation ids. step() then waits out a hit pause or runs the
 * step function for the current script and phase, which poses both fighters, lands blows through
 * hit() and moves on through next(). A finish sets done, after which step() does nothing.
 */
#include "game/fight/sim/cinematic_super.h"

#include <algorithm>

#include "engine/core/log.h"

namespace game::fight {

namespace {
constexpr std::string_view GALLOP = "horse_gallop";
}

CineScript script_for(std::string_view voice_prefix) {
  if (voice_prefix == "pelunari") return CineScript::PEL;
  if (voice_prefix == "dulvaran") return CineScript::DUL;
  if (voice_prefix == "samilore") return CineScript::SAM;
  if (voice_prefix == "marekoba") return CineScript::MAR;
  return CineScript::DEFAULT;
}

// The arrays are static, so the returned view stays valid after the call. Their order matters:
// start() stores the id of path i in scratch[i], and the steps read it back by that index.
std::span<const std::string_view> CinematicSuper::anim_path_views(std::string_view voice_prefix) {
  static constexpr std::array<std::string_view, 1> DEFAULT_PATHS = {HORSE}, PEL_PATHS = {PEL_SEISME_ANIM},
                                                   SAM_PATHS = {SAM_CAVALCADE};
  static constexpr std::array<std::string_view, 2> DUL_PATHS = {DUL_FURY, DUL_UPPERCUT};
  switch (script_for(voice_prefix)) {
    case CineScript::DEFAULT: return DEFAULT_PATHS;
    case CineScript::PEL: return PEL_PATHS;
    case CineScript::DUL: return DUL_PATHS;
    case CineScript::SAM: return SAM_PATHS;
    case CineScript::MAR: return MAR_BAOBAB;
  }
  return {};
}

std::vector<std::string> CinematicSuper::anim_paths(std::string_view voice_prefix) {
  const auto views = anim_path_views(voice_prefix);
  return {views.begin(), views.end()};
}

int CinematicSuper::find_anim(std::string_view path) const {
  const auto& anims = a_.content().anims;
  for (std::size_t i = 0; i < anims.size(); ++i)
    if (anims[i].record.path == path) return static_cast<int>(i);
  return NO_ID;
}

CinematicSuper::CinematicSuper(FightMatch& match, CinematicState& s)
    : m_(match), s_(s), a_(match.side(s.attacker)), d_(match.side(s.target)) {}

// ----------------------------------------------------------------------------- frame

void CinematicSuper::start() {
  // Comes first, since script() reads this field and sam_move() below relies on it.
  s_.script = static_cast<std::int32_t>(script_for(a_.content().def.voice_prefix));
  s_.phase = 0;
  s_.t = 0;
  s_.pause = 0;
  s_.done = 0;
  s_.scratch = {};
  const auto paths = anim_path_views(a_.content().def.voice_prefix);
  // An animation that is not found is stored as NO_ID, which skip_missing() handles later. The
  // bound keeps the ids out of the slot that holds the logged flag.
  for (std::size_t i = 0; i < paths.size() && i < LOGGED; ++i) s_.scratch[i] = find_anim(paths[i]);
  a_.state = State::CINEMATIC;
  a_.state_frame = 0;
  // Without the first step's animation the attacker keeps what it showed.
  int first = NO_ID;
  switch (script()) {
    case CineScript::DUL: first = s_.scratch[ANIM_0]; break;
    case CineScript::SAM:
    case CineScript::MAR: {
      const MoveTable* m = a_.content().move(sam_move(script() == CineScript::SAM ? SAM_GROUND[0].key : MAR_GROUND[0].key));
      first = m ? m->anim : NO_ID;
      break;
    }
    case CineScript::PEL: first = slot_anim(PEL_GROUND[0].slot); break;
    case CineScript::DEFAULT: first = slot_anim(GROUND[0].slot); break;
  }
  a_.forced_anim = first != NO_ID ? first : a_._shown_anim;
  a_.forced_index = 0;
  d_.start_carried(a_);
  d_.forced_anim = d_.content().hurt_light_anim;
  d_.forced_index = 0;
}

void CinematicSuper::step() {
  if (s_.done) return;
  // t stands still during a pause, so a blow tested with t == n lands once: after a stop of 7,
  // seven calls return here and the next one runs t = n + 1.
  if (s_.pause > 0) {
    --s_.pause;
    return;
  }
  std::size_t phase = static_cast<std::size_t>(std::max(s_.phase, 0));
  switch (script()) {
    case CineScript::DUL: dul_fury(); break;
    case CineScript::MAR:
      if (phase < MAR_GROUND.size())
        sam_step(MAR_GROUND[phase]);
      else if (phase == MAR_GROUND.size())
        mar_assaut();
      else
        mar_baobab();
      break;
    case CineScript::SAM:
      if (phase < SAM_GROUND.size())
        sam_step(SAM_GROUND[phase]);
      else
        sam_cavalcade();
      break;
    case CineScript::PEL:
      if (phase < PEL_GROUND.size())
        ground_step(PEL_GROUND[phase]);
      else if (phase == 5)
        pel_drain();
      else
        pel_seisme();
      break;
    case CineScript::DEFAULT:
      if (phase < GROUND.size())
        ground_step(GROUND[phase]);
      else if (phase == 5)
        rise();
      else if (phase == 6)
        mount();
      else
        charge();
      break;
  }
  ++s_.t;
}

// Leaves at least 1 health, so the knockout is left to the finish: 200 health less 300 gives 1. A
// negative stop takes the pause from the power, 7 from power 3 up and 5 below it; a stop of 0
// means no pause.
void CinematicSuper::hit(int damage, int power, int stop) {
  d_.health = std::max(d_.health - damage, 1);
  d_.flash = 4;
  s_.pause = stop >= 0 ? stop : power >= 3 ? 7 : 5;
  Point at{d_.x - 60 * a_.facing, d_.y - 220 - (d_.ground_y - d_.y)};
  m_.impact.emit(at, power, false, a_.facing);
}

void CinematicSuper::next() {
  ++s_.phase;
  // Set to -1 because step() adds 1 after the step function returns, so the new phase starts at t
  // = 0.
  s_.t = -1;
}

void CinematicSuper::shift(Fighter& f, int dx) { f.x = std::clamp(f.x + dx, f.stage_min_x, f.stage_max_x); }

// Keeps the gap at a stage edge by moving the attacker back: facing 1 at x = 900, with an offset
// of 330 and the edge at 1200, the target stands at 1200 and the attacker at 870. It reads the
// attacker's position, so set a_.y and call shift() first.
void CinematicSuper::place_target(Point offset) {
  int x = a_.x + offset.x * a_.facing;
  int cx = std::clamp(x, d_.stage_min_x, d_.stage_max_x);
  if (cx != x) a_.x = cx - offset.x * a_.facing;
  d_.x = cx;
  d_.y = std::min(a_.y + offset.y, d_.ground_y);
  d_.facing = -a_.facing;
}

void CinematicSuper::sound(std::string_view name) { m_.sound.emit(name, Point{d_.x, d_.y - 180}); }

int CinematicSuper::shoryu_anim() const {
  const FighterContent& c = a_.content();
  for (int id : c.specials) {
    const MoveTable* m = c.move(id);
    if (m && m->data.display_name.starts_with("Shoryuken")) return m->anim != NO_ID ? m->anim : c.knockdown_anim;
  }
  return c.knockdown_anim;
}

int CinematicSuper::slot_move(MoveSlot slot) const {
  switch (slot) {
    case MoveSlot::LIGHT_KICK: return a_.move_for(input::LK);
    case MoveSlot::LIGHT_PUNCH: return a_.move_for(input::LP);
    case MoveSlot::CROUCH_LIGHT_PUNCH: return a_.move_for(input::LP, true);
    case MoveSlot::CROUCH_LIGHT_KICK: return a_.move_for(input::LK, true);
    case MoveSlot::CROUCH_MEDIUM_PUNCH: return a_.move_for(input::MP, true);
  }
  return NO_ID;
}

int CinematicSuper::slot_anim(MoveSlot slot) const {
  const MoveTable* m = a_.content().move(slot_move(slot));
  return m ? m->anim : NO_ID;
}

std::string_view CinematicSuper::slot_sound(MoveSlot slot) {
  switch (slot) {
    case MoveSlot::LIGHT_KICK: return "hit_medium";
    case MoveSlot::LIGHT_PUNCH: return "sword_hit";
    default: return "sword_hit_heavy";
  }
}

// The result is at least 1, so callers can take a remainder by it and subtract 1 for the last
// index.
int CinematicSuper::cells(const Fighter& f, int anim) {
  const AnimTable* t = f.content().anim(anim);
  return t ? std::max(t->pose_count(), 1) : 1;
}

bool CinematicSuper::skip_missing(bool ok, std::string_view what) {
  if (ok) return false;
  // The flag lives in the record because the object is rebuilt on each call; a sequence therefore
  // logs its first missing item and stays quiet about later ones.
  if (!s_.scratch[LOGGED]) {
    s_.scratch[LOGGED] = 1;
    eng::log_error("cinematique", std::string("contenu absent (") + std::string(what) + ") pour " +
                                      a_.content().def.fighter_name + " : étape sautée");
  }
  return true;
}

// ----------------------------------------------------------------------------- default script

void CinematicSuper::ground_step(const GroundRow& row) {
  int anim = slot_anim(row.slot);
  int hurt = row.damage <= 300 ? d_.content().hurt_light_anim : d_.content().hurt_medium_anim;
  if (skip_missing(anim != NO_ID && hurt != NO_ID, "coup ou animation de coup reçu")) {
    next();
    return;
  }
  int t = s_.t;
  a_.forced_anim = anim;
  // Spreads the cells over the step: with 4 cells and a length of 16, t = 8 shows cell 2.
  a_.forced_index = std::min(t * cells(a_, anim) / row.length, cells(a_, anim) - 1);
  a_.y = a_.ground_y;
  shift(a_, row.advance * a_.facing);
  place_target({GROUND_GAP, 0});
  if (t == row.blow) {
    hit(row.damage, row.damage <= 300 ? 2 : 3);
    sound(slot_sound(row.slot));
    d_.forced_anim = hurt;
  }
  // Until the blow the target keeps the animation of the step before, at its first cell, so the
  // cell count comes from forced_anim and not from hurt.
  d_.forced_index = t < row.blow ? 0 : std::min((t - row.blow) / 3, cells(d_, d_.forced_anim) - 1);
  if (t + 1 >= row.length) next();
}

void CinematicSuper::rise() {
  int anim = shoryu_anim();
  int kd = d_.content().knockdown_anim;
  if (skip_missing(anim != NO_ID && kd != NO_ID, "animation de montée ou de chute")) {
    next();
    return;
  }
  int t = s_.t;
  a_.forced_anim = anim;
  a_.forced_index = std::min(t * cells(a_, anim) / RISE_TICKS, cells(a_, anim) - 1);
  // The step ends at t = RISE_TICKS − 1, so the index stays inside the table.
  a_.y = a_.ground_y - RISE_CURVE[static_cast<std::size_t>(t)];
  shift(a_, 3 * a_.facing);
  d_.forced_anim = kd;
  d_.forced_index = 2 + (t / 5) % 2;
  place_target(CARRY_OFFSET);
  if (std::find(RISE_HITS.begin(), RISE_HITS.end(), t) != RISE_HITS.end()) {
    hit(RISE_DAMAGE, 3);
    sound("sword_hit_heavy");
  }
  if (t + 1 >= RISE_TICKS) next();
}

void CinematicSuper::mount() {
  int horse = s_.scratch[HORSE_ID];
  int kd = d_.content().knockdown_anim;
  if (skip_missing(horse != NO_ID && kd != NO_ID, "cheval ou animation de chute")) {
    // rise() leaves the attacker in the air, so a skipped mount has to put it down itself.
    a_.y = a_.ground_y;
    next();
    return;
  }
  int t = s_.t;
  if (t == 0) {
    sound("horse_neigh");
    // The loop runs on through charge() and is stopped in slam(), which both ways out of charge()
    // call.
    m_.loop_sound.emit(GALLOP, true);
  }
  a_.forced_anim = horse;
  a_.forced_index = (t / 3) % cells(a_, horse);
  a_.y = a_.ground_y - MOUNT_CURVE[static_cast<std::size_t>(t)];
  shift(a_, 10 * a_.facing);
  d_.forced_anim = kd;
  d_.forced_index = 2 + (t / 5) % 2;
  place_target(HORSE_OFFSET);
  if (t + 1 >= MOUNT_TICKS) {
    a_.y = a_.ground_y;
    next();
  }
}

void CinematicSuper::charge() {
  int horse = s_.scratch[HORSE_ID];
  if (skip_missing(horse != NO_ID && d_.content().knockdown_anim != NO_ID, "cheval ou animation de chute")) {
    slam();
    return;
  }
  int t = s_.t;
  a_.forced_anim = horse;
  a_.forced_index = (t / 3) % cells(a_, horse);
  a_.y = a_.ground_y;
  shift(a_, CHARGE_SPEED * a_.facing);
  // forced_anim still holds the knockdown animation set by mount(), which tests for the same
  // content.
  d_.forced_index = 2 + (t / 5) % 2;
  place_target(HORSE_OFFSET);
  if (t > 0 && t % CHARGE_HIT_EVERY == 0) {
    hit(CHARGE_DAMAGE, 2);
    sound("hit_heavy");
  }
  // place_target() has clamped the target onto the edge, so this test sees the edge as reached.
  // The charge still runs until t = 30, which lets the blows at 9, 18 and 27 land, and it stops at
  // t = 160 if no edge comes.
  bool at_bound = d_.x <= d_.stage_min_x || d_.x >= d_.stage_max_x;
  if ((at_bound && t >= CHARGE_MIN) || t >= CHARGE_MAX) slam();
}

// ----------------------------------------------------------------------------- finishes

AttackData CinematicSuper::finish_record(int damage) const {
  AttackData rec;
  rec.knockdown = true;
  rec.strength = AttackData::Strength::HEAVY;
  rec.damage = damage;
  rec.active = 1;
  rec.recovery = 30;
  const AttackData* ult = a_.attack_data(s_.move);
  rec.on_hit = ult ? ult->on_hit : 0;
  return rec;
}

void CinematicSuper::release_attacker() {
  a_.forced_anim = NO_ID;
  a_.state = State::IDLE;
  a_.state_frame = 0;
  a_.y = a_.ground_y;
}

void CinematicSuper::slam() {
  s_.done = 1;
  d_.y = d_.ground_y;
  d_.forced_anim = NO_ID;
  AttackData rec = finish_record(SLAM_DAMAGE);
  d_.state = State::IDLE;
  d_.carrier = -1;
  d_.health = std::max(d_.health - SLAM_DAMAGE, 0);
  d_._start_knockdown(rec);
  // Lies on the ground at once, yet stays down as long as after a full fall.
  d_.state_frame = d_.content().fall_air - 1;
  d_.kd_total += d_.content().fall_air;
  release_attacker();
  a_.hitstop = 16;
  d_.hitstop = 16;
  m_.impact.emit(Point{d_.x, d_.y - 80}, 3, false, a_.facing);
  m_.loop_sound.emit(GALLOP, false);
  m_.sound.emit("super_slam", Point{d_.x, d_.y - 180});
}

void CinematicSuper::standard_finish() {
  s_.done = 1;
  d_.forced_anim = NO_ID;
  AttackData rec = finish_record(0);
  d_.state = State::IDLE;
  d_.carrier = -1;
  // A health of 1 is the floor left by hit(), so it counts as beaten and becomes 0; a target with
  // more keeps it, as this finish deals no damage of its own.
  if (d_.health == 1) d_.health = 0;
  d_._start_knockdown(rec);
  release_attacker();
  a_.hitstop = 14;
  d_.hitstop = 14;
  m_.impact.emit(Point{d_.x, d_.y - 180}, 3, false, a_.facing);
}

void install_cinematics(FightMatch& match) {
  match.cinematic_hooks.start = [](FightMatch& m, CinematicState& s) { CinematicSuper(m, s).start(); };
  match.cinematic_hooks.step = [](FightMatch& m, CinematicState& s) { CinematicSuper(m, s).step(); };
}

}  // namespace game::fight
