// The HUD's rules on real fighters: combo counter, damage numbers, banners and their queue,
// round-end and match-end displays, the ghost bar, gem fill and the input display.
#include <gtest/gtest.h>

#include "engine/io/resources.h"
#include "engine/render/font.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/text_layout.h"
#include "fight_rig.h"
#include "game/core/name_logos.h"
#include "game/fight/fight_hud.h"
#include "leg_res_dir.h"

namespace {

using fight_test::FightRig;
using game::fight::FightHud;
using game::fight::InputWord;
using game::fight::Outcome;
namespace input = game::fight::input;

// The HUD keeps pointers into `rig`, which is declared before it and so outlives it. The settings
// lambda captures `this`, so a Hud must not be moved; a key missing from the map reads as 0.
struct Hud {
  FightRig rig{"korbelam", "korbelam"};
  FightHud hud;
  std::map<std::string, double> settings{{"hud_scale", 1.0}, {"input_display", 1}, {"combo_counter", 1}, {"damage_numbers", 1}};
  Hud() {
    if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
    hud.p1 = &rig.p1();
    hud.p2 = &rig.p2();
    hud.setting = [this](const char* k) { return settings[k]; };
  }
};

TEST(FightHud, ComboCountsHitsOnlyWithinItsWindow) {
  Hud h;
  // Side 1 hits side 2: the count is side 1's.
  h.hud.on_hit(h.rig.p2(), Outcome::HIT);
  EXPECT_EQ(FightHud::combo_text(h.hud.combo(0), true), "") << "one hit is not a combo";
  h.hud.advance(0.5);
  // The block falls between two hits inside the window and is not counted: the total is 2, not 3.
  // Nor does it end the combo.
  h.hud.on_hit(h.rig.p2(), Outcome::BLOCKED);
  h.hud.on_hit(h.rig.p2(), Outcome::HIT);
  EXPECT_EQ(FightHud::combo_text(h.hud.combo(0), true), "2 HITS");
  EXPECT_EQ(FightHud::combo_text(h.hud.combo(0), false), "") << "counter setting off";
  EXPECT_EQ(h.hud.combo(1).hits, 0);
  // The window runs from the last hit, so this one starts a new count at 1 instead of making 3.
  h.hud.advance(1.6);  // more than 1.5 s after the last hit
  h.hud.on_hit(h.rig.p2(), Outcome::HIT);
  EXPECT_EQ(h.hud.combo(0).hits, 1);
}

TEST(FightHud, DamageAddsToALiveComboAndEveryLossShowsANumber) {
  Hud h;
  // Losses are found by comparing health with the frame before, so the HUD needs one frame to
  // learn the starting value.
  h.hud.advance(0.016);  // first frame: health seen
  h.rig.p2().health -= 700;
  h.hud.advance(0.016);
  ASSERT_EQ(h.hud.pops().size(), 1u);
  EXPECT_EQ(h.hud.pops()[0].txt, "-700");
  EXPECT_EQ(h.hud.combo(0).dmg, 0) << "no live combo";
  // The hit is reported before the loss is seen, so the combo is live when `advance` compares
  // health. Only these 300 are added; the earlier 700 stay out of the total.
  h.hud.on_hit(h.rig.p2(), Outcome::HIT);
  h.rig.p2().health -= 300;
  h.hud.advance(0.016);
  EXPECT_EQ(h.hud.combo(0).dmg, 300);
  h.rig.p2().health += 2000;  // a refill shows nothing
  h.hud.advance(0.016);
  EXPECT_EQ(h.hud.pops().size(), 2u);
  h.hud.advance(0.9);
  EXPECT_TRUE(h.hud.pops().empty());
}

TEST(FightHud, RoundBannerTableNeverFallsBackToRoundOne) {
  struct Case {
    int n;
    bool final, image;
    const char* first;
    double len;
    const char* queued;
  };
  // `image` says whether the round has its own numbered picture. Round 3 as the final shows that
  // picture for a short 0.8 s and queues the final banner. Without a picture, a final round goes
  // straight to the final banner and any other to the plain one.
  for (Case c : {Case{1, false, true, "round1", 1.6, ""}, Case{2, false, true, "round2", 1.6, ""},
                 Case{3, true, true, "round3", 0.8, "final_round"}, Case{4, true, false, "final_round", 1.6, ""},
                 Case{2, false, false, "round", 1.6, ""}}) {
    const auto b = FightHud::round_banner(c.n, c.final, c.image);
    EXPECT_EQ(b.first, c.first) << c.n;
    EXPECT_DOUBLE_EQ(b.first_len, c.len) << c.n;
    EXPECT_EQ(b.queued, c.queued) << c.n;
  }
  // The table only yields names, so this checks that a picture is really loaded for each of them
  // and for the bars.
  Hud h;
  for (const char* k : {"round", "round1", "round2", "round3", "final_round", "fight", "ko", "draw", "victory", "defeat",
                        "life_empty", "life_full", "super_empty", "super_full"})
    EXPECT_TRUE(h.hud.has_image(k)) << k;
}

TEST(FightHud, QueuedFinalRoundSurvivesAReplacedBanner) {
  Hud h;
  h.hud.show_round(3, true);
  EXPECT_EQ(h.hud.banner(), "round3");
  // Replacing the current banner must leave the queue alone, or a knockout would swallow the final
  // round's announcement.
  h.hud.show_ko();  // cuts the one on screen at once
  EXPECT_EQ(h.hud.banner(), "ko");
  EXPECT_EQ(h.hud.next_banner(), "final_round");
  h.hud.advance(1.5);
  EXPECT_EQ(h.hud.banner(), "final_round");
  // A queued banner has its own length, not the 1.6 s that the same picture gets when shown first.
  EXPECT_DOUBLE_EQ(h.hud.banner_len(), 0.9);
  EXPECT_EQ(h.hud.next_banner(), "");
}

TEST(FightHud, RoundEndAndMatchEndDisplays) {
  Hud h;
  // A null winner means a draw. With a winner, time running out shows only a caption, and a
  // knockout end adds neither banner nor caption.
  h.hud.show_round_end(nullptr, "time");
  EXPECT_EQ(h.hud.banner(), "draw");
  EXPECT_TRUE(h.hud.banner_top());
  EXPECT_EQ(h.hud.caption(), "TEMPS ÉCOULÉ");
  Hud t;
  t.hud.show_round_end(&t.rig.p1(), "time");
  EXPECT_EQ(t.hud.banner(), "");
  EXPECT_DOUBLE_EQ(t.hud.caption_alone(), 2.4);
  Hud k;
  k.hud.show_round_end(&k.rig.p1(), "ko");
  EXPECT_EQ(k.hud.banner(), "");
  EXPECT_EQ(k.hud.caption(), "");
  Hud cpu;
  cpu.hud.show_match_end(cpu.rig.p2());
  EXPECT_EQ(cpu.hud.banner(), "defeat");
  Hud two;
  // With two people playing, victory or defeat would be wrong for one of them, so the winner is
  // named instead. The knockout banner still on screen is cleared to make way for the caption.
  two.hud.p2_human = true;
  two.hud.show_ko();
  two.hud.show_match_end(two.rig.p1());
  EXPECT_EQ(two.hud.banner(), "");
  EXPECT_EQ(two.hud.caption(), "KOR BELAM GAGNE !");
  EXPECT_DOUBLE_EQ(two.hud.caption_alone(), 4.5);
}

TEST(FightHud, GhostHoldsFortyFramesThenFallsNeverBelowLife) {
  double ghost = 1.0, last = 1.0;
  int hold = 0;
  // The locals carry the bar's state from call to call. This call sees the drop and is the first
  // of the 40 held frames; the loop makes the other 39.
  FightHud::ghost_step(ghost, hold, last, 0.5, 1.0 / 60);
  for (int i = 0; i < 39; ++i) FightHud::ghost_step(ghost, hold, last, 0.5, 1.0 / 60);
  EXPECT_DOUBLE_EQ(ghost, 1.0) << "held for 40 frames";
  FightHud::ghost_step(ghost, hold, last, 0.5, 1.0 / 60);
  EXPECT_NEAR(ghost, 1.0 - 0.6 / 60, 1e-9);
  // The ghost falls 0.6 a second, 0.01 a frame, so 200 frames would take it far below zero if it
  // did not stop at the life of 0.5.
  for (int i = 0; i < 200; ++i) FightHud::ghost_step(ghost, hold, last, 0.5, 1.0 / 60);
  EXPECT_DOUBLE_EQ(ghost, 0.5);
  FightHud::ghost_step(ghost, hold, last, 0.8, 1.0 / 60);
  EXPECT_DOUBLE_EQ(ghost, 0.8) << "follows a rising life at once";
}

TEST(FightHud, GemFillAndBannerCurves) {
  struct Case {
    double m;
    std::array<double, 4> u;
  };
  // Each gem stands for a quarter of the meter: at 0.3 the fill is 1.2 gems, so the first is full,
  // the second at 0.2 and the rest empty.
  for (Case c : {Case{0, {0, 0, 0, 0}}, Case{0.3, {1, 0.2, 0, 0}}, Case{0.5, {1, 1, 0, 0}}, Case{1, {1, 1, 1, 1}}})
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(FightHud::gem_fill(c.m, j), c.u[static_cast<std::size_t>(j)], 1e-9) << c.m << " " << j;
  EXPECT_DOUBLE_EQ(FightHud::banner_scale(0), 1.6);
  EXPECT_DOUBLE_EQ(FightHud::banner_scale(0.15), 1.0);
  EXPECT_DOUBLE_EQ(FightHud::banner_scale(0.6), 1.0);
  EXPECT_DOUBLE_EQ(FightHud::banner_alpha(0.5), 1.0);
  EXPECT_DOUBLE_EQ(FightHud::banner_alpha(0.9), 0.5);
}

TEST(FightHud, InputDisplayEntries) {
  // The arguments are up, down, left, right. Opposite directions cancel, so up with down is the
  // neutral 5.
  EXPECT_EQ(FightHud::numpad(false, true, false, true), 3);
  EXPECT_EQ(FightHud::numpad(true, false, true, false), 7);
  EXPECT_EQ(FightHud::numpad(true, true, false, false), 5);
  Hud h;
  InputWord w1 = 0, w2 = 0;
  // The source reads the two locals by reference, so assigning `w1` or `w2` is how the test
  // presses and releases.
  h.hud.input_source = [&](int side) -> std::optional<InputWord> { return side == 0 ? w1 : w2; };
  w1 = (1u << input::DOWN) | (1u << input::RIGHT) | (1u << input::LP) | (1u << input::HK);
  h.hud.advance(0.1);
  ASSERT_EQ(h.hud.inputs(0).size(), 1u);
  EXPECT_EQ(h.hud.inputs(0).front().txt, "↘ PL JF");
  w1 = 0;  // neutral adds nothing
  h.hud.advance(0.1);
  EXPECT_EQ(h.hud.inputs(0).size(), 1u);
  // The newest entry goes to the front, and a button pressed with no direction is shown without an
  // arrow.
  w1 = 1u << input::MP;
  h.hud.advance(0.1);
  EXPECT_EQ(h.hud.inputs(0).front().txt, "PM");
  for (int i = 0; i < 12; ++i) {
    // Alternating two directions makes every step a change, since a word that stays the same would
    // not give twelve entries to trim.
    w2 = (i % 2) ? (1u << input::LEFT) : (1u << input::UP);
    h.hud.advance(0.01);
  }
  EXPECT_EQ(h.hud.inputs(1).size(), FightHud::INPUT_KEEP);
  // `w1` still holds the punch here, so a held button does not keep its entry on screen.
  h.hud.advance(3.5);
  EXPECT_TRUE(h.hud.inputs(0).empty());
}

}  // namespace

