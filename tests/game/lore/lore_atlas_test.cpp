// The lore atlas driven as a player drives it: keys, pointer presses, drags and the wheel,
// injected into a headless tree whose draw pass runs on the null renderer (so the hit list is
// real), with the scene changes, the match configuration and the notices checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/wav_writer.h"
#include "engine/core/scene_tree.h"
#include "engine/io/file_util.h"
#include "engine/io/resources.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"
#include "game/core/character_select_preselect.h"
#include "game/frontend/character_select.h"
#include "game/frontend/select_model.h"
#include "game/core/game_settings.h"
#include "game/lore/lore_atlas.h"
#include "tests/engine/gui/gui_fixture.h"
#include "tests/game/core/temp_dir.h"
#include "leg_res_dir.h"

using game::GameSettings;
using game::CharacterSelect;
using game::LoreAtlas;
using game::SelectModel;

namespace {

// Runs the real atlas scene in a tree with no window and a silent audio device, and lets the tests
// act on it through input events alone. An event goes through send(), which scales it to the
// canvas, then a stepped frame draws the page and refreshes the hit list that click_hit()
// searches. The settings, the preselected figure and the scene registry outlive a test, so the
// first two are reset before and after it. The fixture shares the backend with the renderer so
// that tests can read back what was drawn.
struct LoreAtlasTest : ::testing::Test {
  std::unique_ptr<eng::Audio> audio;
  std::shared_ptr<eng::NullRenderBackend> backend;
  std::unique_ptr<eng::Renderer> renderer;
  std::unique_ptr<eng::SceneTree> tree;

  void SetUp() override {
    // The registry lasts for the whole process while SetUp runs once per test, so the stub is
    // added the first time only. It stands in for the main menu, which the tests need merely as a
    // path to arrive at.
    if (!eng::SceneRegistry::has(LoreAtlas::MENU_SCENE))
      eng::SceneRegistry::add(LoreAtlas::MENU_SCENE, [] { return std::make_unique<eng::Node>("Stub"); });
    // The arcade start lands in the real character select, which takes the figure.
    CharacterSelect::register_scene();
    LoreAtlas::register_scene();
    GameSettings::reset();
    game::character_select::preselect.clear();
    audio = std::make_unique<eng::Audio>(eng::Audio::Device::NULL_DEVICE);
    backend = std::make_shared<eng::NullRenderBackend>();
    renderer = std::make_unique<eng::Renderer>(backend);
    tree = std::make_unique<eng::SceneTree>();
    eng::Gui::install(*tree);
    renderer->attach(*tree);
    ASSERT_TRUE(tree->change_scene(LoreAtlas::PATH));
    // One frame has to be drawn before a test can click, because the hit list comes from the draw
    // pass.
    frames(1);
  }
  void TearDown() override {
    // The tree goes before the renderer attached to it and before the audio, the reverse of the
    // order in which SetUp made them.
    tree.reset();
    renderer.reset();
    audio.reset();
    GameSettings::reset();
    game::character_select::preselect.clear();
  }
  // Looked up again on each call, since change_scene replaces the scene. The result is null once
  // the current scene is another one, such as the menu or the character select.
  LoreAtlas* atlas() const { return dynamic_cast<LoreAtlas*>(tree->current_scene()); }
  void frames(int n) { tree->step_frames(n); }
  // Sends the press and the release before a frame is stepped, so one call is one step and no key
  // stays held into the next. The frame at the end lets the hit list follow the new state.
  void key(int sc) {
    eng::InputEvent e = gui_test::key(sc);
    tree->dispatch_input(e);
    eng::InputEvent up = gui_test::key(sc, false);
    tree->dispatch_input(up);
    frames(1);
  }
  // Pointer events in design-space units of the screen (scaled to the canvas here).
  void send(eng::InputEvent e) {
    // The event is a copy, so the caller's stays as it was. Callers pass design units; a point
    // already in canvas pixels would be scaled twice.
    e.x *= LoreAtlas::S;
    e.y *= LoreAtlas::S;
    tree->dispatch_input(e);
  }
  // The pointer is the mouse, or a finger when `fingers` is set.
  bool fingers = false;
  // Steps no frame, so a press, its moves and its release can all arrive between two draws. A
  // caller that needs fresh hits steps one itself.
  void press(eng::Vec2 p, bool down) {
    send(fingers ? gui_test::touch(p.x, p.y, down) : gui_test::mouse_button(p.x, p.y, down));
  }
  void move(eng::Vec2 p) { send(fingers ? gui_test::touch_drag(p.x, p.y) : gui_test::mouse_motion(p.x, p.y)); }
  void click(eng::Vec2 p) {
    // A mouse reaches a point before its button goes down, which also sets the hover; a finger has
    // no position until it lands.
    if (!fingers) send(gui_test::mouse_motion(p.x, p.y));
    press(p, true);
    press(p, false);
    frames(1);
  }
  // Gives the first area with this action and payload, or null. The pointer leads into the atlas's
  // own list, so use it before the next frame or scene change.
  const LoreAtlas::Hit* hit(const std::string& action, int payload = 0) const {
    for (const auto& h : atlas()->hits())
      if (h.id == action && h.payload == payload) return &h;
    return nullptr;
  }
  void click_hit(const std::string& action, int payload = 0) {
    const LoreAtlas::Hit* h = hit(action, payload);
    // A failed ASSERT returns from this helper alone; the test that called it carries on, with the
    // failure recorded.
    ASSERT_NE(h, nullptr) << action << " " << payload;
    click(h->rect.center());
  }
  // Opens the dossier of `entry` from the "TOUS" list and waits for the page to settle.
  void open(int entry) {
    // The entry must be in the list shown and the atlas page must be open. The list holds entry
    // numbers in display order, so an entry is first turned into its position: entry 0 stands
    // fourth in the full list, which gives position 3 and three presses of DOWN from the top.
    const auto& l = atlas()->list();
    const int pos = static_cast<int>(std::find(l.begin(), l.end(), entry) - l.begin());
    while (atlas()->sel_pos() != pos) key(SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_RETURN);
    frames(60);
    ASSERT_EQ(atlas()->page(), 1);
  }
};

std::vector<int> indices(std::initializer_list<int> l) { return l; }

}  // namespace

