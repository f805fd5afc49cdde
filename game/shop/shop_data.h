#pragma once
// The catalogue behind the showcase screen: the roster's characters with their origin and
// epithet, the themed packs, the profile-icon categories, and the lookups that find a character,
// tell an item's status and load its pictures. Constant tables and pure functions only.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture.h"

namespace game {

struct ShopItem;

class ShopData {
 public:
  enum class Status { OWNED, SOON };

  static constexpr const char* ART_DIR = "assets/ui/lore/art/";
  static constexpr const char* CARD_DIR = "assets/ui/lore/card/";

  struct CharacterRow {
    const char* id;
    const char* name;
    const char* from;
    const char* title;
    const char* file;
    Status status;
  };
  struct PackRow {
    const char* id;
    const char* name;
    std::array<const char*, 5> members;  // nullptr past the last
    Status status;
  };

  static const std::array<CharacterRow, 19> CHARACTERS;
  static const std::array<PackRow, 3> PACKS;
  static constexpr std::array<const char*, 4> ICON_CATEGORIES = {"TOUS", "JOUABLES", "HISTOIRE", "DIVINITÉS"};
  struct IconKind {
    const char* stem;
    int category;
  };
  static const std::array<IconKind, 20> ICON_KIND;

  // The category of an avatar stem; one the table does not name counts as HISTOIRE.
  static int icon_category(std::string_view stem);

  // Row helpers: the catalogue item of a table row.
  static ShopItem item_of(const CharacterRow& row);
  static ShopItem item_of(const PackRow& row);

  // The first character row with this id, or an empty item.
  static ShopItem character(std::string_view id);
  static Status status_of(const ShopItem& item);
  // The item's full art and card pictures, or null when it names none or the picture is missing.
  static eng::TexturePtr art_of(const ShopItem& item);
  static eng::TexturePtr card_of(const ShopItem& item);
  static std::string art_path(std::string_view file) { return std::string(ART_DIR) + std::string(file); }
  static std::string card_path(std::string_view file) { return std::string(CARD_DIR) + std::string(file); }
};

// One catalogue item as the showcase handles it; a field a sort of item does not have stays empty.
struct ShopItem {
  std::string id;
  std::string name;
  std::optional<ShopData::Status> status;
  std::string from;
  std::string title;
  std::string file;
  std::vector<std::string> members;
  std::string kind;  // "icon" for profile icons

  bool empty() const { return id.empty(); }
  bool operator==(const ShopItem&) const = default;
};

}  // namespace game
