#include "game/frontend/fight_preload.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/utf8.h"
#include "engine/io/resources.h"
#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "game/combat/content_loader.h"
#include "game/fight/fight_hud.h"
#include "game/fight/fight_pictures.h"
#include "game/fight/fight_scene.h"
#include "game/fight/fight_sfx.h"
#include "game/fight/fighter_factory.h"
#include "game/fight/palette_material.h"
#include "game/fight/resource_content_source.h"

namespace game {

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

FightPreload::~FightPreload() {
  {
    const std::lock_guard lock(decoded_mutex_);
    cancel_ = true;
  }
  room_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void FightPreload::wait() {
  if (!worker_.joinable()) return;
  while (status_ != Status::DONE) {
    if (eng::Renderer::current()) {
      make_textures(std::numeric_limits<double>::infinity());
    } else {
      // Nothing can make the textures: the worker runs on unbounded (the pictures are dropped).
      {
        const std::lock_guard lock(decoded_mutex_);
        unbounded_ = true;
      }
      room_.notify_all();
    }
    std::unique_lock lock(decoded_mutex_);
    ready_.wait_for(lock, std::chrono::milliseconds(20),
                    [this] { return status_ == Status::DONE || adopted_ < decoded_.size(); });
  }
  worker_.join();
  make_textures(std::numeric_limits<double>::infinity());
}

std::size_t FightPreload::queue_peak_bytes() const {
  const std::lock_guard lock(decoded_mutex_);
  return queue_peak_;
}

std::vector<std::string> FightPreload::pictures_for(const std::vector<std::string>& folders) {
  std::vector<std::string> out;
  std::vector<std::string> seen;
  for (const std::string& f : folders) {
    if (std::find(seen.begin(), seen.end(), f) != seen.end()) continue;
    seen.push_back(f);
    const std::string dir = "assets/characters/" + f;
    for (const std::string& name : eng::res::list(dir)) {
      for (const char* ext : {".png", ".webp"}) {
        if (ends_with(name, ext)) {
          out.push_back(dir + "/" + name.substr(0, name.size() - std::char_traits<char>::length(ext)));
          break;
        }
      }
    }
  }
  return out;
}

void FightPreload::start(std::string path, std::vector<std::string> pictures) {
  if (status_ != Status::IDLE) return;
  if (eng::Renderer* r = eng::Renderer::current()) pixel_scale_ = r->view().pixel_scale();
  path_ = std::move(path);
  pictures_ = std::move(pictures);
  status_ = Status::LOADING;
  worker_ = std::thread([this] {
    std::vector<std::string> sparse;
    if (!keys_[0].empty() && !keys_[1].empty()) {
      ContentLoader loader(std::make_shared<ResourceSource>());
      for (std::size_t s = 0; s < 2 && !cancel_; ++s) content_[s] = fight::load_fighter_content(loader, keys_[s]);
      if (content_[0] && content_[1]) {
        pictures_ = fight::fight_pictures(*content_[0], *content_[1], stage_scene_);
        sparse = fight::fight_sparse_pictures(*content_[0], *content_[1], stage_scene_);
      }
      if (!cancel_ && content_[0] && content_[1])
        sounds_ = std::make_unique<fight::FightSfx::Table>(
            fight::FightSfx::load_table({fight::FightSfx::cast_member(keys_[0], content_[0]->def),
                                         fight::FightSfx::cast_member(keys_[1], content_[1]->def)}));
    }
    for (const std::string& p : pictures_) {
      {
        std::unique_lock lock(decoded_mutex_);
        room_.wait(lock, [this] { return queued_bytes_ < QUEUE_BYTES || unbounded_ || cancel_; });
      }
      if (cancel_) break;
      std::optional<std::string> bytes;
      // A stem may also name the record beside its sheet: the picture's own extensions first.
      for (const char* ext : {".png", ".webp", ""}) {
        bytes = eng::res::read_bytes(eng::TextureCache::file_of(p) + ext);
        if (bytes) break;
      }
      if (!bytes) continue;
      eng::Image img = eng::Image::decode(*bytes);
      if (img.empty()) continue;
      eng::SparsePicture pic;
      if (std::find(sparse.begin(), sparse.end(), p) != sparse.end()) {
        pic = eng::SparsePicture::cut_for_drawn_width(std::move(img), fight::fight_picture_drawn_width(p) * pixel_scale_);
      } else {
        pic.width = img.width;
        pic.height = img.height;
        pic.stored = std::move(img);
      }
      {
        const std::lock_guard lock(decoded_mutex_);
        queued_bytes_ += pic.stored.pixels.size();
        queue_peak_ = std::max(queue_peak_, queued_bytes_);
        decoded_.emplace_back(p, std::move(pic));
      }
      ready_.notify_all();
    }
    // What decoding freed on this thread goes back to the system, not kept for the fight.
    malloc_trim(0);
    {
      const std::lock_guard lock(decoded_mutex_);
      status_ = Status::DONE;
    }
    ready_.notify_all();
  });
}

void FightPreload::start_fight(std::string path, std::array<std::string, 2> keys, std::string stage_scene) {
  if (status_ != Status::IDLE) return;
  keys_ = std::move(keys);
  stage_scene_ = std::move(stage_scene);
  start(std::move(path), {});
}

bool FightPreload::make_textures(double budget_ms) {
  eng::Renderer* r = eng::Renderer::current();
  if (!r || status_ == Status::IDLE) return false;
  const auto t0 = std::chrono::steady_clock::now();
  for (;;) {
    std::pair<std::string, eng::SparsePicture> next;
    {
      const std::lock_guard lock(decoded_mutex_);
      if (adopted_ >= decoded_.size()) return true;
      // Past the budget, only while the queue is full: the worker never stalls for a frame.
      if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() >= budget_ms &&
          queued_bytes_ < QUEUE_BYTES)
        return false;
      next = std::move(decoded_[adopted_++]);
      queued_bytes_ -= next.second.stored.pixels.size();
    }
    room_.notify_one();
    if (eng::TexturePtr t = r->textures().adopt(next.first, next.second)) textures_.push_back(std::move(t));
    next = {};  // its pixels are in the texture now
  }
}

void FightPreload::pump(double budget_ms) {
  const auto t0 = std::chrono::steady_clock::now();
  auto spent = [&t0] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(); };
  if (!make_textures(budget_ms) || spent() >= budget_ms) return;
  // Every picture is a texture: then the glyphs of the HUD's texts (splash frames only; a switch
  // that comes first leaves the rest to be made as they are drawn).
  if (status_ != Status::DONE) return;
  if (!glyphs_listed_) list_glyphs();
  const eng::FontPtr font = glyphs_made_ < glyphs_.size() ? eng::default_font() : nullptr;
  if (!font) return;
  while (glyphs_made_ < glyphs_.size()) {
    const Glyph& g = glyphs_[glyphs_made_++];
    font->glyph(g.cp, g.size, 0);
    if (g.outline > 0) font->glyph(g.cp, g.size, g.outline);
    if (spent() >= budget_ms) return;
  }
}

