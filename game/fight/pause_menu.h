#pragma once
// The in-fight menu of arcade and local versus fights: Escape opens it over the running fight
// and pauses the game. From it the player resumes, reads the move list of the fighters on
// screen, looks up the controls, opens the options, restarts the fight or leaves it. Built once
// when it enters the scene, hidden until it opens, refreshed at each opening.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/canvas_layer.h"
#include "game/combat/attack_data.h"
#include "game/core/scene_paths.h"
#include "game/fight/options_over_fight.h"

namespace eng {
class Button;
class Control;
class Label;
class ScrollContainer;
}  // namespace eng

namespace game::fight {

class FightMatch;
class Fighter;
struct FighterContent;

class PauseMenu : public eng::CanvasLayer {
 public:
  static constexpr int LAYER = 5;
  static constexpr int OPTIONS_LAYER = OptionsOverFight::LAYER;
  static constexpr float SCROLL_STEP = 26;
  static constexpr const char* ART = "assets/ui/menu/art_night";
  static constexpr const char* SELECT_SCENE = scene_path::CHARACTER_SELECT;
  static constexpr const char* MENU_SCENE = scene_path::MAIN_MENU;
  static constexpr const char* ROW_TOOLTIP =
      "Démarrage / actif / retour (en ticks de 1/60 s), avantage si le coup touche ou est gardé.";

  struct Item {
    const char* label;
    const char* explanation;
  };
  static const std::array<Item, 7> ITEMS;
  static const std::array<std::pair<char, const char*>, 9> ARROWS;
  static const std::array<const char*, 6> TIPS;

  enum class View { NONE, MOVES, CONTROLS };

  PauseMenu();
  ~PauseMenu() override;

  // Keeps the referee; called once by the fight scene after adding the menu.
  void setup(FightMatch& f) { fight_ = &f; }

  // The move list's texts, as pure rules.
  static std::string button_label(std::string_view button);  // "lp" -> "Poing léger"
  // The buttons ("lp" .. "hk", in that order) a move of one of the fighters is bound to, the
  // throw's two included; all six when there is no fighter.
  static std::vector<std::string> buttons_used(const std::vector<const FighterContent*>& fighters);
  static std::string command_of(const AttackData& a);
  static std::string damage_line(const AttackData& a);
  static std::string frames_line(const AttackData& a);
  static std::string hit_line(const AttackData& a);
  static std::string block_line(const AttackData& a);
  static eng::Color hit_color(int on_hit);
  static eng::Color block_color(int on_block);
  struct MoveGroup {
    const char* heading;
    std::vector<const AttackData*> moves;
  };
  // The non-empty groups of a fighter's list, in display order.
  static std::vector<MoveGroup> move_groups(const FighterContent& c);

  void open_menu();
  void close_menu();
  void choose(int i);

  bool is_open() const { return open_; }
  int selection() const { return selection_; }
  int tip_index() const { return tip_; }
  View view() const { return view_; }
  bool options_open() const { return options_.showing(); }
  // The options screen is open or has just left: the menu takes no input of its own.
  bool ignoring_input() const { return options_.blocking(); }
  eng::Button* item_button(int i) const;
  eng::Button* close_button() const { return close_; }
  eng::Control* page() const { return page_; }
  eng::Label* explanation_heading() const { return explain_heading_; }
  eng::Label* explanation_text() const { return explain_text_; }
  eng::Label* recap() const { return recap_; }
  eng::Label* tip_label() const { return tip_label_; }
  // The open view's page, scroll area, back button, fighter tabs and list (nullptr when none).
  eng::Control* view_page() const { return view_page_; }
  eng::ScrollContainer* view_scroll() const { return view_scroll_; }
  eng::Button* view_back() const { return view_back_; }
  const std::vector<eng::Button*>& tabs() const { return tabs_; }
  eng::Control* move_list() const { return list_; }
  std::string recap_text() const;

  void enter_tree() override;
  void process(double delta) override;
  void unhandled_input(eng::InputEvent& e) override;

 private:
  void build();
  void select(int i, bool sound);
  void highlight();
  void leave_to(const std::string& path);
  void restart();
  void open_options();
  void open_view(View v);
  void close_view();
  eng::Control* make_view(const std::string& title);
  eng::ScrollContainer* add_scroll(eng::Control* under);
  void build_controls(eng::Control* into);
  void show_fighter(const Fighter* f);
  void view_input();

  FightMatch* fight_ = nullptr;
  bool built_ = false;
  bool open_ = false;
  int selection_ = 0;
  int tip_ = 0;
  View view_ = View::NONE;
  OptionsOverFight options_;

  eng::Control* page_ = nullptr;
  eng::Button* close_ = nullptr;
  std::vector<eng::Button*> buttons_;
  eng::Label* explain_heading_ = nullptr;
  eng::Label* explain_text_ = nullptr;
  eng::Label* recap_ = nullptr;
  eng::Label* tip_label_ = nullptr;
  eng::Control* view_page_ = nullptr;
  eng::ScrollContainer* view_scroll_ = nullptr;
  eng::Button* view_back_ = nullptr;
  std::vector<eng::Button*> tabs_;
  eng::Control* list_ = nullptr;
};

}  // namespace game::fight
