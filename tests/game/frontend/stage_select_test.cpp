// Stage select through the real scene tree: navigation, the random card, the hand-over to the
// fight, the pointer, and the online half against a scripted link.
#include <gtest/gtest.h>

#include <vector>

#include "game/frontend/stage_select.h"
#include "tests/game/frontend/frontend_fixture.h"

using game::GameSettings;
using game::StageSelect;

namespace {

// Plays the stage select with fed keys, clicks and link messages, then reads the outcome from the
// screen's public cursor, the GameSettings fields and the scene path the tree was asked for. For
// online play a fake link stands in for the peer: it records what the screen sends and applies,
// and the test calls the screen's message handlers directly. The link and the random draw reach
// the screen through static hooks, which the fixture clears around each test. Both the hooks and
// the settings must be in place before the screen opens.
struct FakeLink : game::StageLink {
  bool host = true;
  bool is_linked = true;
  bool closed = false;
  // next_seq() increments before it returns, so the first start message carries 42.
  int seq = 41;
  std::vector<nlohmann::json> sent;
  std::vector<nlohmann::json> applied;
  // Closing wins over is_linked, so a closed link never reads as linked again.
  bool linked() const override { return is_linked && !closed; }
  bool is_host() const override { return host; }
  void send(const nlohmann::json& m) override { sent.push_back(m); }
  void close() override { closed = true; }
  int suggested_delay() const override { return 3; }
  int next_seq() override { return ++seq; }
  std::string apply_start(const nlohmann::json& m) override {
    applied.push_back(m);
    // A message without a stage stores -1, the value that the cursor test uses for no stage chosen
    // yet.
    GameSettings::set_stage(m.value("stage", -1));
    return GameSettings::fight_scene();
  }
  int count(const char* kind) const {
    int n = 0;
    for (const auto& m : sent) n += m.value("t", "") == kind;
    return n;
  }
};

struct StageSelectTest : test_util::FrontendFixture {
  std::shared_ptr<FakeLink> link;
  void SetUp() override {
    FrontendFixture::SetUp();
    eng::SceneRegistry::add(StageSelect::PATH, [] { return std::make_unique<StageSelect>(); });
    StageSelect::current_link = nullptr;
    StageSelect::random_stage = nullptr;
  }
  void TearDown() override {
    // The hooks are static and the link hook owns a reference to the fake, so leaving them set
    // would carry one test's link into the next.
    StageSelect::current_link = nullptr;
    StageSelect::random_stage = nullptr;
    FrontendFixture::TearDown();
  }
  StageSelect* screen() { return open<StageSelect>(StageSelect::PATH); }
  StageSelect* online_screen(bool host) {
    link = std::make_shared<FakeLink>();
    link->host = host;
    GameSettings::online = true;
    // The lambda captures its own shared_ptr, not the fixture's member, so a screen opened earlier
    // keeps its link when a later call replaces `link`.
    StageSelect::current_link = [l = link] { return l; };
    return screen();
  }
  std::string requested() const { return tree->requested_scene_path(); }
};

TEST_F(StageSelectTest, CardLayout) {
  EXPECT_NEAR(StageSelect::card_size().x, 410, 0.01);
  EXPECT_NEAR(StageSelect::card_size().y, 241.6, 0.01);
  const float xs[] = {285, 735, 1185, 1635};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(StageSelect::card_center(i).x, xs[i], 0.01) << i;
    EXPECT_EQ(StageSelect::card_center(i).y, 470);
  }
  // The selected card grows to 442.8 wide and the others shrink to 360.8. With centers 450 apart,
  // a selected card and its neighbour still leave 450 - 221.4 - 180.4 = 48.2 between them.
  EXPECT_NEAR(StageSelect::card_rect(0, true).w, 410 * 1.08, 0.01);
  EXPECT_NEAR(StageSelect::card_rect(0, false).w, 410 * 0.88, 0.01);
}

TEST_F(StageSelectTest, CursorAtEntry) {
  struct Case {
    GameSettings::Mode mode;
    int stage, cursor;
  };
  // With -1 the mode picks the starting card; a stage already set overrides it. The last row shows
  // that 0 counts as a real stage: training opens on 0, not on its default 1.
  const Case cases[] = {{GameSettings::Mode::VERSUS, -1, 0}, {GameSettings::Mode::TRAINING, -1, 1},
                        {GameSettings::Mode::ARCADE, 2, 2}, {GameSettings::Mode::TRAINING, 0, 0}};
  for (const Case& c : cases) {
    GameSettings::mode = c.mode;
    GameSettings::stage = c.stage;
    EXPECT_EQ(screen()->cursor, c.cursor);
  }
}

TEST_F(StageSelectTest, NavigationWrapsOverTheRandomCard) {
  StageSelect* s = screen();
  tap_action("p1_left");
  EXPECT_EQ(s->cursor, 3) << "left of the first stage is the random card";
  EXPECT_TRUE(sound_playing("move"));
  tap_action("p2_right");
  EXPECT_EQ(s->cursor, 0) << "right of the random card is the first stage";
  // Both in one frame: right wins.
  key_event(key_of("p1_left"), true);
  // Both keys are down before the single step. From 0, a win for left would give 3 and cancelling
  // out would give 0, so 1 can only come from right.
  key_event(key_of("p2_right"), true);
  tree->step_frames(1);
  EXPECT_EQ(s->cursor, 1);
}

