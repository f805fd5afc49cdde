#pragma once
// Stage select: one card per stage and a random card, drawn in the design canvas with a small
// hit list for the pointer. Confirming writes GameSettings::stage and starts the fight through
// GameSettings::fight_scene(). Online play (the host steering, the guest following) plugs in
// through `StageLink`; without one the screen plays offline.
#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/math2d.h"
#include "engine/render/node2d.h"
#include "engine/render/texture.h"
#include "game/core/scene_paths.h"

namespace game {

// What the screen needs of the network link.
class StageSelect;

class StageLink {
 public:
  virtual ~StageLink() = default;
  virtual bool linked() const = 0;
  virtual bool is_host() const = 0;
  virtual void send(const nlohmann::json& message) = 0;
  virtual void close() = 0;
  virtual int suggested_delay() const = 0;
  virtual int next_seq() = 0;
  // Applies a start message to GameSettings and gives the scene to open.
  virtual std::string apply_start(const nlohmann::json& message) = 0;
  // Hands the peer's messages and the link's loss to the screen while it lives.
  virtual void listen(StageSelect& /*screen*/) {}
};

class StageSelect : public eng::Node2D {
 public:
  static constexpr const char* PATH = scene_path::STAGE_SELECT;
  static constexpr const char* CHARACTER_SELECT = scene_path::CHARACTER_SELECT;
  static constexpr const char* ONLINE_LOBBY = scene_path::ONLINE_LOBBY;
  static constexpr const char* BACKGROUND = "assets/ui/select/select_bg";
  static constexpr const char* RANDOM_NAME = "ALÉATOIRE";
  static constexpr const char* RANDOM_TAG = "Un décor tiré au sort";
  static constexpr const char* RANDOM_DESC = "Tire un décor au hasard au moment de combattre.";
  static constexpr eng::Vec2 CARD{560, 330};
  static constexpr eng::Rect2 BACK_BTN{40, 34, 240, 84};
  static constexpr double RESEND = 0.5;

  // The current link, when online play has one; the game's network link when unset.
  static inline std::function<std::shared_ptr<StageLink>()> current_link;
  // The platform's random source for the random card: a stage index in [0, n).
  static inline std::function<int(int n)> random_stage;

  StageSelect();
  ~StageSelect() override;
  static void register_scene();

  static int card_count();
  static eng::Vec2 card_size();
  static eng::Vec2 card_center(int i);
  // The rectangle a card is drawn and hit at, given whether it is selected.
  static eng::Rect2 card_rect(int i, bool selected);

  int cursor = 0;
  bool online() const { return link_ != nullptr; }
  bool is_host() const { return link_ && host_; }
  bool gone() const { return _gone; }

  // Peer messages and the link's loss (connected by the online code, called by tests).
  void on_message(const nlohmann::json& message);
  void on_disconnected();

  void enter_tree() override;
  void process(double delta) override;
  void input(eng::InputEvent& e) override;
  void draw(eng::Canvas& canvas) override;

 private:
  void move(int step);
  void confirm();
  void back();
  void leave_online();
  void go(const std::string& path);

  std::shared_ptr<StageLink> link_;
  bool host_ = false;
  int last_sent_ = -1;
  double resend_ = RESEND;
  bool _gone = false;
  bool tap_confirm_ = false;
  bool tap_back_ = false;
  double t_ = 0;
  std::vector<eng::TexturePtr> previews_;
  eng::TexturePtr background_;
};

}  // namespace game
