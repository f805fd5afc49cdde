// The pause menu over the real fight scene in a tree with the game's services: Escape and the
// players' keys fed as a keyboard sends them, every interface sound asked for recorded.
#include <gtest/gtest.h>

#include <set>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/scroll_container.h"
#include "engine/input/keys.h"
#include "fight_scene_rig.h"
#include "game/core/ui_kit.h"
#include "game/fight/fight_scene.h"
#include "game/fight/pause_menu.h"
#include "game/fight/sim/fight_match.h"
#include "game/frontend/character_select.h"
#include "game/frontend/main_menu.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace {

using game::GameSettings;
using game::UiKit;
using game::fight::FightScene;
using game::fight::PauseMenu;
using game::fight::Phase;
using View = PauseMenu::View;

// Every label of a given name (any name when empty) under a node, in tree order.
void labels_named(const eng::Node* n, const std::string& name, std::vector<const eng::Label*>& out) {
  // Depth first: a matching label is stored before its own children are searched, so front() is
  // the topmost match on the page. The node passed in is not tested itself, and out is appended
  // to, never cleared. The pointers are borrowed from the tree and must not be kept once the menu
  // rebuilds the list they came from.
  for (const auto& c : n->children()) {
    if (const auto* l = dynamic_cast<const eng::Label*>(c.get()); l && (name.empty() || l->name() == name)) out.push_back(l);
    labels_named(c.get(), name, out);
  }
}
std::vector<std::string> texts_named(const eng::Node* n, const std::string& name) {
  std::vector<const eng::Label*> ls;
  labels_named(n, name, ls);
  std::vector<std::string> out;
  for (const auto* l : ls) out.push_back(l->text());
  return out;
}

// Shared state for the tests that need a tree. scene and menu are borrowed from the tree and refer
// to the fight opened last, so a test either calls start_fight() first or, like the one without a
// referee, sets menu itself and leaves scene null.
struct PauseMenuTest : test_util::FrontendFixture {
  FightScene* scene = nullptr;
  PauseMenu* menu = nullptr;
  std::vector<std::string> sounds;
  // Counts the referee's steps. start_fight() does not reset it, so a test compares it with a
  // value it saved earlier.
  int ticks = 0;

  // The three scenes registered here are the ones the leaving items 4, 5 and 6 open by path: the
  // fight, the character select and the main menu.
  void SetUp() override {
    FrontendFixture::SetUp();
    FightScene::register_scene();
    game::CharacterSelect::register_scene();
    game::MainMenu::register_scene();
    // A standing opponent: nothing the computer does changes what the menu shows.
    FightScene::make_computer = [](const game::fight::ComputerSpec&) {
      return std::make_unique<game::fight::IdleController>();
    };
    // The signal hands over a view, so each name is copied into a std::string that stays valid
    // after the call.
    services.ui_sfx->played.connect([this](std::string_view s) { sounds.emplace_back(s); });
  }
  // make_computer is static and would otherwise keep the idle opponent for tests that run later in
  // the same process.
  void TearDown() override {
    FightScene::make_computer = nullptr;
    FrontendFixture::TearDown();
  }
  // May be called several times in one test, each time pointing scene and menu at the new fight.
  // The ASSERT lines return from this helper only, not from the test that called it. Sounds are
  // cleared last, so those made while the scene opens are not counted against the menu.
  void start_fight() {
    scene = open<FightScene>(FightScene::PATH);
    ASSERT_NE(scene, nullptr);
    menu = scene->find_as<PauseMenu>("PauseMenu");
    ASSERT_NE(menu, nullptr);
    scene->fight().stepped.connect([this] { ++ticks; });
    sounds.clear();
  }
  // Feeds one raw key event and runs one frame to have it handled. The defaults give a fresh
  // press; repeat set to true imitates the events a keyboard sends while a key stays down.
  void escape(bool down = true, bool repeat = false) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::KEY;
    e.scancode = eng::key::ESCAPE;
    e.keycode = 27;
    e.pressed = down;
    e.repeat = repeat;
    input->feed(e);
    tree->step_frames(1);
  }
  // Press and release take one frame each, so a tap costs two frames; the test of the options'
  // grace time counts on that.
  void tap_escape() {
    escape(true);
    escape(false);
  }
  void press(const char* action) { tap_action(action); }
  // Items are chosen the way a player does: down to the item, then light punch.
  void choose(int item) {
    while (menu->selection() != item) press("p1_down");
    press("p1_lp");
  }
};

