// The selection rules driven frame by frame with held buttons and taps, as the screen feeds
// them, over every mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/frontend/select_model.h"

using game::GameSettings;
using game::SelectEvent;
using game::SelectInput;
using game::SelectModel;
using Step = game::SelectPlayer::Step;
using Mode = GameSettings::Mode;

namespace {

// The values are used as the second index of SelectInput::held, so their order has to match the
// one the model reads. In these tests LP and LK confirm, while MP and MK go back.
enum Btn { LEFT, RIGHT, UP, DOWN, LP, MP, HP, LK, MK, HK };
constexpr double DT = 1.0 / 60.0;

// Runs a model and keeps the events of every frame in one log. The model's own list is read after
// each update and appended, so a sound or scene change from an earlier frame can still be checked
// many frames later.
struct Drive {
  SelectModel m;
  std::vector<SelectEvent> log;

  // Fixed seeds make the computer's random choices the same on every run. With no pads and no
  // touch, the defaults describe a desktop with a keyboard.
  explicit Drive(Mode mode, bool touch = false, int pads = 0, std::uint64_t seed = 5)
      : m(SelectModel::Env{mode, touch, pads}, seed, seed + 1) {}

  void frame(const SelectInput& in = {}, double dt = DT) {
    m.update(dt, in);
    log.insert(log.end(), m.events().begin(), m.events().end());
  }
  // One press and its release, a frame each.
  void press(int side, std::initializer_list<int> buttons) {
    // The empty second frame matters: a button acts when it goes down, so without a release the
    // next press of the same button would count as still held. Each call therefore also advances
    // the timers by two frames, about 0.033 s.
    SelectInput in;
    for (int b : buttons) in.held[static_cast<std::size_t>(side)][static_cast<std::size_t>(b)] = true;
    frame(in);
    frame();
  }
  void tap(eng::Vec2 at) {
    SelectInput in;
    in.taps.push_back(at);
    frame(in);
  }
  // The small margin keeps rounding in the summed time from adding a frame: 0.3 s is 18 frames,
  // not 19.
  void wait(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += DT) frame();
  }
  // An empty string means the cursor is on a cell without a fighter.
  std::string key(int side) const {
    const int e = m.entry_of(side);
    return e < 0 ? "" : SelectModel::ROSTER()[static_cast<std::size_t>(e)].key;
  }
  // Writes the cursor directly, with no move sound and none of the checks a real move goes
  // through.
  void put(int side, const char* key) { m.players[static_cast<std::size_t>(side)].cursor = SelectModel::_cell_of(key); }
  // An empty text counts every event of the kind, which is how the tests check for silence.
  int count(SelectEvent::Kind kind, const std::string& text = "") const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const SelectEvent& e) {
      return e.kind == kind && (text.empty() || e.text == text);
    }));
  }
  // Gives the first scene change in the log, or an empty string while none has been asked for.
  std::string scene() const {
    for (const SelectEvent& e : log)
      if (e.kind == SelectEvent::Kind::SCENE) return e.text;
    return "";
  }
  Step step(int side) const { return m.players[static_cast<std::size_t>(side)].step; }
  int palette(int side) const { return m.players[static_cast<std::size_t>(side)].palette; }
};

// The settings and the preselected key are static and outlive a model, so each test starts by
// clearing both. Otherwise a fighter or flag left by one test would change the start of the next.
struct SelectModelTest : ::testing::Test {
  void SetUp() override {
    GameSettings::reset();
    SelectModel::preselect.clear();
  }
  void TearDown() override { GameSettings::reset(); }
};

TEST_F(SelectModelTest, RosterFillsColumnsOneToSix) {
  // Cells are numbered row by row, nine to a row: korbelam in row 1, column 3 is cell 12. Columns
  // 0, 7 and 8 hold nobody.
  const char* grid[3][9] = {
      {"", "anansi", "zamble", "tabresi", "pelunari", "kasifo", "anubis", "", ""},
      {"", "temiral", "wenaro", "korbelam", "samilore", "dulvaran", "borulo", "", ""},
      {"", "oya", "mamiwata", "marekoba", "leoparde", "shango", "fadikesso", "", ""},
  };
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 9; ++c) {
      const int e = SelectModel::entry_at(r * 9 + c);
      EXPECT_EQ(e < 0 ? "" : SelectModel::ROSTER()[static_cast<std::size_t>(e)].key, grid[r][c]) << r << "," << c;
    }
  std::set<std::string> selectable;
  for (int e = 0; e < 18; ++e)
    if (SelectModel::selectable(e)) selectable.insert(SelectModel::ROSTER()[static_cast<std::size_t>(e)].key);
  EXPECT_EQ(selectable, (std::set<std::string>{"korbelam", "samilore", "dulvaran", "marekoba"}));
  EXPECT_EQ(SelectModel::ROSTER()[0].folder, "sabreur");
  // Cell 26 is the last one, row 2 and column 8, so its left edge is eight steps of 114.3 from
  // 451.
  EXPECT_EQ(SelectModel::CELLS()[26].x, 451 + 8 * 114.3f);
  // Indexes just outside the 27 cells give -1, the same answer as an empty cell.
  EXPECT_EQ(SelectModel::entry_at(-1), -1);
  EXPECT_EQ(SelectModel::entry_at(27), -1);
}

