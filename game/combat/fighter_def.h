#pragma once
// The authored values of a fighter: animation slots, moves, identity and voice, life and meter,
// input timing, body and movement. The first fighter's live in
// assets/characters/sabreur/character.json; the other characters are overlays over a copy.
#include <optional>
#include <string>
#include <string_view>

#include "game/combat/attack_data.h"
#include "game/combat/overlay_target.h"
#include "game/combat/sprite_anim.h"

namespace game {

class ContentLoader;

struct FighterDef : public OverlayTarget {
  static constexpr std::string_view FIRST_FOLDER = "assets/characters/sabreur";
  // The first fighter's key. Its files live in folders named like FIRST_FOLDER's last part
  // (characters, portraits, lore art), every other fighter's in folders named after its key.
  static constexpr std::string_view FIRST_KEY = "korbelam";
  static constexpr std::string_view FIRST_FOLDER_NAME = FIRST_FOLDER.substr(FIRST_FOLDER.rfind('/') + 1);
  static std::string folder_name(std::string_view key) {
    return std::string(key == FIRST_KEY ? FIRST_FOLDER_NAME : key);
  }
  static constexpr std::string_view FILE_NAME = "character";  // character.json in the folder
  static constexpr std::size_t MAX_MOVES = 64;

  // Animation slots.
  AnimRef idle_anim;
  AnimRef walk_anim;
  AnimRef walk_back_anim;
  AnimRef run_anim;
  AnimRef dash_anim;
  AnimRef back_dash_anim;
  AnimRef crouch_anim;
  AnimRef jump_anim;
  AnimRef jump_forward_anim;
  AnimRef jump_back_anim;
  AnimRef block_stand_anim;
  AnimRef block_crouch_anim;
  AnimRef block_hit_anim;
  AnimRef block_crouch_hit_anim;
  AnimRef block_air_anim;
  AnimRef tech_anim;
  AnimRef hurt_light_anim;
  AnimRef hurt_medium_anim;
  AnimRef crouch_hurt_anim;
  AnimRef knockdown_anim;
  AnimRef knockdown_air_anim;
  AnimRef getup_anim;
  AnimRef intro_anim;
  AnimRef victory_anim;

  // Identity, moves and voice.
  std::string fighter_name = "KOR BELAM";
  ImagePath face{"assets/characters/sabreur/face"};
  ImagePath cutin{"assets/characters/sabreur/super_cutin"};
  MoveRef throw_move;
  MoveList moves;
  MoveList specials;
  std::string voice_prefix = "sabreur";
  std::string intro_voice = "intro_sabreur";
  int intro_voice_frame = 41;
  int intro_voice_ticks = 165;

  // Vie et jauge.
  int max_health = 15000;
  int max_meter = 4000;
  int meter_on_special = 100;
  int fall_air = 24;
  int fall_bump = 90;
  int fall_back = 7;
  bool air_block_enabled = true;

  // Input timing.
  int input_buffer = 4;
  int motion_window = 15;
  int double_tap_window = 14;

  // Body and movement.
  double sprite_scale = 1.3;
  int hurtbox_width = 336;
  int hurtbox_width_air = 210;
  int hurtbox_height = 520;
  int walk_speed = 11;
  double walk_back_ratio = 0.75;
  int run_speed = 28;
  int dash_distance = 380;
  int dash_ticks = 18;
  int back_dash_distance = 300;
  int back_dash_ticks = 20;
  int jump_squat = 4;
  int jump_air = 38;
  int jump_landing = 3;
  int jump_height = 367;
  int jump_forward_speed = 12;
  int jump_back_speed = 11;
  int stage_min_x = 150;
  int stage_max_x = 1770;

  int jump_total() const { return jump_squat + jump_air + jump_landing; }

  // The animation slot of that name (one of the 24), or nullptr.
  AnimRef* anim_slot(std::string_view name);
  const AnimRef* anim_slot(std::string_view name) const;
  static const std::vector<std::string_view>& anim_slot_names();

  bool set_property(std::string_view name, const PropValue& value) override;
  std::optional<PropValue> get_property(std::string_view name) const override;

  // Reads a character file (resource path without extension, e.g.
  // "assets/characters/sabreur/character"); references are relative to its folder. nullopt with
  // a note when the file is missing or not a JSON object; anything else is corrected and noted.
  static std::optional<FighterDef> load(ContentLoader& loader, const std::string& path);
  // The first fighter, from its character file; the built-in defaults when it cannot be read.
  static FighterDef load_first(ContentLoader& loader);

  bool operator==(const FighterDef&) const = default;
};

}  // namespace game