namespace {
constexpr const char* WARM_GREY = "warm_up_grey";
constexpr const char* FIGHTERS_DIR = "assets/characters/";
// The ways the fight draws a picture.
enum WarmWay { BLENDED, ADDED, PALETTE, OPAQUE, WARM_WAYS };
}  // namespace

bool FightPreload::warm_up(eng::Canvas& c, double budget_ms) {
  if (status_ != Status::DONE) return false;
  {
    const std::lock_guard lock(decoded_mutex_);
    if (adopted_ < decoded_.size()) return false;
  }
  if (warm_.empty() && warmed_ == 0) {
    warm_ = textures_;
    // Besides the pictures: the small square ones the fight makes itself (particle dots,
    // gradients) and its text pages, which a renderer may draw another way.
    warm_.push_back(eng::Texture::from_image(eng::Image(4, 4), "warm_up"));
    warm_.push_back(eng::Texture::blank_grey_alpha(4, 4, WARM_GREY));
    // Palettes but the first share one shader.
    warm_palette_ = palette_material(warm_palettes_[0] ? warm_palettes_[0] : warm_palettes_[1]);
  }
  if (warmed_ >= warm_.size() * WARM_WAYS) {
    if (!warm_.empty()) {
      warm_.clear();
      warm_.shrink_to_fit();
      warm_palette_.reset();
      // The renderer's compiling is over: what it freed goes back to the system.
      malloc_trim(0);
    }
    return true;
  }
  const eng::BlendMode blend = c.blend_mode();
  const eng::MaterialPtr material = c.material();
  const eng::MaterialPtr& palette = warm_palette_;
  eng::TextureDraw d;
  d.size = {1, 1};
  // Every picture one way, then the next way: pictures of one kind share their code, so a frame
  // meets little new code. A draw that makes new code does it when the next one is sent: the
  // time is seen one draw late, and at least one draw is made each frame.
  const std::size_t n = warm_.size();
  const auto t0 = std::chrono::steady_clock::now();
  while (warmed_ < n * WARM_WAYS &&
         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() < budget_ms) {
    const auto way = static_cast<WarmWay>(warmed_ / n);
    const eng::TexturePtr& t = warm_[warmed_++ % n];
    if (!t) continue;
    // Text pages are only ever blended; every picture may be added (glows, sparks, dust), a
    // fighter's in its palette; only pictures with opaque rows are drawn unblended.
    const bool text = t->label() == WARM_GREY;
    if ((way != BLENDED && text) || (way == PALETTE && (!palette || !t->label().starts_with(FIGHTERS_DIR))) ||
        (way == OPAQUE && !t->opaque() && t->opaque_rows().empty()))
      continue;
    // One pixel the picture stores (a sparse one keeps its empty corners out), clear but where
    // unblended: that one shows until the splash's background covers it.
    const eng::Vec2 at = t->pieces().empty() ? eng::Vec2{} : t->pieces().front().area.position();
    d.source = {at.x, at.y, 1, 1};
    d.modulate = {1, 1, 1, way == OPAQUE ? 1.0f : 0.0f};
    d.opaque_source = way == OPAQUE;
    c.set_blend_mode(way == ADDED ? eng::BlendMode::ADD : eng::BlendMode::MIX);
    c.set_material(way == PALETTE ? palette : nullptr);
    c.draw_texture_ex(t, d);
  }
  c.set_blend_mode(blend);
  c.set_material(material);
  return false;
}

