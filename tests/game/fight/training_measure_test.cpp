// The training measurements on a real fight: advantage, combo counter, cancel coach and input
// history, all on the referee's ticks.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/game/fight/training_rig.h"

namespace fight_test {
namespace {

using Guard = TrainingDummy::Guard;
using Stance = TrainingDummy::Stance;
using game::fight::can_act;

// Player 1 presses `input` once at close range and the fight runs until both are free and the
// advantage is read.
std::string advantage_after(TrainingRig& r, const std::string& input) {
  r.place(240);
  r.ticks(5);
  r.tick(input);
  EXPECT_TRUE(r.until([&] { return !r.outcomes.empty() && !r.measure.measuring_advantage(); }, 200));
  return r.measure.advantage_text();
}

TEST(TrainingMeasure, AdvantageOfHitsAndBlocks) {
  struct Case {
    Guard guard;
    const char* input;
    const char* move;
    const char* text_end;
  };
  const std::vector<Case> cases = {
      {Guard::NONE, "5 lp", "lp", " (touché)"},
      {Guard::NONE, "5 mp", "mp", " (touché)"},
      {Guard::ALL, "5 lp", "lp", " (gardé)"},
      {Guard::ALL, "5 mp", "mp", " (gardé)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TrainingRig r;
    r.dummy.guard = c.guard;
    const std::string text = advantage_after(r, c.input);
    const game::AttackData& a = *r.p1().attack_data(mv(r.p1(), c.move));
    const int adv = c.guard == Guard::NONE ? a.on_hit : a.on_block;
    EXPECT_EQ(text, std::string("J1 ") + (adv >= 0 ? "+" : "") + std::to_string(adv) + c.text_end);
  }
}

TEST(TrainingMeasure, AdvantageOfTheDummyAndGivingUp) {
  TrainingRig r;
  r.place(300);
  r.dummy.stance = Stance::CPU_HARD;
  std::size_t hits_on_p1 = 0;
  r.match.hit_landed.connect([&](Fighter& d, const game::AttackData&, Outcome) { hits_on_p1 += &d == &r.p1(); });
  ASSERT_TRUE(r.until([&] { return hits_on_p1 > 0 && !r.measure.measuring_advantage(); }, 3000));
  EXPECT_EQ(r.measure.advantage_text().rfind("Mannequin ", 0), 0u) << r.measure.advantage_text();
  // A measurement that does not see both free within 300 ticks is given up: the old text stays.
  TrainingRig s;
  const std::string first = advantage_after(s, "5 lp");
  ASSERT_FALSE(first.empty());
  s.dummy.stance = Stance::JUMP;
  s.tick("5 mp");
  ASSERT_TRUE(s.until([&] { return s.outcomes.size() == 2; }, 30, "5 mp"));
  const int started = s.measure.tick();
  bool ever_free = false;
  s.until([&] {
    ever_free |= can_act(s.p1()) && can_act(s.p2());
    return !s.measure.measuring_advantage();
  }, 400, "8");
  EXPECT_FALSE(ever_free);
  // The hit came on the tick before `started` was read; 301 ticks after it, the measure stops.
  EXPECT_EQ(s.measure.tick(), started - 1 + 301);
  EXPECT_EQ(s.measure.advantage_text(), first);
}

TEST(TrainingMeasure, ComboCountsHitsAndDamageAndStaysShown) {
  TrainingRig r;
  r.p2().refill_health = false;
  r.place(240);
  r.ticks(5);
  const int start = r.p2().health;
  int ended = -1;
  // Three light punches chained.
  std::vector<std::string> script;
  for (int i = 0; i < 40; ++i) script.push_back(i % 6 == 0 ? "5 !lp" : "5");
  for (const auto& s : script) {
    r.tick(s);
    if (ended < 0 && r.measure.combo_hits() > 0 && !r.measure.combo_active()) ended = r.measure.tick();
  }
  ASSERT_TRUE(r.until([&] {
    if (ended < 0 && !r.measure.combo_active()) ended = r.measure.tick();
    return ended >= 0;
  }, 200));
  EXPECT_EQ(r.measure.combo_hits(), 3);
  EXPECT_EQ(r.measure.combo_damage(), start - r.p2().health);
  EXPECT_GT(r.measure.combo_damage(), 0);
  r.until([&] { return r.measure.tick() == ended + 120; }, 200);
  EXPECT_TRUE(r.measure.combo_shown());
  r.tick();
  EXPECT_FALSE(r.measure.combo_shown());
  // A blocked hit adds no combo hit and keeps the old combo hidden.
  r.dummy.guard = Guard::ALL;
  r.outcomes.clear();
  advantage_after(r, "5 lp");
  EXPECT_EQ(r.outcomes.front(), Outcome::BLOCKED);
  EXPECT_FALSE(r.measure.combo_active());
  EXPECT_FALSE(r.measure.combo_shown());
}

TEST(TrainingMeasure, CancelCoach) {
  // Light punch on the dummy, then the fireball motion `wait` ticks after the punch started.
  struct Run {
    int wait;
    bool canceled = false;
    int late = -1;      // the number shown, -1 for no late message
    int diff = -1;      // ticks between the window's last tick and the special's start
    int until = -1;     // the message's last tick after its start
  };
  std::vector<Run> runs;
  for (int wait = 1; wait <= 48; ++wait) {
    TrainingRig r;
    r.place(240);
    r.ticks(5);
    Run run{wait};
    r.tick("5 lp");
    r.ticks(wait);
    for (const char* in : {"2", "3", "6 lp"}) r.tick(in);
    const int hado = mv(r.p1(), "hado_l");
    ASSERT_TRUE(r.until([&] { return r.p1().attack == hado && r.p1().state_frame == 0; }, 40, "5"));
    run.diff = r.measure.tick() - r.measure.window_last();
    if (r.measure.coach_shown()) {
      if (r.measure.coach() == TrainingMeasure::Coach::CANCEL) {
        run.canceled = true;
        EXPECT_EQ(r.measure.coach_text(), "ANNULATION : Estoc léger  ▶  Hadoken léger");
      } else {
        const std::string& t = r.measure.coach_text();
        run.late = std::stoi(t.substr(std::string("TROP TARD de ").size()));
        EXPECT_EQ(t, "TROP TARD de " + std::to_string(run.late) +
                         " frames : fais la manipulation pendant le coup, dès l'impact");
        const int at = r.measure.tick();
        r.until([&] { return !r.measure.coach_shown(); }, 300);
        run.until = r.measure.tick() - 1 - at;
      }
    }
    runs.push_back(run);
  }
  std::set<int> seen;
  bool any_cancel = false;
  for (const Run& run : runs) {
    SCOPED_TRACE(run.wait);
    any_cancel |= run.canceled;
    if (run.canceled) continue;
    seen.insert(run.diff);
    EXPECT_EQ(run.late, run.diff <= 30 ? run.diff : -1);
    if (run.late >= 0) { EXPECT_EQ(run.until, 150); }
  }
  EXPECT_TRUE(any_cancel);
  EXPECT_TRUE(seen.count(5));
  EXPECT_TRUE(seen.count(31));
  // A chain from one normal into the next is named too.
  TrainingRig c;
  c.place(240);
  c.ticks(5);
  c.tick("5 lp");
  c.ticks(6);
  c.tick("5 !lp");
  EXPECT_TRUE(c.until([&] { return c.measure.coach_shown(); }, 30));
  EXPECT_EQ(c.measure.coach_text(), "ANNULATION : Estoc léger  ▶  Estoc léger");
}

TEST(TrainingMeasure, InputHistory) {
  TrainingRig r;
  r.place(600);
  r.ticks(150, "6");
  ASSERT_FALSE(r.measure.history().empty());
  EXPECT_EQ(r.measure.history().front().numpad, 6);
  EXPECT_STREQ(TrainingMeasure::arrow(r.measure.history().front().numpad), "→");
  EXPECT_EQ(r.measure.history().front().count, 99);
  EXPECT_EQ(r.measure.history().front().buttons, "");
  r.tick("5 lp lk");
  EXPECT_EQ(r.measure.history().front().buttons, "LP LK");
  EXPECT_EQ(r.measure.history().front().numpad, 5);
  // Back and down-forward are relative to the facing.
  r.tick("4");
  EXPECT_EQ(r.measure.history().front().numpad, 4);
  r.tick("3");
  EXPECT_EQ(r.measure.history().front().numpad, 3);
  // Sixteen rows are kept: a seventeenth pushes the oldest out.
  r.tick("5");
  for (int i = 0; i < 16; ++i) r.tick(i % 2 ? "4" : "6");
  ASSERT_EQ(r.measure.history().size(), 16u);
  EXPECT_EQ(r.measure.history().back().numpad, 6);
  EXPECT_EQ(r.measure.history().front().numpad, 4);
}

// While the opponent's super freezes player 1, player 1 reads no input: the press of the tick
// before is not recorded again on every frozen tick.
TEST(TrainingMeasure, HistoryStandsStillThroughTheOpponentsFreeze) {
  TrainingRig r;
  r.place(500);
  r.ticks(5);
  const std::vector<std::string> super = {"2", "3", "6", "2", "3", "6 lp"};
  for (std::size_t i = 0; i < super.size(); ++i) r.tick(i + 1 == super.size() ? "5 hk" : "5", super[i]);
  ASSERT_GT(r.p2().super_freeze, 0) << "the dummy's ultimate started";
  const auto before = r.measure.history();
  int frozen = 0;
  while (r.p2().super_freeze > 0 && frozen < 100) {
    r.tick("5", "5");
    ++frozen;
  }
  EXPECT_GT(frozen, 20);
  int hk_rows = 0;
  for (const auto& row : r.measure.history()) hk_rows += row.buttons == "HK";
  EXPECT_EQ(hk_rows, 1);
  ASSERT_FALSE(r.measure.history().empty());
  EXPECT_EQ(r.measure.history().front().buttons, before.front().buttons);
}

}  // namespace
}  // namespace fight_test
