// The character select screen in a headless tree with the game's services, driven by the
// player actions as the input map presses them; and drawn for real on the offscreen driver.
// LEG_KEEP_SHOT=1 keeps the screenshots in the temporary folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/render/font.h"
#include "engine/render/text_layout.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_player.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/io/file_util.h"
#include "engine/io/resources.h"
#include "engine/os/os.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "game/core/core_services.h"
#include "game/core/game_settings.h"
#include "game/core/pref.h"
#include "game/core/ui_sfx.h"
#include "game/frontend/character_select.h"
#include "game/frontend/select_stage_fx.h"
#include "tests/game/core/temp_dir.h"
#include "leg_res_dir.h"

using game::CharacterSelect;
using game::GameSettings;
using game::SelectModel;
using Step = game::SelectPlayer::Step;

namespace {

// Builds the services by hand instead of using the shared frontend fixture. Graphics stays null
// except in the screenshot tests, which open it themselves.
struct CharacterSelectTest : ::testing::Test {
  test_util::TempUserData data;
  std::unique_ptr<eng::Graphics> graphics;
  std::unique_ptr<eng::Audio> audio;
  std::unique_ptr<eng::Input> input;
  std::unique_ptr<eng::SceneTree> tree;
  game::CoreServices services;

  void SetUp() override {
    // Arguments, features, the remembered mobile answer, the settings and the preselection are all
    // global, so each test starts by clearing what an earlier one may have left.
    eng::os::set_args(std::vector<std::string>{});
    eng::os::clear_features();
    game::Pref::forget_mobile();
    GameSettings::reset();
    SelectModel::preselect.clear();
    eng::res::init(LEG_DEFAULT_RES_DIR);
    // The null device lets players report that they are playing on a machine with no sound card.
    audio = std::make_unique<eng::Audio>(eng::Audio::Device::NULL_DEVICE);
    input = std::make_unique<eng::Input>();
    input->add_ui_actions();
    tree = std::make_unique<eng::SceneTree>();
    input->attach(*tree);
    eng::Gui::install(*tree);
    services = game::install_core_services(*tree);
    CharacterSelect::register_scene();
    // The two scenes this screen can leave for are bare nodes, so the tests can follow the change
    // without loading the real screens. The registry outlives a test, hence the check before
    // adding.
    for (const char* path : {SelectModel::STAGE_SCENE, SelectModel::MENU_SCENE})
      if (!eng::SceneRegistry::has(path))
        eng::SceneRegistry::add(path, [] { return std::make_unique<eng::Node>("Next"); });
  }
  void TearDown() override {
    // Pref lets go of the tree while it still exists. The tree is then destroyed before the input,
    // audio and graphics that its nodes use.
    if (tree) game::Pref::detach(tree.get());
    tree.reset();
    input.reset();
    audio.reset();
    graphics.reset();
    GameSettings::reset();
    eng::os::set_args(std::vector<std::string>{});
  }

  // Reports failure instead of skipping, because GTEST_SKIP only leaves the function it stands in
  // and so has to be in the test body.
  bool open_graphics() {
    std::string error;
    graphics = eng::Graphics::open_headless(1920, 1080, error);
    return graphics != nullptr;
  }
  // The mode is set before the frame that brings the screen in. The result is null if another
  // scene came up, so callers check it.
  CharacterSelect* open(GameSettings::Mode mode) {
    GameSettings::mode = mode;
    EXPECT_TRUE(tree->change_scene(CharacterSelect::PATH));
    tree->step_frames(1);
    return dynamic_cast<CharacterSelect*>(tree->current_scene());
  }
  // One frame down and one frame up, so two calls in a row count as two presses. Each call
  // therefore moves the clock by two frames.
  void press(const std::string& action) {
    input->action_press(action);
    tree->step_frames(1);
    input->action_release(action);
    tree->step_frames(1);
  }
  // A missing service or an unknown sound name counts as not playing.
  bool sound_playing(const char* name) const {
    eng::AudioPlayer* p = services.ui_sfx ? services.ui_sfx->sound_player(name) : nullptr;
    return p && p->is_playing();
  }
  // Adding a half rounds to the nearest frame: 1.3 s gives 78 frames even if the product falls
  // just short of 78.
  void seconds(double s) { tree->step_frames(static_cast<int>(s * 60 + 0.5)); }
  // The process id keeps test runs at the same time from writing over each other's picture. The
  // image is decoded before the file is removed.
  eng::Image shot(int frames, const std::string& name) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("leg_charsel_" + std::to_string(::getpid()) + "_" + name + ".png"))
            .string();
    EXPECT_EQ(eng::run_screenshot(*graphics, *tree, frames, path), 0);
    eng::Image img = eng::Image::decode(eng::fs::read_file(path).value_or(""));
    if (!std::getenv("LEG_KEEP_SHOT")) std::filesystem::remove(path);
    return img;
  }
};

