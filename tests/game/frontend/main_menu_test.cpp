// The main menu through the real scene tree: keys, pads and pointers fed as devices send them,
// hit shapes from the real draw pass (null renderer).
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "engine/input/sdl_input.h"
#include "engine/render/design_view.h"
#include "leg_res_dir.h"
#include "engine/io/resources.h"
#include "engine/render/text_layout.h"
#include "engine/render/font.h"
#include "game/frontend/main_menu.h"
#include "game/online/account_client.h"
#include "game/online/profile_screen.h"
#include "tests/game/frontend/frontend_fixture.h"

using game::GameSettings;
using game::MainMenu;

namespace {

constexpr int SC_ENTER = SDL_SCANCODE_RETURN;
constexpr int SC_ESCAPE = SDL_SCANCODE_ESCAPE;
constexpr int SC_P = SDL_SCANCODE_P;

// Opens the real menu in the fixture's tree and reads its state directly, such as the cursor, the
// running press and the hit polygons.
struct MainMenuTest : test_util::FrontendFixture {
  void SetUp() override {
    FrontendFixture::SetUp();
    // Another test program part may have put a stand-in under the menu's path.
    eng::SceneRegistry::add(MainMenu::PATH, [] { return std::make_unique<MainMenu>(); });
    // Every screen the menu opens, as an empty stand-in unless a real one is registered.
    for (const char* path : {MainMenu::CHARACTER_SELECT, MainMenu::ONLINE_LOBBY, MainMenu::LORE_ATLAS,
                             MainMenu::SHOP, MainMenu::PROFILE})
      if (!eng::SceneRegistry::has(path))
        eng::SceneRegistry::add(path, [] { return std::make_unique<eng::Node>("StandIn"); });
  }
  // open() steps one frame, so this menu is still at the very start of its entry animation.
  MainMenu* menu() { return open<MainMenu>(MainMenu::PATH); }
  // The menu with every card entered.
  MainMenu* entered_menu() {
    MainMenu* m = menu();
    // 90 frames are 1.5 s at 60 frames per second. Sounds are stopped afterwards so that a test
    // hears just what its own input starts.
    tree->step_frames(90);
    stop_sounds();
    return m;
  }
  std::string requested() const { return tree->requested_scene_path(); }
  // The midpoint of two opposite corners. The card must have entered, because its polygon is empty
  // before that and the indexing would run out of range.
  eng::Vec2 card_point(MainMenu* m, int i) const {
    const auto& q = m->_cards[static_cast<std::size_t>(i)];
    return (q[0] + q[2]) * 0.5f;
  }
};

TEST_F(MainMenuTest, EntrySelectsTheCardOfTheLastMode) {
  for (auto [mode, card] : {std::pair{GameSettings::Mode::VERSUS, 1}, std::pair{GameSettings::Mode::ARCADE, 0},
                            std::pair{GameSettings::Mode::TRAINING, 2}}) {
    // The mode is set before the menu opens, since the starting card is chosen on entry.
    GameSettings::mode = mode;
    MainMenu* m = menu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->cursor, card);
    // After a single frame the selection amount is already at its full 1, so it did not start at 0
    // and grow.
    EXPECT_EQ(m->_sel[static_cast<std::size_t>(card)], 1.0f) << "no grow animation on entry";
  }
}

TEST_F(MainMenuTest, NavigationOverTheSevenCards) {
  // from, next, previous, down, up (-1: stays, silently)
  const int table[7][5] = {
      {1, 6, 4, -1}, {2, 0, 5, -1}, {3, 1, 5, -1}, {4, 2, 6, -1}, {5, 3, -1, 0}, {6, 4, -1, 2}, {0, 5, -1, 3},
  };
  // Row 0 reads: right goes to 1, left wraps round to 6, down goes to 4, up stays.
  MainMenu* m = entered_menu();
  // The order here must match the table's columns after the first reading: right, left, down, up.
  const char* actions[4] = {"p1_right", "p1_left", "p1_down", "p1_up"};
  for (int from = 0; from < 7; ++from) {
    for (int a = 0; a < 4; ++a) {
      // The cursor is set by hand before each press, so a wrong move in one cell does not spoil
      // the following ones.
      m->cursor = from;
      stop_sounds();
      tap_action(actions[a]);
      // An entry of -1 turns into the starting card, which lets want != from also tell whether the
      // move sound is due.
      const int want = table[from][a] < 0 ? from : table[from][a];
      EXPECT_EQ(m->cursor, want) << "from " << from << " " << actions[a];
      EXPECT_EQ(sound_playing("move"), want != from) << "from " << from << " " << actions[a];
    }
  }
  // Player 2's directions steer too.
  m->cursor = 0;
  // Player 2 follows the same table: right from 0 gives 1, then down from 1 gives 5.
  tap_action("p2_right");
  EXPECT_EQ(m->cursor, 1);
  tap_action("p2_down");
  EXPECT_EQ(m->cursor, 5);
}

