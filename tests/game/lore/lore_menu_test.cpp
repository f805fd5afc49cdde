// The vector lore screen: its pure geometry (projection, slots, countries, colours, curves),
// then the screen driven as a player drives it, in a headless tree whose draw pass runs on the
// null renderer (so the hit list is real), with an injected clock for the easing and the tour.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_binding.h"
#include "engine/io/resources.h"
#include "engine/render/font.h"
#include "engine/render/text_layout.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/triangulate.h"
#include "game/core/game_settings.h"
#include "game/lore/lore_atlas.h"
#include "game/lore/lore_map.h"
#include "game/lore/lore_menu.h"
#include "tests/engine/gui/gui_fixture.h"
#include "leg_res_dir.h"

using game::LoreData;
using game::LoreMenu;

namespace {

// Longitude goes in x and latitude in y, the order that LoreMenu::project takes. The index is not
// checked, so it must name a row of CHARACTERS.
eng::Vec2 place(int i) {
  const auto& e = LoreData::CHARACTERS[static_cast<std::size_t>(i)];
  return {static_cast<float>(e.lon), static_cast<float>(e.lat)};
}

// Gives the position of the first country with that code, or -1. Most callers cast the result
// straight to an index, so they must pass a code that the list holds.
int country(const std::string& iso, const std::vector<game::MapCountry>& list) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].iso == iso) return static_cast<int>(i);
  return -1;
}

}  // namespace

// At zoom 1 a degree is 9.3 px tall and 0.95 of that wide, and north is up although y grows
// downward. The second case lies 10 degrees east and 10 north of the home camera, so it lands
// 88.35 px right of and 93 px above the map centre at (960, 548).
TEST(LoreMenuGeometry, ProjectionAndItsInverse) {
  struct {
    eng::Vec2 ll;
    float zoom;
    eng::Vec2 cam;
    eng::Vec2 screen;
  } const cases[] = {
      {LoreMenu::CAM0, 1, LoreMenu::CAM0, {960, 548}},
      {{27.5f, 11}, 1, LoreMenu::CAM0, {960 + 10 * 9.3f * 0.95f, 548 - 93}},
      {{7.5f, -9}, 2, LoreMenu::CAM0, {960 - 20 * 9.3f * 0.95f, 548 + 186}},
      {{0, 0}, 5, {0, 0}, {960, 548}},
      {{-17.5f, 31}, 0.9f, {-7.5f, 21}, {960 - 10 * 9.3f * 0.9f * 0.95f, 548 - 10 * 9.3f * 0.9f}},
  };
  for (const auto& c : cases) {
    const eng::Vec2 p = LoreMenu::project(c.ll, c.zoom, c.cam);
    EXPECT_NEAR(p.x, c.screen.x, 1e-3) << c.ll.x << "," << c.ll.y;
    EXPECT_NEAR(p.y, c.screen.y, 1e-3) << c.ll.x << "," << c.ll.y;
    // The inverse starts from the computed point, not the expected one, so its error is measured
    // on its own, in degrees instead of pixels.
    const eng::Vec2 back = LoreMenu::unproject(p, c.zoom, c.cam);
    EXPECT_NEAR(back.x, c.ll.x, 1e-4);
    EXPECT_NEAR(back.y, c.ll.y, 1e-4);
  }
}

// Slots are placed from the projected positions of the 18 entries at the home view. The exact
// offset and pass count are pinned because a change in either would move medallions between slots.
TEST(LoreMenuGeometry, SlotsKeepTheFirstOffsetAndSettleAfterFourPasses) {
  std::vector<eng::Vec2> places;
  for (int i = 0; i < 18; ++i) places.push_back(LoreMenu::project(place(i), 1, LoreMenu::CAM0));
  const LoreMenu::Slots s = LoreMenu::place_slots(places);
  EXPECT_EQ(s.offset_step, 0);
  EXPECT_EQ(s.passes, 4);
  // The ellipse has half-axes of 800 and 392 px about (960, 548), so its left end is x = 960 - 800
  // = 160, and entry 0 lands there.
  EXPECT_NEAR(s.slots[0].x, 160, 1e-3);
  EXPECT_NEAR(s.slots[0].y, 548, 1e-3);
  // Every slot on the ellipse, each a different one of the 18.
  for (std::size_t i = 0; i < s.slots.size(); ++i) {
    // A point on the ellipse makes the sum of the two scaled squares 1. The pairwise distance
    // check below then rules out two entries sharing a slot.
    const eng::Vec2 d = s.slots[i] - LoreMenu::MAP_CENTER;
    EXPECT_NEAR(d.x * d.x / (800.0f * 800) + d.y * d.y / (392.0f * 392), 1, 1e-4);
    for (std::size_t j = 0; j < i; ++j) EXPECT_GT((s.slots[i] - s.slots[j]).length(), 100) << i << " " << j;
  }
  // No places must give no slots. The ellipse cannot be divided among zero entries, so empty input
  // needs its own result.
  EXPECT_TRUE(LoreMenu::place_slots({}).slots.empty());
}