TEST(FightHud, TheTopEdgeKeepsDiamondsLadderAndDamageNumbersApartAtAnyRoundCount) {
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  const eng::FontPtr font = eng::default_font();
  ASSERT_NE(font, nullptr);
  // The comparisons are strict, so boxes that only share an edge do not count as meeting.
  auto meet = [](const eng::Rect2& a, const eng::Rect2& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
  };
  // Boxes from a baseline: capitals and digits above it, the outline's width around.
  auto text_box = [&](float x, float base, const std::string& s, float size, float outline, int align) {
    const float w = eng::measure_text_width(*font, s, size) + 2 * outline;
    // `x` is where the letters start, end or are centred, and the outline sticks out beyond it.
    // Text 100 wide with an outline of 10, right-aligned at 500, covers 390 to 510.
    const float left = align < 0 ? x - outline : align > 0 ? x - w + outline : x - w / 2;
    return eng::Rect2{left, base - 0.75f * size - outline, w, 0.75f * size + 2 * outline};
  };
  // Set here and not taken from `TopEdge`, so they have to stay equal to the ladder as drawn.
  const float ladder_gap = 64, ladder_r = 22;
  for (int rounds = 1; rounds <= 5; ++rounds)
    for (double k : {0.8, 1.0, 1.25}) {
      const FightHud::TopEdge t = FightHud::top_edge(rounds, k);
      const std::string at = std::to_string(rounds) + " rounds at " + std::to_string(k);
      std::vector<eng::Rect2> diamonds, ladder, pops;
      for (const auto& side : t.diamonds)
        for (eng::Vec2 d : side) diamonds.push_back({d.x - t.diamond_half, d.y - t.diamond_half, 2 * t.diamond_half, 2 * t.diamond_half});
      // Without this an empty list would let every diamond check below pass unnoticed.
      ASSERT_EQ(diamonds.size(), static_cast<std::size_t>(2 * rounds));
      const auto kf = static_cast<float>(k);
      // The timer grows with the HUD scale while the ladder's sizes here do not. At 1.25 its box
      // reaches down to y 155, and the ladder's word, centred on the same x, has to clear it
      // vertically.
      const eng::Rect2 timer = text_box(960, 110 * kf, "99", 92 * kf, 14 * kf, 0);
      ladder.push_back(text_box(960, t.ladder_word_y, "ARCADE", 22, 0, 0));
      // Four nodes centred on 960, at x 864, 928, 992 and 1056.
      for (int i = 0; i < 4; ++i)
        ladder.push_back({960 + (static_cast<float>(i) - 1.5f) * ladder_gap - ladder_r, t.ladder_y - ladder_r, 2 * ladder_r, 2 * ladder_r});
      // A damage number over its whole rise.
      for (int s = 0; s < 2; ++s)
        for (float base : {205.0f, 179.0f}) pops.push_back(text_box(t.pop_x[static_cast<std::size_t>(s)], base, "-999", 40, 10, s == 0 ? 1 : -1));
      for (const auto& l : ladder) {
        EXPECT_FALSE(meet(l, timer)) << at;
        for (const auto& d : diamonds) EXPECT_FALSE(meet(l, d)) << at;
        for (const auto& p : pops) EXPECT_FALSE(meet(l, p)) << at;
      }
      // The boxes at baselines 205 and 179 cover y 165 to 215 and 139 to 189. They overlap, so
      // together they take in each position of the rise between them.
      for (const auto& p : pops)
        for (const auto& d : diamonds) EXPECT_FALSE(meet(p, d)) << at;
    }
}