TEST_F(CharacterSelectTest, ArcadeRoadToStageSelect) {
  CharacterSelect* s = open(GameSettings::Mode::ARCADE);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(services.ui_sfx->music_playing());
  press("p1_right");  // samilore: no intro, recoloured idle at once
  EXPECT_TRUE(sound_playing("move"));
  press("p1_lp");
  EXPECT_EQ(s->model().players[0].step, Step::COLOR);
  EXPECT_TRUE(sound_playing("pick"));
  EXPECT_TRUE(s->announcer()->is_playing()) << "the name is spoken";
  press("p1_right");
  EXPECT_TRUE(s->side(0).visible);
  EXPECT_TRUE(s->side(0).recoloured);
  EXPECT_EQ(s->side(0).anim->path, "assets/characters/samilore/idle");
  press("p1_lk");
  EXPECT_TRUE(s->backdrop()->ready_state[0]);
  EXPECT_TRUE(s->backdrop()->active[1]) << "the computer's side shows once it picks";
  // The change to the stage screen is bracketed: not yet requested after 2.2 s, requested after
  // 3.5 s.
  seconds(2.2);
  EXPECT_GE(s->model().go_time, 0);
  EXPECT_NE(tree->requested_scene_path(), SelectModel::STAGE_SCENE);
  seconds(1.3);
  EXPECT_EQ(tree->requested_scene_path(), SelectModel::STAGE_SCENE);
  EXPECT_EQ(GameSettings::p1_char, "samilore");
  // The single press to the right in the colour step moved from palette 0 to palette 1.
  EXPECT_EQ(GameSettings::p1_palette, 1);
  EXPECT_FALSE(GameSettings::p2_human);
  EXPECT_EQ(GameSettings::p2_char, GameSettings::arcade_opponents.front());
}

TEST_F(CharacterSelectTest, IntroPlaysOnceThenIdle) {
  CharacterSelect* s = open(GameSettings::Mode::TRAINING);
  ASSERT_NE(s, nullptr);
  press("p1_lp");  // Kor Belam has an intro
  ASSERT_TRUE(s->side(0).anim);
  EXPECT_EQ(s->side(0).anim->path, "assets/characters/sabreur/intro");
  const int total = s->side(0).anim->total_ticks();
  ASSERT_GT(total, 0);
  // Ticks run at 60 per second, and the extra tenth of a second, 6 frames, gets past the end of
  // the intro.
  seconds(total / 60.0 + 0.1);
  EXPECT_EQ(s->side(0).anim->path, "assets/characters/sabreur/idle");
  // Side 2 (the computer) shows the idle loop only.
  press("p1_lp");
  seconds(1.0);  // the computer has landed on its pick
  ASSERT_TRUE(s->side(1).visible);
  // The computer's pick is not fixed here, so only the last five characters of the path are
  // compared.
  EXPECT_EQ(s->side(1).anim->path.substr(s->side(1).anim->path.size() - 5), "/idle");
}

TEST_F(CharacterSelectTest, ClicksReachTheGrid) {
  CharacterSelect* s = open(GameSettings::Mode::TRAINING);
  ASSERT_NE(s, nullptr);
  // The point comes from the model's own grid, so the test follows the layout if the cells move.
  const eng::Vec2 at = SelectModel::CELLS()[static_cast<std::size_t>(SelectModel::_cell_of("dulvaran"))].center();
  // The first click moves the cursor to the cell, and the second, on the cell now under the
  // cursor, picks it.
  for (int i = 0; i < 2; ++i) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::MOUSE_BUTTON;
    e.button = 1;
    e.pressed = true;
    e.x = at.x;
    e.y = at.y;
    tree->dispatch_input(e);
    tree->step_frames(1);
  }
  EXPECT_EQ(s->model().entry_of(0), SelectModel::entry_at(SelectModel::_cell_of("dulvaran")));
  EXPECT_EQ(s->model().players[0].step, Step::COLOR) << "a second click on the cursor's cell picks";
}

