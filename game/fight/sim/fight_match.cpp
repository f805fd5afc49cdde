/*
 * Runs a match one tick at a time: fighters move on their input, projectiles fly, then hits,
 * carries, waves, spacing, facing and the round are settled in a fixed order. Fighter state, the
 * referee record, the cinematic record and the projectile list together form the value that state,
 * checksum and restore work on. Records name fighters by side and moves by id, so a snapshot holds
 * no link to a live object. Sounds, voices and impacts leave through signals. setup must come
 * before the first step, and new_match starts the first round.
 */
#include "game/fight/sim/fight_match.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "game/fight/sim/word_hash.h"

namespace game::fight {

// Padding bytes have no defined value, so two equal states could hash differently if a field left
// a gap. A new field has to keep all three checks true.
static_assert(std::is_trivially_copyable_v<FightState>);
static_assert(std::has_unique_object_representations_v<FightState>, "no padding: the bytes are the value");
static_assert(sizeof(FightState) % 4 == 0);

namespace {

using Strength = AttackData::Strength;

constexpr std::string_view GALLOP = "horse_gallop";

// The overlap must be at least one pixel on both axes. A box at x 0 with width 10 and one starting
// at x 10 share an edge, give 10 - 10 = 0, and do not touch.
bool touches(const Box& a, const Box& b) {
  if (a.is_empty() || b.is_empty()) return false;
  return std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x) > 0 &&
         std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) > 0;
}

Box placed(Box b, int x, int y) {
  b.x += x;
  b.y += y;
  return b;
}

// std::clamp needs its low bound not to exceed its high bound. The inner max keeps that true for
// crossed stage bounds, and x then becomes stage_min_x.
int clamp_x(const Fighter& f, int x) { return std::clamp(x, f.stage_min_x, std::max(f.stage_min_x, f.stage_max_x)); }

int strength_of(const AttackData& d) { return static_cast<int>(d.strength); }

// Only the upper end is capped, so amounts must not be negative.
void add_meter(Fighter& f, int amount) { f.meter = std::min(f.meter + amount, f.content().max_meter); }

// update_facing leaves the facing alone in every other state, so an attack is not turned round
// there when the fighters change sides.
bool free_to_turn(State s) {
  return s == State::IDLE || s == State::WALK_FORWARD || s == State::WALK_BACK || s == State::CROUCH ||
         s == State::RUN;
}

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

const char* phase_name(Phase p) {
  switch (p) {
    case Phase::INTRO: return "INTRO";
    case Phase::FIGHT: return "FIGHT";
    case Phase::ROUND_END: return "ROUND_END";
    case Phase::MATCH_END: return "MATCH_END";
  }
  return "?";
}

std::uint64_t FightState::checksum() const { return word_hash(*this); }

// A fighter whose voice_prefix equals the prefix of a set gets "<prefix>_block" in place of
// "block", and so on for each listed base. A name missing from the list keeps the shared sound.
const std::vector<OwnSoundSet>& own_sfx() {
  static const std::vector<OwnSoundSet> sets = {
      {"marekoba",
       {"whoosh_light", "whoosh_heavy", "hit_light", "hit_medium", "hit_heavy", "block", "body_fall", "footstep",
        "run_step", "jump", "land"}}};
  return sets;
}

// ----------------------------------------------------------------------------- set-up

void FightMatch::setup(Fighter& a, Fighter* b) {
  p1 = &a;
  p2 = b;
  // The handlers hold this match and the fighter by address, so both must stay where they are for
  // as long as these signals can fire.
  for (Fighter* f : fighters()) {
    f->projectile_launched.connect([this](const ProjectileSpawn& s) { launched(s); });
    f->sound.connect([this, f](std::string_view n) {
      sound.emit(own_sound(f, n), Point{f->x, f->y - 260});
      // The test uses the plain name, before own_sound replaces it, so fighters with their own
      // step sounds raise dust too.
      if (n == "run_step" || n == "footstep") step_dust.emit(Point{f->x, f->y}, f->facing, n == "run_step");
    });
    f->voice.connect([this, f](std::string_view line) { say(*f, line); });
  }
}

// Needs p2 to be set when asked about p1. step returns early without a second fighter, which keeps
// the hit and spacing passes within this rule.
Fighter& FightMatch::opponent_of(const Fighter& f) const { return &f == p1 ? *p2 : *p1; }

void FightMatch::launched(const ProjectileSpawn& spawn) {
  Fighter& owner = side(spawn.side);
  const AttackData* data = owner.attack_data(spawn.move);
  if (!data) return;
  if (static_cast<int>(projectiles_.size()) >= FightState::MAX_PROJECTILES) {
    // One live projectile per side makes this unreachable; the owner is told it never flew.
    owner.projectile_gone(spawn.serial);
    return;
  }
  projectiles_.emplace_back(spawn, *data);
}

// The data is looked up through the side on each use, because a projectile rebuilt from a snapshot
// carries only its side and move id.
const AttackData* FightMatch::projectile_data(const Projectile& p) const { return side(p.side).attack_data(p.move); }

// ----------------------------------------------------------------------------- sounds and voices

