#include "game/online/lockstep_driver.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/net/enet_link.h"
#include "game/core/game_settings.h"
#include "game/fight/sim/input_bits.h"
#include "game/online/net_link.h"
#include "game/online/online_fight_overlay.h"

namespace game::online {

// A local peer that dies must be reported by the link (it left) before the fight gives up on it
// (lost), with room for a loaded machine's slow frames.
static_assert(eng::net::EnetLink::TIMEOUT_MAX_MS + 2000 <= LockstepDriver::STALL_LIMIT * 1000 / 60);

namespace {
fight::InputWord sample_p1() {
  eng::Input* in = eng::Input::current();
  if (!in) return 0;
  fight::InputWord w = 0;
  for (int i = 0; i < fight::input::COUNT; ++i) {
    const std::string a(fight::input::ACTIONS[static_cast<std::size_t>(i)]);
    if (in->exists(a) && in->is_action_pressed(a)) w |= 1u << i;
  }
  return w;
}
}  // namespace

LockstepDriver::LockstepDriver(NetLink* link, std::function<fight::InputWord()> sample)
    : link_(link), sample_(sample ? std::move(sample) : std::function<fight::InputWord()>(sample_p1)) {
  if (link_) link_alive_ = link_->track_token();
}

LockstepDriver::~LockstepDriver() {
  if (NetLink* l = link()) l->base_tick = 0;
  // One line per fight, for whoever watches the logs or measures a link (tools/net_soak.sh).
  if (fight_) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "VS en ligne : combat fini, %lld ticks, %lld retenus, %d contrôles, ping %d ms, %s",
                  static_cast<long long>(tick_), static_cast<long long>(held_total_), checks_taken_, last_rtt_ms_,
                  desynced_ ? "désynchronisé" : "synchronisé");
    eng::log_line("net", buf);
    // The fight scene left while waiting: the other copy had gone first (the end of a match
    // reaches both sides' scene changes a frame or two apart). Told apart from stalls in play.
    if (stall_ > 0 && !left_) {
      std::snprintf(buf, sizeof buf, "VS en ligne : %d ticks retenus à la sortie du combat", stall_);
      eng::log_line("net", buf);
    }
  }
}

void LockstepDriver::set_local_sample(std::function<fight::InputWord()> sample) {
  if (sample) sample_ = std::move(sample);
}

NetLink* LockstepDriver::link() const {
  if (!link_ || !eng::token_alive(link_alive_) || link_->closed()) return nullptr;
  return link_;
}

void LockstepDriver::setup(int local_side, fight::FightMatch& fight) {
  fight_ = &fight;
  side_ = local_side == 1 ? 1 : 0;
  delay_ = std::clamp(NetLink::agreed_delay, NetLink::MIN_DELAY, NetLink::MAX_DELAY);
  tick_ = 0;
  // The first `delay` ticks are known on both sides before anything has travelled.
  for (int t = 0; t < delay_; ++t) local_[t] = 0;
  if (NetLink* l = link()) {
    for (int t = 0; t < delay_; ++t) l->remote_inputs[t] = 0;
    l->base_tick = 0;
    // Dies with this driver, while the link lives on.
    l->disconnected.connect(this, [this] { break_off(PEER_LEFT); });
  }
  fight.net_gate = [this] { return gate(); };
  // A peer lost before the fight began (on the VS screen, where nobody listens to the link) is
  // told once and only then: the fight would otherwise wait out the stall limit for inputs that
  // never come, and blame the connection.
  if (NetLink* l = link(); l && !l->linked) break_off(PEER_LEFT);
}

