#pragma once
// Draws a posed character (and its horse, tree and effects) with cairo, in design units:
// the caller sets a transform with the feet at the origin and y up.
#include <cairo.h>

#include "rig.h"

namespace figen {

// What to draw: the full picture, or only the body for measuring the hurtbox outline.
enum class Layer { ALL, BODY, CORE };

struct PartBoxes {
  Box weapon, hand_n, hand_f, foot_n, foot_f, arm_n, leg_n, head, body;
};

void draw_pose(cairo_t* cr, const Rig& rig, const Pose& pose, Layer layer);
// The boxes of the striking parts of a pose, for hitboxes and hurtbox extensions.
PartBoxes part_boxes(const Rig& rig, const Pose& pose);
// Effects only (projectile cells and effect sheets).
void draw_fx_list(cairo_t* cr, const Rig& rig, const json& fx);

}  // namespace figen