TEST_F(MainMenuTest, VerticalMovesAsTheTableGives) {
  // Start card, whether the move is down, expected card. Down and up are not inverses: 1 and 2
  // both lead down to 5, but 5 leads up to 2, so 1 is not reached again.
  const std::tuple<int, bool, int> cases[] = {{0, true, 4}, {1, true, 5}, {2, true, 5}, {3, true, 6},
                                              {4, false, 0}, {5, false, 2}, {6, false, 3}, {0, false, 0},
                                              {6, true, 6}};
  for (auto [from, down, to] : cases) EXPECT_EQ(MainMenu::_vertical(from, down), to) << from << " " << down;
  // Seven cards split into four above (0 to 3) and three below (4 to 6).
  EXPECT_EQ(MainMenu::_row_sizes(7), (std::array<int, 2>{4, 3}));
}

TEST_F(MainMenuTest, ConfirmKeysAndTheOnesThatDoNothing) {
  // With a null action the raw scancode is tapped, for keys that are not looked up through a
  // player's bindings.
  struct Case {
    const char* action;
    int scancode;
    bool confirms;
  };
  const Case cases[] = {{"p1_lp", 0, true},  {"p1_lk", 0, true},         {"p2_lp", 0, true},
                        {nullptr, SC_ENTER, true}, {"p2_lk", 0, false}, {"p2_mp", 0, false},
                        {nullptr, SC_ESCAPE, false}, {nullptr, SDL_SCANCODE_KP_ENTER, false}};
  for (const Case& c : cases) {
    // Arcade puts the cursor on card 0, which goes straight to character select. On the VS card a
    // confirm would open the sub-choice and the scene check below would fail.
    GameSettings::mode = GameSettings::Mode::ARCADE;
    MainMenu* m = entered_menu();
    if (c.action)
      tap_action(c.action);
    else
      tap_key(c.scancode);
    EXPECT_EQ(m->_press > 0, c.confirms) << (c.action ? c.action : std::to_string(c.scancode));
    // The press runs for 0.22 s before the card acts; 20 frames are about 0.33 s. That is why the
    // press is checked before the wait and the scene after it.
    tree->step_frames(20);
    EXPECT_EQ(requested() == MainMenu::CHARACTER_SELECT, c.confirms)
        << (c.action ? c.action : std::to_string(c.scancode));
  }
}

TEST_F(MainMenuTest, PadStartConfirms) {
  GameSettings::mode = GameSettings::Mode::TRAINING;
  MainMenu* m = entered_menu();
  // The pad is announced as device 3 and given a frame of its own; the button event below carries
  // the same device number.
  eng::InputEvent c;
  c.type = eng::InputEvent::Type::PAD_CONNECTION;
  c.device = 3;
  c.pressed = true;
  input->feed(c);
  tree->step_frames(1);
  eng::InputEvent b;
  b.type = eng::InputEvent::Type::JOY_BUTTON;
  b.device = 3;
  b.button = static_cast<int>(eng::PadButton::START);
  b.pressed = true;
  input->feed(b);
  // The button is never released, so going down has to be enough to confirm.
  tree->step_frames(2);
  EXPECT_GT(m->_press, 0) << "Start went down";
  tree->step_frames(20);
  EXPECT_EQ(requested(), MainMenu::CHARACTER_SELECT);
  EXPECT_EQ(GameSettings::mode, GameSettings::Mode::TRAINING);
}

