/*
 * Turns resource paths into shared animation and move records. A request goes to the cache first,
 * then through the path check, the content source and the JSON parser, and the record reads its
 * own fields from the result. Animations also have the sheet's size read from its PNG header.
 * Problems along the way become entries in one shared list of notes, which the caller reads
 * afterwards.
 */
#include "game/combat/content_loader.h"

#include <cstdint>

#include "game/combat/content_path.h"

namespace game {

ContentLoader::ContentLoader(std::shared_ptr<const ContentSource> source) : source_(std::move(source)) {}

void ContentLoader::missing(const std::string& path, const std::string& referrer, const char* what) {
  // The note is filed under the record that made the request, since that is where the bad
  // reference is written; a direct request has no referrer and uses the path itself.
  std::string where = referrer.empty() ? path : referrer;
  std::string message = std::string(what) + " introuvable : " + path;
  notes_.add(where, message, "missing");
}

std::optional<nlohmann::json> ContentLoader::read_object(const std::string& path, const std::string& referrer) {
  if (!ContentPath::is_safe(path)) {
    notes_.add(referrer.empty() ? path : referrer, "chemin refusé " + in_quotes(clip_utf8(path, 80)));
    return std::nullopt;
  }
  std::optional<std::string> text = source_->read(path + ".json");
  if (!text) {
    missing(path + ".json", referrer, "fichier");
    return std::nullopt;
  }
  return JsonRecord::parse_object(*text, path, notes_);
}

std::optional<ImageSize> ContentLoader::image_size(const std::string& path, const std::string& referrer) {
  std::optional<std::string> bytes = ContentPath::is_safe(path) ? source_->read(path) : std::nullopt;
  if (!bytes) {
    missing(path, referrer, "image");
    return std::nullopt;
  }
  auto size = png_size(*bytes);
  if (!size) notes_.add(referrer.empty() ? path : referrer, "pas une image PNG : " + path, "sheet");
  return size;
}

AnimRef ContentLoader::anim(const std::string& path, const std::string& referrer) {
  auto it = anims_.find(path);
  // A stored null counts as a hit too, so a file that failed once gives an empty reference again
  // without a second read or a second note.
  if (it != anims_.end()) return AnimRef(it->second);
  std::shared_ptr<SpriteAnim> record;
  if (auto object = read_object(path, referrer)) {
    record = std::make_shared<SpriteAnim>();
    JsonRecord rec(*object, path, ContentPath::folder_of(path), notes_);
    record->read(rec);
    if (!record->texture.empty()) {
      // The sheet's path is passed with the animation as referrer, so an image fault is reported
      // against the animation that names it. The record is kept either way, with its sheet size
      // left unset.
      if (auto size = image_size(record->texture, path)) {
        record->sheet_width = size->width;
        record->sheet_height = size->height;
        if (size->width % record->hframes != 0 || size->height % record->vframes != 0) {
          rec.note("planche " + std::to_string(size->width) + "×" + std::to_string(size->height) +
                       " non divisible en " + std::to_string(record->hframes) + "×" +
                       std::to_string(record->vframes) + " cellules",
                   "sheet");
        }
      }
    }
  }
  // Stored even when null: this is what makes a failure stick for the loader's life.
  anims_[path] = record;
  return AnimRef(record);
}

MoveRef ContentLoader::move(const std::string& path, const std::string& referrer) {
  auto it = moves_.find(path);
  if (it != moves_.end()) return MoveRef(it->second);
  std::shared_ptr<AttackData> record;
  if (auto object = read_object(path, referrer)) {
    record = std::make_shared<AttackData>();
    JsonRecord rec(*object, path, ContentPath::folder_of(path), notes_);
    // The loader is handed on so that records named by the move can come from the same caches and
    // report to the same notes.
    record->read(rec, *this);
  }
  moves_[path] = record;
  return MoveRef(record);
}

std::optional<ImageSize> ContentLoader::png_size(const std::string& bytes) {
  static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 24) return std::nullopt;
  for (int i = 0; i < 8; ++i)
    if (static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]) != SIGNATURE[i]) return std::nullopt;
  if (bytes.compare(12, 4, "IHDR") != 0) return std::nullopt;
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    // Big-endian: bytes 00 00 02 00 give 512. The cast matters where char is signed, because a
    // byte of 0x80 or more would otherwise extend its sign over the higher bits.
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  std::uint32_t w = be32(16);
  std::uint32_t h = be32(20);
  // The format allows up to 2^31 - 1; anything that large is not a sprite sheet either way.
  if (w == 0 || h == 0 || w > 65535 || h > 65535) return std::nullopt;
  return ImageSize{static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace game
