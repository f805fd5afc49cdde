#pragma once
// The fight scene "scenes/main": builds one whole fight from the match configuration (stage,
// both fighters with their overlays and palettes, controllers, referee, camera, sound, HUD,
// the mode's overlays and the announcer), steps the referee on the fixed tick and presents it
// every frame (cut-in, dim, flash, impacts, dust, readout, workbench keys).
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/render/camera2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/sprite2d.h"
#include "game/core/scene_paths.h"
#include "game/fight/fight_camera.h"
#include "game/fight/fight_controllers.h"
#include "game/fight/fight_sfx.h"
#include "game/fight/fighter_input.h"
#include "game/fight/match_setup.h"
#include "game/fight/sim/fight_match.h"
#include "game/fight/sim/replay.h"

namespace eng {
class SceneTree;
}

namespace game {
class Stage;
}

namespace game::fight {

class FightHud;
class FighterView;

class FightScene : public eng::Node {
 public:
  static constexpr const char* PATH = scene_path::FIGHT;
  // The walk without its raised-knee pose (key C) and the idle straight through its cells (F4).
  static inline const std::vector<int> ALT_WALK{0, 1, 2, 4, 5, 6};
  static inline const std::vector<int> RAW_IDLE{0, 1, 2, 3, 4, 5, 6, 7};
  static constexpr const char* SELECT_AFTER_ONLINE = scene_path::CHARACTER_SELECT;
  static constexpr const char* MENU_SCENE = scene_path::MAIN_MENU;
  static constexpr std::uint32_t AI_SEED = 20261014u;
  static constexpr double SUPER_DIM_FREEZE = 0.6;
  static constexpr double SUPER_DIM = 0.35;
  static constexpr double CUTIN_WIDTH = 1500;
  static constexpr double CUTIN_Y = 400;
  static constexpr int FLOOR_Y = 950;
  static constexpr double ONLINE_RETURN_SECONDS = 5.0;
  static constexpr int TEST_HIT_SHOW_TICKS = 90;
  static constexpr const char* DEFAULT_CUTIN = "assets/characters/sabreur/super_cutin.png";
  // The developer help (F10), naming the keys bound now for both players.
  static std::array<std::string, 7> help_lines();

  // The seams the later pieces fill: the computer opponent, the online link and driver, the
  // result report. Defaults: the computer opponent, no link, the loopback driver, no report.
  static inline ComputerFactory make_computer;
  static inline std::function<std::optional<NetLinkInfo>()> current_link;
  static inline std::function<std::unique_ptr<NetDriverApi>(const NetLinkInfo&)> make_net_driver;
  static inline std::function<void(const std::string& code, int seq, int winner)> report_result;

  explicit FightScene(MatchSetup setup);
  ~FightScene() override;

  // Opened by its path, the scene plays the match the screens have chosen.
  static void register_scene();
  // The match the screens have chosen so far (what they left in GameSettings), its local players
  // on this machine's input map: what a screen that starts a fight hands to it.
  static MatchSetup chosen_setup();
  // Replaces the current scene with the fight of `setup`.
  static void open(eng::SceneTree& tree, MatchSetup setup);

  // The developer switch of the workbench keys (the "--dev" user argument unless set).
  bool developer = false;

  void ready() override;
  void exit_tree() override;
  void physics_tick() override;
  void process(double delta) override;
  void unhandled_input(eng::InputEvent& event) override;

  void set_versus(bool on);
  // Puts another controller on a side (training dummy, demonstrations, tests).
  void set_controller(int side, std::unique_ptr<SideController> c) {
    controllers_[static_cast<std::size_t>(side == 1 ? 1 : 0)] = std::move(c);
  }
  // An edit of the fight from outside the tick (workbench keys, training's resets and settings):
  // applied by the scene right before the next tick, never while a tick or its signals run.
  void edit(std::function<void()> change) { edits_.push_back(std::move(change)); }
  // Takes a side's controller away (the side reads nothing until one is put back).
  std::unique_ptr<SideController> take_controller(int side) {
    return std::move(controllers_[static_cast<std::size_t>(side == 1 ? 1 : 0)]);
  }

