#pragma once
// The arcade ladder over an arcade fight: the run's progress at the top of the screen, and after
// each match the next step (the next fight, a continue offer, the game over or the ending). The
// run itself lives in the match configuration, which outlives every fight scene.
#include <array>
#include <string>
#include <vector>

#include "engine/core/trackable.h"
#include "engine/render/canvas.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/texture.h"
#include "game/core/scene_paths.h"
#include "game/fight/sim/ai_input.h"
#include "game/fight/sim/fight_match.h"

namespace eng {
class Node2D;
}

namespace game::fight {

class ArcadeMode : public eng::CanvasLayer {
 public:
  enum class Screen { FIGHT, CONTINUE, GAME_OVER, ENDING };

  static constexpr std::array<Level, 4> LEVELS{Level::NORMAL, Level::HARD, Level::HARD, Level::EXPERT};
  static constexpr double AFTER_MATCH = 4.5;
  static constexpr double CONTINUE_TIME = 10.0;
  static constexpr double GAME_OVER_TIME = 3.0;
  static constexpr double END_TIME = 30.0;
  static constexpr double ENDING_GUARD = 1.5;
  static constexpr const char* MENU_SCENE = scene_path::MAIN_MENU;
  // The physical main Enter key (not the keypad's).
  static constexpr int ENTER_SCANCODE = 40;
  static constexpr float MARKER_GAP = 64;
  static constexpr eng::Rect2 CARD{340, 240, 1240, 600};
  static constexpr float PORTRAIT_HEIGHT = 560;
  static constexpr float ENDING_TEXT_SHIFT = 190;

  static constexpr const char* CONTINUE_TITLE = "CONTINUER ?";
  static constexpr const char* CONTINUE_HINT = "Appuie sur un bouton, ou touche l'écran, pour rejouer ce combat";
  static constexpr const char* GAME_OVER_TITLE = "GAME OVER";
  static constexpr const char* GAME_OVER_BACK = "Retour au menu…";
  static constexpr const char* ENDING_TITLE = "ARCADE TERMINÉ";
  static constexpr const char* ENDING_THANKS = "Merci d'avoir joué la bêta !";
  static constexpr const char* ENDING_MODES = "Vous pouvez tester les autres modes dans VS.";
  static constexpr const char* ENDING_HINT = "Appuie sur un bouton pour revenir au menu";

  ArcadeMode();

  // The computer's level and the opponent's palette for the fight at the current stage.
  static Level opponent_level();
  static int opponent_palette();
  // The folder of player 1's fighter under assets/characters.
  static std::string portrait_folder();
  static std::string fallen_line(int stage);  // "Tu es tombé au combat 3 sur 4"
  static std::string beaten_line();           // "Tu as vaincu les 4 adversaires !"

  // Called by the fight scene right after adding the overlay.
  void setup(FightMatch& fight, const Fighter& p1);

  void process(double delta) override;
  void input(eng::InputEvent& event) override;

  Screen screen() const { return screen_; }
  double wait() const { return wait_; }
  double countdown() const { return countdown_; }
  bool p1_won() const { return p1_won_; }
  bool tap_pending() const { return tap_pending_; }
  const eng::TexturePtr& portrait() const { return portrait_; }

 private:
  int rounds_ = 2;  // the fight's rounds to win, for the HUD's top edge
  void ladder_step();
  void run_screen(double delta);
  bool press_test();
  void leave(const std::string& scene);
  void draw(eng::Canvas& c);
  void draw_markers(eng::Canvas& c, eng::Vec2 center) const;
  void draw_continue(eng::Canvas& c);
  void draw_game_over(eng::Canvas& c);
  void draw_ending(eng::Canvas& c);

  const Fighter* p1_ = nullptr;
  Screen screen_ = Screen::FIGHT;
  double wait_ = -1;
  double countdown_ = 0;
  bool p1_won_ = false;
  bool tap_pending_ = false;
  bool left_ = false;
  eng::TexturePtr portrait_;
  eng::Node2D* surface_ = nullptr;
};

}  // namespace game::fight
