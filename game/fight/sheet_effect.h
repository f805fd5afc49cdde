#pragma once
// A sprite-sheet effect that plays its cells once at a fixed rate and removes itself.
#include <string>

#include "engine/render/sprite2d.h"

namespace game {

class SheetEffect : public eng::Sprite2D {
 public:
  SheetEffect(std::string name, const std::string& sheet, int hframes, int vframes, double fps);

  double age() const { return t_; }
  double fps() const { return fps_; }
  int cells() const { return cells_; }
  // A rendered frame of scaled time: the next cell, or gone when the last has played.
  void advance(double delta);
  void process(double delta) override { advance(delta); }

 private:
  double t_ = 0;
  double fps_;
  int cells_;
};

}  // namespace game