  // Keeps the words both sides step on and a fingerprint every Replay::FINGERPRINT_EVERY ticks,
  // from the first tick on: set before the scene enters the tree.
  void record() { recording_ = true; }
  // The fight recorded so far: its set-up, the stage bounds, the words and the fingerprints.
  Replay recorded() const;
  // A fight that plays `replay` back: built from its set-up lines alone, each side stepping on
  // its recorded words. nullptr when the replay has no set-up (an older file) or one not
  // understood. Training's own resets are not on the tape: a replay shows arcade and versus.
  static std::unique_ptr<FightScene> replaying(const Replay& replay);

  // Fighters' content compiled ahead (the VS screen's background preparation), by key; the
  // fight takes what still matches its fighters when it is built and compiles the rest itself.
  void use_prepared_content(std::array<std::string, 2> keys,
                            std::array<std::shared_ptr<const FighterContent>, 2> content) {
    prepared_keys_ = std::move(keys);
    prepared_content_ = std::move(content);
  }
  // The fight's sound table loaded ahead for the fighters of these keys, for its sound node; a
  // table for other fighters is dropped and the node loads its own.
  void use_prepared_sounds(std::array<std::string, 2> keys, std::unique_ptr<FightSfx::Table> sounds) {
    prepared_sound_keys_ = std::move(keys);
    prepared_sounds_ = std::move(sounds);
  }
  // Every picture the fight can draw, held from its start to its end so that none is dropped
  // from the cache and decoded again inside a frame.
  const std::vector<eng::TexturePtr>& held_pictures() const { return held_pictures_; }

  // Members the presentation, the overlays and the tests reach.
  const MatchSetup& setup() const { return setup_; }
  // The input word each side stepped on with its latest tick (what the HUD and readout show).
  InputWord stepped_word(int side) const { return stepped_words_[static_cast<std::size_t>(side == 1 ? 1 : 0)]; }
  Fighter* fighter() const { return fighter_.get(); }
  Fighter* opponent() const { return opponent_.get(); }
  FightMatch& fight() { return fight_; }
  const FightMatch& fight() const { return fight_; }
  FightCamera* cam() const { return cam_.get(); }
  Stage* stage() const { return stage_; }
  eng::Camera2D* camera() const { return camera_; }
  FightHud* fight_hud() const { return fight_hud_; }
  FightSfx* sfx() const { return sfx_; }
  FighterView* view(int side) const { return views_[static_cast<std::size_t>(side)]; }
  SideController* controller(int side) const { return controllers_[static_cast<std::size_t>(side)].get(); }
  NetDriverApi* net_driver() const { return net_driver_.get(); }
  bool versus() const { return versus_; }
  bool show_help() const { return show_help_; }
  double dim_alpha() const { return dim_; }
  double screen_flash() const { return screen_flash_; }
  eng::Sprite2D* cutin() const { return cutin_; }
  eng::CanvasLayer* cutin_layer() const { return cutin_layer_; }
  eng::CanvasLayer* hud_layer() const { return hud_layer_; }
  const std::string& info_text() const { return info_; }
  const std::string& last_outcome() const { return last_outcome_; }
  // Whether the online end of match will report, and what it captured.
  bool reports_result() const { return report_code_.has_value(); }
  bool online() const { return online_; }
  // Every announcer line asked for, in order (also when the setting keeps it silent).
  std::vector<std::string> announced;