// One continuous story rather than separate cases: each step starts from the state the step before
// left, so the order of the table matters. The selection survives closing a view: choose(1) leaves
// item 1 selected, Return then opens the move list again without moving, and choose(2) needs a
// single step down, hence exactly one "move".
TEST_F(PauseMenuTest, EscapeClosesTheViewThenTheMenuThenOpensIt) {
  start_fight();
  // The second step claims to press Escape during the intro, so the phase is checked before any
  // frame of the table is run.
  ASSERT_EQ(scene->fight().phase(), Phase::INTRO);
  struct Step {
    const char* what;
    std::function<void()> act;
    bool open;
    View view;
    bool paused;
    std::vector<std::string> sounds;
  };
  const std::vector<Step> steps = {
      {"a release alone does nothing", [&] { escape(false); }, false, View::NONE, false, {}},
      {"a press during the intro opens", [&] { escape(true); }, true, View::NONE, true, {"confirm"}},
      {"the key repeating does nothing", [&] { escape(true, true); }, true, View::NONE, true, {}},
      {"its release does nothing", [&] { escape(false); }, true, View::NONE, true, {}},
      {"the move list", [&] { choose(1); }, true, View::MOVES, true, {"move", "confirm"}},
      {"escape closes only the view", [&] { tap_escape(); }, true, View::NONE, true, {"back"}},
      {"Entrée chooses as well", [&] { tap_key(SDL_SCANCODE_RETURN); }, true, View::MOVES, true, {"confirm"}},
      {"and escape closes that view", [&] { tap_escape(); }, true, View::NONE, true, {"back"}},
      {"the controls", [&] { choose(2); }, true, View::CONTROLS, true, {"move", "confirm"}},
      {"back closes the view", [&] { press("p2_hp"); }, true, View::NONE, true, {"back"}},
      {"a second escape closes the menu", [&] { tap_escape(); }, false, View::NONE, false, {"back"}},
      {"and the next opens it again", [&] { tap_escape(); }, true, View::NONE, true, {"confirm"}},
      {"back closes the menu", [&] { press("p1_hp"); }, false, View::NONE, false, {"back"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Cleared before each step so that the list compared below holds this step's sounds alone, and
    // an empty list really means silence.
    sounds.clear();
    s.act();
    EXPECT_EQ(menu->is_open(), s.open);
    EXPECT_EQ(menu->visible(), s.open);
    EXPECT_EQ(menu->view(), s.view);
    EXPECT_EQ(tree->is_paused(), s.paused);
    EXPECT_EQ(sounds, s.sounds);
  }
}

// A real match: side 1 punches, side 2's health is brought down so each round ends by KO.
TEST_F(PauseMenuTest, EscapeOpensBetweenRoundsButNotAfterTheMatch) {
  start_fight();
  const game::fight::Fighter* target = scene->opponent();
  scene->set_controller(0, std::make_unique<fight_test::ScriptController>(fight_test::walk_and_punch(target)));
  // Runs single frames until the condition holds or the limit in frames is used up. done() is
  // asked once more at the end, so a condition met by the very last frame still counts as reached.
  const auto until = [&](const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) tree->step_frames(1);
    return done();
  };
  const game::fight::FightMatch& m = scene->fight();
  ASSERT_TRUE(until([&] { return m.phase() == Phase::FIGHT; }, 900));
  // With one point left, the next punch that does damage ends the round, which keeps the wait well
  // short of a full fight.
  scene->opponent()->health = 1;
  ASSERT_TRUE(until([&] { return m.phase() == Phase::ROUND_END; }, 2400));
  tap_escape();
  EXPECT_TRUE(menu->is_open()) << "between rounds";
  EXPECT_TRUE(tree->is_paused());
  // The menu has to be closed again here: while it holds the tree paused the match would not move
  // on to the next round.
  tap_escape();
  EXPECT_FALSE(tree->is_paused());
  ASSERT_TRUE(until([&] { return m.phase() == Phase::FIGHT; }, 900));
  scene->opponent()->health = 1;
  // The second knockout by side 1 leads to MATCH_END instead of ROUND_END, which is the phase
  // where Escape has to be ignored.
  ASSERT_TRUE(until([&] { return m.phase() == Phase::MATCH_END; }, 2400));
  sounds.clear();
  tap_escape();
  EXPECT_FALSE(menu->is_open()) << "the end screens take over";
  EXPECT_FALSE(tree->is_paused());
  EXPECT_TRUE(sounds.empty());
}

TEST_F(PauseMenuTest, WithoutARefereeEscapeAlwaysOpensAndTheListsAreEmpty) {
  // The scene is a plain node with no fight in it, so the menu has neither match nor fighters to
  // ask and must fall back to an empty recap, no tabs and the "Empty" line.
  tree->change_scene_to(std::make_unique<eng::Node>("Scene"), "scenes/test");
  tree->step_frames(1);
  menu = tree->current_scene()->add<PauseMenu>();
  tree->step_frames(1);
  tap_escape();
  ASSERT_TRUE(menu->is_open());
  EXPECT_EQ(menu->recap()->text(), "");
  choose(1);
  ASSERT_EQ(menu->view(), View::MOVES);
  EXPECT_TRUE(menu->tabs().empty());
  EXPECT_EQ(texts_named(menu->move_list(), "Empty"), std::vector<std::string>{"Aucun combattant."});
}

TEST_F(PauseMenuTest, PausedFightStopsWhileTheMenuRuns) {
  start_fight();
  tree->step_frames(3);
  ASSERT_GT(ticks, 0);
  tap_escape();
  // Saved after the menu is open. The presses that follow each run frames of the tree, so an
  // unchanged count shows that the referee is held while the menu still handles input.
  const int at_pause = ticks;
  press("p1_down");
  press("p2_down");
  // Either player's down and the interface's own down each move the selection by one: 0, 1, 2, 3.
  press("ui_down");
  EXPECT_EQ(ticks, at_pause) << "the referee waits";
  EXPECT_EQ(menu->selection(), 3);
  EXPECT_EQ(menu->explanation_heading()->text(), "OPTIONS");
  EXPECT_EQ(menu->explanation_text()->text(), "Audio, affichage, confort, commandes, stockage et aide.");
  press("p1_up");
  press("p1_up");
  press("p1_up");
  // Four steps up from item 3 go 2, 1, 0 and then 6, which also fixes the number of items at
  // seven.
  press("p1_up");
  EXPECT_EQ(menu->selection(), 6) << "up from the first wraps to the last";
  // One step down from item 6 wraps to 0, the item that resumes.
  choose(0);
  EXPECT_FALSE(menu->is_open());
  tree->step_frames(2);
  EXPECT_GT(ticks, at_pause) << "the fight goes on";
}

TEST_F(PauseMenuTest, PointerHoverSelectsPressChoosesAndTheCrossCloses) {
  start_fight();
  tap_escape();
  sounds.clear();
  // Item 0 is selected when the menu opens, so this hover changes nothing and must not sound.
  point_at(menu->item_button(0));
  EXPECT_TRUE(sounds.empty()) << "hovering the selected item is silent";
  point_at(menu->item_button(2));
  EXPECT_EQ(menu->selection(), 2);
  EXPECT_EQ(sounds, std::vector<std::string>{"move"});
  click_on(menu->item_button(1));
  ASSERT_EQ(menu->view(), View::MOVES);
  // The view covers the items: the pointer over where they are does nothing to the menu.
  sounds.clear();
  // Item 4 restarts the fight. Were the click to reach it through the view, the current scene
  // would change, which is why the scene is checked along with the view and the selection.
  click_on(menu->item_button(4));
  EXPECT_EQ(menu->view(), View::MOVES);
  EXPECT_EQ(menu->selection(), 1);
  EXPECT_EQ(tree->current_scene(), scene);
  tap_escape();
  sounds.clear();
  click_on(menu->close_button());
  EXPECT_FALSE(menu->is_open());
  EXPECT_FALSE(tree->is_paused());
  EXPECT_EQ(sounds, std::vector<std::string>{"back"});
}

TEST_F(PauseMenuTest, ResumePlaysBackAndTheOtherItemsConfirm) {
  start_fight();
  struct Case {
    int item;
    const char* sound;
  };
  // menu->choose() is called directly instead of walking down with keys, so no "move" sounds come
  // from the selection. Resuming closes the menu, hence the reopening at the top of the loop when
  // needed.
  for (const Case& c : std::vector<Case>{{0, "back"}, {1, "confirm"}, {2, "confirm"}, {3, "confirm"}}) {
    SCOPED_TRACE(c.item);
    if (!menu->is_open()) tap_escape();
    sounds.clear();
    menu->choose(c.item);
    // The options screen may sound its own first tab; the menu's part is one sound.
    std::erase_if(sounds, [](const std::string& s) { return s != "back" && s != "confirm"; });
    EXPECT_EQ(sounds, std::vector<std::string>{c.sound});
    // Brings the menu back to its bare items before the next case: an open view or options screen
    // would otherwise take the next input.
    if (menu->view() != View::NONE) tap_escape();
    if (menu->options_open()) {
      tap_escape();
      // Well past the 0.2 s during which the menu stays deaf after the options close, 12 frames at
      // 60 per second.
      tree->step_frames(30);
    }
  }
}

TEST_F(PauseMenuTest, TipsTurnFromTheSecondAtEachOpening) {
  start_fight();
  std::vector<std::string> seen;
  // Seven openings over six tips, to see the turn wrap. The nth opening shows tip n modulo 6: the
  // first shows t[1], the sixth t[0] and the seventh t[1] again.
  for (int i = 0; i < 7; ++i) {
    tap_escape();
    seen.push_back(menu->tip_label()->text());
    tap_escape();
  }
  const auto& t = PauseMenu::TIPS;
  EXPECT_EQ(seen.front(), "Une saisie (poing léger + pied léger) passe à travers la garde.");
  EXPECT_EQ(seen, (std::vector<std::string>{t[1], t[2], t[3], t[4], t[5], t[0], t[1]}));
}

TEST_F(PauseMenuTest, RecapNamesTheFightersAndTheLadderStep) {
  struct Case {
    GameSettings::Mode mode;
    int stage;
    const char* second;
  };
  // The stage is counted from 0 but shown from 1, so stage 1 reads "combat 2 sur 4". Versus has no
  // ladder and shows the mode alone.
  for (const Case& c : std::vector<Case>{{GameSettings::Mode::ARCADE, 1, "Arcade : combat 2 sur 4"},
                                         {GameSettings::Mode::VERSUS, 0, "Versus"}}) {
    GameSettings::mode = c.mode;
    GameSettings::arcade_stage = c.stage;
    start_fight();
    tap_escape();
    const std::string names = scene->fighter()->content().def.fighter_name + "  contre  " +
                              scene->opponent()->content().def.fighter_name;
    EXPECT_EQ(menu->recap()->text(), names + "\n" + c.second);
    tap_escape();
  }
}

TEST(PauseMenuText, CommandOfAMove) {
  struct Case {
    const char* what;
    std::string motion, action;
    bool crouching, aerial, is_throw;
    std::string want;
  };
  // The rules in order of strength: a throw ignores motion, stance and button; crouching beats
  // aerial; a plain standing move gets "Bouton seul". In a motion only the part before the first |
  // is used, digits become arrows and other signs stay, so "41236|214" gives ←↙↓↘→. The button is
  // what follows the player prefix, and a name outside the table is shown as it is.
  const std::vector<Case> cases = {
      {"standing light punch", "", "p1_lp", false, false, false, "Bouton seul : poing léger"},
      {"crouching medium kick", "", "p1_mk", true, false, false, "↓ + Pied moyen"},
      {"jumping heavy kick", "", "p1_hk", false, true, false, "en l'air + Pied fort"},
      {"special on 236", "236", "p1_lp", false, false, false, "↓↘→ Poing léger"},
      {"first alternative only, other signs kept", "41236|214", "p2_hp", false, false, false, "←↙↓↘→ Poing fort"},
      {"charge notation", "[4]6", "p1_mp", false, false, false, "[←]→ Poing moyen"},
      {"a throw whatever it holds", "236", "p1_hk", true, false, true, "Poing léger + pied léger"},
      {"unknown button shown raw", "", "p1_zz", false, false, false, "Bouton seul : zz"},
      {"an action without prefix", "", "mk", false, true, false, "en l'air + Pied moyen"},
      {"crouching wins over aerial", "", "lk", true, true, false, "↓ + Pied léger"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::AttackData a;
    a.motion = c.motion;
    a.input_action = c.action;
    a.crouching = c.crouching;
    a.aerial = c.aerial;
    a.is_throw = c.is_throw;
    EXPECT_EQ(PauseMenu::command_of(a), c.want);
  }
}

TEST(PauseMenuText, NumbersAndAdvantageColours) {
  game::AttackData a;
  a.damage = 2400;
  // The cost is shown in whole bars of 1000 with the rest dropped: 3500 reads "3 barres". A cost
  // of 0 leaves out the bar part together with its separator.
  a.meter_cost = 3500;
  a.startup = 7;
  a.active = 3;
  a.recovery = 21;
  // Zero is written with a plus sign, so an even move does not look like a missing value.
  a.on_hit = 0;
  a.on_block = -12;
  EXPECT_EQ(PauseMenu::damage_line(a), "Dégâts 2400   ·   3 barres");
  EXPECT_EQ(PauseMenu::frames_line(a), "7 / 3 / 21");
  EXPECT_EQ(PauseMenu::hit_line(a), "touché +0");
  EXPECT_EQ(PauseMenu::block_line(a), "gardé -12");
  a.meter_cost = 0;
  EXPECT_EQ(PauseMenu::damage_line(a), "Dégâts 2400");
  struct Case {
    int advantage;
    eng::Color on_hit, on_block;
  };
  // The values sit on both sides of each border. A hit turns green from +1 up. A block is already
  // green at 0, still dim at -3 and marked as danger at -4.
  const std::vector<Case> cases = {
      {-4, UiKit::DIM, UiKit::DANGER},
      {-3, UiKit::DIM, UiKit::DIM},
      {0, UiKit::DIM, UiKit::OK_GREEN},
      {1, UiKit::OK_GREEN, UiKit::OK_GREEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.advantage);
    EXPECT_EQ(PauseMenu::hit_color(c.advantage), c.on_hit);
    EXPECT_EQ(PauseMenu::block_color(c.advantage), c.on_block);
  }
}

// The first fighter's real list, then edited copies of its content: a super costing 3000, a
// move without a name, and a second fighter without moves.
TEST_F(PauseMenuTest, MoveListGroupsTheFightersOwnMoves) {
  start_fight();
  tap_escape();
  choose(1);
  ASSERT_EQ(menu->view(), View::MOVES);
  // A reference to the content the fighter holds now. It is used only before set_content()
  // replaces that content further down; the edited version is a copy of its own.
  const game::fight::FighterContent& real = scene->fighter()->content();
  ASSERT_EQ(menu->tabs().size(), 2u);
  EXPECT_EQ(menu->tabs()[0]->text(), "J1 · " + real.def.fighter_name);
  EXPECT_EQ(menu->tabs()[1]->text(), "J2 · " + scene->opponent()->content().def.fighter_name);
  const std::vector<std::string> names = texts_named(menu->move_list(), "Name");
  // One row per normal and per special, plus one for the throw, which is counted only if its index
  // leads to a real move.
  std::size_t want = real.moves.size() + real.specials.size() + (real.move(real.throw_move) ? 1 : 0);
  EXPECT_EQ(names.size(), want);
  ASSERT_FALSE(real.moves.empty());
  // The moves list holds indices into move_table; move() turns one into the move itself. The first
  // index must also be the first row shown.
  EXPECT_EQ(names.front(), real.move(real.moves.front())->data.display_name);
  std::vector<std::string> headings;
  for (const auto& g : PauseMenu::move_groups(real)) headings.push_back(g.heading);
  ASSERT_FALSE(headings.empty());
  EXPECT_EQ(headings.front(), "NORMAUX");
  // Closes the view before the contents are swapped, so that the next choose(1) builds the list
  // anew from the edited copies.
  tap_escape();

  // Edited copies: the first normal is nameless and -4 on block, the first special a 3000 super.
  auto edited = std::make_shared<game::fight::FighterContent>(real);
  game::AttackData& normal = edited->move_table[static_cast<std::size_t>(edited->moves.front())].data;
  normal.display_name.clear();
  normal.on_block = -4;
  normal.on_hit = 1;
  ASSERT_FALSE(edited->specials.empty());
  // Refers into edited's own table. The test compares its address later, so the table must not
  // grow or be replaced in between.
  game::AttackData& super = edited->move_table[static_cast<std::size_t>(edited->specials.front())].data;
  super.meter_cost = 3000;
  super.damage = 3100;
  scene->fighter()->set_content(edited);
  auto bare = std::make_shared<game::fight::FighterContent>(scene->opponent()->content());
  // Only the normals are emptied and the specials are left as they were: an empty moves list is by
  // itself enough to lose the tab.
  bare->moves.clear();
  scene->opponent()->set_content(bare);

  choose(1);
  ASSERT_EQ(menu->view(), View::MOVES);
  EXPECT_EQ(menu->tabs().size(), 1u) << "a second fighter without moves has no tab";
  std::vector<const eng::Label*> rows;
  labels_named(menu->move_list(), "Name", rows);
  ASSERT_FALSE(rows.empty());
  // "Coup" stands in for a move whose display name is empty.
  EXPECT_EQ(rows.front()->text(), "Coup");
  // Labels come in tree order, so the first OnBlock and the first OnHit both belong to the first
  // row, the edited normal. Its -4 and +1 are the values where the colours change.
  std::vector<const eng::Label*> blocks, hits;
  labels_named(menu->move_list(), "OnBlock", blocks);
  labels_named(menu->move_list(), "OnHit", hits);
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks.front()->text(), "gardé -4");
  EXPECT_EQ(blocks.front()->color(), UiKit::DANGER);
  EXPECT_EQ(hits.front()->text(), "touché +1");
  EXPECT_EQ(hits.front()->color(), UiKit::OK_GREEN);
  const auto groups = PauseMenu::move_groups(*edited);
  const auto ult = std::find_if(groups.begin(), groups.end(), [](const auto& g) { return std::string(g.heading) == "ULTIMES"; });
  ASSERT_NE(ult, groups.end());
  // Compares addresses: the groups point into the content they were given instead of copying
  // moves, so that content has to outlive them.
  EXPECT_EQ(ult->moves.front(), &super);
  const std::vector<std::string> damages = texts_named(menu->move_list(), "Damage");
  EXPECT_NE(std::find(damages.begin(), damages.end(), "Dégâts 3100   ·   3 barres"), damages.end());
  std::vector<const eng::Control*> row_panels;
  // A std::function because the lambda calls itself. The cast inside is unchecked, so any node
  // named MoveRow has to be a Control.
  std::function<void(const eng::Node*)> walk = [&](const eng::Node* n) {
    for (const auto& c : n->children()) {
      if (c->name() == "MoveRow") row_panels.push_back(static_cast<const eng::Control*>(c.get()));
      walk(c.get());
    }
  };
  walk(menu->move_list());
  ASSERT_FALSE(row_panels.empty());
  EXPECT_EQ(row_panels.front()->tooltip(), PauseMenu::ROW_TOOLTIP);
}

TEST_F(PauseMenuTest, TabsSwapTheListScrolledToTheTopWithoutSound) {
  start_fight();
  auto other = std::make_shared<game::fight::FighterContent>(scene->opponent()->content());
  game::AttackData& first = other->move_table[static_cast<std::size_t>(other->moves.front())].data;
  // A name of its own makes the second list recognisable even if both fighters share their first
  // move's name.
  first.display_name = "Revers du second";
  scene->opponent()->set_content(other);
  tap_escape();
  choose(1);
  ASSERT_EQ(menu->tabs().size(), 2u);
  const std::string own = texts_named(menu->move_list(), "Name").front();
  // Scrolled away from the top first, since a position of 0 after the swap would otherwise prove
  // nothing.
  menu->view_scroll()->set_scroll(200);
  sounds.clear();
  click_on(menu->tabs()[1]);
  EXPECT_EQ(texts_named(menu->move_list(), "Name").front(), "Revers du second");
  EXPECT_EQ(menu->view_scroll()->scroll(), 0);
  EXPECT_TRUE(sounds.empty());
  click_on(menu->tabs()[0]);
  EXPECT_EQ(texts_named(menu->move_list(), "Name").front(), own);
}

TEST_F(PauseMenuTest, ViewsScrollWhileDownIsHeldAndOkDoesNothing) {
  start_fight();
  tap_escape();
  choose(1);
  eng::ScrollContainer* scroll = menu->view_scroll();
  ASSERT_NE(scroll, nullptr);
  // On a shorter list the scroll would stop at its end and the exact counts of steps below would
  // not hold.
  ASSERT_GT(scroll->max_scroll(), 3 * PauseMenu::SCROLL_STEP) << "the list is longer than the screen";
  // Held for three frames, one step each. The release is fed before the fourth frame, which
  // therefore adds nothing; the tap up then takes back one step, from 3 to 2.
  key_event(key_of("p1_down"), true);
  tree->step_frames(3);
  key_event(key_of("p1_down"), false);
  tree->step_frames(1);
  EXPECT_EQ(scroll->scroll(), 3 * PauseMenu::SCROLL_STEP);
  press("p1_up");
  EXPECT_EQ(scroll->scroll(), 2 * PauseMenu::SCROLL_STEP);
  sounds.clear();
  // Light punch chooses in the item list but has nothing to choose inside a view, so it must
  // neither close the view nor sound.
  press("p1_lp");
  EXPECT_EQ(menu->view(), View::MOVES);
  EXPECT_TRUE(sounds.empty());
  // The back button at the top right closes the view.
  const eng::Rect2 r = menu->view_back()->global_rect();
  EXPECT_EQ(menu->view_back()->text(), "◀  RETOUR");
  click(r.x + r.w / 2, r.y + r.h / 2);
  EXPECT_EQ(menu->view(), View::NONE);
  EXPECT_EQ(sounds, std::vector<std::string>{"back"});
}

TEST_F(PauseMenuTest, ControlsViewNamesTheKeysOfBothPlayers) {
  start_fight();
  tap_escape();
  choose(2);
  ASSERT_EQ(menu->view(), View::CONTROLS);
  const std::vector<std::string> dirs = texts_named(menu->view_page(), "Directions");
  // One label per player, player 1 first; the Buttons labels follow the same order.
  ASSERT_EQ(dirs.size(), 2u);
  auto* devices = services.input_devices;
  ASSERT_NE(devices, nullptr);
  // Every entry ends with the five-space gap, the last one included, so the expected text ends in
  // spaces too.
  const std::string want = "Gauche " + devices->key_label(0, "left") + "     Droite " + devices->key_label(0, "right") +
                           "     Haut " + devices->key_label(0, "up") + "     Bas " + devices->key_label(0, "down") + "     ";
  EXPECT_EQ(dirs[0], want);
  const std::vector<std::string> buttons = texts_named(menu->view_page(), "Buttons");
  ASSERT_EQ(buttons.size(), 2u);
  // rfind with position 0 tests the beginning of the text only. The rest of the line depends on
  // which buttons the fighters use.
  EXPECT_EQ(buttons[1].rfind("Poing léger " + devices->key_label(1, "lp") + "     Poing moyen ", 0), 0u) << buttons[1];
  EXPECT_EQ(texts_named(menu->view_page(), "Note"),
            std::vector<std::string>{"Pour changer les touches du clavier : OPTIONS > COMMANDES."});
}

// The page lists the buttons the fighters on screen have a move on, on the keys and on the pad.
TEST_F(PauseMenuTest, ControlsViewListsOnlyTheButtonsTheFightersUse) {
  start_fight();
  std::set<std::string> used;
  for (const game::fight::Fighter* f : {scene->fighter(), scene->opponent()}) {
    const game::fight::FighterContent& c = f->content();
    for (const auto& group : PauseMenu::move_groups(c))
      for (const game::AttackData* a : group.moves) {
        if (a->is_throw) {
          // A throw is light punch and light kick together, whatever action its data holds, so it
          // accounts for both buttons.
          used.insert({"lp", "lk"});
        } else {
          // Drops the player prefix: "p1_lp" becomes "lp". Without an underscore find() returns
          // npos, which wraps to 0 when 1 is added, so the whole name is kept.
          used.insert(a->input_action.substr(a->input_action.find('_') + 1));
        }
      }
  }
  ASSERT_FALSE(used.empty());
  tap_escape();
  choose(2);
  ASSERT_EQ(menu->view(), View::CONTROLS);
  const std::vector<std::string> buttons = texts_named(menu->view_page(), "Buttons");
  ASSERT_EQ(buttons.size(), 2u);
  const std::pair<const char*, const char*> pad[] = {{"lp", "X"}, {"mp", "Y"}, {"hp", "RB"},
                                                      {"lk", "A"}, {"mk", "B"}, {"hk", "RT"}};
  std::string pad_line;
  // Several labels on the page are named Line; the one for the pad is recognised by how its text
  // begins.
  for (const std::string& t : texts_named(menu->view_page(), "Line"))
    if (t.rfind("Croix ou stick gauche", 0) == 0) pad_line = t;
  ASSERT_FALSE(pad_line.empty());
  for (const auto& [b, button] : pad) {
    const bool has = used.count(b) > 0;
    for (const std::string& line : buttons)
      EXPECT_EQ(line.find(PauseMenu::button_label(b) + " ") != std::string::npos, has) << b << ": " << line;
    // The space in front and the comma or full stop behind make it a whole-word search: without
    // them "B" would also be found inside "RB".
    const std::string name = std::string(" ") + button;
    EXPECT_EQ(pad_line.find(name + ",") != std::string::npos || pad_line.find(name + ".") != std::string::npos, has)
        << button << " in " << pad_line;
  }
}

// A bare tree without the input service: the page reads the keys from the input map itself.
TEST_F(PauseMenuTest, ControlsViewWorksWithoutTheInputService) {
  start_fight();
  // Both labels are read while the service is still in the tree, to compare with what the page
  // finds without it.
  const std::string left = services.input_devices->key_label(0, "left");
  const std::string mk = services.input_devices->key_label(1, "mk");
  // "—" stands for no key; a left that has none would make the comparison below meaningless.
  ASSERT_NE(left, "—");
  // take_child hands over ownership, so gone keeps the detached service alive until the end of the
  // test body.
  std::unique_ptr<eng::Node> gone = services.input_devices->parent()->take_child(services.input_devices);
  ASSERT_EQ(game::Pref::node("InputDevices"), nullptr);
  tap_escape();
  choose(2);
  ASSERT_EQ(menu->view(), View::CONTROLS);
  const std::vector<std::string> dirs = texts_named(menu->view_page(), "Directions");
  const std::vector<std::string> buttons = texts_named(menu->view_page(), "Buttons");
  ASSERT_EQ(dirs.size(), 2u);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(dirs[0].rfind("Gauche " + left + "     ", 0), 0u) << dirs[0];
  EXPECT_NE(buttons[1].find("Pied moyen " + mk + "     "), std::string::npos) << buttons[1];
  std::vector<const eng::Label*> headings;
  // An empty name collects every label on the page, because the heading is looked for by its text.
  labels_named(menu->view_page(), "", headings);
  bool keyboard = false;
  for (const auto* l : headings) keyboard = keyboard || l->text() == "JOUEUR 2 · CLAVIER";
  EXPECT_TRUE(keyboard);
}

// The options screen over the menu: while it shows and for 0.2 s of real time after it has gone,
// at any time scale, the menu takes none of the keys meant for the options.
TEST_F(PauseMenuTest, OptionsScreenKeepsTheMenuDeafUntilItsGraceEnds) {
  // The second pass shows that the grace runs on real time: at a scale of 0.25 its 12 frames are
  // only 0.05 s of game time, and a scaled clock would still refuse the last press.
  for (double scale : {1.0, 0.25}) {
    SCOPED_TRACE(scale);
    start_fight();
    tree->set_time_scale(scale);
    tap_escape();
    choose(3);
    ASSERT_TRUE(menu->options_open());
    EXPECT_EQ(menu->find("OptionsLayer/OptionsMenu") != nullptr, true);
    EXPECT_EQ(menu->find_as<eng::CanvasLayer>("OptionsLayer")->layer(), PauseMenu::OPTIONS_LAYER);
    const int at = menu->selection();
    // Down, back and confirm would each change the menu if it heard them: the selection, whether
    // it is open, or the view.
    press("p1_down");
    press("p1_hp");
    press("p1_lp");
    EXPECT_EQ(menu->selection(), at);
    EXPECT_TRUE(menu->is_open());
    EXPECT_EQ(menu->view(), View::NONE);
    tap_escape();  // closes the options screen only
    tree->step_frames(1);
    EXPECT_FALSE(menu->options_open());
    EXPECT_TRUE(menu->is_open());
    EXPECT_TRUE(tree->is_paused());
    // Two taps take four frames: still inside the 0.2 s (12 frames at 60 per real second).
    press("p1_down");
    tap_escape();
    EXPECT_EQ(menu->selection(), at);
    EXPECT_TRUE(menu->is_open());
    // With the four frames of the two taps this makes 12, the whole 0.2 s, so the next press is
    // heard and moves from item 3 to 4.
    tree->step_frames(8);
    press("p1_down");
    EXPECT_EQ(menu->selection(), at + 1) << "the grace is over";
    tap_escape();
    EXPECT_FALSE(menu->is_open());
  }
}

TEST_F(PauseMenuTest, LeavingUnpausesAndTheNextSceneRunsAtFullSpeed) {
  struct Case {
    int item;
    std::string path;
  };
  const std::vector<Case> cases = {{4, FightScene::PATH},
                                   {5, game::CharacterSelect::PATH},
                                   {6, game::MainMenu::PATH}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    GameSettings::mode = GameSettings::Mode::ARCADE;
    GameSettings::arcade_stage = 2;
    start_fight();
    tree->set_time_scale(0.3);  // a knockout's slow motion
    // A copy, not a reference, because it is read after the scene that holds the original has been
    // left.
    const game::fight::MatchSetup before = scene->setup();
    tap_escape();
    sounds.clear();
    choose(c.item);
    tree->step_frames(1);
    // Searched for instead of compared as a full list: walking down to the item adds "move" sounds
    // before it.
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "confirm"), sounds.end());
    EXPECT_EQ(std::find(sounds.begin(), sounds.end(), "back"), sounds.end()) << "leaving is not closing";
    EXPECT_EQ(tree->current_scene_path(), c.path);
    // From here on scene and menu belong to the fight that was left; the new one is reached
    // through the tree.
    EXPECT_NE(tree->current_scene(), scene);
    EXPECT_FALSE(tree->is_paused());
    EXPECT_EQ(tree->time_scale(), 1.0);
    EXPECT_EQ(GameSettings::arcade_stage, 2) << "a restart keeps the ladder's step";
    if (c.item == 4) {
      auto* fresh = dynamic_cast<FightScene*>(tree->current_scene());
      ASSERT_NE(fresh, nullptr) << "straight into the fight, no VS screen";
      // The same match: the set-up the fight was built from, not whatever the settings hold now.
      EXPECT_EQ(fresh->setup().characters, before.characters);
      EXPECT_EQ(fresh->setup().palettes, before.palettes);
      EXPECT_EQ(fresh->setup().stage, before.stage);
      EXPECT_EQ(fresh->setup().sides[1].level, before.sides[1].level);
      // Shared: the listener outlives this loop turn (the fresh fight keeps ticking).
      auto t = std::make_shared<int>(0);
      fresh->fight().stepped.connect([t] { ++*t; });
      tree->step_frames(2);
      EXPECT_GT(*t, 0) << "the new fight runs";
    }
  }
}

}  // namespace
