/*
 * Turns the opponent's recent past into one input word per tick. poll stores a snapshot in a ring,
 * reads an older one back, and runs down a chain of checks where the first that applies returns
 * its word. Checks that start something longer fill the plan queue, which later polls play out one
 * entry at a time. The decisions share one source of draws, so adding, dropping or reordering a
 * draw shifts the later results for the same seed.
 */
#include "game/fight/sim/ai_input.h"

#include <algorithm>

namespace game::fight {

int SeededDraws::chance() {
  // The product needs 64 bits; its upper half is the result, so a draw of 2^31 gives 500000.
  return static_cast<int>((static_cast<std::uint64_t>(rng_.randi()) * CHANCE_ONE) >> 32);
}

int SeededDraws::int_in(int lo, int hi) {
  if (hi < lo) std::swap(lo, hi);
  // Widened before the subtraction so that far-apart bounds can't overflow; 0 to 3 gives a span of
  // 4.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
  return lo + static_cast<int>((static_cast<std::uint64_t>(rng_.randi()) * span) >> 32);
}

const char* level_name(Level l) {
  switch (l) {
    case Level::EASY: return "EASY";
    case Level::NORMAL: return "NORMAL";
    case Level::HARD: return "HARD";
    case Level::EXPERT: return "EXPERT";
  }
  return "NORMAL";
}

const LevelSettings& level_settings(Level l) {
  // Rows follow the order of Level, which indexes them. A reaction of HISTORY or more would be cut
  // to the oldest snapshot kept.
  static constexpr std::array<LevelSettings, 4> SETTINGS = {{
      {22, 300000, 200000, 250000, 30, 350000, 0},
      {14, 600000, 500000, 550000, 18, 550000, 350000},
      {9, 850000, 800000, 850000, 10, 700000, 700000},
      {6, 920000, 900000, 930000, 7, 800000, 950000},
  }};
  return SETTINGS[static_cast<std::size_t>(std::clamp(static_cast<int>(l), 0, 3))];
}

namespace {
int sign(int v) { return (v > 0) - (v < 0); }
}  // namespace

void AiInput::set_character(std::string_view key, const Fighter& me) {
  profile = &ai_profiles::for_key(key);
  // Back to the defaults first, so a character without one of these moves doesn't keep the last
  // character's range.
  range_light = RANGE_LIGHT;
  range_mp = RANGE_MP;
  range_cmk = RANGE_CMK;
  range_cmp = RANGE_CMP;
  const FighterContent& c = me.content();
  for (int id : c.moves) {
    const MoveTable* m = c.move(id);
    if (!m || m->data.aerial || m->data.hitbox.w <= 0) continue;
    // The far edge of the hit box plus a margin: x 100 and width 200 give a light range of 470. If
    // several moves fit one slot, the last in the list wins.
    int far = m->data.hitbox.x + m->data.hitbox.w;
    bool crouch = m->data.crouching;
    if (m->action == input::LP && !crouch) range_light = far + 170;
    if (m->action == input::MP && !crouch) range_mp = far + 160;
    if (m->action == input::MK && crouch) range_cmk = far + 130;
    if (m->action == input::MP && crouch) range_cmp = far + 160;
  }
}

void AiInput::snapshot(const Fighter& me, const Fighter& o, OpponentSnapshot& s) const {
  // The slot still holds a view from HISTORY polls back, and the code below sets just the fields
  // that apply.
  s = OpponentSnapshot{};
  s.air = o.is_airborne();
  if (s.air) {
    // Facing times jump_dir is the jump's direction in the world. Facing -1 with jump_dir 1 moves
    // left, which is toward a fighter standing at a smaller x.
    s.toward = o.jump_dir != 0 && sign(o.facing * o.jump_dir) == sign(me.x - o.x);
    s.id = {AiId::JUMP, o.tick - o.state_frame};
  }
  if (o.state == State::ATTACK && o.attack != NO_ID) {
    if (const MoveTable* m = o.content().move(o.attack)) {
      const AttackData& a = m->data;
      s.id = {AiId::ATTACK, o.tick - o.state_frame};
      // Frames count from 0: startup 5 and active 3 make frame 6 the last active one.
      int last_active = a.startup - 1 + a.active - 1;
      s.active_soon = o.state_frame <= last_active && m->projectile_anim == NO_ID;
      s.low = a.guard == AttackData::Guard::LOW;
      s.reach = m->ai_reach;
      if (o.state_frame > last_active) s.recovering = a.total(o.attack_connected) - o.state_frame;
    }
  }
  if (projectiles)
    for (const Projectile& p : *projectiles) {
      if (!p.alive || p.side != o.side()) continue;
      // Positive while the projectile still has to reach this fighter, negative once it has
      // passed. At 200 moving right against a fighter at 500 it is 300.
      int ahead = (me.x - p.x) * p.direction;
      if (ahead > 0 && ahead < 650) {
        s.projectile = true;
        s.proj_id = p.serial;
      }
    }
}

// The view is delayed but the distance is the present one. A projectile outranks a strike, and a
// strike outranks a jump.
AiId AiInput::threat_of(const OpponentSnapshot& v, int distance) const {
  if (v.projectile) return {AiId::PROJECTILE, v.proj_id};
  if (v.active_soon && distance < v.reach) return v.id;
  if (v.air && v.toward && distance < JUMP_SIGHT) return v.id;
  return {};
}

void AiInput::emit(const PlanEntry& e) {
  // Plans are written as forward and back; they become left and right only here, so a queued plan
  // follows a change of facing.
  int fwd = owner_facing_ > 0 ? input::RIGHT : input::LEFT;
  int back = owner_facing_ > 0 ? input::LEFT : input::RIGHT;
  if (e.dirs & PlanEntry::FWD) word_ |= 1u << fwd;
  if (e.dirs & PlanEntry::BACK) word_ |= 1u << back;
  if (e.dirs & PlanEntry::DOWN) word_ |= 1u << input::DOWN;
  if (e.dirs & PlanEntry::UP) word_ |= 1u << input::UP;
  // A button sets two bits, held and newly pressed, so each entry with a button counts as a fresh
  // press.
  if (e.button >= 0) word_ |= (1u << e.button) | (1u << (input::PRESSED_SHIFT + e.button));
}

InputWord AiInput::poll(const Fighter& me) {
  // A fresh word each tick; no opponent, no input.
  word_ = 0;
  owner_facing_ = me.facing;
  if (!opponent) return word_;
  const Fighter& o = *opponent;
  const LevelSettings& lv = level_settings(level);
  // What the computer sees is the opponent as it was `reaction` ticks ago (or the oldest kept).
  snapshot(me, o, seen_[static_cast<std::size_t>(seen_next_)]);
  seen_next_ = seen_next_ + 1 == HISTORY ? 0 : seen_next_ + 1;
  if (seen_count_ < HISTORY) ++seen_count_;
  const int back = std::min(lv.reaction, seen_count_ - 1);
  // seen_next_ - 1 is the newest slot, and the added 2 * HISTORY keeps the remainder from going
  // negative. With seen_next_ 5 and back 14 this is 70 % 40, slot 30.
  view_at_ = (seen_next_ - 1 - back + 2 * HISTORY) % HISTORY;
  const OpponentSnapshot& v = seen_[static_cast<std::size_t>(view_at_)];
  // Counts down on every poll with an opponent, also while a plan plays or a guard holds.
  --think_left_;
  bool busy = me.state == State::ATTACK || me.state == State::HITSTUN || me.state == State::JUMP;
  int d = o.x > me.x ? o.x - me.x : me.x - o.x;
  // Anti-air, once per jump.
  if (!busy && v.air && v.toward && d < JUMP_SIGHT && !(v.id == anti_air_id_)) {
    // Noted before the draw, so a failed draw isn't tried again on the next tick.
    anti_air_id_ = v.id;
    if (draws_->chance() < lv.anti_air) {
      plan_motion("623", profile->dp);
      emit(queue_.front());
      queue_.pop_front();
      return word_;
    }
  }
  // Guard, one decision per threat.
  AiId threat = threat_of(v, d);
  if (threat.kind != AiId::NONE) {
    if (!(threat == threat_id_)) {
      // Both guard choices are drawn once and kept while this threat lasts; drawing each tick
      // would make the guard flicker.
      threat_id_ = threat;
      guarding_ = draws_->chance() < lv.block;
      // The half-chance crouch guess is for a grounded attack only (not for a projectile).
      guard_low_ = !v.air && (v.low || (threat.kind == AiId::ATTACK && draws_->chance() < CHANCE_ONE / 2));
      // A plan with a button still to come survives the guard and resumes after it; a bare walk or
      // wait is dropped.
      bool has_button = std::any_of(queue_.begin(), queue_.end(), [](const PlanEntry& e) { return e.button >= 0; });
      if (guarding_ && !has_button) queue_.clear();
    }
    if (guarding_ && !busy) {
      emit({PlanEntry::BACK | (guard_low_ ? PlanEntry::DOWN : 0), -1});
      return word_;
    }
  } else {
    threat_id_ = {};
  }
  // In block stun: keep guarding, low when the last attack came low.
  if (me.state == State::BLOCKSTUN) {
    emit({PlanEntry::BACK | (guard_low_ ? PlanEntry::DOWN : 0), -1});
    return word_;
  }
  // A planned sequence (a motion, a combo) plays out one entry a tick.
  if (!queue_.empty()) {
    emit(queue_.front());
    queue_.pop_front();
    return word_;
  }
  // Mid-move or in stun: nothing new can start.
  if (busy) return word_;
  // Punish, once per attack.
  if (v.recovering >= 10 && !(v.id == punish_id_)) {
    punish_id_ = v.id;
    if (draws_->chance() < lv.punish) {
      // This fills the queue but sends nothing yet; the plan starts on the next poll. Beyond
      // range_mp, without a super, nothing is planned and the chance is used up.
      if (!try_super(me, d)) {
        if (d < RANGE_DP)
          plan_motion("623", profile->dp);
        else if (d < range_mp)
          plan_button(input::MP);
      }
      return word_;
    }
  }
  // Between decisions it holds; a new one comes after a random think time.
  if (think_left_ > 0) return word_;
  // A think value of 18 gives a pause of 18 to 36 ticks.
  think_left_ = lv.think + draws_->int_in(0, lv.think);
  neutral(me, d);
  return word_;
}

bool AiInput::try_super(const Fighter& me, int distance) {
  if (distance > SUPER_RANGE) return false;
  // Drawn before the meter is looked at, so a draw is spent even when no super can follow. A super
  // chance of 0 always stops here.
  if (draws_->chance() >= level_settings(level).super) return false;
  if (me.meter >= 4000 && !profile->s4.empty()) {
    plan_motion(profile->s4, input::LP);
    return true;
  }
  if (me.meter >= 3000 && !profile->s3.empty()) {
    plan_motion(profile->s3, input::LP);
    return true;
  }
  return false;
}

bool AiInput::try_extra(int distance) {
  for (int i = 0; i < profile->extra_count(); ++i) {
    const AiExtra& e = profile->extras[static_cast<std::size_t>(i)];
    if (distance < e.min_distance || distance > e.max_distance) continue;
    // Each extra in range gets its own draw, in table order. A weight of 500000 becomes 175000, or
    // 17.5 percent.
    if (draws_->chance() < e.weight * 35 / 100) {
      plan_motion(e.motion, e.button);
      return true;
    }
  }
  return false;
}

void AiInput::neutral(const Fighter& me, int d) {
  const LevelSettings& lv = level_settings(level);
  int r = draws_->chance();
  // Products of millionths and thousandths stay within 64 bits.
  auto mul = [](std::int64_t a, std::int64_t b, std::int64_t div) { return static_cast<int>(a * b / div); };
  // Aggro 550000 with a factor of 1300 gives 715000; 800000 with the same factor would be 1040000
  // and is held at 950000.
  int A = std::clamp(mul(lv.aggro, profile->aggro, 1000), 150000, 950000);
  bool fireball = profile->fireball_button_count() > 0 && !me.projectile_live;
  // Close enough for a super with the meter: take it.
  if (d < SUPER_RANGE && try_super(me, d)) return;
  if (d > range_cmp) {  // far
    // One r is tested against rising limits down the chain. With A at 550000 the walk takes what
    // is left below 680000, the wait runs to 920000 and the jump gets the rest. A true try_extra
    // has already queued its motion, so its branch is empty.
    if (fireball && r < mul(350000, profile->zone, 1000)) {
      int b = draws_->int_in(0, profile->fireball_button_count() - 1);
      plan_motion(profile->fireball, profile->fireball_buttons[static_cast<std::size_t>(b)]);
    } else if (try_extra(d)) {
    } else if (r < 350000 + mul(A, 6, 10)) {
      plan_walk(PlanEntry::FWD, draws_->int_in(15, 35));
    } else if (r < 920000) {
      plan_wait(draws_->int_in(8, 20));
    } else {
      plan_jump(true);
    }
  } else if (d > range_light) {  // middle
    if (r < mul(mul(A, 3, 10) + 150000, profile->poke, 1000)) {
      static constexpr std::array<std::pair<int, bool>, 4> POKES = {
          {{input::MP, false}, {input::MP, true}, {input::MK, false}, {input::MK, true}}};
      // The last poke, the crouching MK, is in the draw only when d is under range_cmk.
      int k = draws_->int_in(0, d < range_cmk ? 3 : 2);
      plan_button(POKES[static_cast<std::size_t>(k)].first, POKES[static_cast<std::size_t>(k)].second);
    } else if (try_extra(d)) {
    } else if (r < 450000 && fireball && d > 700) {
      plan_motion(profile->fireball, profile->fireball_buttons[0]);
    } else if (r < 450000 + mul(A, 35, 100)) {
      plan_walk(PlanEntry::FWD, draws_->int_in(8, 20));
    } else if (r < 930000) {
      bool back = draws_->chance() < CHANCE_ONE / 2;
      // Half the time dirs is 0, which makes this a wait instead of a step back.
      plan_walk(back ? PlanEntry::BACK : 0, draws_->int_in(8, 18));
    } else {
      plan_jump(draws_->chance() < mul(A, profile->jump, 1000));
    }
  } else {  // close
    static constexpr std::array<std::pair<int, bool>, 4> LIGHTS = {
        {{input::LP, false}, {input::LP, true}, {input::LK, false}, {input::LK, true}}};
    // With A at 550000 a light comes 55 percent of the time, the motion 15 and the walk back 30.
    // From A 850000 up the walk back no longer occurs.
    if (r < A) {
      auto l = LIGHTS[static_cast<std::size_t>(draws_->int_in(0, 3))];
      plan_button(l.first, l.second);
      if (draws_->chance() < CHANCE_ONE / 2) {
        auto l2 = LIGHTS[static_cast<std::size_t>(draws_->int_in(0, 3))];
        plan_wait(6);
        plan_button(l2.first, l2.second);
      }
    } else if (r < A + 150000) {
      plan_motion("623", input::LP);
    } else {
      plan_walk(PlanEntry::BACK, draws_->int_in(10, 22));
    }
  }
}

void AiInput::plan_motion(std::string_view motion, int button) {
  // Leftover entries would come before the motion and delay it. An empty motion leaves the queue
  // empty.
  queue_.clear();
  for (std::size_t i = 0; i < motion.size(); ++i) {
    // Digits are number pad directions for a fighter facing right: 236 is down, down-forward, then
    // forward together with the button.
    int digit = motion[i] - '0';
    PlanEntry e;
    if (digit >= 1 && digit <= 3) e.dirs |= PlanEntry::DOWN;
    if (digit >= 7 && digit <= 9) e.dirs |= PlanEntry::UP;
    if (digit == 3 || digit == 6 || digit == 9) e.dirs |= PlanEntry::FWD;
    if (digit == 1 || digit == 4 || digit == 7) e.dirs |= PlanEntry::BACK;
    if (i + 1 == motion.size()) e.button = button;
    queue_.push_back(e);
  }
}

void AiInput::plan_button(int button, bool crouching) {
  queue_.push_back({crouching ? PlanEntry::DOWN : 0, button});
}

void AiInput::plan_walk(int dirs, int ticks) {
  for (int i = 0; i < ticks; ++i) queue_.push_back({dirs, -1});
}

void AiInput::plan_jump(bool forward) {
  queue_.push_back({PlanEntry::UP | (forward ? PlanEntry::FWD : 0), -1});
  if (!forward) return;
  plan_wait(draws_->int_in(14, 22));
  static constexpr std::array<int, 3> AIR = {input::MP, input::MK, input::LK};
  // poll plays the queue before its busy check, which lets this button go out in mid-jump.
  plan_button(AIR[static_cast<std::size_t>(draws_->int_in(0, 2))]);
}

bool polled_next_tick(const FightMatch& match, int s) {
  if (!match.p1 || !match.p2) return true;
  // With both freezes running, side 0 gets false here and side 1 gets true below.
  if (s == 0) return match.p2->super_freeze <= 0;
  return match.p2->super_freeze > 0 || match.p1->super_freeze <= 0;
}

}  // namespace game::fight
