#pragma once
// The options screen: seven tabs of settings rows (sound, display, controls with key
// rebinding, comfort, downloaded content, help, about). Every change is written at once
// through Pref; there is no apply step.
//
// Made either as the scene "scenes/options" (closing goes back to the main menu) or by a host
// over a paused fight: the host sets `overlay` before adding the screen inside a drawing layer
// of its own, and closing then only frees the screen. A cancel that no control used is taken
// by the screen, so the host behind it never sees it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/signal.h"
#include "engine/gui/modal_overlay.h"
#include "game/core/scene_paths.h"

namespace eng {
class AudioPlayer;
class Button;
class Label;
class ScrollContainer;
class VBoxContainer;
}  // namespace eng

namespace game {

struct OptionsTab {
  const char* name;
  const char* subtitle;
};

struct KeyAction {
  const char* action;
  std::string label;
};

struct PackName {
  const char* id;
  const char* name;
};

class OptionsMenu : public eng::ModalOverlay {
 public:
  static constexpr const char* PATH = scene_path::OPTIONS;
  static constexpr const char* MENU_SCENE = scene_path::MAIN_MENU;
  static constexpr const char* BOOT_SCENE = scene_path::BOOT_FLOW;
  static constexpr const char* ART = "assets/ui/menu/art_night";
  static constexpr const char* VERSION = "0.1";
  static constexpr std::array<const char*, 2> VOICE_SAMPLES = {"assets/audio/voice/ann_name_korbelam_1",
                                                              "assets/audio/voice/ann_draw_1"};
  static const std::array<OptionsTab, 7> TABS;
  static const std::array<KeyAction, 10> KEY_ACTIONS;
  static const std::array<PackName, 20> CHAR_NAMES;
  static const std::array<std::pair<const char*, const char*>, 8> HELP_TOPICS;

  struct Capture {
    int p = 0;
    std::string action;
  };

  OptionsMenu();
  ~OptionsMenu() override;
  static void register_scene();

  // Set by a host before the screen enters the tree.
  bool overlay = false;
  // Every close by RETOUR or the cancel action.
  eng::Signal<> closed;

  void _select_tab(int i);
  void _close();
  void _go_check();
  void _wipe_downloads();
  void _play_voice_sample();

  // The title of a catalogue entry: its name in CHAR_NAMES, else its words capitalised.
  static std::string pack_title(const std::string& id);
  // "%d Mo" in whole mebibytes, rounded down.
  static std::string mebibytes(std::int64_t bytes);

  int tab() const { return _tab; }
  const std::optional<Capture>& capture() const { return _capture; }
  bool confirm_wipe() const { return _confirm_wipe; }
  eng::Button* tab_button(int i) const { return tab_buttons_[static_cast<std::size_t>(i)]; }
  eng::Button* back_button() const { return back_; }
  eng::Label* page_title() const { return title_; }
  eng::Label* page_subtitle() const { return subtitle_; }
  eng::ScrollContainer* scroll() const { return scroll_; }
  // The rows of the shown page.
  eng::VBoxContainer* page() const { return page_; }
  eng::AudioPlayer* voice_player() const { return voice_; }

  void enter_tree() override;
  void exit_tree() override;
  void input(eng::InputEvent& e) override;
  void unhandled_input(eng::InputEvent& e) override;

 private:
  void build_frame();
  // _select_tab with the capture the page is built for (none after a plain tab change).
  void show_tab(int i, std::optional<Capture> capture);
  void _tab_audio();
  void _tab_display();
  void _tab_controls();
  void _tab_comfort();
  void _tab_storage();
  void _tab_help();
  void _tab_about();
  void reset_button(const std::string& text, std::vector<std::string> keys, const std::string& button = "RÉINITIALISER",
                    const std::string& hint = "");
  void start_capture(int p, const std::string& action);
  void go_to(const std::string& path);
  void play_sound(const char* name);

  int _tab = 0;
  std::optional<Capture> _capture;
  bool _confirm_wipe = false;

  std::array<eng::Button*, 7> tab_buttons_{};
  eng::Button* back_ = nullptr;
  eng::Label* title_ = nullptr;
  eng::Label* subtitle_ = nullptr;
  eng::ScrollContainer* scroll_ = nullptr;
  eng::VBoxContainer* page_ = nullptr;
  eng::AudioPlayer* voice_ = nullptr;
  bool built_ = false;
};

}  // namespace game