TEST_F(LoreAtlasTest, FiltersBuildTheirListsAndCounters) {
  struct {
    int filter;
    std::vector<int> list;
    const char* counter;
  } const cases[] = {
      {0, indices({1, 4, 2, 0, 5, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}), "01 / 18"},
      {1, indices({1, 2, 0, 5, 3, 6, 7, 8}), "01 / 08"},
      {2, indices({4, 9, 10, 17}), "01 / 04"},
      {3, indices({11, 12, 13, 14, 15, 16}), "01 / 06"},
  };
  // The cases stand in filter order because the RIGHT at the end of one pass selects the filter
  // that the next pass checks. The fourth press comes back to filter 0. The three narrower lists
  // keep the order of the full one and share out its 18 entries as 8, 4 and 6.
  for (const auto& c : cases) {
    EXPECT_EQ(atlas()->filter(), c.filter);
    EXPECT_EQ(atlas()->list(), c.list) << c.filter;
    EXPECT_EQ(atlas()->counter_text(), c.counter);
    key(SDL_SCANCODE_RIGHT);
  }
  EXPECT_EQ(atlas()->filter(), 0) << "wraps";
  key(SDL_SCANCODE_LEFT);
  EXPECT_EQ(atlas()->filter(), 3);
  // The active filter chosen again still goes back to the first row, with a sound.
  key(SDL_SCANCODE_DOWN);
  key(SDL_SCANCODE_DOWN);
  ASSERT_EQ(atlas()->sel_pos(), 2);
  frames(30);
  click_hit("filter", 3);
  EXPECT_EQ(atlas()->sel_pos(), 0);
  EXPECT_EQ(atlas()->last_sound(), "move");
}