std::string_view FightMatch::own_sound(const Fighter* f, std::string_view name) {
  // The result is a view into the static table for a replaced name and the caller's own text
  // otherwise, so no string is built per sound once the table exists.
  if (!f) return name;
  // Interned "<prefix>_<base>" names, made once.
  static const std::vector<std::pair<std::string, std::vector<std::pair<std::string_view, std::string>>>> table = [] {
    std::vector<std::pair<std::string, std::vector<std::pair<std::string_view, std::string>>>> t;
    for (const OwnSoundSet& s : own_sfx()) {
      std::vector<std::pair<std::string_view, std::string>> names;
      for (std::string_view b : s.bases) names.emplace_back(b, std::string(s.prefix) + "_" + std::string(b));
      t.emplace_back(std::string(s.prefix), std::move(names));
    }
    return t;
  }();
  const std::string& prefix = f->content().def.voice_prefix;
  for (const auto& [p, names] : table) {
    if (p != prefix) continue;
    for (const auto& [base, own] : names)
      if (base == name) return own;
  }
  return name;
}

// The order decides: a guard comes first, then a knockout, then projectile, blade and strength. A
// heavy blade hit that knocks out plays "ko_hit", not "sword_hit_heavy". It reads the defender's
// health, so it has to run after receive_attack.
std::string_view FightMatch::hit_sound(const AttackData& data, Outcome outcome, const Fighter& d, bool projectile) {
  bool guarded = outcome == Outcome::BLOCKED;
  if (guarded && data.blade) return "block_blade";
  if (guarded) return "block";
  if (d.is_ko()) return "ko_hit";
  if (projectile) return "fireball_hit";
  if (data.blade && data.strength == Strength::HEAVY) return "sword_hit_heavy";
  if (data.blade) return "sword_hit";
  switch (data.strength) {
    case Strength::LIGHT: return "hit_light";
    case Strength::MEDIUM: return "hit_medium";
    case Strength::HEAVY: return "hit_heavy";
  }
  return "hit_light";
}

std::string_view FightMatch::hurt_line(const AttackData& data, const Fighter& d) {
  if (d.is_ko()) return "ko";
  if (data.knockdown || data.strength == Strength::HEAVY) return "hurt_heavy";
  return "hurt_light";
}

void FightMatch::say(Fighter& f, std::string_view line) {
  const Point at{f.x, f.y - 300};
  if (std::string_view known = f.content().voice_name(line); !known.empty()) return voice.emit(known, at, f);
  std::string name = f.content().def.voice_prefix;
  name += '_';
  name += line;
  // The built name is a local string, so a listener that keeps the text must copy it.
  voice.emit(name, at, f);
}

// ----------------------------------------------------------------------------- the tick

namespace {

// Lets two ready-made words pass through the polled interface, so both kinds of caller share one
// step.
class FixedWords final : public SidePoll {
 public:
  FixedWords(InputWord w1, InputWord w2) : words_{w1, w2} {}
  InputWord word(int side, const Fighter& /*f*/) override { return words_[side == 1 ? 1 : 0]; }

 private:
  std::array<InputWord, 2> words_;
};

}  // namespace

void FightMatch::physics_tick(SidePoll& poll) {
  // A closed gate skips the whole tick and ref_.tick does not advance. Calling step directly
  // bypasses the gate.
  if (net_gate && !net_gate()) return;
  step(poll);
}

void FightMatch::physics_tick(InputWord w1, InputWord w2) {
  FixedWords words(w1, w2);
  physics_tick(words);
}

void FightMatch::step(InputWord w1, InputWord w2) {
  FixedWords words(w1, w2);
  step(words);
}

void FightMatch::step(SidePoll& poll) {
  if (!p1) return;
  ++ref_.tick;
  // Super freeze: the later side wins when both freeze.
  Fighter* freezer = nullptr;
  for (Fighter* f : fighters())
    if (f->super_freeze > 0) freezer = f;
  // On the first frozen tick only, the other fighter's held direction is noted before anyone
  // moves: with facing 1, a prev_dir of -1 counts as guarding back. Later frozen ticks do not
  // overwrite it.
  if (freezer && !ref_.frozen_last_tick)
    for (Fighter* f : fighters())
      if (f != freezer) f->super_guard_back = f->prev_dir == -f->facing;
  ref_.frozen_last_tick = freezer ? 1 : 0;
  // Where each fighter stood before moving: past the separation limit, the one that walked
  // away is pulled back.
  tick_start_x_ = {p1->x, p2 ? p2->x : 0};
  // Fighters step on their own input; while one freezes the screen for a super, only that one moves.
  if (!freezer || freezer == p1) p1->step(poll.word(0, *p1));
  // A word is asked for only when that side steps. A source such as DemoInput may use up a queued
  // frame per call, so polling a held fighter would lose inputs.
  if (p2 && (!freezer || freezer == p2)) p2->step(poll.word(1, *p2));
  // Projectiles that ended on the last tick are dropped before anything moves.
  std::erase_if(projectiles_, [](const Projectile& p) { return !p.alive; });
  // Projectiles fly (none during a super freeze); one that ends tells its side.
  if (!freezer)
    for (std::size_t i = 0; i < projectiles_.size(); ++i) {
      Projectile& p = projectiles_[i];
      if (!p.alive) continue;
      const AttackData* data = projectile_data(p);
      if (!data || !p.step(*data)) side(p.side).projectile_gone(p.serial);
    }
  // Everything below uses both fighters. With p1 alone no round is judged and stepped is not
  // emitted.
  if (!p2) return;
  // Then, in this order: hits after both have moved, bodies pushed apart after the hits, the
  // round judged last.
  step_cinematic();
  resolve_melee();
  resolve_projectiles();
  update_carries();
  update_waves();
  push_bodies();
  hold_separation();
  update_facing();
  update_round();
  stepped.emit();
}

// ----------------------------------------------------------------------------- melee

