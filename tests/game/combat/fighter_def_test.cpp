/*
 * Loads the character record through a ContentLoader and checks the FighterDef that comes out,
 * along with the notes left on the loader. The fixture's own file covers the normal case, while
 * load_text swaps in a short JSON text and keeps the other fixture files, so names of moves and
 * animations in that text still resolve. Values out of range are pulled back and noted, whereas a
 * file that is no JSON object gives no record at all. The last test leaves files aside and goes
 * through set_property and get_property.
 */
#include "game/combat/fighter_def.h"

#include <gtest/gtest.h>

#include "combat_test_util.h"
#include "game/combat/content_loader.h"
#include "game/combat/roster.h"

using game::ContentLoader;
using game::FighterDef;

namespace {

// The resource path without its extension, as the load call wants it; load_text adds ".json" for
// the source.
const std::string CHARACTER = "assets/characters/sabreur/character";

TEST(FighterDefLoading, FixtureCharacter) {
  combat_test::LogCapture log;
  ContentLoader loader(combat_test::fixture_in_memory());
  std::optional<FighterDef> d = FighterDef::load(loader, CHARACTER);
  ASSERT_TRUE(d);
  // The null slots of this file leave no note, so a null optional slot counts as a choice and not
  // as an error.
  EXPECT_TRUE(loader.notes().all().empty()) << log.lines().size();
  EXPECT_EQ(d->fighter_name, "KOR BELAM");
  ASSERT_TRUE(d->idle_anim);
  EXPECT_EQ(d->idle_anim->path, "assets/characters/sabreur/idle");
  EXPECT_FALSE(d->block_hit_anim);  // null in the file
  EXPECT_FALSE(d->crouch_hurt_anim);
  ASSERT_EQ(d->moves.size(), 3u);
  EXPECT_EQ(d->moves[1]->path, "assets/characters/sabreur/clp");
  ASSERT_EQ(d->specials.size(), 3u);
  EXPECT_EQ(d->specials[0]->path, "assets/characters/sabreur/super");
  ASSERT_TRUE(d->throw_move);
  EXPECT_TRUE(d->throw_move->is_throw);
  EXPECT_EQ(d->face.path, "assets/characters/sabreur/face.png");
  EXPECT_EQ(d->cutin.path, "assets/characters/sabreur/super_cutin.png");
  // Values the file leaves out keep the fighter's defaults.
  EXPECT_EQ(d->max_health, 15000);
  // The jump's 45 and the dash's 18 are the lengths that the validator tests also demand of the
  // matching animations, so a changed default here has to go together with the content.
  EXPECT_EQ(d->jump_total(), 45);
  EXPECT_EQ(d->dash_ticks, 18);
  EXPECT_DOUBLE_EQ(d->walk_back_ratio, 0.75);
  EXPECT_EQ(d->intro_voice_frame, 41);
}

// Replaces the whole character file, so keys absent from the text fall back to their defaults. The
// notes are copied out because the loader that holds them ends with this function.
std::optional<FighterDef> load_text(const std::string& json, std::vector<game::LoadNote>* notes = nullptr) {
  auto source = combat_test::fixture_in_memory();
  source->put(CHARACTER + ".json", json);
  ContentLoader loader(source);
  auto d = FighterDef::load(loader, CHARACTER);
  if (notes) *notes = loader.notes().all();
  return d;
}

TEST(FighterDefLoading, ClampsTimingAndBody) {
  combat_test::LogCapture log;
  struct Case {
    const char* json;
    std::function<void(const FighterDef&)> check;
  };
  // Numbers move to the nearest limit: an input_buffer of 20 becomes 15 and a motion_window of 1
  // becomes 5. Stage limits in the wrong order are mended by raising the maximum, so 500 and 100
  // give 500 and 500. Text that could lead out of the content folder is replaced instead, by the
  // folder's name for voice_prefix and by an empty path for face.
  const std::vector<Case> cases = {
      {R"({"input_buffer": 20})", [](const FighterDef& d) { EXPECT_EQ(d.input_buffer, 15); }},
      {R"({"motion_window": 1})", [](const FighterDef& d) { EXPECT_EQ(d.motion_window, 5); }},
      {R"({"double_tap_window": 99})", [](const FighterDef& d) { EXPECT_EQ(d.double_tap_window, 30); }},
      {R"({"walk_back_ratio": 2})", [](const FighterDef& d) { EXPECT_DOUBLE_EQ(d.walk_back_ratio, 1.0); }},
      {R"({"jump_air": 0})", [](const FighterDef& d) { EXPECT_EQ(d.jump_air, 1); }},
      {R"({"fall_air": 0})", [](const FighterDef& d) { EXPECT_EQ(d.fall_air, 1); }},
      {R"({"dash_ticks": 0, "back_dash_ticks": -1})",
       [](const FighterDef& d) {
         EXPECT_EQ(d.dash_ticks, 1);
         EXPECT_EQ(d.back_dash_ticks, 1);
       }},
      {R"({"sprite_scale": -1})", [](const FighterDef& d) { EXPECT_DOUBLE_EQ(d.sprite_scale, 0.05); }},
      {R"({"max_health": 0})", [](const FighterDef& d) { EXPECT_EQ(d.max_health, 1); }},
      {R"({"stage_min_x": 500, "stage_max_x": 100})", [](const FighterDef& d) { EXPECT_EQ(d.stage_max_x, 500); }},
      {R"({"voice_prefix": "../../x"})", [](const FighterDef& d) { EXPECT_EQ(d.voice_prefix, "sabreur"); }},
      {R"({"face": "/etc/shadow"})", [](const FighterDef& d) { EXPECT_EQ(d.face.path, ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::vector<game::LoadNote> notes;
    auto d = load_text(c.json, &notes);
    ASSERT_TRUE(d);
    c.check(*d);
    // A corrected value must leave a note, otherwise the author would not learn that the file says
    // something else.
    EXPECT_FALSE(notes.empty());
  }
}

TEST(FighterDefLoading, ReferencesAndDefaults) {
  combat_test::LogCapture log;
  std::vector<game::LoadNote> notes;
  // No throw_move key: "grab" of the folder. Unknown move names are dropped with a note.
  auto d = load_text(R"({"moves": ["lp", "nope", "jlp"], "specials": "fireball", "idle_anim": "idle"})", &notes);
  ASSERT_TRUE(d);
  ASSERT_TRUE(d->throw_move);
  EXPECT_EQ(d->throw_move->path, "assets/characters/sabreur/grab");
  // "nope" leaves no gap in the list: three names give two moves, and "jlp" slides from index 2 to
  // index 1.
  ASSERT_EQ(d->moves.size(), 2u);
  EXPECT_EQ(d->moves[1]->path, "assets/characters/sabreur/jlp");
  // A bare string is not accepted as a list of one; the field stays empty and the note names it.
  EXPECT_TRUE(d->specials.empty());
  // With no face key the path is built from the default name, which has no ".png", unlike the path
  // read from the fixture's own file.
  EXPECT_EQ(d->face.path, "assets/characters/sabreur/face");
  bool missing = false, mistyped = false;
  for (const auto& n : notes) {
    missing = missing || (n.rule == "missing" && n.message.find("nope") != std::string::npos);
    mistyped = mistyped || n.message.find("specials") != std::string::npos;
  }
  EXPECT_TRUE(missing);
  EXPECT_TRUE(mistyped);

  // An explicit null means no throw, while the absent key above means the folder's "grab".
  auto no_throw = load_text(R"({"throw_move": null})");
  ASSERT_TRUE(no_throw);
  EXPECT_FALSE(no_throw->throw_move);
}

TEST(FighterDefLoading, MissingOrCorruptFileFallsBackToDefaults) {
  combat_test::LogCapture log;
  auto empty = std::make_shared<game::MemorySource>();
  ContentLoader loader(empty);
  EXPECT_FALSE(FighterDef::load(loader, CHARACTER));
  // load reports failure with an empty optional, but load_first still hands back a default
  // fighter, so its caller has something to use.
  EXPECT_EQ(FighterDef::load_first(loader), FighterDef());
  EXPECT_FALSE(load_text("{ not json"));
  // This is valid JSON, yet an array has no fields to read, so it is refused like broken text.
  EXPECT_FALSE(load_text("[]"));
}

TEST(FighterDefProperties, SetAndGetByName) {
  FighterDef d;
  auto anim = std::make_shared<game::SpriteAnim>();
  anim->path = "x";
  EXPECT_TRUE(d.set_property("tech_anim", game::AnimRef(anim)));
  // The slot refers to the same record, not to a copy of it.
  EXPECT_EQ(d.tech_anim.get(), anim.get());
  EXPECT_TRUE(d.set_property("sprite_scale", 1.43));
  EXPECT_DOUBLE_EQ(d.sprite_scale, 1.43);
  EXPECT_TRUE(d.set_property("intro_voice_ticks", 205));
  EXPECT_EQ(std::get<int>(*d.get_property("intro_voice_ticks")), 205);
  EXPECT_TRUE(d.set_property("face", game::ImagePath{"assets/characters/x/face.png"}));
  EXPECT_EQ(d.face.path, "assets/characters/x/face.png");

  // Kept to show that the refused calls below change nothing, not even in part.
  FighterDef before = d;
  EXPECT_FALSE(d.set_property("sprite_scale", 2));  // an int is not a real here
  EXPECT_FALSE(d.set_property("fighter_name", game::AnimRef()));
  EXPECT_FALSE(d.set_property("max_health", 3));  // not a character property
  EXPECT_FALSE(d.set_property("", std::string()));
  EXPECT_EQ(d, before);
  EXPECT_FALSE(d.get_property("walk_speed"));
  // The contract tested in roster_test.cpp has 34 properties, ten of which are not animation
  // slots, which leaves these 24.
  EXPECT_EQ(FighterDef::anim_slot_names().size(), 24u);
}

}  // namespace