TEST_F(LoreAtlasTest, RowsWrapAndTheScrollKeepsTheSelectionInTheMiddle) {
  key(SDL_SCANCODE_UP);
  EXPECT_EQ(atlas()->sel_pos(), 17) << "up from the first row selects the last";
  // The scroll eases towards its goal, so the value is read after it has had time to settle.
  frames(120);
  // Centring row 17 would ask for a scroll of 16, but with three rows in view the last possible
  // value is 18 - 3 = 15.
  EXPECT_NEAR(atlas()->scroll(), 15, 0.01) << "the last three rows show";
  key(SDL_SCANCODE_DOWN);
  EXPECT_EQ(atlas()->sel_pos(), 0);
  for (int i = 0; i < 6; ++i) key(SDL_SCANCODE_DOWN);
  frames(120);
  // Position 6 with one row above it puts the top of the view at 5.
  EXPECT_NEAR(atlas()->scroll(), 5, 0.01);
  // The wheel over the list moves the selection, anywhere else on the map it zooms.
  send(gui_test::wheel(1300, 400, 1));
  // x 1300 lies right of the map, which ends at 1050, so this notch goes to the list: up one row,
  // from 6 to 5.
  EXPECT_EQ(atlas()->sel_pos(), 5);
  send(gui_test::wheel(500, 500, 1));
  EXPECT_NEAR(atlas()->zoom_target(), 1.2, 1e-5);
  // A visible row selects; the selected row opens the dossier.
  frames(60);
  const LoreAtlas::Hit* next = hit("row", 6);
  ASSERT_NE(next, nullptr);
  click(next->rect.center());
  EXPECT_EQ(atlas()->sel_pos(), 6);
  EXPECT_EQ(atlas()->page(), 0);
  click_hit("row", 6);
  EXPECT_EQ(atlas()->page(), 1);
}

// Follows one camera through its limits: a selection at normal size leaves it alone, a selection
// on a zoomed map flies to the pin, and the view may not leave the map at either end of the zoom
// range.
TEST_F(LoreAtlasTest, ZoomIsStickyClampedAndBounded) {
  frames(120);
  const eng::Vec2 centre = LoreAtlas::MAP_RECT.center();
  key(SDL_SCANCODE_DOWN);
  EXPECT_FLOAT_EQ(atlas()->zoom_target(), 1);
  EXPECT_EQ(atlas()->cam_target().x, centre.x) << "at normal size a selection only lights its pin";
  EXPECT_EQ(atlas()->last_sound(), "move");
  click_hit("zoom", 1);
  EXPECT_NEAR(atlas()->zoom_target(), 1.3, 1e-5);
  EXPECT_NEAR(atlas()->zoom(), 1.3, 1e-5) << "a zoom step applies at once";
  // Entry 0 lies near the west edge: the flight stops where the view meets the frame.
  while (atlas()->selected() != 0) key(SDL_SCANCODE_DOWN);
  // The zoom was 1.3, above normal, so choosing a row also raised it to the selection zoom.
  EXPECT_NEAR(atlas()->zoom_target(), LoreAtlas::ZOOM_SEL, 1e-5);
  // The map starts at x 22 and is 1028 wide. At zoom 2.1 half the view is 1028 / 4.2 = 244.8 wide,
  // so the camera cannot go left of 266.8 although the pin lies further west. In y there is room,
  // and the camera takes the pin's own height.
  EXPECT_NEAR(atlas()->cam_target().x, 22 + 1028 / (2 * 2.1), 1e-3);
  EXPECT_NEAR(atlas()->cam_target().y, LoreAtlas::geo(-16.9, 14.8).y, 1e-3);
  // More notches than the range needs in either direction, so the targets must come to rest on the
  // limits 4 and 1.
  for (int i = 0; i < 12; ++i) send(gui_test::wheel(500, 500, 1));
  EXPECT_FLOAT_EQ(atlas()->zoom_target(), 4);
  for (int i = 0; i < 20; ++i) send(gui_test::wheel(500, 500, -1));
  EXPECT_FLOAT_EQ(atlas()->zoom_target(), 1);
  EXPECT_EQ(atlas()->cam().x, centre.x) << "at zoom 1 the camera can only be the centre";
  EXPECT_EQ(atlas()->cam().y, centre.y);
  // Whatever the zoom and the camera asked, the view stays inside the map.
  for (float z : {1.0f, 1.3f, 2.1f, 3.7f, 4.0f})
    for (eng::Vec2 cam : {eng::Vec2{0, 0}, eng::Vec2{2000, 2000}, eng::Vec2{60, 900}, centre}) {
      // Cameras far outside the map, near a corner and at the centre are tried at each zoom. At
      // zoom 4 half the view is 128.5 by 101.6, which leaves x between 150.5 and 921.5; at zoom 1
      // it is half the map, which leaves the centre alone. The small tolerance allows for float
      // rounding.
      const eng::Vec2 c = LoreAtlas::clamp_cam(cam, z);
      const eng::Vec2 half{1028 / (2 * z), 813 / (2 * z)};
      EXPECT_GE(c.x - half.x, 22 - 1e-3);
      EXPECT_LE(c.x + half.x, 1050 + 1e-3);
      EXPECT_GE(c.y - half.y, 128 - 1e-3);
      EXPECT_LE(c.y + half.y, 941 + 1e-3);
    }
}

