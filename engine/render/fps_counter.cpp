#include "engine/render/fps_counter.h"

#include <cmath>
#include <cstdio>

#include "engine/core/scene_tree.h"

namespace eng {

FpsCounter::FpsCounter(std::string name) : Node2D(std::move(name)) {
  set_process_mode(ProcessMode::ALWAYS);
  style.size = 22;
  style.color = {0.4f, 1.0f, 0.5f, 1.0f};
  style.outline = 6;
  style.outline_color = {0, 0, 0, 0.9f};
}

void FpsCounter::process(double delta) {
  // The tree's delta is scaled; the count must follow real time.
  double real = tree() ? tree()->last_real_delta() : delta;
  ++frames_;
  elapsed_ += real;
  if (elapsed_ >= 1.0) {
    fps_ = static_cast<int>(std::lround(frames_ / elapsed_));
    frames_ = 0;
    elapsed_ = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d FPS", fps_);
    if (text_ != buf) {
      text_ = buf;
      queue_redraw();
    }
  }
}

void FpsCounter::draw(Canvas& canvas) {
  // Placed by its top: the baseline sits one ascent below the node's position.
  FontPtr f = style.font ? style.font : default_font();
  float asc = f ? f->ascent(style.size) : style.size;
  canvas.draw_text({0, asc}, text_, style);
}

}  // namespace eng