  // The presentation rules as pure functions.
  static double cutin_x(double p);
  static double cutin_alpha(double p);
  struct ImpactPlan {
    int sparks = 1;           // the hit's own spark, plus one extra
    int camera_impacts = 1;   // the hit's own camera impact, plus one per big-impact fighter
    const char* sound = nullptr;
    double flash_floor = 0;   // 0: no flash
    int power = 0;            // the raised power of the extra spark
  };
  static ImpactPlan impact_plan(int power, bool blocked, bool any_super, int big_impact_attackers, bool hit_flash);
  static std::optional<float> ground_dust_size(std::string_view sound, int quality);
  static std::optional<float> step_dust_size(bool running, int quality);
  static const char* round_line(int number, bool final);
  static const char* round_end_line(std::string_view cause);
  static std::string match_end_line(bool p2_human, bool side1_won, const std::string& winner_key);
  static bool hit_buzzes(int defender_side, int local_side, Outcome outcome);
  static int buzz_ms(AttackData::Strength s);
  // The developer readout's description of what side 1 shows now.
  static std::string readout_variant(const Fighter& f, bool down_held);

  void on_impact(Point at, int power, bool blocked, int facing);
  void on_fight_sound(std::string_view name, Point at);
  void on_step_dust(Point feet, int facing, bool running);
  void update_help();

 private:
  void build();
  void hold_pictures();
  const StageEntry& stage_row() const;
  void make_controllers();
  std::unique_ptr<SideController> make_controller(int side);
  void setup_online(const NetLinkInfo& link);
  void connect_announcer();
  void add_overlays();
  void say(const std::string& line);
  void present_cutin(const Fighter* star);
  void rebuild_readout();
  void test_hit(const AttackData* data);
  CameraSubject subject(const Fighter& f) const;

  FightMatch fight_;
  std::unique_ptr<Fighter> fighter_, opponent_, retired_;
  // The workbench's content edits, applied to copies of the contents the fight started with.
  std::array<std::shared_ptr<const FighterContent>, 2> base_content_;
  std::array<std::string, 2> prepared_keys_;
  std::array<std::shared_ptr<const FighterContent>, 2> prepared_content_;
  std::array<std::string, 2> prepared_sound_keys_;
  std::unique_ptr<FightSfx::Table> prepared_sounds_;
  std::vector<eng::TexturePtr> held_pictures_;
  bool raw_idle_ = false, alt_walk_ = false;
  int walk_speed_ = 0;  // 0: the character's own
  void apply_workbench_content();
  MatchSetup setup_;
  std::vector<std::function<void()>> edits_;
  void apply_edits();
  std::array<std::unique_ptr<SideController>, 2> controllers_;
  std::array<InputWord, 2> stepped_words_{};
  bool recording_ = false;
  std::vector<std::array<InputWord, 2>> tape_;
  std::vector<std::pair<int, std::uint64_t>> fingerprints_;
  std::array<std::int64_t, 2> side_ticks_{};
  // Online, the local player's devices as the word sent to the peer.
  std::unique_ptr<FighterInput> online_local_;
  std::int64_t online_local_ticks_ = 0;
  std::unique_ptr<SideController> online_ai_;
  std::int64_t online_ai_ticks_ = 0;
  std::unique_ptr<NetDriverApi> net_driver_;
  std::unique_ptr<FightCamera> cam_;
  Stage* stage_ = nullptr;
  eng::Camera2D* camera_ = nullptr;
  eng::CanvasLayer* cutin_layer_ = nullptr;
  eng::Sprite2D* cutin_ = nullptr;
  eng::Node2D* flash_rect_ = nullptr;
  eng::CanvasLayer* hud_layer_ = nullptr;
  FightHud* fight_hud_ = nullptr;
  FightSfx* sfx_ = nullptr;
  std::array<FighterView*, 2> views_{};
  bool versus_ = true;
  bool online_ = false;
  bool show_help_ = false;
  bool built_ = false;
  double dim_ = 0;
  double screen_flash_ = 0;
  bool was_ko_ = false;
  std::string info_;
  std::string last_outcome_;
  std::int32_t last_outcome_until_ = 0;
  std::optional<std::string> report_code_;
  int report_seq_ = 0;
  eng::Node* return_timer_ = nullptr;
  std::int64_t tick_ = 0;
  std::uint32_t spark_rng_ = 0x9e3779b9u;
};

}  // namespace game::fight
