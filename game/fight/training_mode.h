#pragma once
// The training overlay: the practice menu over a paused fight (dummy and display settings,
// position resets, the options screen, leaving), the measurements drawn over the fight, and
// the keys that act between two ticks. Player 1 fights a dummy that never loses.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/canvas_layer.h"
#include "engine/render/color.h"
#include "engine/render/node2d.h"
#include "game/core/palette.h"
#include "game/core/scene_paths.h"
#include "game/fight/fight_controllers.h"
#include "game/fight/options_over_fight.h"
#include "game/fight/sim/trial_runner.h"
#include "game/fight/sim/training_dummy.h"
#include "game/fight/sim/training_measure.h"
#include "game/fight/sim/training_rules.h"

namespace eng {
class Canvas;
struct TextStyle;
}  // namespace eng

namespace game {
class Stage;
}

namespace game::fight {

// Side 2's controller in training: the dummy, asked only as its fighter steps, after side 1.
class DummyController : public SideController {
 public:
  DummyController(const Fighter* opponent, const FightMatch* match) {
    dummy.opponent = opponent;
    dummy.match_ref = match;
  }
  InputWord word(const Fighter& f, std::int64_t /*tick*/) override { return dummy.poll(f); }
  TrainingDummy dummy;
};

class TrainingMode : public eng::CanvasLayer {
 public:
  static constexpr const char* SELECT_SCENE = scene_path::CHARACTER_SELECT;
  static constexpr const char* MENU_SCENE = scene_path::MAIN_MENU;
  static constexpr eng::Color GOLD = game::palette::GOLD;
  static constexpr eng::Color DIM{0.75f, 0.75f, 0.8f};
  static constexpr int RESET_GAP = 420;
  static constexpr int CORNER_GAP = 300;
  // The menu box, centred on the 1920 x 1080 canvas.
  static constexpr float MENU_W = 760;
  static constexpr float ROW_H = 46;
  static constexpr float ROWS_TOP = 76;
  static constexpr float ROW_BASELINE = 110;

  struct Item {
    const char* key;
    const char* label;
    std::vector<const char*> values;
  };
  static const std::vector<Item>& items();
  static const char* hint(std::string_view key);
  // Text fitted to a box with the interface font: its lines (at most `max_lines`, wrapped at
  // spaces) and the size, lowered a point at a time from `size` to `min_size` until it fits
  // `room` wide. The outline counts in the width.
  struct Fitted {
    float size = 0;
    std::vector<std::string> lines;
  };
  static Fitted fit(const std::string& s, float size, float min_size, float room, int max_lines);
  static constexpr float TIP_ROOM = 700 - 40;  // the trial panel less its margins
  static constexpr std::array<const char*, 8> SETTINGS{"stance", "guard",  "health", "meter",
                                                       "boxes",  "frames", "inputs", "reset_pos"};

  TrainingMode();
  ~TrainingMode() override;

  // The trials list, fitted to the 1080 canvas with the two lines under it.
  static constexpr float LIST_W = 820;
  static constexpr float LIST_PITCH = 32;
  static constexpr float LIST_TOP = 8;

  // How the demonstration reaches player 1's controller: the fight scene fills these before
  // `setup`; without them the demonstration does not drive player 1.
  std::function<std::unique_ptr<SideController>()> take_p1_controller;
  std::function<void(std::unique_ptr<SideController>)> set_p1_controller;

  // How a change of the fight (a reset, a trial's start, a setting the fighters hold) reaches it:
  // the fight scene applies it between ticks. Without it a change applies at once.
  std::function<void(std::function<void()>)> edit;

  void setup(FightMatch& fight, Fighter& p1, Fighter& dummy, TrainingDummy& input, Stage& stage);
  // The key lines under the menu and under the trials list, naming player 1's keys bound now
  // ("Z S : choisir   Q D : changer   U / Entrée : valider   I / Échap : fermer" with the
  // default keys on an AZERTY keyboard).
  static std::string menu_keys();
  static std::string list_keys();
  void reset_position();
  void open_menu(bool on);
  void start_trial(int i);
  void start_demo();
  bool demo_running() const { return runner.demo_running(); }
  TrialRunner runner;
  static bool can_act(const Fighter& f) { return fight::can_act(f); }

  bool menu_open = false;
  int cursor = 0;
  bool list_open = false;
  int list_cursor = 0;
  std::map<std::string, int> settings;
  int setting(const std::string& key) const;

  TrainingMeasure measure;
  // The options screen is shown, or was closed less than its grace ago.
  bool options_open() const { return options_.blocking(); }
  eng::Node* options_layer() const { return options_.layer(); }

  // The geometry the pointer uses: the menu box and row i's area.
  static eng::Rect2 menu_box();
  static eng::Rect2 row_rect(int i);
  static eng::Rect2 list_box();
  // Trial i's line: its baseline, and its pointer area (the full box width, one pitch).
  static float list_baseline(int i);
  static eng::Rect2 list_rect(int i);

  void process(double delta) override;
  void input(eng::InputEvent& event) override;

 private:
  void _apply();
  void apply_now();
  void change(std::function<void()> fn);
  void handle_keys();
  void menu_input(bool close_request);
  void list_input(bool close_request);
  void pick_trial(int i);
  void use_demo_input(bool on);
  void _menu_ok();
  void change_value(int row, int step);
  void leave(const char* scene);
  bool key_just(int scancode);
  bool pad_just(int button);
  static bool action_just(const char* action);
  static void sound(const char* name);

  void draw(eng::Canvas& c);
  void draw_history(eng::Canvas& c);
  void draw_readouts(eng::Canvas& c);
  void draw_menu(eng::Canvas& c);
  void draw_list(eng::Canvas& c);
  void draw_panel(eng::Canvas& c);
  static void text(eng::Canvas& c, float x, float y, const std::string& s, float size, eng::Color color, int align);

  FightMatch* fight = nullptr;
  Fighter* p1 = nullptr;
  Fighter* dummy = nullptr;
  TrainingDummy* dummy_input = nullptr;
  Stage* stage = nullptr;

  OptionsOverFight options_;
  std::map<std::string, bool> _keys_prev;
  eng::Node2D* surface_ = nullptr;
  std::unique_ptr<SideController> _player_input;
};

}  // namespace game::fight