namespace {

// The bars' pictures go to the GPU in as few batches as there are pictures: each one is drawn
// for both sides before the next, so the texture changes between draws only from picture to
// picture (faces, life bars with their ghost and gem, super bars with their gems, the names).
TEST(FightHud, EachPictureOfTheBarsIsDrawnForBothSidesInOneRun) {
  auto backend = std::make_shared<eng::NullRenderBackend>();
  eng::Renderer r(backend);
  Hud h;
  // A full meter on one side and a half meter on the other make sure that both the empty and the
  // filled super pictures are drawn.
  h.rig.p1().meter = h.rig.p1().content().max_meter;
  h.rig.p2().meter = h.rig.p2().content().max_meter / 2;
  h.rig.p2().health /= 2;
  h.hud.advance(0.016);
  r.begin_frame();
  h.hud.draw(r.canvas());
  r.end_frame();
  std::vector<std::string> runs;
  for (const eng::DrawRecord& rec : backend->records()) {
    if (rec.kind == eng::DrawKind::TEXT) break;  // the timer and counters follow
    // With no slash `find_last_of` returns `npos`, and adding 1 wraps to 0, so the whole name is
    // kept.
    const std::string name = rec.texture.substr(rec.texture.find_last_of('/') + 1);
    // Only neighbouring repeats are merged. A picture that comes back after another one adds a
    // second entry, so drawing one side completely before the other would make the list longer
    // than `want`.
    if (runs.empty() || runs.back() != name) runs.push_back(name);
  }
  const auto file = [](const std::string& path) { return path.substr(path.find_last_of('/') + 1); };
  const std::string logo = game::NameLogos::path_for_key(game::NameLogos::key_for_name(h.rig.p1().content().def.fighter_name));
  // Both sides are the same fighter here: one face, one name logo (the HUD's copy of it).
  const std::vector<std::string> want{"", file(h.rig.p1().content().def.face.path), "", "life_empty", "life_full",
                                      "super_empty", "super_full", file(logo + game::fight::FightHud::LOGO_COPY)};
  EXPECT_EQ(runs, want);
}

}  // namespace