bool FightMatch::hit_test(const Fighter& a, const Fighter& d) const {
  // apply_hit sets attack_connected on a hit, a block or a tech, which limits a move to one
  // contact. A whiff leaves it unset, so the same move is tested again on the next tick.
  if (a.current_attack() == NO_ID || a.attack_connected || a.hitstop > 0) return false;
  Box hb = a.active_hitbox();
  if (hb.is_empty()) return false;
  hb = placed(hb, a.x, a.y);
  return touches(hb, placed(d.current_hurtbox(), d.x, d.y)) || touches(hb, placed(d.extended_hurtbox(), d.x, d.y));
}

// Both tests run before either hit is applied. Applying the first at once could end the second
// fighter's attack, and a trade would turn into a one-sided hit.
void FightMatch::resolve_melee() {
  int m1 = hit_test(*p1, *p2) ? p1->current_attack() : NO_ID;
  int m2 = hit_test(*p2, *p1) ? p2->current_attack() : NO_ID;
  if (m1 != NO_ID) apply_hit(*p1, *p2, m1);
  if (m2 != NO_ID) apply_hit(*p2, *p1, m2);
}

// Gives the middle of the overlap: an attacker box from x 100 to 160 against a hurtbox from 140 to
// 220 gives 150. When only the extended hurtbox was touched there is no such overlap, and the
// centre of the attacker's box is used.
Point FightMatch::contact_point(Box attacker, const Fighter& d) {
  Box h = placed(d.current_hurtbox(), d.x, d.y);
  if (touches(attacker, h)) {
    int x0 = std::max(attacker.x, h.x), x1 = std::min(attacker.x + attacker.w, h.x + h.w);
    int y0 = std::max(attacker.y, h.y), y1 = std::min(attacker.y + attacker.h, h.y + h.h);
    return Point{x0 + (x1 - x0) / 2, y0 + (y1 - y0) / 2};
  }
  return Point{attacker.x + attacker.w / 2, attacker.y + attacker.h / 2};
}

void FightMatch::apply_hit(Fighter& a, Fighter& d, int move) {
  const AttackData* found = a.attack_data(move);
  if (!found) return;
  const AttackData& data = *found;
  // The attacker's box now; without one (the second side of a trade) its own position.
  Box hb = a.active_hitbox();
  Point at = hb.is_empty() ? Point{a.x, a.y} : contact_point(placed(hb, a.x, a.y), d);
  // The defender decides: whiff, throw tech, block or hit.
  Outcome outcome = d.receive_attack(data);
  if (outcome == Outcome::WHIFF) return;
  if (outcome == Outcome::TECH) {
    a.attack_connected = true;
    a.state = State::IDLE;
    a.start_tech();
    d.start_tech();
    a.pushback = TECH_PUSH;
    d.pushback = TECH_PUSH;
    impact.emit(at, 1, true, a.facing);
    sound.emit("block", at);
    return;
  }
  // A hit or a block: the impact, hit stop on both sides and meter for the attacker.
  bool hit = outcome == Outcome::HIT;
  impact_group(data, outcome, d, at, a.facing, false);
  a.attack_connected = true;
  a.hitstop = data.hitstop;
  d.hitstop = data.hitstop;
  // Integer division: 80 damage gives 16 meter on a hit and 8 on a block.
  add_meter(a, hit ? data.damage / 5 : data.damage / 10);
  // A cinematic super takes over from here.
  if (hit && data.cinematic && cinematic_hooks.step) {
    // The condition asks for a step hook because nothing else advances a cinematic. Without one
    // the super goes on below as an ordinary hit.
    start_cinematic(a, d, move);
    return;
  }
  // A wave move schedules its later hits.
  if (hit && !data.wave_frames.empty()) register_wave(a, d);
  // A carry grab holds the defender instead of pushing.
  if (hit && data.carry) {
    start_carry(a, d);
    return;
  }
  // Pushback: a block pushes harder, a broken light chain much harder; at the wall the
  // attacker is pushed instead.
  int push = push_base + push_per_strength * strength_of(data);
  if (!hit) push = push * 13 / 10;
  if (d.light_chain_broken) {
    d.light_chain_broken = false;
    // The block factor is already in push, so a base of 100 becomes 130 and then 390, or
    // CHAIN_PUSH if that is larger. The flag is cleared first so that the long push applies once.
    push = std::max(push * 3, CHAIN_PUSH);
  }
  bool at_wall = d.x <= d.stage_min_x + WALL_REACH || d.x >= d.stage_max_x - WALL_REACH;
  // An airborne attacker is not pushed, so in that case the defender takes the pushback even at
  // the wall.
  if (at_wall && a.height() == 0)
    a.pushback = push;
  else
    d.pushback = push;
}

void FightMatch::impact_group(const AttackData& data, Outcome outcome, Fighter& d, Point at, int facing,
                              bool projectile) {
  int power = data.knockdown || d.is_ko() ? 3 : strength_of(data);
  impact.emit(at, power, outcome == Outcome::BLOCKED, facing);
  // A guard sound belongs to the defender's own set, a hit sound to the attacker's.
  Fighter& owner = outcome == Outcome::BLOCKED ? d : opponent_of(d);
  sound.emit(own_sound(&owner, hit_sound(data, outcome, d, projectile)), at);
  hit_landed.emit(d, data, outcome);
  if (outcome == Outcome::HIT) say(d, hurt_line(data, d));
}

// ----------------------------------------------------------------------------- projectiles

