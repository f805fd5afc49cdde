/*
 * Holds the stage table and the rules that bring the shared match settings into a usable range.
 * The validators serve the setters as well as the readers, so even a field written directly is
 * corrected when read through them. The stage, the fight scene and the arcade opponents are worked
 * out from these settings when asked for.
 */
#include "game/core/game_settings.h"

#include <algorithm>

#include "engine/core/rng.h"
#include "engine/os/os.h"
#include "game/core/pref.h"
#include "game/core/scene_paths.h"

namespace game {

const std::array<StageEntry, 3> GameSettings::STAGES = {{
    {"SAVANE DU CAYOR", "scenes/stage_savane", "assets/stages/savane/preview.webp",
     "Les plaines du royaume de Kor Belam au soleil couchant. Ciel ouvert, armées à l'horizon.",
     "Plein air · coucher de soleil"},
    {"SALLE D'ENTRAÎNEMENT", "scenes/stage_dojo", "assets/stages/dojo/preview.webp",
     "Le dojo : murs de pierre, sol net, aucune distraction. Idéal pour apprendre ses combos.",
     "Intérieur · calme"},
    {"FORTERESSE DU ROI SORCIER", "scenes/stage_forteresse", "assets/stages/forteresse/preview.webp",
     "La forteresse de Pelunari Vréto sous l'orage : pluie, éclairs violets, tonnerre.",
     "Orage · ambiance sombre"},
}};

int GameSettings::stage_index() {
  const int s = valid_stage(stage);
  if (s >= 0) return s;
  // These are positions in STAGES, so reordering the table means changing them too. A stage of 7
  // is clamped to 2 before this point; -5 becomes -1 and lands here.
  return mode == Mode::TRAINING ? 1 : 0;
}

bool GameSettings::touch_ui() { return Pref::mobile() || eng::os::has_arg("touch"); }

std::string GameSettings::fight_scene() { return is_training() ? scene_path::FIGHT : scene_path::VS_SCREEN; }

bool GameSettings::is_playable(std::string_view key) {
  return std::find(PLAYABLE.begin(), PLAYABLE.end(), key) != PLAYABLE.end();
}

std::string GameSettings::valid_char(std::string_view key) {
  return is_playable(key) ? std::string(key) : std::string(DEFAULT_CHAR);
}

int GameSettings::valid_palette(long long palette) {
  return static_cast<int>(std::clamp<long long>(palette, 0, PALETTE_COUNT - 1));
}

int GameSettings::valid_stage(long long s) {
  return static_cast<int>(std::clamp<long long>(s, -1, static_cast<long long>(STAGES.size()) - 1));
}

std::vector<std::string> GameSettings::arcade_opponents_for(std::string_view p1_key, eng::Rng& rng) {
  std::vector<std::string> list;
  for (const char* k : PLAYABLE)
    if (p1_key != k) list.emplace_back(k);
  // Fisher-Yates on our own generator, so a seeded run repeats.
  for (std::size_t i = list.size(); i > 1; --i) {
    const auto j = static_cast<std::size_t>(rng.randi_range(0, static_cast<std::int64_t>(i) - 1));
    std::swap(list[i - 1], list[j]);
  }
  // With "samilore" the three others are shuffled and the player's own key comes fourth. An
  // unknown key excludes nobody, so all four fighters are already in the list and nothing is
  // added.
  const std::string own = valid_char(p1_key);
  while (list.size() < static_cast<std::size_t>(ARCADE_STAGES)) list.push_back(own);
  return list;
}

// These values repeat the initialisers in the class and must change along with them. The palettes
// differ because both sides start with the same fighter.
void GameSettings::reset() {
  mode = Mode::VERSUS;
  p1_char = DEFAULT_CHAR;
  p2_char = DEFAULT_CHAR;
  p1_palette = 0;
  p2_palette = 1;
  p2_human = false;
  arcade_stage = 0;
  arcade_opponents.clear();
  online = false;
  online_side = 0;
  stage = -1;
}

}  // namespace game
