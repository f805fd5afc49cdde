#pragma once
// What the camera reads of a fighter each frame, filled by the fight scene from the
// simulation: feet position, height above the floor, facing and the current hurtbox.
#include "engine/render/math2d.h"

namespace game {

struct CameraSubject {
  int side = 1;               // 1 or 2: which fighter this is, across frames
  eng::Vec2 position;         // feet, world pixels
  int height = 0;             // pixels above the floor (Fighter.height())
  int facing = 1;             // +1 right, -1 left
  eng::Rect2 hurtbox;         // relative to the feet, y up negative; empty when none
  int super_freeze = 0;       // ticks of super freeze left
  int hurtbox_height = 0;     // the standing hurtbox height
};

}  // namespace game