void FightMatch::remove_projectile(Projectile& p) {
  // A second call for the same projectile does nothing, so its owner is told once. The entry stays
  // in the list until it is erased later, which keeps the indexes of the running loops valid.
  if (!p.alive) return;
  p.alive = 0;
  side(p.side).projectile_gone(p.serial);
}

// Live projectiles are ended one by one first, because clearing the list alone would never tell
// their owners.
void FightMatch::clear_projectiles() {
  for (Projectile& p : projectiles_) remove_projectile(p);
  projectiles_.clear();
}

void FightMatch::resolve_projectiles() {
  // Clashes.
  for (std::size_t i = 0; i < projectiles_.size(); ++i)
    for (std::size_t j = i + 1; j < projectiles_.size(); ++j) {
      // Clashes come before hits, so two projectiles that meet cancel out and neither strikes a
      // fighter on that tick. A projectile already ended is skipped and cannot cancel a second
      // one.
      Projectile& a = projectiles_[i];
      Projectile& b = projectiles_[j];
      if (a.side == b.side || !a.alive || !b.alive) continue;
      const AttackData* da = projectile_data(a);
      const AttackData* db = projectile_data(b);
      if (!da || !db || !touches(a.hitbox(*da), b.hitbox(*db))) continue;
      remove_projectile(a);
      remove_projectile(b);
    }
  // Hits, against the current hurtbox only.
  for (std::size_t i = 0; i < projectiles_.size(); ++i) {
    Projectile& p = projectiles_[i];
    if (!p.alive) continue;
    const AttackData* data = projectile_data(p);
    if (!data) continue;
    Fighter& target = opponent_of(side(p.side));
    Box box = p.hitbox(*data);
    if (!touches(box, placed(target.current_hurtbox(), target.x, target.y))) continue;
    Point at = contact_point(box, target);
    Outcome outcome = target.receive_attack(*data);
    // The projectile stays alive after a whiff and may connect on a later tick.
    if (outcome == Outcome::WHIFF) continue;
    impact_group(*data, outcome, target, at, p.direction, true);
    // Unlike in apply_hit, the owner gets no hit stop here, a block pushes no harder than a hit,
    // and the wall makes no difference.
    target.hitstop = data->hitstop;
    target.pushback = push_base + push_per_strength * strength_of(*data);
    // A projectile contact never applies the long push, so it must not leave it pending.
    target.light_chain_broken = false;
    remove_projectile(p);
  }
}

// ----------------------------------------------------------------------------- ultimates

void FightMatch::start_cinematic(Fighter& a, Fighter& d, int move) {
  if (cine_.active) drop_cinematic();
  cine_ = CinematicState{};
  cine_.active = 1;
  cine_.attacker = a.side();
  cine_.target = d.side();
  cine_.move = move;
  a.state = State::CINEMATIC;
  a.state_frame = -1;
  d.state = State::CARRIED;
  d.state_frame = -1;
  d.light_chain_broken = false;
  // The hook runs last, with both states and the record already set. The first step hook call
  // comes on the next tick, since step_cinematic runs before resolve_melee.
  if (cinematic_hooks.start) cinematic_hooks.start(*this, cine_);
}

void FightMatch::step_cinematic() {
  if (!cine_.active) return;
  if (cinematic_hooks.step) cinematic_hooks.step(*this, cine_);
  // The hook ends the cinematic by setting done. A step hook removed midway also ends it, so the
  // record cannot stay active for ever.
  if (cine_.done || !cinematic_hooks.step) cine_ = CinematicState{};
}

void FightMatch::drop_cinematic() {
  if (!cine_.active) return;
  // A dropped cinematic gets no further step in which to stop its looping sound, so it is stopped
  // here.
  loop_sound.emit(GALLOP, false);
  cine_ = CinematicState{};
  clear_fight_links(true);
}

// ----------------------------------------------------------------------------- carries

void FightMatch::start_carry(Fighter& a, Fighter& d) {
  d.start_carried(a);
  d.light_chain_broken = false;
  // place_victim measures the rise from this frame, not from the start of the move.
  ref_.carry_start[static_cast<std::size_t>(a.side())] = a.state_frame;
  const AttackData* data = a.attack_data(a.attack);
  if (data && (data->is_throw || data->carry_stand) && d.content().hurt_medium_anim != NO_ID) {
    d.forced_anim = d.content().hurt_medium_anim;
    d.forced_index = 1;
  }
  a.carry_target = d.side();
  place_victim(a, d);
}

void FightMatch::place_victim(const Fighter& a, Fighter& v) const {
  const AttackData* data = a.attack == NO_ID ? nullptr : a.attack_data(a.attack);
  Point off = data ? data->carry_offset : Point{};
  int x = clamp_x(v, a.x + off.x * a.facing);
  int rise = 0;
  // With carry_rise 6 and a grab on frame 10, frame 15 puts the victim 6 * 5 = 30 px higher. The
  // max keeps an earlier frame from pushing it down.
  if (data && data->carry_rise > 0)
    rise = data->carry_rise * std::max(a.state_frame - ref_.carry_start[static_cast<std::size_t>(a.side())], 0);
  // y grows downward, so the min keeps the victim from sinking below its floor.
  int y = std::min(a.y + off.y - rise, v.ground_y);
  v.x = x;
  v.y = y;
}

