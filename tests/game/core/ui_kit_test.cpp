/*
 * Builds the settings rows and buttons, works them as a player would, and compares the widget's
 * text with the stored preference, the changed signal and the file. Rows read their setting
 * through Pref when they are made and write back only when worked, so tests clear the recorded
 * keys after their own set_value calls. The UiDeco tests need no tree: the geometry functions
 * return source and destination pieces that are checked by number, and drawing goes to a painter
 * that records its calls. UiDeco's image loader is process-wide, so a test that replaces it sets
 * it back to null.
 */
#include "game/core/ui_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/gui/container.h"
#include "engine/gui/gui.h"
#include "engine/gui/recording_painter.h"
#include "engine/io/file_util.h"
#include "game/core/settings.h"
#include "game/core/ui_deco.h"
#include "tests/game/core/temp_dir.h"

using game::ChoiceRow;
using game::Pref;
using game::PrefValue;
using game::UiDeco;
using game::UiKit;

namespace {

// data comes first so that the folder exists before Settings looks for its file and is removed
// only after the tree is gone. settings and column point to objects the tree owns.
struct UiKitTest : ::testing::Test {
  test_util::TempUserData data;
  eng::SceneTree tree;
  game::Settings* settings = nullptr;
  eng::VBoxContainer* column = nullptr;
  std::vector<std::string> changed;

  // Pref must know the tree, and Settings must be in it, before a row is built, because rows fetch
  // their starting value through Pref.
  void SetUp() override {
    Pref::attach(&tree);
    settings = static_cast<game::Settings*>(tree.add_service(std::make_unique<game::Settings>()));
    settings->changed.connect([this](const std::string& k) { changed.push_back(k); });
    eng::Gui::install(tree);
    column = static_cast<eng::VBoxContainer*>(tree.root()->add_child(std::make_unique<eng::VBoxContainer>("Column")));
    column->set_size({1600, 1000});
  }
  // The tree is a member and dies after this call, so Pref is detached while it still exists.
  void TearDown() override { Pref::detach(&tree); }
  bool wrote() const { return data.has("settings.cfg"); }
};

}  // namespace

TEST_F(UiKitTest, SliderRowShowsPercentAndWritesOnMove) {
  Pref::set_value("music", PrefValue(0.85));
  // The set_value above was heard as well; dropping it leaves only what building the row causes.
  changed.clear();
  eng::Slider* s = UiKit::slider_row(column, "MUSIQUE", "music", "Volume de la musique");
  // The percent label sits beside the slider as the second child of their common parent.
  auto* value = dynamic_cast<eng::Label*>(s->parent()->child(1));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->text(), "85 %");
  EXPECT_DOUBLE_EQ(s->value(), 0.85);
  EXPECT_TRUE(changed.empty()) << "building the row writes nothing";
  s->set_value(0.4);
  EXPECT_EQ(value->text(), "40 %");
  EXPECT_EQ(Pref::get_value("music"), PrefValue(0.4));
  EXPECT_EQ(changed, std::vector<std::string>{"music"});
  EXPECT_EQ(UiKit::percent_text(0.8), "80 %");
  // Rounded, not cut: 0.5 percent shows as 1, so a setting just above zero does not read as off.
  EXPECT_EQ(UiKit::percent_text(0.005), "1 %");
}