TEST_F(CharacterSelectTest, BackLeavesForTheMenu) {
  open(GameSettings::Mode::VERSUS);
  press("p1_mp");
  EXPECT_EQ(tree->requested_scene_path(), SelectModel::MENU_SCENE);
  EXPECT_TRUE(sound_playing("back"));
}

TEST_F(CharacterSelectTest, AnnouncerSettingAndTakes) {
  // Takes are numbered from _1 and there are at most nine of them. An unknown or empty name gives
  // an empty list, not an error.
  const auto takes = CharacterSelect::voice_takes("ann_name_korbelam");
  ASSERT_FALSE(takes.empty());
  EXPECT_EQ(takes.front(), "assets/audio/voice/ann_name_korbelam_1");
  EXPECT_LE(takes.size(), 9u);
  EXPECT_TRUE(CharacterSelect::voice_takes("ann_name_nobody").empty());
  EXPECT_TRUE(CharacterSelect::voice_takes("").empty());

  // The setting is stored before the screen opens. The pick itself must still go through, only
  // without the voice.
  game::Pref::set_value("announcer", game::PrefValue(false));
  CharacterSelect* s = open(GameSettings::Mode::ARCADE);
  press("p1_lp");
  EXPECT_EQ(s->model().players[0].step, Step::COLOR);
  EXPECT_FALSE(s->announcer()->is_playing());
}

TEST_F(CharacterSelectTest, PresentationRules) {
  struct Name {
    const char* name;
    float size;
  } names[] = {{"MAREKOBA TIYEL", 24}, {"KASIFO", 30}, {"WENARO LA TIBUKÉ", 24}, {"SAMILORE", 30}};
  // Names of 6 and 8 letters get the large size; those of 14 and 16 characters get the small one.
  for (const Name& n : names) EXPECT_EQ(CharacterSelect::name_size(n.name), n.size) << n.name;
  // Every name fits its plate with the real font.
  const eng::FontPtr font = eng::default_font();
  ASSERT_NE(font, nullptr);
  for (const auto& e : game::SelectModel::ROSTER()) {
    const std::string name = e.name;
    auto width_at = [&](float s) { return eng::measure_text_width(*font, name, s); };
    const float size = CharacterSelect::fit_name(name, width_at);
    // The plate keeps a margin on both sides, the larger of 6 pixels and a fifth of the size: at
    // size 30 that is 6 on each side, so the text has NAME_ROOM less 12.
    EXPECT_LE(width_at(size) + 2 * std::max(6.0f, size / 5), CharacterSelect::NAME_ROOM) << name;
    EXPECT_GE(size, 18) << name;
  }

  EXPECT_NEAR(game::SelectStageFx::ease_out_back(0), 0, 1e-12);
  EXPECT_DOUBLE_EQ(game::SelectStageFx::ease_out_back(1), 1);
  // The curve passes its target before settling: at 0.6 it stands near 1.10 and returns to exactly
  // 1 at the end.
  EXPECT_NEAR(game::SelectStageFx::ease_out_back(0.6), 1.09, 0.02);
  // Cells pop in diagonal waves from 0.35 s, 0.04 s per diagonal, in 0.4 s.
  EXPECT_EQ(CharacterSelect::cell_pop(0, 0.35), 0);
  // 0.55 s is 0.2 s into a pop of 0.4 s, so the cell is half way: progress is linear here.
  EXPECT_NEAR(CharacterSelect::cell_pop(0, 0.55), 0.5, 1e-9);
  // Cell 26 lies on diagonal 10, so it starts at 0.35 + 0.40 = 0.75 s and is complete at 1.15 s.
  // The next line looks just after that.
  EXPECT_EQ(CharacterSelect::cell_pop(26, 0.35 + 10 * 0.04), 0);
  EXPECT_EQ(CharacterSelect::cell_pop(26, 0.35 + 10 * 0.04 + 0.41), 1);

  // The idle loop on the screen clock; a negative entry shows the idle's first cell.
  game::SpriteAnim idle;
  idle.frames = {3, -1, 5};
  // Six ticks are 0.1 s, so the loop of three entries lasts 0.3 s. At 0.11 s the entry is -1 and
  // the first cell, 3, is shown; at 0.2 s it is 5; at 0.3 s the loop is back at 3.
  idle.ticks_per_frame = 6;
  struct Tick {
    double clock;
    int cell;
  } ticks[] = {{0, 3}, {0.099, 3}, {0.1, 3}, {0.11, 3}, {0.2, 5}, {0.3, 3}};
  idle.frames = {3, -1, 5};
  for (const Tick& t : ticks) EXPECT_EQ(CharacterSelect::idle_cell(idle, t.clock), t.cell) << t.clock;
  // When the first entry is negative too, there is no cell to fall back on and 0 is used.
  idle.frames = {-2, 4};
  EXPECT_EQ(CharacterSelect::idle_cell(idle, 0), 0);
}