TEST_F(MainMenuTest, ModesWriteTheMatchConfiguration) {
  // Every value starts away from what arcade must leave: online goes from true to false, the
  // arcade stage from 3 to 0 and the stage from 2 to -1.
  GameSettings::online = true;
  GameSettings::arcade_stage = 3;
  GameSettings::stage = 2;
  GameSettings::mode = GameSettings::Mode::ARCADE;
  entered_menu();
  tap_action("p1_lp");
  tree->step_frames(20);
  EXPECT_EQ(requested(), MainMenu::CHARACTER_SELECT);
  EXPECT_EQ(GameSettings::mode, GameSettings::Mode::ARCADE);
  EXPECT_FALSE(GameSettings::online);
  EXPECT_EQ(GameSettings::arcade_stage, 0);
  EXPECT_EQ(GameSettings::stage, -1);
}

TEST_F(MainMenuTest, OtherCardsGoToTheirScenes) {
  const std::pair<int, const char*> cases[] = {
      {3, MainMenu::LORE_ATLAS}, {4, MainMenu::SHOP}, {5, MainMenu::OPTIONS}};
  for (auto [card, path] : cases) {
    MainMenu* m = entered_menu();
    // Placing the cursor directly keeps this test independent of navigation.
    m->cursor = card;
    tap_key(SC_ENTER);
    tree->step_frames(20);
    EXPECT_EQ(requested(), path);
  }
  MainMenu* m = entered_menu();
  m->cursor = 6;
  tap_key(SC_ENTER);
  tree->step_frames(20);
  // The last card leads to no scene, so the tree's quit request is checked in place of a path.
  EXPECT_TRUE(tree->quit_requested());
}

TEST_F(MainMenuTest, AScreenNotInTheBuildIsRefusedWithoutTheConfirm) {
  // The shop card, VS then EN LIGNE, the badge and P, each with its screen missing.
  struct Case {
    const char* missing;
    // The action receives the test as well as the menu, since the lambdas capture nothing and need
    // its input helpers.
    std::function<void(MainMenuTest&, MainMenu*)> act;
  };
  const Case cases[] = {
      {MainMenu::SHOP, [](MainMenuTest& t, MainMenu* m) { m->cursor = 4; t.tap_key(SC_ENTER); }},
      {MainMenu::ONLINE_LOBBY,
       [](MainMenuTest& t, MainMenu* m) {
         // The first Enter confirms the VS card and the wait lets its press run out, which opens
         // the sub-choice. The choice under test is the second Enter.
         t.tap_key(SC_ENTER);
         t.tree->step_frames(20);
         ASSERT_TRUE(m->_sub);
         // The first Enter was a valid confirm; its sound must not be mistaken for one from the
         // refused choice.
         t.stop_sounds();
         m->_sub_sel = 1;
         t.tap_key(SC_ENTER);
       }},
      {MainMenu::PROFILE, [](MainMenuTest& t, MainMenu* m) { t.click(m->_badge.center().x, m->_badge.center().y); }},
      {MainMenu::PROFILE, [](MainMenuTest& t, MainMenu*) { t.tap_key(SC_P); }},
  };
  for (const Case& c : cases) {
    // Removed before the menu opens and put back at the end of the pass, because the registry is
    // shared and the next cases need the path again.
    eng::SceneRegistry::remove(c.missing);
    MainMenu* m = entered_menu();
    c.act(*this, m);
    tree->step_frames(20);
    EXPECT_FALSE(sound_playing("confirm")) << c.missing;
    EXPECT_EQ(m->_press, 0) << c.missing;
    // Opening the menu made its own path the requested one, so finding it here means no other
    // scene was asked for.
    EXPECT_EQ(requested(), MainMenu::PATH) << c.missing << ": refused before any change";
    EXPECT_EQ(tree->current_scene_path(), MainMenu::PATH) << c.missing << ": the menu stays";
    EXPECT_NE(backend->find_text(MainMenu::SOON), nullptr) << c.missing;
    // The menu still answers.
    if (m->_sub) tap_key(SC_ESCAPE);
    // The cursor steers the cards, so an open sub-choice has to be closed first, as in the EN
    // LIGNE case.
    m->cursor = 3;
    tap_key(SC_ENTER);
    tree->step_frames(20);
    EXPECT_EQ(requested(), MainMenu::LORE_ATLAS) << c.missing;
    eng::SceneRegistry::add(c.missing, [] { return std::make_unique<eng::Node>("StandIn"); });
  }
}

