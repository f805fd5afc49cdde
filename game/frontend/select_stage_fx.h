#pragma once
// The animated stage behind character select: painting, glows, mist, the two rings where the
// fighters stand, their platforms, the curtains that drop in, the title and rising dust. The
// screen tells it every frame which sides are shown and which are READY.
#include <array>

#include "engine/render/material.h"
#include "engine/render/node2d.h"
#include "engine/render/texture.h"
#include "game/core/palette.h"

namespace eng {
class CpuParticles2D;
struct Image;
}

namespace game {

class SelectStageFx : public eng::Node2D {
 public:
  static constexpr const char* BG = "assets/ui/select/v2/bg";
  static constexpr const char* CURTAIN_L = "assets/ui/select/v2/curtain_l";
  static constexpr const char* CURTAIN_R = "assets/ui/select/v2/curtain_r";
  static constexpr const char* RING = "assets/ui/select/v2/ring";
  static constexpr const char* TITLE = "assets/ui/select/v2/title";
  static constexpr const char* CURTAIN_SHADER = "assets/shaders/curtain_sway";
  static constexpr const char* TITLE_SHADER = "assets/shaders/title_shine";

  static constexpr std::array<eng::Color, 2> SIDE_COLORS = {eng::Color{0.3f, 0.85f, 1.0f},
                                                            eng::Color{1.0f, 0.5f, 0.22f}};
  static constexpr eng::Color GOLD = game::palette::GOLD;
  static constexpr eng::Vec2 GLOW_POS{960, 345};
  static constexpr std::array<eng::Vec2, 2> RING_CENTERS = {eng::Vec2{308, 450}, eng::Vec2{1617, 450}};
  static constexpr float RING_WIDTH = 380;
  static constexpr std::array<eng::Vec2, 2> PLATFORMS = {eng::Vec2{308, 748}, eng::Vec2{1617, 748}};
  static constexpr eng::Vec2 PLATFORM_RADII{282, 30};

  struct RingMist {
    float size = 0, orbit = 0, angle = 0, speed = 0, wobble = 0;
    float spin = 0;
  };

  SelectStageFx();

  std::array<bool, 2> active = {true, false};
  std::array<bool, 2> ready_state = {false, false};

  // Ease-out-back: 0 at 0, 1 at 1, about 1.1 on the way.
  static double ease_out_back(double x);
  // The eight mists around side i's ring, as the fixed seed lays them out.
  static std::array<RingMist, 8> mists_for(int side);

  double t() const { return t_; }
  float shown_level(int i) const { return shown_[static_cast<std::size_t>(i)]; }
  float ready_glow(int i) const { return glow_[static_cast<std::size_t>(i)]; }
  const std::array<RingMist, 8>& mists(int i) const { return mists_[static_cast<std::size_t>(i)]; }
  // Top edge of curtain k (0 left, 1 right) at the current clock.
  float curtain_top(int k) const;
  // The soft white blob every glow, mist and dust mote is made of.
  static eng::Image blob_image();

  void process(double delta) override;

 private:
  void draw_back(eng::Canvas& c);
  void draw_front(eng::Canvas& c);
  void draw_blob(eng::Canvas& c, eng::Vec2 at, eng::Vec2 size, const eng::Color& col, float rotation = 0) const;

  double t_ = 0;
  std::array<float, 2> shown_ = {0, 0};
  std::array<float, 2> glow_ = {0, 0};
  std::array<std::array<RingMist, 8>, 2> mists_;
  std::array<float, 3> water_x_{};
  eng::TexturePtr blob_, bg_, curtain_l_, curtain_r_, ring_, title_;
  std::array<eng::MaterialPtr, 2> curtain_mat_;
  eng::MaterialPtr title_mat_;
  eng::Node2D* back_ = nullptr;
  eng::CpuParticles2D* dust_ = nullptr;
  eng::Node2D* front_ = nullptr;
};

}  // namespace game
