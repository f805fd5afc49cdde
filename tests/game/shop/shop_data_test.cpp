// The catalogue tables and their lookups.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/io/resources.h"
#include "game/core/avatar_art.h"
#include "game/core/game_settings.h"
#include "game/shop/shop_data.h"
#include "leg_res_dir.h"

using game::ShopData;
using game::ShopItem;
using Status = ShopData::Status;

// The comparison runs from the table's side: a PLAYABLE key with no row here is never visited, so
// only the totals at the end can reveal a dropped row.
TEST(ShopData, OwnedCharactersAreExactlyThePlayableOnes) {
  int owned = 0, soon = 0;
  for (const auto& row : ShopData::CHARACTERS) {
    // The keys are C strings; wrapping each in std::string compares their text, not their
    // addresses.
    const bool playable = std::find_if(game::GameSettings::PLAYABLE.begin(), game::GameSettings::PLAYABLE.end(),
                                       [&](const char* k) { return std::string(k) == row.id; }) !=
                          game::GameSettings::PLAYABLE.end();
    // Comparing two bools fails both ways: an owned row that is not playable, and a playable one
    // still marked as coming soon.
    EXPECT_EQ(row.status == Status::OWNED, playable) << row.id;
    (row.status == Status::OWNED ? owned : soon)++;
    // Every stem is its id but the first fighter's.
    EXPECT_EQ(std::string(row.file), std::string(row.id) == "korbelam" ? "sabreur" : row.id);
  }
  // Releasing a character moves one from soon to owned, so both totals change together; 4 + 15
  // gives the 19 rows.
  EXPECT_EQ(owned, 4);
  EXPECT_EQ(soon, 15);
  for (const auto& p : ShopData::PACKS) {
    EXPECT_EQ(p.status, Status::SOON) << p.id;
    // Every member of a pack is a character of the table.
    for (const std::string& m : ShopData::item_of(p).members) EXPECT_FALSE(ShopData::character(m).empty()) << m;
  }
}

TEST(ShopData, IconCategoriesCoverTheAvatarList) {
  // Indexed by category number.
  int per[4] = {};
  for (const auto& a : game::AvatarArt::LIST) ++per[ShopData::icon_category(a.stem)];
  EXPECT_EQ(per[1], 6);
  // Unknown stems fall back to 2, so a new avatar left out of the category table would make this
  // 10.
  EXPECT_EQ(per[2], 9);
  EXPECT_EQ(per[3], 5);
  EXPECT_EQ(ShopData::icon_category("inconnu"), 2) << "a stem the table does not name counts as history";
}

TEST(ShopData, LookupsAndPictures) {
  eng::res::init(LEG_DEFAULT_RES_DIR);
  EXPECT_TRUE(ShopData::character("").empty());
  EXPECT_TRUE(ShopData::character("personne").empty());
  const ShopItem kor = ShopData::character("korbelam");
  EXPECT_EQ(kor.name, "KOR BELAM");
  EXPECT_EQ(kor.title, "Le cavalier du Cayor");
  EXPECT_EQ(ShopData::status_of(kor), Status::OWNED);
  EXPECT_EQ(ShopData::status_of(ShopItem{}), Status::SOON) << "no status counts as coming soon";

  const eng::TexturePtr card = ShopData::card_of(kor);
  EXPECT_NE(card, nullptr);
  // The path is built from the file stem, not from the id korbelam.
  EXPECT_EQ(ShopData::card_path(kor.file), "assets/ui/lore/card/sabreur") << "the first fighter's card is the stem sabreur";
  EXPECT_NE(ShopData::art_of(kor), nullptr);

  const ShopItem pack = ShopData::item_of(ShopData::PACKS[0]);
  EXPECT_EQ(ShopData::art_of(pack), nullptr) << "a pack names no picture";
  EXPECT_EQ(ShopData::card_of(pack), nullptr);
  // Only the stem changes in this copy, so the null below comes from the picture alone.
  ShopItem missing = kor;
  missing.file = "absent";
  EXPECT_EQ(ShopData::card_of(missing), nullptr) << "a missing picture is no error";
}
