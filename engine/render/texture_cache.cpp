/*
 * Keeps textures by key, each stamped with the frame in which load() or adopt() last returned it.
 * On a miss load() reads and decodes the file, while adopt() takes a picture already decoded; both
 * store under the full key, and the "#copy" mark is stripped only to find the file. end_frame()
 * advances the frame counter that the evictions compare with those stamps.
 */
#include "engine/render/texture_cache.h"

#include <limits>

#include "engine/core/log.h"
#include "engine/io/resources.h"
#include "engine/render/asset_bytes.h"

namespace eng {

namespace {
const std::vector<std::string> IMAGE_EXTENSIONS = {".png", ".webp", ".jpg"};
}

TexturePtr TextureCache::load(const std::string& path, bool sparse, float drawn_px) {
  auto it = entries_.find(path);
  // A hit returns the stored texture whatever `sparse` and `drawn_px` say. Failures are not
  // stored, so an unreadable path is tried again on each call.
  if (it != entries_.end()) {
    it->second.last_used = frame_;
    return it->second.texture;
  }
  auto bytes = read_asset_bytes(file_of(path), IMAGE_EXTENSIONS);
  if (!bytes) return nullptr;
  decodes_.fetch_add(1, std::memory_order_relaxed);
  Image img = Image::decode(*bytes);
  if (img.empty()) {
    log_error("render", "image illisible : " + path);
    return nullptr;
  }
  TexturePtr tex = sparse ? Texture::from_sparse(SparsePicture::cut_for_drawn_width(std::move(img), drawn_px), path)
                          : Texture::from_image(img, path);
  entries_[path] = Entry{tex, frame_};
  return tex;
}

TexturePtr TextureCache::adopt(const std::string& path, const SparsePicture& pic) {
  auto it = entries_.find(path);
  if (it != entries_.end()) {
    it->second.last_used = frame_;
    return it->second.texture;
  }
  if (pic.stored.empty()) return nullptr;
  TexturePtr tex = Texture::from_sparse(pic, path);
  entries_[path] = Entry{tex, frame_};
  return tex;
}

TexturePtr TextureCache::adopt(const std::string& path, const Image& img) {
  auto it = entries_.find(path);
  if (it != entries_.end()) {
    it->second.last_used = frame_;
    return it->second.texture;
  }
  if (img.empty()) return nullptr;
  TexturePtr tex = Texture::from_image(img, path);
  entries_[path] = Entry{tex, frame_};
  return tex;
}

bool TextureCache::exists(const std::string& key) {
  const std::string path = file_of(key);
  if (path.empty() || path.find("..") != std::string::npos) return false;
  if (path[0] != '/' && res::is_initialised()) {
    if (res::exists(path)) return true;
    for (const auto& e : IMAGE_EXTENSIONS)
      if (res::exists(path + e)) return true;
    return false;
  }
  return read_asset_bytes(path, IMAGE_EXTENSIONS).has_value();
}

std::size_t TextureCache::drop_unheld(std::uint64_t used_before) {
  std::size_t n = 0;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // A count of 1 is the map's own reference: nobody outside the cache holds the texture.
    if (it->second.texture.use_count() == 1 && it->second.last_used < used_before) {
      it = entries_.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

void TextureCache::end_frame() {
  ++frame_;
  const auto keep = static_cast<std::uint64_t>(KEEP_UNUSED_FRAMES);
  // Sweeps run every 60 frames, the first at 360, where stamps below 60 go. Returning while frame_
  // <= keep also stops the unsigned subtraction below from wrapping.
  if (frame_ % 60 != 0 || frame_ <= keep) return;
  drop_unheld(frame_ - keep);
}

std::size_t TextureCache::evict_unused_before_this_frame() { return drop_unheld(frame_); }

std::size_t TextureCache::evict_unused() { return drop_unheld(std::numeric_limits<std::uint64_t>::max()); }

}  // namespace eng
