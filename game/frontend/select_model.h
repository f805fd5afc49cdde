#pragma once
// The rules of the character select screen without any drawing or sound: the grid, both
// sides' cursors, pick, palette and ready steps, joining, the countdown, the computer's pick
// and the hand-over to GameSettings. The screen feeds it one frame at a time (frame time,
// held buttons, taps) and plays what it reports; tests drive it the same way.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/rng.h"
#include "engine/render/math2d.h"
#include "game/core/character_select_preselect.h"
#include "game/core/game_settings.h"
#include "game/core/scene_paths.h"

namespace game {

struct GridEntry {
  int cell = 0;  // position in the 9-column grid
  std::string name;
  bool playable = false;
  std::string key;
  std::string announce;  // voice key, "" for none
  std::string flag;      // country code, "" for none
  std::string folder;    // asset folder under assets/characters/
  bool authored_face = false;
  bool authored_intro = false;
};

struct SelectPlayer {
  enum class Step { PICK, COLOR, READY };
  bool joined = false;
  Step step = Step::PICK;
  int cursor = 12;
  int palette = 0;
  double intro_t = -1;  // below 0: no intro running
};

// What the screen should play or do after a frame, in the order it happened.
struct SelectEvent {
  enum class Kind { SOUND, ANNOUNCE, FLASH, SCENE };
  Kind kind = Kind::SOUND;
  std::string text;  // sound name, flash text or scene path
  int side = 0;
  int entry = -1;  // row of ROSTER for ANNOUNCE
};

// Buttons of one side in the order of InputDevices::ACTIONS: left right up down lp mp hp lk mk hk.
using SideButtons = std::array<bool, 10>;

struct SelectInput {
  std::array<SideButtons, 2> held{};
  bool enter = false;   // physical Enter held
  bool escape = false;  // physical Escape held
  std::vector<eng::Vec2> taps;  // left-button presses and touches since the last frame
};

class SelectModel {
 public:
  using Step = SelectPlayer::Step;

  static constexpr int COLS = 9;
  static constexpr int ROWS = 3;
  static constexpr int CELL_COUNT = COLS * ROWS;
  static constexpr int DEFAULT_CELL = 12;
  static constexpr double PICK_TIME = 30.0;
  static constexpr double LAUNCH_TIME = 1.2;
  static constexpr double HOP_TIME = 0.16;
  static constexpr double FLASH_TIME = 1.4;
  static constexpr eng::Vec2 GRID_ORIGIN{451, 620};
  static constexpr eng::Vec2 CELL_PITCH{114.3f, 109.6f};
  static constexpr eng::Vec2 CELL_SIZE{103, 98};
  static constexpr std::array<float, 2> SIDE_X = {308, 1617};
  static constexpr eng::Rect2 BACK_BTN{46, 968, 230, 58};
  static constexpr eng::Rect2 OK_BTN{1527, 958, 362, 84};

  static constexpr const char* STAGE_SCENE = scene_path::STAGE_SELECT;
  static constexpr const char* MENU_SCENE = scene_path::MAIN_MENU;
  static constexpr const char* LOBBY_SCENE = scene_path::ONLINE_LOBBY;

  static constexpr const char* TXT_JOINED = "JOUEUR 2 PRÊT À COMBATTRE";
  static constexpr const char* TXT_SOON = "BIENTÔT DISPONIBLE";
  static constexpr const char* TXT_WAIT_P2 = "EN ATTENTE DU JOUEUR 2";
  static constexpr const char* TXT_WAIT_PEER = "EN ATTENTE DE L'ADVERSAIRE";

  // The 18 rows in table order, built once.
  static const std::vector<GridEntry>& ROSTER();
  static const std::array<eng::Rect2, CELL_COUNT>& CELLS();
  // Row of ROSTER at a grid position, -1 for an empty cell or one outside the grid.
  static int entry_at(int cell);
  static bool selectable(int entry);
  // The cell of the row with that key, else the default cell.
  static int _cell_of(const std::string& key);
  static eng::Rect2 _palette_arrow(int side, int d);

  // Set back to "" when a screen starts with it. The same string the lore atlas fills when it
  // starts an arcade run as a figure.
  static inline std::string& preselect = character_select::preselect;

  // The world the rules depend on, read every frame.
  struct Env {
    GameSettings::Mode mode = GameSettings::Mode::VERSUS;
    bool touch_ui = false;
    int pads = 0;
  };

  // Starts as the screen does: `preselect` applied and cleared, GameSettings.online cleared
  // (this model plays offline). `rng` is the screen's generator (hops, voice takes), `shuffle`
  // the one that orders the arcade opponents.
  SelectModel(Env env, std::uint64_t seed, std::uint64_t shuffle_seed);

  // One frame. Events of the frame are in events() until the next call.
  void update(double dt, const SelectInput& in);

  Env env;
  std::array<SelectPlayer, 2> players;

  double clock = 0;
  double go_time = -1;
  double cpu_time = -1;
  double countdown = PICK_TIME;
  std::string flash_text;
  double flash_life = 0;
  bool leaving = false;
  std::vector<int> hops;
  int local_side = 0;

  const std::vector<SelectEvent>& events() const { return events_; }
  eng::Rng& rng() { return rng_; }

  // Row under a side's cursor, -1 when the cell is empty.
  int entry_of(int side) const { return entry_at(players[static_cast<std::size_t>(side)].cursor); }
  bool _j2_can_join() const { return env.touch_ui == false || env.pads > 0; }
  // The side is drawn: joined, or the computer has started picking for it.
  bool shown(int side) const { return players[static_cast<std::size_t>(side)].joined || (side == 1 && cpu_time >= 0); }
  bool computer_picking() const { return cpu_time >= 0 && cpu_time < HOP_TIME * 6; }
  // Online: this device plays `side` only (with player 1's controls); both sides have joined.
  void go_online(int side);
  bool online() const { return online_; }
  // The peer's state as its message says it; false (nothing changes) for a cursor outside the
  // grid or on an empty cell, or a step outside PICK..READY. Events are in events() after it.
  bool apply_peer(long long cursor, long long step, long long palette);
  // The local side can confirm: in COLOR, or in PICK on a selectable entry.
  bool can_confirm(int side) const;

  void _move(int side, int dx, int dy);
  int _free_palette(int side, int from, int dir) const;
  void _ready_player(int side);
  void _start_cpu();

 private:
  struct Presses {
    bool left = false, right = false, up = false, down = false, confirm = false, back = false, any = false;
    int jump = -1;  // cell tapped in PICK
  };
  Presses read_side(int side, const SelectInput& in);
  void take_taps(int side, const std::vector<eng::Vec2>& taps, Presses& p) const;
  void act(int side, const Presses& p);
  void pick(int side);
  void _update_cpu(double dt);
  void _tick_timer(double dt);
  void hand_over();
  void flash(const std::string& text);
  void sound(const char* name, int side);
  void announce(int side);
  void go(const char* scene);
  bool waiting_for_p2() const;

  eng::Rng rng_;
  eng::Rng shuffle_;
  std::array<SideButtons, 2> prev_held_{};
  bool prev_enter_ = false, prev_escape_ = false;
  bool prev_joined2_ = false;
  bool online_ = false;
  std::vector<SelectEvent> events_;
};

}  // namespace game