TEST_F(MainMenuTest, OkTwiceWithinThePressRunsOneAction) {
  MainMenu* m = entered_menu();  // on VS
  tap_action("p1_lp");
  tap_action("p1_lp");  // 2 frames later, inside the 0.22 s
  // Half a second, long enough for the press to end and for a wrongly queued second OK to show its
  // effect.
  tree->step_frames(30);
  EXPECT_TRUE(m->_sub) << "the press opened the sub-choice once";
  EXPECT_NE(requested(), MainMenu::CHARACTER_SELECT) << "the second OK did not choose LOCAL";
}

TEST_F(MainMenuTest, EscapeDoesNothingOnTheCardsAndPOpensTheProfile) {
  MainMenu* m = entered_menu();
  tap_key(SC_ESCAPE);
  EXPECT_EQ(requested(), MainMenu::PATH);
  EXPECT_FALSE(sound_playing("back"));
  // P while a press runs, then while the sub-choice is open: nothing.
  tap_action("p1_lp");
  // The tap before took two frames, about 0.03 s, so the 0.22 s press is still running when P
  // arrives.
  tap_key(SC_P);
  EXPECT_EQ(requested(), MainMenu::PATH);
  tree->step_frames(20);
  ASSERT_TRUE(m->_sub);
  tap_key(SC_P);
  EXPECT_EQ(requested(), MainMenu::PATH);
  tap_key(SC_ESCAPE);
  ASSERT_FALSE(m->_sub);
  // Both fields are given values the menu must overwrite; left at their defaults, the checks below
  // could pass without any write.
  game::ProfileScreen::first_run = true;
  game::ProfileScreen::return_scene = "scenes/online_lobby";
  tap_key(SC_P);
  // P needs no wait, unlike a card: the profile is already requested when the tap's two frames are
  // over.
  EXPECT_EQ(requested(), MainMenu::PROFILE);
  EXPECT_FALSE(game::ProfileScreen::first_run);
  EXPECT_EQ(game::ProfileScreen::return_scene, MainMenu::PATH);
}

TEST_F(MainMenuTest, SubChoiceKeys) {
  GameSettings::online = false;
  GameSettings::arcade_stage = 2;
  GameSettings::stage = 1;
  MainMenu* m = entered_menu();
  tap_key(SC_ENTER);
  tree->step_frames(20);
  ASSERT_TRUE(m->_sub);
  // Any direction toggles; Escape and player 1's medium punch close.
  for (const char* a : {"p1_left", "p2_up", "p1_down", "p2_right"}) {
    // The two panels are 0 and 1, so 1 - before is the other one, whichever direction was pressed.
    const int before = m->_sub_sel;
    tap_action(a);
    EXPECT_EQ(m->_sub_sel, 1 - before) << a;
  }
  tap_action("p1_mp");
  EXPECT_FALSE(m->_sub);
  EXPECT_TRUE(sound_playing("back"));
  // Closing goes back to the cards with the cursor still on VS, which the next Enter relies on.
  EXPECT_EQ(m->cursor, 1);
  // Reopened, the highlight is kept; EN LIGNE sets only the mode.
  tap_key(SC_ENTER);
  tree->step_frames(20);
  m->_sub_sel = 1;
  // Changed while the sub-choice is already open, so the VERSUS found below must have been written
  // by the choice itself.
  GameSettings::mode = GameSettings::Mode::ARCADE;
  tap_key(SC_ENTER);
  EXPECT_EQ(requested(), MainMenu::ONLINE_LOBBY);
  EXPECT_EQ(GameSettings::mode, GameSettings::Mode::VERSUS);
  // The stages set at the top survive: EN LIGNE does not reset them, whereas an arcade start does.
  EXPECT_EQ(GameSettings::arcade_stage, 2);
  EXPECT_EQ(GameSettings::stage, 1);
}