TEST_F(LoreAtlasTest, AClickOnAPinSelectsOrOpensAndADragOnlyPans) {
 for (bool touch : {false, true}) {
  fingers = touch;
  if (touch) {
    // The mouse pass leaves the map zoomed with entry 13 selected, so the finger pass begins on a
    // new scene.
    ASSERT_TRUE(tree->change_scene(LoreAtlas::PATH));
    frames(1);
  }
  frames(180);  // the map eases out to zoom 1: pins sit on their places
  const eng::Vec2 anubis = LoreAtlas::geo(31.2, 29.9);
  // Pins of a kind the filter hides cannot be hovered.
  for (int i = 0; i < 2; ++i) key(SDL_SCANCODE_RIGHT);  // LÉGENDES
  send(gui_test::mouse_motion(anubis.x, anubis.y));
  // Entry 13 belongs to filter 3, and the two steps to the right have set filter 2.
  EXPECT_EQ(atlas()->hover_pin(), -1);
  for (int i = 0; i < 2; ++i) key(SDL_SCANCODE_LEFT);
  send(gui_test::mouse_motion(anubis.x + 3, anubis.y));
  EXPECT_EQ(atlas()->hover_pin(), 13);
  send(gui_test::mouse_motion(anubis.x + 17, anubis.y));
  EXPECT_EQ(atlas()->hover_pin(), -1) << "16 units at most";
  // The offset is about 7.8 units from the pin, inside its 16 unit reach, so a click need not be
  // exact.
  click(anubis + eng::Vec2{6, 5});
  EXPECT_EQ(atlas()->selected(), 13);
  EXPECT_EQ(atlas()->page(), 0);
  click(anubis);
  EXPECT_EQ(atlas()->page(), 1) << "the selected pin opens its dossier";
  key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(atlas()->page(), 0);
  EXPECT_EQ(atlas()->last_sound(), "back");
  // A press that travels more than 8 units pans the zoomed map instead.
  click_hit("zoom", 1);
  // Panning needs a zoomed map, because at zoom 1 the clamp holds the camera at the centre. The
  // wait lets the zoom settle so that the drag alone accounts for the change measured below.
  frames(60);
  const eng::Vec2 before = atlas()->cam();
  const eng::Vec2 from = LoreAtlas::geo(20, 0);
  press(from, true);
  // 30 by 20 is a travel of about 36 units, well over the 8 that separate a click from a drag.
  move(from + eng::Vec2{30, 20});
  press(from + eng::Vec2{30, 20}, false);
  frames(1);
  EXPECT_EQ(atlas()->selected(), 13) << touch;
  // The map follows the pointer: dragged to the right, it brings the view further west, so the
  // camera's x falls.
  EXPECT_LT(atlas()->cam().x, before.x) << touch;
 }
}

