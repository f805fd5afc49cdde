// The fight scene driven whole: real fighters on the generated content, the referee's signals,
// the announcer, the mode table, the online stand-in, the time scale, and the presentation rules.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/os/os.h"
#include "fight_scene_rig.h"
#include "game/fight/fight_hud.h"
#include "game/fight/fight_sfx.h"
#include "game/fight/fighter_view.h"
#include "game/fight/stage.h"
#include "game/fight/training_mode.h"
#include "game/fight/versus_menu.h"

namespace {

using fight_test::SceneRig;
using game::GameSettings;
using game::fight::FightScene;
using game::fight::Outcome;

// The settings and the three seams are process-wide statics, so a value left by one test would
// reach the next. The constructor resets the settings and the destructor clears the seams as well.
// Declare the guard ahead of the rig: locals are destroyed in reverse order, so the scene is gone
// before its settings and hooks are reset.
struct SettingsGuard {
  SettingsGuard() { GameSettings::reset(); }
  ~SettingsGuard() {
    GameSettings::reset();
    FightScene::current_link = nullptr;
    FightScene::report_result = nullptr;
    FightScene::make_computer = nullptr;
  }
};

// A null controller gives false, because dynamic_cast of a null pointer is null. A class derived
// from T also counts as a T.
template <class T>
bool is(const game::fight::SideController* c) {
  return dynamic_cast<const T*>(c) != nullptr;
}

// Null stands for two cases here: no node has that name, or the node found is not a CanvasLayer.
// The callers assert on the result before they read the layer number.
eng::CanvasLayer* layer_named(FightScene& s, const std::string& name) {
  return dynamic_cast<eng::CanvasLayer*>(s.find(name));
}

TEST(FightSceneModes, ControllersOverlaysAndTheirLayersByMode) {
  // One mode set-up and what the scene must build from it. The fields up to arcade_stage are
  // inputs written to the settings, and link decides whether the network seam is installed; the
  // rest are expectations.
  struct Row {
    const char* what;
    GameSettings::Mode mode;
    // online and link are separate inputs: online without a link expects an ordinary device
    // controller on side 2, while online with a link expects network input on both sides.
    bool p2_human, online, link;
    int arcade_stage;
    const char* side2;  // "device", "computer", "dummy", "net"
    // Node name and canvas layer of the overlays that must exist; absent names those that must
    // not. An overlay in neither list is not checked for that row.
    std::vector<std::pair<const char*, int>> overlays;
    std::vector<const char*> absent;
    bool auto_rematch, training, announcer;
  };
  using M = GameSettings::Mode;
  const std::vector<Row> rows = {
      {"training", M::TRAINING, false, false, false, 0, "dummy", {{"TrainingMode", 4}}, {"PauseMenu", "VersusMenu"}, true, true, false},
      {"versus cpu", M::VERSUS, false, false, false, 0, "computer", {{"PauseMenu", 5}, {"VersusMenu", 4}}, {"ArcadeMode"}, false, false, true},
      {"versus 2p", M::VERSUS, true, false, false, 0, "device", {{"PauseMenu", 5}, {"VersusMenu", 4}}, {}, false, false, true},
      {"arcade 0", M::ARCADE, false, false, false, 0, "computer", {{"PauseMenu", 5}, {"ArcadeMode", 4}}, {"VersusMenu"}, false, false, true},
      {"arcade 3", M::ARCADE, false, false, false, 3, "computer", {{"PauseMenu", 5}, {"ArcadeMode", 4}}, {"VersusMenu"}, false, false, true},
      {"online link", M::VERSUS, true, true, true, 0, "net", {}, {"PauseMenu", "VersusMenu", "ArcadeMode"}, false, false, true},
      {"online no link", M::VERSUS, true, true, false, 0, "device", {}, {"PauseMenu", "VersusMenu"}, false, false, true},
  };
  for (const Row& r : rows) {
    // A fresh guard for each row matters because the link seam is set conditionally below. Without
    // it, the link installed for "online link" would still be there for "online no link", which
    // would then get network controllers instead of a device.
    SettingsGuard g;
    GameSettings::mode = r.mode;
    GameSettings::p2_human = r.p2_human;
    GameSettings::online = r.online;
    GameSettings::arcade_stage = r.arcade_stage;
    // This has to be installed before the rig is built, since the scene picks its controllers
    // while it is being set up.
    if (r.link) FightScene::current_link = [] { return game::fight::NetLinkInfo{}; };
    SceneRig rig;
    ASSERT_TRUE(rig.scene) << r.what;
    FightScene& s = *rig.scene;
    auto* c2 = s.controller(1);
    const std::string want = r.side2;
    if (want == "device") { EXPECT_TRUE(is<game::fight::DeviceController>(c2)) << r.what; }
    if (want == "computer") { EXPECT_TRUE(is<game::fight::ComputerController>(c2)) << r.what; }
    if (want == "dummy") { EXPECT_TRUE(is<game::fight::DummyController>(c2)) << r.what; }
    if (want == "net") {
      EXPECT_TRUE(is<game::fight::NetInput>(c2)) << r.what;
      EXPECT_TRUE(is<game::fight::NetInput>(s.controller(0))) << r.what << ": both sides on the network";
      EXPECT_TRUE(s.fight().net_gate) << r.what;
    } else {
      EXPECT_TRUE(is<game::fight::DeviceController>(s.controller(0))) << r.what;
    }
    // The expected level depends on the arcade stage: stage 0 gives level 1 and stage 3 gives
    // level 3. The call goes through the base controller type, so no cast is needed.
    if (r.mode == M::ARCADE) { EXPECT_EQ(c2->level(), r.arcade_stage == 0 ? 1 : 3) << r.what; }
    for (auto [name, layer] : r.overlays) {
      auto* l = layer_named(s, name);
      ASSERT_TRUE(l) << r.what << " " << name;
      EXPECT_EQ(l->layer(), layer) << r.what << " " << name;
    }
    for (const char* name : r.absent) { EXPECT_FALSE(s.find(name)) << r.what << " " << name; }
    // The layer numbers form one order: cut-in 1, HUD 2, the mode's own overlay 4, pause menu 5.
    // Moving one of them means checking its place against the others.
    EXPECT_EQ(s.cutin_layer()->layer(), 1);
    EXPECT_EQ(s.hud_layer()->layer(), 2);
    EXPECT_EQ(s.fight().auto_rematch, r.auto_rematch) << r.what;
    EXPECT_EQ(s.fight().training, r.training) << r.what;
    // The announcer's list is read after the first round intro has been signalled, so that an
    // announcing mode has had its chance to speak. In training the list must still be empty at
    // that point.
    rig.until([&] { return rig.saw("round_intro 1"); }, 900);
    EXPECT_EQ(!s.announced.empty(), r.announcer) << r.what;
    if (r.announcer && !s.announced.empty()) { EXPECT_EQ(s.announced.front(), "ann_round1") << r.what; }
  }
}

TEST(FightSceneModes, ArcadeOpponentNeverWearsPlayerOnesPalette) {
  SettingsGuard g;
  GameSettings::mode = GameSettings::Mode::ARCADE;
  GameSettings::p1_palette = 0;
  // Both sides ask for palette 0, which makes the clash. The check on side 2 would fail if its
  // setting were used as it stands, since palette 0 leaves a null material.
  GameSettings::p2_palette = 0;
  SceneRig rig;
  ASSERT_TRUE(rig.scene);
  // Palette 0 is the art's own colours (no material): side 2 gets palette 1 at stage 0.
  EXPECT_EQ(rig.scene->view(0)->palette(), nullptr);
  EXPECT_NE(rig.scene->view(1)->palette(), nullptr);
}

TEST(FightSceneModes, TheComputerSeamGetsItsSpec) {
  SettingsGuard g;
  // Declared ahead of the rig because the seam below captures it by reference and writes to it
  // while the scene is being built.
  game::fight::ComputerSpec seen;
  FightScene::make_computer = [&seen](const game::fight::ComputerSpec& s) {
    seen = s;
    return std::make_unique<game::fight::IdleController>();
  };
  GameSettings::p2_char = "dulvaran";
  SceneRig rig;
  ASSERT_TRUE(rig.scene);
  EXPECT_EQ(seen.seed, 20261014u);
  EXPECT_EQ(seen.character, "dulvaran");
  // The spec is seen from the computer's place on side 2: its opponent is side 1's fighter and its
  // self is side 2's. Both must be the scene's own objects, so the fighters have to exist before
  // the computer controller is made.
  EXPECT_EQ(seen.opponent, rig.scene->fighter());
  EXPECT_EQ(seen.self, rig.scene->opponent());
}

TEST(FightSceneModes, OverlaysDrawDressedFightersInTheirOwnSides) {
  SettingsGuard g;
  GameSettings::p1_char = "samilore";
  GameSettings::p2_char = "korbelam";
  SceneRig rig;
  ASSERT_TRUE(rig.scene);
  EXPECT_EQ(rig.scene->opponent()->content().def.fighter_name, "KOR BELAM");
  EXPECT_NE(rig.scene->fighter()->content().def.fighter_name, "KOR BELAM");
  // Bounds from the stage on both sides.
  const auto* st = rig.scene->stage();
  // Both fighters share the same limits, one wall margin in from either edge. With a width of 3000
  // and a margin of 100, for example, x would run from 100 to 2900.
  for (auto* f : {rig.scene->fighter(), rig.scene->opponent()}) {
    EXPECT_EQ(f->stage_min_x, st->wall_margin);
    EXPECT_EQ(f->stage_max_x, st->width - st->wall_margin);
  }
}

TEST(FightScenePresentation, CutinCurveAndFade) {
  struct Case {
    double p, x, alpha;
  };
  // The curve has three parts. Up to 0.18 the picture eases in from -750 to 920, then it drifts
  // evenly to 1000 at 0.82, so 0.5 is halfway at 960, and then it leaves towards 2670. At 0.03 the
  // ease-in has covered about 0.455 of its 1670 units, which puts x near 10.5, with the alpha at
  // one half.
  for (Case c : {Case{0, -750, 0}, Case{0.18, 920, 1}, Case{0.5, 960, 1}, Case{0.82, 1000, 1}, Case{1, 2670, 0},
                 Case{0.03, -750 + 1670 * (1 - std::pow(1 - 0.03 / 0.18, 1 / 0.3)), 0.5}}) {
    EXPECT_NEAR(FightScene::cutin_x(c.p), c.x, 1e-6) << c.p;
    EXPECT_NEAR(FightScene::cutin_alpha(c.p), c.alpha, 1e-6) << c.p;
  }
  // The exit starts slowly and speeds up. 0.91 is halfway between 0.82 and 1, and 0.5 to the power
  // 2.5 is about 0.177, so x is near 1295 rather than the 1835 an even movement would give.
  EXPECT_NEAR(FightScene::cutin_x(0.91), 1000 + 1670 * std::pow(0.5, 2.5), 1e-6);
}

TEST(FightScenePresentation, ImpactTable) {
  // big raises the effect of an unblocked hit without changing its sound. Power 1 with big 1 gets
  // the two sparks and the 0.55 flash of a power 3 hit, yet keeps the thump. The camera count is
  // then 1 plus big: 2 for big 1 and 3 for big 2. A blocked hit stays at one spark and one camera
  // impact even with big 1.
  struct Case {
    int power;
    bool blocked, any_super;
    int big;
    bool flash_on;
    int sparks, cams;
    const char* sound;
    double flash;
  };
  const std::vector<Case> cases = {
      {1, false, false, 0, true, 1, 1, "impact_thump", 0},
      {2, false, false, 0, true, 1, 1, "impact_thump", 0},
      {3, false, false, 0, true, 2, 1, "impact_boom", 0.55},
      {3, true, false, 0, true, 1, 1, nullptr, 0},       // blocked: spark, burst, camera only
      {3, true, true, 1, true, 1, 1, nullptr, 0},
      {2, false, true, 0, true, 2, 1, "impact_thump", 0.3},  // during a super
      {1, false, false, 1, true, 2, 2, "impact_thump", 0.55},  // big impact: power 3
      {1, false, false, 2, true, 2, 3, "impact_thump", 0.55},
      {3, false, false, 0, false, 2, 1, "impact_boom", 0},   // flash setting off
      {0, false, false, 0, true, 1, 1, nullptr, 0},
  };
  for (const Case& c : cases) {
    const auto plan = FightScene::impact_plan(c.power, c.blocked, c.any_super, c.big, c.flash_on);
    const std::string where = std::to_string(c.power) + (c.blocked ? " blocked" : "") + (c.any_super ? " super" : "") +
                              " big " + std::to_string(c.big);
    EXPECT_EQ(plan.sparks, c.sparks) << where;
    EXPECT_EQ(plan.camera_impacts, c.cams) << where;
    // The sound may be null, for a blocked hit or for power 0. Both sides are turned into strings
    // first, because building a std::string from a null pointer is undefined and comparing the raw
    // pointers would compare addresses instead of text.
    EXPECT_EQ(plan.sound ? std::string(plan.sound) : "", c.sound ? std::string(c.sound) : "") << where;
    EXPECT_DOUBLE_EQ(plan.flash_floor, c.flash) << where;
  }
}

TEST(FightScenePresentation, DustTable) {
  struct Case {
    const char* name;
    int quality;
    float size;  // 0: none
  };
  // A character's own landing sound raises the same dust as the shared one: "marekoba_land" and
  // "land" both give 1.0, while "marekoba_roar" gives none. Quality 0 turns landing dust off.
  for (Case c : {Case{"land", 2, 1.0f}, Case{"jump", 1, 0.65f}, Case{"body_fall", 2, 1.4f}, Case{"marekoba_land", 2, 1.0f},
                 Case{"land", 0, 0}, Case{"whoosh", 2, 0}, Case{"marekoba_roar", 2, 0}}) {
    const auto s = FightScene::ground_dust_size(c.name, c.quality);
    // value_or(0) lets an empty result match the rows whose size is 0.
    EXPECT_EQ(s.value_or(0), c.size) << c.name << " q" << c.quality;
  }
  // With the first argument true a step raises dust even at quality 0, unlike landings. With it
  // false there is none at quality 0 and a smaller puff of 0.5 at quality 1.
  EXPECT_EQ(FightScene::step_dust_size(true, 0).value_or(0), 0.95f);
  EXPECT_FALSE(FightScene::step_dust_size(false, 0));
  EXPECT_EQ(FightScene::step_dust_size(false, 1).value_or(0), 0.5f);
}

TEST(FightScenePresentation, AnnouncerAndVibrationTables) {
  EXPECT_STREQ(FightScene::round_line(1, false), "ann_round1");
  EXPECT_STREQ(FightScene::round_line(2, false), "ann_round2");
  // The final flag wins over the round number: round 2 gives "ann_round2" without it and
  // "ann_final" with it.
  EXPECT_STREQ(FightScene::round_line(2, true), "ann_final");
  EXPECT_STREQ(FightScene::round_line(3, true), "ann_final");
  EXPECT_STREQ(FightScene::round_end_line("time"), "ann_time");
  EXPECT_STREQ(FightScene::round_end_line("double_ko"), "ann_draw");
  // A knockout has no line in this table, so callers must accept null. The match test below still
  // hears "ann_ko", which therefore comes by another path.
  EXPECT_EQ(FightScene::round_end_line("ko"), nullptr);
  EXPECT_EQ(FightScene::match_end_line(true, true, ""), "ann_wins_korbelam");
  // With the first flag true the line names the winning character and the second flag does not
  // choose between win and lose. With it false, the character is ignored and the second flag picks
  // "ann_win" or "ann_lose".
  EXPECT_EQ(FightScene::match_end_line(true, false, "samilore"), "ann_wins_samilore");
  EXPECT_EQ(FightScene::match_end_line(false, true, "samilore"), "ann_win");
  EXPECT_EQ(FightScene::match_end_line(false, false, "korbelam"), "ann_lose");
  // The device vibrates for the fighter this machine controls: side 1 offline, the guest's own
  // side online.
  EXPECT_TRUE(FightScene::hit_buzzes(0, 0, Outcome::HIT));
  EXPECT_FALSE(FightScene::hit_buzzes(1, 0, Outcome::HIT));
  EXPECT_TRUE(FightScene::hit_buzzes(1, 1, Outcome::HIT));
  EXPECT_FALSE(FightScene::hit_buzzes(0, 1, Outcome::HIT));
  EXPECT_FALSE(FightScene::hit_buzzes(0, 0, Outcome::BLOCKED));
  EXPECT_EQ(FightScene::buzz_ms(game::AttackData::Strength::LIGHT), 25);
  EXPECT_EQ(FightScene::buzz_ms(game::AttackData::Strength::HEAVY), 65);
}

// A whole versus match against the computer stand-in: side 1 walks in and punches; side 2's
// health is brought down so each round ends by KO. Intro, FIGHT, KO, round 2, match end, the
// announcer's lines and the way back to the menu.
TEST(FightSceneMatch, PlayerBeatsTheComputerFromIntroToTheMenu) {
  SettingsGuard g;
  SceneRig rig;
  ASSERT_TRUE(rig.scene);
  FightScene& s = *rig.scene;
  const game::fight::Fighter* target = s.opponent();
    rig.script(0, fight_test::walk_and_punch(target));
  ASSERT_TRUE(rig.until([&] { return rig.saw("fight_start"); }, 900));
  EXPECT_EQ(s.fight_hud()->banner(), "fight");
  for (int round = 1; round <= 2; ++round) {
    // The health is lowered again in each pass, once that round's fight has started. The next
    // clean hit then ends the round, well inside the frame limit of the wait below.
    s.opponent()->health = 1;
    ASSERT_TRUE(rig.until([&] { return s.fight().wins()[0] == round; }, 2400)) << "round " << round;
    if (round == 1) {
      EXPECT_TRUE(rig.saw("ko 1"));
      ASSERT_TRUE(rig.until([&] { return rig.saw("round_intro 2"); }, 900));
      EXPECT_EQ(s.fight_hud()->banner(), "round2") << "round 2 never shows the round-1 picture";
      // The last signal is compared, not the whole history. saw("fight_start") is already true
      // from round 1, so it would return at once and the health would be lowered during the intro
      // of round 2.
      ASSERT_TRUE(rig.until([&] { return rig.signals.back() == "fight_start"; }, 900));
    }
  }
  ASSERT_TRUE(rig.until([&] { return rig.saw("match_end 0"); }, 900));
  EXPECT_GT(rig.hits[0], 0);
  EXPECT_EQ(s.fight_hud()->banner(), "victory");
  // The comparison covers the whole list in order, so a line spoken twice, left out or spoken
  // early fails it. The second knockout is followed directly by the match call, with no third
  // round announced.
  const std::vector<std::string> want = {"ann_round1", "ann_fight", "ann_ko", "ann_round2", "ann_fight", "ann_ko", "ann_win"};
  EXPECT_EQ(s.announced, want);
  EXPECT_FALSE(rig.sounds.empty());
  // The versus end menu opens once the match-end banner has played; the fight stays behind it.
  auto* end = s.find_as<game::fight::VersusMenu>("VersusMenu");
  // The overlay node exists from the start of the match, but menu() stays null until the end menu
  // opens. That is why the test waits on menu() and not on the node.
  ASSERT_TRUE(end);
  ASSERT_TRUE(rig.until([&] { return end->menu() != nullptr; }, 600));
  // Opening the menu must not by itself leave the fight: no scene change is waiting and the fight
  // is still the current scene.
  EXPECT_FALSE(rig.tree.has_pending_scene_change());
  EXPECT_EQ(rig.tree.current_scene(), &s);
}

// The developer watch mode: the computer plays both sides of a whole match on its own, with the
// scripted ultimates installed, and the match ends.
TEST(FightSceneMatch, ComputerAgainstComputerPlaysAWholeMatch) {
  SettingsGuard g;
  // The arguments are process-wide and are read when the scene is built, so they are saved and
  // replaced before the rig. The restorer below holds its own copy and puts them back even when a
  // failed ASSERT leaves the test early.
  const std::vector<std::string> args = eng::os::args();
  eng::os::set_args({"--dev", "--cpu-vs-cpu"});
  struct RestoreArgs {
    std::vector<std::string> a;
    ~RestoreArgs() { eng::os::set_args(a); }
  } restore{args};
  GameSettings::p1_char = "samilore";
  GameSettings::p2_char = "marekoba";
  // Every sound the match plays is in the table loaded for these two fighters.
  std::vector<std::string> unknown;
  eng::set_log_sink([&unknown](const std::string& l) {
    // The lines are recognised by their wording. If one of these log messages is reworded, change
    // it here too, or the check will pass without catching anything.
    if (l.find("Son inconnu") != std::string::npos || l.find("Son sans fichier") != std::string::npos ||
        l.find("Annonce inconnue") != std::string::npos)
      unknown.push_back(l);
  });
  struct RestoreLog {
    ~RestoreLog() { eng::set_log_sink(nullptr); }
  } restore_log;
  // Built after both restorers and so destroyed before them: the log sink and the list it writes
  // to are still in place while the scene is torn down.
  SceneRig rig;
  ASSERT_TRUE(rig.scene);
  FightScene& s = *rig.scene;
  EXPECT_TRUE(is<game::fight::ComputerController>(s.controller(0)));
  EXPECT_TRUE(is<game::fight::ComputerController>(s.controller(1)));
  EXPECT_TRUE(s.fight().cinematic_hooks.start) << "the scripted ultimates are installed";
  // Three rounds of 99 s at most, with their intros and outros.
  ASSERT_TRUE(rig.until([&] { return rig.saw("match_end 0") || rig.saw("match_end 1"); }, 3 * 6600));
  EXPECT_GT(rig.hits[0] + rig.hits[1], 10) << "both sides fought";
  EXPECT_GT(rig.voices.size(), 10u);
  for (const std::string& l : unknown) ADD_FAILURE() << l;
}

// The fight's sound table holds what its two fighters can play, loaded, and nothing of the other
// characters: their lines, intros, own sound sets and winner calls; the shared effects, the horse
// and the announcer whoever fights, with the first character's winner call (the fallback).
TEST(FightSceneSounds, TheTableHoldsTheTwoFightersSoundsAndNoOthers) {
  using game::fight::FightSfx;
  // Each character by the voice prefix its sounds are named after.
  const std::map<std::string, std::string> prefix_of = {{"korbelam", "sabreur"},
                                                        {"pelunari", "pelunari"},
                                                        {"dulvaran", "dulvaran"},
                                                        {"samilore", "samilore"},
                                                        {"marekoba", "marekoba"}};
  struct Pairing {
    const char* p1;
    const char* p2;
    bool stale = false;  // handed a table prepared for another match, which it must not take
  };
  // The middle pairing is a mirror match, where both sides share one set of sounds. It is also the
  // one given the stale table, and neither of that table's characters takes part in it.
  const Pairing pairings[] = {{"korbelam", "marekoba"}, {"dulvaran", "dulvaran", true}, {"samilore", "dulvaran"}};
  for (const auto& [p1, p2, stale] : pairings) {
    SCOPED_TRACE(std::string(p1) + " vs " + p2);
    SettingsGuard g;
    GameSettings::p1_char = p1;
    GameSettings::p2_char = p2;
    // chosen_setup() reads the settings, so the two characters must be chosen before this call.
    auto built = std::make_unique<FightScene>(FightScene::chosen_setup());
    if (stale) {
      // The stale table is loaded before the rig exists, so the resources have to be ready here.
      // The test on is_initialised() avoids a second initialisation when an earlier test has
      // already done it.
      if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
      built->use_prepared_sounds(
          {"samilore", "korbelam"},
          std::make_unique<FightSfx::Table>(
              FightSfx::load_table({FightSfx::cast_member("samilore", fight_test::content_for("samilore")->def),
                                    FightSfx::cast_member("korbelam", fight_test::content_for("korbelam")->def)})));
    }
    SceneRig rig(std::move(built));
    ASSERT_TRUE(rig.scene);
    ASSERT_EQ(rig.scene->setup().characters, (std::array<std::string, 2>{p1, p2}));
    ASSERT_NE(rig.scene->sfx(), nullptr);
    const FightSfx& sfx = *rig.scene->sfx();
    // The names are compared as text, since key is a std::string. Side does not matter: a
    // character counts as fighting whether it is p1 or p2.
    const auto fights = [&](const std::string& key) { return key == p1 || key == p2; };
    // Held and loaded, or not held at all.
    const auto expect_held = [&sfx](const std::string& name, bool held) {
      EXPECT_EQ(sfx.table().count(name), held ? 1u : 0u) << name;
      if (held) {
        EXPECT_GT(sfx.variant_count(name), 0) << name;
      }
    };
    for (const auto& s : FightSfx::SFX) expect_held(s.name, true);
    expect_held("horse_neigh", true);
    expect_held("horse_gallop", true);
    for (const std::string_view a : FightSfx::ANNOUNCER) {
      // "ann_wins_" has nine characters, so substr(9) turns "ann_wins_samilore" into "samilore".
      // Other announcer lines get no key and are expected whoever fights.
      const bool wins = a.starts_with("ann_wins_");
      const std::string key(wins ? a.substr(9) : "");
      expect_held(std::string(a), !wins || key == "korbelam" || fights(key));
    }
    // Voice lines and intros are named by the voice prefix, which can differ from the character
    // key: korbelam's begin with "sabreur". The own sound sets further down are matched by the
    // character key directly.
    for (const auto& [key, prefix] : prefix_of) {
      for (const char* line : FightSfx::FIGHTER_LINES) expect_held(prefix + "_" + line, fights(key));
      expect_held("intro_" + prefix, fights(key));
    }
    for (const auto& set : game::fight::own_sfx())
      for (const std::string_view base : set.bases)
        expect_held(std::string(set.prefix) + "_" + std::string(base), fights(std::string(set.prefix)));
  }
}

TEST(FightSceneMatch, TimeScaleIsWholeWhenBuiltAndWhenLeft) {
  SettingsGuard g;
  SceneRig rig;
  ASSERT_TRUE(rig.scene);
  EXPECT_EQ(rig.tree.time_scale(), 1.0);
  // First half: the scale is changed while the fight is running, and leaving the fight has to put
  // it back. The scale belongs to the tree, so it would otherwise carry over into the next scene.
  rig.tree.set_time_scale(0.3);  // a knockout's slow motion, or F2
  rig.tree.change_scene_to(std::make_unique<eng::Node>("Menu"), "scenes/empty");
  rig.frames(1);
  EXPECT_EQ(rig.tree.time_scale(), 1.0);
  // Second half: the plain node now in place does nothing about the scale, so the new fight has to
  // restore it when it is built.
  rig.tree.set_time_scale(0.25);
  rig.tree.change_scene_to(std::make_unique<FightScene>(FightScene::chosen_setup()), FightScene::PATH);
  rig.frames(1);
  EXPECT_EQ(rig.tree.time_scale(), 1.0);
}

TEST(FightSceneOnline, RelayRoomReportsTheSameWinnerAndReturnsToSelect) {
  // The same match is played as seen from either machine. Only the local side differs, so a result
  // that depended on it would show up as a difference between the two passes.
  for (int local : {0, 1}) {
    SettingsGuard g;
    GameSettings::online = true;
    GameSettings::p2_human = true;
    GameSettings::online_side = local;
    FightScene::current_link = [] {
      game::fight::NetLinkInfo l;
      l.relay = true;
      l.room_code = "K7QZ";
      l.agreed_seq = 4;
      return l;
    };
    std::vector<std::tuple<std::string, int, int>> reports;
    FightScene::report_result = [&reports](const std::string& c, int seq, int w) { reports.emplace_back(c, seq, w); };
    SceneRig rig;
    ASSERT_TRUE(rig.scene);
    FightScene& s = *rig.scene;
    EXPECT_TRUE(s.reports_result());
    EXPECT_FALSE(s.fight().auto_rematch);
    ASSERT_TRUE(rig.until([&] { return rig.saw("fight_start"); }, 900));
    // Side 1 (the host's fighter) wins both rounds on both machines.
    const game::fight::Fighter* target = s.opponent();
    rig.script(0, fight_test::walk_and_punch(target));
    for (int round = 1; round <= 2; ++round) {
      s.opponent()->health = 1;
      ASSERT_TRUE(rig.until([&] { return s.fight().wins()[0] == round; }, 2400))
          << "hp " << s.opponent()->health << " hits " << rig.hits[0] << " x " << s.fighter()->x << " " << s.opponent()->x
          << " signals " << rig.signals.size() << " ticks " << rig.ticks << " state " << game::fight::state_name(s.fighter()->state) << " phase " << int(s.fight().phase()) << " in " << s.fighter()->input_enabled;
    }
    ASSERT_TRUE(rig.until([&] { return rig.saw("match_end 0"); }, 900));
    // Exactly one report per match: a second one for the same sequence number would fail here.
    ASSERT_EQ(reports.size(), 1u) << "local side " << local;
    // The winner is given as a side index, not as "me" or "them", so it is 0 in both passes. The
    // room code and the sequence number 4 come back unchanged from the link.
    EXPECT_EQ(reports[0], std::make_tuple(std::string("K7QZ"), 4, 0)) << "local side " << local;
    // Online the last call names the winning character, so both machines announce the same line,
    // where an offline versus match says "ann_win" or "ann_lose".
    EXPECT_EQ(s.announced.back(), "ann_wins_korbelam");
    EXPECT_TRUE(s.fight_hud()->caption().ends_with(" GAGNE !"));
    rig.tree.set_paused(true);  // the return also runs while paused
    ASSERT_TRUE(rig.until([&] { return rig.tree.requested_scene_path() == FightScene::SELECT_AFTER_ONLINE; }, 400));
  }
}

TEST(FightSceneOnline, TheSetUpsLinkAndDriverMakeBothNetworkSides) {
  using game::fight::MatchSetup;
  using game::fight::NetLinkInfo;
  using game::fight::SideControl;
  SettingsGuard g;
  // The seams are not asked when the set-up brings its own link.
  FightScene::current_link = [] {
    // The seam fails the test by being called at all; its empty result is there to satisfy the
    // return type.
    ADD_FAILURE() << "seam asked";
    return std::optional<NetLinkInfo>{};
  };
  struct Row {
    const char* what;
    // The link is given to the set-up directly. Rows that mark it as a relay room expect the
    // result to be reported and the LAN row does not, whichever driver carries the match.
    std::optional<NetLinkInfo> net;
    bool driver_maker;
    bool net_sides, reports;
  };
  const std::vector<Row> rows = {
      {"relay room", NetLinkInfo{true, "K7QZ2", 6, 4}, true, true, true},
      {"lan", NetLinkInfo{false, "", 2, 5}, true, true, false},
      {"link, no driver maker: loopback", NetLinkInfo{true, "K7QZ2", 1, 3}, false, true, true},
  };
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  for (const Row& r : rows) {
    MatchSetup m;
    m.online = true;
    m.local_side = 1;
    m.sides = {SideControl::network(), SideControl::network()};
    m.net = r.net;
    int made = 0;
    NetLinkInfo seen;
    // A plain pointer kept for comparison. The driver itself is handed over as a unique_ptr, so
    // this may be used only while the scene in the tree is alive.
    game::fight::NetDriverApi* driver = nullptr;
    if (r.driver_maker)
      m.net_driver = [&](const NetLinkInfo& l) -> std::unique_ptr<game::fight::NetDriverApi> {
        ++made;
        seen = l;
        auto d = std::make_unique<game::fight::LoopbackNetDriver>([] { return game::fight::InputWord{0}; }, l.agreed_delay);
        driver = d.get();
        return d;
      };
    eng::SceneTree tree;
    tree.change_scene_to(std::make_unique<FightScene>(m), FightScene::PATH);
    // The scene change takes effect on a frame, so one has to pass before current_scene() returns
    // the fight.
    tree.step_frames(1);
    auto* s = dynamic_cast<FightScene*>(tree.current_scene());
    ASSERT_TRUE(s) << r.what;
    EXPECT_TRUE(is<game::fight::NetInput>(s->controller(0)) && is<game::fight::NetInput>(s->controller(1))) << r.what;
    ASSERT_TRUE(s->net_driver()) << r.what;
    if (r.driver_maker) {
      // Both sides must share one driver. Calling the maker once per side would give two, each
      // with its own exchange of inputs.
      EXPECT_EQ(made, 1) << r.what << ": one driver for both sides";
      EXPECT_EQ(s->net_driver(), driver) << r.what;
      EXPECT_EQ(seen.room_code, r.net->room_code) << r.what;
      EXPECT_EQ(seen.agreed_delay, r.net->agreed_delay) << r.what;
    }
    EXPECT_TRUE(s->fight().net_gate) << r.what;
    EXPECT_EQ(s->reports_result(), r.reports) << r.what;
  }
}

TEST(FightSceneOnline, LanFightDoesNotReport) {
  SettingsGuard g;
  GameSettings::online = true;
  GameSettings::p2_human = true;
  FightScene::current_link = [] { return game::fight::NetLinkInfo{}; };
  SceneRig rig;
  ASSERT_TRUE(rig.scene);
  // Being online with a link is not enough to report a result; the relay room in the tests above
  // is what makes the difference.
  EXPECT_FALSE(rig.scene->reports_result());
}

TEST(FightSceneOnline, HudShowsEachSidesBitsFromTheDriver) {
  SettingsGuard g;
  GameSettings::online = true;
  GameSettings::p2_human = true;
  FightScene::current_link = [] { return game::fight::NetLinkInfo{}; };
  SceneRig rig;
  ASSERT_TRUE(rig.scene);
  auto* hud = rig.scene->fight_hud();
  // Asserted first because the source is called just below, and calling an empty function object
  // would throw.
  ASSERT_TRUE(hud->input_source);
  // The loopback driver's peer side is idle; the HUD reads the driver, not the local devices.
  EXPECT_EQ(hud->input_source(1).value_or(99), 0u);
  // A missing reading becomes 99, so it cannot pass for an idle side, whose bits are 0.
  EXPECT_EQ(hud->input_source(0).value_or(99), rig.scene->net_driver()->bits_for(0));
}

eng::InputEvent key(int scancode) {
  eng::InputEvent e;
  e.type = eng::InputEvent::Type::KEY;
  e.scancode = scancode;
  e.pressed = true;
  return e;
}

TEST(FightSceneWorkbench, KeysNeedTheSwitchAndOnlineOnlyDisplayKeys) {
  constexpr int F1 = 58, F2 = 59, F9 = 66, F10 = 67, K_F = 9;
  {
    SettingsGuard g;
    SceneRig rig;
    ASSERT_TRUE(rig.scene);
    FightScene& s = *rig.scene;
    auto e = key(F9);
    s.unhandled_input(e);
    EXPECT_FALSE(s.fighter()->training) << "no workbench without the developer switch";
    s.developer = true;
    for (int k : {F9, F1, F10}) {
      auto ev = key(k);
      s.unhandled_input(ev);
    }
    rig.frames(1);  // the refill switch is applied before the next tick
    EXPECT_TRUE(s.fighter()->training);
    EXPECT_TRUE(s.fighter()->show_boxes);
    EXPECT_TRUE(s.show_help());
    auto f2 = key(F2);
    s.unhandled_input(f2);
    EXPECT_EQ(rig.tree.time_scale(), 0.25);
    // F2 is not a plain switch between two values: from normal speed it goes to 0.25, and from a
    // different speed it returns to 1.0. Starting from 0.3 shows that the second rule does not
    // depend on F2 having set the speed.
    rig.tree.set_time_scale(0.3);  // knockout slow motion: F2 restores normal speed
    auto f2b = key(F2);
    s.unhandled_input(f2b);
    EXPECT_EQ(rig.tree.time_scale(), 1.0);
  }
  {
    SettingsGuard g;
    GameSettings::online = true;
    GameSettings::p2_human = true;
    FightScene::current_link = [] { return game::fight::NetLinkInfo{}; };
    SceneRig rig;
    ASSERT_TRUE(rig.scene);
    FightScene& s = *rig.scene;
    s.developer = true;
    const int facing = s.fighter()->facing;
    // Online, the keys that change the match (training, facing, speed) must have no effect,
    // because the other machine would not make the same change. F1 and F10 only alter what is
    // drawn here, so they still work.
    for (int k : {F9, K_F, F2, F1, F10}) {
      auto ev = key(k);
      s.unhandled_input(ev);
    }
    EXPECT_FALSE(s.fighter()->training);
    EXPECT_EQ(s.fighter()->facing, facing);
    EXPECT_EQ(rig.tree.time_scale(), 1.0);
    EXPECT_TRUE(s.fighter()->show_boxes);
    EXPECT_TRUE(s.show_help());
  }
}

// C and F4 play the walk and the idle through the workbench's pose lists and back; in a mirror
// match the other fighter's animation changes with them; = and - set side 1's walk speed.
TEST(FightSceneWorkbench, PoseListsAndWalkSpeedKeys) {
  constexpr int F4 = 61, K_C = 6, K_EQUALS = 46, K_MINUS = 45;
  SettingsGuard g;
  GameSettings::p1_char = "korbelam";
  GameSettings::p2_char = "korbelam";
  SceneRig rig;
  ASSERT_TRUE(rig.scene);
  FightScene& s = *rig.scene;
  s.developer = true;
  // The frames are returned by value. The lists saved below are therefore copies of the original
  // animation and stay unchanged when the workbench edits the content.
  auto frames_of = [](const game::fight::Fighter* f, int id) { return f->content().anims[static_cast<std::size_t>(id)].frames; };
  // Used only before the first key press. Later checks call content() again, so they read the
  // edited content and do not rely on this reference.
  const game::fight::FighterContent& c0 = s.fighter()->content();
  const std::vector<int> idle = frames_of(s.fighter(), c0.idle_anim), walk = frames_of(s.fighter(), c0.walk_anim);
  const int speed = c0.walk_speed;
  // Each edit is applied before the next tick.
  auto press = [&](int k) {
    auto e = key(k);
    s.unhandled_input(e);
    rig.frames(1);
  };
  press(F4);
  press(K_C);
  for (const game::fight::Fighter* f : std::vector<const game::fight::Fighter*>{s.fighter(), s.opponent()}) {
    EXPECT_EQ(frames_of(f, f->content().idle_anim), FightScene::RAW_IDLE);
    EXPECT_EQ(frames_of(f, f->content().walk_anim), FightScene::ALT_WALK);
  }
  press(K_EQUALS);
  press(K_EQUALS);
  EXPECT_EQ(s.fighter()->content().walk_speed, speed + 2);
  EXPECT_EQ(s.opponent()->content().walk_speed, speed) << "the walk speed is side 1's alone";
  // One press takes off one unit, so after the two increases 40 presses reach the floor from a
  // starting speed of up to 39. The presses beyond that show that the speed stops at 1 and does
  // not reach 0 or go negative.
  for (int i = 0; i < 40; ++i) press(K_MINUS);
  EXPECT_EQ(s.fighter()->content().walk_speed, 1) << "at least 1";
  EXPECT_EQ(frames_of(s.fighter(), s.fighter()->content().idle_anim), FightScene::RAW_IDLE) << "edits compose";
  // The same keys pressed again bring back the original lists, which are compared with the copies
  // taken at the start. The walk speed is a separate edit and stays at 1.
  press(F4);
  press(K_C);
  EXPECT_EQ(frames_of(s.fighter(), s.fighter()->content().idle_anim), idle);
  EXPECT_EQ(frames_of(s.opponent(), s.opponent()->content().walk_anim), walk);
  // The fight goes on with the edited content.
  rig.frames(120);
  EXPECT_EQ(s.fighter()->content().walk_speed, 1);
}

TEST(FightSceneWorkbench, TestHitReportsAndSingleFighterSwitch) {
  SettingsGuard g;
  SceneRig rig;
  ASSERT_TRUE(rig.scene);
  FightScene& s = *rig.scene;
  ASSERT_TRUE(rig.until([&] { return rig.saw("fight_start"); }, 900));
  s.developer = true;
  auto f5 = key(62);
  s.unhandled_input(f5);
  rig.frames(1);  // the test hit lands before the next tick
  EXPECT_NE(s.last_outcome().find("MILIEU  →  TOUCHÉ ("), std::string::npos) << s.last_outcome();
  // The readout text is refreshed as frames run, so it is read a little after the hit has landed.
  rig.frames(2);
  EXPECT_NE(s.info_text().find(s.last_outcome()), std::string::npos);
  EXPECT_TRUE(s.info_text().starts_with("État : ")) << s.info_text();
  EXPECT_NE(s.info_text().find("\nVie "), std::string::npos);
  EXPECT_NE(s.info_text().find("Adversaire : IA NORMAL"), std::string::npos) << "the stand-in plays at NORMAL";
  auto f11 = key(68);
  s.unhandled_input(f11);
  rig.frames(1);
  EXPECT_NE(s.info_text().find("Adversaire : IA DIFFICILE"), std::string::npos) << s.info_text();
  // Going to a single fighter places side 1 at 1500, facing right, and turns training on at once;
  // these are checked before another frame has run.
  s.set_versus(false);
  EXPECT_EQ(s.fighter()->x, 1500);
  EXPECT_EQ(s.fighter()->facing, 1);
  EXPECT_TRUE(s.fighter()->training);
  rig.frames(30);  // one fighter stepped and drawn alone
  // The scene, the fight and the HUD each keep their own pointer to the opponent. All three have
  // to be cleared, or one would still point at a fighter that is no longer there.
  EXPECT_EQ(s.opponent(), nullptr);
  EXPECT_EQ(s.fight().p2, nullptr);
  EXPECT_EQ(s.fight_hud()->p2, nullptr);
}

}  // namespace

