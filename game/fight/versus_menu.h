#pragma once
// The end of a local versus match: keeps the referee in its match-end phase and, a moment after
// the match has ended, opens the choice menu with the result and the ways to go on (the same
// fight again, another stage, other fighters, the main menu).
#include <array>
#include <string>
#include <utility>

#include "engine/render/canvas_layer.h"
#include "game/core/scene_paths.h"
#include "game/fight/sim/fight_match.h"

namespace game::fight {

class OverlayMenu;

class VersusMenu : public eng::CanvasLayer {
 public:
  static constexpr double AFTER_MATCH = 4.5;
  static constexpr const char* TITLE = "FIN DU COMBAT";
  static constexpr const char* TOUCH_MENU_GROUP = "touch_menu";
  static constexpr const char* STAGE_SELECT = scene_path::STAGE_SELECT;
  static constexpr const char* CHARACTER_SELECT = scene_path::CHARACTER_SELECT;
  static constexpr const char* MAIN_MENU = scene_path::MAIN_MENU;
  // Label and explanation of each item, in order.
  static constexpr std::array<std::pair<const char*, const char*>, 4> ITEMS{{
      {"REJOUER", "Même combat, mêmes personnages, même décor."},
      {"CHOISIR LE DÉCOR", "Garder les combattants, changer d'arène."},
      {"CHOISIR LES PERSONNAGES", "Retourner à l'écran de sélection."},
      {"MENU PRINCIPAL", "Quitter le combat."},
  }};

  VersusMenu();

  // Called by the fight scene right after adding the overlay.
  void setup(FightMatch& fight);

  // Where item `index` leads; the replay goes through the VS screen as a whole new fight.
  static std::string destination(int index);
  // "<name> gagne le combat", "2  –  1", "<name>  contre  <name>".
  std::string winner_text() const;
  std::string score_text() const;
  std::string fighters_text() const;

  void process(double delta) override;

  double wait() const { return wait_; }
  OverlayMenu* menu() const { return menu_; }

 private:
  void open_end_menu();
  void on_chosen(int index);

  FightMatch* fight_ = nullptr;
  double wait_ = -1;
  OverlayMenu* menu_ = nullptr;
};

}  // namespace game::fight
