#pragma once
// The main menu: seven cards in two rows (the three match modes, lore, shop, options, quit),
// the LOCAL / EN LIGNE choice behind VS, and the profile badge. Everything is drawn in one pass
// that also records the shapes the pointer is tested against, so a card can only be hit where
// it is actually drawn. While the menu is shown the canvas grows to the window's shape.
#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/rng.h"
#include "engine/render/color.h"
#include "engine/render/math2d.h"
#include "engine/render/node2d.h"
#include "engine/render/texture.h"
#include "game/core/palette.h"
#include "game/core/scene_paths.h"

namespace eng {
class Canvas;
class SceneTree;
}  // namespace eng

namespace game {

struct MenuItem {
  const char* title;
  const char* desc;
  int action;  // a GameSettings::Mode value, or -1 quit, -2 lore, -3 options, -4 shop
  const char* art;
  float focus_x;
  eng::Color accent;
  float focus_y = 0.4f;
};

struct MenuChoice {
  const char* title;
  const char* desc;
  const char* art;
};

struct MenuBackground {
  const char* art;
  float focus_x;
};

class MainMenu : public eng::Node2D {
 public:
  static constexpr const char* PATH = scene_path::MAIN_MENU;
  static constexpr const char* CHARACTER_SELECT = scene_path::CHARACTER_SELECT;
  static constexpr const char* ONLINE_LOBBY = scene_path::ONLINE_LOBBY;
  static constexpr const char* LORE_ATLAS = scene_path::LORE_ATLAS;
  static constexpr const char* OPTIONS = scene_path::OPTIONS;
  static constexpr const char* SHOP = scene_path::SHOP;
  static constexpr const char* PROFILE = scene_path::PROFILE;
  static constexpr const char* LOGO = "assets/ui/menu/logo";
  static constexpr double PRESS_TIME = 0.22;
  static constexpr double NOTE_TIME = 5.0;
  static constexpr double BG_HOLD = 7.0;
  static constexpr double BG_FADE = 1.4;
  static constexpr std::size_t MAX_SPARKS = 220;
  static constexpr int EMBERS = 60;
  static constexpr eng::Color GOLD = game::palette::GOLD;
  static constexpr eng::Color GOLD_HI = game::palette::GOLD_HI;
  static constexpr eng::Color NIGHT = game::palette::NIGHT;
  static constexpr eng::Color DIM{0.8f, 0.8f, 0.85f};
  static constexpr const char* HINT = "Flèches ou 1 clic : choisir      Entrée / U / Start / 2e clic : entrer";
  static constexpr const char* NO_PROFILE = "CRÉER MON PROFIL";
  static constexpr const char* SOON = "Cet écran arrive bientôt.";

  static const std::array<MenuItem, 7> ITEMS;
  static const std::array<MenuChoice, 2> VS_CHOICES;
  static const std::array<MenuBackground, 5> BACKGROUNDS;

  struct Ember {
    float x, y, v, r, ph;
  };
  struct Spark {
    eng::Vec2 p, v;
    eng::Color col;
    float life, max, r;
  };
  // The slideshow at a time: current art, next art and the next one's opacity (0 when none).
  struct SlideState {
    int current = 0;
    int next = 1;
    double next_alpha = 0;
    double progress = 0;
    long long cycle = 0;
  };

  MainMenu();
  ~MainMenu() override;
  static void register_scene();

  // Row sizes for n cards: the top row takes the odd one.
  static std::array<int, 2> _row_sizes(int n);
  static int _vertical(int from, bool down);
  static SlideState slide_at(double t);
  // Words added to a line while it fits; a word too wide stays alone on its line.
  static std::vector<std::string> _wrap(const std::string& text, float limit,
                                        const std::function<float(const std::string&)>& width);
  // A title's size, shrunk by 2 while too wide and above 24.
  static float fit_title(float size, float limit, const std::function<float(float)>& width_at);
  // A card's description wrapped to `limit`, its size lowered a point at a time to `min_size`
  // while it takes more than two lines.
  static std::vector<std::string> fit_desc(const std::string& text, float limit, float& size, float min_size,
                                           const std::function<float(const std::string&, float)>& width_at);
  // The screen a card's action opens, or nullptr when it opens none.
  static const char* target(int action);

  int cursor = 0;
  bool _sub = false;
  int _sub_sel = 0;
  double _sub_t = 0;
  double _press = 0;
  int _hover = -1;
  bool _badge_hover = false;
  std::string _note;
  double _note_t = 0;
  double _t = 0;
  std::array<float, 7> _sel{};
  std::array<float, 7> _flash{};
  float _shake = 0;
  bool _mobile = false;

  // Hit shapes of the last draw pass, in visible units (0, 0 at the visible top-left).
  std::array<std::vector<eng::Vec2>, 7> _cards;
  eng::Rect2 _badge;
  std::array<std::vector<eng::Vec2>, 2> _sub_panels;
  eng::Rect2 _sub_back, _sub_close;

  const std::vector<Spark>& sparks() const { return _sparks; }
  const std::vector<Ember>& embers() const { return _embers; }
  // The visible size (the canvas grown to the window's shape while the menu is shown).
  eng::Vec2 visible_size() const;
  eng::Rect2 logo_rect() const;
  eng::Rect2 card_rect(int i) const;  // layout rectangle, before the drawing's effects

  void _select(int i);
  void _confirm();
  // True (and a short note instead of the confirm) when `path` is a screen this build lacks.
  bool _refuse_missing(const char* path);
  void _validate();
  void _start_mode();
  void _sub_choose(int i);
  void _open_profile();
  void _spawn(eng::Vec2 p, eng::Vec2 v, eng::Color col, float life);

  void enter_tree() override;
  void exit_tree() override;
  void process(double delta) override;
  void input(eng::InputEvent& e) override;
  void draw(eng::Canvas& canvas) override;

 private:
  void animate(double delta);
  void pointer(eng::Vec2 p, bool press);
  bool go(const std::string& path);
  void sound(const char* name) const;
  bool card_drawn(int i) const { return !_cards[static_cast<std::size_t>(i)].empty(); }
  eng::Vec2 card_center(int i) const;
  eng::Vec2 visible_origin() const;

  void _text(eng::Canvas& c, eng::Vec2 p, const std::string& s, float size, eng::Color col, bool centred) const;
  void _draw_cover(eng::Canvas& c, const eng::TexturePtr& tex, const std::array<eng::Vec2, 4>& quad, float zoom,
                   float center_x, float focus_y, eng::Color tint) const;
  void _draw_runner(eng::Canvas& c, const std::array<eng::Vec2, 4>& quad, float a) const;
  void draw_background(eng::Canvas& c, eng::Vec2 size);
  void draw_logo(eng::Canvas& c);
  void draw_badge(eng::Canvas& c, eng::Vec2 size);
  void _draw_card(eng::Canvas& c, int i);
  void _draw_sub(eng::Canvas& c, eng::Vec2 size);
  eng::TexturePtr art(const std::string& path);

  eng::Rng _rng{7};
  std::vector<Ember> _embers;
  std::vector<Spark> _sparks;
  std::map<int, bool> _joy_just;  // Start button state per pad
  std::map<std::string, eng::TexturePtr> _art;
  bool _expanded = false;
  bool _left = false;  // a scene change was asked for
};

}  // namespace game
