#pragma once
// Prepares a fight while a splash plays: on a worker thread, both fighters' content is parsed and
// compiled, the fight's sounds are loaded and every picture the fight can draw is read and
// decoded; the textures are made on the main thread (a few each splash frame, the rest when the
// scene is taken), and the fight scene is handed the compiled content. The scene itself is a
// registered class, built at that moment. Decoded pictures waiting for their texture are
// bounded (QUEUE_BYTES): the worker waits for room rather than holding the whole fight's pixels
// twice, beside the textures already made.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/node2d.h"
#include "engine/render/texture.h"
#include "game/fight/fight_sfx.h"
#include "game/fight/sim/fighter_content.h"

namespace eng {
class Canvas;
class Material;
class Node;
}

namespace game {

class FightPreload {
 public:
  enum class Status { IDLE, LOADING, DONE };
  // Pixels decoded ahead of their texture, at most (one picture more may wait beyond it).
  static constexpr std::size_t QUEUE_BYTES = std::size_t(24) << 20;

  FightPreload() = default;
  ~FightPreload();
  FightPreload(const FightPreload&) = delete;
  FightPreload& operator=(const FightPreload&) = delete;

  // Starts decoding the pictures (resource paths without extension) for the scene at `path`.
  void start(std::string path, std::vector<std::string> pictures);
  // Starts preparing the fight of the two fighter keys on the stage file `stage_scene`: their
  // content, then every picture that fight draws.
  void start_fight(std::string path, std::array<std::string, 2> keys, std::string stage_scene);
  Status status() const { return status_.load(); }
  const std::string& path() const { return path_; }

  // Makes the textures of what is decoded so far, then the glyphs of the fight's HUD texts, for
  // about `budget_ms` (main thread, once a frame of the splash; longer when the queue is full,
  // so the worker never waits a frame), so that the switch has little left to make and the
  // match makes no glyph.
  void pump(double budget_ms);
  // When done and the scene can be built (by `make`, else from the registry by path): the
  // textures go into the renderer's cache and the scene is built. nullptr otherwise (the caller
  // then changes scene by path).
  std::unique_ptr<eng::Node> take(const std::function<std::unique_ptr<eng::Node>()>& make = {});

  // Once every picture is a texture: draws each of them, for about `budget_ms` a frame, in every
  // way the fight draws pictures (blended, added, opaque, in a fighter's palette), one pixel in
  // the canvas's corner and clear where that is possible. A software renderer makes its drawing
  // code for each kind of draw the first time it meets it, tens of milliseconds each without its
  // disk cache: that belongs in a splash frame, drawn before the splash's own background, not in
  // the fight's first frame. True when every picture has been drawn so.
  bool warm_up(eng::Canvas& c, double budget_ms = WARM_MS_PER_FRAME);
  static constexpr double WARM_MS_PER_FRAME = 3.0;
  // The fighters' palettes: a palette but the first is drawn in the warm-up too.
  void warm_palettes(const std::array<int, 2>& palettes) { warm_palettes_ = palettes; }
  static constexpr std::size_t WARM_PER_FRAME = 6;

  // The pictures of a fight between the two fighters' asset folders (each folder once).
  static std::vector<std::string> pictures_for(const std::vector<std::string>& folders);
  // Waits for the worker (main thread), making the textures of what it decodes (not the glyphs).
  void wait();
  // The most pixel bytes that waited for their texture at once (tests, benchmarks).
  std::size_t queue_peak_bytes() const;

 private:
  std::string path_;
  std::vector<std::string> pictures_;
  std::array<std::string, 2> keys_;
  std::string stage_scene_;
  std::array<std::shared_ptr<const fight::FighterContent>, 2> content_;
  std::unique_ptr<fight::FightSfx::Table> sounds_;
  mutable std::mutex decoded_mutex_;
  std::condition_variable room_;   // the worker waits on it for the queue to drain
  std::condition_variable ready_;  // wait() waits on it for a picture or the end
  std::vector<std::pair<std::string, eng::SparsePicture>> decoded_;  // the worker appends under the mutex
  std::size_t adopted_ = 0;                                   // the first ones are textures already
  std::size_t queued_bytes_ = 0;                              // pixels of decoded_[adopted_..]
  std::size_t queue_peak_ = 0;
  bool unbounded_ = false;                                    // no renderer to drain the queue
  std::vector<eng::TexturePtr> textures_;                     // kept until the fight holds them
  struct Glyph {
    char32_t cp;
    float size;
    int outline;
  };
  void list_glyphs();
  // Textures of the decoded pictures for about `budget_ms`, longer while the queue is full; true
  // when none is left waiting.
  bool make_textures(double budget_ms);
  float pixel_scale_ = 1;  // window pixels per design unit, when the preparation started
  std::vector<eng::TexturePtr> warm_;  // what warm_up draws
  std::size_t warmed_ = 0;             // draws made: every picture one way, then the next
  std::array<int, 2> warm_palettes_{0, 0};
  std::shared_ptr<eng::Material> warm_palette_;  // made with warm_
  std::vector<Glyph> glyphs_;  // the HUD's, made once every picture is a texture
  std::size_t glyphs_made_ = 0;
  bool glyphs_listed_ = false;
  std::atomic<Status> status_{Status::IDLE};
  std::atomic<bool> cancel_{false};
  std::thread worker_;
};

// Draws a preload's warm-up each frame, drawn directly rather than kept as replayed geometry
// (which would lose the unblended draws). Put it first, under a background.
class FightWarmUp : public eng::Node2D {
 public:
  explicit FightWarmUp(FightPreload& preload) : eng::Node2D("FightWarmUp"), preload_(preload) {}
  void draw_item(eng::Canvas& c, float) override { preload_.warm_up(c); }

 private:
  FightPreload& preload_;
};

}  // namespace game