TEST_F(SelectModelTest, CursorMovesSkipEmptyColumnsAndWrap) {
  struct Case {
    const char* from;
    int dx, dy;
    const char* to;
  } cases[] = {
      {"borulo", 1, 0, "temiral"},    {"anansi", 0, -1, "oya"},      {"anansi", -1, 0, "anubis"},
      {"fadikesso", 0, 1, "anubis"},  {"korbelam", 0, 1, "marekoba"}, {"korbelam", -1, 0, "wenaro"},
      {"temiral", -1, 0, "borulo"},   {"oya", 0, 1, "anansi"},
  };
  for (const Case& c : cases) {
    Drive d(Mode::VERSUS);
    d.put(0, c.from);
    // Wrapping stays in the row or column: borulo in column 6 moves right to column 1 of its own
    // row, and anansi in the top row moves up to oya at the bottom of the same column.
    d.m._move(0, c.dx, c.dy);
    EXPECT_EQ(d.key(0), c.to) << c.from << " " << c.dx << "," << c.dy;
  }
  // Every direction press plays the move sound and moves one cell.
  Drive d(Mode::ARCADE);
  // From the starting cell of korbelam, right reaches samilore and up reaches pelunari.
  d.press(0, {RIGHT});
  d.press(0, {UP});
  EXPECT_EQ(d.key(0), "pelunari");
  EXPECT_EQ(d.count(SelectEvent::Kind::SOUND, "move"), 2);
}

TEST_F(SelectModelTest, PickColourReadyAndBack) {
  Drive d(Mode::TRAINING);
  d.put(0, "samilore");
  d.press(0, {LP, LK});  // one press of two confirm buttons is one confirm
  EXPECT_EQ(d.step(0), Step::COLOR);
  EXPECT_EQ(d.m.players[0].intro_t, 0);
  EXPECT_EQ(d.count(SelectEvent::Kind::SOUND, "pick"), 1);
  EXPECT_EQ(d.count(SelectEvent::Kind::ANNOUNCE, "ann_name_samilore"), 1);
  d.press(0, {UP});
  EXPECT_EQ(d.key(0), "samilore") << "up does nothing in COLOR";
  d.press(0, {LEFT});
  // There are five palettes, 0 to 4, and left from 0 wraps to 4. The two presses to the right then
  // go 4, 0, 1.
  EXPECT_EQ(d.palette(0), 4);
  d.press(0, {RIGHT});
  d.press(0, {RIGHT});
  EXPECT_EQ(d.palette(0), 1);
  d.press(0, {MK});
  EXPECT_EQ(d.step(0), Step::PICK);
  d.press(0, {LK});
  d.press(0, {LP});
  EXPECT_EQ(d.step(0), Step::READY);
  // Drops the earlier pick and confirm sounds, so the count below covers only the step back.
  d.log.clear();
  d.press(0, {MP});
  EXPECT_EQ(d.step(0), Step::COLOR);
  EXPECT_EQ(d.count(SelectEvent::Kind::SOUND), 0) << "READY to COLOR is silent";
  // Back in PICK leaves for the menu.
  d.press(0, {MP});
  // The press before this one went from COLOR to PICK; only a back press made in PICK asks for the
  // menu.
  d.press(0, {MP});
  EXPECT_EQ(d.scene(), SelectModel::MENU_SCENE);
  EXPECT_TRUE(d.m.leaving);
}

