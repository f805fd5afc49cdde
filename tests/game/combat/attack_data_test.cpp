#include "game/combat/attack_data.h"

#include <gtest/gtest.h>

#include "combat_test_util.h"
#include "game/combat/content_loader.h"
#include "game/combat/json_record.h"

using game::AttackData;
using game::Box;
using game::ContentLoader;
using game::MemorySource;

namespace {

TEST(AttackDataFrames, FreshRecord) {
  AttackData m;
  EXPECT_EQ(m.total(true), 12);
  EXPECT_EQ(m.total(false), 12);
  for (int f = 0; f < 14; ++f) EXPECT_EQ(m.is_active(f), f == 3 || f == 4) << "frame " << f;
  EXPECT_EQ(m.hitstun(), 12);
  EXPECT_EQ(m.blockstun(), 7);
  EXPECT_FALSE(m.is_special());
  EXPECT_EQ(m.height_at(0), 0);
  EXPECT_EQ(m.pose_at(0), -1);
  EXPECT_EQ(m.carry_hit_sound, "sword_hit");
  EXPECT_EQ(m.carry_offset, (game::Point{190, -40}));
}

TEST(AttackDataFrames, StunLeavesTheAttackerAheadByOnHit) {
  AttackData m;
  m.startup = 5;
  m.active = 3;
  m.recovery = 10;
  m.on_hit = 2;
  m.hitstop = 0;
  EXPECT_EQ(m.hitstun(), 14);
  // Contact on frame 4, the first active tick: the attacker is free at its total, the defender's
  // stun starts one tick after the contact.
  const int contact = 4;
  EXPECT_EQ(m.total(true) - contact, 13);
  EXPECT_EQ(1 + m.hitstun(), 15);
  EXPECT_EQ(m.total(false), 5 - 1 + 3 + 7);
}

TEST(AttackDataFrames, SecondActiveWindowAndProjectileMoves) {
  AttackData m;
  m.active2_start = 10;
  m.active2_len = 2;
  for (int f = 0; f < 14; ++f) EXPECT_EQ(m.is_active(f), f == 3 || f == 4 || f == 10 || f == 11) << f;

  AttackData p;
  p.hitbox = {0, -100, 100, 100};
  p.projectile_anim = game::AnimRef(std::make_shared<game::SpriteAnim>());
  for (int f = 0; f < 30; ++f) EXPECT_FALSE(p.is_active(f)) << f;
}

TEST(AttackDataFrames, InvulnerabilityWindow) {
  AttackData normal;           // a standing normal
  AttackData air;              // an air attack
  air.air_attack = true;
  AttackData special;          // a special strike
  special.motion = "236";

  AttackData m;
  m.invuln_start = 1;
  m.invuln_end = 10;
  for (int f = -1; f <= 11; ++f) EXPECT_EQ(m.is_invulnerable(f, normal), f >= 0 && f <= 9) << "frame " << f;

  struct Case {
    bool air_only;
    bool strikes_only;
    const AttackData* against;
    bool invulnerable;
  };
  for (Case c : {Case{false, false, &normal, true}, {false, false, &special, true},
                 {true, false, &normal, false}, {true, false, &air, true},
                 {false, true, &special, false}, {false, true, &normal, true}}) {
    m.invuln_air_only = c.air_only;
    m.invuln_strikes_only = c.strikes_only;
    EXPECT_EQ(m.is_invulnerable(5, *c.against), c.invulnerable)
        << "air_only " << c.air_only << " strikes_only " << c.strikes_only;
  }

  AttackData none;  // invuln_end 0 means none, whatever the start
  none.invuln_start = 0;
  EXPECT_FALSE(none.is_invulnerable(0, normal));
  EXPECT_FALSE(none.is_invulnerable(-1, normal));
}

TEST(AttackDataFrames, ArcHeight) {
  AttackData m;
  m.air_start = 5;
  m.air_end = 25;
  m.air_height = 100;
  struct Case {
    int frame;
    int height;
  };
  for (Case c : {Case{0, 0}, {4, 0}, {5, 19}, {14, 100}, {15, 99}, {24, 0}, {25, 0}, {90, 0}}) {
    EXPECT_EQ(m.height_at(c.frame), c.height) << "frame " << c.frame;
  }
  // Degenerate arcs never divide by zero or overflow.
  m.air_end = m.air_start;
  EXPECT_EQ(m.height_at(5), 0);
  m.air_start = 0;
  m.air_end = 100000;
  m.air_height = 100000;
  EXPECT_EQ(m.height_at(49999), 100000);
}

TEST(AttackDataBoxes, PoseHitboxesClampToTheLastEntry) {
  AttackData m;
  m.hitbox = {1, 1, 1, 1};
  EXPECT_EQ(m.hitbox_at(3), m.hitbox);

  const Box a{0, -100, 50, 50}, b{10, -100, 60, 50}, c{20, -100, 70, 50};
  m.pose_hitboxes = {a, b, c};
  m.pose_ticks = {2, 2, 2, 2, 2, 2};  // six poses, three boxes
  struct Case {
    int frame;
    Box box;
  };
  for (Case k : {Case{0, a}, {2, b}, {4, c}, {10, c}, {100, c}}) EXPECT_EQ(m.hitbox_at(k.frame), k.box) << k.frame;
  EXPECT_EQ(m.pose_at(10), 5);

  m.pose_ticks.clear();  // pose -1 also takes the last entry
  EXPECT_EQ(m.hitbox_at(0), c);
  EXPECT_TRUE(Box{}.is_empty());
  EXPECT_TRUE((Box{0, 0, 10, 0}).is_empty());
}

struct Loaded {
  game::MoveRef move;
  std::vector<game::LoadNote> notes;
  bool has_note(const std::string& text, const std::string& rule = "format") const {
    for (const auto& n : notes)
      if (n.message.find(text) != std::string::npos && n.rule == rule) return true;
    return false;
  }
};

Loaded load_move(const std::string& json) {
  auto source = std::make_shared<MemorySource>();
  source->put("assets/characters/t/m.json", json);
  source->put("assets/characters/t/m_anim.json", R"({"hframes": 2, "frames": [0, 1]})");
  source->put("assets/characters/u/fx.json", R"({"hframes": 1, "frames": [0]})");
  ContentLoader loader(source);
  Loaded out;
  out.move = loader.move("assets/characters/t/m");
  out.notes = loader.notes().all();
  return out;
}

TEST(AttackDataLoading, ClampsRangedFieldsAndNotesIt) {
  combat_test::LogCapture log;
  struct Case {
    const char* json;
    std::function<void(const AttackData&)> check;
    const char* key;
  };
  const std::vector<Case> cases = {
      {R"({"startup": 0})", [](const AttackData& m) { EXPECT_EQ(m.startup, 1); }, "startup"},
      {R"({"startup": 99})", [](const AttackData& m) { EXPECT_EQ(m.startup, 60); }, "startup"},
      {R"({"active": 0})", [](const AttackData& m) { EXPECT_EQ(m.active, 1); }, "active"},
      {R"({"recovery": 200})", [](const AttackData& m) { EXPECT_EQ(m.recovery, 90); }, "recovery"},
      {R"({"whiff_recovery": -4})", [](const AttackData& m) { EXPECT_EQ(m.whiff_recovery, 1); }, "whiff_recovery"},
      {R"({"hitstop": -1})", [](const AttackData& m) { EXPECT_EQ(m.hitstop, 0); }, "hitstop"},
      {R"({"cancel_late": 20})", [](const AttackData& m) { EXPECT_EQ(m.cancel_late, 15); }, "cancel_late"},
      {R"({"carry_hit_every": 0})", [](const AttackData& m) { EXPECT_EQ(m.carry_hit_every, 1); },
       "carry_hit_every"},
      {R"({"carry_hit_power": 5})", [](const AttackData& m) { EXPECT_EQ(m.carry_hit_power, 3); }, "carry_hit_power"},
      {R"({"carry_hitstop": 16})", [](const AttackData& m) { EXPECT_EQ(m.carry_hitstop, 15); }, "carry_hitstop"},
      {R"({"special_aura_amount": 0})", [](const AttackData& m) { EXPECT_EQ(m.special_aura_amount, 1); },
       "special_aura_amount"},
      {R"({"projectile_trail_amount": 100})", [](const AttackData& m) { EXPECT_EQ(m.projectile_trail_amount, 64); },
       "projectile_trail_amount"},
      {R"({"damage": 1e12})", [](const AttackData& m) { EXPECT_EQ(m.damage, 100000); }, "damage"},
      {R"({"startup": 7.9})", [](const AttackData& m) { EXPECT_EQ(m.startup, 7); }, ""},
      {R"({"pose_ticks": [2, 0, -1]})", [](const AttackData& m) { EXPECT_EQ(m.pose_ticks, (std::vector<int>{2, 0, 0})); },
       "pose_ticks"},
      {R"({"hitbox": [0, -10, -5, 20]})", [](const AttackData& m) { EXPECT_TRUE(m.hitbox.is_empty()); }, "hitbox"},
      {R"({"special_aura_color": [2, 0.5, 0.5]})",
       [](const AttackData& m) { EXPECT_EQ(m.special_aura_color, (game::Color{1.0f, 0.5f, 0.5f, 1.0f})); },
       "special_aura_color"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Loaded l = load_move(c.json);
    ASSERT_TRUE(l.move);
    c.check(*l.move);
    if (*c.key) {
      EXPECT_TRUE(l.has_note(c.key));
    } else {
      EXPECT_TRUE(l.notes.empty());
    }
  }
}

// Products of two values at the record bound exceed 32 bits: the arc is taken in 64 bits, for
// values read at the bound and for values beyond it, which the reader brings back to it.
TEST(AttackDataLoading, ArcOfTheWidestRecordIsExact) {
  combat_test::LogCapture log;
  for (const char* json : {R"({"air_start": -100000, "air_end": 100000, "air_height": 100000})",
                           R"({"air_start": -1e9, "air_end": 1e9, "air_height": 1e12})"}) {
    SCOPED_TRACE(json);
    Loaded l = load_move(json);
    ASSERT_TRUE(l.move);
    const AttackData& m = *l.move;
    ASSERT_EQ(m.air_height, game::JsonRecord::INT_LIMIT);
    struct Case {
      int frame;
      int height;
    };
    // d = 200000; at frame f, t = f + 100001 and height = 4 * 100000 * t * (d - t) / d².
    for (Case c : {Case{-100001, 0}, {-100000, 1}, {-1, 100000}, {0, 99999}, {50000, 74998}, {99999, 0},
                   {100000, 0}}) {
      EXPECT_EQ(m.height_at(c.frame), c.height) << "frame " << c.frame;
    }
  }
}

TEST(AttackDataLoading, RejectsUnknownAndMistypedFields) {
  combat_test::LogCapture log;
  struct Case {
    const char* json;
    std::function<void(const AttackData&)> check;
    const char* note;
  };
  const std::vector<Case> cases = {
      {R"json({"script": "os.execute()"})json", [](const AttackData&) {}, "script"},
      {R"({"guard": "low"})", [](const AttackData& m) { EXPECT_EQ(m.guard, AttackData::Guard::MID); }, "guard"},
      {R"({"strength": 2})", [](const AttackData& m) { EXPECT_EQ(m.strength, AttackData::Strength::LIGHT); },
       "strength"},
      {R"({"chain": 1})", [](const AttackData& m) { EXPECT_FALSE(m.chain); }, "chain"},
      {R"({"hitbox": [1, 2, 3]})", [](const AttackData& m) { EXPECT_TRUE(m.hitbox.is_empty()); }, "hitbox"},
      {R"({"start_sound": "../../voice/x"})", [](const AttackData& m) { EXPECT_EQ(m.start_sound, ""); },
       "start_sound"},
      {R"({"carry_hit_sound": 3})", [](const AttackData& m) { EXPECT_EQ(m.carry_hit_sound, "sword_hit"); },
       "carry_hit_sound"},
      {R"({"anim": "../t/m_anim"})", [](const AttackData& m) { EXPECT_FALSE(m.anim); }, "chemin refusé"},
      {R"({"anim": "missing_anim"})", [](const AttackData& m) { EXPECT_FALSE(m.anim); }, "introuvable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Loaded l = load_move(c.json);
    ASSERT_TRUE(l.move);
    c.check(*l.move);
    bool found = false;
    for (const auto& n : l.notes) found = found || n.message.find(c.note) != std::string::npos;
    EXPECT_TRUE(found);
  }
}

TEST(AttackDataLoading, EnumsFlagsAndReferences) {
  combat_test::LogCapture log;
  Loaded l = load_move(R"({"guard": "HIGH", "strength": "HEAVY", "cancel": "SUPER", "throw": true,
      "anim": "m_anim", "attack_fx_anim": "assets/characters/u/fx", "whiff_anim": null, "back_anim": "",
      "motion": "623|421", "input_action": "p1_hk", "display_name": "Coupe du ciel — « éclair »"})");
  ASSERT_TRUE(l.move);
  EXPECT_TRUE(l.notes.empty());
  const AttackData& m = *l.move;
  EXPECT_EQ(m.guard, AttackData::Guard::HIGH);
  EXPECT_EQ(m.strength, AttackData::Strength::HEAVY);
  EXPECT_EQ(m.cancel, AttackData::Cancel::SUPER);
  EXPECT_TRUE(m.is_throw);
  ASSERT_TRUE(m.anim);
  EXPECT_EQ(m.anim->path, "assets/characters/t/m_anim");
  ASSERT_TRUE(m.attack_fx_anim);
  EXPECT_EQ(m.attack_fx_anim->path, "assets/characters/u/fx");
  EXPECT_FALSE(m.whiff_anim);
  EXPECT_FALSE(m.back_anim);
  EXPECT_TRUE(m.is_special());
  EXPECT_EQ(m.display_name, "Coupe du ciel — « éclair »");
  EXPECT_EQ(static_cast<int>(AttackData::Strength::HEAVY), 2);  // used as a number by the referee
}

TEST(AttackDataLoading, WavesAreCutToTheShortestList) {
  combat_test::LogCapture log;
  Loaded short_lists = load_move(
      R"({"wave_frames": [10, 20, 30], "wave_damage": [100, 200], "wave_launch": [1, 2, 3], "wave_back": [1, 2, 3, 4]})");
  ASSERT_TRUE(short_lists.move);
  const AttackData& m = *short_lists.move;
  EXPECT_EQ(m.wave_count(), 2);
  EXPECT_EQ(m.wave_frames, (std::vector<int>{10, 20}));
  EXPECT_EQ(m.wave_back, (std::vector<int>{1, 2}));
  EXPECT_TRUE(short_lists.has_note("wave_frames", "waves"));

  // Longer value lists are allowed: nothing to report.
  Loaded long_values = load_move(
      R"({"wave_frames": [10], "wave_damage": [100, 200], "wave_launch": [1, 2], "wave_back": [1, 2]})");
  EXPECT_EQ(long_values.move->wave_count(), 1);
  EXPECT_TRUE(long_values.notes.empty());

  AttackData in_code;  // a move built in code with uneven lists still cannot read past one
  in_code.wave_frames = {1, 2, 3};
  in_code.wave_damage = {5};
  EXPECT_EQ(in_code.wave_count(), 0);
}

TEST(AttackDataLoading, FixtureMovesLoadCompletely) {
  combat_test::LogCapture log;
  ContentLoader loader(combat_test::fixture_in_memory());
  game::MoveRef super = loader.move("assets/characters/sabreur/super");
  ASSERT_TRUE(super);
  EXPECT_TRUE(super->carry);
  EXPECT_EQ(super->air_end, 60);
  EXPECT_EQ(super->wave_count(), 2);
  EXPECT_EQ(super->meter_cost, 1000);
  EXPECT_EQ(super->strength, AttackData::Strength::HEAVY);
  ASSERT_TRUE(super->anim);
  EXPECT_EQ(super->anim->pose_count(), 4);
  game::MoveRef fireball = loader.move("assets/characters/sabreur/fireball");
  ASSERT_TRUE(fireball && fireball->projectile_anim);
  EXPECT_EQ(fireball->projectile_hitbox, (Box{-30, -30, 60, 60}));
  EXPECT_TRUE(loader.notes().all().empty());
}

}  // namespace
