#pragma once
// Puts online play into the fight's seams: the current link as the fight reads it, and the
// lockstep driver for an online fight. Called once at start-up with the scene registration.
namespace game::online {

void install_online_play();

}  // namespace game::online
