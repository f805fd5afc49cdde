#pragma once
// The online lobby screen "scenes/online_lobby": draws the lobby's state on the design canvas
// and turns player 1's pad, the keyboard (typed characters as the layout gives them) and the
// pointer into the ids of the lobby's dispatcher. Only the two cards and back answer the pad.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/render/math2d.h"
#include "engine/render/node2d.h"
#include "engine/render/texture.h"
#include "game/core/scene_paths.h"
#include "game/online/lobby.h"

namespace game::online {

class OnlineLobby : public eng::Node2D {
 public:
  static constexpr const char* PATH = scene_path::ONLINE_LOBBY;
  static constexpr float SLANT = 56;
  static constexpr const char* BACKDROP = "assets/ui/menu/art_night";
  struct Card {
    const char* title;
    const char* subtitle;
    const char* art;
    const char* id;
  };
  static const Card CARDS[2];

  // The account the lobby uses (the game's account client; tests put a fake here).
  static inline std::function<LobbyAccount*()> account;
  // The lobby's outside world for tests; the game's when unset.
  static inline std::function<void(Lobby::Env&)> adjust_env;

  OnlineLobby();
  ~OnlineLobby() override;
  static void register_scene();

  void enter_tree() override;
  void process(double delta) override;
  void input(eng::InputEvent& e) override;
  void draw(eng::Canvas& c) override;

  struct Hit {
    std::vector<eng::Vec2> poly;  // a card, or empty
    eng::Rect2 rect;
    std::string id;
  };
  // The hit list of the last draw pass, in drawing order.
  const std::vector<Hit>& hits() const { return hits_; }
  // Rebuilds the hit list without drawing (what a draw pass would make).
  void layout();
  // A pointer press at a design-canvas point: the first entry hit goes to the lobby.
  bool press_at(eng::Vec2 p);
  // The id a key or typed character gives in the current state ("" for none).
  std::string key_id(int scancode) const;
  std::string text_id(const std::string& typed) const;

  Lobby& lobby() { return *lobby_; }
  int selected() const { return sel_; }
  static std::vector<eng::Vec2> card_polygon(int i, bool selected);

 private:
  void press(const std::string& id);
  void paint(eng::Canvas* c);

  std::unique_ptr<Lobby> lobby_;
  std::unique_ptr<LobbyAccount> fallback_account_;
  int sel_ = 0;
  double t_ = 0;
  std::vector<Hit> hits_;
  eng::TexturePtr backdrop_;
  eng::TexturePtr art_[2];
};

}  // namespace game::online