void FightMatch::update_carries() {
  for (Fighter* a : fighters()) {
    if (a->carry_target < 0) continue;
    Fighter& v = side(a->carry_target);
    const AttackData* data = a->attack == NO_ID ? nullptr : a->attack_data(a->attack);
    if (a->state != State::ATTACK || !data || !data->carry) {
      // The carrier was interrupted or its move no longer carries. The null data skips the slam's
      // impact, sound and voice, but the victim still goes down.
      release(*a, v, nullptr);
      continue;
    }
    place_victim(*a, v);
    if (data->carry_stand && v.forced_anim != NO_ID) {
      const AnimTable* anim = v.content().anim(v.forced_anim);
      int n = anim ? std::max(anim->pose_count(), 1) : 1;
      // One pose lasts four frames and the sequence wraps: with three poses, frame 9 shows index 2
      // and frame 12 shows index 0 again.
      v.forced_index = (a->state_frame / 4) % n;
    }
    if (a->state_frame >= data->air_end) {
      release(*a, v, data);
      continue;
    }
    std::int32_t& last = ref_.last_carry_hit[static_cast<std::size_t>(a->side())];
    int f = a->state_frame;
    // With startup 8 and carry_hit_every 5 the hits fall on frames 13, 18 and 23. The max avoids a
    // division by zero when the interval is 0.
    if (f != last && f > data->startup && (f - data->startup) % std::max(data->carry_hit_every, 1) == 0 &&
        a->hitstop == 0) {
      last = f;
      int dmg = data->carry_hit_damage;
      // Hits during a carry leave at least 1 health. Only the slam in release can knock the victim
      // out.
      v.health = std::max(v.health - dmg, 1);
      add_meter(*a, dmg / 10);
      if (data->drain) a->health = std::min(a->health + dmg / 2, a->content().max_health);
      v.flash = 4;
      a->hitstop = data->carry_hitstop;
      v.hitstop = data->carry_hitstop;
      Point at{v.x, v.y - 180};
      impact.emit(at, data->carry_hit_power, false, a->facing);
      sound.emit(data->carry_hit_sound, at);
    }
  }
}

void FightMatch::release(Fighter& a, Fighter& v, const AttackData* data) {
  // Both let go.
  a.carry_target = -1;
  v.carrier = -1;
  // Only the pose that start_carry forced is dropped; a different forced animation stays.
  if (v.forced_anim != NO_ID && v.forced_anim == v.content().hurt_medium_anim) {
    v.forced_anim = NO_ID;
    v.forced_index = 0;
  }
  // A lifted victim falls from where it is; any other is put back on the floor.
  bool lifted = data && data->carry_rise > 0;
  // Height above the floor, taken before y may be reset: ground_y 600 and y 420 give 180.
  int lift = v.ground_y - v.y;
  if (!lifted) v.y = v.ground_y;
  // The slam as an attack of its own, timed to end with the carrier's move.
  AttackData slam;
  slam.knockdown = true;
  slam.strength = Strength::HEAVY;
  if (data) {
    slam.launch_height = data->launch_height;
    slam.damage = data->slam_damage;
    slam.active = 1;
    slam.recovery = data->total(true) - a.state_frame;
    slam.on_hit = data->on_hit;
  }
  // Its impact and sound: a lifted slam, a throw (a back throw lands behind) or a plain slam.
  if (data) {
    int stop = 14, power = 3;
    Point off{0, -60};
    std::string_view name = "super_slam";
    if (lifted) {
      stop = 10, power = 3, off = {0, -150}, name = "fireball_hit";
    } else if (data->is_throw) {
      stop = 8, power = 2, off = {0, -200}, name = "hit_heavy";
      if (a.throw_back) v.x = clamp_x(v, a.x - BACK_THROW_DISTANCE * a.facing);
    }
    a.hitstop = stop;
    v.hitstop = stop;
    Point at{v.x + off.x, v.y + off.y};
    impact.emit(at, power, false, a.facing);
    sound.emit(name, at);
    // The slam damage is subtracted further down, so the line is chosen from the health that will
    // be left.
    say(v, v.health - data->slam_damage <= 0 ? "ko" : "hurt_heavy");
  }
  // The victim takes the damage and goes down.
  v.state = State::IDLE;
  v.health = std::max(v.health - slam.damage, 0);
  add_meter(v, slam.damage / 4);
  v._start_knockdown(slam);
  // A lifted victim falls from its height; a non-throw slam starts mid-fall.
  if (lifted) {
    // These values replace what _start_knockdown has just set, so they must follow that call.
    v.kd_height = lift;
  } else if (data && !data->is_throw) {
    v.state_frame = v.content().fall_air - 1;
    // The fall starts on its last airborne frame, and the total grows by fall_air to make up for
    // the frames skipped.
    v.kd_total += v.content().fall_air;
  }
}

// ----------------------------------------------------------------------------- waves

void FightMatch::register_wave(const Fighter& a, const Fighter& d) {
  WaveRecord rec{a.side(), d.side(), 0, a.attack};
  // Each attacker has at most one record and a new wave move replaces the old one, so two sides
  // never need more than two slots.
  for (int i = 0; i < ref_.wave_count; ++i)
    if (ref_.waves[static_cast<std::size_t>(i)].attacker == a.side()) {
      ref_.waves[static_cast<std::size_t>(i)] = rec;
      return;
    }
  ref_.waves[static_cast<std::size_t>(ref_.wave_count++)] = rec;
}

