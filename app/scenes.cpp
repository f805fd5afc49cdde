/*
 * Fills the scene registry and picks the scene to open. register_scenes() must run before
 * first_scene(), which accepts a path only if the registry knows it or falls back to the main
 * menu's. The boot flow also gets a callback here that decides on the account screens.
 */
#include "app/scenes.h"

#include <memory>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/os/os.h"
#include "game/dev/audio_demo.h"
#include "game/dev/core_demo.h"
#include "game/dev/gui_demo.h"
#include "game/dev/render_demo.h"
#include "game/dev/stage_demo.h"
#include "game/core/scene_paths.h"
#include "game/fight/fight_scene.h"
#include "game/frontend/boot_flow.h"
#include "game/frontend/character_select.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/options_menu.h"
#include "game/frontend/stage_select.h"
#include "game/frontend/vs_screen.h"
#include "game/lore/lore_atlas.h"
#include "game/lore/lore_menu.h"
#include "game/online/account_client.h"
#include "game/online/login_screen.h"
#include "game/online/profile_screen.h"
#include "game/online/online_lobby.h"
#include "game/online/online_play.h"
#include "game/shop/shop_menu.h"

namespace app {

void register_scenes() {
  game::RenderDemo::register_scene();
  game::AudioDemo::register_scene();
  game::GuiDemo::register_scene();
  game::CoreDemo::register_scene();
  game::LoreAtlas::register_scene();
  game::StageDemo::register_scene();
  game::LoreMenu::register_scene();
  game::ShopMenu::register_scene();
  game::OptionsMenu::register_scene();
  game::CharacterSelect::register_scene();
  game::MainMenu::register_scene();
  game::StageSelect::register_scene();
  game::VsScreen::register_scene();
  game::fight::FightScene::register_scene();
  game::LoginScreen::register_scene();
  game::ProfileScreen::register_scene();
  game::BootFlow::register_scene();
  // Until the sign-in was passed and a profile saved, the boot leads to the account screens.
  game::BootFlow::account_route = [] {
    // Evaluated when the boot flow calls it, so it sees the shared account as it is at that
    // moment, not at registration.
    return game::boot_account_route(game::OnlineAccount::shared(), eng::os::has_arg("--login"));
  };
  game::online::install_online_play();
  game::online::OnlineLobby::register_scene();
  // The check leaves an entry already registered under this path in place.
  if (!eng::SceneRegistry::has("scenes/empty"))
    eng::SceneRegistry::add("scenes/empty", [] { return std::make_unique<eng::Node>("Empty"); });
}

const char* first_scene() {
  // Static, because the returned pointer must stay valid after the call; a second call with a
  // known --scene= rewrites it.
  static std::string chosen;
  if (auto s = eng::os::arg_value("--scene=")) {
    if (eng::SceneRegistry::has(*s)) {
      chosen = *s;
      return chosen.c_str();
    }
    // An unknown path is only logged, and the choice falls through to the boot scene.
    eng::log_error("boot", "scène inconnue : " + *s);
  }
  if (eng::SceneRegistry::has(scene_path::BOOT_FLOW)) return scene_path::BOOT_FLOW;
  return game::MainMenu::PATH;
}

}  // namespace app
