#pragma once
// The match configuration: what the screens have chosen so far for the next fight (mode,
// fighters, palettes, stage, arcade run, online match), and the fixed tables several screens
// share. Class-level state only; it lives for the whole process and is never saved.
//
// Values that come from outside (the online start message) go through the setters, which keep
// characters inside PLAYABLE, palettes inside 0..4 and the stage inside -1..2; the readers
// below clamp as well, so a bad write can never index STAGES or reach an asset path.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Rng;
}

namespace game {

struct StageEntry {
  const char* name;     // upper-case title
  const char* scene;    // stage scene path
  const char* preview;  // preview image path
  const char* desc;     // one descriptive sentence
  const char* tag;      // short mood line, "·" as separator
};

class GameSettings {
 public:
  enum class Mode { ARCADE, VERSUS, TRAINING };

  static constexpr int ARCADE_STAGES = 4;
  static constexpr int PALETTE_COUNT = 5;
  static constexpr const char* DEFAULT_CHAR = "korbelam";
  static constexpr std::array<const char*, 4> PLAYABLE = {"korbelam", "samilore", "dulvaran", "marekoba"};
  static const std::array<StageEntry, 3> STAGES;

  static inline Mode mode = Mode::VERSUS;
  static inline std::string p1_char = DEFAULT_CHAR;
  static inline std::string p2_char = DEFAULT_CHAR;
  static inline int p1_palette = 0;
  static inline int p2_palette = 1;
  static inline bool p2_human = false;
  static inline int arcade_stage = 0;
  static inline std::vector<std::string> arcade_opponents;
  static inline bool online = false;
  static inline int online_side = 0;
  static inline int stage = -1;

  // The stage of the next fight: `stage` when set, else the training room in training and the
  // savanna otherwise. Always a valid index into STAGES.
  static int stage_index();
  static const StageEntry& stage_entry() { return STAGES[static_cast<std::size_t>(stage_index())]; }
  // The on-screen touch interface: a mobile device, or the user argument "touch".
  static bool touch_ui();
  static bool is_training() { return mode == Mode::TRAINING; }
  // "scenes/main" in training, else the VS screen that opens it.
  static std::string fight_scene();

  static bool is_playable(std::string_view key);
  // Validation of values from outside: a key outside PLAYABLE becomes the default character;
  // palettes are clamped to 0..4, stages to -1..2.
  static std::string valid_char(std::string_view key);
  static int valid_palette(long long palette);
  static int valid_stage(long long stage);

  static void set_p1_char(std::string_view key) { p1_char = valid_char(key); }
  static void set_p2_char(std::string_view key) { p2_char = valid_char(key); }
  static void set_p1_palette(long long p) { p1_palette = valid_palette(p); }
  static void set_p2_palette(long long p) { p2_palette = valid_palette(p); }
  static void set_stage(long long s) { stage = valid_stage(s); }
  static void set_online_side(long long side) { online_side = side == 1 ? 1 : 0; }

  // Clamped readers for the fight scene and the screens.
  static std::string p1_key() { return valid_char(p1_char); }
  static std::string p2_key() { return valid_char(p2_char); }
  static int p1_palette_index() { return valid_palette(p1_palette); }
  static int p2_palette_index() { return valid_palette(p2_palette); }

  // The arcade run's opponents for a player-1 pick: the other playable keys in random order,
  // then the player's own key until the list holds ARCADE_STAGES entries.
  static std::vector<std::string> arcade_opponents_for(std::string_view p1_key, eng::Rng& rng);

  // Back to the process-start values (tests).
  static void reset();
};

}  // namespace game
