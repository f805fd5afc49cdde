#pragma once
// One combatant of a fight: its state as a plain value (FighterState: copy = snapshot, assignment
// = restore, checksum = fingerprint), advanced one tick at a time from one input word by the
// referee. Content is read from compiled tables by id; what the fighter reports (sounds, voice
// lines, projectiles, cancels) leaves through its signals, whose listeners only present.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "game/combat/attack_data.h"
#include "game/combat/content_types.h"
#include "game/fight/sim/fighter_content.h"
#include "game/fight/sim/input_bits.h"

namespace game::fight {


// Synchronous listeners, called in connection order.
template <class... Args>
class SimSignal {
 public:
  void connect(std::function<void(Args...)> f) { listeners_.push_back(std::move(f)); }
  void emit(Args... args) const {
    for (const auto& f : listeners_) f(args...);
  }
  bool empty() const { return listeners_.empty(); }

 private:
  std::vector<std::function<void(Args...)>> listeners_;
};

// Fixed order: the values enter the online fingerprint.
enum class State : std::int32_t {
  IDLE, WALK_FORWARD, WALK_BACK, RUN, ATTACK, CROUCH, JUMP, BLOCKSTUN, HITSTUN, KNOCKDOWN, CARRIED, INTRO,
  VICTORY, CINEMATIC, DASH
};
const char* state_name(State s);

enum class Outcome { BLOCKED, HIT, WHIFF, TECH };

// What a launched projectile starts from; the referee owns projectiles and tells the fighter when
// one is gone (projectile_gone), by serial number.
struct ProjectileSpawn {
  int serial = 0;
  int side = 0;
  int move = NO_ID;
  int x = 0;
  int y = 0;
  int facing = 1;
  int min_x = 0;
  int max_x = 0;
};

struct DirEntry {
  std::int32_t digit = 5;
  std::int32_t tick = 0;
  bool operator==(const DirEntry&) const = default;
};

// An afterimage snapshot: what the body showed, where.
struct Ghost {
  std::int32_t anim = NO_ID;
  std::int32_t cell = 0;
  std::int32_t facing = 1;
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const Ghost&) const = default;
};

// Every run-time field, and nothing else: no pointers, no padding, so that its bytes are its value.
struct FighterState {
  static constexpr std::int32_t NO_PRESS = -1000;
  static constexpr int HISTORY = 32;
  static constexpr int GHOST_HISTORY = 13;