TEST_F(SelectModelTest, ComingSoonEntriesOnlyFlash) {
  struct Case {
    const char* key;
    int voices;
  } cases[] = {{"leoparde", 0}, {"pelunari", 1}, {"anansi", 0}};
  // A fighter who cannot be selected keeps the player in PICK and shows the message. The name is
  // spoken for pelunari but not for the other two, so being announced does not depend on being
  // selectable.
  for (const Case& c : cases) {
    Drive d(Mode::ARCADE);
    d.put(0, c.key);
    d.press(0, {LP});
    EXPECT_EQ(d.step(0), Step::PICK) << c.key;
    EXPECT_EQ(d.m.flash_text, SelectModel::TXT_SOON);
    EXPECT_EQ(d.count(SelectEvent::Kind::ANNOUNCE), c.voices) << c.key;
    EXPECT_FALSE(d.m.can_confirm(0));
  }
}

TEST_F(SelectModelTest, PalettesOfTwoPlayersNeverMatch) {
  // Player 1 READY on palette 1; player 2's starting palette 1 skips to 2; left from 2 skips 1.
  Drive d(Mode::VERSUS, false, 1);
  d.press(0, {LP});
  d.press(0, {RIGHT});
  d.press(0, {LEFT});
  d.press(0, {RIGHT});
  d.press(0, {LP});
  ASSERT_EQ(d.palette(0), 1);
  ASSERT_EQ(d.step(0), Step::READY);
  EXPECT_EQ(d.m.flash_text, SelectModel::TXT_WAIT_P2);
  d.press(1, {HK});
  EXPECT_TRUE(d.m.players[1].joined);
  EXPECT_EQ(d.m.flash_text, SelectModel::TXT_JOINED);
  EXPECT_EQ(d.step(1), Step::PICK) << "the joining press does nothing else";
  // The joining press was used up, so this one picks the fighter. Palette 1 is locked by player 1,
  // which moves the starting palette on to 2.
  d.press(1, {LK});
  EXPECT_EQ(d.palette(1), 2);
  d.press(1, {LEFT});
  EXPECT_EQ(d.palette(1), 0);

  // Both in COLOR on palette 2: the first to confirm keeps it, the other moves to 3.
  Drive e(Mode::VERSUS, false, 1);
  // This press only joins side 2; its second one enters COLOR on palette 1. Player 1 then goes 0,
  // 1, 2 and side 2 goes 1, 2, so both may share a palette as long as neither is READY.
  e.press(1, {LP});
  e.press(0, {LP});
  e.press(1, {LP});
  e.press(0, {RIGHT});
  e.press(0, {RIGHT});
  e.press(1, {RIGHT});
  ASSERT_EQ(e.palette(0), 2);
  ASSERT_EQ(e.palette(1), 2);
  e.press(1, {LP});
  EXPECT_EQ(e.palette(1), 2);
  EXPECT_EQ(e.palette(0), 3);
  e.press(0, {LP});
  // The timer is negative until the launch begins, so zero or more means it is running. The scene
  // change comes later, within the 1.3 s waited below.
  EXPECT_GE(e.m.go_time, 0) << "both READY starts the launch";
  e.wait(1.3);
  EXPECT_EQ(e.scene(), SelectModel::STAGE_SCENE);
  EXPECT_TRUE(GameSettings::p2_human);
  EXPECT_EQ(GameSettings::p1_palette, 3);
  EXPECT_EQ(GameSettings::p2_palette, 2);
  EXPECT_EQ(GameSettings::p1_char, "korbelam");
  EXPECT_EQ(GameSettings::p2_char, "korbelam");
}

// Which modes and devices lead player 1's READY to the computer.
TEST_F(SelectModelTest, ReadyFlowPerMode) {
  // Arcade and training go to the computer whatever the devices. Versus does so at once only on
  // touch without a pad; with a pad, or on a desktop, player 1 waits for a second player.
  struct Case {
    Mode mode;
    bool touch;
    int pads;
    bool computer;
  } cases[] = {
      {Mode::ARCADE, false, 0, true},  {Mode::TRAINING, false, 1, true}, {Mode::VERSUS, true, 0, true},
      {Mode::VERSUS, true, 1, false},  {Mode::VERSUS, false, 0, false},
  };
  for (const Case& c : cases) {
    Drive d(c.mode, c.touch, c.pads);
    d.press(0, {LP});
    d.press(0, {LP});
    EXPECT_EQ(d.m.cpu_time >= 0, c.computer) << static_cast<int>(c.mode) << " touch " << c.touch << " pads " << c.pads;
    EXPECT_EQ(d.m.flash_text == SelectModel::TXT_WAIT_P2, !c.computer);
    // Side 2 never joins in arcade or training; nor once the computer picks.
    d.press(1, {LP});
    // This also covers versus on touch without a pad: side 2 could have joined by mode, but the
    // computer has already taken the side.
    EXPECT_EQ(d.m.players[1].joined, !c.computer && c.mode == Mode::VERSUS);
  }
}

