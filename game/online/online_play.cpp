#include "game/online/online_play.h"

#include "game/fight/fight_scene.h"
#include "game/online/account_client.h"
#include "game/online/lockstep_driver.h"
#include "game/online/net_link.h"

namespace game::online {

namespace {
std::optional<fight::NetLinkInfo> link_info() {
  NetLink* l = NetLink::active();
  if (!l) return std::nullopt;
  return fight::NetLinkInfo{l->relay, l->room_code, NetLink::agreed_seq, NetLink::agreed_delay};
}

std::unique_ptr<fight::NetDriverApi> lockstep_driver(const fight::NetLinkInfo&) {
  NetLink* l = NetLink::active();
  if (!l) return nullptr;
  return std::make_unique<LockstepDriver>(l);
}
}  // namespace

void attach_link(fight::MatchSetup& m) {
  if (!m.online) return;
  m.net = link_info();
  if (m.net) m.net_driver = lockstep_driver;
}

fight::MatchSetup online_match_setup(std::shared_ptr<fight::ActionSource> devices) {
  fight::MatchSetup m = fight::match_setup_from_settings(std::move(devices));
  attach_link(m);
  return m;
}

void install_online_play() {
  using fight::FightScene;
  FightScene::current_link = link_info;
  FightScene::make_net_driver = lockstep_driver;
  // The end of a room's match goes to the server on the tree the link lives in; the reply is
  // not awaited (the server counts a match once, whoever reports it).
  FightScene::report_result = [](const std::string& code, int seq, int winner) {
    NetLink* l = NetLink::active();
    if (!l || !l->tree()) return;
    (void)OnlineAccount::shared().report_result(l->tree(), code, seq, winner);
  };
}

}  // namespace game::online