// A drag is many value steps: each one is in force at once, the file is written once the drag
// has rested (or the screen closes), and until then the file on disk still holds everything
// written before, complete, as a crash at that moment would leave it.
TEST_F(UiKitTest, SliderDragIsHeardAtOnceAndWrittenOnceItRests) {
  // A direct set_value is written at once. The crash check below relies on this 0.3 being on disk
  // already.
  ASSERT_TRUE(Pref::set_value("music", PrefValue(0.3)));
  const int before = settings->writes();
  eng::Slider* s = UiKit::slider_row(column, "VOLUME", "master");
  // Twenty steps from 0.96 down to 0.2. The comparison uses s->value(), the number the slider
  // kept, not the v it was given.
  for (int k = 1; k <= 20; ++k) {
    const double v = 1.0 - 0.04 * k;
    s->set_value(v);
    ASSERT_EQ(Pref::get_value("master"), PrefValue(s->value())) << "step " << k;
  }
  EXPECT_EQ(settings->writes(), before) << "no write while the slider moves";
  EXPECT_TRUE(settings->has_unwritten());

  // What a crash in the middle of the drag would find on the next start.
  {
    // A second Settings on the same path, outside the tree, sees only the file. It finds the old
    // music value, and master still at its default of 1.0.
    game::Settings on_disk(data.file("settings.cfg"));
    EXPECT_EQ(on_disk.get_value("music"), PrefValue(0.3));
    EXPECT_EQ(on_disk.get_value("master"), PrefValue(1.0));
  }
  EXPECT_EQ(eng::fs::list_dir(data.dir()), std::vector<std::string>{"settings.cfg"});

  // Resting: a frame before the quiet period has passed writes nothing, the next ones write once.
  tree.step_frames(static_cast<int>(game::Settings::QUIET_MS * 60 / 1000) - 2);
  // QUIET_MS * 60 / 1000 turns the quiet period into frames at 60 per second; were it 500 ms, that
  // would be 30, and 28 frames would have run by now. The next ten carry the count past the end.
  EXPECT_EQ(settings->writes(), before);
  tree.step_frames(10);
  // A single write stands for all twenty steps.
  EXPECT_EQ(settings->writes(), before + 1);
  EXPECT_FALSE(settings->has_unwritten());
  {
    game::Settings on_disk(data.file("settings.cfg"));
    EXPECT_EQ(on_disk.get_value("master"), PrefValue(s->value()));
    EXPECT_EQ(on_disk.get_value("music"), PrefValue(0.3));
  }

  // A drag cut short by the screen closing is written by the flush, once.
  for (double v : {0.5, 0.45, 0.4}) s->set_value(v);
  EXPECT_TRUE(Pref::flush());
  // Nothing is pending any more, so this call writes nothing and still reports success. The total
  // is one write for the rested drag and one for the flush.
  EXPECT_TRUE(Pref::flush());
  EXPECT_EQ(settings->writes(), before + 2);
}

TEST_F(UiKitTest, ToggleRowShowsStateWithoutWriting) {
  eng::Button* b = UiKit::toggle_row(column, "ANNONCEUR", "announcer");
  // Pressed means on. The button is put into that state while the row is built, and this must not
  // count as a press by the player, hence no file.
  EXPECT_TRUE(b->is_pressed());
  EXPECT_EQ(b->text(), "ACTIVÉ");
  for (auto st : {eng::Button::State::NORMAL, eng::Button::State::HOVER_PRESSED})
    EXPECT_EQ(b->font_color(st), UiKit::OK_GREEN);
  EXPECT_FALSE(wrote());
  // Unlike a slider step, a toggle is written straight away: the file is there with no frame run
  // and no flush.
  b->press();
  EXPECT_EQ(b->text(), "DÉSACTIVÉ");
  EXPECT_EQ(b->font_color(eng::Button::State::HOVER), UiKit::DIM.with_alpha(0.7f));
  EXPECT_EQ(Pref::get_value("announcer"), PrefValue(false));
  EXPECT_TRUE(wrote());
  EXPECT_GE(b->custom_minimum_size().x, 260);
}

