#pragma once
// Loads animation and move records by resource path (without extension) from a content source,
// sharing each record among everyone who asks for the same path during the loader's life.
// Nothing here throws: a missing or corrupt file gives an empty reference and a note.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "game/combat/attack_data.h"
#include "game/combat/content_source.h"
#include "game/combat/json_record.h"
#include "game/combat/sprite_anim.h"

namespace game {

struct ImageSize {
  int width = 0;
  int height = 0;
};

class ContentLoader {
 public:
  explicit ContentLoader(std::shared_ptr<const ContentSource> source);

  // `referrer` names the record that asked for it, for the note when the file is missing.
  AnimRef anim(const std::string& path, const std::string& referrer = "");
  MoveRef move(const std::string& path, const std::string& referrer = "");

  // The parsed JSON object of `path` (+ ".json"), or nullopt with a note.
  std::optional<nlohmann::json> read_object(const std::string& path, const std::string& referrer = "");
  // Size of a PNG image from its header, or nullopt with a note (rule "sheet").
  std::optional<ImageSize> image_size(const std::string& path, const std::string& referrer = "");
  bool exists(const std::string& path) const { return source_->exists(path); }

  LoadNotes& notes() { return notes_; }
  const ContentSource& source() const { return *source_; }

  // Width and height of a PNG from the first 24 bytes; nullopt when it is not a PNG.
  static std::optional<ImageSize> png_size(const std::string& bytes);

 private:
  void missing(const std::string& path, const std::string& referrer, const char* what);

  std::shared_ptr<const ContentSource> source_;
  LoadNotes notes_;
  std::map<std::string, std::shared_ptr<SpriteAnim>> anims_;
  std::map<std::string, std::shared_ptr<AttackData>> moves_;
};

}  // namespace game