TEST_F(CharacterSelectTest, BackdropLevels) {
  game::SelectStageFx a, b;
  // Two separate backdrops must agree on every mist: the layout is computed the same way each
  // time, so pictures can be compared between runs.
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(a.mists(i)[static_cast<std::size_t>(k)].angle, b.mists(i)[static_cast<std::size_t>(k)].angle);
      EXPECT_EQ(a.mists(i)[static_cast<std::size_t>(k)].orbit, b.mists(i)[static_cast<std::size_t>(k)].orbit);
    }
  EXPECT_LT(a.mists(0)[0].speed, 0) << "every third mist turns the other way";
  EXPECT_NE(a.mists(0)[0].angle, a.mists(1)[0].angle);
  EXPECT_FLOAT_EQ(a.curtain_top(0), -420);
  // The frames below add up: 9 is 0.15 s, 54 is 0.9 s, 63 is 1.05 s and 120 is 2 s. The left
  // curtain is down by 0.9 s and the right one, 0.15 s behind, by 1.05 s.
  for (int f = 0; f < 9; ++f) a.process(1.0 / 60);  // 0.15 s
  EXPECT_GT(a.curtain_top(0), -420);
  EXPECT_FLOAT_EQ(a.curtain_top(1), -420) << "the right curtain follows 0.15 s later";
  for (int f = 0; f < 45; ++f) a.process(1.0 / 60);  // 0.9 s
  EXPECT_NEAR(a.curtain_top(0), 0, 0.01);
  for (int f = 0; f < 9; ++f) a.process(1.0 / 60);  // 1.05 s
  EXPECT_NEAR(a.curtain_top(1), 0, 0.01);
  for (int f = 0; f < 57; ++f) a.process(1.0 / 60);
  // After two seconds the levels have settled: side one at full, side two dimmed to 0.35.
  EXPECT_FLOAT_EQ(a.shown_level(0), 1.0f);
  EXPECT_FLOAT_EQ(a.shown_level(1), 0.35f);
  a.ready_state[0] = true;
  for (int f = 0; f < 20; ++f) a.process(1.0 / 60);  // a third of a second
  EXPECT_NEAR(a.ready_glow(0), 1.0f, 1e-5);
  a.ready_state[0] = false;
  // Ten frames are a sixth of a second and take away half of the glow, so it fades at 3 per
  // second, or 20 frames from full to none.
  for (int f = 0; f < 10; ++f) a.process(1.0 / 60);
  EXPECT_NEAR(a.ready_glow(0), 0.5f, 1e-5);
}

