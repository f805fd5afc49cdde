#pragma once
// Everything one fight is built from, as one plain value: the mode, both characters and
// palettes, the stage, the computer's level, the seeds, the side this machine plays, who drives
// each side and whether intros play. The screens make it (character select, stage select, the
// VS screen, the arcade ladder, training, the online select); the fight scene reads nothing
// else, and a replay stores it beside the inputs.
//
// Who drives a side is a `SideControl`. To add a kind: a value in `Kind`, its fields here if it
// needs any, and its case in FightScene::make_controllers.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/game_settings.h"
#include "game/fight/action_source.h"

namespace game::fight {

struct SideControl {
  enum class Kind {
    DEVICE,    // a local player's keys, pad or touch controls, through `source`
    COMPUTER,  // the computer opponent at `level`, from `seed`
    DUMMY,     // training's dummy
    NETWORK,   // the peer's or our own word through the online driver
    NONE,      // nothing held (a script puts its controller on the side later)
  };
  Kind kind = Kind::NONE;
  // DEVICE: the player's actions ("p1_" or "p2_") and where they are read from.
  std::string prefix = "p1_";
  std::shared_ptr<ActionSource> source;
  // COMPUTER: 0 EASY .. 3 EXPERT.
  int level = 1;
  std::uint32_t seed = 20261014u;

  static SideControl device(std::string prefix, std::shared_ptr<ActionSource> source) {
    SideControl c;
    c.kind = Kind::DEVICE;
    c.prefix = std::move(prefix);
    c.source = std::move(source);
    return c;
  }
  static SideControl computer(int level, std::uint32_t seed = 20261014u) {
    SideControl c;
    c.kind = Kind::COMPUTER;
    c.level = level;
    c.seed = seed;
    return c;
  }
  static SideControl of(Kind kind) {
    SideControl c;
    c.kind = kind;
    return c;
  }
};

struct MatchSetup {
  GameSettings::Mode mode = GameSettings::Mode::VERSUS;
  bool online = false;
  // Character keys and palette indices of side 1 and side 2.
  std::array<std::string, 2> characters{GameSettings::DEFAULT_CHAR, GameSettings::DEFAULT_CHAR};
  std::array<int, 2> palettes{0, 1};
  // Index into GameSettings::STAGES; the arcade ladder's rung (0 for the first fight).
  int stage = 0;
  int arcade_stage = 0;
  // The side this machine's player controls (online: the link's side; offline: 0).
  int local_side = 0;
  std::array<SideControl, 2> sides{};
  bool intros = true;

  bool training() const { return mode == GameSettings::Mode::TRAINING; }
  // Side 2 is a person (a local second player or the peer).
  bool p2_human() const {
    return sides[1].kind == SideControl::Kind::DEVICE || sides[1].kind == SideControl::Kind::NETWORK;
  }
};

// The set-up as the lines a replay stores ("mode versus", "side 2 computer 3 20261014", ...),
// without the characters, which the replay keeps on its own line, and without the devices'
// sources, which a replay does not need (the words they gave are on the tape).
std::vector<std::string> setup_lines(const MatchSetup& m);
// The set-up of those lines for the two characters; nothing when a line is not understood.
std::optional<MatchSetup> setup_from_lines(const std::vector<std::string>& lines, std::array<std::string, 2> characters);

// The set-up the screens have chosen so far, as they leave it in GameSettings, with local players
// reading `devices` (the input map of this machine).
MatchSetup match_setup_from_settings(std::shared_ptr<ActionSource> devices);

}  // namespace game::fight