namespace {

TEST(FightSceneWorkbench, ReadoutVariantFollowsWhatSideOneShows) {
  // The readout is a static function of a fighter, so two bare fighters are enough and no scene is
  // built. Directions are written as on a number pad: "5" is neutral and "2" is down.
  fight_test::FightRig rig("korbelam", "korbelam", 600);
  for (int i = 0; i < 10; ++i) rig.tick("5", "5");
  EXPECT_TRUE(FightScene::readout_variant(rig.p1(), false).starts_with("IDLE "));
  for (int i = 0; i < 10; ++i) rig.tick("2", "5");
  EXPECT_EQ(FightScene::readout_variant(rig.p1(), true), "ACCROUPI");
  // Side 1 has to be standing again before the punch, or the readout would describe a crouching
  // attack.
  for (int i = 0; i < 10; ++i) rig.tick("5", "5");
  // Exactly one tick with the button, because the check below expects the first frame of the
  // attack, still in its startup.
  rig.tick("mp", "5");
  const std::string attack = FightScene::readout_variant(rig.p1(), false);
  EXPECT_NE(attack.find("  frame 1/"), std::string::npos) << attack;
  EXPECT_NE(attack.find("STARTUP  (startup "), std::string::npos) << attack;
  EXPECT_NE(attack.find(" hit · "), std::string::npos) << attack;
}

}  // namespace