TEST_F(SelectModelTest, ArcadeComputerPickAndHandOver) {
  Drive d(Mode::ARCADE);
  d.put(0, "dulvaran");
  d.press(0, {LP});
  d.press(0, {LK});
  ASSERT_GE(d.m.cpu_time, 0);
  const auto& opp = GameSettings::arcade_opponents;
  ASSERT_EQ(opp.size(), 4u);
  // The first three opponents are the other selectable fighters in an order drawn from the seed,
  // so they are compared as a set. The player's own fighter is last.
  EXPECT_EQ(std::set<std::string>(opp.begin(), opp.begin() + 3),
            (std::set<std::string>{"korbelam", "samilore", "marekoba"}));
  EXPECT_EQ(opp[3], "dulvaran");
  EXPECT_EQ(d.palette(1), 1) << "player 1 on palette 0";
  ASSERT_EQ(d.m.hops.size(), 7u);
  // The first hop is shown at time zero and the seventh is the real choice, so the cursor always
  // lands on the first opponent.
  EXPECT_EQ(d.m.hops[6], SelectModel::_cell_of(opp[0]));
  // One hop every 0.16 s, READY with a spoken name on the last.
  while (d.m.players[1].step != Step::READY) {
    d.frame();
    // At 0.5 s the result is 0.5 / 0.16 = 3.1, so hop 3. The tiny addition keeps a time just under
    // a multiple from giving the previous hop, and the cap holds the last one.
    const int hop = std::min(static_cast<int>((d.m.cpu_time + 1e-9) / 0.16), 6);
    EXPECT_EQ(d.m.players[1].cursor, d.m.hops[static_cast<std::size_t>(hop)]);
    // Ends the loop with a failure if the computer never becomes READY.
    ASSERT_LT(d.m.cpu_time, 1.0);
  }
  // Six steps of 0.16 s follow the first hop; the tolerance is one frame, since the model only
  // moves on at frame ends.
  EXPECT_NEAR(d.m.cpu_time, 0.96, DT + 1e-6);
  EXPECT_EQ(d.key(1), opp[0]);
  EXPECT_EQ(d.count(SelectEvent::Kind::ANNOUNCE, "ann_name_" + opp[0]), 1);
  EXPECT_LT(d.m.go_time, 0);
  // Waits for what is left of the 2.12 s counted from the start of the pick, plus two frames of
  // slack. The launch has then begun but has not yet asked for the stage.
  d.wait(2.12 - d.m.cpu_time + 2 * DT);
  EXPECT_GE(d.m.go_time, 0) << "the launch follows 2.12 s after the pick";
  EXPECT_EQ(d.scene(), "");
  d.wait(1.25);
  EXPECT_EQ(d.scene(), SelectModel::STAGE_SCENE);
  EXPECT_EQ(GameSettings::p1_char, "dulvaran");
  EXPECT_EQ(GameSettings::p2_char, opp[0]);
  EXPECT_FALSE(GameSettings::p2_human);
  EXPECT_EQ(GameSettings::p2_palette, 1);
}

TEST_F(SelectModelTest, ComputerPaletteAndRestart) {
  // Palette 0 gives the computer 1; any other gives 0.
  for (int presses : {0, 1, 3}) {
    Drive d(Mode::TRAINING);
    d.press(0, {LP});
    for (int i = 0; i < presses; ++i) d.press(0, {RIGHT});
    d.press(0, {LP});
    // Three presses to the right give palette 3, which does not clash with 0, so the computer
    // keeps 0.
    EXPECT_EQ(d.palette(1), presses == 0 ? 1 : 0) << presses;
  }
  // Stepping back during the hops and holding COLOR: no launch; READY again restarts the pick.
  Drive d(Mode::ARCADE);
  d.press(0, {LP});
  d.press(0, {LP});
  // Only the second hop has been reached by now; the computer lands at 0.96 s.
  d.wait(0.3);
  d.press(0, {MP});
  EXPECT_EQ(d.step(0), Step::COLOR);
  // Long enough for the computer to land and for the 2.12 s to pass. It becomes READY by itself,
  // but the launch still waits for player 1.
  d.wait(3.0);
  EXPECT_LT(d.m.go_time, 0);
  EXPECT_EQ(d.step(1), Step::READY);
  d.press(0, {LP});
  EXPECT_GE(d.m.go_time, 0) << "the computer is READY: confirm launches at once";

  Drive r(Mode::ARCADE);
  r.press(0, {LP});
  r.press(0, {LP});
  r.wait(0.3);
  r.press(0, {MP});
  r.press(0, {LP});
  // Had the pick carried on, the timer would be past the 0.3 s already waited. A value near zero
  // shows that it began again.
  EXPECT_LT(r.m.cpu_time, 0.1) << "READY before the computer landed starts it over";
}

