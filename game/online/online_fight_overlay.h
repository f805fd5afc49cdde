#pragma once
// What the lockstep driver shows over an online fight: the status line (desync notice, or
// "CONNEXION…" while the peer is late), the ping and delay line, the quit button with its
// question, and the notice when the fight is broken off. Drawn on layer 20, above the HUD;
// it keeps running while the game is paused.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/canvas_layer.h"
#include "engine/render/math2d.h"
#include "game/core/scene_paths.h"

namespace eng {
class Node2D;
class Canvas;
}  // namespace eng

namespace game::online {

class LockstepDriver;

class OnlineFightOverlay : public eng::CanvasLayer {
 public:
  static constexpr int LAYER = 20;
  static constexpr const char* LOBBY = scene_path::ONLINE_LOBBY;
  static constexpr const char* QUIT_TITLE = "QUITTER LE COMBAT ?";
  static constexpr const char* QUIT_TEXT = "Ton adversaire sera prévenu et le combat s'arrêtera.";
  static constexpr const char* BROKEN_TEXT = "Le combat est interrompu. Tu peux relancer une partie depuis le menu du VS.";

  explicit OnlineFightOverlay(LockstepDriver& driver);
  ~OnlineFightOverlay() override;

  void ready() override;
  void process(double delta) override;
  void input(eng::InputEvent& e) override;

  struct Button {
    eng::Rect2 rect;
    std::string label;
    bool primary = false;
    std::function<void()> act;
  };
  struct Dialog {
    std::string title, text;
    std::vector<Button> buttons;
    eng::Rect2 close;  // the panel's own close button
    std::function<void()> on_close;
  };

  bool dialog_open() const { return dialog_.has_value; }
  const std::string& dialog_title() const { return dialog_.d.title; }
  const std::string& status_line() const { return status_line_; }
  const std::string& info_line() const { return info_line_; }
  // A press at a design-canvas point (mouse or touch); true when something took it.
  bool press(eng::Vec2 p);
  void ask_quit();

  // Where the player goes back to (the lobby, or a test's stand-in).
  std::function<void()> go_to_lobby;

 private:
  void draw(eng::Canvas& c) const;
  void open(Dialog d);
  void close_dialog();
  void show_break_off(const std::string& reason);
  void leave();

  LockstepDriver& driver_;
  eng::Node2D* view_ = nullptr;
  struct {
    bool has_value = false;
    Dialog d;
  } dialog_;
  bool broken_ = false;
  bool escape_ = false, enter_ = false;
  std::string status_line_, info_line_;
  eng::Rect2 quit_rect_;
};

}  // namespace game::online
