#pragma once
// The lobby's account: the game's account client, with its sign-in and rooms run as tasks of the
// scene tree the lobby lives in.
#include "game/online/account_client.h"
#include "game/online/lobby.h"

namespace game::online {

class ClientLobbyAccount : public LobbyAccount {
 public:
  ClientLobbyAccount(OnlineAccount& account, eng::SceneTree& tree) : account_(account), tree_(tree) {}

  void login(std::function<void(const std::string&)> done) override;
  void create_room(std::function<void(const Room&)> done) override;
  std::string queue_url() const override { return account_.queue_url(); }
  std::string room_url(const std::string& code) const override { return account_.room_url(code); }
  std::string token() const override { return account_.token; }
  // Forgotten in memory only: the file keeps it until the next sign-in saves a new one.
  void clear_token() override { account_.token.clear(); }
  bool has_profile() const override { return account_.has_profile(); }
  std::string profile_name() const override { return account_.player_name(); }
  long long profile_avatar() const override { return account_.player_avatar(); }

 private:
  OnlineAccount& account_;
  eng::SceneTree& tree_;
};

}  // namespace game::online
