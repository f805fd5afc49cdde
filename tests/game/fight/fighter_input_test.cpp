// Buffers, motions, charges, the choice of specials, throws, chains, cancels, the landing attack
// and starting attacks, on the real first fighter through whole ticks.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/fight/fight_rig.h"

namespace fight_test {
namespace {

using Segments = std::vector<std::pair<int, std::string>>;

// Plays segments of (ticks, input) after 100 calm ticks; returns the fighter's attack stem after
// the last tick ("" when it is not attacking).
std::string play(FightRig& rig, const Segments& segs) {
  // The long neutral stretch leaves nothing in the input history that a motion could pick up.
  rig.hold(100, "5");
  for (const auto& [n, in] : segs) rig.hold(n, in);
  Fighter& f = rig.f();
  if (f.state != State::ATTACK) return "";
  std::string p = f.attack_data(f.attack)->path;
  // Keeps what follows the last slash. Without a slash, npos + 1 wraps to 0 and the whole path is
  // returned.
  return p.substr(p.rfind('/') + 1);
}

TEST(FighterMotion, NumpadSequencesAtTheirThresholds) {
  struct Case {
    const char* what;
    Segments segs;
    std::string expect;
  };
  // The button comes on the last tick of each row. In the pair on the first direction, 17 + 5 + 5
  // puts the start of the 2 exactly 27 ticks before the press, and 18 + 5 + 5 puts it 28 before,
  // just too early. After the long walk the 6 began 66 ticks before but was left only 6 before, so
  // it still counts; left 13 + 3 = 16 before, it does not. A motion that fails still gives the
  // plain punch, "lp", or "clp" with down held.
  const Case cases[] = {
      {"worked example 1", {{4, "2"}, {4, "3"}, {2, "6"}, {1, "6 lp"}}, "hado_l"},
      {"neutral of 8 ticks", {{2, "2"}, {8, "5"}, {2, "3"}, {1, "6"}, {1, "6 lp"}}, "lp"},
      {"first direction 27 ticks before", {{17, "2"}, {5, "3"}, {5, "6"}, {1, "6 lp"}}, "hado_l"},
      {"first direction 28 ticks before", {{18, "2"}, {5, "3"}, {5, "6"}, {1, "6 lp"}}, "lp"},
      {"neutral pause of 6", {{2, "2"}, {6, "5"}, {2, "3"}, {1, "6"}, {1, "6 lp"}}, "hado_l"},
      {"neutral pause of 7", {{2, "2"}, {7, "5"}, {2, "3"}, {1, "6"}, {1, "6 lp"}}, "lp"},
      {"overshoot 8 ticks before", {{3, "2"}, {3, "3"}, {3, "6"}, {8, "1"}, {1, "1 lp"}}, "hado_l"},
      {"overshoot 9 ticks before", {{3, "2"}, {3, "3"}, {3, "6"}, {9, "1"}, {1, "1 lp"}}, "clp"},
      {"623 after a long walk", {{60, "6"}, {3, "2"}, {3, "3"}, {1, "3 lp"}}, "dp_l"},
      {"623 whose 6 was left 16 ticks before", {{60, "6"}, {13, "2"}, {3, "3"}, {1, "3 lp"}}, "clp"},
      {"diagonals count for 2 and 6", {{3, "1"}, {3, "3"}, {1, "3 lp"}}, "clp"},
      {"down-back stands for 2", {{3, "1"}, {3, "3"}, {1, "6 lp"}}, "hado_l"},
  };
  for (const Case& c : cases) {
    FightRig rig;
    EXPECT_EQ(play(rig, c.segs), c.expect) << c.what;
  }
}

TEST(FighterMotion, SixDigitsGetTwoWindowsAndAlternativesCount) {
  struct Case {
    const char* what;
    Segments segs;
    std::string expect;
  };
  // Both rows take more than 24 ticks, and the press comes 25 and 26 ticks after the first
  // direction.
  const Case cases[] = {
      {"236236 over 26 ticks", {{5, "2"}, {4, "3"}, {4, "6"}, {4, "2"}, {4, "3"}, {4, "6"}, {1, "6 lp"}}, "super_l"},
      {"623623 is the other spelling", {{5, "6"}, {4, "2"}, {4, "3"}, {5, "6"}, {4, "2"}, {4, "3"}, {1, "3 lp"}},
       "super_l"},
  };
  for (const Case& c : cases) {
    FightRig rig;
    rig.f().meter = 3000;
    EXPECT_EQ(play(rig, c.segs), c.expect) << c.what;
    // The super spends the whole 3000.
    EXPECT_EQ(rig.f().meter, 0) << c.what;
    EXPECT_TRUE(rig.heard("p1 voice super"));
  }
  // Without the meter the same input gives the first special it contains: its middle is a 623.
  FightRig poor;
  // The input also ends in a 236, so this fixes the order of choice as well: dp_l is taken before
  // hado_l.
  EXPECT_EQ(play(poor, {{5, "2"}, {4, "3"}, {4, "6"}, {4, "2"}, {4, "3"}, {4, "6"}, {1, "6 lp"}}), "dp_l");
  // The special that came out instead earned 100.
  EXPECT_EQ(poor.f().meter, 100);
}

TEST(FighterMotion, ChargesAtTheirThresholds) {
  struct Case {
    const char* what;
    std::string motion;
    Segments segs;
    bool special;
  };
  // Back must be held 32 ticks, where down-back counts too (16 + 16). It survives up to 5 neutral
  // ticks, and forward may begin at most 30 ticks before the button. The last two rows hold back
  // for 40 ticks, so only the unusable motion text can keep the special away.
  const Case cases[] = {
      {"back 32", "c4:6", {{32, "4"}, {1, "6 lp"}}, true},
      {"back 31", "c4:6", {{31, "4"}, {1, "6 lp"}}, false},
      {"down-back counts as back", "c4:6", {{16, "1"}, {16, "4"}, {1, "6 lp"}}, true},
      {"neutral gap 5", "c4:6", {{32, "4"}, {5, "5"}, {1, "6 lp"}}, true},
      {"neutral gap 6", "c4:6", {{32, "4"}, {6, "5"}, {1, "6 lp"}}, false},
      {"forward 30 before the press", "c4:6", {{32, "4"}, {30, "6"}, {1, "6 lp"}}, true},
      {"forward 31 before the press", "c4:6", {{32, "4"}, {31, "6"}, {1, "6 lp"}}, false},
      {"malformed", "c4", {{40, "4"}, {1, "6 lp"}}, false},
      {"unknown key", "c5:6", {{40, "4"}, {1, "6 lp"}}, false},
  };
  for (const Case& c : cases) {
    auto content = editable("korbelam");
    // The probe only serves to look up the move's index by name. The motion is then replaced in
    // the shared table before the rig is built on it.
    Fighter probe(content, 0, 600, 950);
    int hado = mv(probe, "hado_l");
    content->move_table[static_cast<std::size_t>(hado)].motion = game::fight::parse_motion(c.motion);
    FightRig rig(content, nullptr);
    Fighter& f = rig.f();
    play(rig, c.segs);
    // The attack index alone is not enough: the fighter must also be in the attack state at the
    // last tick.
    EXPECT_EQ(f.state == State::ATTACK && f.attack == hado, c.special) << c.what;
  }
}

TEST(FighterMotion, UpwardChargeHoldsTheJumpBack) {
  auto content = editable("korbelam");
  Fighter probe(content, 0, 600, 950);
  int hado = mv(probe, "hado_l");
  content->move_table[static_cast<std::size_t>(hado)].motion = game::fight::parse_motion("c2:8");
  // While a down charge is ready, up may be its release, so the jump waits. After 9 ticks of up it
  // still waits and the button on the next tick gives the special; the tenth tick without a button
  // starts the jump.
  for (int up_ticks : {1, 9, 10}) {
    FightRig rig(content, nullptr);
    Fighter& f = rig.f();
    play(rig, {{40, "2"}, {up_ticks, "8"}});
    if (up_ticks <= 9) {  // up began at most 8 ticks ago: no jump yet, and the button gives the special
      EXPECT_NE(f.state, State::JUMP) << up_ticks;
      rig.tick("8 lp");
      EXPECT_EQ(f.attack, hado) << up_ticks;
    } else {
      EXPECT_EQ(f.state, State::JUMP) << up_ticks;
    }
  }
}

TEST(FighterSpecials, ChoiceSkipsWhatCannotComeOut) {
  // A live projectile skips only the projectile specials.
  FightRig rig;
  rig.f().projectile_live = true;
  // The motion is complete, but its special needs the projectile slot, so the choice falls through
  // to the plain punch.
  EXPECT_EQ(play(rig, {{3, "2"}, {3, "3"}, {1, "6 lp"}}), "lp");
  FightRig rig2;
  rig2.f().projectile_live = true;
  EXPECT_EQ(play(rig2, {{10, "6"}, {3, "2"}, {1, "3 lp"}}), "dp_l");
  // The projectile is gone once the referee says so for its serial number, not another's.
  FightRig rig3;
  play(rig3, {{3, "2"}, {3, "3"}, {1, "6 lp"}});
  rig3.hold(20, "5");
  ASSERT_EQ(rig3.projectiles.size(), 1u);
  EXPECT_TRUE(rig3.f().projectile_live);
  // A number that does not match is ignored, so news about some other projectile cannot free this
  // fighter's slot.
  rig3.f().projectile_gone(rig3.projectiles[0].serial + 1);
  EXPECT_TRUE(rig3.f().projectile_live);
  rig3.f().projectile_gone(rig3.projectiles[0].serial);
  EXPECT_FALSE(rig3.f().projectile_live);
}

TEST(FighterSpecials, StartingAttacksEmitsTheirNamesAndLaunches) {
  struct Case {
    std::string input;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"5 lp", {"p1 sound whoosh_blade", "p1 voice atk_light"}},
      {"5 lk", {"p1 sound whoosh_light", "p1 voice atk_light"}},
      {"5 mk", {"p1 sound whoosh_heavy", "p1 voice atk_heavy"}},
  };
  for (const Case& c : cases) {
    FightRig rig;
    rig.tick(c.input);
    EXPECT_EQ(rig.events_this_tick(), c.events) << c.input;
  }
  FightRig rig;
  Fighter& f = rig.f();
  f.meter = 3950;
  play(rig, {{3, "2"}, {3, "3"}, {1, "6 lp"}});
  // A special speaks when it starts but makes no swing sound; its cast sound comes later, together
  // with the projectile.
  EXPECT_EQ(rig.events_this_tick(), std::vector<std::string>{"p1 voice special"});
  EXPECT_EQ(f.meter, 4000);  // +100, capped
  int frame = f.attack_data(f.attack)->projectile_frame;
  // play() ended on the tick that started the attack, so after projectile_frame - 1 more ticks
  // nothing may have been fired yet, and the very next tick fires.
  rig.hold(frame - 1, "5");
  EXPECT_TRUE(rig.projectiles.empty());
  rig.tick("5");
  ASSERT_EQ(rig.projectiles.size(), 1u);
  EXPECT_EQ(rig.events_this_tick(), (std::vector<std::string>{"p1 projectile", "p1 sound fireball_cast"}));
  // The projectile may travel 400 past either edge of the stage before its bounds end.
  EXPECT_EQ(rig.projectiles[0].min_x, f.stage_min_x - 400);
  EXPECT_EQ(rig.projectiles[0].max_x, f.stage_max_x + 400);
  EXPECT_EQ(f.projectile_serial, rig.projectiles[0].serial);
}

TEST(FighterThrows, NeutralThrowAndTheOptionSelect) {
  struct Case {
    const char* what;
    Segments segs;
    std::string expect;
    bool back;
  };
  // The second button may follow the first by a few ticks and still turn the started normal into a
  // throw: 2 + 1 = 3 and 4 + 1 = 5 ticks later work, 6 + 1 = 7 is too late. Holding down rules the
  // throw out, even with both buttons on one tick.
  const Case cases[] = {
      {"both on one tick", {{1, "5 lp lk"}}, "grab", false},
      {"holding back", {{1, "4 lp lk"}}, "grab", true},
      {"light kick 3 ticks after the jab", {{1, "5 lp"}, {2, "5"}, {1, "5 lk"}}, "grab", false},
      {"light punch 5 ticks after the kick", {{1, "5 lk"}, {4, "5"}, {1, "5 lp"}}, "grab", false},
      {"light kick 7 ticks into the jab", {{1, "5 lp"}, {6, "5"}, {1, "5 lk"}}, "lp", false},
      {"down held", {{1, "2 lp"}, {2, "2"}, {1, "2 lk"}}, "clp", false},
      {"down held on one tick", {{1, "2 lp lk"}}, "clp", false},
  };
  for (const Case& c : cases) {
    FightRig rig;
    EXPECT_EQ(play(rig, c.segs), c.expect) << c.what;
    if (c.expect == "grab") {
      EXPECT_EQ(rig.f().throw_back, c.back) << c.what;
    }
  }
}

// Two fighters close enough for every standing normal; p2 stands still.
struct Duel {
  FightRig rig{"korbelam", "korbelam", 300};
  // A reference into `rig`, which is why `rig` has to be declared first.
  Fighter& f = rig.p1();
  // Ticks until p1's current attack connects (or `limit` passes), inputs `in` on every tick.
  bool until_contact(int limit = 30) {
    for (int i = 0; i < limit; ++i) {
      rig.tick("5");
      // Returns on the very tick of contact, so the caller can still press during the hitstop. All
      // the ticks played here are neutral.
      if (f.attack_connected) return true;
    }
    return false;
  }
  std::vector<std::string> cancels() const {
    std::vector<std::string> out;
    for (const auto& e : rig.events())
      if (e.rfind("p1 canceled", 0) == 0) out.push_back(e.substr(e.rfind(' ') + 1));
    return out;
  }
};

std::string stem(const std::string& path) { return path.substr(path.rfind('/') + 1); }

TEST(FighterCancels, LightChainsIntoItselfThreeTimes) {
  Duel d;
  d.rig.tick("5 lp");
  bool saw_three = false;
  for (int i = 0; i < 120; ++i) {
    // The button is released on every other tick, because a button kept down gives no new press.
    d.rig.tick(i % 2 ? "5 lp" : "5");
    if (d.f._chains == 3) saw_three = true;
    // The chain count falls back to 0 when the string ends; stopping there keeps the next string's
    // cancels out of the count.
    if (saw_three && d.f._chains == 0) break;
  }
  EXPECT_TRUE(saw_three);
  std::vector<std::string> c = d.cancels();
  // Three cancels follow the first jab, which is itself not a cancel.
  EXPECT_EQ(c.size(), 3u);  // four jabs in the string
  for (const auto& s : c) EXPECT_EQ(stem(s), "lp");
}

TEST(FighterCancels, ChainAndCancelRules) {
  struct Case {
    const char* what;
    std::string first;
    std::string second;  // pressed after contact
    int meter;
    std::string expect;  // the attack after the press, "" = no cancel
  };
  const Case cases[] = {
      {"medium into the same medium", "5 mp", "5 mp", 0, ""},
      {"downward chain", "5 mp", "5 lp", 0, ""},
      {"medium into another medium", "5 mp", "5 mk", 0, "mk"},
      {"light into a medium", "5 lp", "5 mp", 0, "mp"},
  };
  for (const Case& c : cases) {
    Duel d;
    d.rig.tick(c.first);
    d.f.meter = c.meter;
    ASSERT_TRUE(d.until_contact()) << c.what;
    int before = d.f.attack;
    d.rig.tick(c.second);  // during the hitstop: usable when it ends
    while (d.f.hitstop > 0) d.rig.tick("5");
    // One more tick after the freeze, for the buffered press to take effect.
    d.rig.tick("5");
    std::string got = d.f.attack != before && d.f.state == State::ATTACK ? stem(d.f.attack_data(d.f.attack)->path) : "";
    EXPECT_EQ(got, c.expect) << c.what;
  }
}

TEST(FighterCancels, SpecialAndSuperCancelsFollowTheCancelRight) {
  struct Case {
    game::AttackData::Cancel right;
    int meter;
    bool six_digits;
    std::string expect;
  };
  // The right to cancel into specials includes supers, as the last row shows. The super right
  // alone lets no special through, so the second row expects nothing.
  const Case cases[] = {
      {game::AttackData::Cancel::SPECIAL, 0, false, "hado_l"},
      {game::AttackData::Cancel::SUPER, 0, false, ""},
      {game::AttackData::Cancel::SUPER, 3000, true, "super_l"},
      {game::AttackData::Cancel::SPECIAL, 3000, true, "super_l"},
  };
  for (const Case& c : cases) {
    auto content = editable("korbelam");
    Fighter probe(content, 0, 0, 950);
    // The real punch's right is overwritten in p1's editable content only; p2 uses its own.
    content->move_table[static_cast<std::size_t>(mv(probe, "mp"))].data.cancel = c.right;
    FightRig rig(content, content_for("korbelam"), 300);
    Fighter& edited = rig.p1();
    rig.tick("5 mp");
    edited.meter = c.meter;
    for (int i = 0; i < 20 && !edited.attack_connected; ++i) rig.tick("5");
    ASSERT_TRUE(edited.attack_connected);
    // The motion goes in during the hitstop: every entry carries the frozen tick.
    std::vector<std::string> motion = c.six_digits ? std::vector<std::string>{"2", "3", "6", "2", "3", "6 lp"}
                                                   : std::vector<std::string>{"2", "3", "6 lp"};
    for (const auto& m : motion) rig.tick(m);
    for (int i = 0; i < 12 && edited.hitstop > 0; ++i) rig.tick("5");
    rig.tick("5");
    std::string got = edited.attack != mv(probe, "mp") ? stem(edited.attack_data(edited.attack)->path) : "";
    EXPECT_EQ(got, c.expect) << static_cast<int>(c.right) << " meter " << c.meter;
  }
}

TEST(FighterCancels, WindowClosesCancelLateTicksAfterTheLastActiveTick) {
  // Frames count from 0: startup takes 0 to 3, the active frames are 4 and 5, and 5 + 3 = 8 is the
  // last frame on which a cancel is accepted.
  for (int at : {8, 9}) {  // lp: startup 4, active 2, cancel_late 3: at most frame 8
    Duel d;
    d.rig.tick("5 lp");
    ASSERT_TRUE(d.until_contact());
    while (d.f.state_frame < at - 1 || d.f.hitstop > 0) d.rig.tick("5");
    d.rig.tick("5 lk");
    // A successful cancel has already reset the frame to 0, so that counts as arriving on time.
    // Otherwise the punch must stand exactly at frame `at`, which shows that the press went in on
    // the intended tick.
    ASSERT_EQ(d.f.state_frame == 0 ? at : d.f.state_frame, at);
    EXPECT_EQ(d.f.attack == mv(d.f, "lk"), at == 8) << at;
  }
}

TEST(FighterCancels, NoCancelBeforeContact) {
  FightRig rig;  // alone: the punch never connects
  rig.tick("5 mp");
  rig.tick("5");
  rig.tick("5 mk");
  // The same pair of mediums does chain in ChainAndCancelRules, so the missing contact is what
  // stops it here.
  EXPECT_EQ(rig.f().attack, mv(rig.f(), "mp"));
  EXPECT_TRUE(rig.events().end() == std::find_if(rig.events().begin(), rig.events().end(), [](const std::string& e) {
                return e.find("canceled") != std::string::npos;
              }));
}

TEST(FighterAir, OneAirNormalAndTheLandingAttack) {
  // A press is remembered for 10 ticks: made 10 before landing it comes out as a ground attack,
  // made 11 before it has expired.
  for (int early : {10, 11}) {
    FightRig rig;
    Fighter& f = rig.f();
    rig.tick("8");
    while (f.state_frame < 10) rig.tick("5");
    rig.tick("5 mp");
    ASSERT_EQ(f.jump_attack, mv(f, "jmp"));
    rig.tick("5");
    rig.tick("5 lk");  // a second button does nothing
    EXPECT_EQ(f.jump_attack, mv(f, "jmp"));
    EXPECT_GT(f.jump_attack_frame, 0);
    f.attack_connected = true;  // the referee's mark of contact
    int landing = f.content().jump_squat + f.content().jump_air;
    while (f.state_frame < landing - early - 1) rig.tick("5");
    // The loop above stops at frame landing - early - 1, so this tick is frame landing - early.
    rig.tick("5 lp");  // `early` ticks before the first landing tick
    while (f.state == State::JUMP && f.state_frame < landing - 1) rig.tick("5");
    // Cleared just before the landing tick, so that the first event found below belongs to it.
    rig.clear_events();
    rig.tick("5");
    if (early <= 10) {
      EXPECT_EQ(f.state, State::ATTACK) << early;
      EXPECT_EQ(f.attack, mv(f, "lp"));
      ASSERT_FALSE(rig.events().empty());
      // The landing attack is reported as a cancel of the air attack, and ahead of the new
      // attack's own sounds.
      EXPECT_NE(rig.events()[0].find("canceled"), std::string::npos);
    } else {
      // With the press expired, the fighter simply goes on with the landing part of its jump.
      EXPECT_EQ(f.state, State::JUMP) << early;
    }
  }
}

}  // namespace
}  // namespace fight_test