void FightMatch::update_waves() {
  // Records that go on are packed to the front in place. kept never passes i, so no unread record
  // is overwritten.
  int kept = 0;
  for (int i = 0; i < ref_.wave_count; ++i) {
    WaveRecord rec = ref_.waves[static_cast<std::size_t>(i)];
    Fighter& a = side(rec.attacker);
    Fighter& t = side(rec.target);
    const AttackData* data = a.attack == NO_ID ? nullptr : a.attack_data(a.attack);
    // A record belongs to the move that registered it.
    bool over = a.state != State::ATTACK || !data || a.attack != rec.move || rec.next >= data->wave_count() ||
                t.is_ko();
    if (over) continue;
    // The next wave hit lands on its frame, never during hit stop.
    if (a.state_frame >= data->wave_frames[static_cast<std::size_t>(rec.next)] && a.hitstop <= 0) {
      auto k = static_cast<std::size_t>(rec.next);
      bool last = rec.next == data->wave_count() - 1;
      ++rec.next;
      // Each wave is a knockdown blow of its own.
      AttackData wave;
      wave.knockdown = true;
      wave.strength = Strength::HEAVY;
      // wave_launch, wave_back and wave_damage must each have an entry for every index below
      // wave_count().
      wave.launch_height = data->wave_launch[k];
      wave.launch_back = data->wave_back[k];
      wave.active = 1;
      wave.recovery = data->total(true) - a.state_frame;
      wave.on_hit = data->on_hit;
      // The last wave may finish the target; the earlier ones leave it at 1.
      int dmg = data->wave_damage[k];
      t.health = std::max(t.health - dmg, last ? 0 : 1);
      add_meter(t, dmg / 4);
      add_meter(a, dmg / 10);
      t._start_knockdown(wave);
      t.flash = 4;
      a.hitstop = last ? 12 : 8;
      t.hitstop = last ? 12 : 8;
      Point at{t.x, t.y - 150};
      impact.emit(at, last ? 3 : 2, false, a.facing);
      sound.emit("fireball_hit", at);
      if (last) say(t, t.health <= 0 ? "ko" : "hurt_heavy");
    }
    ref_.waves[static_cast<std::size_t>(kept++)] = rec;
  }
  // The whole referee record is part of the checksum, so leftovers in unused slots would make
  // equal matches differ.
  for (int i = kept; i < ref_.wave_count; ++i) ref_.waves[static_cast<std::size_t>(i)] = WaveRecord{};
  ref_.wave_count = kept;
}

// ----------------------------------------------------------------------------- bodies

void FightMatch::push_bodies() {
  // Positions are set by the carry or the cinematic in these cases, and pushing would pull the
  // pair apart.
  if (p1->carry_target >= 0 || p2->carry_target >= 0 || cine_.active) return;
  int dx = p2->x - p1->x;
  if (std::abs(dx) >= body_gap) return;
  if (std::abs(p1->height() - p2->height()) > PASS_OVER_HEIGHT) return;
  int dir = dx != 0 ? sign(dx) : p1->facing;
  int overlap = body_gap - std::abs(dx);
  // An odd overlap is split without loss: 7 px moves p1 by 3 and p2 by 4.
  int half = overlap / 2;
  p1->x = clamp_x(*p1, p1->x - dir * half);
  p2->x = clamp_x(*p2, p2->x + dir * (overlap - half));
  // What a wall took from one side is given to the other. With a gap of 100, p1 against a wall at
  // 50 and p2 at 90, the first pass puts p2 at 120; the missing 30 then moves it to 150.
  int short_by = body_gap - (p2->x - p1->x) * dir;
  if (short_by > 0) {
    p1->x = clamp_x(*p1, p1->x - dir * short_by);
    p2->x = clamp_x(*p2, p2->x + dir * short_by);
  }
}

void FightMatch::hold_separation() {
  int excess = std::abs(p2->x - p1->x) - max_separation;
  if (excess <= 0) return;
  // Positive when the fighter moved away during this tick: from 100 to 96 with the opponent on the
  // right gives 4. The larger value is pulled back by the full excess, and a tie falls on p1. step
  // sets the start positions on every tick, so snapshots do not need them.
  int away1 = (p1->x - tick_start_x_[0]) * sign(p1->x - p2->x);
  int away2 = (p2->x - tick_start_x_[1]) * sign(p2->x - p1->x);
  Fighter& mover = away1 >= away2 ? *p1 : *p2;
  Fighter& other = opponent_of(mover);
  mover.x = clamp_x(mover, mover.x + sign(other.x - mover.x) * excess);
}

void FightMatch::update_facing() {
  for (Fighter* f : fighters()) {
    Fighter& o = opponent_of(*f);
    // Equal x is excluded because sign would give 0, which is not a facing.
    if (free_to_turn(f->state) && o.x != f->x && f->height() == 0) f->facing = sign(o.x - f->x);
  }
}

// ----------------------------------------------------------------------------- rounds

