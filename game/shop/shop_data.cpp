/*
 * Holds the catalogue as constant tables and turns their rows into ShopItem values, the one form
 * the showcase works with. Lookups scan the tables in order and fall back to a default when
 * nothing matches. The picture functions build a path from the item's file stem and return null
 * for a missing picture.
 */
#include "game/shop/shop_data.h"

namespace game {

using S = ShopData::Status;

// Row order is the order the characters tab shows. The file stem is separate from the id: korbelam
// takes its pictures from sabreur.
const std::array<ShopData::CharacterRow, 19> ShopData::CHARACTERS = {{
    {"marekoba", "MAREKOBA TIYEL", "Mali", "Le roi lion du Mandé", "marekoba", S::OWNED},
    {"korbelam", "KOR BELAM", "Sénégal", "Le cavalier du Cayor", "sabreur", S::OWNED},
    {"samilore", "SAMILORE", "Burkina Faso", "La princesse cavalière", "samilore", S::OWNED},
    {"dulvaran", "DULVARAN", "Bénin", "Le roi requin du Dahomey", "dulvaran", S::OWNED},
    {"pelunari", "PELUNARI VRÉTO", "Mali", "Le roi sorcier du Sosso", "pelunari", S::SOON},
    {"temiral", "TEMIRAL", "Angola", "La reine de Ndongo", "temiral", S::SOON},
    {"borulo", "BORULO", "Afrique du Sud", "Le stratège zoulou", "borulo", S::SOON},
    {"mamiwata", "MAMI WATA", "Afrique de l'Ouest", "L'esprit des eaux", "mamiwata", S::SOON},
    {"shango", "SHANGO", "Nigeria", "L'orisha de la foudre", "shango", S::SOON},
    {"oya", "OYÁ", "Nigeria", "L'orisha des tempêtes", "oya", S::SOON},
    {"anansi", "ANANSI", "Ghana", "L'araignée rusée", "anansi", S::SOON},
    {"fadikesso", "FADI KESSO", "Mali", "Le roi le plus riche", "fadikesso", S::SOON},
    {"anubis", "ANUBIS", "Égypte", "Le gardien des morts", "anubis", S::SOON},
    {"wenaro", "WENARO LA TIBUKÉ", "Cameroun", "Le héros douala", "wenaro", S::SOON},
    {"tabresi", "TABRESI", "Congo", "Le roi des Téké", "tabresi", S::SOON},
    {"kasifo", "KASIFO", "RD Congo", "L'enfant de l'épopée", "kasifo", S::SOON},
    {"ruvessa", "RUVESSA", "Cameroun", "La mère du peuple Nso", "ruvessa", S::SOON},
    {"zamble", "ZAMBLÉ", "Côte d'Ivoire", "Le masque-esprit", "zamble", S::SOON},
    {"leoparde", "FEMME LÉOPARD", "Identité secrète", "La chasseresse", "leoparde", S::SOON},
}};

// Each member is the id of a row in CHARACTERS. Packs with three members leave the last two places
// null.
const std::array<ShopData::PackRow, 3> ShopData::PACKS = {{
    {"pack_mande", "HÉROS DU MANDÉ", {"marekoba", "pelunari", "fadikesso"}, S::SOON},
    {"pack_reines", "REINES GUERRIÈRES", {"samilore", "temiral", "ruvessa"}, S::SOON},
    {"pack_dieux", "DIVINITÉS D'AFRIQUE", {"shango", "oya", "mamiwata", "anubis", "anansi"}, S::SOON},
}};

// The numbers index ICON_CATEGORIES; 0, TOUS, is the unfiltered view and so has no row here.
const std::array<ShopData::IconKind, 20> ShopData::ICON_KIND = {{
    {"sabreur", 1}, {"samilore", 1}, {"dulvaran", 1}, {"marekoba", 1}, {"pelunari", 1}, {"dulvaran_alt", 1},
    {"temiral", 2}, {"borulo", 2}, {"fadikesso", 2}, {"tabresi", 2}, {"kasifo", 2}, {"ruvessa", 2},
    {"zamble", 2}, {"wenaro", 2}, {"leoparde", 2},
    {"oya", 3}, {"shango", 3}, {"mamiwata", 3}, {"anubis", 3}, {"anansi", 3},
}};

int ShopData::icon_category(std::string_view stem) {
  for (const IconKind& k : ICON_KIND)
    if (stem == k.stem) return k.category;
  return 2;
}

ShopItem ShopData::item_of(const CharacterRow& row) {
  ShopItem it;
  it.id = row.id;
  it.name = row.name;
  it.status = row.status;
  it.from = row.from;
  it.title = row.title;
  it.file = row.file;
  return it;
}

// from, title and file stay empty for a pack, so art_of() and card_of() give null for it.
ShopItem ShopData::item_of(const PackRow& row) {
  ShopItem it;
  it.id = row.id;
  it.name = row.name;
  it.status = row.status;
  for (const char* m : row.members)
    if (m) it.members.emplace_back(m);
  return it;
}

ShopItem ShopData::character(std::string_view id) {
  if (id.empty()) return {};
  for (const CharacterRow& row : CHARACTERS)
    if (id == row.id) return item_of(row);
  return {};
}

// An item without a status counts as SOON, so it is not taken for owned.
ShopData::Status ShopData::status_of(const ShopItem& item) { return item.status.value_or(Status::SOON); }

namespace {

eng::TexturePtr picture(const std::string& path) {
  // Checks first so that a missing picture comes back as null without a load being tried.
  if (!eng::texture_exists(path)) return nullptr;
  return eng::load_texture(path);
}

}  // namespace

eng::TexturePtr ShopData::art_of(const ShopItem& item) {
  // An empty stem would leave only the directory as the path.
  if (item.file.empty()) return nullptr;
  return picture(art_path(item.file));
}

eng::TexturePtr ShopData::card_of(const ShopItem& item) {
  if (item.file.empty()) return nullptr;
  return picture(card_path(item.file));
}

}  // namespace game