TEST_F(UiKitTest, ChoiceRowWrapsAndWritesOnlyWhenStepped) {
  using I = std::int64_t;
  // The order is that of the list, not of the numbers: 0, no limit, comes last, so stepping on
  // from it leads back to 30. The values are 64-bit integers, the type fps_cap is stored in.
  const std::vector<ChoiceRow::Option> caps = {
      {PrefValue(I{30}), "30"}, {PrefValue(I{60}), "60"}, {PrefValue(I{120}), "120"}, {PrefValue(I{0}), "ILLIMITÉ"}};
  Pref::set_value("fps_cap", PrefValue(I{0}));
  changed.clear();
  ChoiceRow* c = UiKit::choice_row(column, "IMAGES PAR SECONDE", "fps_cap", caps);
  EXPECT_EQ(c->index(), 3);
  EXPECT_EQ(c->current_label(), "ILLIMITÉ");
  c->step(1);
  EXPECT_EQ(c->index(), 0);
  EXPECT_EQ(Pref::get_value("fps_cap"), PrefValue(I{30}));
  // From index 0 a step back wraps to the last option.
  c->step(-1);
  EXPECT_EQ(c->index(), 3);

  // A setting that matches no option: the first one shows and nothing is written.
  Pref::set_value("fps_cap", PrefValue(I{45}));
  changed.clear();
  ChoiceRow* d = UiKit::choice_row(column, "IMAGES PAR SECONDE", "fps_cap", caps);
  // Index 0 is only what is shown. The player's 45 survives opening the screen and is replaced
  // when the row is stepped.
  EXPECT_EQ(d->index(), 0);
  EXPECT_EQ(Pref::get_value("fps_cap"), PrefValue(I{45}));
  EXPECT_TRUE(changed.empty());

  // A real setting against whole-number options, and the last of several matches.
  ChoiceRow e;
  // The integer 1 and the real 1.0 both equal the setting 1.0 as numbers, and the later match
  // wins, so the index is 1. The boolean true does not match a number, or the index would be 2.
  e.setup({{PrefValue(I{1}), "a"}, {PrefValue(1.0), "b"}, {PrefValue(true), "c"}}, PrefValue(1.0));
  EXPECT_EQ(e.index(), 1);
}

TEST_F(UiKitTest, ChoiceRowPointerHalves) {
  ChoiceRow* c = UiKit::choice_row(column, "QUALITÉ", "quality",
                                   {{PrefValue(std::int64_t{0}), "BASSE"}, {PrefValue(std::int64_t{1}), "MOYENNE"},
                                    {PrefValue(std::int64_t{2}), "HAUTE"}});
  // Sets the middle at x = 100 + 520 / 2 = 360, so 150 is in the left half and 600 in the right.
  c->set_rect({100, 100, 520, 76});
  EXPECT_EQ(c->index(), 2);
  auto press = [&](float x) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::MOUSE_BUTTON;
    e.button = 1;
    e.pressed = true;
    e.x = x;
    e.y = 130;
    c->gui_input(e);
    EXPECT_TRUE(e.handled);
  };
  press(150);  // left half
  EXPECT_EQ(c->index(), 1);
  press(600);  // right half
  press(600);
  // From 1 the two presses on the right go to 2 and then around to 0.
  EXPECT_EQ(c->index(), 0);
  EXPECT_EQ(Pref::get_value("quality"), PrefValue(std::int64_t{0}));
  eng::RecordingPainter painter;
  // The arrows are drawn as text, so they can be looked for in the same way as the label.
  c->draw_tree(painter);
  const auto texts = painter.texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "BASSE"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "◀"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "▶"), texts.end());
}

