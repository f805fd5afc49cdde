/*
 * Simulates one fighter a tick at a time: step() records the input word, serves freezes and
 * outside holds, then finds buffered moves, picks the next state, moves the body and chooses the
 * picture. Nearly everything hangs on two clocks: state_frame, the age of the current state, and
 * tick, the fighter's own time that ages presses and directions. Between steps, receive_attack(),
 * start_carried() and start_tech() put the fighter into a new state, which the next step
 * continues. Hitboxes, hurtboxes and height are computed on demand from the state, its frame and
 * the shown pose, so they follow any state change at once. Sounds, voices, cancels and projectiles
 * leave as signals emitted in the middle of the step.
 */
#include "game/fight/sim/fighter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/core/log.h"
#include "game/fight/sim/word_hash.h"

namespace game::fight {

// Snapshots copy this value as plain data, so a member that owns memory, such as a vector or
// string, cannot be added to FighterState.
static_assert(std::is_trivially_copyable_v<FighterState>);
// Padding bytes may differ between two equal states, which would give them different checksums; a
// new member must leave no gap.
static_assert(std::has_unique_object_representations_v<FighterState>, "no padding: the bytes are the value");

namespace {

using Guard = AttackData::Guard;
using Strength = AttackData::Strength;
using Cancel = AttackData::Cancel;

constexpr std::string_view S_FOOTSTEP = "footstep", S_RUN_STEP = "run_step", S_JUMP = "jump", S_LAND = "land",
                           S_BODY_FALL = "body_fall", S_WHOOSH_BLADE = "whoosh_blade",
                           S_WHOOSH_LIGHT = "whoosh_light", S_WHOOSH_HEAVY = "whoosh_heavy",
                           S_FIREBALL = "fireball_cast";

// The % operator keeps the sign of a, so -1 % 8 is -1 and is lifted to 7. Needs n > 0.
int positive_mod(int a, int n) {
  int r = a % n;
  return r < 0 ? r + n : r;
}

// a / b truncated toward zero, as the 64-bit division gives it, in 32 bits when both fit (b > 0).
inline std::int64_t div_trunc(std::int64_t a, std::int64_t b) {
  // With b > 0 the one 32-bit quotient that overflows, INT32_MIN / -1, cannot occur.
  if (a >= INT32_MIN && a <= INT32_MAX && b <= INT32_MAX)
    return static_cast<std::int32_t>(a) / static_cast<std::int32_t>(b);
  return a / b;
}

// Rounds toward minus infinity (the walk pose of a negative distance).
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // Division truncates toward zero, so an inexact negative quotient is one too high: -7 / 4 gives
  // -1 and becomes -2.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

// The table is indexed by the enum's number, so it must keep the order of State. A value outside
// it, negative ones included, gives "?".
const char* state_name(State s) {
  static constexpr const char* NAMES[] = {"IDLE",      "WALK_FORWARD", "WALK_BACK", "RUN",     "ATTACK",
                                          "CROUCH",    "JUMP",         "BLOCKSTUN", "HITSTUN", "KNOCKDOWN",
                                          "CARRIED",   "INTRO",        "VICTORY",   "CINEMATIC", "DASH"};
  auto i = static_cast<std::size_t>(s);
  return i < std::size(NAMES) ? NAMES[i] : "?";
}

std::uint64_t FighterState::checksum() const { return word_hash(*this); }

// Boxes are stored for a fighter facing right, relative to its x. Facing left mirrors them around
// x: x = 20, w = 100 covers 20 to 120 and becomes x = -120, covering -120 to -20.
Box oriented(const Box& b, int facing) {
  if (facing >= 0) return b;
  return Box{-(b.x + b.w), b.y, b.w, b.h};
}

Fighter::Fighter(std::shared_ptr<const FighterContent> content, int side, int start_x, int start_ground_y)
    : content_(std::move(content)), side_(side) {
  x = start_x;
  y = start_ground_y;
  ground_y = start_ground_y;
  facing = side == 0 ? 1 : -1;
  health = content_->max_health;
  stage_min_x = content_->stage_min_x;
  stage_max_x = content_->stage_max_x;
  // Without this, zeroed entries would read as presses made at tick 0 and could start a move in
  // the first ticks.
  _last_press.fill(NO_PRESS);
  // Before the first picture update the body is the idle pose.
  const AnimTable* idle = an(content_->idle_anim);
  _shown_anim = content_->idle_anim;
  // A negative cell means "show the idle pose" throughout the picture code; inside the idle
  // animation itself it falls back to cell 0.
  _shown_cell = idle ? std::max(idle->frames.front(), 0) : 0;
  _onion_anim = _shown_anim;
  _onion_cell = _shown_cell;
}

// ------------------------------------------------------------------------------------ the tick

int Fighter::numpad(InputWord view) const {
  // Digits follow the numeric keypad as seen by the fighter: 6 is forward and 4 is back on either
  // side. Facing left with left and down held gives 5 + 1 - 3 = 3, down-forward. Opposite
  // directions held together cancel out.
  int dir = (input::held(view, input::RIGHT) ? 1 : 0) - (input::held(view, input::LEFT) ? 1 : 0);
  int d = 5 + dir * facing;
  if (input::held(view, input::UP)) d += 3;
  if (input::held(view, input::DOWN)) d -= 3;
  return d;
}

// The order matters: input is recorded before the freezes return, so presses made during a freeze
// are kept. Since tick stands still during super freeze and hitstop, those presses do not age
// there and can still start a move afterwards.
void Fighter::step(InputWord polled) {
  // The caller polled the controller; without input the view is the silent source.
  InputWord view = input_enabled ? polled : 0;
  _view = view;
  _dir_prev_tick = _dir_now;
  _dir_now = (input::held(view, input::RIGHT) ? 1 : 0) - (input::held(view, input::LEFT) ? 1 : 0);

  // Presses of the buttons some move uses.
  for (std::uint32_t bits = (view >> input::PRESSED_SHIFT) & content_->recorded_mask; bits != 0; bits &= bits - 1) {
    // countr_zero finds the lowest pressed button and the loop's bits &= bits - 1 removes it, so
    // the loop runs once per press.
    const int a = std::countr_zero(bits);
    _last_press[static_cast<std::size_t>(a)] = tick;
    // A second record of the two light buttons, which consume() leaves alone.
    // _light_pair_pressed() can therefore still see a press that has already started a move.
    if (a == input::LP) _light_lp = tick;
    if (a == input::LK) _light_lk = tick;
  }
  // The direction, when it changed.
  int digit = numpad(view);
  // Only changes are stored, each with the tick it began, so a direction lasts until the next
  // entry's tick. Digits are relative to facing, so turning around with the stick held sideways
  // also adds an entry.
  if (_dir_count == 0 || _dir_history[static_cast<std::size_t>(_dir_count - 1)].digit != digit) {
    if (_dir_count == HISTORY) {
      // When the history is full the oldest entry is shifted out, which keeps it in time order for
      // the backward searches below.
      std::move(_dir_history.begin() + 1, _dir_history.end(), _dir_history.begin());
      --_dir_count;
    }
    _dir_history[static_cast<std::size_t>(_dir_count++)] = DirEntry{digit, tick};
  }

  // Freezes and outside holds.
  if (super_freeze > 0) {
    // Neither tick, state_frame nor the picture advances here: the fighter stands completely
    // still.
    --super_freeze;
    return;
  }
  // Hitstop holds state_frame and tick, but the picture is refreshed so that a state set by a hit
  // since the last step shows at once.
  if (hitstop > 0) {
    --hitstop;
    _update_animation();
    return;
  }
  // Waiting before the intro keeps state_frame in place but lets tick run.
  if (state == State::INTRO && intro_wait > 0) {
    --intro_wait;
    _update_animation();
    ++tick;
    return;
  }
  // Whoever carries or scripts the fighter sets its position, so the choice of state and the
  // movement below are skipped; only its clocks and picture advance.
  if (state == State::CARRIED || state == State::CINEMATIC) {
    ++state_frame;
    flash = std::max(flash - 1, 0);
    _update_animation();
    ++tick;
    return;
  }

  // Countdowns.
  counter_glow = std::max(counter_glow - 1, 0);
  flash = std::max(flash - 1, 0);
  ++state_frame;
  if (state == State::ATTACK && attack != NO_ID) {
    const AttackData& a = mt(attack).data;
    // A counter stance that reaches the end of its window untriggered jumps to its failure frames.
    if (a.counter_end > 0 && !counter_used && state_frame == a.counter_end) state_frame = a.counter_fail_frame;
  }

  // Directions and taps.
  int dir = _dir_now;
  bool up = input::held(view, input::UP);
  bool down = input::held(view, input::DOWN);
  _down = down;
  bool fwd_double = false, back_double = false;
  // A tap is the tick a direction begins, and the old press time must be compared before it is
  // overwritten. dir and prev_dir are both screen directions, so a stick held through a turn does
  // not count as a new tap.
  if (dir == facing && prev_dir != facing) {
    fwd_double = tick - last_forward_press <= content_->double_tap_window;
    last_forward_press = tick;
  }
  if (dir == -facing && prev_dir != -facing) {
    back_double = tick - last_back_press <= content_->double_tap_window;
    last_back_press = tick;
  }
  prev_dir = dir;

  // Jump-in contact.
  if (state == State::JUMP && jump_attack != NO_ID && attack_connected) {
    // jump_attack is cleared once the air phase is over, so the contact and its move are copied
    // here to allow the landing cancel.
    _jump_hit = true;
    _jump_hit_attack = jump_attack;
  }

  // Candidates.
  // Most ticks have no press young enough for any buffer: one look at the latest press.
  const int since_press = tick - _latest_press();
  int special = since_press > content_->special_buffer ? NO_ID : _buffered_special();
  int normal = since_press > content_->input_buffer ? NO_ID : _buffered_move(down);
  int landing = NO_ID;
  // Only the landing frames of a jump whose attack connected offer this candidate. Specials come
  // first; normals get their own LANDING_BUFFER, so an early press still counts.
  if (state == State::JUMP && _jump_hit && state_frame >= content_->jump_squat + content_->jump_air)
    landing = special != NO_ID ? special : _buffered_move(down, LANDING_BUFFER);

  // The next state from this tick's input, then the crouch depth and the step it moves.
  choose_next_state(dir, up, down, fwd_double, back_double, special, normal, landing);

  if (state == State::CROUCH) {
    const AnimTable* c = an(content_->crouch_anim);
    // crouch_progress counts ticks from standing to the last crouch pose: 4 poses of 3 ticks give
    // 9. It rises while down is held and falls after release.
    int full = c ? (c->pose_count() - 1) * c->ticks_per_frame : 0;
    crouch_progress = std::clamp(crouch_progress + (down ? 1 : -1), 0, std::max(full, 0));
  } else if (state == State::ATTACK && attack != NO_ID && mt(attack).data.crouching) {
    const AnimTable* c = an(content_->crouch_anim);
    // A crouching attack counts as fully crouched, so afterwards the fighter stays low or rises
    // from the bottom instead of going down again.
    crouch_progress = c ? std::max((c->pose_count() - 1) * c->ticks_per_frame, 0) : 0;
  } else {
    crouch_progress = 0;
  }

  int step_px = horizontal_step();
  if (pushback > 0) {
    // Each tick takes a third of what is left, rounded up, so the push fades out but always
    // reaches zero: 100 moves 34, then 22, 15, 10.
    int p = std::max(1, (pushback + 2) / 3);
    pushback -= p;
    step_px -= p;
  }
  if (!walk_in_place) {
    int nx = std::clamp(x + facing * step_px, stage_min_x, stage_max_x);
    // The step is measured again after the clamp, so a fighter walking against the stage edge adds
    // no distance and its feet stop. When walking in place x is untouched but the step is kept, so
    // the walk still animates.
    step_px = (nx - x) * facing;
    x = nx;
  }

  // Projectile.
  if (state == State::ATTACK && attack != NO_ID && mt(attack).projectile_anim != NO_ID &&
      state_frame == mt(attack).data.projectile_frame)
    _launch_projectile();
  // Walked distance (jumps and attacks move on their own), and the height above the floor.
  if (state != State::JUMP && state != State::ATTACK) travel_distance += step_px;
  y = ground_y - height();
  // Sounds, training refills, the pose, and how long an air block may still hold.
  tick_sounds();
  training_refill();
  _update_animation();
  if (is_airborne())
    air_block = std::max(air_block - 1, 0);
  else
    air_block = 0;
  ++tick;
}

// Restarts the state's clock even if the state is unchanged, and drops the air attack and the
// jump-in memory. Read those before calling it if they are still needed.
void Fighter::enter(State s) {
  state = s;
  state_frame = 0;
  _teching = false;
  jump_attack = NO_ID;
  _jump_hit = false;
}

// Spends the button's press so that one press starts one move; otherwise it would stay in the
// buffer and start it again. A negative action has no button to spend.
void Fighter::consume(int move) {
  int a = mt(move).action;
  if (a >= 0) _last_press[static_cast<std::size_t>(a)] = NO_PRESS;
}

// A ladder in which the first matching rung returns, so the order is the priority: held states,
// the running attack, landing attack, jump, dash, throw, special, new jump, normal, then crouching
// and walking. It runs after state_frame has advanced and before movement, so a state chosen here
// already moves this tick.
void Fighter::choose_next_state(int dir, bool up, bool down, bool fwd_double, bool back_double, int special,
                                int normal, int landing) {
  const FighterContent& c = *content_;
  // States that hold until they end: stun, victory, an intro and a knockdown.
  if ((state == State::BLOCKSTUN || state == State::HITSTUN) && state_frame < stun) return;
  if (state == State::VICTORY) return;
  if (state == State::INTRO && c.intro_anim != NO_ID && state_frame < an(c.intro_anim)->total_ticks) return;
  // With no health left the fighter stays down however long it lies there; only regaining health
  // lets it get up.
  if (state == State::KNOCKDOWN && (health <= 0 || state_frame < kd_total)) return;
  // An attack in progress, with its two replacements.
  if (state == State::ATTACK && attack != NO_ID && state_frame < mt(attack).data.total(attack_connected)) {
    const AttackData& a = mt(attack).data;
    // LP and LK rarely arrive on the same tick, so the first one starts a light attack. While that
    // attack is young and has touched nothing, the second still turns it into a throw. The first
    // press is already consumed, hence the check through _light_pair_pressed().
    if (a.strength == Strength::LIGHT && attack != c.throw_move && c.throw_move != NO_ID && state_frame <= 5 &&
        !attack_connected && !down && _light_pair_pressed(THROW_INPUT)) {
      throw_back = dir == -facing;
      _last_press[input::LP] = NO_PRESS;
      _last_press[input::LK] = NO_PRESS;
      _start_attack(c.throw_move);
      return;
    }
    int next = _cancel_into(special, normal);
    if (next != NO_ID) {
      // Emitted before the new move starts, while attack still names the move being cancelled.
      canceled.emit(attack, next);
      consume(next);
      _start_attack(next);
    }
    return;
  }
  // Landing attack.
  if (landing != NO_ID) {
    canceled.emit(_jump_hit_attack, landing);
    _jump_hit = false;
    consume(landing);
    _chains = 0;
    _start_attack(landing);
    return;
  }
  // A jump under way: an air attack may start, the direction is taken during the squat.
  if (state == State::JUMP && state_frame < jump_total()) {
    if (is_airborne()) {
      // jump_attack stays set until the air phase ends, so a jump gives one air attack. It runs on
      // jump_attack_frame because state_frame times the jump itself.
      if (jump_attack != NO_ID) {
        ++jump_attack_frame;
      } else if (int air = _buffered_air(); air != NO_ID) {
        consume(air);
        jump_attack = air;
        jump_attack_frame = 0;
        // Clears the contact of an earlier move, which would otherwise pass for a jump-in hit on
        // the next tick.
        attack_connected = false;
        emit_whoosh(mt(air).data);
        emit_voice(mt(air).data);
      }
    } else {
      jump_attack = NO_ID;
    }
    // The direction can still change during the squat; letting go of the stick keeps the last one
    // chosen.
    if (state_frame < c.jump_squat && dir != 0) jump_dir = dir * facing;
    return;
  }
  // A dash runs its course.
  if (state == State::DASH && state_frame < (dash_dir > 0 ? c.dash_ticks : c.back_dash_ticks)) return;
  // Throw.
  if (c.throw_move != NO_ID && !down && _throw_pressed(THROW_INPUT)) {
    // The throw is tested before the normals because its two buttons would otherwise start a light
    // attack. Both presses are cleared, since consume() spends just one button.
    throw_back = dir == -facing;
    _last_press[input::LP] = NO_PRESS;
    _last_press[input::LK] = NO_PRESS;
    _chains = 0;
    _start_attack(c.throw_move);
    return;
  }
  // Special.
  if (special != NO_ID) {
    consume(special);
    _start_attack(special);
    return;
  }
  // A new jump.
  if (up && !_charge_up_pending()) {
    // Jumping comes after specials and waits while an upward charge motion is complete, or the
    // direction would start a jump before the button arrives.
    enter(State::JUMP);
    jump_dir = dir * facing;
    return;
  }
  // Normal.
  if (normal != NO_ID) {
    consume(normal);
    _chains = 0;
    _start_attack(normal);
    return;
  }
  // Nothing pressed that starts a move: crouch, walk, dash or stand.
  if (down) return change_to(State::CROUCH);
  // With the stick released the fighter stays in CROUCH until crouch_progress has run back to
  // zero, which plays the rise; moving sideways cuts it short.
  if (crouch_progress > 0 && dir == 0) return change_to(State::CROUCH);
  if (walk_in_place) return change_to(State::WALK_FORWARD);
  if (fwd_double && c.dash_anim != NO_ID) {
    dash_dir = 1;
    return enter(State::DASH);
  }
  if (back_double && c.back_dash_anim != NO_ID) {
    dash_dir = -1;
    return enter(State::DASH);
  }
  // A double tap gets this far only if there is no forward dash animation, and then it starts a
  // run. Once running, holding forward keeps the run going.
  if (dir == facing) return change_to(fwd_double || state == State::RUN ? State::RUN : State::WALK_FORWARD);
  if (dir == -facing) return change_to(State::WALK_BACK);
  change_to(State::IDLE);
}

// Distance covered after k ticks, slowing down along a parabola over the first three quarters of
// the dash and standing still for the rest. With 400 px and 20 ticks, n is 15: k = 5 gives 222, k
// = 15 gives 400. n is at least 1, so a very short dash cannot divide by zero.
int Fighter::dash_position(int k) const {
  const FighterContent& c = *content_;
  std::int64_t d = dash_dir > 0 ? c.dash_distance : c.back_dash_distance;
  std::int64_t t = dash_dir > 0 ? c.dash_ticks : c.back_dash_ticks;
  std::int64_t n = std::max<std::int64_t>(t * 3 / 4, 1);
  std::int64_t kk = std::clamp<std::int64_t>(k, 0, n);
  return static_cast<int>(d * (n * n - (n - kk) * (n - kk)) / (n * n));
}

// Pixels for this tick, positive toward where the fighter faces; step() applies the facing and the
// stage limits.
int Fighter::horizontal_step() const {
  const FighterContent& c = *content_;
  switch (state) {
    case State::WALK_FORWARD: return c.walk_speed;
    case State::WALK_BACK: return -c.walk_back_step;
    case State::RUN: return c.run_speed;
    // Taking the difference of two positions makes the rounding cancel out, so the steps add up to
    // exactly the dash distance.
    case State::DASH: return dash_dir * (dash_position(state_frame + 1) - dash_position(state_frame));
    case State::JUMP:
      if (!is_airborne()) return 0;
      if (jump_dir > 0) return jump_dir * c.jump_forward_speed;
      if (jump_dir < 0) return jump_dir * c.jump_back_speed;
      return 0;
    case State::ATTACK: {
      if (attack == NO_ID) return 0;
      const AttackData& a = mt(attack).data;
      if (mt(attack).height_at(state_frame) > 0) return a.air_forward;
      // Moves forward through the last active frame: with startup 5 and active 3 these are frames
      // 0 to 6.
      if (a.ground_forward > 0 && state_frame < a.startup - 1 + a.active) return a.ground_forward;
      return 0;
    }
    case State::KNOCKDOWN: return state_frame < c.fall_air ? -kd_back : 0;
    default: return 0;
  }
}

void Fighter::tick_sounds() {
  const FighterContent& c = *content_;
  if (state == State::WALK_FORWARD || state == State::WALK_BACK || state == State::RUN) {
    const AnimTable* a = an(current_anim());
    if (a && a->distance_driven()) {
      std::int64_t dist = travel_distance < 0 ? -static_cast<std::int64_t>(travel_distance) : travel_distance;
      // Counts whole strides of step_milli thousandths of a pixel and sounds when the count
      // changes: with 90000, a distance of 100 is stride 1 and 180 is stride 2. The absolute value
      // lets walking back sound too, and 64 bits keep the product from overflowing.
      int n = static_cast<int>(dist * 1000 / a->step_milli);
      if (n != _last_step_heard) {
        _last_step_heard = n;
        sound.emit(state == State::RUN ? S_RUN_STEP : S_FOOTSTEP);
      }
    }
  }
  if (state == State::DASH && state_frame == 0) sound.emit(S_RUN_STEP);
  if (state == State::JUMP && state_frame == c.jump_squat) sound.emit(S_JUMP);
  if (state == State::JUMP && state_frame == c.jump_squat + c.jump_air) sound.emit(S_LAND);
  // On frame fall_air - 1 fall_height() reaches zero, so the sound falls on the tick the body
  // meets the floor.
  if (state == State::KNOCKDOWN && state_frame == c.fall_air - 1) sound.emit(S_BODY_FALL);
  if (state == State::INTRO && state_frame == c.intro_voice_frame && c.has_intro_voice)
    sound.emit(c.def.intro_voice);
}

// _calm_ticks counts full steps since an attack last took effect; receive_attack() resets it.
void Fighter::training_refill() {
  ++_calm_ticks;
  if (!training) return;
  if (refill_meter && state != State::ATTACK) meter = content_->max_meter;
  if (!refill_health && !is_ko()) return;
  // A knocked-out fighter is refilled even while lying down. Its health above zero then releases
  // the knockdown hold in choose_next_state().
  if (_calm_ticks > 120 && state != State::HITSTUN && (state != State::KNOCKDOWN || is_ko()))
    health = content_->max_health;
}

// ------------------------------------------------------------------------------ small queries

int Fighter::jump_total() const { return content_->jump_squat + content_->jump_air + content_->jump_landing; }

bool Fighter::is_airborne() const {
  return state == State::JUMP && state_frame >= content_->jump_squat &&
         state_frame < content_->jump_squat + content_->jump_air;
}

// A parabola that peaks at jump_height halfway through the air time. With height 300 and 40 air
// ticks, t = 1 gives 29, t = 20 gives 300 and t = 40 gives 0, so the last air frame is already at
// floor level.
int Fighter::jump_offset() const {
  if (!is_airborne()) return 0;
  std::int64_t air = content_->jump_air;
  std::int64_t t = state_frame - content_->jump_squat + 1;
  return static_cast<int>(div_trunc(4 * static_cast<std::int64_t>(content_->jump_height) * t * (air - t), air * air));
}

// A straight descent from the height at the hit plus a parabolic bump. From 200 with bump 80 and
// 20 fall ticks, t = 10 gives 100 + 80 = 180. Right after the hit state_frame is -1, so t is 0 and
// the result is kd_height: the body does not jump. fall_air must not be zero.
int Fighter::fall_height() const {
  std::int64_t fa = content_->fall_air;
  std::int64_t t = std::min<std::int64_t>(state_frame + 1, fa);
  t = std::max<std::int64_t>(t, 0);
  return static_cast<int>(div_trunc(kd_height * (fa - t), fa) +
                          div_trunc(4 * static_cast<std::int64_t>(kd_bump) * t * (fa - t), fa * fa));
}

int Fighter::height() const {
  switch (state) {
    case State::ATTACK: return attack != NO_ID ? mt(attack).height_at(state_frame) : 0;
    case State::CARRIED:
    // Here y is set from outside and the height follows from it; in the other states step()
    // derives y from the height.
    case State::CINEMATIC: return ground_y - y;
    case State::KNOCKDOWN: return fall_height();
    default: return jump_offset();
  }
}

int Fighter::getup_ticks() const {
  const AnimTable* g = an(content_->getup_anim);
  return g ? g->total_ticks : 0;
}

int Fighter::intro_span() const {
  const AnimTable* i = an(content_->intro_anim);
  int span = i ? i->total_ticks : 0;
  if (content_->has_intro_voice) span = std::max(span, content_->intro_voice_frame + content_->intro_voice_ticks);
  return span;
}

// Returns true once the fighter is in its victory pose. From a stun, jump or attack it returns
// false and changes nothing, so the caller can simply ask again; asking during the pose does not
// restart it.
bool Fighter::try_celebrate() {
  if (content_->victory_anim == NO_ID || height() != 0) return false;
  switch (state) {
    case State::IDLE:
    case State::WALK_FORWARD:
    case State::WALK_BACK:
    case State::CROUCH:
    case State::RUN:
      enter(State::VICTORY);
      crouch_progress = 0;
      return true;
    default: return state == State::VICTORY;
  }
}

// The first match in content order wins.
int Fighter::move_for(int action, bool crouching, bool aerial) const {
  for (int id : content_->moves) {
    const MoveTable& m = mt(id);
    if (m.action == action && m.data.crouching == crouching && m.data.aerial == aerial) return id;
  }
  return NO_ID;
}

int Fighter::borrowed_anim(int action, bool crouching, bool aerial) const {
  int id = move_for(action, crouching, aerial);
  return anim_or_idle(id == NO_ID ? NO_ID : mt(id).anim, "coup emprunté");
}

int Fighter::current_attack() const {
  if (state == State::ATTACK) return attack;
  if (state == State::JUMP) return jump_attack;
  return NO_ID;
}

const AttackData* Fighter::attack_data(int move) const {
  const MoveTable* m = content_->move(move);
  return m ? &m->data : nullptr;
}

void Fighter::projectile_gone(int serial) {
  // The serial keeps the late end of an older projectile from freeing the slot of a newer one.
  if (serial == projectile_serial) projectile_live = false;
}

// ------------------------------------------------------------------ buffers, motions, choices


int Fighter::_buffered_move(bool down, int buffer) const {
  // Most ticks have no press in the buffer: one look at the latest instead of every move.
  if (tick - _latest_press() > buffer) return NO_ID;
  // The table's order decides between several buffered buttons, not which was pressed last.
  for (const NormalKey& k : content_->ground_normals[down ? 1 : 0])
    if (tick - _last_press[static_cast<std::size_t>(k.action)] <= buffer) return k.id;
  return NO_ID;
}

int Fighter::_buffered_air() const {
  if (tick - _latest_press() > content_->input_buffer) return NO_ID;
  for (const NormalKey& k : content_->air_normals)
    if (tick - _last_press[static_cast<std::size_t>(k.action)] <= content_->input_buffer) return k.id;
  return NO_ID;
}

int Fighter::_buffered_special() const {
  if (tick - _latest_press() > content_->special_buffer) return NO_ID;
  // The cheap conditions from the compact keys; the move's table only for a motion to read.
  for (const SpecialKey& k : content_->special_keys) {
    // A special without a button would index before the start of _last_press.
    if (k.action < 0) continue;
    const int press = _last_press[static_cast<std::size_t>(k.action)];
    if (tick - press > k.buffer) continue;
    if (k.meter_cost > meter) continue;
    // While its projectile is live the fighter cannot start another projectile special;
    // projectile_gone() lifts this.
    if (k.projectile && projectile_live) continue;
    const MoveTable& m = mt(k.id);
    for (const MotionAlt& alt : m.motion) {
      // The motion is judged as of the button press, not the current tick, so a buffered press
      // stays valid after the stick has moved on.
      bool done = alt.charge ? _charge_done(alt, press) : _motion_done(alt.digits, press, k.window);
      if (done) return k.id;
    }
  }
  return NO_ID;
}

namespace {
// Lenient match for sloppy sticks: back and forward also accept their down diagonal, and down
// accepts either one. Other digits must match exactly.
bool suits(int d, int sought) {
  switch (sought) {
    case 4: return d == 4 || d == 1;
    case 6: return d == 6 || d == 3;
    case 2: return d == 2 || d == 1 || d == 3;
    default: return d == sought;
  }
}
}  // namespace

// Reads the history backward from the press, looking for the last digit first, and each entry can
// serve one digit only. For 2, 3, 6 with entries 2 at 100, 3 at 104, 6 at 107 and a press at 110,
// it matches 6, then 3 (6 ticks old), then 2 (10 ticks old).
bool Fighter::_motion_done(const std::vector<int>& digits, int press, int window) const {
  int len = static_cast<int>(digits.size());
  if (len == 0) return false;
  // Without its own window a motion gets one that grows with its length: up to 3 digits get
  // motion_window once, 4 to 6 twice, 7 to 9 three times.
  int w = window > 0 ? window : content_->motion_window * ((len + 2) / 3);
  int sought = len - 1;
  bool found = false;
  int left = press;
  for (int i = _dir_count - 1; i >= 0; --i) {
    const DirEntry& e = _dir_history[static_cast<std::size_t>(i)];
    if (e.tick > press) continue;
    // An entry ends where the next newer one began; the newest one counts up to the press.
    int end = left;
    left = e.tick;
    bool match = suits(e.digit, digits[static_cast<std::size_t>(sought)]);
    if (match && sought == 0) {
      // A motion starting with back or forward may hold that direction for any length, so its age
      // counts from when it was left. Other first digits count from when they began, with
      // MOTION_FIRST_HOLD extra ticks.
      if (digits[0] == 4 || digits[0] == 6) return press - end <= w;
      return press - e.tick <= w + MOTION_FIRST_HOLD;
    }
    if (found) {
      // Once the last digit is found, the entries in between must have begun inside the window and
      // no neutral may last too long. Other directions along the way are simply passed over.
      if (press - e.tick > w) return false;
      if (e.digit == 5 && end - e.tick > MOTION_MAX_NEUTRAL) return false;
    }
    if (match) {
      --sought;
      found = true;
      continue;
    }
    // Before the last digit is found, a wrong direction is accepted only if it began shortly
    // before the press, as when the stick slips past its goal.
    if (!found && e.digit != 5 && press - e.tick > MOTION_OVERSHOOT) return false;
  }
  return false;
}

// Masks carry one bit per digit. From the press backward it finds the release direction, skips one
// short neutral before it, then follows the held directions as far back as they reach. With 1 at
// 10, 4 at 40, 5 at 70 and 6 at 73, the neutral is skipped if 3 ticks are within CHARGE_GAP, and
// the charge lasts from 10 to 70, 60 ticks.
bool Fighter::_charge_done(const MotionAlt& alt, int press) const {
  auto in = [](int mask, int digit) { return (mask >> digit) & 1; };
  int j = _dir_count - 1;
  while (j >= 0 && _dir_history[static_cast<std::size_t>(j)].tick > press) --j;
  if (j < 0) return false;
  int r = j;
  while (r >= 0 && !in(alt.release_mask, _dir_history[static_cast<std::size_t>(r)].digit)) --r;
  // The hold must come before the release, so the oldest entry cannot be the release.
  if (r <= 0) return false;  // none, or the oldest entry
  const DirEntry& rel = _dir_history[static_cast<std::size_t>(r)];
  if (press - rel.tick > CHARGE_RELEASE) return false;
  int base = r;
  if (r >= 2) {
    const DirEntry& before = _dir_history[static_cast<std::size_t>(r - 1)];
    if (before.digit == 5 && rel.tick - before.tick <= CHARGE_GAP) base = r - 1;
  }
  // Moving between held digits, such as from back to down-back, does not interrupt the charge.
  int k = base - 1;
  while (k >= 0 && in(alt.hold_mask, _dir_history[static_cast<std::size_t>(k)].digit)) --k;
  int earliest = k + 1;
  if (earliest == base) return false;
  return _dir_history[static_cast<std::size_t>(base)].tick - _dir_history[static_cast<std::size_t>(earliest)].tick >=
         CHARGE_TICKS;
}

// True for a short time after the stick goes up, if an affordable special with an upward release
// has its charge complete as of now. choose_next_state() then delays the jump so the button can
// still follow.
bool Fighter::_charge_up_pending() const {
  int up_tick = NO_PRESS;
  bool have_up = false;
  for (int i = _dir_count - 1; i >= 0; --i) {
    int d = _dir_history[static_cast<std::size_t>(i)].digit;
    if (d >= 7) {
      up_tick = _dir_history[static_cast<std::size_t>(i)].tick;
      have_up = true;
      break;
    }
  }
  if (!have_up || tick - up_tick > CHARGE_UP_WAIT) return false;
  for (int id : content_->specials) {
    const MoveTable& m = mt(id);
    if (m.data.meter_cost > meter) continue;
    for (const MotionAlt& alt : m.motion)
      if (alt.charge && alt.release_up && _charge_done(alt, tick)) return true;
  }
  return false;
}

// Reads presses that no move has consumed, unlike _light_pair_pressed().
bool Fighter::_throw_pressed(int window) const {
  return tick - _last_press[input::LP] <= window && tick - _last_press[input::LK] <= window;
}

bool Fighter::_light_pair_pressed(int window) const {
  return tick - _light_lp <= window && tick - _light_lk <= window;
}

// Returns the move that may replace the running attack, or NO_ID. It raises _chains when it picks
// a chain, so a caller must start the move it gets.
int Fighter::_cancel_into(int special, int normal) {
  const AttackData& a = mt(attack).data;
  if (!attack_connected) return NO_ID;
  if (a.cancel == Cancel::NONE && !a.chain) return NO_ID;
  // With startup 5, active 3 and cancel_late 4, cancelling is possible up to and including frame
  // 11.
  if (state_frame > a.startup - 1 + a.active + a.cancel_late) return NO_ID;
  if (height() > a.cancel_max_height) return NO_ID;
  if (special != NO_ID && special != attack) {
    const AttackData& s = mt(special).data;
    // A special that costs meter can follow either cancel kind; a free one needs Cancel::SPECIAL.
    bool ok = s.meter_cost > 0 ? (a.cancel == Cancel::SPECIAL || a.cancel == Cancel::SUPER) : a.cancel == Cancel::SPECIAL;
    if (ok) return special;
  }
  if (normal != NO_ID) {
    const AttackData& n = mt(normal).data;
    // Chains may not go down in strength, and only a light attack may chain into itself.
    // MAX_CHAINS ends the string.
    if (n.chain && a.chain && _chains < MAX_CHAINS && static_cast<int>(n.strength) >= static_cast<int>(a.strength) &&
        (normal != attack || a.strength == Strength::LIGHT)) {
      ++_chains;
      return normal;
    }
  }
  return NO_ID;
}

void Fighter::emit_whoosh(const AttackData& a) {
  if (a.blade)
    sound.emit(S_WHOOSH_BLADE);
  else
    sound.emit(a.strength == Strength::LIGHT ? S_WHOOSH_LIGHT : S_WHOOSH_HEAVY);
}

void Fighter::emit_voice(const AttackData& a) {
  if (a.meter_cost > 0)
    voice.emit("super");
  else if (a.is_special())
    voice.emit("special");
  else
    voice.emit(a.strength == Strength::LIGHT ? "atk_light" : "atk_heavy");
}

// Expects a move that can be paid for: _buffered_special() checks the cost beforehand, while here
// it is simply subtracted. Specials without a cost earn meter instead, up to the maximum.
void Fighter::_start_attack(int move) {
  const MoveTable& m = mt(move);
  const AttackData& a = m.data;
  if (a.meter_cost > 0)
    meter -= a.meter_cost;
  else if (a.is_special())
    meter = std::min(meter + content_->meter_on_special, content_->max_meter);
  attack = move;
  attack_connected = false;
  counter_used = false;
  if (!a.start_sound.empty()) sound.emit(a.start_sound);
  // The freeze begins with the next step; the current one still finishes its movement and picture.
  super_freeze = a.super_freeze;
  _ghost_count = 0;
  enter(State::ATTACK);
  // A projectile move makes its sound at launch instead.
  if (m.projectile_anim == NO_ID) emit_whoosh(a);
  emit_voice(a);
}

void Fighter::_launch_projectile() {
  ProjectileSpawn p;
  p.serial = ++_projectiles_launched;
  p.side = side_;
  p.move = attack;
  p.x = x;
  p.y = y;
  p.facing = facing;
  p.min_x = stage_min_x - 400;
  p.max_x = stage_max_x + 400;
  // Set before the signal, so that a listener reporting the projectile gone at once is not
  // overwritten.
  projectile_serial = p.serial;
  projectile_live = true;
  projectile_launched.emit(p);
  sound.emit(S_FIREBALL);
}

// ------------------------------------------------------------------------- receiving attacks

bool Fighter::juggleable() const { return state == State::KNOCKDOWN && state_frame < content_->fall_air && !is_ko(); }

bool Fighter::in_super() const {
  if (state == State::CINEMATIC) return true;
  return state == State::ATTACK && attack != NO_ID && mt(attack).data.super_freeze > 0;
}

// Lasts to the end of the airborne part, or without one through the last active frame. The
// recovery of a super can be hit.
bool Fighter::super_armored() const {
  if (!in_super() || state != State::ATTACK) return false;
  const AttackData& a = mt(attack).data;
  int end = a.air_end > 0 ? a.air_end : a.startup - 1 + a.active;
  return state_frame < end;
}

bool Fighter::counter_window_open() const {
  if (state != State::ATTACK || attack == NO_ID) return false;
  const AttackData& a = mt(attack).data;
  return a.counter_end > 0 && !counter_used && a.counter_start <= state_frame && state_frame < a.counter_end;
}

// Decides the outcome of one attack and applies damage, stun or knockdown. The checks run from
// "cannot be touched" to "guarded or hit", and the returns before the calm counter is reset leave
// health and stun unchanged. Position, pushback and hitstop are not handled here.
Outcome Fighter::receive_attack(const AttackData& data) {
  // Counter move.
  if (state == State::ATTACK && attack != NO_ID && mt(attack).data.counter_end > 0) {
    const AttackData& own = mt(attack).data;
    if (counter_used && state_frame < own.counter_invuln_end) return Outcome::WHIFF;
    // Caught inside its window, the stance skips to counter_jump and the attacker's blow counts as
    // a whiff. Attacks with a super freeze are not countered and go on to the checks below.
    if (!counter_used && own.counter_start <= state_frame && state_frame < own.counter_end && data.super_freeze <= 0) {
      counter_used = true;
      state_frame = own.counter_jump;
      counter_glow = 12;
      if (!own.counter_sound.empty()) sound.emit(own.counter_sound);
      return Outcome::WHIFF;
    }
  }
  // Throw.
  if (data.is_throw) {
    bool catchable = state == State::IDLE || state == State::WALK_FORWARD || state == State::WALK_BACK ||
                     state == State::RUN || state == State::CROUCH || state == State::ATTACK;
    // A throw takes only a standing, walking, running, crouching or attacking fighter on the
    // ground; stun, jumps and dashes escape it.
    if (height() != 0 || !catchable) return Outcome::WHIFF;
    if (state == State::ATTACK && attack != NO_ID && mt(attack).data.is_invulnerable(state_frame, data))
      return Outcome::WHIFF;
    // The escape reads presses no move consumed, so a throw input of its own still escapes.
    if (_light_pair_pressed(THROW_TECH)) {
      // The escape spends both presses, so they cannot start a throw of the fighter's own right
      // afterwards.
      _last_press[input::LP] = NO_PRESS;
      _last_press[input::LK] = NO_PRESS;
      return Outcome::TECH;
    }
  }
  // Invulnerability.
  if (state == State::ATTACK && attack != NO_ID && mt(attack).data.is_invulnerable(state_frame, data))
    return Outcome::WHIFF;
  // Super armour.
  if (super_armored() && data.super_freeze <= 0) return Outcome::WHIFF;
  // Untouchable.
  bool juggled = data.juggle && juggleable();
  // A fallen fighter can be hit again only by a juggling attack, and only while still falling with
  // health left.
  if (state == State::KNOCKDOWN && !juggled) return Outcome::WHIFF;
  if (state == State::CARRIED || state == State::CINEMATIC) return Outcome::WHIFF;
  // Being attacked ends the calm that training refills wait for.
  _calm_ticks = 0;
  // Guard.
  int now_dir = (input::held(_view, input::RIGHT) ? 1 : 0) - (input::held(_view, input::LEFT) ? 1 : 0);
  // Holding back on this tick or the one before is enough for an ordinary attack. Attacks with a
  // super freeze use super_guard_back instead of the stick.
  bool back = data.super_freeze > 0 ? super_guard_back : (_dir_prev_tick == -facing || now_dir == -facing);
  // step() stores _view before its freezes return but updates _down after them, so down pressed
  // during hitstop would be missed without this.
  if (input::held(_view, input::DOWN)) _down = true;
  bool guarded = false;
  if (!data.is_throw) {
    if (is_airborne()) {
      guarded = content_->air_block_enabled && back;
    } else if ((state == State::IDLE || state == State::WALK_BACK || state == State::WALK_FORWARD ||
                state == State::CROUCH || state == State::BLOCKSTUN) &&
               back) {
      // A crouching guard fails against HIGH and a standing one against LOW. Running, dashing and
      // attacking fighters cannot guard.
      guarded = _down ? data.guard != Guard::HIGH : data.guard != Guard::LOW;
    }
  }
  // Light-combo count.
  if (!guarded) {
    if (state == State::HITSTUN) {
      // During hitstun only light attacks raise the count and heavier ones leave it alone: light,
      // heavy, light counts 2. A hit outside hitstun starts it again at 1 or 0.
      if (data.strength == Strength::LIGHT) ++_combo_lights;
    } else {
      _combo_lights = data.strength == Strength::LIGHT ? 1 : 0;
    }
  }
  auto take_damage = [&] {
    // Being hurt also earns meter, a quarter of the damage rounded down: 50 damage gives 12.
    health = std::max(health - data.damage, 0);
    meter = std::min(meter + data.damage / 4, content_->max_meter);
  };
  // Knockdown.
  if (juggled || (!guarded && (data.knockdown || height() > 0 || health - data.damage <= 0))) {
    // Besides knockdown attacks, any unguarded hit that finds the fighter above the floor or takes
    // its last health ends here, so a knockout always goes through a fall.
    take_damage();
    _start_knockdown(data);
    return Outcome::HIT;
  }
  if (is_airborne()) {
    // Guarded in the air: the jump goes on.
    air_block = data.blockstun();
  } else {
    // On the ground.
    _block_heavy = guarded && data.strength == Strength::HEAVY;
    state = guarded ? State::BLOCKSTUN : State::HITSTUN;
    // The next step adds one before using it, so the stun starts on frame 0 and holds for exactly
    // stun steps.
    state_frame = -1;
    stun = guarded ? data.blockstun() : data.hitstun();
    if (!guarded && _combo_lights >= MAX_LIGHT_COMBO) light_chain_broken = true;
    hurt_anim = data.strength == Strength::LIGHT ? content_->hurt_light_anim : content_->hurt_medium_anim;
    crouch_progress = 0;
  }
  if (!guarded) take_damage();
  return guarded ? Outcome::BLOCKED : Outcome::HIT;
}

void Fighter::_start_knockdown(const AttackData& data) {
  kd_bump = data.launch_height > 0 ? data.launch_height : content_->fall_bump;
  kd_back = data.launch_back > 0 ? data.launch_back : content_->fall_back;
  // Must be read before the state changes: height() depends on the state, and in KNOCKDOWN it
  // would use the kd_height of the previous fall.
  kd_height = height();
  _kd_air = kd_height > 0;
  state = State::KNOCKDOWN;
  state_frame = -1;
  crouch_progress = 0;
  air_block = 0;
  const AnimTable* kd = an(content_->knockdown_anim);
  // Leaves time for the fall, 8 ticks of lying and the rise unless the attack's hitstun is longer.
  // With 30 and 20 ticks of animation the total is 58, and the rise shows from frame 38.
  kd_total = std::max(data.hitstun(), (kd ? kd->total_ticks : 0) + getup_ticks() + 8);
}

void Fighter::start_carried(const Fighter& by) {
  state = State::CARRIED;
  state_frame = -1;
  carrier = by.side();
  // The victim faces its carrier.
  facing = -by.facing;
  crouch_progress = 0;
  air_block = 0;
  flash = 4;
}

// The recoil after an escaped throw borrows BLOCKSTUN for its timing, with _teching selecting the
// picture. Without a tech animation nothing changes. _down is cleared because the crouching block
// picture would otherwise take precedence.
void Fighter::start_tech() {
  const AnimTable* t = an(content_->tech_anim);
  if (!t) return;
  state = State::BLOCKSTUN;
  state_frame = -1;
  stun = std::max(t->total_ticks, 1);
  _block_heavy = false;
  _down = false;
  _teching = true;
}

// ------------------------------------------------------------------------------------- boxes

Box Fighter::active_hitbox() const {
  if (state == State::JUMP) {
    if (jump_attack == NO_ID) return {};
    const MoveTable& j = mt(jump_attack);
    return j.data.is_active(jump_attack_frame) ? oriented(j.hitbox_at(jump_attack_frame), facing) : Box{};
  }
  if (state != State::ATTACK || attack == NO_ID) return {};
  const AttackData& a = mt(attack).data;
  if (!a.is_active(state_frame)) return {};
  // A counter move has no hitbox until it has caught an attack.
  if (a.counter_end > 0 && !counter_used) return {};
  return oriented(mt(attack).hitbox_at(state_frame), facing);
}

Box Fighter::current_hurtbox() const {
  const FighterContent& c = *content_;
  // A falling body that can be juggled gets a box three quarters as high. Boxes reach upward from
  // the feet, so their y is negative.
  if (juggleable()) {
    int w = c.hurtbox_width_air;
    int h = c.hurtbox_height * 3 / 4;
    return oriented(Box{-(w / 2), -h, w, h}, facing);
  }
  if (state == State::KNOCKDOWN || state == State::CARRIED || state == State::CINEMATIC) return {};
  int anim_id = _shown_anim;
  int cell = _shown_cell;
  // Crouching, or low in a stun, the box uses the last crouch pose whatever is on screen, so it is
  // at its lowest from the first tick.
  if ((state == State::CROUCH || state == State::BLOCKSTUN || state == State::HITSTUN) && _down &&
      c.crouch_anim != NO_ID) {
    anim_id = c.crouch_anim;
    cell = an(anim_id)->frames.back();
    if (cell < 0) {
      anim_id = c.idle_anim;
      cell = std::max(an(anim_id)->frames.front(), 0);
    }
  }
  const AnimTable* a = an(anim_id);
  bool air = is_airborne();
  int w = air ? c.hurtbox_width_air : c.hurtbox_width;
  int left = -(w / 2), h = c.hurtbox_height;
  // Measured values per cell replace the general size; a cell outside the tables keeps the default
  // box.
  if (a && cell >= 0 && cell < static_cast<int>(a->hurt_height.size())) {
    left = air ? a->hurt_left_air[static_cast<std::size_t>(cell)] : a->hurt_left[static_cast<std::size_t>(cell)];
    h = a->hurt_height[static_cast<std::size_t>(cell)];
  }
  return oriented(Box{left, -h, w, h}, facing);
}

Box Fighter::extended_hurtbox() const {
  int id = current_attack();
  if (id == NO_ID) return {};
  const AttackData& a = mt(id).data;
  if (a.extend_hurtbox.is_empty()) return {};
  int frame = state == State::JUMP ? jump_attack_frame : state_frame;
  // Present from the first active frame until extend_until frames after the last: startup 5,
  // active 3 and extend_until 6 give frames 4 to 12.
  if (frame < a.startup - 1 || frame > a.startup - 1 + a.active - 1 + a.extend_until) return {};
  return oriented(a.extend_hurtbox, facing);
}

// ----------------------------------------------------------------------------------- picture

int Fighter::anim_or_idle(int id, const char* what) const {
  if (id != NO_ID) return id;
  // Logged once per fighter, since the picture is chosen every tick; later gaps, even for other
  // animations, stay silent.
  if (!warned_missing_) {
    warned_missing_ = true;
    eng::log_error("fighter", std::string("animation absente (") + what + ") pour " + content_->def.fighter_name +
                                  " : pose de garde à la place");
  }
  return content_->idle_anim;
}

int Fighter::current_anim() const {
  const FighterContent& c = *content_;
  switch (state) {
    case State::IDLE: return c.idle_anim;
    case State::WALK_FORWARD: return anim_or_idle(c.walk_anim, "walk");
    case State::WALK_BACK: return anim_or_idle(c.walk_back_anim != NO_ID ? c.walk_back_anim : c.walk_anim, "walk");
    case State::RUN: return anim_or_idle(c.run_anim, "run");
    case State::DASH: return anim_or_idle(dash_dir > 0 ? c.dash_anim : c.back_dash_anim, "dash");
    case State::ATTACK: {
      if (attack == NO_ID) return anim_or_idle(NO_ID, "attack");
      const MoveTable& m = mt(attack);
      const AttackData& a = m.data;
      if (m.back_anim != NO_ID && throw_back) return m.back_anim;
      // Once the active frames have passed without contact, the missed version of the recovery
      // takes over.
      if (m.whiff_anim != NO_ID && !attack_connected && state_frame >= a.startup - 1 + a.active) return m.whiff_anim;
      return anim_or_idle(m.anim, "attack");
    }
    case State::CROUCH: return anim_or_idle(c.crouch_anim, "crouch");
    case State::JUMP: {
      if (air_block > 0 && c.block_air_anim != NO_ID) return c.block_air_anim;
      if (jump_attack != NO_ID && mt(jump_attack).anim != NO_ID) return mt(jump_attack).anim;
      if (jump_dir > 0 && c.jump_forward_anim != NO_ID) return c.jump_forward_anim;
      if (jump_dir < 0 && c.jump_back_anim != NO_ID) return c.jump_back_anim;
      return anim_or_idle(c.jump_anim, "jump");
    }
    case State::BLOCKSTUN:
      if (_down) return anim_or_idle(_block_heavy && c.block_crouch_hit_anim != NO_ID ? c.block_crouch_hit_anim
                                                                                      : c.block_crouch_anim,
                                     "block_crouch");
      if (_teching && c.tech_anim != NO_ID) return c.tech_anim;
      return anim_or_idle(_block_heavy && c.block_hit_anim != NO_ID ? c.block_hit_anim : c.block_stand_anim,
                          "block_stand");
    case State::HITSTUN:
      if (_down) return anim_or_idle(c.crouch_hurt_anim != NO_ID ? c.crouch_hurt_anim : c.crouch_anim, "crouch");
      return anim_or_idle(hurt_anim != NO_ID ? hurt_anim : c.hurt_light_anim, "hurt");
    case State::KNOCKDOWN:
      // A knocked-out fighter is not shown rising.
      if (!is_ko() && c.getup_anim != NO_ID && state_frame >= kd_total - getup_ticks()) return c.getup_anim;
      if (_kd_air && c.knockdown_air_anim != NO_ID) return c.knockdown_air_anim;
      return anim_or_idle(c.knockdown_anim, "knockdown");
    case State::CARRIED:
      if (forced_anim != NO_ID) return forced_anim;
      return anim_or_idle(c.knockdown_anim, "knockdown");
    case State::CINEMATIC: return anim_or_idle(forced_anim, "forced_anim");
    case State::INTRO: return anim_or_idle(c.intro_anim, "intro");
    case State::VICTORY: return anim_or_idle(c.victory_anim, "victory");
  }
  return c.idle_anim;
}

// Picks the animation and pose, brings the pose into range, then records the shown cell, the
// previous one, the afterimages and the hit flash. The hurtbox is built from the shown cell, so
// this affects hits as well as the picture. The idle animation must exist, being the last
// fallback.
void Fighter::_update_animation() {
  const FighterContent& c = *content_;
  int id = current_anim();
  const AnimTable* a = an(id);
  if (!a) {
    id = c.idle_anim;
    a = an(id);
  }
  // When paused, anim_index keeps the value step_frame() gave it.
  if (!anim_paused) {
    int idx = 0;
    switch (state) {
      case State::ATTACK: {
        const MoveTable& m = mt(attack);
        const AttackData& d = m.data;
        if (m.whiff_anim != NO_ID && id == m.whiff_anim)
          idx = a->pose_at_scaled(state_frame - (d.startup - 1 + d.active), d.whiff_recovery);
        else
          idx = m.pose_at(state_frame);
        if (d.drain && carry_target >= 0) idx = d.drain_pose;
        break;
      }
      case State::CROUCH: {
        const AnimTable* cr = an(c.crouch_anim);
        idx = cr ? crouch_progress / cr->ticks_per_frame : 0;
        break;
      }
      case State::HITSTUN:
        if (_down && c.crouch_hurt_anim == NO_ID)
          idx = -1;
        else
          idx = a->pose_at_scaled(state_frame, stun);
        break;
      case State::BLOCKSTUN: idx = a->has_pose_ticks() ? a->pose_at_scaled(state_frame, stun) : 0; break;
      case State::CARRIED:
        // Without a pose forced by the carrier, the body alternates between poses 2 and 3 every 6
        // ticks.
        idx = forced_anim != NO_ID ? forced_index : 2 + (std::max(state_frame, 0) / 6) % 2;
        break;
      case State::CINEMATIC: idx = forced_index; break;
      case State::KNOCKDOWN:
        if (id == c.getup_anim && c.getup_anim != NO_ID)
          idx = a->pose_at(state_frame - (kd_total - getup_ticks()));
        else
          idx = a->pose_at(state_frame);
        break;
      default:
        if (state == State::JUMP && jump_attack != NO_ID && air_block <= 0) {
          idx = mt(jump_attack).pose_at(jump_attack_frame);
        } else if (a->distance_driven()) {
          // travel_distance shrinks when walking back, so a dedicated back walk reads it negated
          // and plays forward. If the forward walk stands in for it, it plays in reverse.
          std::int64_t d = id == c.walk_back_anim && c.walk_back_anim != NO_ID ? -static_cast<std::int64_t>(travel_distance)
                                                                               : travel_distance;
          // Rounding down gives each pose the same distance on both sides of zero; truncation
          // would hold pose 0 twice as long there.
          idx = static_cast<int>(floor_div(d * 1000, a->px_per_pose_milli));
        } else {
          idx = a->pose_at(state_frame);
        }
    }
    anim_index = idx;
  }
  // Show the pose.
  int n = a->pose_count();
  int idx = anim_index;
  // Looping animations wrap around, while those with timed poses, crouches and hitstun stop at
  // their ends. In hitstun, -1 asks for the last pose: the full crouch when there is no crouching
  // hurt animation.
  if (!a->has_pose_ticks() && state != State::CROUCH && state != State::HITSTUN)
    idx = idx >= 0 && idx < n ? idx : positive_mod(idx, n);
  else if (state == State::HITSTUN && idx < 0)
    idx = n - 1;
  else
    idx = std::clamp(idx, 0, n - 1);
  anim_index = idx;
  const AnimTable* idle = an(c.idle_anim);
  int idle_cell = std::max(idle->frames.front(), 0);
  int cell = a->frames[static_cast<std::size_t>(idx)];
  _shown_anim = cell < 0 ? c.idle_anim : id;
  _shown_cell = cell < 0 ? idle_cell : cell;
  // idx is within [0, n) here: the previous pose wraps without a division.
  int prev = a->frames[static_cast<std::size_t>(idx > 0 ? idx - 1 : n - 1)];
  _onion_anim = prev < 0 ? c.idle_anim : id;
  _onion_cell = prev < 0 ? idle_cell : prev;

  // Afterimages: snapshots while a super runs past its freeze.
  if (in_super() && super_freeze == 0) {
    // Shifts the snapshots by one, newest first; the oldest falls off the end.
    std::move_backward(_ghosts.begin(), _ghosts.end() - 1, _ghosts.end());
    _ghosts[0] = Ghost{_shown_anim, _shown_cell, facing, x, y};
    _ghost_count = std::min(_ghost_count + 1, GHOST_HISTORY);
  }
  // Hit flash, on the fighter's own clock.
  bool hurt = ((state == State::HITSTUN || state == State::KNOCKDOWN) && state_frame < 4) || flash > 0;
  // Fires only when the hurt condition begins, and not again within 24 ticks, so rapid hits do not
  // make the fighter flicker.
  if (hurt && !_hurt_prev && tick >= _flash_ok_at) {
    _flash_until = tick + 3;
    _flash_ok_at = tick + 24;
  }
  _hurt_prev = hurt;
}

// Pauses automatic posing and moves by hand; the update wraps or clamps the index, so any delta is
// accepted.
void Fighter::step_frame(int delta_frames) {
  anim_paused = true;
  anim_index += delta_frames;
  _update_animation();
}

}  // namespace game::fight