// Against the computer a mirror match with equal palettes gets the next palette for side 2.
TEST_F(SelectModelTest, MirrorMatchAgainstComputerChangesPalette) {
  Drive d(Mode::TRAINING, false, 0, 11);
  d.put(0, "marekoba");
  d.press(0, {LP});
  d.press(0, {LP});
  // Just past the 0.96 s the computer needs to land, and well before the launch at 2.12 s, so
  // player 1 can still step back.
  d.wait(1.0);
  ASSERT_EQ(d.step(1), Step::READY);
  // Player 1 steps back and takes the computer's fighter and palette.
  d.press(0, {MP});
  d.press(0, {MP});
  d.m.players[0].cursor = d.m.players[1].cursor;
  // From here the palette is stepped until it equals the computer's. This works because a
  // computer's palette, unlike that of a READY human, is not skipped; the clash is settled at the
  // launch instead.
  d.press(0, {LP});
  while (d.palette(0) != d.palette(1)) d.press(0, {RIGHT});
  d.press(0, {LP});
  d.wait(1.3);
  ASSERT_EQ(d.scene(), SelectModel::STAGE_SCENE);
  EXPECT_EQ(GameSettings::p1_char, GameSettings::p2_char);
  // The remainder wraps the last palette round: 1 becomes 2, and 4 becomes 0.
  EXPECT_EQ(GameSettings::p2_palette, (GameSettings::p1_palette + 1) % 5);
}

TEST_F(SelectModelTest, CountdownForcesPendingSides) {
  // Player 1 idle on ANUBIS in arcade: at zero the cursor jumps to Kor Belam, the name is
  // spoken, confirm plays and the computer starts.
  Drive d(Mode::ARCADE);
  d.put(0, "anubis");
  // Stops just short of the 30 s countdown, to show that nothing is forced early; the next wait
  // crosses zero.
  d.wait(29.9);
  EXPECT_EQ(d.step(0), Step::PICK);
  d.wait(0.2);
  EXPECT_EQ(d.key(0), "korbelam");
  EXPECT_EQ(d.step(0), Step::READY);
  EXPECT_EQ(d.count(SelectEvent::Kind::ANNOUNCE, "ann_name_korbelam"), 1);
  EXPECT_EQ(d.count(SelectEvent::Kind::SOUND, "confirm"), 1);
  EXPECT_GE(d.m.cpu_time, 0);
  EXPECT_GE(d.m.players[0].intro_t, 0);

  // Two joined players are both forced READY.
  Drive v(Mode::VERSUS);
  // The first press joins side 2 and the second takes it to COLOR, while player 1 is still in
  // PICK. The countdown thus has to finish two sides at different steps, and give them different
  // palettes although both are on the same fighter.
  v.press(1, {LP});
  v.press(1, {LP});
  v.wait(30.1);
  EXPECT_EQ(v.step(0), Step::READY);
  EXPECT_EQ(v.step(1), Step::READY);
  EXPECT_NE(v.palette(0), v.palette(1));
  EXPECT_GE(v.m.go_time, 0);
}

// Versus on a desktop: the countdown keeps running while player 1 waits READY, and the
// computer steps in when it ends; a player 2 joining restarts it.
TEST_F(SelectModelTest, VersusWaitEndsWithComputer) {
  Drive d(Mode::VERSUS, false, 1);
  d.wait(10);
  d.press(0, {LP});
  d.press(0, {LP});
  // Two presses cost four frames, so the value is a little under 20; the tolerance allows for
  // that.
  EXPECT_NEAR(d.m.countdown, 20, 0.2);
  d.wait(10);
  EXPECT_NEAR(d.m.countdown, 10, 0.2) << "the countdown runs while player 1 waits";
  d.press(1, {LP});
  d.frame();
  EXPECT_NEAR(d.m.countdown, 30, 0.1) << "joining restarts it";
  // A negative timer shows that no computer pick had begun, so side 2 was still free to join.
  EXPECT_LT(d.m.cpu_time, 0);

  Drive c(Mode::VERSUS, false, 0);
  c.press(0, {LP});
  c.press(0, {LP});
  // With the four frames of the presses this is about 29.57 s, still inside the countdown. The
  // next 0.6 s takes it past 30.
  c.wait(29.5);
  EXPECT_LT(c.m.cpu_time, 0);
  c.wait(0.6);
  EXPECT_GE(c.m.cpu_time, 0);
  // Covers the rest of the 2.12 s before the launch and the launch itself.
  c.wait(3.5);
  EXPECT_EQ(c.scene(), SelectModel::STAGE_SCENE);
  EXPECT_FALSE(GameSettings::p2_human);
  EXPECT_EQ(GameSettings::arcade_opponents.size(), 4u);
}