TEST_F(UiKitTest, ButtonsAndCloseButton) {
  auto primary = UiKit::button("JOUER", true);
  EXPECT_GE(primary->custom_minimum_size().y, 76);
  EXPECT_EQ(primary->style(eng::Button::State::NORMAL).bg, UiKit::GOLD);
  EXPECT_EQ(primary->font_color(eng::Button::State::NORMAL), eng::Color(0.16f, 0.08f, 0.02f));
  EXPECT_EQ(primary->focus_mode(), eng::Control::FocusMode::ALL);
  auto secondary = UiKit::button("RETOUR");
  EXPECT_EQ(secondary->font_color(eng::Button::State::HOVER), UiKit::GOLD);
  EXPECT_EQ(secondary->style(eng::Button::State::HOVER).border, UiKit::GOLD_HI);
  EXPECT_EQ(secondary->style(eng::Button::State::DISABLED).border_width, 2);

  int closed = 0;
  auto close = UiKit::close_button([&] { ++closed; });
  EXPECT_EQ(close->style(eng::Button::State::NORMAL).corner_radius, 38);
  EXPECT_EQ(close->font_size(), 38);
  EXPECT_EQ(close->text(), "✕");
  // The close button stays out of focus movement, unlike the ordinary buttons, which take it.
  EXPECT_EQ(close->focus_mode(), eng::Control::FocusMode::NONE);
  close->press();
  EXPECT_EQ(closed, 1);
  auto small = UiKit::close_button(nullptr, 51);
  // The radius is half the size with the fraction dropped: 51 gives 25. The font size follows the
  // same rule.
  EXPECT_EQ(small->style(eng::Button::State::HOVER).corner_radius, 25);
  EXPECT_EQ(small->font_size(), 25);
}

TEST_F(UiKitTest, InfoAndActionRows) {
  int pressed = 0;
  eng::Button* b = UiKit::action_row(column, "COMMANDES", "RÉINITIALISER", [&] { ++pressed; }, "", true);
  EXPECT_GE(b->custom_minimum_size().x, 300);
  b->press();
  EXPECT_EQ(pressed, 1);
  eng::Label* l = UiKit::info_row(column, "VERSION", "1.0");
  EXPECT_EQ(l->text(), "1.0");
  EXPECT_EQ(l->color(), UiKit::GOLD_HI);
  EXPECT_GE(l->custom_minimum_size().x, 420);
  auto* area = UiKit::row(column, "TITRE", "une aide");
  // row() returns the inner area meant for the control, and the styled panel is two levels above
  // it. The cast gives null if that nesting changes, which the ASSERT below catches before the
  // panel is used.
  auto* panel = dynamic_cast<eng::PanelContainer*>(area->parent()->parent());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->style().margin_left, 14);
  EXPECT_EQ(panel->mouse_filter(), eng::Control::MouseFilter::PASS);
}

TEST(UiDeco, Geometry) {
  // The scale is height / 1080 held between 0.6 and 1.4: 540 would give 0.5 and 2160 would give 2.
  EXPECT_FLOAT_EQ(UiDeco::layer_scale(540), 0.6f);
  EXPECT_FLOAT_EQ(UiDeco::layer_scale(2160), 1.4f);
  EXPECT_FLOAT_EQ(UiDeco::layer_scale(1080), 1.0f);

  // Cover: a 200 x 100 image over a 100 x 100 rect shows its middle 100 x 100.
  const eng::Rect2 src = UiDeco::cover_source(200, 100, {0, 0, 100, 100});
  EXPECT_EQ(src, (eng::Rect2{50, 0, 100, 100}));

  // Divider with a 600 x 40 image at height 20: caps 55 wide, centre piece 30.
  const auto narrow = UiDeco::divider_pieces(159, 20, 600, 40);
  // At 159 wide there is no room for separate pieces, so the whole image is drawn as one.
  ASSERT_EQ(narrow.size(), 1u);
  EXPECT_EQ(narrow[0].src, (eng::Rect2{0, 0, 600, 40}));
  const auto wide = UiDeco::divider_pieces(400, 20, 600, 40);
  ASSERT_EQ(wide.size(), 5u);
  EXPECT_FLOAT_EQ(wide[0].dest.w, 55);
  EXPECT_FLOAT_EQ(wide[2].dest.w, 30);
  // The two rules share what the caps and the centre leave: (400 - 110 - 30) / 2 = 130 each. The
  // centre therefore starts at 55 + 130 = 185.
  EXPECT_FLOAT_EQ(wide[2].dest.x, 185);
  EXPECT_FLOAT_EQ(wide[1].dest.w, wide[3].dest.w);
  EXPECT_FLOAT_EQ(wide[4].dest.x + wide[4].dest.w, 400);

  // Bands: 46-wide strip, 46 x 92 tiles, alternately mirrored, the last one cut.
  const auto tiles = UiDeco::band_tiles({0, 0, 46, 200}, 100, 200);
  // A tile is 46 * 200 / 100 = 92 high, so a strip of 200 takes 92 + 92 + 16.
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_FLOAT_EQ(tiles[0].dest.h, 92);
  EXPECT_GT(tiles[0].src.h, 0);
  // A negative source height means the tile is drawn upside down.
  EXPECT_LT(tiles[1].src.h, 0);
  EXPECT_FLOAT_EQ(tiles[2].dest.h, 16);
  // The short tile takes a matching share of the picture, about 34.8 of its 200 rows, so it is cut
  // and not squeezed.
  EXPECT_NEAR(tiles[2].src.h, 200 * 16 / 92.0, 1e-3);
}