void FightMatch::update_round() {
  // Counted before the switch, so the first tick of a phase sees 1 after set_phase has written 0.
  ++ref_.phase_ticks;
  switch (ref_.phase) {
    case Phase::INTRO: {
      if (ref_.phase_ticks == ref_.announce_tick && !training) round_intro.emit(ref_.round_number, ref_.final_round != 0);
      int length = training ? 1 : ref_.announce_tick + intro_ticks;
      if (ref_.phase_ticks >= length) {
        set_phase(Phase::FIGHT);
        fight_start.emit();
      }
      break;
    }
    case Phase::FIGHT: {
      if (training) break;
      // A knockout during a carry or cinematic is judged only once it is over, and the round timer
      // stands still meanwhile.
      if (cine_.active || p1->state == State::CARRIED || p2->state == State::CARRIED) break;
      if (p1->is_ko() && p2->is_ko()) {
        end_round(nullptr, "double_ko");
      } else if (p1->is_ko() || p2->is_ko()) {
        end_round(p1->is_ko() ? p2 : p1, "ko");
      } else if (--ref_.timer_ticks <= 0) {
        // Health ratios compared exactly: h1 / m1 against h2 / m2.
        std::int64_t r1 = std::int64_t{p1->health} * p2->content().max_health;
        // The products avoid rounding: 500 of 1000 against 450 of 900 gives 450000 on both sides,
        // which is a draw with no winner.
        std::int64_t r2 = std::int64_t{p2->health} * p1->content().max_health;
        end_round(r1 > r2 ? p1 : r2 > r1 ? p2 : nullptr, "time");
      }
      break;
    }
    case Phase::ROUND_END: {
      Fighter* w = round_winner();
      if (w && ref_.phase_ticks > celebrate_after) w->try_celebrate();
      if (ref_.phase_ticks >= round_pause) {
        if (ref_.wins[0] >= rounds_to_win || ref_.wins[1] >= rounds_to_win) {
          set_phase(Phase::MATCH_END);
          match_end.emit(ref_.wins[0] > ref_.wins[1] ? *p1 : *p2);
        } else {
          reset_round();
        }
      }
      break;
    }
    case Phase::MATCH_END: {
      if (Fighter* w = round_winner()) w->try_celebrate();
      if (ref_.phase_ticks >= match_end_ticks && auto_rematch) new_match();
      break;
    }
  }
}

void FightMatch::end_round(Fighter* winner, std::string_view cause) {
  ref_.round_winner = winner ? winner->side() : -1;
  if (winner) {
    ++ref_.wins[static_cast<std::size_t>(winner->side())];
  } else if (!(ref_.wins[0] + 1 >= rounds_to_win && ref_.wins[1] + 1 >= rounds_to_win)) {
    // A draw counts as a win for both unless it would finish the match for both at once. With
    // rounds_to_win 2, 0-0 becomes 1-1 and 1-0 becomes 2-1, but 1-1 stays and another round
    // follows. The winner picked at match end relies on this.
    ++ref_.wins[0];
    ++ref_.wins[1];
  }
  // The winner, the wins and the phase are all set before the ko and round_end signals, so
  // listeners see the finished result.
  set_phase(Phase::ROUND_END);
  if (winner && cause == "ko") ko.emit(opponent_of(*winner));
  round_end.emit(winner, cause);
}

void FightMatch::set_phase(Phase p) {
  ref_.phase = p;
  ref_.phase_ticks = 0;
  for (Fighter* f : fighters()) f->input_enabled = p == Phase::FIGHT;
  phase_changed.emit(p);
}

void FightMatch::clear_fight_links(bool both) {
  for (Fighter* f : fighters()) {
    // With both false only p1 is cleared, as detach_p2 needs; the wave records go in either case.
    if (!both && f != p1) continue;
    f->carrier = -1;
    f->carry_target = -1;
    f->forced_anim = NO_ID;
    f->forced_index = 0;
    f->drain_target = -1;
    f->jump_attack = NO_ID;
  }
  for (auto& w : ref_.waves) w = WaveRecord{};
  ref_.wave_count = 0;
  ref_.carry_start = {0, 0};
}

void FightMatch::reset_round() {
  ++ref_.round_number;
  ref_.timer_ticks = round_seconds * 60;
  bool first = ref_.round_number == 1 && !training;
  auto fs = fighters();
  for (std::size_t i = 0; i < fs.size(); ++i) {
    Fighter& f = *fs[i];
    // The meter is not touched here, so it carries over between rounds. Only new_match may empty
    // it.
    f.health = f.content().max_health;
    // Round starts stay inside the fighter's bounds, whatever the stage.
    f.x = clamp_x(f, start_x[i]);
    f.y = f.ground_y;
    f.facing = i == 0 ? 1 : -1;
    f.state = first && f.content().intro_anim != NO_ID ? State::INTRO : State::IDLE;
    f.intro_wait = 0;
    f.state_frame = 0;
    f.hitstop = 0;
    f.pushback = 0;
    f.super_freeze = 0;
  }
  drop_fight_in_progress();
  ref_.final_round = ref_.round_number >= 3 ||
                     (ref_.wins[0] == rounds_to_win - 1 && ref_.wins[1] == rounds_to_win - 1);
  ref_.announce_tick = 1;
  ref_.intro_count = 0;
  ref_.intro_starts = {};
  int start = 0;
  for (Fighter* f : fs) {
    if (f->state != State::INTRO) continue;
    // Intros play one after the other. With spans 100 and 80, intro_gap 10 and intro_outro 20,
    // they start at 0 and 110, and the announcement falls on tick 110 + 80 + 20 = 210.
    f->intro_wait = start;
    ref_.intro_starts[static_cast<std::size_t>(ref_.intro_count++)] = IntroStart{f->side(), start};
    int span = f->intro_span();
    ref_.announce_tick = std::max(ref_.announce_tick, start + span + intro_outro);
    start += span + intro_gap;
  }
  set_phase(Phase::INTRO);
  round_started.emit();
}

void FightMatch::drop_fight_in_progress() {
  clear_projectiles();
  if (cine_.active) {
    loop_sound.emit(GALLOP, false);
    cine_ = CinematicState{};
  }
  // Done even without a cinematic, since a plain carry or a pending wave leaves links behind too.
  clear_fight_links(true);
}

void FightMatch::new_match() {
  ref_.wins = {0, 0};
  // reset_round raises this to 1 at once, and round 1 is the one that plays the intros.
  ref_.round_number = 0;
  if (reset_meter_each_match)
    for (Fighter* f : fighters()) f->meter = 0;
  reset_round();
}