  std::int32_t x = 0;
  std::int32_t y = 0;
  State state = State::IDLE;
  std::int32_t state_frame = -1;
  std::int32_t facing = 1;
  std::int32_t tick = 0;
  std::int32_t ground_y = 0;
  std::int32_t travel_distance = 0;
  std::int32_t prev_dir = 0;
  std::int32_t last_forward_press = -1000;
  std::int32_t last_back_press = -1000;
  std::int32_t dash_dir = 1;
  std::int32_t crouch_progress = 0;
  std::int32_t jump_dir = 0;
  std::int32_t pushback = 0;
  std::int32_t hitstop = 0;
  std::int32_t super_freeze = 0;
  std::int32_t intro_wait = 0;
  std::int32_t health = 0;
  std::int32_t meter = 0;
  std::int32_t stage_min_x = 150;
  std::int32_t stage_max_x = 1770;
  std::int32_t _calm_ticks = 0;
  std::array<std::int32_t, 10> _last_press{};
  // Last presses of light punch and light kick that no move consumes, read by the throw
  // option-select and the throw escape (the move that the first button started consumed its press).
  std::int32_t _light_lp = NO_PRESS;
  std::int32_t _light_lk = NO_PRESS;
  std::array<DirEntry, HISTORY> _dir_history{};
  std::int32_t _dir_count = 0;
  // The screen direction of this stepped tick and of the one before (the guard's leniency).
  std::int32_t _dir_now = 0;
  std::int32_t _dir_prev_tick = 0;
  InputWord _view = 0;  // this tick's input view
  std::int32_t attack = NO_ID;
  std::int32_t jump_attack = NO_ID;
  std::int32_t jump_attack_frame = 0;
  std::int32_t _chains = 0;
  std::int32_t _jump_hit_attack = NO_ID;
  std::int32_t projectile_serial = 0;  // of the last projectile launched, 0 for none
  std::int32_t _projectiles_launched = 0;
  std::int32_t counter_glow = 0;
  std::int32_t stun = 0;
  std::int32_t hurt_anim = NO_ID;
  std::int32_t air_block = 0;
  std::int32_t _combo_lights = 0;
  std::int32_t kd_total = 0;
  std::int32_t kd_height = 0;
  std::int32_t kd_bump = 90;
  std::int32_t kd_back = 7;
  std::int32_t carrier = -1;       // side of the fighter carrying this one
  std::int32_t carry_target = -1;  // side of the fighter this one carries
  std::int32_t forced_anim = NO_ID;
  std::int32_t forced_index = 0;
  std::int32_t flash = 0;
  std::int32_t drain_target = -1;
  std::int32_t anim_index = 0;
  std::int32_t _shown_anim = NO_ID;
  std::int32_t _shown_cell = 0;
  std::int32_t _onion_anim = NO_ID;
  std::int32_t _onion_cell = 0;
  std::int32_t _flash_until = -1;
  std::int32_t _flash_ok_at = 0;
  std::int32_t _last_step_heard = 0;
  std::array<Ghost, GHOST_HISTORY> _ghosts{};
  std::int32_t _ghost_count = 0;

  bool attack_connected = false;
  bool throw_back = false;
  bool _jump_hit = false;
  bool projectile_live = false;
  bool counter_used = false;
  bool _block_heavy = false;
  bool _teching = false;
  bool _down = false;
  bool light_chain_broken = false;
  bool _kd_air = false;
  bool super_guard_back = false;
  bool input_enabled = true;
  bool training = true;
  bool refill_meter = true;
  bool refill_health = true;
  bool _hurt_prev = false;

  // The fingerprint of the state's words (word_hash); both peers of a fight compute the same value for the same state.
  std::uint64_t checksum() const;
  bool operator==(const FighterState&) const = default;
};

class Fighter : public FighterState {
 public:
  static constexpr int THROW_INPUT = 6;
  static constexpr int THROW_TECH = 8;
  static constexpr int MOTION_OVERSHOOT = 8;
  static constexpr int MOTION_FIRST_HOLD = 12;
  static constexpr int MOTION_MAX_NEUTRAL = 6;
  static constexpr int CHARGE_TICKS = 32;
  static constexpr int CHARGE_RELEASE = 30;
  static constexpr int CHARGE_UP_WAIT = 8;
  static constexpr int CHARGE_GAP = 5;
  static constexpr int MAX_CHAINS = 3;
  static constexpr int LANDING_BUFFER = 10;
  static constexpr int MAX_LIGHT_COMBO = 3;
  static constexpr std::array<int, 4> GHOST_DELAYS = {3, 6, 9, 12};

  // `side` 0 or 1; `x`, `ground_y` the start position (the feet).
  Fighter(std::shared_ptr<const FighterContent> content, int side, int x, int ground_y);

  // The developer's and training's view switches: settings around the fight, not its state, so
  // they never enter the fingerprint. Walking in place and the paused animation change what the
  // fighter does, and are offered only where no peer compares fingerprints.
  bool walk_in_place = false;
  bool anim_paused = false;
  bool show_boxes = false;
  bool show_onion = false;

  const FighterContent& content() const { return *content_; }
  const std::shared_ptr<const FighterContent>& content_ptr() const { return content_; }
  // The developer workbench's edited copy of the same content (same ids); a null one is ignored.
  void set_content(std::shared_ptr<const FighterContent> c) {
    if (c) content_ = std::move(c);
  }
  int side() const { return side_; }
  FighterState& state_value() { return *this; }
  const FighterState& state_value() const { return *this; }

