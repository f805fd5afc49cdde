#pragma once
// The full-screen choice menu drawn over a running or finished fight: a title, an optional
// subtitle, a column of items, and at the right an explanation card for the selected item and
// any number of information cards. Keyboard, pad and pointer drive it; it reports the chosen
// item and leaves the consequence to its owner.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/signal.h"
#include "engine/gui/button.h"
#include "engine/render/canvas_layer.h"

namespace eng {
class Control;
class Label;
class ModalOverlay;
}  // namespace eng

namespace game::fight {

class OverlayMenu : public eng::CanvasLayer {
 public:
  static constexpr int LAYER = 6;
  // The menu's input lists; a list fires when one of its actions exists and went down this frame.
  static constexpr std::array<const char*, 3> UP = {"p1_up", "p2_up", "ui_up"};
  static constexpr std::array<const char*, 3> DOWN = {"p1_down", "p2_down", "ui_down"};
  static constexpr std::array<const char*, 8> OK = {"p1_lp", "p1_mp", "p1_lk", "p1_mk",
                                                    "p2_lp", "p2_mp", "p2_lk", "p2_mk"};
  static constexpr std::array<const char*, 2> BACK = {"p1_hp", "p2_hp"};
  static constexpr eng::Color DIM_COLOR{0.02f, 0.01f, 0.06f, 0.72f};

  OverlayMenu();
  ~OverlayMenu() override;

  // Set by the owner before open_menu.
  std::string title;
  std::string subtitle;
  std::vector<std::pair<std::string, std::string>> items;  // label, explanation ("" for none)
  std::vector<std::pair<std::string, std::string>> cards;  // heading, text
  bool show_explanation = true;
  bool allow_cancel = false;

  // Rebuilds from the fields, selects the first item and shows the menu.
  void open_menu();
  void close_menu();

  eng::Signal<int> chosen;
  eng::Signal<> cancelled;

  bool is_open() const { return open_; }
  int selection() const { return selection_; }
  eng::Button* item_button(int i) const;
  eng::Control* dim() const;
  eng::Button* close_button() const { return close_; }
  // The explanation card's two lines ("" without the card).
  std::string explanation_heading() const;
  std::string explanation_text() const;

  void process(double delta) override;

  // Shared with the pause menu, which draws and reads its items the same way.
  template <std::size_t N>
  static bool fires(const std::array<const char*, N>& list) {
    return fires(list.data(), N);
  }
  static bool fires(const char* const* actions, std::size_t n);
  static void style_item(eng::Button* b, bool selected);
  static void play(const char* sound);
  // An item button: secondary style, left-aligned, never focused.
  static std::unique_ptr<eng::Button> make_item(const std::string& label);
  // A card: a framed box of a heading over a text; returns the box.
  static eng::Control* add_card(eng::Control* parent, const std::string& heading, const std::string& text,
                                int heading_size, int text_size, eng::Label** heading_out = nullptr,
                                eng::Label** text_out = nullptr);

 private:
  void build();
  void clear();
  void select(int i, bool sound);
  void highlight();
  void choose(int i);

  bool open_ = false;
  int selection_ = 0;
  eng::ModalOverlay* dim_ = nullptr;
  eng::Button* close_ = nullptr;
  std::vector<eng::Button*> buttons_;
  eng::Label* explain_heading_ = nullptr;
  eng::Label* explain_text_ = nullptr;
};

}  // namespace game::fight
