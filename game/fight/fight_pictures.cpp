/*
 * Collects, without duplicates, the paths of the pictures a fight draws: the fighters' sheets, the
 * stage's layers, the HUD folder, the effects, the faces, the cut-ins and the logo copies. One
 * helper fills both public lists, so they agree. FightScene::hold_pictures loads the paths and
 * passes the texture cache a width worked out from the last function here.
 */
#include "game/fight/fight_pictures.h"

#include <algorithm>

#include "engine/io/resources.h"
#include "engine/render/texture_cache.h"
#include "game/core/name_logos.h"
#include "game/fight/fight_hud.h"
#include "game/fight/fight_scene.h"
#include "game/fight/ground_dust.h"
#include "game/fight/hit_spark.h"
#include "game/fight/run_dust.h"
#include "game/fight/stage.h"

namespace game::fight {

namespace {

bool ends_with(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The same test present_cutin makes when it picks a strip: a path that is set but has no file
// counts as none, so the default strip is then listed too.
bool has_own_cutin(const FighterContent& c) {
  return !c.def.cutin.path.empty() && eng::TextureCache::exists(c.def.cutin.path);
}

void add_sparse(std::vector<std::string>& out, const FighterContent& p1, const FighterContent& p2,
                const std::string& stage_scene) {
  // Drops empty paths and repeats: two fighters of one character would otherwise list the same
  // sheets twice.
  auto add = [&out](const std::string& p) {
    if (!p.empty() && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  };
  for (const FighterContent* c : {&p1, &p2})
    for (const AnimTable& a : c->anims) add(a.record.texture);
  for (const std::string& p : Stage::picture_paths(stage_scene)) add(p);
  // The HUD asks for its pictures by name, without the extension.
  const std::string hud = FightHud::DIR;
  // The folder is listed without its final slash. A file "ko.png" would go in as DIR plus "ko",
  // and a "ko.webp" beside it would be dropped as a repeat.
  for (const std::string& name : eng::res::list(hud.substr(0, hud.size() - 1)))
    for (std::string_view ext : {".png", ".webp"})
      if (ends_with(name, ext) && FightHud::draws_image(std::string_view(name).substr(0, name.size() - ext.size())))
        add(hud + name.substr(0, name.size() - ext.size()));
  add(HitSpark::SHEET);
  add(GroundDust::SHEET);
  add(RunDust::SHEET);
  // The faces (the HUD's boxes) and the super's cut-in strips (a sprite): the default strip only
  // for a fighter without one of its own.
  for (const FighterContent* c : {&p1, &p2}) {
    add(c->def.face.path);
    add(c->def.cutin.path);
  }
  if (!has_own_cutin(p1) || !has_own_cutin(p2)) add(FightScene::DEFAULT_CUTIN);
  // The HUD's copies of the name logos (the VS screen before the fight holds the logos whole).
  for (const FighterContent* c : {&p1, &p2}) {
    const std::string logo = NameLogos::path_for_key(NameLogos::key_for_name(c->def.fighter_name));
    if (!logo.empty()) add(logo + FightHud::LOGO_COPY);
  }
}

}  // namespace

std::vector<std::string> fight_sparse_pictures(const FighterContent& p1, const FighterContent& p2,
                                               const std::string& stage_scene) {
  std::vector<std::string> out;
  add_sparse(out, p1, p2, stage_scene);
  return out;
}

std::vector<std::string> fight_pictures(const FighterContent& p1, const FighterContent& p2,
                                        const std::string& stage_scene) {
  std::vector<std::string> out;
  add_sparse(out, p1, p2, stage_scene);
  return out;
}

float fight_picture_drawn_width(const std::string& path) {
  const std::string_view dir = FightHud::DIR;
  // Logo copies are known by their ending, whatever their folder; other paths outside DIR give 0.
  if (path.ends_with(FightHud::LOGO_COPY)) return FightHud::logo_drawn_width();
  return path.starts_with(dir) ? FightHud::drawn_width(std::string_view(path).substr(dir.size())) : 0;
}

}  // namespace game::fight