TEST_F(StageSelectTest, ConfirmHandsOverToTheFight) {
  struct Case {
    GameSettings::Mode mode;
    const char* how;
    const char* scene;
  };
  const Case cases[] = {{GameSettings::Mode::VERSUS, "p1_lp", "scenes/vs_screen"},
                        {GameSettings::Mode::ARCADE, "p1_lk", "scenes/vs_screen"},
                        {GameSettings::Mode::VERSUS, "p2_lp", "scenes/vs_screen"},
                        {GameSettings::Mode::TRAINING, "p1_lp", "scenes/main"}};
  for (const Case& c : cases) {
    GameSettings::mode = c.mode;
    // The previous round's confirm wrote a stage, which would otherwise decide where this screen's
    // cursor starts.
    GameSettings::stage = -1;
    StageSelect* s = screen();
    tap_action("p1_right");
    // Read before confirming, since the screen may be freed once the scene changes.
    const int want = s->cursor;
    tap_action(c.how);
    EXPECT_EQ(requested(), c.scene) << c.how;
    EXPECT_EQ(GameSettings::stage, want);
  }
  // Enter confirms too; player 2's light kick does not.
  screen();
  tap_action("p2_lk");
  // Opening the screen was itself a request for this path, so finding it unchanged means nothing
  // has left the screen.
  EXPECT_EQ(requested(), StageSelect::PATH);
  tap_key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(requested(), GameSettings::fight_scene());
}

TEST_F(StageSelectTest, RandomCardDrawsAStage) {
  for (int drawn : {0, 2, 1}) {
    // The draw is over the 3 stages, not the 4 cards, so the result is directly a stage index.
    // Successive draws differ, so a stage left from the previous round cannot pass for the new
    // one.
    StageSelect::random_stage = [drawn](int n) {
      EXPECT_EQ(n, 3);
      return drawn;
    };
    StageSelect* s = screen();
    s->cursor = 3;
    tap_action("p1_lp");
    EXPECT_EQ(GameSettings::stage, drawn);  // the screen may be gone already
  }
  // The platform's own source stays in range.
  StageSelect::random_stage = nullptr;
  for (int k = 0; k < 20; ++k) {
    StageSelect* s = screen();
    s->cursor = 3;
    tap_action("p1_lp");
    EXPECT_GE(GameSettings::stage, 0);
    EXPECT_LE(GameSettings::stage, 2);
  }
}

TEST_F(StageSelectTest, BackGoesToCharacterSelect) {
  for (bool escape : {false, true}) {
    screen();
    // Silences the first round's "back", which could otherwise satisfy the check in the second.
    stop_sounds();
    if (escape)
      tap_key(SDL_SCANCODE_ESCAPE);
    else
      tap_action("p1_mp");
    EXPECT_EQ(requested(), StageSelect::CHARACTER_SELECT);
    EXPECT_TRUE(sound_playing("back"));
  }
  StageSelect* s = screen();
  tap_action("p2_mp");
  EXPECT_FALSE(s->gone()) << "only player 1's medium punch goes back";
}

TEST_F(StageSelectTest, TapSelectsThenFightsAndTheTouchBackButton) {
  StageSelect* s = screen();
  const eng::Vec2 c2 = StageSelect::card_center(2);
  // The first click on an unselected card only moves the cursor; the same click on the card now
  // selected confirms it.
  click(c2.x, c2.y);
  EXPECT_EQ(s->cursor, 2);
  EXPECT_FALSE(s->gone());
  click(c2.x, c2.y);
  EXPECT_EQ(requested(), "scenes/vs_screen");
  EXPECT_EQ(GameSettings::stage, 2);
  // Without the touch interface the back button's corner is nothing; with it, back works offline.
  s = screen();
  click(100, 70);
  EXPECT_FALSE(s->gone());
  // Set before the screen is reopened, so the test does not depend on an open screen noticing the
  // change.
  eng::os::set_args(std::vector<std::string>{"touch"});
  s = screen();
  click(100, 70);
  EXPECT_EQ(requested(), StageSelect::CHARACTER_SELECT);
}