// Checks build_countries against the raw table: same countries in the same order, each ring ready
// to fill, and each entry listed under its country.
TEST(LoreMenuGeometry, CountriesFillEveryRingAndKeepTheirOutlines) {
  const auto countries = LoreMenu::build_countries();
  ASSERT_EQ(countries.size(), game::LoreMap::COUNTRIES.size());
  for (std::size_t i = 0; i < countries.size(); ++i) {
    const auto& c = countries[i];
    // The same index is used on both sides, so build_countries must keep the table's order. Hover
    // picking relies on that order too, since the first country that contains the pointer wins.
    const auto raw = game::LoreMap::rings_of(game::LoreMap::COUNTRIES[i]);
    ASSERT_EQ(c.rings.size(), raw.size());
    for (std::size_t k = 0; k < raw.size(); ++k) {
      // The outline is the table's ring without its closing point, repeats kept.
      EXPECT_EQ(c.rings[k].size() + 1, raw[k].size()) << c.iso;
      // The comparison runs over the shorter, built ring, so it stops just before the raw ring's
      // closing point.
      EXPECT_TRUE(std::equal(c.rings[k].begin(), c.rings[k].end(), raw[k].begin())) << c.iso;
      EXPECT_TRUE(c.fill[k]) << c.iso << " ring " << k << " is filled";
      EXPECT_FALSE(c.tris[k].empty());
    }
  }
  // Entries by country, in table order; the figure without a country is in none.
  EXPECT_EQ(countries[static_cast<std::size_t>(country("MLI", countries))].chars, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(countries[static_cast<std::size_t>(country("CMR", countries))].chars, (std::vector<int>{9, 10}));
  EXPECT_TRUE(countries[static_cast<std::size_t>(country("LSO", countries))].chars.empty());
  int listed = 0;
  for (const auto& c : countries) listed += static_cast<int>(c.chars.size());
  // One less than the 18 entries, because one has an empty country code. A higher sum would mean
  // an entry listed twice, a lower one an entry lost.
  EXPECT_EQ(listed, 17);
}

// add_ring keeps two versions of a ring: the outline as given, less its closing point, and a solid
// copy without repeats that is triangulated. A ring that cannot be triangulated keeps its outline
// but gets no solid points and no triangles.
TEST(LoreMenuGeometry, RepeatedPointsAreFilledFromACopyAndOutlinedAsTheyStand) {
  // In the first case, 7 points lose the closing one, which leaves 6 for the outline, and dropping
  // two repeats leaves 4 solid corners. In the third case the ring has just 3 points, so its
  // closing point is kept and the outline stays at 3.
  struct {
    std::vector<eng::Vec2> ring;
    bool fill;
    std::size_t outline, solid;
  } const cases[] = {
      {{{0, 0}, {2, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}, {0, 0}}, true, 6, 4},  // repeats, closed
      {{{0, 0}, {0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, true, 5, 4},          // a repeat at the start
      {{{0, 0}, {2, 0}, {0, 0}}, false, 3, 0},                                 // too few points to close
      {{{0, 0}, {1, 1}, {1, 1}, {2, 2}}, false, 4, 0},                         // no area
      {{{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 0}}, false, 4, 0},                 // crossing edges
  };
  for (const auto& c : cases) {
    game::MapCountry mc;
    LoreMenu::add_ring(mc, c.ring);
    ASSERT_EQ(mc.rings.size(), 1u);
    EXPECT_EQ(mc.fill[0], c.fill) << c.ring.size();
    EXPECT_EQ(mc.rings[0].size(), c.outline) << "the outline keeps the repeats";
    EXPECT_EQ(mc.solid[0].size(), c.solid);
    // A simple polygon of n corners splits into n - 2 triangles, so 4 corners give 2 triangles, or
    // 6 indices.
    EXPECT_EQ(mc.tris[0].size(), c.fill ? 6u : 0u);
  }
}

// A country with entries is tinted from the dark base toward their colours, and its opacity falls
// as they grow in number: 0.45 + 0.3025 / n. One entry gives 0.7525, two give 0.60125 and three
// about 0.551.
TEST(LoreMenuGeometry, CountryColours) {
  const auto countries = LoreMenu::build_countries();
  const auto& sen = countries[static_cast<std::size_t>(country("SEN", countries))];
  const auto& cmr = countries[static_cast<std::size_t>(country("CMR", countries))];
  const auto& mli = countries[static_cast<std::size_t>(country("MLI", countries))];
  const auto& lso = countries[static_cast<std::size_t>(country("LSO", countries))];
  EXPECT_NEAR(LoreMenu::country_color(sen, -1, false).a, 0.7525, 1e-5);
  EXPECT_NEAR(LoreMenu::country_color(cmr, -1, false).a, 0.60125, 1e-5);
  EXPECT_NEAR(LoreMenu::country_color(mli, -1, false).a, 0.45 + 0.3025 / 3, 1e-5);
  // Senegal's one entry, gold (1, 0.82, 0.32): base + (0.55 × colour − base) × 0.55.
  const eng::Color s = LoreMenu::country_color(sen, -1, false);
  // Worked out for red, 0.55 - 0.17 = 0.38, times 0.55 is 0.209, so the result is 0.379.
  EXPECT_NEAR(s.r, 0.17 + (0.55 - 0.17) * 0.55, 1e-5);
  EXPECT_NEAR(s.b, 0.11 + (0.55 * 0.32 - 0.11) * 0.55, 1e-5);
  // Selected: 0.45 further toward the entry's colour, opacity included; another country's
  // selection changes nothing.
  const eng::Color sel = LoreMenu::country_color(sen, 0, false);
  // Red goes from 0.379 to 0.379 + 0.621 × 0.45, about 0.658, and opacity from 0.7525 to about
  // 0.864.
  EXPECT_NEAR(sel.r, s.r + (1 - s.r) * 0.45, 1e-5);
  EXPECT_NEAR(sel.a, s.a + (1 - s.a) * 0.45, 1e-5);
  EXPECT_EQ(LoreMenu::country_color(sen, 5, false), s);
  // Hovered: lighter, same opacity; a country without entries is the base.
  const eng::Color hov = LoreMenu::country_color(lso, -1, true);
  // Hovering moves the base 18% of the way to white: red 0.17 becomes about 0.319.
  EXPECT_NEAR(hov.r, 0.17 + 0.83 * 0.18, 1e-5);
  EXPECT_EQ(hov.a, 1);
  EXPECT_EQ(LoreMenu::country_color(lso, -1, false), (eng::Color{0.17f, 0.13f, 0.11f, 1}));
}

// The bend is a fraction of the chord's length. With y down, a negative y is above the chord, so
// the sign of the bend picks the side.
TEST(LoreMenuGeometry, CurvesBowBySign) {
  const eng::Vec2 a{0, 0}, b{100, 0};
  EXPECT_EQ(LoreMenu::curve_point(a, b, 0.3f, 0), a);
  EXPECT_EQ(LoreMenu::curve_point(a, b, 0.3f, 1), b);
  EXPECT_LT(LoreMenu::curve_point(a, b, 0.3f, 0.5f).y, 0) << "positive bends a left-to-right curve upward";
  EXPECT_GT(LoreMenu::curve_point(a, b, -0.22f, 0.5f).y, 0);
  // A bend of 0.3 on a 100 px chord puts the control point 30 px off it, and a quadratic curve
  // passes at half that distance in the middle.
  EXPECT_NEAR(LoreMenu::curve_point(a, b, 0.3f, 0.5f).y, -15, 1e-4) << "half the control point's offset";
  // With both ends equal the chord has no direction. The curve must still return the point itself,
  // and a NaN from dividing by zero length would fail this comparison.
  EXPECT_EQ(LoreMenu::curve_point(a, a, 0.3f, 0.5f), a);

}

TEST(LoreMenuGeometry, TourOrdersAndTheYearScale) {
  // The filter's number picks the order. The shorter order for filter 4 takes its four entries in
  // the same sequence as the full tour, not in table order.
  EXPECT_EQ(LoreMenu::tour_order_for(0), (std::vector<int>{13, 4, 2, 1, 3, 6, 7, 0, 5, 8, 9, 10, 11, 12, 14, 15, 16, 17}));
  EXPECT_EQ(LoreMenu::tour_order_for(4), (std::vector<int>{4, 1, 0, 5}));
  struct {
    float x;
    // The scale has two straight parts: 4000 years on the first 142 px, then 910 years on the
    // remaining 1278 px. So 639 px into the second part is its middle, 1000 + 455 = 1455.
    // Positions 14 px outside either end are clamped to the end years.
    double year;
  } const cases[] = {{250, -3000}, {236, -3000}, {250 + 142, 1000}, {1670, 1910}, {1684, 1910}, {250 + 142 + 639, 1455}};
  for (const auto& c : cases) EXPECT_NEAR(LoreMenu::year_at(c.x), c.year, 1e-3) << c.x;
  EXPECT_NEAR(LoreMenu::year_x(1000), 392, 1e-3);
  EXPECT_NEAR(LoreMenu::year_x(1910), 1670, 1e-3);
}

namespace {

// Runs the lore screen in a real scene tree with a null renderer and a null audio device. Drawing
// still fills the hit list, so tests can press buttons by name, and sounds can be checked without
// any output.
struct LoreMenuTest : ::testing::Test {
  std::unique_ptr<eng::Audio> audio;
  std::shared_ptr<eng::NullRenderBackend> backend;
  std::unique_ptr<eng::Renderer> renderer;
  std::unique_ptr<eng::SceneTree> tree;

  void SetUp() override {
    // The registry outlives a single test, so the stub is added once. It gives the back action a
    // menu scene to go to without loading a real one.
    if (!eng::SceneRegistry::has(game::LoreAtlas::MENU_SCENE))
      eng::SceneRegistry::add(game::LoreAtlas::MENU_SCENE, [] { return std::make_unique<eng::Node>("Stub"); });
    game::LoreAtlas::register_scene();
    LoreMenu::register_scene();
    if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
    // Settings are shared by the whole process, so they are reset to keep one test from affecting
    // the next.
    game::GameSettings::reset();
    audio = std::make_unique<eng::Audio>(eng::Audio::Device::NULL_DEVICE);
    backend = std::make_shared<eng::NullRenderBackend>();
    renderer = std::make_unique<eng::Renderer>(backend);
    tree = std::make_unique<eng::SceneTree>();
    eng::Gui::install(*tree);
    // The renderer must be attached before the first frames run. Without a draw pass the hit list
    // would stay empty and click_hit would find nothing.
    renderer->attach(*tree);
    ASSERT_TRUE(tree->change_scene(LoreMenu::PATH));
    frames(2);  // the change, then a first draw
  }
  void TearDown() override {
    // The tree goes first, because its nodes and draw pass may still use the renderer and the
    // audio device.
    tree.reset();
    renderer.reset();
    audio.reset();
  }
  // Null once another scene is current, for example after the back action. The helpers below use
  // the result unchecked, so they may run only while the lore screen is open.
  LoreMenu* menu() const { return dynamic_cast<LoreMenu*>(tree->current_scene()); }
  void frames(int n) { tree->step_frames(n); }
  // Waits draw only their last frame (the hit list is that frame's), which keeps them quick
  // under the sanitizers.
  void quiet(int n, double dt) {
    // For n = 40, 39 frames run hidden and the last one is drawn. With n = 0 nothing runs and the
    // hit list stays as it was.
    menu()->hide();
    for (int i = 1; i < n; ++i) tree->frame(dt);
    menu()->show();
    if (n > 0) tree->frame(dt);
  }
  // Steps of a sixtieth of a second, for the tests that count frames, such as the tour.
  void quiet_frames(int n) { quiet(n, 1.0 / 60); }
  // Easing toward a fixed target composes exactly, so long waits take tenth-second frames.
  void seconds(double s) { quiet(static_cast<int>(std::lround(s * 10)), 0.1); }
  // Sends the press and the release, then runs one frame, so that a scene change takes effect and
  // the hit list is redrawn before the test looks.
  void key(int sc) {
    eng::InputEvent e = gui_test::key(sc);
    tree->dispatch_input(e);
    eng::InputEvent up = gui_test::key(sc, false);
    tree->dispatch_input(up);
    frames(1);
  }
  // The event is taken by value so that temporaries can be passed on to dispatch_input. No frame
  // runs here, so checks right after it see the effect of the input alone, before any easing.
  void send(eng::InputEvent e) { tree->dispatch_input(e); }
  // The pointer is moved first so that hovering is up to date at the press, as with a real mouse.
  // The frame afterwards redraws the hit list for the next lookup.
  void click(eng::Vec2 p) {
    send(gui_test::mouse_motion(p.x, p.y));
    send(gui_test::mouse_button(p.x, p.y, true));
    send(gui_test::mouse_button(p.x, p.y, false));
    frames(1);
  }
  // Where a map point lies now.
  eng::Vec2 at(eng::Vec2 ll) const { return LoreMenu::project(ll, menu()->zoom(), menu()->cam()); }
  // Searches the hit list of the last drawn frame. The pointer goes stale when a later frame
  // rebuilds the list, so use it at once. The payload tells apart hits that share an id, such as
  // the five filters or the jump buttons.
  const LoreMenu::Hit* hit(const std::string& id, int payload = 0) const {
    for (const auto& h : menu()->hits())
      if (h.id == id && h.payload == payload) return &h;
    return nullptr;
  }
  // A failed assertion here leaves this helper but not the calling test, so the caller's next
  // checks still run and may fail as a result.
  void click_hit(const std::string& id, int payload = 0) {
    const LoreMenu::Hit* h = hit(id, payload);
    ASSERT_NE(h, nullptr) << id << " " << payload;
    click(h->rect.center());
  }
};

}  // namespace

TEST_F(LoreMenuTest, OpensAtHomeWithEveryMedallionOnItsSlot) {
  EXPECT_EQ(menu()->sel(), -1);
  EXPECT_EQ(menu()->zoom(), 1);
  EXPECT_EQ(menu()->cam(), LoreMenu::CAM0);
  EXPECT_NEAR(menu()->year(), 1400, 1e-9);
  ASSERT_EQ(menu()->medallions().size(), 18u);
  EXPECT_NEAR(menu()->medallions()[0].pos.x, 160, 1e-3);
  EXPECT_NEAR(menu()->medallions()[0].pos.y, 548, 1e-3);
  for (const auto& m : menu()->medallions()) EXPECT_TRUE(m.tex) << m.d->id << " has a portrait";
  const char* ids[] = {"back", "filter", "filter", "filter", "filter", "filter", "tour", "time", "links",
                       "zoom_in", "zoom_out", "reset"};
  // The size is checked with ASSERT so that the loop below cannot index past the list. Comparing
  // by position pins the order as well as the set of buttons.
  ASSERT_EQ(menu()->hits().size(), std::size(ids)) << "no panel buttons while nothing is selected";
  for (std::size_t i = 0; i < std::size(ids); ++i) EXPECT_EQ(menu()->hits()[i].id, ids[i]);
  EXPECT_EQ(menu()->hits()[0].rect, (eng::Rect2{24, 14, 200, 64}));
  EXPECT_EQ(hit("tour")->rect, (eng::Rect2{1706, 22, 190, 50}));
  EXPECT_EQ(hit("links")->rect, (eng::Rect2{1446, 22, 120, 50}));
}

TEST_F(LoreMenuTest, ASelectionSettlesLeftOfThePanelWhereverItsPlace) {
  for (int i : {0, 6, 13, 16}) {
    // Stepping right wraps around 18 entries, so 20 steps are enough to reach any of them, and the
    // bound ends the loop if stepping fails.
    for (int step = 0; step < 20 && menu()->sel() != i; ++step) key(SDL_SCANCODE_RIGHT);
    ASSERT_EQ(menu()->sel(), i);
    EXPECT_EQ(menu()->last_sound(), "confirm");
    // Four seconds let the camera, panel and medallion ease to within the tolerances below.
    seconds(4);
    const eng::Vec2 p = at(place(i));
    EXPECT_NEAR(p.x, 630, 0.5) << i;
    EXPECT_NEAR(p.y, 544, 0.5) << i;
    EXPECT_NEAR(menu()->panel(), 1, 1e-3);
    const auto& m = menu()->medallions()[static_cast<std::size_t>(i)];
    // The middle of the panel: 1255 + 625 / 2 = 1567.5. The selected medallion leaves its slot on
    // the ellipse and moves there at double size.
    EXPECT_NEAR(m.pos.x, 1567.5, 0.5);
    EXPECT_NEAR(m.scale, 2, 1e-3);
    for (const auto& o : menu()->medallions())
      if (o.idx != i) {
        // The limit is 0.55, with a little room for easing that has not quite ended.
        EXPECT_LE(o.alpha, 0.551f);
      }
  }
  EXPECT_NE(hit("prev"), nullptr);
}

// Escape undoes one layer at a time: first the tour, then the selection, and with neither left it
// goes to the menu.
TEST_F(LoreMenuTest, KeysCancelAcceptAndStep) {
  key(SDL_SCANCODE_LEFT);
  EXPECT_EQ(menu()->sel(), 17) << "nothing selected: left takes the last visible";
  key(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(menu()->sel(), 0) << "wraps";
  key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(menu()->sel(), 0) << "accept does nothing with a selection";
  key(SDL_SCANCODE_V);
  ASSERT_TRUE(menu()->tour());
  key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(menu()->tour());
  EXPECT_EQ(menu()->sel(), 13) << "the tour's stop stays selected";
  key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(menu()->sel(), -1);
  EXPECT_EQ(menu()->last_sound(), "back");
  // Clearing the selection with Escape sends the camera home. The targets are checked because the
  // view itself is still easing.
  EXPECT_EQ(menu()->zoom_target(), 1);
  EXPECT_EQ(menu()->cam_target(), LoreMenu::CAM0);
  key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(menu()->sel(), 0) << "accept takes the first visible";
  key(SDL_SCANCODE_ESCAPE);
  // Entry 0 is selected again at this point, so the first Escape clears it and this second one
  // leaves the screen.
  key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(tree->current_scene_path(), LoreMenu::MENU_SCENE);
}

TEST_F(LoreMenuTest, LetterAndSignKeys) {
  key(SDL_SCANCODE_L);
  EXPECT_TRUE(menu()->links_on());
  EXPECT_EQ(menu()->last_sound(), "move");
  key(SDL_SCANCODE_T);
  EXPECT_TRUE(menu()->time_on());
  struct {
    int sc;
    float zoom;
  } const zooms[] = {{SDL_SCANCODE_EQUALS, 1.25f}, {SDL_SCANCODE_KP_PLUS, 1.5625f}, {SDL_SCANCODE_MINUS, 1.25f},
                     {SDL_SCANCODE_KP_MINUS, 1.0f}};
  // Each key step multiplies or divides the zoom by 1.25: 1, 1.25, 1.5625, then back. The zoom
  // buttons and the wheel use other factors.
  for (const auto& z : zooms) {
    key(z.sc);
    EXPECT_NEAR(menu()->zoom_target(), z.zoom, 1e-4) << z.sc;
    EXPECT_NEAR(menu()->cam().x, LoreMenu::CAM0.x, 1e-3) << "about the map centre";
  }
  // Held keys do not repeat.
  eng::InputEvent echo = gui_test::key(SDL_SCANCODE_L);
  // Links are already on, so a repeat treated as a new press would switch them off again.
  echo.repeat = true;
  tree->dispatch_input(echo);
  EXPECT_TRUE(menu()->links_on());
}

TEST_F(LoreMenuTest, ZoomDropsTheSelectionOnlyBelowOnePointSix) {
  key(SDL_SCANCODE_RETURN);
  seconds(3);
  ASSERT_EQ(menu()->sel(), 0);
  click_hit("zoom_in");
  EXPECT_EQ(menu()->sel(), 0) << "zooming in never drops";
  for (int i = 0; i < 10; ++i) click_hit("zoom_in");
  // Eleven steps of 1.3 from any zoom the screen allows would pass 5, so this is the upper limit.
  EXPECT_FLOAT_EQ(menu()->zoom(), 5.0f);
  const eng::Vec2 cam = menu()->cam();
  click_hit("zoom_in");
  // A step at the limit must not move the camera either. Shifting it for a zoom that does not
  // happen would make the map creep with each press.
  EXPECT_NEAR(menu()->cam().x, cam.x, 1e-4) << "at 5 the view stays";
  EXPECT_NEAR(menu()->cam().y, cam.y, 1e-4);
  for (int i = 0; i < 5; ++i) click_hit("zoom_out");  // 5 × 0.77^5 ≈ 1.35
  // The steps give 3.85, 2.96, 2.28, 1.76 and 1.35. The fourth is still above 1.6 and the fifth is
  // below it, so the selection goes at the last click.
  EXPECT_EQ(menu()->sel(), -1);
  EXPECT_EQ(menu()->last_sound(), "confirm") << "dropped silently";
  EXPECT_NEAR(menu()->zoom_target(), 5 * std::pow(0.77f, 5), 1e-4) << "the camera stays where the zoom put it";
  // Target and camera agree, so nothing pulls the view home afterwards, unlike clearing with
  // Escape.
  EXPECT_EQ(menu()->cam_target(), menu()->cam());
  // The wheel zooms about the pointer: the map point under it stays there.
  const eng::Vec2 p{700, 400};
  const eng::Vec2 under = LoreMenu::unproject(p, menu()->zoom(), menu()->cam());
  send(gui_test::wheel(p.x, p.y, 1));
  // No frame has run since the wheel event, so the wheel sets the zoom itself and not just its
  // target.
  EXPECT_NEAR(menu()->zoom(), 5 * std::pow(0.77f, 5) * 1.18f, 1e-4);
  const eng::Vec2 now = at(under);
  EXPECT_NEAR(now.x, p.x, 1e-2);
  EXPECT_NEAR(now.y, p.y, 1e-2);
  for (int i = 0; i < 30; ++i) send(gui_test::wheel(p.x, p.y, -1));
  // The lower limit is a little below the home zoom of 1.
  EXPECT_FLOAT_EQ(menu()->zoom(), 0.9f);
}

TEST_F(LoreMenuTest, CountriesUnderThePointer) {
  seconds(1);
  const auto& list = menu()->countries();
  // Lesotho lies inside South Africa's ring, which comes first.
  send(gui_test::mouse_motion(at({28.25f, -29.6f}).x, at({28.25f, -29.6f}).y));
  // In the table ZAF stands just before LSO, and the first ring that contains the pointer is
  // taken.
  ASSERT_EQ(menu()->hover_country(), country("ZAF", list));
  EXPECT_EQ(menu()->tooltip_lines(), (std::vector<std::string>{"Afrique du Sud", "Origine de : BORULO"}));
  click(at({28.25f, -29.6f}));
  EXPECT_EQ(menu()->sel(), 7);
  click_hit("reset");
  seconds(3);
  // Cameroon's two entries alternate; Mali's three cycle in table order.
  const eng::Vec2 cmr{12.5f, 5.5f}, mli{-2.0f, 17.0f};
  // Another click on the same country takes its next entry and wraps after the last.
  for (int want : {9, 10, 9}) {
    click(at(cmr));
    EXPECT_EQ(menu()->sel(), want);
    // Selecting moves the camera. The wait lets it settle so that the next at() gives a position
    // that still holds when the click arrives.
    seconds(2);
  }
  click_hit("reset");
  seconds(3);
  for (int want : {1, 2, 3, 1}) {
    click(at(mli));
    EXPECT_EQ(menu()->sel(), want);
    seconds(2);
  }
  // A country without entries clears the selection; over the panel nothing is hovered.
  seconds(3);
  // This point lies right of x = 1255, under the open panel, which hides the map from the pointer.
  send(gui_test::mouse_motion(1500, 600));
  EXPECT_EQ(menu()->hover_country(), -1);
  EXPECT_TRUE(menu()->tooltip_lines().empty());
  const eng::Vec2 dza = at({3.0f, 28.0f});
  send(gui_test::mouse_motion(dza.x, dza.y));
  // With no entries the tooltip is just the country's name, without the line of origins.
  EXPECT_EQ(menu()->tooltip_lines(), (std::vector<std::string>{"Algérie"}));
  click(dza);
  EXPECT_EQ(menu()->sel(), -1);
  EXPECT_EQ(menu()->last_sound(), "back");
}

TEST_F(LoreMenuTest, MedallionsHoverAndClick) {
  seconds(1);
  // Copied before anything is selected. Medallion 1 is still found at this position later, because
  // unselected medallions stay in their screen slots while the map moves beneath them.
  const eng::Vec2 m0 = menu()->medallions()[0].pos, m1 = menu()->medallions()[1].pos;
  send(gui_test::mouse_motion(m0.x + 40, m0.y));
  EXPECT_EQ(menu()->hover(), 0);
  EXPECT_EQ(menu()->last_sound(), "move");
  click(m0);
  EXPECT_EQ(menu()->sel(), 0);
  EXPECT_EQ(menu()->last_sound(), "confirm");
  seconds(2);
  // The position is read again because the selected medallion has moved to the panel since the
  // last click.
  click(menu()->medallions()[0].pos + eng::Vec2{10, 0});
  EXPECT_EQ(menu()->last_sound(), "confirm") << "the selected medallion's click does nothing";
  // From a medallion to the empty map: no sound; onto another medallion: "move".
  send(gui_test::mouse_motion(1240, 1000));
  EXPECT_EQ(menu()->hover(), -1);
  EXPECT_EQ(menu()->last_sound(), "confirm");
  send(gui_test::mouse_motion(m1.x, m1.y));
  EXPECT_EQ(menu()->hover(), 1);
  EXPECT_EQ(menu()->last_sound(), "move");
  // The entry without a country only selects through its medallion.
  seconds(2);
  // Looked up by id, so the test does not depend on the entry's place in the table.
  const int mw = LoreData::index_of("mamiwata");
  ASSERT_STREQ(LoreData::CHARACTERS[static_cast<std::size_t>(mw)].iso, "");
  click(menu()->medallions()[static_cast<std::size_t>(mw)].pos);
  EXPECT_EQ(menu()->sel(), mw);
  for (const auto& c : menu()->countries()) EXPECT_EQ(std::count(c.chars.begin(), c.chars.end(), mw), 0);
}

TEST_F(LoreMenuTest, DragsPanAtOnceAndShortMovesAreClicks) {
  seconds(1);
  // A press on a button never drags.
  const eng::Vec2 b = hit("zoom_in")->rect.center();
  send(gui_test::mouse_button(b.x, b.y, true));
  send(gui_test::mouse_motion(b.x + 200, b.y + 200));
  send(gui_test::mouse_button(b.x + 200, b.y + 200, false));
  // The press and release on the button still count as one zoom step of 1.3, and the 200 px
  // between them pan nothing.
  EXPECT_NEAR(menu()->zoom(), 1.3, 1e-5);
  const eng::Vec2 cam = menu()->cam();
  // A press that moves 8 px or less and comes up is a click where it comes up.
  const eng::Vec2 dza = at({3.0f, 28.0f});
  const eng::Vec2 sen = at({-14.5f, 14.5f});
  send(gui_test::mouse_button(dza.x, dza.y, true));
  // The move is √(6² + 5²), about 7.8 px, just inside the limit.
  send(gui_test::mouse_motion(dza.x + 6, dza.y + 5));
  // The release is over another country than the press. Algeria has no entries, so using the press
  // position would leave nothing selected.
  send(gui_test::mouse_button(sen.x, sen.y, false));
  EXPECT_EQ(menu()->sel(), 0) << "clicked Senegal";
  // Selecting sets camera targets only, and no frame has run to ease toward them.
  EXPECT_EQ(menu()->cam(), cam);
  // Beyond 8 px the camera follows the pointer, without easing.
  const eng::Vec2 cam2 = menu()->cam();
  send(gui_test::mouse_button(900, 700, true));
  send(gui_test::mouse_motion(960, 730));
  const float z = menu()->zoom();
  // The camera moves against the drag: 60 px right at zoom 1.3 shifts it about 5.2 degrees west,
  // and 30 px down about 2.5 degrees north.
  EXPECT_NEAR(menu()->cam().x, cam2.x - 60 / (9.3f * z * 0.95f), 1e-3);
  EXPECT_NEAR(menu()->cam().y, cam2.y + 30 / (9.3f * z), 1e-3);
  // The drag must replace the target left by selecting Senegal, or the next frames would pull the
  // map away from the pointer.
  EXPECT_EQ(menu()->cam_target(), menu()->cam());
  send(gui_test::mouse_button(960, 730, false));
  EXPECT_EQ(menu()->sel(), 0) << "a drag is no click";
}

TEST_F(LoreMenuTest, FiltersDimAndMayClearTheSelection) {
  click_hit("filter", 4);
  // The indices are in table order. Left, right and accept step through this list, while the tour
  // uses its own order.
  EXPECT_EQ(menu()->visible(), (std::vector<int>{0, 1, 4, 5}));
  seconds(2);
  EXPECT_NEAR(menu()->medallions()[2].alpha, 0.16, 1e-3) << "Pelunari's key is not playable";
  EXPECT_NEAR(menu()->medallions()[1].alpha, 1, 1e-3);
  // A country click still selects a dimmed entry; a filter that it fails clears it.
  click(at({-2.0f, 17.0f}));
  click(at({-2.0f, 17.0f}));
  // The first click took entry 1 and the second entry 2, which filter 4 leaves out: country clicks
  // cycle through a country's entries whatever the filter.
  ASSERT_EQ(menu()->sel(), 2);
  click_hit("filter", 1);
  EXPECT_EQ(menu()->sel(), 2) << "Pelunari is historical";
  click_hit("filter", 3);
  EXPECT_EQ(menu()->sel(), -1);
  EXPECT_EQ(menu()->last_sound(), "back");
}

TEST_F(LoreMenuTest, PanelButtonsAndLinks) {
  key(SDL_SCANCODE_RETURN);  // entry 0, linked to entry 5
  seconds(2);
  // The payload of a jump button is the index of the entry it leads to.
  ASSERT_NE(hit("jump", 5), nullptr);
  ASSERT_FALSE(menu()->voice_playing());
  click_hit("voice");
  EXPECT_TRUE(menu()->voice_playing()) << "the name call of the generated voices";
  // The button starts 150 px left of the panel's right edge at 1880. The half pixel allows for the
  // end of the panel's slide.
  EXPECT_NEAR(hit("close")->rect.x, 1255 + 625 - 150, 0.5);
  click_hit("next");
  EXPECT_EQ(menu()->sel(), 1);
  click_hit("prev");
  EXPECT_EQ(menu()->sel(), 0);
  click_hit("jump", 5);
  EXPECT_EQ(menu()->sel(), 5);
  seconds(2);
  click_hit("close");
  EXPECT_EQ(menu()->sel(), -1);
  frames(2);
  EXPECT_NE(hit("prev"), nullptr) << "the panel's buttons live while it slides out";
  seconds(2);
  EXPECT_EQ(hit("prev"), nullptr);
  // Entry 16 has no voice: its name-call button is not in the hit list.
  for (int i = 0; i < 17; ++i) key(SDL_SCANCODE_LEFT);
  // From no selection, the first press takes entry 17 and the other 16 step down to 1.
  ASSERT_EQ(menu()->sel(), 1);
  while (menu()->sel() != 16) key(SDL_SCANCODE_RIGHT);
  seconds(1);
  EXPECT_EQ(hit("voice"), nullptr);
  EXPECT_NE(hit("close"), nullptr);
  click_hit("reset");
  EXPECT_EQ(menu()->sel(), -1);
  EXPECT_EQ(menu()->zoom_target(), 1);
}

// A stop lasts 9 s, or 540 frames at 60 per second. The counts include the single frame that each
// click_hit runs, and leave a frame of room on either side for rounding in the summed time.
TEST_F(LoreMenuTest, TheTourVisitsEveryStopNineSecondsEach) {
  click_hit("tour");  // one frame
  ASSERT_TRUE(menu()->tour());
  EXPECT_EQ(menu()->sel(), 13);
  // 1 + 538 = 539 frames, just short of the change. Two more make 541, just past it.
  quiet_frames(538);
  EXPECT_EQ(menu()->sel(), 13);
  quiet_frames(2);
  EXPECT_EQ(menu()->sel(), 4);
  EXPECT_EQ(menu()->tour_i(), 1);
  // FERMER hides the panel; the tour goes on and takes its next stop 9 s after this one began.
  quiet_frames(60);
  click_hit("close");
  EXPECT_TRUE(menu()->tour());
  // Closing does not restart the stop's clock: 60 + 1 + 180 + 300 = 541 frames after the last
  // check, the next stop has come.
  quiet_frames(180);
  EXPECT_LT(menu()->panel(), 0.02f);
  EXPECT_EQ(menu()->sel(), -1);
  quiet_frames(300);
  EXPECT_EQ(menu()->sel(), 2);
  // To the end, undrawn to keep the test quick: 18 stops, 162 s, the selection cleared.
  menu()->hide();
  // Counts every frame since the tour began, so the total can be compared with the full length.
  // The cap of 12000 ends the loop if the tour never stops.
  int total = 1 + 538 + 2 + 60 + 1 + 180 + 300, last = -1;
  while (menu()->tour() && total < 12000) {
    last = menu()->sel();
    frames(1);
    ++total;
  }
  menu()->show();
  EXPECT_EQ(last, 17);
  EXPECT_GE(total, 162 * 60 - 1);
  // 162 s are 9720 frames. Each of the 18 stops may run one frame over, when its summed time falls
  // just short of 9 s.
  EXPECT_LE(total, 162 * 60 + 18);
  EXPECT_EQ(menu()->sel(), -1);
  EXPECT_EQ(menu()->last_sound(), "back");
  // A player's selection stops it; so does its button, keeping the stop.
  frames(1);
  click_hit("filter", 4);
  key(SDL_SCANCODE_V);
  EXPECT_EQ(menu()->tour_order(), (std::vector<int>{4, 1, 0, 5}));
  key(SDL_SCANCODE_RIGHT);
  EXPECT_FALSE(menu()->tour());
  // Right goes from 4 to 5, the next in the visible list {0, 1, 4, 5}. The tour's own order would
  // have gone to 1.
  EXPECT_EQ(menu()->sel(), 5);
  click_hit("tour");
  EXPECT_TRUE(menu()->tour());
  // Starting again begins at the first stop of the filter's order, not at the current selection.
  EXPECT_EQ(menu()->sel(), 4);
  frames(1);
  click_hit("tour");
  EXPECT_FALSE(menu()->tour());
  EXPECT_EQ(menu()->sel(), 4);
  EXPECT_EQ(menu()->last_sound(), "confirm");
}

TEST_F(LoreMenuTest, TheTimelineDimsByYearAndNamesNearEvents) {
  key(SDL_SCANCODE_T);
  seconds(2);
  // At 1400 each entry with a starting year is dimmed to 0.3, while those without one keep full
  // opacity whatever the year.
  for (const auto& m : menu()->medallions())
    EXPECT_NEAR(m.alpha, m.d->from ? 0.3 : 1.0, 1e-3) << m.d->id << " at 1400";
  EXPECT_EQ(menu()->event_caption(), "");
  click(menu()->medallions()[1].pos);
  // Selecting an entry also moves the timeline to its year. The caption then names the event of
  // 1235, one year away, because near events count as well as exact ones.
  EXPECT_NEAR(menu()->year(), 1236, 1e-9);
  EXPECT_EQ(menu()->event_caption(), "1235 · " + std::string(LoreData::EVENTS[0].caption));
  // The strip takes a press 14 px outside itself, and the drag follows the pointer.
  send(gui_test::mouse_button(236, 971, true));
  EXPECT_NEAR(menu()->year(), -3000, 1e-9);
  EXPECT_EQ(LoreData::year_label(menu()->year()), "3000 av. J.-C.");
  // Once grabbed, the strip follows the pointer beyond its end at 1670, clamped to the last year.
  send(gui_test::mouse_motion(1800, 1000));
  EXPECT_NEAR(menu()->year(), 1910, 1e-9);
  send(gui_test::mouse_button(1800, 1000, false));
  EXPECT_EQ(menu()->sel(), 1) << "the strip is no map click";
  // After the release, pointer movement must no longer change the year.
  send(gui_test::mouse_motion(700, 700));
  EXPECT_NEAR(menu()->year(), 1910, 1e-9);
  // Hidden, the strip takes no press.
  key(SDL_SCANCODE_T);
  click({236, 971});
  EXPECT_NEAR(menu()->year(), 1910, 1e-9);
}

// Lays out each entry's panel text with the real font, as line breaks and widths depend on its
// glyphs. New or longer texts in the data are covered without touching the test.
TEST(LoreMenuPanel, EveryFactOfEveryEntryFitsInThePanelWithTheRealFont) {
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  const eng::FontPtr font = eng::default_font();
  ASSERT_NE(font, nullptr);
  for (std::size_t i = 0; i < LoreData::CHARACTERS.size(); ++i) {
    const auto& e = LoreData::CHARACTERS[i];
    // Both layouts are tried for each entry, whether or not it has links in the data.
    for (bool linked : {false, true}) {
      const LoreMenu::PanelText pt = LoreMenu::panel_text(e, LoreMenu::PANEL_RECT, linked, true);
      const eng::Rect2 p = LoreMenu::PANEL_RECT;
      EXPECT_TRUE(pt.fits) << e.id << " " << linked;
      // Comparing the counts catches a layout that fits by dropping facts. It is fatal because the
      // last fact is read below.
      ASSERT_EQ(pt.facts.size(), std::size(e.facts)) << e.id << " " << linked << ": a fact is left out";
      // The panel is 625 px wide, so the name and story lines have 569 px and the fact lines below
      // 541.
      EXPECT_LE(eng::measure_text_width(*font, e.name, pt.name_size), p.w - 56) << e.id;
      for (const auto& chip : pt.chips) EXPECT_LE(chip.box.right(), p.right() - 22) << e.id << " " << chip.text;
      for (const std::string& line : pt.story)
        EXPECT_LE(eng::measure_text_width(*font, line, pt.story_size), p.w - 56) << e.id << " " << line;
      // The story may shrink to make room, but not below three quarters of its size of 23, or
      // 17.25.
      EXPECT_GE(pt.story_size, 23 * 0.75f);
      const LoreMenu::PanelText::Fact& last = pt.facts.back();
      // The bottom of the last fact is its top plus one step per line plus 8 px, and it must stay
      // above the floor that the layout reports.
      EXPECT_LE(last.top + pt.fact_step * static_cast<float>(last.lines.size()) + 8, pt.floor) << e.id;
      for (const auto& f : pt.facts)
        for (const std::string& line : f.lines)
          EXPECT_LE(eng::measure_text_width(*font, line, pt.fact_size), p.w - 84) << e.id << " " << line;
    }
  }
}

TEST(LoreMenuPanel, TheTimelinesWordsMeetNeitherEachOtherNorThePanel) {
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  ASSERT_NE(eng::default_font(), nullptr);
  // A box of zero width stands for text that is not shown and meets nothing. Boxes that just touch
  // do not count as meeting.
  auto meet = [](const eng::Rect2& a, const eng::Rect2& b) {
    return a.w > 0 && b.w > 0 && a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
  };
  // The empty caption stands for a year with no event near it, the case in which the hint may be
  // shown.
  std::vector<std::string> captions = {""};
  for (const auto& ev : LoreData::EVENTS) captions.push_back(std::to_string(ev.year) + " · " + ev.caption);
  const eng::Rect2 panel = LoreMenu::PANEL_RECT;
  for (const std::string& caption : captions)
    for (double year : {-3000.0, 1400.0, 1750.0, 1880.0, 1910.0})
      for (bool shown : {false, true}) {
        const float x = LoreMenu::year_x(year);
        // The text may use the width up to the panel's left edge when it is shown, or the full
        // 1920 px when it is not. The hint is allowed only without the panel.
        const LoreMenu::TimeText t = LoreMenu::time_text(caption, LoreData::year_label(year), x,
                                                         shown ? panel.x : 1920.0f, !shown);
        const std::string at = caption + " @" + std::to_string(year) + (shown ? " panel" : "");
        EXPECT_FALSE(meet(t.caption_box, t.year_box)) << at;
        EXPECT_FALSE(meet(t.hint_box, t.year_box)) << at;
        // The hint and a caption are never shown together, so their two boxes need no check
        // against each other.
        EXPECT_FALSE(t.hint && !caption.empty()) << at;
        for (const eng::Rect2& b : {t.caption_box, t.year_box, t.hint_box}) {
          if (shown) { EXPECT_FALSE(meet(b, panel)) << at; }
          if (b.w > 0) { EXPECT_TRUE(b.x >= 0 && b.right() <= 1920) << at; }
        }
      }
}

TEST_F(LoreMenuTest, TheAtlasOpensTheScreenByEveryDeviceAndItsBackGoesToTheMainMenu) {
  enum class Way { MOUSE, TOUCH, KEY, PAD };
  for (Way way : {Way::MOUSE, Way::TOUCH, Way::KEY, Way::PAD}) {
    const int w = static_cast<int>(way);
    // Each round starts from a new atlas, since the one before ended in the main menu.
    ASSERT_TRUE(tree->change_scene(game::LoreAtlas::PATH));
    frames(60);
    auto* atlas = dynamic_cast<game::LoreAtlas*>(tree->current_scene());
    ASSERT_NE(atlas, nullptr);
    const game::LoreAtlas::Hit* entry = nullptr;
    for (const auto& h : atlas->hits())
      if (h.id == "vector") entry = &h;
    ASSERT_NE(entry, nullptr);
    // The atlas keeps its hit boxes in its own units, so the centre is scaled by S to get the
    // screen position that input events carry.
    const eng::Vec2 p = entry->rect.center() * game::LoreAtlas::S;
    if (way == Way::MOUSE) {
      send(gui_test::mouse_button(p.x, p.y, true));
      send(gui_test::mouse_button(p.x, p.y, false));
    } else if (way == Way::TOUCH) {
      send(gui_test::touch(p.x, p.y, true));
      send(gui_test::touch(p.x, p.y, false));
    } else if (way == Way::KEY) {
      send(gui_test::key(SDL_SCANCODE_F));
    } else {
      eng::InputEvent b;
      b.type = eng::InputEvent::Type::JOY_BUTTON;
      b.button = static_cast<int>(eng::PadButton::Y);
      b.pressed = true;
      send(b);
    }
    // The scene change takes effect in this frame. The second frame below draws the new screen, so
    // that its back button is in the hit list.
    frames(1);
    ASSERT_EQ(tree->current_scene_path(), LoreMenu::PATH) << w;
    frames(1);
    if (way == Way::MOUSE) {
      click_hit("back");
    } else if (way == Way::TOUCH) {
      const eng::Vec2 b = hit("back")->rect.center();
      send(gui_test::touch(b.x, b.y, true));
      send(gui_test::touch(b.x, b.y, false));
      frames(1);
    } else {
      // One Escape is enough, because nothing is selected and no tour runs on a newly opened
      // screen.
      key(SDL_SCANCODE_ESCAPE);
    }
    EXPECT_EQ(tree->current_scene_path(), "scenes/main_menu") << w;
  }
}

TEST_F(LoreMenuTest, FingersSelectPressButtonsAndDragOneAtATime) {
  seconds(1);
  const eng::Vec2 m0 = menu()->medallions()[0].pos;
  send(gui_test::touch(m0.x, m0.y, true));
  send(gui_test::touch(m0.x, m0.y, false));
  frames(1);
  EXPECT_EQ(menu()->sel(), 0) << "a tap on a medallion selects it";
  const eng::Vec2 z = hit("zoom_in")->rect.center();
  // The target is read, not the current zoom, which is still easing after the selection.
  const float before = menu()->zoom_target();
  send(gui_test::touch(z.x, z.y, true, 1));
  send(gui_test::touch(z.x, z.y, false, 1));
  EXPECT_NEAR(menu()->zoom_target(), before * 1.3f, 1e-4) << "a tap on a button runs it";
  // A finger drags the map; a second finger meanwhile changes nothing.
  const eng::Vec2 cam = menu()->cam();
  send(gui_test::touch(900, 700, true, 0));
  send(gui_test::touch_drag(960, 730, 0));
  const float zoom = menu()->zoom();
  EXPECT_NEAR(menu()->cam().x, cam.x - 60 / (9.3f * zoom * 0.95f), 1e-3);
  const eng::Vec2 dragged = menu()->cam();
  // The second finger moves 200 px, far beyond the drag limit, so it would pan the map if it were
  // followed.
  send(gui_test::touch(300, 300, true, 1));
  send(gui_test::touch_drag(100, 100, 1));
  send(gui_test::touch(100, 100, false, 1));
  EXPECT_EQ(menu()->cam(), dragged);
  // Lifting the first finger ends the drag. If it counted as a tap, it would act on whatever lies
  // at the release point.
  send(gui_test::touch(960, 730, false, 0));
  EXPECT_EQ(menu()->sel(), 0) << "a drag is no tap";
}
