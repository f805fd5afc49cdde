// The 23 combo trials of the first fighter must be possible with its move data: each step
// exists with the button, flags and motion the trial shows, may be cancelled or chained into
// the next, reaches the dummy after the pushback, and lands before the dummy's stun runs out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "leg_res_dir.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

const fs::path DIR = fs::path(LEG_DEFAULT_RES_DIR) / "assets" / "characters" / "sabreur";

// A missing file gives a null json, which the callers' is_object() checks catch; malformed text
// throws.
json move(const std::string& key) {
  std::ifstream in(DIR / (key + ".json"));
  return in ? json::parse(in) : json();
}

// Steps are record names, and gap is the starting distance between the two fighters in px. Trials
// that open with a jump-in start at 330, the others at 260.
struct Trial {
  std::vector<std::string> steps;
  int gap;
};

const std::vector<Trial> TRIALS = {
    {{"lp", "lp"}, 260},
    {{"mp", "hado_l"}, 260},
    {{"clk", "clk", "cmk"}, 260},
    {{"mp", "dp_l"}, 260},
    {{"cmk", "hado_m"}, 260},
    {{"lk", "lk", "mk", "hado_m"}, 260},
    {{"clp", "cmp", "hado_l"}, 260},
    {{"lp", "lp", "mk", "hado_l"}, 260},
    {{"jmk", "cmk", "hado_l"}, 330},
    {{"jmp", "lp", "mp", "dp_m"}, 330},
    {{"jlk", "clk", "cmk", "hado_l"}, 330},
    {{"cmk", "super_l"}, 260},
    {{"mp", "dp_l", "super_l"}, 260},
    {{"cmk", "super4_l"}, 260},
    {{"jmp", "cmk", "super_l"}, 330},
    {{"clk", "cmk", "super_m"}, 260},
    {{"mp", "super4_l"}, 260},
    {{"clk", "clk", "super4_l"}, 260},
    {{"lp", "lp", "mk", "super4_m"}, 260},
    {{"jmk", "cmk", "super4_l"}, 330},
    {{"jmp", "lp", "mp", "super4_m"}, 330},
    {{"mp", "dp_l", "super4_l"}, 260},
    {{"jmk", "lp", "mk", "dp_l", "super_l"}, 330},
};

// The level feeds the pushback of 45 + 30 per level: 45, 75 or 105 px. A record without a strength
// counts as light.
int strength(const json& m) {
  std::string s = m.value("strength", "LIGHT");
  return s == "HEAVY" ? 2 : s == "MEDIUM" ? 1 : 0;
}
// Counted from the first active tick: the rest of the active ticks, the recovery, and the
// advantage on top. The defaults give 2 - 1 + 7 + 4 = 12 ticks.
int hitstun(const json& m) { return m.value("active", 2) - 1 + m.value("recovery", 7) + m.value("on_hit", 4); }
// The farthest x a move reaches from the fighter's position. A projectile gets its spawn offset,
// the right edge of its box and one tick of flight.
int far_edge(const json& m) {
  if (m.contains("projectile_anim")) {
    auto& b = m["projectile_hitbox"];
    return m["projectile_offset"][0].get<int>() + b[0].get<int>() + b[2].get<int>() + m.value("projectile_speed", 12);
  }
  int far = m["hitbox"][0].get<int>() + m["hitbox"][2].get<int>();
  // Poses may have boxes of their own; those without width are inactive and don't extend the
  // reach.
  if (m.contains("pose_hitboxes"))
    for (auto& b : m["pose_hitboxes"])
      if (b[2].get<int>() > 0) far = std::max(far, b[0].get<int>() + b[2].get<int>());
  // The move travels for the ticks before its first active one: a startup of 4 with 10 px a tick
  // adds 30 px.
  int lead = m.value("startup", 4) - 1;
  return far + m.value("ground_forward", 0) * lead + m.value("air_forward", 0) * lead;
}
// A parabola over the air ticks, 0 outside them. With a start of 4, an end of 24 and a height of
// 200, tick 13 gives t = 10 of 20 and the full 200.
int height_at(const json& m, int f) {
  int a = m.value("air_start", 0), e = m.value("air_end", 0), h = m.value("air_height", 0);
  if (h == 0 || f < a || f >= e) return 0;
  int t = f - a + 1, d = e - a;
  return 4 * h * t * (d - t) / (d * d);
}

const int HALF_BODY = 168;  // half of the dummy's hurtbox width

