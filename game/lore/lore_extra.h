#pragma once
// The dossier texts of the lore atlas, one record per lore id, and the short kind labels.
#include <array>
#include <string_view>

namespace game {

struct DossierText {
  const char* epithet = "";
  const char* pitch = "";
  const char* quote = "";  // without quotation marks: the dossier draws them
  std::array<const char*, 3> path{"", "", ""};
  const char* tag = "";
  std::array<const char*, 2> pills{"", ""};
};

namespace lore_extra {

struct KindLabel {
  const char* kind;
  const char* label;
};

struct DossierRecord {
  const char* id;
  DossierText text;
};

extern const std::array<KindLabel, 3> KIND_LABEL;
extern const std::array<DossierRecord, 18> DATA;

// The record of a lore id; an unknown id gives empty texts (three path steps, two pills).
DossierText get_extra(std::string_view id);
// The list label of a lore kind, "" for an unknown kind.
const char* kind_label(std::string_view kind);

}  // namespace lore_extra

}  // namespace game