TEST_F(SelectModelTest, TapsAndKeys) {
  const auto& cells = SelectModel::CELLS();
  auto centre = [&](const char* key) { return cells[static_cast<std::size_t>(SelectModel::_cell_of(key))].center(); };
  Drive d(Mode::TRAINING);
  d.tap(cells[0].center());  // an empty cell
  EXPECT_EQ(d.key(0), "korbelam");
  EXPECT_EQ(d.count(SelectEvent::Kind::SOUND), 0);
  // A tap on another fighter only moves the cursor there; a second tap on the same cell confirms
  // it.
  d.tap(centre("samilore"));
  EXPECT_EQ(d.key(0), "samilore");
  EXPECT_EQ(d.count(SelectEvent::Kind::SOUND, "move"), 1);
  d.tap(centre("samilore"));
  EXPECT_EQ(d.step(0), Step::COLOR);
  // The corner of the arrow's rectangle grown by 19 on each side, so the area that accepts a tap
  // reaches well beyond the arrow itself.
  d.tap(SelectModel::_palette_arrow(0, 1).grown(19).position());
  EXPECT_EQ(d.palette(0), 1);
  d.tap(SelectModel::_palette_arrow(0, -1).center());
  EXPECT_EQ(d.palette(0), 0);
  d.tap(SelectModel::OK_BTN.center());
  EXPECT_EQ(d.step(0), Step::READY);

  // Enter confirms and Escape goes back for the local side; side 2 cannot leave.
  Drive k(Mode::VERSUS);
  SelectInput enter;
  enter.enter = true;
  k.frame(enter);
  k.frame(enter);  // held: one press
  EXPECT_EQ(k.step(0), Step::COLOR);
  // Side 2 joins, then presses back while in PICK. For player 1 that would open the menu, but here
  // no scene may be requested.
  k.press(1, {LP});
  k.press(1, {MP});
  EXPECT_EQ(k.scene(), "");
  SelectInput esc;
  esc.escape = true;
  k.frame(esc);
  EXPECT_EQ(k.step(0), Step::PICK);
  // An empty frame releases Escape before the tap, so the request for the menu can only come from
  // the back button.
  k.frame();
  k.tap(SelectModel::BACK_BTN.center());
  EXPECT_EQ(k.scene(), SelectModel::MENU_SCENE);
}

TEST_F(SelectModelTest, PreselectPlacesSideOneOnce) {
  struct Case {
    const char* key;
    const char* lands;
  } cases[] = {{"marekoba", "marekoba"}, {"zamble", "zamble"}, {"nobody", "korbelam"}, {"", "korbelam"}};
  for (const Case& c : cases) {
    // Has to be set before the model is built: the constructor reads the key, places side 1 and
    // clears it. Any fighter in the roster is accepted, even zamble who cannot be selected, while
    // an unknown or empty key leaves the default.
    SelectModel::preselect = c.key;
    Drive d(Mode::ARCADE);
    EXPECT_EQ(d.key(0), c.lands) << c.key;
    EXPECT_EQ(d.key(1), "korbelam");
    EXPECT_EQ(SelectModel::preselect, "");
  }
  // What the lore atlas leaves when it starts an arcade run as a figure.
  game::character_select::preselect = "samilore";
  {
    // This is a separate variable from the model's own key, and the constructor reads and clears
    // it in the same way.
    Drive d(Mode::ARCADE);
    EXPECT_EQ(d.key(0), "samilore");
    EXPECT_EQ(game::character_select::preselect, "");
  }
  // Set by hand to imitate an earlier online session; building the model is enough to clear it,
  // without any frame being run.
  GameSettings::online = true;
  Drive d(Mode::VERSUS);
  EXPECT_FALSE(GameSettings::online) << "the offline screen clears a stale online flag";
}

}  // namespace
