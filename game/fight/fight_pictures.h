#pragma once
// Every picture a fight can draw (both fighters' sheets, faces and cut-ins, the stage's layers,
// the HUD, the hit and dust effects), each under the path its drawer loads it by, so that what
// is decoded ahead is found again and a fight that holds them all never decodes while it runs.
// Safe on a worker thread: it reads resources and nothing else.
#include <string>
#include <vector>

#include "game/fight/sim/fighter_content.h"

namespace game::fight {

std::vector<std::string> fight_pictures(const FighterContent& p1, const FighterContent& p2,
                                        const std::string& stage_scene);

// Those of them stored without their empty parts (eng::SparsePicture): the animation sheets, the
// stage's layers, the HUD's pictures and its copies of the name logos, the effect sheets, the
// faces and the cut-in strips, which are drawn as whole pictures or regions only (never as
// textured polygons).
std::vector<std::string> fight_sparse_pictures(const FighterContent& p1, const FighterContent& p2,
                                               const std::string& stage_scene);

// The widest, in design units, that the fight ever draws the picture at that path, or 0 when
// it is drawn larger than it is or at sizes not known beforehand.
float fight_picture_drawn_width(const std::string& path);

}  // namespace game::fight
