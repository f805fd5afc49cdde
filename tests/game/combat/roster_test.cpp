/*
 * Exercises the way a character is dressed over the first fighter: for_key builds an overlay of
 * named values, apply writes it onto a FighterDef, and snapshot reads the same properties back. An
 * invented source answers for nearly any path with an empty record, so the tests see which paths
 * the roster asks for without needing the files. The first fighter starts with all its animation
 * slots filled, which makes a slot that was emptied differ from one that was left alone. An empty
 * overlay changes nothing, while a non-empty one also clears the optional slots that it does not
 * mention.
 */
#include "game/combat/roster.h"

#include <gtest/gtest.h>

#include <set>

#include "combat_test_util.h"
#include "game/combat/content_loader.h"
#include "game/combat/fighter_def.h"

using game::AnimRef;
using game::FighterDef;
using game::FighterOverlay;
using game::Roster;

namespace {

// Any record under assets/characters/ exists (as an empty record, whose path tells it apart),
// except the ones listed as missing.
class AnyCharacterSource : public game::ContentSource {
 public:
  // Entries may be a record path without ".json" or a full path with its extension, as images
  // need.
  std::set<std::string> missing;
  // Mutable because read is const in the interface. Calls of exists on its own are not recorded.
  mutable std::vector<std::string> reads;