void FightMatch::reset_positions(std::array<int, 2> xs) {
  auto fs = fighters();
  for (std::size_t i = 0; i < fs.size(); ++i) {
    Fighter& f = *fs[i];
    f.health = f.content().max_health;
    // The positions are used as given, without the clamp that reset_round applies, so the caller
    // must keep them within the stage. Phase, timer and wins stay as they are.
    f.x = xs[i];
    f.y = f.ground_y;
    f.state = State::IDLE;
    f.state_frame = 0;
    f.hitstop = 0;
    f.pushback = 0;
    f.super_freeze = 0;
  }
  drop_fight_in_progress();
  if (p2) update_facing();
}

void FightMatch::detach_p2() {
  if (!p2) return;
  clear_fight_links(false);
  if (cine_.active) {
    loop_sound.emit(GALLOP, false);
    cine_ = CinematicState{};
  }
  // This has to happen while p2 is still set, because remove_projectile reports to the owner
  // through its side. Projectiles of p1 fly on.
  for (Projectile& p : projectiles_)
    if (p.side == 1) remove_projectile(p);
  std::erase_if(projectiles_, [](const Projectile& p) { return p.side == 1; });
  p2 = nullptr;
}

// Rounds up, so the last second still shows 1: 61 ticks give 2, 60 and 1 give 1, and 0 gives 0.
int FightMatch::seconds_left() const { return ref_.timer_ticks <= 0 ? 0 : (ref_.timer_ticks + 59) / 60; }

Fighter* FightMatch::presenter() const {
  if (ref_.phase != Phase::INTRO) return nullptr;
  // Entries are in playing order, and the first one not yet finished is returned. During the gap
  // between two intros that is already the next fighter.
  for (int i = 0; i < ref_.intro_count; ++i) {
    const IntroStart& s = ref_.intro_starts[static_cast<std::size_t>(i)];
    Fighter& f = side(s.side);
    if (ref_.phase_ticks < s.start + f.intro_span()) return &f;
  }
  return nullptr;
}

bool FightMatch::in_cutscene() const {
  return ref_.phase == Phase::INTRO && ref_.intro_count > 0 && ref_.phase_ticks < ref_.announce_tick;
}

// ----------------------------------------------------------------------------- snapshots

FightState FightMatch::state() const {
  FightState s;
  if (p1) s.fighters[0] = p1->state_value();
  if (p2) s.fighters[1] = p2->state_value();
  s.has_p2 = p2 ? 1 : 0;
  // Slots past the count keep their default value, as does the fighter slot of an absent p2, so
  // equal matches give equal bytes.
  s.projectile_count = static_cast<std::int32_t>(std::min<std::size_t>(projectiles_.size(), FightState::MAX_PROJECTILES));
  for (int i = 0; i < s.projectile_count; ++i)
    s.projectiles[static_cast<std::size_t>(i)] = projectiles_[static_cast<std::size_t>(i)];
  s.referee = ref_;
  s.cinematic = cine_;
  return s;
}

std::uint64_t FightMatch::checksum() const {
  // The parts in FightState's order, each as state() would copy it.
  static_assert(offsetof(FightState, has_p2) == 2 * sizeof(FighterState) &&
                offsetof(FightState, projectile_count) == offsetof(FightState, has_p2) + 4 &&
                offsetof(FightState, projectiles) == offsetof(FightState, projectile_count) + 4 &&
                offsetof(FightState, referee) == offsetof(FightState, projectiles) + sizeof(FightState::projectiles) &&
                offsetof(FightState, cinematic) == offsetof(FightState, referee) + sizeof(RefereeState) &&
                sizeof(FightState) == offsetof(FightState, cinematic) + sizeof(CinematicState));
  static const FighterState NO_FIGHTER{};
  // Feeds the hasher the same bytes in the same order as a snapshot from state() holds, but
  // without copying the two fighters.
  WordHasher h;
  h.add(p1 ? p1->state_value() : NO_FIGHTER);
  h.add(p2 ? p2->state_value() : NO_FIGHTER);
  // The rest gathered as one piece: hashed in small parts it would go a word at a time.
  struct Rest {
    std::array<std::int32_t, 2> counts;
    std::array<ProjectileState, FightState::MAX_PROJECTILES> projectiles;
    RefereeState referee;
    CinematicState cinematic;
  };
  static_assert(sizeof(Rest) == sizeof(FightState) - offsetof(FightState, has_p2));
  Rest rest{{p2 ? 1 : 0, 0}, {}, ref_, cine_};
  const std::size_t count = std::min<std::size_t>(projectiles_.size(), FightState::MAX_PROJECTILES);
  rest.counts[1] = static_cast<std::int32_t>(count);
  for (std::size_t i = 0; i < count; ++i) rest.projectiles[i] = projectiles_[i];
  h.add(rest);
  return h.finish();
}

void FightMatch::restore(const FightState& s) {
  // The fighters must already be set up as they were for the snapshot: has_p2 is not read, and no
  // fighter is attached or detached here.
  if (p1) p1->state_value() = s.fighters[0];
  if (p2) p2->state_value() = s.fighters[1];
  // Cleared without telling the owners, because their own state has just been restored from the
  // same snapshot. No signal is emitted.
  projectiles_.clear();
  for (int i = 0; i < s.projectile_count; ++i) projectiles_.emplace_back(s.projectiles[static_cast<std::size_t>(i)]);
  ref_ = s.referee;
  cine_ = s.cinematic;
}

}  // namespace game::fight