TEST_F(MainMenuTest, SubChoicePointer) {
  // Set so that the reset by LOCAL at the end is visible.
  GameSettings::online = true;
  MainMenu* m = entered_menu();
  tap_key(SC_ENTER);
  // The tap's 2 frames and these 14 make about 0.27 s. The press takes 0.22 s of it, so the
  // sub-choice has been open for roughly 0.05 s, well inside the 0.2 s guard.
  tree->step_frames(14);
  ASSERT_TRUE(m->_sub);
  ASSERT_LT(m->_sub_t, 0.2);
  // A click within 0.2 s of the opening is ignored, even outside.
  click(960, 60);
  EXPECT_TRUE(m->_sub);
  // Another 0.33 s takes the sub-choice past the guard, so the same click now counts.
  tree->step_frames(20);
  // A click outside both panels and boxes closes.
  click(960, 60);
  EXPECT_FALSE(m->_sub);
  // The RETOUR box closes; a click on the other panel highlights it, one on the highlighted panel chooses.
  tap_key(SC_ENTER);
  // 40 frames are about 0.67 s, more than the 0.22 s press and the 0.2 s guard together.
  tree->step_frames(40);
  ASSERT_TRUE(m->_sub);
  click(m->_sub_back.center().x, m->_sub_back.center().y);
  EXPECT_FALSE(m->_sub);
  tap_key(SC_ENTER);
  tree->step_frames(40);
  // Reads the panel's polygon at each call, so a click aims at the panel as last laid out.
  const auto centre = [&](int i) {
    const auto& q = m->_sub_panels[static_cast<std::size_t>(i)];
    return (q[0] + q[2]) * 0.5f;
  };
  m->_sub_sel = 0;
  click(centre(1).x, centre(1).y);
  EXPECT_EQ(m->_sub_sel, 1);
  EXPECT_TRUE(m->_sub);
  // Panel 1 is highlighted at this point, so the first click on panel 0 just moves the highlight
  // and the second one chooses it.
  click(centre(0).x, centre(0).y);
  EXPECT_EQ(m->_sub_sel, 0);
  click(centre(0).x, centre(0).y);
  EXPECT_EQ(requested(), MainMenu::CHARACTER_SELECT);
  EXPECT_FALSE(GameSettings::online) << "LOCAL resets the online flag";
}

TEST_F(MainMenuTest, ClickSelectsThenEntersAndUnenteredCardsCannotBeHit) {
  GameSettings::mode = GameSettings::Mode::ARCADE;
  // Not entered_menu(): the cards must still be waiting for their entry.
  MainMenu* m = menu();
  // At 0.1 s no card has begun its entry: nothing to hit.
  const eng::Rect2 last = m->card_rect(6);
  // card_rect() gives the place in the layout even before the entry, while _cards holds what can
  // be hit. The click lands where card 6 will be and finds nothing.
  click(last.center().x, last.center().y);
  EXPECT_EQ(m->cursor, 0);
  EXPECT_TRUE(m->_cards[6].empty());
  tree->step_frames(90);
  const eng::Vec2 p = card_point(m, 6);
  click(p.x, p.y);
  EXPECT_EQ(m->cursor, 6);
  EXPECT_EQ(m->_press, 0) << "the first click only selects";
  // Read again, since selecting the card changes its drawn shape.
  const eng::Vec2 q = card_point(m, 6);
  click(q.x, q.y);
  EXPECT_GT(m->_press, 0) << "the second click enters";
}

TEST_F(MainMenuTest, OneTapSelectsOnly) {
  // A finger press and the mouse press SDL makes from it arrive together.
  GameSettings::mode = GameSettings::Mode::ARCADE;
  MainMenu* m = entered_menu();
  // A separate translator that feeds the fixture's input state, so both events pass through the
  // same SDL handling as in the game.
  eng::SdlInput sdl(*input);
  // Finger positions are fractions of the window. With this size they come back as the same design
  // units the card point uses.
  sdl.set_window_size(1920, 1080);
  const eng::Vec2 p = card_point(m, 3);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.touchId = 1;
  f.tfinger.fingerId = 7;
  // For example, 960 becomes 0.5.
  f.tfinger.x = p.x / 1920;
  f.tfinger.y = p.y / 1080;
  sdl.handle(f);
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  // SDL marks a mouse event it made from a touch with this id, which is what tells it apart from a
  // real mouse press.
  b.button.which = SDL_TOUCH_MOUSEID;
  b.button.button = SDL_BUTTON_LEFT;
  b.button.state = SDL_PRESSED;
  b.button.x = static_cast<int>(p.x);
  b.button.y = static_cast<int>(p.y);
  sdl.handle(b);
  // Both events fall in one frame. If both counted, the first would select the card and the second
  // would enter it, as two clicks do.
  tree->step_frames(1);
  EXPECT_EQ(m->cursor, 3);
  EXPECT_EQ(m->_press, 0) << "one tap selected and did not enter";
}