TEST_F(StageSelectTest, HostSendsTheCursorAndStarts) {
  GameSettings::p1_char = "samilore";
  GameSettings::p2_char = "marekoba";
  StageSelect* s = online_screen(true);
  ASSERT_TRUE(s->is_host());
  tree->step_frames(1);
  EXPECT_EQ(link->count("stage_cur"), 1) << "the first frame sends";
  tree->step_frames(10);
  EXPECT_EQ(link->count("stage_cur"), 1);
  tap_action("p1_right");
  EXPECT_EQ(link->count("stage_cur"), 2) << "a change sends at once";
  EXPECT_EQ(link->sent.back()["i"], 1);
  // 31 frames of 1/60 s are about 0.517 s, just past the interval; the 10 frames stepped earlier,
  // about 0.17 s, were too few to resend.
  tree->step_frames(31);
  EXPECT_EQ(link->count("stage_cur"), 3) << "at least every 0.5 s";
  StageSelect::random_stage = [](int) { return 2; };
  s->cursor = 3;
  tap_action("p1_lp");
  ASSERT_EQ(link->count("start"), 1);
  // A reference into the link's vector: another send could reallocate it and leave this dangling.
  // Taking the last element also checks that nothing is sent after the start.
  const nlohmann::json& start = link->sent.back();
  EXPECT_EQ(start["stage"], 2) << "the drawn stage, never the random card";
  EXPECT_EQ(start["p1"], "samilore");
  EXPECT_EQ(start["p2"], "marekoba");
  EXPECT_EQ(start["delay"], 3);
  EXPECT_EQ(start["seq"], 42);
  ASSERT_EQ(link->applied.size(), 1u);
  // The host applies the very message it sent, so both sides get the same drawn stage.
  EXPECT_EQ(link->applied[0], start);
  EXPECT_EQ(requested(), "scenes/vs_screen");
}

TEST_F(StageSelectTest, HostBackTellsTheGuest) {
  online_screen(true);
  tap_action("p1_mp");
  EXPECT_EQ(link->count("back_select"), 1);
  EXPECT_EQ(requested(), StageSelect::CHARACTER_SELECT);
}

TEST_F(StageSelectTest, GuestFollowsTheHost) {
  StageSelect* s = online_screen(false);
  ASSERT_TRUE(s->online());
  ASSERT_FALSE(s->is_host());
  tap_action("p1_right");
  EXPECT_EQ(s->cursor, 0) << "the guest does not steer";
  const eng::Vec2 c2 = StageSelect::card_center(2);
  click(c2.x, c2.y);
  EXPECT_EQ(s->cursor, 0);
  stop_sounds();
  // Index 0 is where the cursor already stands, so this message changes nothing.
  s->on_message({{"t", "stage_cur"}, {"i", 0}});
  EXPECT_FALSE(sound_playing("move")) << "no sound without a change";
  s->on_message({{"t", "stage_cur"}, {"i", 2}});
  EXPECT_EQ(s->cursor, 2);
  EXPECT_TRUE(sound_playing("move"));
  // In turn: out of range on both sides, a string, a fraction, no index, a type that is not a
  // string, and no object at all. The cursor rests on 2, so reading "1" or 1.5 leniently as 1
  // would show.
  for (const nlohmann::json& bad : {nlohmann::json{{"t", "stage_cur"}, {"i", 9}}, {{"t", "stage_cur"}, {"i", -1}},
                                    {{"t", "stage_cur"}, {"i", "1"}}, {{"t", "stage_cur"}, {"i", 1.5}},
                                    {{"t", "stage_cur"}}, {{"t", 3}}, nlohmann::json::array()})
    s->on_message(bad);
  EXPECT_EQ(s->cursor, 2) << "out-of-range and malformed indices are ignored";
  EXPECT_TRUE(link->sent.empty()) << "the guest never sends here";
  s->on_message({{"t", "start"}, {"stage", 1}});
  EXPECT_TRUE(s->gone());
  EXPECT_EQ(requested(), "scenes/vs_screen");
  EXPECT_EQ(GameSettings::stage, 1);
  // No frame has been stepped since the start message, so the screen object still exists although
  // it has already asked to leave.
  s->on_message({{"t", "back_select"}});
  EXPECT_EQ(requested(), "scenes/vs_screen") << "dropped once gone";
}

TEST_F(StageSelectTest, GuestBackSelectAndLeaving) {
  StageSelect* s = online_screen(false);
  s->on_message({{"t", "back_select"}});
  EXPECT_EQ(requested(), StageSelect::CHARACTER_SELECT);
  // The guest's Escape closes the link and goes to the lobby.
  s = online_screen(false);
  tap_key(SDL_SCANCODE_ESCAPE);
  // online_screen() made a fresh fake for this part, so the flag can only come from this Escape.
  EXPECT_TRUE(link->closed);
  EXPECT_FALSE(GameSettings::online);
  EXPECT_EQ(requested(), StageSelect::ONLINE_LOBBY);
  // The host told of the loss leaves too.
  s = online_screen(true);
  s->on_disconnected();
  EXPECT_EQ(requested(), StageSelect::ONLINE_LOBBY);
  EXPECT_FALSE(GameSettings::online);
  // A link already unlinked when the screen opens (the peer lost on the way here): not offline
  // play, but back to the lobby.
  link = std::make_shared<FakeLink>();
  // Must be cleared before the screen opens, hence the setup by hand: online_screen() would open
  // it at once with a live link.
  link->is_linked = false;
  GameSettings::online = true;
  StageSelect::current_link = [l = link] { return l; };
  screen();
  EXPECT_FALSE(GameSettings::online);
  EXPECT_TRUE(link->closed);
  EXPECT_EQ(requested(), StageSelect::ONLINE_LOBBY);
}

}  // namespace
