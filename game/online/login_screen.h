#pragma once
// The sign-in screen, shown once before the first profile: "CONTINUER AVEC GOOGLE" links a
// Google account through the game server (the system browser, then polling), "JOUER EN INVITÉ"
// goes on with the device account. Either way the sign-in is marked as seen and the player goes
// to the first-run profile screen, or to the main menu once a profile exists. Everything is drawn
// in one pass that records the rectangles the pointer is tested against; while it is shown the
// canvas grows to the window's shape.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/rng.h"
#include "engine/core/task.h"
#include "engine/render/color.h"
#include "engine/render/math2d.h"
#include "engine/render/node2d.h"
#include "engine/render/texture.h"
#include "game/core/palette.h"
#include "game/core/scene_paths.h"

namespace game {

class OnlineAccount;

class LoginScreen : public eng::Node2D {
 public:
  static constexpr const char* PATH = scene_path::LOGIN;
  static constexpr const char* PROFILE = scene_path::PROFILE;
  static constexpr const char* MAIN_MENU = scene_path::MAIN_MENU;
  static constexpr const char* LOGO = "assets/ui/menu/logo";
  static constexpr double INPUT_DELAY = 0.9;
  static constexpr double BG_HOLD = 6.0;
  static constexpr double BG_FADE = 1.4;
  static constexpr double POLL_EVERY = 2.0;
  static constexpr int MAX_POLLS = 150;
  static constexpr int EMBERS = 70;
  static constexpr eng::Color GOLD = game::palette::GOLD;
  static constexpr eng::Color GOLD_HI = game::palette::GOLD_HI;
  static constexpr eng::Color NIGHT = game::palette::NIGHT;

  static constexpr const char* GOOGLE_LABEL = "CONTINUER AVEC GOOGLE";
  static constexpr const char* GUEST_LABEL = "JOUER EN INVITÉ";
  static constexpr const char* CANCEL_LABEL = "ANNULER";
  static constexpr const char* TAGLINE = "Les légendes d'Afrique entrent dans l'arène";
  static constexpr const char* SOON = "Facebook et Apple arrivent bientôt";
  static constexpr const char* OPENING = "Ouverture de Google…";
  static constexpr const char* NO_SERVER = "Pas de connexion au serveur. Joue en invité pour l'instant.";
  static constexpr const char* IMPOSSIBLE = "Connexion Google impossible.";
  static constexpr const char* IN_BROWSER = "Connecte-toi à Google dans ton navigateur, puis reviens ici.";
  static constexpr const char* REFUSED = "Connexion Google annulée ou refusée.";

  struct Background {
    const char* art;
    float focus_x;
  };
  static const std::array<Background, 5> BACKGROUNDS;

  struct Ember {
    float x, y, speed, radius, phase;
  };

  LoginScreen();
  ~LoginScreen() override;
  static void register_scene();

  double time = 0;
  int selection = 0;  // 0 Google, 1 guest
  bool waiting = false;
  bool busy = false;
  std::string status;
  bool gone = false;
  // Hit list of the last draw pass, in visible units; the cancel rectangle is empty while not
  // waiting.
  std::array<eng::Rect2, 2> buttons{};
  eng::Rect2 cancel_rect;
  // Polls sent by each attempt (attempts count from 1).
  std::map<int, int> polls_by_attempt;

  const std::vector<Ember>& embers() const { return _embers; }
  eng::Vec2 visible_size() const;

  void choose();
  void finish();
  void cancel_wait();

  void enter_tree() override;
  void exit_tree() override;
  void process(double delta) override;
  void input(eng::InputEvent& e) override;
  void draw(eng::Canvas& canvas) override;

 private:
  eng::Task<void> google_sign_in(int attempt);
  void pointer(eng::Vec2 p, bool press);
  bool accepts_input() const { return time >= INPUT_DELAY && !gone; }
  void sound(const char* name) const;
  eng::Vec2 visible_origin() const;
  eng::TexturePtr art(const std::string& path);
  void draw_background(eng::Canvas& c, eng::Vec2 size);
  void draw_logo(eng::Canvas& c, eng::Vec2 size, float k);
  void draw_buttons(eng::Canvas& c, eng::Vec2 size, float k);
  void text(eng::Canvas& c, eng::Vec2 p, const std::string& s, float size, eng::Color col) const;

  int _attempt = 0;
  eng::Rng _rng{11};
  std::vector<Ember> _embers;
  std::map<int, bool> _pad_a, _pad_b;
  std::map<std::string, eng::TexturePtr> _art;
  bool _expanded = false;
};

// Where the boot sends the player once the content is in place: the sign-in while it was never
// passed or when `login_asked` ("--login"), then the profile screen in first-run mode (its flag
// set here) while no profile was saved, else the main menu.
std::string boot_account_route(OnlineAccount& account, bool login_asked);

// The four-colour "G" on a 48-unit view box, drawn centred at `center` `size` units wide.
void draw_google_mark(eng::Canvas& canvas, eng::Vec2 center, float size);

}  // namespace game
