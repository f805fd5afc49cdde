// The generated lore pictures meet what the screens assume of them: the atlas background's exact
// size, the cards' wide shape (the round portrait crop is a circle only at about 2.17 : 1), a
// face for every character folder without a fighter, the silhouette, and the name calls the
// dossier plays.
#include <gtest/gtest.h>

#include <string>

#include "engine/io/resources.h"
#include "engine/render/image.h"
#include "game/lore/lore_atlas.h"
#include "game/lore/lore_data.h"
#include "leg_res_dir.h"

namespace {

eng::Image load(const std::string& path) {
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  return eng::Image::decode(eng::res::read_bytes(path).value_or(""));
}

}  // namespace

TEST(LoreArt, BackgroundCardsFacesAndSilhouette) {
  const eng::Image hud = load(game::LoreAtlas::HUD);
  EXPECT_EQ(hud.width, 1672);
  EXPECT_EQ(hud.height, 941);
  for (const auto& e : game::LoreData::CHARACTERS) {
    SCOPED_TRACE(e.id);
    const eng::Image card = load(std::string(game::LoreAtlas::CARD_DIR) + e.id);
    ASSERT_GT(card.height, 0);
    EXPECT_NEAR(static_cast<double>(card.width) / card.height, 0.5 / 0.23, 0.05);
    const eng::Image art = load(std::string(game::LoreAtlas::ART_DIR) + e.id);
    ASSERT_GT(art.height, 0);
    EXPECT_LE(static_cast<double>(art.width) / art.height, 0.87) << "the avatar crop needs a tall figure";
    const eng::Image face = load(std::string("assets/characters/") + e.id + "/face");
    EXPECT_GT(face.width, 0);
  }
  EXPECT_GT(load("assets/ui/select/silhouette").width, 0);
}

TEST(LoreArt, EveryFighterFigureHasItsNameCall) {
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  for (const auto& e : game::LoreData::CHARACTERS)
    if (*e.voice) {
      EXPECT_TRUE(eng::res::exists(std::string(game::LoreAtlas::VOICE_DIR) + "ann_name_" + e.voice + "_1")) << e.voice;
    }
}