  SimSignal<const ProjectileSpawn&> projectile_launched;
  SimSignal<std::string_view> sound;
  SimSignal<std::string_view> voice;
  SimSignal<int, int> canceled;  // move ids: from, to

  // Advances one tick. `polled` is the controller's word for this tick, read whatever the state
  // (the silent source replaces it while input is disabled).
  void step(InputWord polled);

  bool is_airborne() const;
  int height() const;
  int jump_total() const;
  int jump_offset() const;
  int getup_ticks() const;
  int intro_span() const;
  bool try_celebrate();

  int move_for(int action, bool crouching = false, bool aerial = false) const;
  // The animation of that normal, for the scripts that borrow it; the idle animation (logged
  // once) when the character lacks the move or the move has no animation.
  int borrowed_anim(int action, bool crouching = false, bool aerial = false) const;
  int current_attack() const;
  const AttackData* attack_data(int move) const;

  Outcome receive_attack(const AttackData& data);
  bool is_ko() const { return health <= 0; }
  bool juggleable() const;
  bool in_super() const;
  bool super_armored() const;
  void start_carried(const Fighter& by);
  void _start_knockdown(const AttackData& data);
  void start_tech();
  // The referee's word that a projectile is gone (left its bounds, hit, clashed, reset).
  void projectile_gone(int serial);

  Box active_hitbox() const;
  Box current_hurtbox() const;
  Box extended_hurtbox() const;

  int current_anim() const;  // anim id of the state's animation (idle when the slot is missing)
  void step_frame(int delta_frames);
  void _update_animation();
  // Whether the hit flash shows on this fighter now (the palette's flash or the bright tint).
  bool flash_on() const { return tick < _flash_until; }
  bool counter_window_open() const;

  // The buffered choices and tests, named as the rest of the fight uses them.
  int _latest_press() const {
    // Pairwise, so that the maxima do not wait on one another.
    const auto& p = _last_press;
    static_assert(sizeof(p) == 10 * sizeof(std::int32_t));
    const int a = std::max(p[0], p[1]), b = std::max(p[2], p[3]), c = std::max(p[4], p[5]), d = std::max(p[6], p[7]);
    return std::max(std::max(std::max(a, b), std::max(c, d)), std::max(p[8], p[9]));
  }
  int _buffered_move(bool down, int buffer) const;
  int _buffered_move(bool down) const { return _buffered_move(down, content_->input_buffer); }
  int _buffered_air() const;
  int _buffered_special() const;
  bool _motion_done(const std::vector<int>& digits, int press, int window) const;
  bool _charge_done(const MotionAlt& alt, int press) const;
  bool _charge_up_pending() const;
  bool _throw_pressed(int window) const;
  bool _light_pair_pressed(int window) const;
  int _cancel_into(int special, int normal);
  void _start_attack(int move);
  void _launch_projectile();

 private:
  const MoveTable& mt(int id) const { return content_->move_table[static_cast<std::size_t>(id)]; }
  const AnimTable* an(int id) const { return content_->anim(id); }
  void enter(State s);
  void change_to(State s) {
    if (state != s) enter(s);
  }
  void choose_next_state(int dir, bool up, bool down, bool fwd_double, bool back_double, int special, int normal,
                         int landing);
  int horizontal_step() const;
  int dash_position(int k) const;
  void tick_sounds();
  void training_refill();
  void consume(int move);
  int numpad(InputWord view) const;
  void emit_whoosh(const AttackData& a);
  void emit_voice(const AttackData& a);
  int fall_height() const;
  int anim_or_idle(int id, const char* what) const;

  std::shared_ptr<const FighterContent> content_;
  int side_ = 0;
  mutable bool warned_missing_ = false;
};

// A box as the fighter facing `facing` holds it.
Box oriented(const Box& b, int facing);

}  // namespace game::fight
