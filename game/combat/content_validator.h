#pragma once
// Checks a character's content against the rules the fighter relies on: the character contract,
// the invariants of moves, pose counts and lengths of the animations, and that every referenced
// file exists and decodes. Used by the validator program and the content tests.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/combat/content_source.h"
#include "game/combat/fighter_def.h"

namespace game {

class ContentLoader;

struct ValidationIssue {
  std::string rule;     // "props", "waves", "carry", "pose_ticks", "knockdown", "sheet", ...
  std::string where;    // resource path of the record, or the property
  std::string message;  // French
};

class ContentValidator {
 public:
  explicit ContentValidator(std::shared_ptr<const ContentSource> source);

  // "korbelam": the first fighter's folder with its character file; one of the overlay keys:
  // that overlay applied over the first fighter. Unknown keys are an issue.
  std::vector<ValidationIssue> check_key(std::string_view key);
  // A folder ("assets/characters/sabreur") holding a character file.
  std::vector<ValidationIssue> check_folder(const std::string& folder);
  // The rules over a complete fighter definition; `loader` is used to look at images.
  std::vector<ValidationIssue> check_fighter(const FighterDef& def, ContentLoader& loader);

  // One line per issue: "[rule] where : message".
  static std::string report(const std::vector<ValidationIssue>& issues);

 private:
  std::shared_ptr<const ContentSource> source_;
};

}  // namespace game