  std::optional<std::string> read(const std::string& path) const override {
    // Recorded before the check, so failed attempts are in the list too.
    reads.push_back(path);
    if (!exists(path)) return std::nullopt;
    // Images need a readable header with a size, whereas "{}" is enough for a record, whose fields
    // then keep their defaults.
    if (path.ends_with(".png")) return combat_test::png_header(8, 8);
    return std::string("{}");
  }
  bool exists(const std::string& path) const override {
    // ".json" is dropped so that ".../victory" hides victory.json. It does not hide victory.png,
    // which has to be listed in full.
    std::string stem = path.ends_with(".json") ? path.substr(0, path.size() - 5) : path;
    return path.starts_with("assets/characters/") && !missing.count(stem) && !missing.count(path);
  }
};

AnimRef anim_at(const std::string& path) {
  auto a = std::make_shared<game::SpriteAnim>();
  a->path = path;
  return AnimRef(a);
}

// The first fighter with every slot filled, so that emptied slots show.
FighterDef full_first_fighter() {
  // Paths are made from the slot name, such as ".../victory_anim", while the characters' files are
  // called ".../victory". A value kept from the first fighter can therefore be recognised by its
  // path. Moves and specials stay empty.
  FighterDef d;
  for (std::string_view slot : FighterDef::anim_slot_names())
    *d.anim_slot(slot) = anim_at("assets/characters/sabreur/" + std::string(slot));
  auto m = std::make_shared<game::AttackData>();
  m->path = "assets/characters/sabreur/grab";
  d.throw_move = game::MoveRef(m);
  return d;
}

// The slot must be a real slot name, since the pointer is dereferenced unchecked. An empty slot
// gives an empty path.
std::string path_of(const FighterDef& d, std::string_view slot) {
  const AnimRef& a = *d.anim_slot(slot);
  return a ? a->path : "";
}

// GoogleTest builds a new fixture object for each test, so the missing set and the recorded reads
// start empty every time.
class RosterTest : public ::testing::Test {
 protected:
  combat_test::LogCapture log;
  std::shared_ptr<AnyCharacterSource> source = std::make_shared<AnyCharacterSource>();
};

TEST(RosterContract, PropertiesComeInTheContractsOrder) {
  // The order is part of the contract: overlays and snapshots walk it, and it is not the order
  // of the character table.
  const std::vector<std::string_view> want = {
      "sprite_scale", "idle_anim", "walk_anim", "walk_back_anim", "dash_anim", "back_dash_anim", "run_anim",
      "crouch_anim", "jump_anim", "jump_forward_anim", "block_stand_anim", "block_crouch_anim", "block_hit_anim",
      "block_crouch_hit_anim", "jump_back_anim", "tech_anim", "crouch_hurt_anim", "knockdown_air_anim",
      "block_air_anim", "hurt_light_anim", "hurt_medium_anim", "knockdown_anim", "getup_anim", "intro_anim",
      "victory_anim", "moves", "specials", "throw_move", "fighter_name", "face", "cutin", "voice_prefix",
      "intro_voice", "intro_voice_ticks"};
  EXPECT_EQ(std::vector<std::string_view>(Roster::PROPS.begin(), Roster::PROPS.end()), want);
  // The optional slots keep the same relative order.
  std::vector<std::string_view> optional;
  // Derived from the full list, so the comparison below checks both which slots are optional and
  // the order in which they come.
  for (std::string_view p : want)
    if (Roster::is_optional(p)) optional.push_back(p);
  EXPECT_EQ(std::vector<std::string_view>(Roster::OPTIONAL.begin(), Roster::OPTIONAL.end()), optional);
}

TEST_F(RosterTest, NoOverlayForTheFirstFighterOrUnknownKeys) {
  const FighterDef first = full_first_fighter();
  // Keys must match exactly: another case, a trailing space, a folder name or a path does not find
  // a character. "korbelam" is a known key, but it is the first fighter, who needs no overlay.
  for (const char* key : {"korbelam", "", "unknown", "PELUNARI", "pelunari ", "../pelunari", "sabreur",
                          "assets/characters/pelunari"}) {
    FighterOverlay o = Roster::for_key(key, source);
    EXPECT_TRUE(o.empty()) << key;
    FighterDef f = first;
    // Applying the empty overlay must be a true no-op. If it cleared optional slots as a non-empty
    // overlay does, the first fighter would lose animations here.
    Roster::apply(f, o);
    EXPECT_EQ(f, first) << key;
  }
  EXPECT_TRUE(source->reads.empty());  // nothing was even looked up
}

TEST_F(RosterTest, PelunariEmptiesTheOptionalSlotsAndKeepsScale) {
  FighterDef f = full_first_fighter();
  // Set explicitly, so that the test does not depend on the default when it shows that an overlay
  // without a scale leaves this one in place.
  f.sprite_scale = 1.3;
  f.intro_voice_ticks = 165;
  Roster::apply(f, Roster::for_key("pelunari", source));
  for (std::string_view slot : Roster::OPTIONAL) EXPECT_FALSE(*f.anim_slot(slot)) << slot;
  EXPECT_DOUBLE_EQ(f.sprite_scale, 1.3);
  EXPECT_EQ(f.intro_voice_ticks, 165);
  // Slots without a file of their own borrow another: running uses the walk, and crouching and air
  // blocks use the standing one.
  EXPECT_EQ(path_of(f, "run_anim"), "assets/characters/pelunari/walk");
  EXPECT_EQ(f.run_anim, f.walk_anim);
  EXPECT_EQ(path_of(f, "block_crouch_anim"), "assets/characters/pelunari/block_stand");
  EXPECT_EQ(path_of(f, "block_air_anim"), "assets/characters/pelunari/block_stand");
  EXPECT_EQ(path_of(f, "hurt_medium_anim"), "assets/characters/pelunari/hurt_medium");
  EXPECT_EQ(f.fighter_name, "PELUNARI VRÉTO");
  EXPECT_EQ(f.voice_prefix, "pelunari");
  EXPECT_EQ(f.intro_voice, "intro_pelunari");
  EXPECT_EQ(f.face.path, "assets/characters/pelunari/face.png");
  EXPECT_EQ(f.cutin.path, "assets/characters/pelunari/super_cutin.png");
  ASSERT_TRUE(f.throw_move);
  EXPECT_EQ(f.throw_move->path, "assets/characters/pelunari/grab");

  std::vector<std::string> moves, specials;
  // Strips the folder so that the bare names can be compared. The comparison is by position, so
  // the order of both lists is fixed as well.
  for (const auto& m : f.moves) moves.push_back(m->path.substr(std::string("assets/characters/pelunari/").size()));
  for (const auto& m : f.specials)
    specials.push_back(m->path.substr(std::string("assets/characters/pelunari/").size()));
  EXPECT_EQ(moves, (std::vector<std::string>{"lp", "mp", "lk", "mk", "clp", "cmp", "clk", "cmk", "jlp", "jmp",
                                             "jlk", "jmk"}));
  EXPECT_EQ(specials, (std::vector<std::string>{"super4_l", "super4_m", "seisme_l", "seisme_m", "dp_l", "dp_m",
                                                "hammer_l", "hammer_m"}));
}

TEST_F(RosterTest, SamiloreHasNoDiagonalJumpAnimations) {
  FighterDef f = full_first_fighter();
  Roster::apply(f, Roster::for_key("samilore", source));
  EXPECT_FALSE(f.jump_forward_anim);
  EXPECT_FALSE(f.jump_back_anim);
  EXPECT_EQ(path_of(f, "jump_anim"), "assets/characters/samilore/jump");
  // Dash and tech are optional slots too, but this character has files for them, so they are
  // filled and not cleared.
  EXPECT_EQ(path_of(f, "dash_anim"), "assets/characters/samilore/dash");
  EXPECT_EQ(path_of(f, "tech_anim"), "assets/characters/samilore/tech");
  EXPECT_EQ(path_of(f, "hurt_light_anim"), "assets/characters/samilore/hurt");
  // One "hurt" file serves both the light and the medium reaction.
  EXPECT_EQ(f.hurt_light_anim, f.hurt_medium_anim);
  EXPECT_FALSE(f.block_hit_anim);
  EXPECT_FALSE(f.knockdown_air_anim);
}

TEST_F(RosterTest, TableOfTheFourCharacters) {
  struct Row {
    const char* key;
    const char* name;
    double scale;  // 1.3 kept from the first fighter when the overlay sets none
    int voice_ticks;
    const char* throw_file;
    std::size_t specials;
    std::vector<const char*> empty_slots;
  };
  // The slots in the last column are expected empty and the others filled, so a row fixes the
  // state of all 24. An empty column, as for dulvaran, means that the character fills the optional
  // slots too.
  const std::vector<Row> rows = {
      {"pelunari", "PELUNARI VRÉTO", 1.3, 165, "grab", 8,
       {"walk_back_anim", "dash_anim", "back_dash_anim", "jump_forward_anim", "jump_back_anim", "block_hit_anim",
        "block_crouch_hit_anim", "crouch_hurt_anim", "knockdown_air_anim", "tech_anim"}},
      {"dulvaran", "DULVARAN", 1.43, 205, "gr", 10, {}},
      {"samilore", "SAMILORE", 1.25, 235, "gr", 10,
       {"jump_forward_anim", "jump_back_anim", "block_hit_anim", "block_crouch_hit_anim", "knockdown_air_anim"}},
      {"marekoba", "MAREKOBA TIYEL", 1.3, 266, "gr", 9,
       {"dash_anim", "back_dash_anim", "jump_forward_anim", "jump_back_anim", "block_hit_anim",
        "block_crouch_hit_anim", "tech_anim"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    FighterDef f = full_first_fighter();
    FighterOverlay o = Roster::for_key(r.key, source);
    Roster::apply(f, o);
    EXPECT_EQ(f.fighter_name, r.name);
    EXPECT_DOUBLE_EQ(f.sprite_scale, r.scale);
    EXPECT_EQ(f.intro_voice_ticks, r.voice_ticks);
    EXPECT_EQ(f.throw_move->path, std::string("assets/characters/") + r.key + "/" + r.throw_file);
    EXPECT_EQ(f.specials.size(), r.specials);
    EXPECT_EQ(f.moves.size(), 12u);
    for (std::string_view slot : FighterDef::anim_slot_names()) {
      bool should_be_empty = std::find(r.empty_slots.begin(), r.empty_slots.end(), slot) != r.empty_slots.end();
      // Compares in both directions: a listed slot that is filled fails just like an unlisted one
      // that is empty.
      EXPECT_EQ(!*f.anim_slot(slot), should_be_empty) << slot;
      if (!should_be_empty) {
        // A filled slot must come from the character's own folder, which shows that no animation
        // of the first fighter is left behind.
        EXPECT_TRUE(path_of(f, slot).starts_with(std::string("assets/characters/") + r.key + "/")) << slot;
      }
    }
    for (const auto& [name, value] : o)
      EXPECT_NE(std::find(Roster::PROPS.begin(), Roster::PROPS.end(), name), Roster::PROPS.end()) << name;
  }
}

TEST_F(RosterTest, TwoCallsGiveEqualOverlays) {
  FighterOverlay a = Roster::for_key("dulvaran", source);
  FighterOverlay b = Roster::for_key("dulvaran", source);
  // The two overlays hold separate records, so equality has to look at contents; the pointer check
  // below confirms that they are not shared.
  EXPECT_EQ(a, b);
  // Built afresh: not the same records.
  EXPECT_NE(std::get<AnimRef>(a.at("idle_anim")).get(), std::get<AnimRef>(b.at("idle_anim")).get());
  EXPECT_NE(a, Roster::for_key("marekoba", source));
}

TEST_F(RosterTest, AMissingFileKeepsTheFirstFightersValueAndIsReported) {
  // The three entries cover different outcomes: a single slot, one member of a list, and an image
  // named with its extension.
  source->missing = {"assets/characters/marekoba/victory", "assets/characters/marekoba/cmk",
                     "assets/characters/marekoba/face.png"};
  // The loader is created here and passed in, so that its notes can be read after for_key has
  // returned.
  game::ContentLoader loader(source);
  FighterOverlay o = Roster::for_key("marekoba", loader);
  // The failed property is left out of the overlay, not stored as an empty value. Stored empty, it
  // would wipe the first fighter's animation when applied.
  EXPECT_FALSE(o.count("victory_anim"));
  EXPECT_FALSE(o.count("face"));
  FighterDef f = full_first_fighter();
  Roster::apply(f, o);
  EXPECT_EQ(path_of(f, "victory_anim"), "assets/characters/sabreur/victory_anim");
  // Twelve moves less the missing cmk; a list is shortened and not dropped as a whole.
  EXPECT_EQ(f.moves.size(), 11u);
  int missing = 0;
  for (const auto& n : loader.notes().all()) missing += n.rule == "missing";
  // One note for each missing file, so none is reported twice. The comparison adds 1 for a note
  // with the "missing" rule and 0 for another.
  EXPECT_EQ(missing, 3);
  EXPECT_TRUE(log.contains("assets/characters/marekoba/victory"));
}

TEST_F(RosterTest, SnapshotAndApplyRoundTrip) {
  FighterDef dressed = full_first_fighter();
  Roster::apply(dressed, Roster::for_key("dulvaran", source));
  FighterOverlay snap = Roster::snapshot(dressed);
  // A snapshot carries every contract property, whether it holds a value or not, unlike an overlay
  // from for_key.
  EXPECT_EQ(snap.size(), Roster::PROPS.size());

  FighterDef other = full_first_fighter();
  other.max_health = 9000;  // outside the contract: untouched
  Roster::apply(other, snap);
  // Taking a snapshot of the result proves the round trip for the whole contract, without
  // comparing fields that lie outside it.
  EXPECT_EQ(Roster::snapshot(other), snap);
  EXPECT_EQ(other.max_health, 9000);

  // A snapshot of the undressed first fighter carries its empty slots too.
  FighterDef plain;
  FighterOverlay plain_snap = Roster::snapshot(plain);
  EXPECT_FALSE(std::get<AnimRef>(plain_snap.at("tech_anim")));
  // Here the names are present with empty references, so even required slots such as idle_anim are
  // emptied. A name that is absent would leave a required slot as it was.
  Roster::apply(other, plain_snap);
  EXPECT_EQ(Roster::snapshot(other), plain_snap);
}

TEST_F(RosterTest, ApplySkipsNamesOutsideTheContractAndWrongTypes) {
  FighterDef f = full_first_fighter();
  FighterOverlay o;
  o["max_health"] = 1;                       // not a character property
  o["sprite_scale"] = std::string("large");  // wrong type
  o["fighter_name"] = std::string("TEST");
  // The two bad entries are skipped one by one, and the valid name among them still takes effect.
  Roster::apply(f, o);
  EXPECT_EQ(f.max_health, 15000);
  EXPECT_DOUBLE_EQ(f.sprite_scale, 1.3);
  EXPECT_EQ(f.fighter_name, "TEST");
  EXPECT_FALSE(f.tech_anim);  // a non-empty overlay empties the optional slots it lacks
  EXPECT_TRUE(log.contains("max_health"));
}

TEST(RosterContract, PropsAndOptional) {
  // Putting the names in a set removes duplicates, so a size of 34 also shows that no property is
  // listed twice.
  EXPECT_EQ(std::set<std::string_view>(Roster::PROPS.begin(), Roster::PROPS.end()).size(), 34u);
  FighterDef f;
  // Each contract name must be readable on a default fighter, because snapshot depends on a value
  // for each of them.
  for (std::string_view p : Roster::PROPS) EXPECT_TRUE(f.get_property(p).has_value()) << p;
  for (std::string_view o : Roster::OPTIONAL) {
    EXPECT_NE(std::find(Roster::PROPS.begin(), Roster::PROPS.end(), o), Roster::PROPS.end()) << o;
    EXPECT_TRUE(Roster::is_optional(o));
  }
  EXPECT_FALSE(Roster::is_optional("idle_anim"));
}

}  // namespace
