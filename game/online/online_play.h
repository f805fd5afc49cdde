#pragma once
// Puts online play into the fight's seams: the current link as the fight reads it, and the
// lockstep driver for an online fight. Called once at start-up with the scene registration.
#include <memory>

#include "game/fight/match_setup.h"

namespace game::online {

void install_online_play();

// The online fight's set-up from what the screens left in GameSettings: both sides NETWORK, the
// local one on `devices`, the open link's room, match number and delay, and the lockstep driver
// on that link. No link open: the set-up carries none.
fight::MatchSetup online_match_setup(std::shared_ptr<fight::ActionSource> devices);
// The same for a set-up made elsewhere: an online one gets the open link and its driver.
void attach_link(fight::MatchSetup& setup);

}  // namespace game::online