// The band's tiles run down the strip as one cloth: each seam shows the same picture row on both
// sides (the bottom row between an upright tile and the mirrored one below it, the top row after
// a mirrored one), the cut-short last tile included, on every screen height the layer is shown at.
TEST(UiDeco, BandTilesJoinAtEverySeam) {
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{128, 768}, {100, 200}, {64, 1000}};
  for (const Size& img : sizes) {
    const float iw = static_cast<float>(img.w), ih = static_cast<float>(img.h);
    int broken = 0;
    std::string first;
    // Each whole height is tried because strip width, tile height and the cut of the last tile all
    // change with it, and a rounding fault may show at only a few.
    for (int height = 600; height <= 2160; ++height) {
      const float H = static_cast<float>(height);
      const float strip_w = 46 * UiDeco::layer_scale(H);
      // Height of one uncut tile. For the 128 x 768 picture on a 1080 screen this is 46 * 768 /
      // 128 = 276: three full tiles and one of 252.
      const float seg = strip_w * ih / iw;
      const auto tiles = UiDeco::band_tiles({0, 0, strip_w, H}, img.w, img.h);
      std::string fault;
      if (tiles.empty() || tiles[0].dest.y != 0 || tiles[0].src.y != 0 || tiles[0].src.h <= 0) fault = "first tile";
      for (std::size_t i = 0; fault.empty() && i < tiles.size(); ++i) {
        const auto& t = tiles[i];
        // Picture rows at the tile's upper and lower edge. In a mirrored tile from is the larger
        // one, as the height is negative; a full one runs from ih to 0.
        const float from = t.src.y, to = t.src.y + t.src.h;
        if (std::min(from, to) < -1e-3f || std::max(from, to) > ih + 1e-3f) fault = "outside the picture";
        // The share of picture rows used must equal the share of the tile's height shown. It is
        // multiplied out to avoid dividing, and the tolerance grows with the picture.
        if (std::abs(std::abs(t.src.h) * seg - t.dest.h * ih) > 1e-2f * ih) fault = "stretched";
        if ((t.src.h < 0) != (i % 2 == 1)) fault = "not alternating";
        if (i == 0) continue;
        const auto& above = tiles[i - 1];
        if (std::abs(above.dest.y + above.dest.h - t.dest.y) > 1e-2f) fault = "gap";
        // The row that ends the tile above must be the row that starts this one. With 768 rows, an
        // upright tile ends at 768 and the mirrored one starts there; a cut tile has to lose rows
        // at its far end, or this breaks.
        if (std::abs(above.src.y + above.src.h - from) > 1e-2f) fault = "seam";
        if (!fault.empty()) fault += " at tile " + std::to_string(i);
      }
      if (fault.empty() && std::abs(tiles.back().dest.y + tiles.back().dest.h - H) > 1e-2f) fault = "short strip";
      // Counts each failing height but keeps the text of the first alone, so one fault does not
      // flood the output with hundreds of messages.
      if (!fault.empty() && broken++ == 0) first = "height " + std::to_string(height) + ": " + fault;
    }
    EXPECT_EQ(broken, 0) << img.w << " x " << img.h << ", first: " << first;
  }
}

