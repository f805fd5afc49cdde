#pragma once
// The computer opponent: once per tick it answers with the input word a pad would give, from
// what the opponent did `reaction` polls ago, in a fixed order of priority (anti-air, guard,
// blockstun hold, queued plan, punish, neutral plan). Every chance comes from its own seeded
// generator, in whole numbers, so the same seed and the same fight give the same words.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/rng.h"
#include "game/fight/sim/ai_profiles.h"
#include "game/fight/sim/fight_match.h"
#include "game/fight/sim/fighter.h"
#include "game/fight/sim/projectile.h"

namespace game::fight {

// Chances are whole millionths: a draw is in [0, ONE), a threshold p means "under p / ONE".
inline constexpr int CHANCE_ONE = 1000000;

// Where the computer's draws come from; tests script it.
class AiDraws {
 public:
  virtual ~AiDraws() = default;
  virtual int chance() = 0;                // [0, CHANCE_ONE)
  virtual int int_in(int lo, int hi) = 0;  // lo..hi inclusive
};

// PCG32 mapped explicitly: chance = ⌊u × ONE ÷ 2³²⌋, int_in = lo + ⌊u × (hi − lo + 1) ÷ 2³²⌋.
class SeededDraws : public AiDraws {
 public:
  explicit SeededDraws(std::uint64_t seed) : rng_(seed) {}
  int chance() override;
  int int_in(int lo, int hi) override;

 private:
  eng::Rng rng_;
};

enum class Level : std::int32_t { EASY, NORMAL, HARD, EXPERT };
const char* level_name(Level l);

struct LevelSettings {
  int reaction, block, anti_air, punish, think, aggro, super;  // chances in millionths
};
const LevelSettings& level_settings(Level l);

// What a plan or a guard names: a jump, an attack (by the opponent's tick when it began) or a
// projectile (by its serial number).
struct AiId {
  enum Kind : std::int32_t { NONE, JUMP, ATTACK, PROJECTILE };
  Kind kind = NONE;
  std::int32_t number = 0;
  bool operator==(const AiId&) const = default;
};

struct OpponentSnapshot {
  bool air = false;
  bool toward = false;
  bool active_soon = false;
  bool low = false;
  int recovering = 0;
  AiId id;
  int reach = 0;
  bool projectile = false;
  int proj_id = 0;
};

struct PlanEntry {
  static constexpr int FWD = 1, BACK = 2, DOWN = 4, UP = 8;
  int dirs = 0;
  int button = -1;  // input action index, -1 for none
  bool operator==(const PlanEntry&) const = default;
};

// The plan's entries in order, in a fixed block: a plan is a walk of at most 35 ticks, a jump with
// its wait and button, two buttons and a pause, or a motion, always made on an empty queue, so
// the block is never full; a push on a full one is dropped.
class PlanQueue {
 public:
  static constexpr int CAPACITY = 64;
  bool empty() const { return head_ == tail_; }
  std::size_t size() const { return static_cast<std::size_t>(tail_ - head_); }
  const PlanEntry& front() const { return items_[static_cast<std::size_t>(head_)]; }
  const PlanEntry& back() const { return items_[static_cast<std::size_t>(tail_ - 1)]; }
  const PlanEntry* begin() const { return items_.data() + head_; }
  const PlanEntry* end() const { return items_.data() + tail_; }
  void clear() { head_ = tail_ = 0; }
  void pop_front() {
    if (++head_ == tail_) clear();
  }
  void push_back(const PlanEntry& e) {
    if (tail_ == CAPACITY) {
      if (head_ == 0) return;
      std::copy(begin(), end(), items_.begin());
      tail_ -= head_;
      head_ = 0;
    }
    items_[static_cast<std::size_t>(tail_++)] = e;
  }

 private:
  std::array<PlanEntry, CAPACITY> items_{};
  int head_ = 0, tail_ = 0;
};

class AiInput {
 public:
  static constexpr int SEED_FIGHT = 20261014;
  static constexpr int SEED_DUMMY = 20261015;
  static constexpr int RANGE_LIGHT = 460;
  static constexpr int RANGE_MP = 820;
  static constexpr int RANGE_CMK = 540;
  static constexpr int RANGE_CMP = 780;
  static constexpr int RANGE_DP = 400;
  static constexpr int HISTORY = 40;
  static constexpr int SUPER_RANGE = 520;
  static constexpr int JUMP_SIGHT = 650;

  explicit AiInput(std::uint64_t seed = 1) : draws_(std::make_unique<SeededDraws>(seed)) {}
  explicit AiInput(std::unique_ptr<AiDraws> draws) : draws_(std::move(draws)) {}

  const Fighter* opponent = nullptr;
  // The fight's projectiles, for the opponent's; none when null.
  const std::vector<Projectile>* projectiles = nullptr;
  Level level = Level::NORMAL;
  const AiProfile* profile = &ai_profiles::for_key("korbelam");
  int range_light = RANGE_LIGHT, range_mp = RANGE_MP, range_cmk = RANGE_CMK, range_cmp = RANGE_CMP;

  void set_character(std::string_view key, const Fighter& me);
  // The word for this tick of `me`; call it only on ticks the fighter steps.
  InputWord poll(const Fighter& me);

  // The plans: a motion replaces the queue, the others append to it.
  void plan_motion(std::string_view motion, int button);
  void plan_button(int button, bool crouching = false);
  void plan_walk(int dirs, int ticks);
  void plan_wait(int ticks) { plan_walk(0, ticks); }
  void plan_jump(bool forward);

  // For the tests and the developer readout.
  const PlanQueue& queue() const { return queue_; }
  int think_left() const { return think_left_; }
  bool guarding() const { return guarding_; }
  bool guard_low() const { return guard_low_; }
  const OpponentSnapshot& last_view() const { return seen_[static_cast<std::size_t>(view_at_)]; }

 private:
  // Written in place: built on the stack field by field and then copied, it stalls the copy.
  void snapshot(const Fighter& me, const Fighter& o, OpponentSnapshot& s) const;
  AiId threat_of(const OpponentSnapshot& v, int distance) const;
  void emit(const PlanEntry& e);
  bool try_super(const Fighter& me, int distance);
  bool try_extra(int distance);
  void neutral(const Fighter& me, int distance);
  std::unique_ptr<AiDraws> draws_;
  // The last HISTORY snapshots, a ring: seen_next_ is where the next one goes.
  std::array<OpponentSnapshot, HISTORY> seen_{};
  int seen_count_ = 0, seen_next_ = 0;
  PlanQueue queue_;
  // Where in the ring the last poll looked: it stays there for HISTORY − reaction more polls.
  int view_at_ = 0;
  AiId threat_id_, anti_air_id_, punish_id_;
  bool guarding_ = false;
  bool guard_low_ = false;
  int think_left_ = 0;
  int owner_facing_ = 1;
  InputWord word_ = 0;
};

// Whether side `s` will be stepped, and so must be polled, on the match's next tick: a fighter
// held by the other side's super freeze is not (when both freeze, side 2's freeze wins).
bool polled_next_tick(const FightMatch& match, int s);

}  // namespace game::fight
