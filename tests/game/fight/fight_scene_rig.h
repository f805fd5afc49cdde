#pragma once
// The headless fight harness: the real fight scene built from the match configuration in a
// scene tree, both sides driven by scripted inputs, every referee signal, sound and announcer
// line recorded, and a screenshot at any frame when a GL context can be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/io/resources.h"
#include "engine/render/graphics.h"
#include "fight_rig.h"
#include "game/core/game_settings.h"
#include "game/fight/fight_scene.h"
#include "leg_res_dir.h"

namespace fight_test {

using game::fight::FightScene;

// A side driven by a script: numpad direction relative to the facing, then buttons.
class ScriptController : public game::fight::SideController {
 public:
  using Script = std::function<std::string(std::int64_t tick, const Fighter& f)>;
  explicit ScriptController(Script s) : script_(std::move(s)) {}
  InputWord word(const Fighter& f, std::int64_t tick) override {
    prev_ = word_for(script_(tick, f), f.facing, prev_);
    return prev_;
  }

 private:
  Script script_;
  InputWord prev_ = 0;
};

class SceneRig {
 public:
  // Builds the scene for the configuration already in GameSettings. With `graphics` the
  // scene's pictures go to the GPU and screenshots can be taken.
  explicit SceneRig(eng::Graphics* graphics = nullptr) : SceneRig(nullptr, graphics) {}
  // Builds the given scene (nullptr: the configuration in GameSettings).
  explicit SceneRig(std::unique_ptr<FightScene> built, eng::Graphics* graphics = nullptr) : graphics_(graphics) {
    if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
    if (graphics_) graphics_->attach(tree);
    if (!built) built = std::make_unique<FightScene>(FightScene::chosen_setup());
    tree.change_scene_to(std::move(built), FightScene::PATH);
    tree.step_frames(1);
    scene = dynamic_cast<FightScene*>(tree.current_scene());
    if (!scene) return;
    auto& m = scene->fight();
    auto log = [this](std::string s) { signals.push_back(std::move(s)); };
    m.ko.connect([log](Fighter& f) { log("ko " + std::to_string(f.side())); });
    m.round_intro.connect([log](int n, bool final) { log("round_intro " + std::to_string(n) + (final ? " final" : "")); });
    m.fight_start.connect([log] { log("fight_start"); });
    m.round_end.connect([log](Fighter* w, std::string_view c) {
      log("round_end " + std::string(w ? std::to_string(w->side()) : "none") + " " + std::string(c));
    });
    m.match_end.connect([log](Fighter& w) { log("match_end " + std::to_string(w.side())); });
    m.hit_landed.connect([this](Fighter& d, const game::AttackData&, Outcome o) {
      if (o == Outcome::HIT) ++hits[static_cast<std::size_t>(d.side() == 0 ? 1 : 0)];
    });
    m.sound.connect([this](std::string_view n, game::Point) { sounds.emplace_back(n); });
    m.voice.connect([this](std::string_view n, game::Point, Fighter&) { voices.emplace_back(n); });
    m.stepped.connect([this] { ++ticks; });
  }

  void script(int side, ScriptController::Script s) {
    scene->set_controller(side, std::make_unique<ScriptController>(std::move(s)));
  }
  void frames(int n) { tree.step_frames(n); }
  // Runs frames until `done` holds or `limit` frames have passed; false on the limit.
  bool until(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      tree.step_frames(1);
    }
    return done();
  }
  bool saw(const std::string& s) const { return std::find(signals.begin(), signals.end(), s) != signals.end(); }
  // Draws one more frame and writes it; false without graphics.
  bool screenshot(const std::string& png) {
    if (!graphics_) return false;
    bool ok = false;
    auto conn = graphics_->renderer().screenshot_done.connect([&ok](bool done) { ok = done; });
    graphics_->renderer().request_screenshot(png);
    tree.frame(1.0 / 60.0);
    graphics_->present();
    graphics_->renderer().screenshot_done.disconnect(conn);
    return ok;
  }

  eng::SceneTree tree;
  FightScene* scene = nullptr;
  std::vector<std::string> signals, sounds, voices;
  std::array<int, 2> hits{};
  int ticks = 0;

 private:
  eng::Graphics* graphics_;
};

// Walks toward `other` until close, then keeps pressing the medium punch.
inline ScriptController::Script walk_and_punch(const Fighter* const& other) {
  return [&other](std::int64_t tick, const Fighter& f) -> std::string {
    if (other && std::abs(other->x - f.x) > 330) return "6";
    return tick % 12 < 6 ? "mp" : "5";
  };
}

}  // namespace fight_test
