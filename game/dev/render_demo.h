#pragma once
// Developer scene: every canvas primitive, a sprite-sheet animation, text with outline and
// wrapping, the five shaders and a particle burst on one 1920 x 1080 screen. Its pictures
// are made in code, so it needs no content. The screenshot test samples fixed spots of it
// (the constants below).
#include "engine/core/node.h"
#include "engine/render/cpu_particles2d.h"
#include "engine/render/sprite2d.h"

namespace game {

class RenderDemo : public eng::Node {
 public:
  static constexpr const char* PATH = "scenes/dev/render_demo";
  // Spots the screenshot test reads (design units).
  static constexpr eng::Vec2 RED_RECT_SPOT{140, 100};
  static constexpr eng::Vec2 BOX_FILL_SPOT{600, 100};
  static constexpr eng::Vec2 BRIGHT_SPOT{1350, 300};      // grey picture times 1.6
  static constexpr eng::Vec2 ORIGINAL_CREAM_SPOT{90, 800};
  static constexpr eng::Vec2 SWAPPED_CREAM_SPOT{290, 800};
  static constexpr eng::Vec2 FLASH_SPOT{490, 800};
  static constexpr eng::Vec2 CURSOR_BLUE_SPOT{660, 820};
  static constexpr eng::Vec2 CURSOR_ORANGE_SPOT{800, 820};
  static constexpr eng::Rect2 TITLE_TEXT_AREA{960, 470, 800, 55};
  static constexpr eng::Vec2 ADD_OVERLAP_SPOT{1590, 300};
  static constexpr eng::Vec2 ADD_SINGLE_SPOT{1530, 300};
  static constexpr eng::Vec2 CLIPPED_OUT_SPOT{1780, 200};  // inside the circle, outside the clip
  static constexpr eng::Vec2 CLIPPED_IN_SPOT{1780, 300};
  static constexpr eng::Vec2 TARGET_BOX_SPOT{1440, 790};  // the title's box, drawn offscreen

  RenderDemo();
  void ready() override;
  void process(double delta) override;

  // Registers the scene under PATH.
  static void register_scene();

 private:
  eng::Sprite2D* runner_ = nullptr;
  eng::CpuParticles2D* burst_ = nullptr;
  double clock_ = 0;
  double burst_clock_ = 0;
};

}  // namespace game