TEST_F(LoreAtlasTest, AStickMovesOnceEachTimeItIsPushed) {
  auto axis = [&](float v) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::JOY_AXIS;
    e.device = 0;
    e.axis = 1;  // left stick, vertical
    e.axis_value = v;
    tree->dispatch_input(e);
  };
  // 0.3 is too weak to count, 0.9 makes the one move, and the stronger values after it belong to
  // the same push.
  for (float v : {0.3f, 0.9f, 0.95f, 1.0f}) axis(v);
  EXPECT_EQ(atlas()->sel_pos(), 1);
  // Near the centre the stick is armed again, so the next push counts.
  axis(0.1f);
  axis(0.9f);
  EXPECT_EQ(atlas()->sel_pos(), 2);
  // A swing straight to the other side is a new push, even without a stop at the centre.
  axis(-0.9f);
  EXPECT_EQ(atlas()->sel_pos(), 1);
}

TEST_F(LoreAtlasTest, BackLeavesForTheMainMenu) {
  key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(tree->current_scene_path(), LoreAtlas::MENU_SCENE);
}

// Related entries come in three groups: direct links, then the same country, then the same kind,
// without the figure itself. "ruvessa" gives 10 for its country, then 4 and 17 for their kind, and
// stops at three because its kind has no more. An unknown id gives an empty list.
TEST_F(LoreAtlasTest, RelatedEntriesByLinkCountryThenKind) {
  struct {
    const char* id;
    std::vector<int> four;
  } const cases[] = {{"sabreur", indices({5, 1, 2, 3})}, {"dulvaran", indices({0, 6, 1, 2})},
                     {"ruvessa", indices({10, 4, 17})}, {"mamiwata", indices({11, 12, 13, 14})},
                     {"inconnu", indices({})}};
  for (const auto& c : cases) {
    std::vector<int> got;
    for (const auto& r : LoreAtlas::related(c.id, 4)) got.push_back(r.index);
    EXPECT_EQ(got, c.four) << c.id;
  }
  // The fighter key works here as well as the id. Its kind has eight figures, so seven others
  // remain, with the linked one in front and captioned by its link.
  const auto r0 = LoreAtlas::related("korbelam", 7);
  ASSERT_EQ(r0.size(), 7u);
  EXPECT_EQ(r0[0].caption, "Deux rois face aux colonisateurs");
  EXPECT_EQ(r0[1].caption, "Même grande famille de légendes");
  EXPECT_EQ(LoreAtlas::related("ruvessa", 2)[0].caption, "Même terre d'Afrique");
  EXPECT_EQ(LoreAtlas::related("sabreur", 2).size(), 2u);
}

TEST_F(LoreAtlasTest, NamesSplitAtTheBalancedSpaceAndShrinkToFit) {
  // A measure of 60 units per byte at 96, proportional to the size.
  const LoreAtlas::Measure m = [](std::string_view s, float size) { return static_cast<float>(s.size()) * 60 * size / 96; };
  struct {
    std::string name;
    std::vector<std::string> lines;
    float size;
  } const cases[] = {
      {"KASIFO", {"KASIFO"}, 96},                                   // 360 wide
      {"AAAA BBBBBBBB CC", {"AAAA", "BBBBBBBB CC"}, 96},            // 4 | 11 is nearer even than 13 | 2
      {"AAAAAA BBBBBB", {"AAAAAA", "BBBBBB"}, 96},                  // fits once cut
      {"AAAAAAAAAAAAAAA", {"AAAAAAAAAAAAAAA"}, 72},                 // one long word: 900 -> 675 at 72
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}, 52},  // stops at 52
      {"AA BB", {"AA BB"}, 96},
  };
  // At 96, 11 bytes measure 660 and fit, while 13 bytes measure 780 and do not. A name is cut in
  // two only when it is too wide, so "AA BB" stays whole; if a line is still too wide, the size
  // goes down, to 52 at the least.
  for (const auto& c : cases) {
    const auto got = LoreAtlas::layout_name(c.name, m);
    EXPECT_EQ(got.lines, c.lines) << c.name;
    EXPECT_FLOAT_EQ(got.size, c.size) << c.name;
  }
  // Pills are dropped from the first one that would pass x 1625.
  EXPECT_EQ(LoreAtlas::pills_that_fit(1300, {120, 150}), 2);
  // 1400 + 120 = 1520 leaves room for the first pill, but another 150 would end beyond 1625.
  EXPECT_EQ(LoreAtlas::pills_that_fit(1400, {120, 150}), 1);
  EXPECT_EQ(LoreAtlas::pills_that_fit(1550, {120, 20}), 0) << "a later pill that would fit is dropped too";
}

