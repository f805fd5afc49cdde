#pragma once
// Developer page of the interface controls: a settings-like column of rows (slider, toggle,
// chooser, action, information, text field, progress bar, image) in a scroll area, tab buttons
// of one toggle group, a close button that never takes the focus, and a picker on a modal
// overlay. Registered under PATH by register_scene().
#include <string>
#include <vector>

#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/control.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/modal_overlay.h"
#include "engine/gui/scroll_container.h"
#include "engine/gui/slider.h"

namespace game {

class GuiDemo : public eng::Control {
 public:
  static constexpr const char* PATH = "scenes/dev/gui_demo";

  GuiDemo();
  static void register_scene();

  void ready() override;

  eng::ScrollContainer* page_scroll() const { return scroll_; }
  eng::VBoxContainer* page() const { return page_; }
  eng::Slider* volume() const { return volume_; }
  eng::Label* volume_value() const { return volume_value_; }
  eng::Button* toggle() const { return toggle_; }
  eng::Label* choice_value() const { return choice_value_; }
  eng::LineEdit* pseudo() const { return pseudo_; }
  eng::Button* picker_button() const { return picker_button_; }
  eng::ModalOverlay* picker() const { return picker_; }
  const std::vector<eng::Button*>& tabs() const { return tabs_; }
  const std::string& status() const { return status_; }

 private:
  eng::HBoxContainer* row(const std::string& title, const std::string& hint);
  void set_toggle(bool on);
  void step_choice(int d);
  void open_picker();
  void close_picker();

  eng::ScrollContainer* scroll_ = nullptr;
  eng::VBoxContainer* page_ = nullptr;
  eng::Slider* volume_ = nullptr;
  eng::Label* volume_value_ = nullptr;
  eng::Button* toggle_ = nullptr;
  eng::Label* choice_value_ = nullptr;
  int choice_ = 1;
  eng::LineEdit* pseudo_ = nullptr;
  eng::Button* picker_button_ = nullptr;
  eng::ModalOverlay* picker_ = nullptr;
  std::vector<eng::Button*> tabs_;
  std::string status_;
};

}  // namespace game