TEST_F(CharacterSelectTest, ScreenshotsOneAndTwoPlayers) {
  if (!open_graphics()) GTEST_SKIP() << "no GL context";
  CharacterSelect* s = open(GameSettings::Mode::ARCADE);
  ASSERT_NE(s, nullptr);
  // 100 frames are 1.67 s, past the last cell's pop at 1.15 s and the curtains at 1.05 s, so the
  // pixels below are read from a screen at rest.
  eng::Image one = shot(100, "arcade");
  ASSERT_EQ(one.width, 1920);
  // Kor Belam's Senegal flag on side 1's plate: the green band, then the gold frame.
  const auto* green = one.at(1 + 284 + 4, 846 + 6);
  EXPECT_LT(green[0], 40);
  EXPECT_GT(green[1], 100);
  const auto* frame = one.at(284 - 1, 846 + 16);
  EXPECT_GT(frame[0], 200);
  EXPECT_GT(frame[1], 150);
  // The confirm button is lit: Kor Belam can be picked.
  const auto* ok = one.at(1527 + 40, 958 + 42);
  EXPECT_GT(ok[0], 180);

  // Versus: player 2 joins and stands on a coming-soon entry; player 1 chooses a colour.
  tree->change_scene(CharacterSelect::PATH);
  // The scene change is only requested at this point. The mode can still be set before the next
  // frame builds the new screen.
  GameSettings::mode = GameSettings::Mode::VERSUS;
  tree->step_frames(1);
  // The old screen is freed by the change, so the pointer has to be fetched again before it is
  // used.
  s = dynamic_cast<CharacterSelect*>(tree->current_scene());
  ASSERT_NE(s, nullptr);
  // Player 2's first press joins; until then that side has no cursor to move with the presses that
  // follow.
  press("p2_lp");
  press("p2_down");  // marekoba
  press("p2_right");  // leoparde
  press("p1_lp");
  press("p1_right");
  EXPECT_TRUE(s->model().players[1].joined);
  EXPECT_EQ(s->model().entry_of(1), SelectModel::entry_at(SelectModel::_cell_of("leoparde")));
  eng::Image two = shot(60, "versus");
  ASSERT_EQ(two.width, 1920);
  // Both name-plate tabs are drawn, in each side's colour.
  const auto* tab1 = two.at(308 - 140 + 8, 779);
  const auto* tab2 = two.at(1617 - 140 + 8, 779);
  // Tab one is told by strong blue with little red, tab two by strong red with little blue, so
  // swapped colours would fail both.
  EXPECT_GT(tab1[2], 200);
  EXPECT_LT(tab1[0], 160);
  EXPECT_GT(tab2[0], 200);
  EXPECT_LT(tab2[2], 140);
}

TEST_F(CharacterSelectTest, ScreenshotTouchColourArrows) {
  if (!open_graphics()) GTEST_SKIP() << "no GL context";
  // The touch argument has to be in place before the screen opens. TearDown clears it again.
  eng::os::set_args(std::vector<std::string>{"touch"});
  CharacterSelect* s = open(GameSettings::Mode::TRAINING);
  ASSERT_NE(s, nullptr);
  press("p1_lp");
  ASSERT_EQ(s->model().players[0].step, Step::COLOR);
  eng::Image img = shot(90, "touch");
  ASSERT_EQ(img.width, 1920);
  // Both palette arrows are drawn, outlined in blue, only with the touch interface.
  for (int d : {-1, 1}) {
    const eng::Rect2 r = SelectModel::_palette_arrow(0, d);
    // The 3-px outline lies within a few pixels of the rectangle's left edge.
    int best = 0;
    for (int x = static_cast<int>(r.x) - 4; x <= static_cast<int>(r.x) + 4; ++x) {
      const auto* px = img.at(x, static_cast<int>(r.y + r.h / 2));
      // Pixels with a lot of red are passed over, so a white or gold edge, which may also be
      // bright in blue, is not taken for the outline.
      if (px[0] < 150) best = std::max(best, static_cast<int>(px[2]));
    }
    EXPECT_GT(best, 200) << d;
  }
}