TEST_F(LoreAtlasTest, DossierTabsWrapAndTheSameTabDoesNothing) {
  open(0);
  EXPECT_EQ(atlas()->tab(), 0);
  EXPECT_EQ(atlas()->last_sound(), "confirm");
  click_hit("tab", 0);
  // The sound is still the one from opening the dossier, which shows that the click played none of
  // its own.
  EXPECT_EQ(atlas()->last_sound(), "confirm") << "the tab shown, chosen again, plays nothing";
  key(SDL_SCANCODE_LEFT);
  EXPECT_EQ(atlas()->tab(), 2);
  EXPECT_EQ(atlas()->last_sound(), "move");
  key(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(atlas()->tab(), 0) << "right from LIENS shows RÉCIT";
  frames(30);
  click_hit("tab", 1);
  frames(30);
  // Down changes the entry and keeps the tab.
  key(SDL_SCANCODE_DOWN);
  EXPECT_EQ(atlas()->tab(), 1);
  EXPECT_EQ(atlas()->page(), 1);
  // A related card jumps to its entry on RÉCIT.
  key(SDL_SCANCODE_UP);
  click_hit("tab", 2);
  frames(30);
  click_hit("goto", 5);
  EXPECT_EQ(atlas()->selected(), 5);
  EXPECT_EQ(atlas()->tab(), 0);
  EXPECT_EQ(atlas()->last_sound(), "confirm");
}

TEST_F(LoreAtlasTest, OnlyThePageShownTakesThePointer) {
  frames(60);
  // Copied while the atlas page is still up, because the hit list changes once the dossier opens.
  const eng::Rect2 row1 = hit("row", 1)->rect;
  key(SDL_SCANCODE_RETURN);
  frames(2);  // mid cross-fade: the list still shows faintly under the dossier
  click(row1.center());
  EXPECT_EQ(atlas()->sel_pos(), 0) << "an invisible row was clicked through the dossier";
  EXPECT_EQ(atlas()->page(), 1);
  for (const auto& h : atlas()->hits()) EXPECT_NE(h.id, "row");
}

TEST_F(LoreAtlasTest, IncarnationStartsAnArcadeRunWithPlayableFigures) {
  struct {
    int entry;
    const char* key;  // "" when refused
  } const cases[] = {{0, "korbelam"}, {1, "marekoba"}, {4, "samilore"}, {5, "dulvaran"}, {2, ""}, {3, ""}, {16, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    GameSettings::reset();
    // Values left over from another mode: a start has to clear them, and a refusal has to leave
    // them as they are.
    GameSettings::stage = 2;
    GameSettings::arcade_stage = 3;
    GameSettings::online = true;
    ASSERT_TRUE(tree->change_scene(LoreAtlas::PATH));
    frames(2);
    open(c.entry);
    click_hit("incarnate");
    frames(1);
    if (*c.key) {
      EXPECT_EQ(tree->current_scene_path(), LoreAtlas::SELECT_SCENE);
      auto* select = dynamic_cast<CharacterSelect*>(tree->current_scene());
      // The select scene has already taken the preselected key when it is checked here, so the
      // figure is read from player 1's place in its model.
      ASSERT_NE(select, nullptr);
      const int e = select->model().entry_of(0);
      ASSERT_GE(e, 0);
      EXPECT_EQ(SelectModel::ROSTER()[static_cast<std::size_t>(e)].key, c.key) << "player 1 stands on the figure";
      EXPECT_EQ(game::character_select::preselect, "") << "taken once";
      EXPECT_EQ(GameSettings::mode, GameSettings::Mode::ARCADE);
      EXPECT_EQ(GameSettings::arcade_stage, 0);
      EXPECT_FALSE(GameSettings::online);
      EXPECT_EQ(GameSettings::stage, -1);
    } else {
      EXPECT_EQ(tree->current_scene_path(), LoreAtlas::PATH);
      EXPECT_EQ(atlas()->toast(), "BIENTÔT DISPONIBLE");
      EXPECT_EQ(atlas()->last_sound(), "back");
      EXPECT_EQ(GameSettings::stage, 2) << "nothing is written";
      EXPECT_TRUE(GameSettings::online);
      EXPECT_EQ(atlas()->page(), 1);
    }
    game::character_select::preselect.clear();
  }
}

TEST_F(LoreAtlasTest, TheNameCallPlaysWhenItsFileExists) {
  test_util::TempUserData dir;
  // A tenth of a second of mono sound, enough to be still playing one frame after the click.
  std::vector<std::int16_t> samples(4410, 1000);
  eng::fs::make_dirs(dir.dir() + "/assets/audio/voice");
  dir.write("assets/audio/voice/ann_name_korbelam_1.wav", eng::wav16_bytes(samples, 1, 44100));
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  // Mounting adds the temporary folder to the resources already set up, so the clip is found under
  // its usual path. It is unmounted again before the folder's owner goes out of scope.
  ASSERT_TRUE(eng::res::mount(dir.dir()));
  open(0);
  click_hit("voice");
  EXPECT_EQ(atlas()->toast(), "");
  EXPECT_TRUE(atlas()->voice_playing());
  eng::res::unmount(dir.dir());
  // A figure without fighter has no voice: a notice instead.
  while (atlas()->selected() != 3) key(SDL_SCANCODE_DOWN);  // Fadi Kesso
  click_hit("voice");
  EXPECT_EQ(atlas()->toast(), "VOIX BIENTÔT DISPONIBLE");
  frames(130);
  EXPECT_EQ(atlas()->toast(), "") << "a notice lasts 2 s";
}

TEST_F(LoreAtlasTest, WithoutItsPicturesTheScreenStillWorks) {
  test_util::TempUserData empty;
  eng::res::init(empty.dir());
  // The scene is opened anew so that it looks for its pictures in the empty folder and not among
  // those found by SetUp.
  ASSERT_TRUE(tree->change_scene(LoreAtlas::PATH));
  frames(60);
  auto pictures = [&] {
    int n = 0;
    // Plain textured rectangles and textured polygons are both counted, so a picture cut to a
    // shape is not missed.
    for (auto kind : {eng::DrawKind::TEXTURE, eng::DrawKind::TEXTURED_POLYGON})
      for (const auto& r : backend->records_of(kind)) n += r.texture.find("assets/") != std::string::npos ? 1 : 0;
    return n;
  };
  EXPECT_EQ(pictures(), 0);
  open(5);
  click_hit("tab", 2);
  frames(30);
  // The round portraits fall back to dark discs; the texts, rows and buttons stay usable.
  int discs = 0;
  // The discs are told from other circles by their colour, red 0.1 and blue 0.15. Entry 5 has four
  // related cards, hence four discs.
  for (const auto& r : backend->records_of(eng::DrawKind::CIRCLE))
    if (std::abs(r.color.r - 0.1f) < 1e-3f && std::abs(r.color.b - 0.15f) < 1e-3f) ++discs;
  EXPECT_EQ(discs, 4);
  EXPECT_EQ(pictures(), 0);
  EXPECT_NE(backend->find_text("INCARNER LA LÉGENDE"), nullptr);
  click_hit("goto", 0);
  EXPECT_EQ(atlas()->selected(), 0);
  // The resource root is shared by the whole process, and other tests set it only if it is not set
  // yet, so the real folder has to be put back here.
  eng::res::init(LEG_DEFAULT_RES_DIR);
}
