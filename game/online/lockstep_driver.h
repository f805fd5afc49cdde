#pragma once
// The online fight in lockstep: each fixed tick is stepped only once both players' inputs for
// it are known. The local input is sent `delay` ticks ahead (the last 12 ticks in every packet,
// so a lost one is made good by the next), the peer's is waited for, and every 60 ticks both
// sides compare the simulation's fingerprint. A mismatch is shown, never corrected.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/trackable.h"
#include "game/fight/fight_controllers.h"

namespace game::online {

class NetLink;

class LockstepDriver : public fight::NetDriverApi, public eng::Trackable {
 public:
  static constexpr int REDUNDANCY = 12;
  static constexpr int CHECK_EVERY = 60;
  static constexpr int STALL_LIMIT = 60 * 8;
  static constexpr int STALL_NOTICE = 20;
  static constexpr std::int64_t KEEP_BEHIND = 24;
  static constexpr const char* LOST = "CONNEXION PERDUE AVEC L'ADVERSAIRE";
  static constexpr const char* PEER_LEFT = "TON ADVERSAIRE A QUITTÉ LE COMBAT";

  // The local player's held word now (player 1's controls, whichever side is local).
  explicit LockstepDriver(NetLink* link, std::function<fight::InputWord()> sample = {});
  ~LockstepDriver() override;

  void setup(int local_side, fight::FightMatch& fight) override;
  fight::InputWord bits_for(int side) const override { return current_[side == 1 ? 1 : 0]; }
  bool desynced() const override { return desynced_; }
  std::unique_ptr<eng::Node> make_overlay() override;
  void set_local_sample(std::function<fight::InputWord()> sample) override;

  bool gate();
  // The player quits: the link closes and online play ends.
  void quit();
  // Stops the fight for good with a reason shown to the player (only the first counts).
  void break_off(const std::string& reason);

  int delay() const { return delay_; }
  int side() const { return side_; }
  std::int64_t tick() const { return tick_; }
  int stall_count() const { return stall_; }
  // Ticks held for the peer's inputs over the whole fight.
  std::int64_t held_total() const { return held_total_; }
  bool left() const override { return left_; }
  const std::string& status() const { return status_; }
  const std::string& break_reason() const { return reason_; }
  // The link, or null once it is gone.
  NetLink* link() const;
  const std::map<std::int64_t, fight::InputWord>& local_inputs() const { return local_; }
  // How many fingerprints were taken (each check tick once).
  int checks_taken() const { return checks_taken_; }

  // Told once when the fight is broken off, with the reason.
  std::function<void(const std::string&)> on_break_off;

 private:
  NetLink* link_ = nullptr;
  std::weak_ptr<eng::TrackState> link_alive_;
  std::function<fight::InputWord()> sample_;
  fight::FightMatch* fight_ = nullptr;
  int delay_ = 3;
  int side_ = 0;
  std::int64_t tick_ = 0;
  std::map<std::int64_t, fight::InputWord> local_;
  std::map<std::int64_t, std::int64_t> checks_;
  std::int64_t last_fingerprint_ = 0;
  int checks_taken_ = 0;
  int compared_ = 0;
  fight::InputWord current_[2] = {0, 0};
  int stall_ = 0;
  std::int64_t held_total_ = 0;
  int last_rtt_ms_ = 0;
  bool left_ = false;
  bool desynced_ = false;
  std::string status_;
  std::string reason_;
};

}  // namespace game::online
