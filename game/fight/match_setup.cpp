#include "game/fight/match_setup.h"

#include "game/fight/arcade_mode.h"

namespace game::fight {

MatchSetup match_setup_from_settings(std::shared_ptr<ActionSource> devices) {
  using Kind = SideControl::Kind;
  MatchSetup m;
  m.mode = GameSettings::mode;
  m.online = GameSettings::online;
  m.characters = {GameSettings::p1_key(), GameSettings::p2_key()};
  m.palettes = {GameSettings::p1_palette_index(), GameSettings::p2_palette_index()};
  m.stage = GameSettings::stage_index();
  m.arcade_stage = GameSettings::arcade_stage;
  m.local_side = m.online ? GameSettings::online_side : 0;
  m.intros = !m.training();
  if (m.online) {
    // Both sides come from the lockstep driver; the local one sends what these devices hold.
    m.sides = {SideControl::of(Kind::NETWORK), SideControl::of(Kind::NETWORK)};
    m.sides[static_cast<std::size_t>(m.local_side)].source = devices;
    return m;
  }
  m.sides[0] = SideControl::device("p1_", devices);
  if (m.training()) {
    m.sides[1] = SideControl::of(Kind::DUMMY);
  } else if (GameSettings::p2_human) {
    m.sides[1] = SideControl::device("p2_", devices);
  } else if (m.mode == GameSettings::Mode::ARCADE) {
    m.sides[1] = SideControl::computer(static_cast<int>(ArcadeMode::opponent_level()));
    m.palettes[1] = ArcadeMode::opponent_palette();
  } else {
    m.sides[1] = SideControl::computer(1);
  }
  return m;
}

}  // namespace game::fight