// The screen's own flags, drawn large: a characteristic point of each recipe.
TEST_F(CharacterSelectTest, FlagRecipes) {
  if (!open_graphics()) GTEST_SKIP() << "no GL context";
  struct Probe {
    const char* code;
    float u, v;  // point in the flag, 0..1
    unsigned rgb;
  } probes[] = {
      {"SN", 0.5f, 0.5f, 0x00853f},  {"SN", 0.5f, 0.9f, 0xfdef42},  {"ML", 0.9f, 0.5f, 0xce1126},
      {"BJ", 0.2f, 0.5f, 0x008751},  {"BJ", 0.7f, 0.25f, 0xfcd116}, {"BJ", 0.7f, 0.75f, 0xe8112d},
      {"BF", 0.1f, 0.2f, 0xef2b2d},  {"BF", 0.5f, 0.5f, 0xfcd116},  {"CI", 0.1f, 0.5f, 0xf77f00},
      {"CM", 0.5f, 0.5f, 0xfcd116},  {"CM", 0.5f, 0.1f, 0xce1126},  {"AO", 0.5f, 0.5f, 0xffcb00},
      {"AO", 0.9f, 0.9f, 0x000000},  {"ZA", 0.05f, 0.5f, 0x000000}, {"ZA", 0.8f, 0.5f, 0x007749},
      {"ZA", 0.9f, 0.1f, 0xe03c31},  {"ZA", 0.27f, 0.5f, 0xffb81c}, {"GH", 0.5f, 0.5f, 0x000000},
      {"GH", 0.1f, 0.9f, 0x006b3f},  {"EG", 0.5f, 0.5f, 0xc09300},  {"EG", 0.1f, 0.5f, 0xffffff},
      {"NG", 0.5f, 0.5f, 0xffffff},  {"CG", 0.1f, 0.1f, 0x009543},  {"CG", 0.9f, 0.9f, 0xdc241f},
      {"CG", 0.5f, 0.5f, 0xfbde4a},  {"CD", 0.2f, 0.27f, 0xf7d618}, {"CD", 0.5f, 0.5f, 0xce1021},
      {"CD", 0.9f, 0.9f, 0x007fff},
  };
  const char* codes[] = {"SN", "ML", "BJ", "BF", "CI", "CM", "AO", "ZA", "GH", "EG", "NG", "CG", "CD"};
  // Five flags in a row, 300 pixels apart across and 220 down, using integer division for the row.
  // ZA has index 7, so column 2 and row 1 put it at x 640, y 260.
  auto rect_of = [](int i) { return eng::Rect2{40.0f + static_cast<float>(i % 5) * 300, 40.0f + static_cast<float>(i / 5) * 220, 240, 160}; };
  // Compares the text and not the pointers. Every code among the probes is in the list, so the -1
  // is not reached here.
  auto index_of = [&](const char* code) {
    for (int i = 0; i < 13; ++i)
      if (std::string(codes[i]) == code) return i;
    return -1;
  };
  // Starts as true so that the check below also fails if the board was never drawn.
  bool unknown_drawn = true;
  auto board = std::make_unique<eng::Node2D>("Flags");
  // The callback holds references to locals of this test, so frames may only be drawn while the
  // test body runs, as shot does.
  board->on_draw = [&](eng::Canvas& c) {
    // The mid grey, about 128 in each channel, stands apart from the gold frames and lets the
    // spill check below tell background from drawing.
    c.draw_rect({0, 0, 1920, 1080}, {0.5f, 0.5f, 0.5f});
    for (int i = 0; i < 13; ++i) CharacterSelect::draw_flag(c, codes[i], rect_of(i));
    unknown_drawn = CharacterSelect::draw_flag(c, "FR", {1600, 800, 240, 160}) || CharacterSelect::draw_flag(c, "", {1600, 800, 240, 160});
  };
  tree->change_scene_to(std::move(board), "scenes/flags");
  eng::Image img = shot(3, "flags");
  ASSERT_EQ(img.width, 1920);
  EXPECT_FALSE(unknown_drawn) << "codes outside the table draw nothing";
  for (const Probe& p : probes) {
    const eng::Rect2 r = rect_of(index_of(p.code));
    // SN at (0.5, 0.9) lies in the rectangle at 40, 40, so the pixel read is x = 40 + 120 = 160
    // and y = 40 + 144 = 184.
    const auto* px = img.at(static_cast<int>(r.x + p.u * r.w), static_cast<int>(r.y + p.v * r.h));
    // Splits the packed colour into red, green and blue: 0xfdef42 becomes 253, 239 and 66.
    const int want[3] = {static_cast<int>((p.rgb >> 16) & 0xff), static_cast<int>((p.rgb >> 8) & 0xff),
                         static_cast<int>(p.rgb & 0xff)};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(px[k], want[k], 6) << p.code << " at " << p.u << "," << p.v;
  }
  // Nothing of the South African arms spills left of the flag's frame.
  const eng::Rect2 za = rect_of(index_of("ZA"));
  int spilled = 0;
  // Scans the nine columns from 12 to 4 pixels left of the flag, which leaves the nearest three to
  // the gold frame. The grey background stays under the limit of 140, so anything brighter in red
  // was drawn there.
  for (int y = static_cast<int>(za.y); y < static_cast<int>(za.bottom()); ++y)
    for (int x = static_cast<int>(za.x) - 12; x < static_cast<int>(za.x) - 3; ++x) spilled += img.at(x, y)[0] > 140;
  EXPECT_EQ(spilled, 0);
  // The gold frame just outside the rectangle.
  const eng::Rect2 sn = rect_of(0);
  const auto* frame = img.at(static_cast<int>(sn.x) - 1, static_cast<int>(sn.y + sn.h / 2));
  EXPECT_GT(frame[0], 220);
  EXPECT_GT(frame[1], 170);
  EXPECT_LT(frame[2], 120);
}

}  // namespace