// Where the fighters are when a jump-in pressed at jump frame 24 from `gap` first touches:
// the jump arc, 12 px a tick forward, and the referee's body push below 300 px of height.
int jump_in_contact(const json& m, int gap, int& dist_after) {
  // x1 is the attacker and x2 the dummy. The result is the jump tick of the first touch, or -1
  // without one, in which case dist_after is left as it was.
  int x1 = 0, x2 = gap;
  int startup = m.value("startup", 4), active = m.value("active", 2);
  auto& hb = m["hitbox"];
  for (int s = 0; s < 42; ++s) {
    int h = 0;
    // The first 4 ticks are the squat, without movement. Then t runs from 1 to 38, with the peak
    // of 367 px at t = 19 and the feet back on the ground at tick 41.
    if (s >= 4) {
      int t = s - 3;
      h = 4 * 367 * t * (38 - t) / (38 * 38);
      x1 += 12;
    }
    // Ticks since the button press. A startup of 4 and 2 active ticks make the box live at jump
    // ticks 27 and 28.
    int f = s - 24;
    if (f >= startup - 1 && f < startup - 1 + active) {
      // attacker box (y down, relative to the feet at height h) against the dummy's body
      int bx0 = x1 + hb[0].get<int>(), bx1 = bx0 + hb[2].get<int>();
      int by0 = -h + hb[1].get<int>(), by1 = by0 + hb[3].get<int>();
      if (bx1 > x2 - HALF_BODY && bx0 < x2 + HALF_BODY && by0 < 0 && by1 > -500) {
        // Takes the closest distance the body push allows, 230, plus half of the usual pushback: a
        // medium hit gives 230 + 37 = 267.
        dist_after = 230 + (45 + 30 * strength(m)) / 2;
        return s;
      }
    }
    if (h <= 300 && x2 - x1 < 230) {
      // The overlap is shared, and the dummy takes the odd pixel, so the distance comes out at
      // exactly 230: an overlap of 5 moves them by 2 and 3.
      int over = 230 - (x2 - x1);
      x1 -= over / 2;
      x2 += over - over / 2;
    }
  }
  return -1;
}

}  // namespace

TEST(SabreurTrials, EveryStepLinksIntoTheNext) {
  ASSERT_TRUE(fs::exists(DIR / "lp.json")) << DIR;
  int n = 0;
  for (auto& trial : TRIALS) {
    ++n;
    SCOPED_TRACE("trial " + std::to_string(n));
    std::vector<json> m;
    for (auto& k : trial.steps) {
      m.push_back(move(k));
      ASSERT_TRUE(m.back().is_object()) << k;
    }
    // Distance, stun, knockdown and meter are carried from step to step, so the order of updates
    // in the loop matters: checks on a move come before its own hit changes them.
    int dist = trial.gap;
    size_t i = 0;
    int stun = 0, since = 0;  // stun of the last hit and ticks it has run before the next move starts
    bool knocked = false;
    int meter = 4000;
    if (m[0].value("aerial", false)) {
      int after = 0;
      int s = jump_in_contact(m[0], trial.gap, after);
      ASSERT_GE(s, 0) << "the jump-in pressed at frame 24 must touch from " << trial.gap;
      dist = after;
      stun = hitstun(m[0]);
      // A touch at tick 30 leaves 13 ticks of stun used up. A next move with a startup of 4 then
      // lands at 13 + 3 = 16, so the stun must be at least 16.
      since = 43 - s;  // the landing attack starts on the tick after the landing tick
      i = 1;
    } else {
      // The reach must get to the near side of the dummy's body: from 260 px, an edge at 92 is
      // enough, as 92 + 168 = 260.
      EXPECT_GE(far_edge(m[0]) + HALF_BODY, dist) << trial.steps[0] << " reaches";
      dist += 45 + 30 * strength(m[0]);
      stun = hitstun(m[0]);
      knocked = m[0].value("knockdown", false);
      i = 1;
      since = 0;
    }
    for (; i < m.size(); ++i) {
      const json& prev = m[i - 1];
      const json& next = m[i];
      SCOPED_TRACE(trial.steps[i - 1] + " > " + trial.steps[i]);
      bool special = next.contains("motion");
      // The step after a jump-in starts fresh after the landing, so it needs no right to cancel or
      // chain.
      if (i > 1 || !prev.value("aerial", false)) {
        if (special) {
          std::string c = prev.value("cancel", "NONE");
          bool super = next.value("meter_cost", 0) > 0;
          // A move marked SUPER lets through just the specials that cost meter, while SPECIAL lets
          // through both kinds.
          EXPECT_TRUE(c == "SPECIAL" || (super && c == "SUPER")) << "cancel right";
          if (prev.contains("air_height")) {
            // a rising move is cancelled on its first tick after the hit's freeze
            int f = prev.value("startup", 4);
            EXPECT_LE(height_at(prev, f), prev.value("cancel_max_height", 60));
            // The last tick that still allows the cancel; with the defaults that is 4 - 1 + 2 + 3
            // = 8.
            EXPECT_LE(f, prev.value("startup", 4) - 1 + prev.value("active", 2) + prev.value("cancel_late", 3));
          }
        } else {
          EXPECT_TRUE(prev.value("chain", false) && next.value("chain", false)) << "chain";
          // A chain may stay at its strength or rise, but not fall back from medium to light.
          EXPECT_GE(strength(next), strength(prev));
        }
      }
      if (next.value("meter_cost", 0) > 0) {
        EXPECT_LE(next.value("meter_cost", 0), meter);
        // The trial starts with 4000 and nothing is gained on the way, so two specials that cost
        // meter share that amount.
        meter -= next.value("meter_cost", 0);
      }
      if (knocked) {
        EXPECT_TRUE(next.value("juggle", false)) << "hits a falling dummy";
      }
      // Ticks from the last hit to this one. A projectile counts from the frame it appears plus
      // one, a strike from its first active tick.
      int lands = since + (next.contains("projectile_anim") ? next.value("projectile_frame", 0) + 1
                                                             : next.value("startup", 4) - 1);
      // A falling dummy is not held by stun, so the juggle flag checked above decides instead.
      if (!knocked) {
        EXPECT_LT(lands, stun + 1) << "lands within the stun";
      }
      EXPECT_GE(far_edge(next) + HALF_BODY, dist) << "reaches after the push (" << dist << ")";
      dist += 45 + 30 * strength(next);
      stun = hitstun(next);
      knocked = next.value("knockdown", false);
      // A cancel or chain starts right from the hit, so none of the new stun has run yet.
      since = 0;
    }
  }
}