bool LockstepDriver::gate() {
  NetLink* l = link();
  if (left_ || !l || !fight_) return false;
  l->poll();
  if (left_ || !(l = link())) return false;
  if (!started_ && !start_together(*l)) {
    ++start_wait_;
    if (++stall_ > stall_limit()) break_off(LOST);
    return false;
  }

  // The state after `tick_` stepped ticks, fingerprinted once per check tick.
  if (tick_ > 0 && tick_ % CHECK_EVERY == 0 && last_fingerprint_ != tick_) {
    last_fingerprint_ = tick_;
    const auto value = static_cast<std::int64_t>(fight_->checksum());
    checks_[tick_] = value;
    ++checks_taken_;
    l->send_check(tick_, value);
  }
  for (auto it = checks_.begin(); it != checks_.end();) {
    auto r = l->remote_checks.find(it->first);
    if (r == l->remote_checks.end()) {
      ++it;
      continue;
    }
    if (r->second != it->second) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "DÉSYNCHRONISÉ (tick %lld)", static_cast<long long>(it->first));
      status_ = buf;
      desynced_ = true;
      std::snprintf(buf, sizeof buf, "VS en ligne : empreintes différentes au tick %lld",
                    static_cast<long long>(it->first));
      eng::log_line("net", buf);
    }
    // The first comparison tells a watcher that both sides are stepping the same fight.
    if (++compared_ == 1) {
      char buf[80];
      std::snprintf(buf, sizeof buf, "VS en ligne : premières empreintes comparées (tick %lld)",
                    static_cast<long long>(it->first));
      eng::log_line("net", buf);
    }
    l->remote_checks.erase(r);
    it = checks_.erase(it);
  }

  const std::int64_t t = tick_ + delay_;
  if (!local_.count(t)) local_[t] = sample_() & static_cast<fight::InputWord>(NetLink::INPUT_MASK);
  const std::int64_t first = std::max<std::int64_t>(0, t - REDUNDANCY + 1);
  std::vector<std::int32_t> bits;
  bits.reserve(static_cast<std::size_t>(t - first + 1));
  for (std::int64_t k = first; k <= t; ++k) {
    auto it = local_.find(k);
    bits.push_back(it == local_.end() ? 0 : static_cast<std::int32_t>(it->second));
  }
  l->send_inputs(first, bits);
  last_rtt_ms_ = static_cast<int>(l->rtt_ms);

  auto got = l->remote_inputs.find(tick_);
  if (got == l->remote_inputs.end()) {
    ++held_total_;
    if (++stall_ > stall_limit()) break_off(LOST);
    return false;
  }
  stall_ = 0;
  current_[side_] = local_[tick_];
  current_[1 - side_] = static_cast<fight::InputWord>(got->second);
  const std::int64_t floor = tick_ - KEEP_BEHIND;
  local_.erase(local_.begin(), local_.lower_bound(floor));
  l->remote_inputs.erase(l->remote_inputs.begin(), l->remote_inputs.lower_bound(floor));
  checks_.erase(checks_.begin(), checks_.lower_bound(tick_ - NetLink::CHECK_BEHIND));
  l->remote_checks.erase(l->remote_checks.begin(), l->remote_checks.lower_bound(tick_ - NetLink::CHECK_BEHIND));
  ++tick_;
  l->base_tick = tick_;
  return true;
}

// The copy that finishes loading the fight first would otherwise step its first ticks alone and
// then be held for as long as the other took to load. Until both are in, each sends the ticks
// known to both (its presence) and steps nothing. A side that sees the peer's first packet after
// it began waiting starts at once: the peer, already waiting, starts as that packet reaches it.
// A side whose peer was already waiting starts half a round trip later, when its own first packet
// reaches the peer, which then starts.
bool LockstepDriver::start_together(NetLink& l) {
  const std::int64_t now = l.now_ms();
  if (wait_from_ < 0) wait_from_ = now;
  l.send_inputs(0, std::vector<std::int32_t>(static_cast<std::size_t>(delay_), 0));
  const std::int64_t seen = l.first_input_ms();
  if (seen < 0) return false;
  if (seen <= wait_from_ && static_cast<double>(now - wait_from_) < l.rtt_ms / 2) return false;
  started_ = true;
  stall_ = 0;
  char buf[112];
  std::snprintf(buf, sizeof buf, "VS en ligne : départ après %lld ticks d'attente, retard %d, ping %d ms",
                static_cast<long long>(start_wait_), delay_, static_cast<int>(l.rtt_ms));
  eng::log_line("net", buf);
  return true;
}

std::unique_ptr<eng::Node> LockstepDriver::make_overlay() { return std::make_unique<OnlineFightOverlay>(*this); }

void LockstepDriver::quit() {
  if (left_) return;
  left_ = true;
  if (NetLink* l = link()) l->close();
  GameSettings::online = false;
}

void LockstepDriver::break_off(const std::string& reason) {
  if (left_) return;
  left_ = true;
  reason_ = reason;
  eng::log_line("net", reason);
  if (NetLink* l = link()) l->close();
  GameSettings::online = false;
  if (on_break_off) on_break_off(reason);
}

}  // namespace game::online