void FightPreload::list_glyphs() {
  glyphs_listed_ = true;
  if (!content_[0] || !content_[1]) return;
  for (const fight::FightHud::TextRun& run :
       fight::FightHud::text_runs(content_[0]->def.fighter_name, content_[1]->def.fighter_name)) {
    std::u32string seen;
    for (char32_t cp : eng::utf8::decode(run.chars)) {
      if (seen.find(cp) != std::u32string::npos) continue;
      seen.push_back(cp);
      glyphs_.push_back({cp, run.size, static_cast<int>(std::lround(run.outline))});
    }
  }
}

std::unique_ptr<eng::Node> FightPreload::take(const std::function<std::unique_ptr<eng::Node>()>& make) {
  if (status_ != Status::DONE || (!make && !eng::SceneRegistry::has(path_))) return nullptr;
  wait();
  make_textures(std::numeric_limits<double>::infinity());
  {
    const std::lock_guard lock(decoded_mutex_);
    decoded_.clear();
    decoded_.shrink_to_fit();
    adopted_ = 0;
    queued_bytes_ = 0;
  }
  // The decoded pictures are textures now: their buffers go back to the system rather than
  // staying in the process's heap for the whole fight.
  malloc_trim(0);
  std::unique_ptr<eng::Node> scene = make ? make() : eng::SceneRegistry::make(path_);
  if (auto* fight = dynamic_cast<fight::FightScene*>(scene.get())) {
    fight->use_prepared_content(keys_, std::move(content_));
    fight->use_prepared_sounds(keys_, std::move(sounds_));
  }
  return scene;
}

}  // namespace game