TEST_F(MainMenuTest, NoteShowsOnceAndTheBadgeReadsTheProfile) {
  game::OnlineAccount& account = game::OnlineAccount::shared();
  account.note = "Connexion réussie";
  MainMenu* m = entered_menu();
  EXPECT_EQ(m->_note, "Connexion réussie");
  // The menu takes the note over and empties the account's copy, so a later menu does not show it
  // again.
  EXPECT_TRUE(account.note.empty());
  EXPECT_NE(backend->find_text("Connexion réussie"), nullptr);
  EXPECT_NE(backend->find_text(MainMenu::NO_PROFILE), nullptr);
  // 300 frames are 5 s, on top of the 1.5 s already spent entering.
  tree->step_frames(5 * 60);
  EXPECT_EQ(backend->find_text("Connexion réussie"), nullptr) << "gone after 5 s";
  // A finished profile: the name, and an avatar value that is not an integer is safe.
  int logins = 0;
  account.base_url = "https://jeu.example.com";
  account.transport = [&](eng::SceneTree*, const game::AccountRequest& req) {
    // The comparison adds 1 for a login address and 0 for any other request.
    logins += req.url.ends_with("/api/online/login");
    return eng::Completion<eng::net::HttpResponse>();  // never answered
  };
  account.profile_done = true;
  // A fraction, a string, a number far outside the range of int and a plain integer. The name must
  // be drawn for all four.
  for (const nlohmann::json& avatar : {nlohmann::json(3.7), nlohmann::json("12"), nlohmann::json(-1e300),
                                       nlohmann::json(41)}) {
    account.profile = {{"name", "Awa"}, {"avatar", avatar}};
    m = entered_menu();
    EXPECT_NE(backend->find_text("Awa"), nullptr);
    EXPECT_EQ(m->_note, "") << "the note was shown once";
  }
  // The menu is opened four times in the loop and sends one login each time.
  EXPECT_EQ(logins, 4);
}

TEST_F(MainMenuTest, TheBadgeOpensTheProfile) {
  MainMenu* m = entered_menu();
  // The badge acts on a single click, with no selecting click before it as the cards need.
  click(m->_badge.center().x, m->_badge.center().y);
  EXPECT_EQ(requested(), MainMenu::PROFILE);
}

TEST_F(MainMenuTest, ExpandWhileShownKeepAfter) {
  menu();
  EXPECT_EQ(renderer->view().mode(), eng::DesignView::Mode::EXPAND);
  // A plain node asks for no view mode, so KEEP has to come from the menu leaving the tree.
  eng::SceneRegistry::add("scenes/test_other", [] { return std::make_unique<eng::Node>("Other"); });
  tree->change_scene("scenes/test_other");
  tree->step_frames(1);
  EXPECT_EQ(renderer->view().mode(), eng::DesignView::Mode::KEEP);
}

TEST_F(MainMenuTest, SlideshowCycles) {
  struct Case {
    double t;
    int current, next;
    bool fading;
  };
  // One slide lasts 8.4 s and there are five. At 7.2 s the fade to slide 1 is under way, at 8.41 s
  // slide 1 is current, and at 42.1 s the show is back at slide 0.
  const Case cases[] = {{0, 0, 1, false}, {6.99, 0, 1, false}, {7.2, 0, 1, true},
                        {8.41, 1, 2, false}, {5 * 8.4 + 0.1, 0, 1, false}};
  for (const Case& c : cases) {
    const auto s = MainMenu::slide_at(c.t);
    EXPECT_EQ(s.current, c.current) << c.t;
    EXPECT_EQ(s.next, c.next) << c.t;
    // An alpha above 0 is what counts as fading; the next slide is named even while it is not
    // drawn.
    EXPECT_EQ(s.next_alpha > 0, c.fading) << c.t;
  }
}

TEST_F(MainMenuTest, EntryTimingAndSparkCap) {
  MainMenu* m = menu();
  // With the frame from menu() this makes 38 frames, about 0.63 s.
  tree->step_frames(37);  // just past 0.6 s
  bool black = false;
  // Looks for a rectangle as wide as the canvas with no red and a visible alpha. The 1919 leaves
  // room for rounding.
  for (const auto& r : backend->records())
    if (r.kind == eng::DrawKind::RECT && r.color.r == 0 && r.color.a > 0.01f && r.bounds.w >= 1919) black = true;
  EXPECT_FALSE(black) << "the entry fade is gone at 0.6 s";
  tree->step_frames(48);  // 1.43 s
  EXPECT_FALSE(m->_cards[6].empty());
  // Right and left in turn move between two neighbouring cards, so every tap is a real move. The
  // 40 taps take 80 frames, about 1.3 s.
  for (int k = 0; k < 40; ++k) tap_action(k % 2 ? "p1_left" : "p1_right");
  EXPECT_LE(m->sparks().size(), MainMenu::MAX_SPARKS);
  // The lower bound shows that many sparks were alive, so the cap above was not met by an almost
  // empty list.
  EXPECT_GT(m->sparks().size(), 100u);
}

