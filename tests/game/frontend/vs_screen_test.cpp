// The VS screen through the real scene tree: the skip rules, the single slam, the names and
// portraits, and the switch to the fight with its background load and fallback.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "engine/core/log.h"
#include "engine/render/cpu_particles2d.h"
#include "engine/render/font.h"
#include "engine/render/texture_cache.h"
#include "game/combat/content_loader.h"
#include "game/core/name_logos.h"
#include "game/fight/fight_hud.h"
#include "game/fight/fight_pictures.h"
#include "game/fight/fight_scene.h"
#include "game/fight/fighter_factory.h"
#include "game/fight/resource_content_source.h"
#include "game/frontend/fight_preload.h"
#include "game/fight/fight_controllers.h"
#include "game/frontend/vs_screen.h"
#include "tests/game/frontend/frontend_fixture.h"

using game::GameSettings;
using game::VsScreen;

namespace {

// The compiled content of the two fighters the settings name.
std::array<std::shared_ptr<const game::fight::FighterContent>, 2> chosen_contents() {
  game::ContentLoader loader(std::make_shared<game::ResourceSource>());
  return {game::fight::load_fighter_content(loader, GameSettings::p1_key()),
          game::fight::load_fighter_content(loader, GameSettings::p2_key())};
}

struct VsScreenTest : test_util::FrontendFixture {
  void SetUp() override {
    FrontendFixture::SetUp();
    eng::SceneRegistry::add(VsScreen::PATH, [] { return std::make_unique<VsScreen>(); });
    eng::SceneRegistry::add(VsScreen::MENU_SCENE, [] { return std::make_unique<eng::Node>("Menu"); });
    VsScreen::fight_path = "scenes/test_no_fight";
  }
  void TearDown() override {
    VsScreen::fight_path = VsScreen::FIGHT_SCENE;
    FrontendFixture::TearDown();
  }
  VsScreen* screen() { return open<VsScreen>(VsScreen::PATH); }
  // Steps frames of 1/60 s until the screen has switched (and so is gone); the screen's time
  // in the frame of the switch, or nullopt by 5 s.
  std::optional<double> run_until_switch(VsScreen* v, double until = 5.0) {
    while (v->_t < until) {
      const double t = v->_t + 1.0 / 60;
      tree->step_frames(1);
      if (tree->current_scene() != v) return t;
    }
    return std::nullopt;
  }
};

TEST_F(VsScreenTest, SkipRules) {
  struct Case {
    const char* what;
    double at;
    double switch_at;  // expected switch time
  };
  const Case cases[] = {
      {"", 0, 3.4},       {"p1_lp", 0.5, 3.4},  {"click", 0.5, 1.0}, {"enter", 0, 1.0},
      {"p1_mp", 1.5, 1.5}, {"p1_mk", 1.5, 1.5}, {"p2_lk", 1.5, 1.5}, {"p2_mp", 1.5, 3.4},
      {"space", 1.2, 1.2}, {"p2_hp", 1.5, 3.4},
  };
  for (const Case& c : cases) {
    VsScreen* v = screen();
    ASSERT_NE(v, nullptr);
    const std::string what = c.what;
    while (v->_t + 1.0 / 60 < c.at) tree->step_frames(1);
    // Pressed without stepping: the next frame takes it, and it may be the frame of the switch.
    int key = 0;
    if (what == "click") {
      eng::InputEvent e;
      e.type = eng::InputEvent::Type::MOUSE_BUTTON;
      e.button = 1;
      e.pressed = true;
      e.x = e.y = 400;
      input->feed(e);
      e.pressed = false;
      input->feed(e);
    } else if (what == "enter") {
      key = SDL_SCANCODE_RETURN;
    } else if (what == "space") {
      key = SDL_SCANCODE_SPACE;
    } else if (!what.empty()) {
      key = key_of(what);
    }
    if (key) key_event(key, true);
    if (key && what != "enter" && what != "space") {
      // A tap: down for one frame only.
      const double t = v->_t + 1.0 / 60;
      tree->step_frames(1);
      key_event(key, false);
      key = 0;
      if (tree->current_scene() != v) {
        EXPECT_NEAR(t, c.switch_at, 0.04) << what << " at " << c.at;
        continue;
      }
    }
    const auto t = run_until_switch(v);
    ASSERT_TRUE(t.has_value()) << what;
    EXPECT_NEAR(*t, c.switch_at, 0.04) << what << " at " << c.at;
    if (key) key_event(key, false);
    tree->step_frames(2);
  }
}

TEST_F(VsScreenTest, OneSlamAcrossALongFrame) {
  VsScreen* v = screen();
  tree->frame(0.8);
  EXPECT_FALSE(v->_slammed);
  EXPECT_NEAR(v->emblem_alpha, 0.6f * 0.8f / 0.9f, 0.03);
  tree->frame(0.35);  // jumps over 0.9 s
  EXPECT_TRUE(v->_slammed);
  EXPECT_EQ(v->slams, 1);
  EXPECT_EQ(v->emblem_alpha, 1.0f);
  EXPECT_GT(v->burst()->alive_count(), 100) << "the burst fired";
  tree->step_frames(30);
  EXPECT_EQ(v->slams, 1);
  EXPECT_GT(v->ring()->alive_count(), 0);
  EXPECT_GT(v->embers()->alive_count(), 0);
}

TEST_F(VsScreenTest, SlowMotionOfTheLastFightDoesNotSlowTheSplash) {
  // A fight left in its knock-out slow motion.
  eng::SceneRegistry::add("scenes/test_fight_ko", [] { return std::make_unique<eng::Node>("Fight"); });
  tree->change_scene("scenes/test_fight_ko");
  tree->step_frames(1);
  tree->set_time_scale(0.3);
  VsScreen* v = screen();
  int frames = 0;
  while (tree->current_scene() == v && frames < 600) {
    tree->step_frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0, 3.4, 0.04);
}

TEST_F(VsScreenTest, PortraitsAndNames) {
  struct Case {
    const char* key;
    const char* folder;
  };
  const Case dirs[] = {{"", "sabreur"},         {"korbelam", "sabreur"}, {"pelunari", "pelunari"},
                       {"dulvaran", "dulvaran"}, {"samilore", "samilore"}, {"marekoba", "marekoba"},
                       {"zamble", "sabreur"},   {"../x", "sabreur"}};
  for (const Case& c : dirs) EXPECT_EQ(VsScreen::folder_for(c.key), c.folder) << c.key;
  EXPECT_EQ(VsScreen::display_name("korbelam"), "KOR BELAM");
  EXPECT_EQ(VsScreen::display_name("unknown"), "KOR BELAM");
  EXPECT_EQ(VsScreen::display_name("marekoba"), "MAREKOBA TIYEL");

  GameSettings::p1_char = "marekoba";
  GameSettings::p2_char = "samilore";
  VsScreen* v = screen();
  tree->step_frames(60);
  // Marekoba has no name logo: gold text; Samilore's logo is a picture.
  const eng::DrawRecord* name = backend->find_text("MAREKOBA TIYEL");
  ASSERT_NE(name, nullptr);
  EXPECT_FLOAT_EQ(name->size, 72);
  EXPECT_EQ(backend->find_text("SAMILORE"), nullptr);
  bool logo = false;
  for (const auto& r : backend->records()) logo = logo || r.texture.find("assets/ui/names/samilore") == 0;
  EXPECT_TRUE(logo);
  EXPECT_NE(backend->find_text(VsScreen::HINT), nullptr);
  EXPECT_NEAR(v->portrait_x[0], 440 + 14 * v->_t, 0.5);
  EXPECT_NEAR(v->portrait_x[1], 1480 - 14 * v->_t, 0.5);

  // The same fighter on both sides: the same portrait twice.
  GameSettings::p1_char = "dulvaran";
  GameSettings::p2_char = "dulvaran";
  v = screen();
  ASSERT_NE(v->portrait(0), nullptr);
  EXPECT_EQ(v->portrait(0), v->portrait(1));
}

TEST_F(VsScreenTest, WithoutAFightSceneTheSplashReturnsToTheMenu) {
  VsScreen* v = screen();
  ASSERT_FALSE(eng::SceneRegistry::has(VsScreen::fight_path));
  ASSERT_TRUE(run_until_switch(v).has_value());
  EXPECT_EQ(tree->current_scene_path(), VsScreen::MENU_SCENE);
}

TEST_F(VsScreenTest, TheLoadedFightIsTakenAtTheSwitch) {
  int built = 0;
  VsScreen::fight_path = "scenes/test_fight_built";
  eng::SceneRegistry::add(VsScreen::fight_path, [&built] {
    ++built;
    return std::make_unique<eng::Node>("Fight");
  });
  GameSettings::p1_char = "korbelam";
  GameSettings::p2_char = "marekoba";
  VsScreen* v = screen();
  v->preload().wait();
  ASSERT_EQ(v->preload().status(), game::FightPreload::Status::DONE);
  ASSERT_TRUE(run_until_switch(v).has_value());
  EXPECT_EQ(tree->current_scene_path(), "scenes/test_fight_built");
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(renderer->textures().contains("assets/characters/marekoba/idle.png"))
      << "the decoded sheets became textures";
}

// The VS screen prepares the whole fight in the background: from the switch on, through a whole
// match of the computer against itself (far longer than the cache keeps an unused picture), no
// picture is decoded on the main thread.
TEST_F(VsScreenTest, AFightPreparedByTheSplashDecodesNothingForAWholeMatch) {
  use_real_screens();
  GameSettings::p1_char = "korbelam";
  GameSettings::p2_char = "samilore";
  VsScreen* v = screen();
  ASSERT_NE(v, nullptr);
  v->preload().wait();
  const std::uint64_t before = eng::TextureCache::decodes();
  ASSERT_TRUE(run_until_switch(v).has_value());
  auto* fight = dynamic_cast<game::fight::FightScene*>(tree->current_scene());
  ASSERT_NE(fight, nullptr);
  EXPECT_EQ(eng::TextureCache::decodes(), before) << "the switch decoded pictures the splash could have";
  EXPECT_FALSE(fight->held_pictures().empty());
  // The sounds were loaded by the splash too: the fight has every one its own loading of these
  // two fighters finds, and no other.
  ASSERT_NE(fight->sfx(), nullptr);
  using game::fight::FightSfx;
  const FightSfx::Table own_table =
      FightSfx::load_table({FightSfx::cast_member(fight->setup().characters[0], fight->fighter()->content().def),
                            FightSfx::cast_member(fight->setup().characters[1], fight->opponent()->content().def)});
  EXPECT_GT(fight->sfx()->variant_count("hit_light"), 0);
  EXPECT_GT(fight->sfx()->variant_count("sabreur_ko"), 0);
  EXPECT_EQ(fight->sfx()->table().size(), own_table.size());
  for (const auto& [name, entry] : own_table) {
    ASSERT_EQ(fight->sfx()->variant_count(name), static_cast<int>(entry.variants.size())) << name;
    for (std::size_t i = 0; i < entry.variants.size(); ++i)
      EXPECT_EQ(fight->sfx()->variant(name, static_cast<int>(i)), entry.variants[i]) << name << " " << i;
  }
  game::fight::ComputerSpec own{game::fight::FightScene::AI_SEED + 1, fight->opponent(), "korbelam", fight->fighter(),
                                &fight->fight()};
  fight->set_controller(0, std::make_unique<game::fight::ComputerController>(own));
  bool over = false;
  int kos = 0, hits = 0;
  fight->fight().match_end.connect([&over](game::fight::Fighter&) { over = true; });
  fight->fight().ko.connect([&kos](game::fight::Fighter&) { ++kos; });
  fight->fight().hit_landed.connect([&hits](game::fight::Fighter&, const game::AttackData&, game::fight::Outcome o) {
    hits += o == game::fight::Outcome::HIT;
  });
  // The HUD's glyphs were made by the splash too: the font's atlas does not grow in the match.
  const eng::FontPtr font = eng::default_font();
  ASSERT_NE(font, nullptr);
  const std::size_t glyphs = font->glyph_count(), pages = font->page_count();
  EXPECT_GT(glyphs, 100u);
  // Every sound the match plays is in the splash's table.
  std::vector<std::string> unknown;
  eng::set_log_sink([&unknown](const std::string& l) {
    if (l.find("Son inconnu") != std::string::npos || l.find("Son sans fichier") != std::string::npos ||
        l.find("Annonce inconnue") != std::string::npos)
      unknown.push_back(l);
  });
  for (int frame = 0; frame < 60 * 60 * 6 && !over; ++frame) tree->step_frames(1);
  eng::set_log_sink(nullptr);
  for (const std::string& l : unknown) ADD_FAILURE() << l;
  ASSERT_TRUE(over) << "the match did not end";
  EXPECT_GE(kos, 2);
  EXPECT_GT(hits, 10);
  EXPECT_EQ(eng::TextureCache::decodes(), before) << "a picture was decoded inside the fight";
  EXPECT_EQ(font->glyph_count(), glyphs) << "glyphs were made inside the fight";
  EXPECT_EQ(font->page_count(), pages);
}

TEST_F(VsScreenTest, PreloadFallsBackWhileNotFinished) {
  eng::SceneRegistry::add("scenes/test_fight", [] { return std::make_unique<eng::Node>("Fight"); });
  game::FightPreload idle;
  EXPECT_EQ(idle.take(), nullptr) << "not started";
  game::FightPreload p;
  p.start("scenes/test_fight", game::FightPreload::pictures_for({"sabreur", "sabreur"}));
  EXPECT_NE(p.status(), game::FightPreload::Status::IDLE);
  p.wait();
  EXPECT_NE(p.take(), nullptr);
  game::FightPreload missing;
  missing.start("scenes/not_a_scene", {"assets/characters/sabreur/portrait", "assets/nothing/here"});
  missing.wait();
  EXPECT_EQ(missing.take(), nullptr) << "an unknown scene is changed to by path";
  // Freed while loading: the worker stops and is joined.
  auto busy = std::make_unique<game::FightPreload>();
  busy->start("scenes/test_fight", game::FightPreload::pictures_for({"pelunari", "dulvaran"}));
  busy.reset();
}

// Pictures decoded ahead of their texture are bounded: with no frame making textures, the worker
// stops at the bound instead of holding the whole fight's pixels; once they are made, it goes on
// to the end and every picture of the fight becomes a texture.
TEST_F(VsScreenTest, DecodedPicturesWaitingForTheirTextureStayBounded) {
  using Preload = game::FightPreload;
  GameSettings::p1_char = "korbelam";
  GameSettings::p2_char = "dulvaran";
  Preload p;
  p.start_fight("scenes/test_fight", {GameSettings::p1_key(), GameSettings::p2_key()},
                GameSettings::stage_entry().scene);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (p.status() != Preload::Status::DONE && p.queue_peak_bytes() < Preload::QUEUE_BYTES &&
         std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Had the worker gone on past the bound, it would have by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_NE(p.status(), Preload::Status::DONE) << "the whole fight was decoded with no texture made";
  p.wait();
  ASSERT_EQ(p.status(), Preload::Status::DONE);
  const auto [a, b] = chosen_contents();
  ASSERT_TRUE(a && b);
  std::size_t largest = 0;
  for (const std::string& path : game::fight::fight_pictures(*a, *b, GameSettings::stage_entry().scene)) {
    if (!eng::texture_exists(path)) continue;
    ASSERT_TRUE(renderer->textures().contains(path)) << path;
    largest = std::max(largest, renderer->textures().load(path)->stored_bytes());
  }
  EXPECT_GT(p.queue_peak_bytes(), 0u);
  EXPECT_LE(p.queue_peak_bytes(), Preload::QUEUE_BYTES + largest);
}

// The HUD's bars and name logos are drawn at a third of their pictures' size or less: the fight
// keeps them halved (never drawn magnified at the largest HUD size on this window), its other
// pictures at full size.
TEST_F(VsScreenTest, TheBarsAreHeldAtTheSizeTheHudDrawsThem) {
  using Preload = game::FightPreload;
  struct Row {
    int width;
    float drawn_px;
    int halvings;
  };
  for (const Row& r : {Row{2005, 931, 1}, Row{2005, 1002, 1}, Row{2005, 1003, 1}, Row{2005, 1004, 0}, Row{2005, 1862, 0},
                       Row{2005, 400, 2}, Row{2005, 1, 4}, Row{1918, 0, 0}, Row{1, 1, 0}})
    EXPECT_EQ(eng::SparsePicture::halvings_for(r.width, r.drawn_px), r.halvings) << r.width << " drawn " << r.drawn_px;
  GameSettings::p1_char = "korbelam";
  GameSettings::p2_char = "dulvaran";
  Preload p;
  p.start_fight("scenes/test_fight", {GameSettings::p1_key(), GameSettings::p2_key()},
                GameSettings::stage_entry().scene);
  p.wait();
  ASSERT_EQ(p.status(), Preload::Status::DONE);
  const auto [a, b] = chosen_contents();
  ASSERT_TRUE(a && b);
  const std::string dir = game::fight::FightHud::DIR;
  int halved = 0;
  for (const std::string& path : game::fight::fight_pictures(*a, *b, GameSettings::stage_entry().scene)) {
    if (!renderer->textures().contains(path)) continue;
    const eng::TexturePtr t = renderer->textures().load(path);
    const float drawn = game::fight::fight_picture_drawn_width(path);
    if (drawn > 0) {
      ++halved;
      EXPECT_EQ(t->shrink(), 2) << path;
      EXPECT_LE(t->stored_width(), (t->width() + 1) / 2 + 2) << path << ": half, and a cut picture's apron";
      EXPECT_GE(static_cast<float>(t->stored_width()), drawn) << path;
    } else {
      EXPECT_EQ(t->shrink(), 1) << path;
    }
  }
  EXPECT_EQ(halved, 6) << "the life and super bars, empty and full, and the two name logos' copies";
  // The logos themselves stay whole for the VS screen; the fight draws its copies.
  for (const auto* f : {a.get(), b.get()}) {
    const std::string logo = game::NameLogos::path_for_key(game::NameLogos::key_for_name(f->def.fighter_name));
    ASSERT_TRUE(renderer->textures().contains(logo + game::fight::FightHud::LOGO_COPY)) << logo;
    EXPECT_FALSE(renderer->textures().contains(logo)) << logo;
  }
}

// The fight's own strips and faces are stored without their empty tiles; the default strip is
// decoded and held only for a fighter without one of its own, and under the same path as the
// fighter whose strip it is, so that one is never held twice.
TEST_F(VsScreenTest, TheFightHoldsEachCutInOnceAndTheDefaultOnlyWhenNeeded) {
  game::ContentLoader loader(std::make_shared<game::ResourceSource>());
  auto sabreur = game::fight::load_fighter_content(loader, "sabreur");
  auto dulvaran = game::fight::load_fighter_content(loader, "dulvaran");
  ASSERT_TRUE(sabreur && dulvaran);
  auto without = std::make_shared<game::fight::FighterContent>(*dulvaran);
  without->def.cutin.path.clear();
  const std::string stage = GameSettings::stage_entry().scene;
  const std::string fallback = game::fight::FightScene::DEFAULT_CUTIN;
  struct Case {
    const game::fight::FighterContent* a;
    const game::fight::FighterContent* b;
    bool with_default;
  };
  for (const Case& c : {Case{dulvaran.get(), dulvaran.get(), false}, Case{sabreur.get(), dulvaran.get(), false},
                        Case{dulvaran.get(), without.get(), true}}) {
    const auto all = game::fight::fight_pictures(*c.a, *c.b, stage);
    const auto sparse = game::fight::fight_sparse_pictures(*c.a, *c.b, stage);
    auto has = [](const std::vector<std::string>& v, const std::string& p) {
      return std::count(v.begin(), v.end(), p);
    };
    EXPECT_EQ(has(all, fallback), c.with_default ? 1 : c.a == sabreur.get() ? 1 : 0);
    EXPECT_EQ(has(sparse, fallback), has(all, fallback));
    for (const auto* f : {c.a, c.b}) {
      for (const std::string& p : {f->def.cutin.path, f->def.face.path}) {
        if (p.empty()) continue;
        EXPECT_EQ(has(all, p), 1) << p;
        EXPECT_EQ(has(sparse, p), 1) << p;
      }
    }
  }
}

// The fight holds the HUD's own pictures, and not the other pictures of the HUD's folder (the
// VS screen's emblem lives there too).
TEST_F(VsScreenTest, TheFightHoldsTheHudsPicturesAndNotTheSplashsEmblem) {
  game::ContentLoader loader(std::make_shared<game::ResourceSource>());
  auto a = game::fight::load_fighter_content(loader, "korbelam");
  auto b = game::fight::load_fighter_content(loader, "dulvaran");
  ASSERT_TRUE(a && b);
  const auto all = game::fight::fight_pictures(*a, *b, GameSettings::stage_entry().scene);
  auto held = [&all](const std::string& p) { return std::count(all.begin(), all.end(), p) == 1; };
  const std::string dir = game::fight::FightHud::DIR;
  for (const char* name : {"life_empty", "life_full", "super_empty", "super_full", "fight", "ko", "round", "round1",
                           "round2", "round3", "final_round", "draw", "victory", "defeat"})
    EXPECT_TRUE(held(dir + name)) << name;
  ASSERT_TRUE(eng::texture_exists(VsScreen::EMBLEM));
  EXPECT_EQ(std::count(all.begin(), all.end(), VsScreen::EMBLEM), 0);
  for (const char* name : {"round", "round7", "round12", "final_round"}) EXPECT_TRUE(game::fight::FightHud::draws_image(name)) << name;
  for (const char* name : {"vs", "rounds", "round_", "round1a", ""}) EXPECT_FALSE(game::fight::FightHud::draws_image(name)) << name;
}

// Before the fight, the splash draws each picture the fight holds in each way the fight can draw
// it, so a software renderer has made its drawing code before the fight's first frame; each such
// draw is one pixel, clear unless unblended, and comes before the splash's background in its frame.
TEST_F(VsScreenTest, TheSplashDrawsEachPictureOfTheFightEveryWayUnderItsBackground) {
  use_real_screens();
  enum Way { BLENDED, ADDED, PALETTE, OPAQUE };
  // The second side's palette: the palette shader is warmed up only when a fighter wears one.
  for (const int palette : {1, 0}) {
    SCOPED_TRACE(palette);
    GameSettings::p1_char = "korbelam";
    GameSettings::p2_char = "dulvaran";
    GameSettings::p1_palette = 0;
    GameSettings::p2_palette = palette;
    VsScreen* v = screen();
    ASSERT_NE(v, nullptr);
    v->preload().wait();
    std::map<std::string, std::set<int>> ways;
    bool switched = false;
    for (int frame = 0; frame < 60 * 5 && !switched; ++frame) {
      tree->step_frames(1);
      switched = tree->current_scene() != v;
      if (switched) break;
      const auto& records = backend->records();
      // The background: the first rectangle over the whole design canvas.
      std::size_t background = records.size();
      for (std::size_t i = 0; i < records.size() && background == records.size(); ++i)
        if (records[i].kind == eng::DrawKind::RECT && records[i].bounds.w >= 1920 && records[i].bounds.h >= 1080) background = i;
      for (std::size_t i = 0; i < records.size(); ++i) {
        const eng::DrawRecord& r = records[i];
        if (r.kind != eng::DrawKind::TEXTURE || r.bounds.w > 1.01f || r.bounds.h > 1.01f) continue;
        EXPECT_LT(i, background) << r.texture << " drawn over the background";
        if (!r.material.empty()) ways[r.texture].insert(PALETTE);
        else if (r.blend == eng::BlendMode::ADD) ways[r.texture].insert(ADDED);
        else ways[r.texture].insert(r.color.a >= 1 ? OPAQUE : BLENDED);
        if (r.blend == eng::BlendMode::ADD || (r.material.empty() && r.color.a < 1)) {
          EXPECT_EQ(r.color.a, 0.0f) << r.texture;
        }
      }
    }
    ASSERT_TRUE(switched);
    auto* fight = dynamic_cast<game::fight::FightScene*>(tree->current_scene());
    ASSERT_NE(fight, nullptr);
    ASSERT_FALSE(fight->held_pictures().empty());
    // Blended and added, in the palette for the fighters' own pictures, unblended where some
    // rows are opaque.
    bool some_opaque = false, some_palette = false;
    for (const eng::TexturePtr& t : fight->held_pictures()) {
      std::set<int> expected{BLENDED, ADDED};
      if (palette && t->label().starts_with("assets/characters/")) expected.insert(PALETTE);
      if (t->opaque() || !t->opaque_rows().empty()) expected.insert(OPAQUE);
      some_opaque = some_opaque || expected.count(OPAQUE);
      some_palette = some_palette || expected.count(PALETTE);
      EXPECT_EQ(ways[t->label()], expected) << t->label();
    }
    EXPECT_TRUE(some_opaque);
    EXPECT_EQ(some_palette, palette != 0);
  }
}

}  // namespace