TEST(UiDeco, MissingImagesDrawPlainly) {
  // An image without a size is not valid, which sends both decorations down their plain path.
  UiDeco::set_loader([](const std::string&) { return eng::GuiImage{}; });
  UiDeco::Layer layer(0.5f);
  layer.set_rect({0, 0, 800, 600});
  UiDeco::Divider divider(24);
  divider.set_rect({0, 0, 400, 24});
  eng::RecordingPainter p;
  layer.draw_tree(p);
  divider.draw_tree(p);
  ASSERT_EQ(p.calls.size(), 2u);
  EXPECT_EQ(p.calls[0].kind, eng::RecordingPainter::Kind::RECT);
  EXPECT_FLOAT_EQ(p.calls[0].color.a, 0.5f);
  EXPECT_EQ(p.calls[1].rect, (eng::Rect2{0, 10.5f, 400, 3}));
  // The plain line is gold at 0.55 inside a rule drawn at 0.85.
  EXPECT_FLOAT_EQ(p.calls[1].color.a, 0.55f * 0.85f);
  EXPECT_FLOAT_EQ(p.calls[1].color.g, 0.82f);
  UiDeco::set_loader(nullptr);
}

TEST(UiDeco, ImagesAreLookedUpOncePerName) {
  int lookups = 0;
  UiDeco::set_loader([&](const std::string& path) {
    ++lookups;
    eng::GuiImage img;
    if (path == "assets/ui/deco/div_1.webp") {
      img.width = 600;
      img.height = 40;
      img.name = path;
    }
    return img;
  });
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(UiDeco::tex("div_1").valid());
    EXPECT_FALSE(UiDeco::tex("corner_1").valid());
  }
  // Six calls, two lookups. The missing corner_1 is remembered too; otherwise each draw would
  // search for the absent file again.
  EXPECT_EQ(lookups, 2);
  UiDeco::Divider divider(20);
  divider.set_rect({0, 0, 400, 20});
  eng::RecordingPainter p;
  divider.draw_tree(p);
  // With a valid 600 x 40 image the 400 wide divider is drawn in five pieces; at 150 wide, below,
  // it is a single one.
  ASSERT_EQ(p.of(eng::RecordingPainter::Kind::IMAGE).size(), 5u);
  for (const auto& c : p.of(eng::RecordingPainter::Kind::IMAGE)) EXPECT_FLOAT_EQ(c.color.a, 0.85f);
  divider.set_rect({0, 0, 150, 20});
  // The painter adds to its list, so the five earlier images would be counted again without this.
  p.clear();
  divider.draw_tree(p);
  ASSERT_EQ(p.of(eng::RecordingPainter::Kind::IMAGE).size(), 1u);
  // The loader holds a reference to the local lookups and must be gone before the test returns.
  UiDeco::set_loader(nullptr);
}

TEST(UiKitDisc, SmoothEdge) {
  const auto px = UiKit::disc_pixels(44, UiKit::GOLD_HI);
  ASSERT_EQ(px.size(), 44u * 44 * 4);
  // Four bytes per pixel, row by row, with alpha last: pixel (22, 22) has its alpha at (22 * 44 +
  // 22) * 4 + 3 = 3963.
  auto alpha = [&](int x, int y) { return px[(static_cast<std::size_t>(y) * 44 + x) * 4 + 3]; };
  EXPECT_EQ(alpha(22, 22), 255);
  EXPECT_EQ(alpha(0, 0), 0);
  // The centre of this pixel is about 21.5 from the middle of the disc, right at its rim, while
  // the corner pixel is about 30.4 away and fully clear.
  EXPECT_GT(alpha(0, 22), 0);  // the edge pixel is partly covered
  EXPECT_LT(alpha(0, 22), 255);
  // Transparent pixels carry the colour as well, so smoothing between neighbours when the disc is
  // scaled does not pull a dark fringe into its edge.
  EXPECT_EQ(px[0], 255);        // colour everywhere, alpha carries the shape
}
