#pragma once
// Loaded pictures by resource path. A picture nobody else holds any more is dropped after it
// has gone unused for a while, so a scene change frees the previous screen's art.
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/render/texture.h"

namespace eng {

class TextureCache {
 public:
  static constexpr int KEEP_UNUSED_FRAMES = 300;

  // `sparse`: a picture decoded here is stored without its empty parts (SparsePicture); only
  // for pictures drawn through the canvas's picture calls, never as a textured polygon. With
  // `drawn_px`, the most window pixels wide it is ever drawn, a sparse one is also stored halved
  // as far as that allows (SparsePicture::cut_halved).
  // A key "path#copy" names a copy of the picture at `path` kept apart from it (another size).
  TexturePtr load(const std::string& path, bool sparse = false, float drawn_px = 0);
  static bool exists(const std::string& path);
  // The picture a key reads: the key without its "#copy" mark.
  static std::string file_of(const std::string& key) { return key.substr(0, key.find('#')); }
  // Makes the texture of a picture decoded elsewhere (a loader thread) and keeps it under its
  // path, so a later load() finds it. An entry already there is kept.
  TexturePtr adopt(const std::string& path, const Image& img);
  TexturePtr adopt(const std::string& path, const SparsePicture& pic);
  bool contains(const std::string& path) const { return entries_.count(path) != 0; }
  std::size_t size() const { return entries_.size(); }
  // Pictures decoded by load() in this process, by any cache: a frame that decodes hitches.
  static std::uint64_t decodes() { return decodes_.load(std::memory_order_relaxed); }

  // Call once a frame: counts frames and drops entries unused for KEEP_UNUSED_FRAMES.
  void end_frame();
  // Drops every entry held by nobody else, now. Returns how many went.
  std::size_t evict_unused();
  // Drops the entries nobody else holds that were last used before this frame (a screen that
  // has drawn its first frame keeps what it used; what only the screens before it used goes).
  std::size_t evict_unused_before_this_frame();
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    TexturePtr texture;
    std::uint64_t last_used = 0;
  };
  // Drops the entries nobody else holds that were last used before that frame.
  std::size_t drop_unheld(std::uint64_t used_before);
  std::unordered_map<std::string, Entry> entries_;
  std::uint64_t frame_ = 0;
  static inline std::atomic<std::uint64_t> decodes_{0};
};

}  // namespace eng