TEST(SabreurTrials, StepMovesCarryTheTrialNotation) {
  struct Row {
    const char* key;
    const char* action;
    int kind;  // 0 standing, 1 crouching, 2 jumping
    const char* motion;
  };
  // These are the moves that TRIALS uses; a move added there needs a row here to have its button
  // and stance checked.
  const Row rows[] = {{"lp", "p1_lp", 0, ""}, {"mp", "p1_mp", 0, ""}, {"lk", "p1_lk", 0, ""}, {"mk", "p1_mk", 0, ""},
                      {"clp", "p1_lp", 1, ""}, {"cmp", "p1_mp", 1, ""}, {"clk", "p1_lk", 1, ""}, {"cmk", "p1_mk", 1, ""},
                      {"jlk", "p1_lk", 2, ""}, {"jmk", "p1_mk", 2, ""}, {"jmp", "p1_mp", 2, ""},
                      {"hado_l", "p1_lp", 0, "236"}, {"hado_m", "p1_mp", 0, "236"}, {"dp_l", "p1_lp", 0, "623"},
                      {"dp_m", "p1_mp", 0, "623"}, {"super_l", "p1_lp", 0, "623623"}, {"super_m", "p1_mp", 0, "623623"},
                      {"super4_l", "p1_lp", 0, "236214"}, {"super4_m", "p1_mp", 0, "236214"}};
  for (auto& r : rows) {
    SCOPED_TRACE(r.key);
    json m = move(r.key);
    ASSERT_TRUE(m.is_object());
    EXPECT_EQ(m["input_action"], r.action);
    EXPECT_EQ(m.value("crouching", false), r.kind == 1);
    EXPECT_EQ(m.value("aerial", false), r.kind == 2);
    std::string motion = m.value("motion", "");
    if (*r.motion) {
      // The bars on both sides make it match a whole alternative, so "236" isn't found inside
      // "236236".
      EXPECT_NE(("|" + motion + "|").find(std::string("|") + r.motion + "|"), std::string::npos) << motion;
    }
  }
  // rfind() with position 0 tests the start of the name, so a suffix for the strength may follow.
  EXPECT_EQ(move("dp_l").value("display_name", "").rfind("Shoryuken", 0), 0u);
  EXPECT_EQ(move("cmk").value("guard", ""), "LOW");
  EXPECT_TRUE(move("hado_l").contains("projectile_anim"));
  EXPECT_EQ(move("super_l").value("meter_cost", 0), 3000);
  EXPECT_EQ(move("super4_l").value("meter_cost", 0), 4000);
  EXPECT_TRUE(move("super4_l").value("cinematic", false));
}