TEST_F(MainMenuTest, MobileLayout) {
  // Set before the menu opens, because the layout is taken from the arguments on entry.
  eng::os::set_args(std::vector<std::string>{"mobile"});
  MainMenu* m = entered_menu();
  EXPECT_TRUE(m->_mobile);
  EXPECT_EQ(backend->find_text(MainMenu::HINT), nullptr);
  const eng::DrawRecord* n = backend->find_text("07");
  ASSERT_NE(n, nullptr);
  EXPECT_FLOAT_EQ(n->size, 26 * 1.35f);
  // The arguments are global to the program. Clearing them brings back the desktop layout, both
  // for the check below and for later tests.
  eng::os::set_args(std::vector<std::string>{});
  entered_menu();
  EXPECT_NE(backend->find_text(MainMenu::HINT), nullptr);
}

TEST(MainMenuText, WrapAndTitleShrink) {
  // Ten units a character makes the limits easy to follow: "aa bb" is exactly 50 and still fits,
  // while adding " cc" would make 80.
  auto w = [](const std::string& s) { return 10.0f * static_cast<float>(s.size()); };
  EXPECT_EQ(MainMenu::_wrap("aa bb cc", 50, w), (std::vector<std::string>{"aa bb", "cc"}));
  // The long word measures 120 against a limit of 50. It stays whole on a line of its own and is
  // not cut.
  EXPECT_EQ(MainMenu::_wrap("x interminable y", 50, w), (std::vector<std::string>{"x", "interminable", "y"}));
  EXPECT_EQ(MainMenu::_wrap("", 50, w), std::vector<std::string>{});
  auto width_at = [](float size) { return size * 10; };
  // At size 56 the title is 560 wide and fits in 1000. For 500 it shrinks to 50, and for 10 it
  // stops at the floor of 24 although it is still too wide.
  EXPECT_EQ(MainMenu::fit_title(56, 1000, width_at), 56);
  EXPECT_EQ(MainMenu::fit_title(56, 500, width_at), 50);
  EXPECT_EQ(MainMenu::fit_title(56, 10, width_at), 24);
}

TEST(MainMenuText, EveryDescriptionFitsTwoLinesOfEveryCardWithTheRealFont) {
  // Another test in the same program may have set the resources up already.
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  const eng::FontPtr font = eng::default_font();
  ASSERT_NE(font, nullptr);
  auto width_at = [&](const std::string& l, float size) { return eng::measure_text_width(*font, l, size); };
  // Every card as laid out on the 1920 x 1080 canvas, selected (grown by 10 on each side), on a
  // computer and with the phone's larger type.
  for (bool mobile : {false, true}) {
    // Never enters a tree, so the mobile flag is set by hand before card_rect() is asked.
    MainMenu m;
    m._mobile = mobile;
    const float z = mobile ? 1.35f : 1.0f;
    for (std::size_t i = 0; i < MainMenu::ITEMS.size(); ++i) {
      const auto& item = MainMenu::ITEMS[i];
      // The 20 is the growth of 10 on both sides of a selected card.
      const float limit = m.card_rect(static_cast<int>(i)).w + 20 - 130;
      float size = 24 * z;
      // The type may go from 24 down to 14, or from 32.4 to 18.9 on a phone. The checks below
      // measure with size as it stands after this call.
      const auto lines = MainMenu::fit_desc(item.desc, limit, size, 14 * z, width_at);
      EXPECT_LE(lines.size(), 2u) << item.title << " mobile " << mobile << " limit " << limit << " size " << size;
      // Two lines could still be too wide if one held a single long word, so the width is measured
      // as well as the count.
      for (const auto& l : lines) EXPECT_LE(width_at(l, size), limit) << item.title << ": " << l;
    }
  }
}

}  // namespace
