#pragma once
// "%d FPS": frames drawn over the last second of real time, as text. Runs while paused.
#include "engine/render/node2d.h"

namespace eng {

class FpsCounter : public Node2D {
 public:
  explicit FpsCounter(std::string name = "FpsCounter");

  TextStyle style;  // size 22, green, black outline by default
  int fps() const { return fps_; }
  const std::string& text() const { return text_; }

  void process(double delta) override;
  void draw(Canvas& canvas) override;

 private:
  int fps_ = 0;
  int frames_ = 0;
  double elapsed_ = 0;
  std::string text_ = "0 FPS";
};

}  // namespace eng
