#include "game/online/online_play.h"

#include "game/fight/fight_scene.h"
#include "game/online/lockstep_driver.h"
#include "game/online/net_link.h"

namespace game::online {

void install_online_play() {
  using fight::FightScene;
  FightScene::current_link = []() -> std::optional<fight::NetLinkInfo> {
    NetLink* l = NetLink::active();
    if (!l) return std::nullopt;
    return fight::NetLinkInfo{l->relay, l->room_code, NetLink::agreed_seq, NetLink::agreed_delay};
  };
  FightScene::make_net_driver = [](const fight::NetLinkInfo&) -> std::unique_ptr<fight::NetDriverApi> {
    NetLink* l = NetLink::active();
    if (!l) return nullptr;
    return std::make_unique<LockstepDriver>(l);
  };
}

}  // namespace game::online
