#pragma once
// The VS screen before every fight outside training: portraits slide in, the names follow, the
// "VS" emblem slams down with a flash, a shake, sparks and lightning, while the fight loads in
// the background. After DURATION (or a skip from SKIP_AFTER on) it switches to the fight.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/rng.h"
#include "engine/render/color.h"
#include "engine/render/math2d.h"
#include "engine/render/texture.h"
#include "game/core/palette.h"
#include "game/fight/match_setup.h"
#include "game/core/scene_paths.h"
#include "game/frontend/fight_preload.h"

namespace eng {
class Canvas;
class CpuParticles2D;
class Node2D;
}  // namespace eng

namespace game {

class VsScreen : public eng::Node {
 public:
  static constexpr const char* PATH = scene_path::VS_SCREEN;
  static constexpr const char* FIGHT_SCENE = scene_path::FIGHT;
  static constexpr const char* MENU_SCENE = scene_path::MAIN_MENU;
  static constexpr const char* EMBLEM = "assets/ui/hud/vs";
  static constexpr const char* STING = "assets/audio/sfx/vs_sting";
  static constexpr const char* HINT = "Appuie sur un bouton pour passer";
  static constexpr double DURATION = 3.4;
  static constexpr double SKIP_AFTER = 1.0;
  static constexpr double SLAM_AT = 0.9;
  // How long each frame of the splash may spend making textures of the prepared fight.
  static constexpr double UPLOAD_MS_PER_FRAME = 3.0;
  static constexpr eng::Vec2 SIZE{1920, 1080};
  static constexpr eng::Vec2 CENTER{960, 520};
  static constexpr eng::Vec2 PORTRAIT_BOX{760, 1010};
  static constexpr eng::Color GOLD = game::palette::GOLD;
  static constexpr eng::Color NAVY{0.03f, 0.05f, 0.14f};
  static constexpr eng::Color BLUE{0.1f, 0.25f, 0.75f};
  static constexpr eng::Color RED{0.65f, 0.12f, 0.16f};
  // The scene the splash leads to (tests point it elsewhere).
  static inline std::string fight_path = FIGHT_SCENE;

  struct Bolt {
    std::vector<eng::Vec2> points;
    bool gold = false;
  };

  VsScreen();
  ~VsScreen() override;
  static void register_scene();

  static std::string folder_for(std::string_view key);
  static std::string display_name(std::string_view key);
  // Midpoint displacement from a to b: 2^depth segments.
  static std::vector<eng::Vec2> bolt_points(eng::Vec2 a, eng::Vec2 b, float spread, int depth, eng::Rng& rng);

  double _t = 0;
  bool _slammed = false;
  bool _go = false;
  float _shake = 0;
  float flash = 0;
  float emblem_alpha = 0, emblem_scale = 3.5f, emblem_rotation = 0;
  float glow_alpha = 0, glow_scale = 3.5f;
  std::array<float, 2> portrait_x{-600, 2520};
  std::array<std::string, 2> names;
  std::array<std::string, 2> keys;
  std::vector<Bolt> bolts;
  int slams = 0;  // how many times the slam fired (once)

  FightPreload& preload() { return preload_; }
  // The fight this splash leads to, fixed when it opens.
  const fight::MatchSetup& setup() const { return setup_; }
  eng::Node2D* shaken_root() const { return root_; }
  eng::CpuParticles2D* burst() const { return burst_; }
  eng::CpuParticles2D* ring() const { return ring_; }
  eng::CpuParticles2D* embers() const { return embers_; }
  const eng::TexturePtr& portrait(int side) const { return portraits_[static_cast<std::size_t>(side)]; }

  void ready() override;
  void process(double delta) override;
  void input(eng::InputEvent& e) override;

 private:
  bool skip_pressed();
  void make_bolts();
  void start_fight();
  void draw_stage(eng::Canvas& c);
  void draw_names(eng::Canvas& c);

  eng::Rng rng_;
  fight::MatchSetup setup_;
  FightPreload preload_;
  bool pointer_pending_ = false;
  double bolt_timer_ = 0;
  std::array<eng::TexturePtr, 2> portraits_;
  std::array<eng::TexturePtr, 2> logos_;
  eng::TexturePtr emblem_;
  eng::Node2D* root_ = nullptr;
  eng::Node2D* stage_ = nullptr;
  eng::Node2D* names_ = nullptr;
  eng::Node2D* flash_ = nullptr;
  eng::CpuParticles2D* burst_ = nullptr;
  eng::CpuParticles2D* ring_ = nullptr;
  eng::CpuParticles2D* embers_ = nullptr;
};

}  // namespace game
