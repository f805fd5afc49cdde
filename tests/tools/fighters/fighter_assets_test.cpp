// Checks the generated fighter content in the build's resource folder: sheets and records,
// the pose rules the fighter relies on, the move lists, the palette key colours, the combo
// trials of the first fighter and what the computer opponent expects of each character.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <array>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "leg_res_dir.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

const fs::path RES = fs::path(LEG_DEFAULT_RES_DIR);
const fs::path CHARS = RES / "assets" / "characters";

// A missing file and malformed text both give a null json, so callers test is_object() or let a
// later expectation fail. value() throws on a null json, while operator[] on a non-const one
// quietly adds a null member.
json load(const fs::path& p) {
  std::ifstream in(p);
  if (!in) return json();
  try {
    return json::parse(in);
  } catch (...) {
    return json();
  }
}

// What the tests need in order to find a fighter's files. The order of specials matters, because
// special_for() returns the first one that fits. A slot's file name has no extension, and several
// slots may name the same file.
struct Character {
  std::string folder;
  // Multiplied by a record's art_scale to turn sheet pixels into world pixels.
  double sprite_scale;
  std::vector<std::string> specials;
  std::string throw_move;
  std::map<std::string, std::string> slots;  // slot -> file
};

// The character table the game uses (its overlays), and the first fighter's own file.
std::vector<Character> characters() {
  std::vector<Character> out;
  // The first fighter's list comes from its own record, so a change there reaches these tests by
  // itself. The other four are written out below and must be edited by hand when their specials or
  // slots change.
  json c = load(CHARS / "sabreur" / "character.json");
  if (c.is_object()) {
    Character k{"sabreur", c.value("sprite_scale", 1.3), {}, c.value("throw_move", "grab"), {}};
    for (auto& s : c["specials"]) k.specials.push_back(s);
    // Keys ending in "_anim" with a string value become slots: "walk_anim" has 9 characters, and
    // substr(4) is the suffix. The size test comes first because size() - 5 would wrap round on a
    // shorter key and make substr throw.
    for (auto it = c.begin(); it != c.end(); ++it)
      if (it.key().size() > 5 && it.key().substr(it.key().size() - 5) == "_anim" && it.value().is_string())
        k.slots[it.key()] = it.value();
    out.push_back(k);
  }
  // Fills the slots whose file has the slot's own name without the suffix, so "idle_anim" maps to
  // "idle".
  auto common = [](Character& k) {
    for (const char* s : {"idle", "walk", "crouch", "jump", "getup", "intro", "victory", "knockdown"})
      k.slots[std::string(s) + "_anim"] = s;
  };
  // A fighter without idle.json is left out instead of failing here. Tests that loop over
  // characters() then skip it silently, and it is the count of five in the first test that reports
  // it.
  if (fs::exists(CHARS / "pelunari" / "idle.json")) {
    Character k{"pelunari", 1.3,
                {"super4_l", "super4_m", "seisme_l", "seisme_m", "dp_l", "dp_m", "hammer_l", "hammer_m"}, "grab", {}};
    common(k);
    // insert() keeps an existing entry, so a slot already set by common() can't be redirected in
    // this list.
    k.slots.insert({{"run_anim", "walk"}, {"block_stand_anim", "block_stand"}, {"block_crouch_anim", "block_stand"},
                    {"block_air_anim", "block_stand"}, {"hurt_light_anim", "hurt_light"}, {"hurt_medium_anim", "hurt_medium"}});
    out.push_back(k);
  }
  if (fs::exists(CHARS / "dulvaran" / "idle.json")) {
    Character k{"dulvaran", 1.43,
                {"fury_l", "fury_m", "super_l", "super_m", "royal_jaw_l", "royal_jaw_m", "shark_charge_l", "shark_charge_m",
                 "wave_l", "wave_m"},
                "gr", {}};
    common(k);
    k.slots.insert({{"run_anim", "walk"}, {"walk_back_anim", "walk_back"}, {"dash_anim", "dash"},
                    {"back_dash_anim", "back_dash"}, {"jump_forward_anim", "jump_forward"}, {"jump_back_anim", "jump_back"},
                    {"block_stand_anim", "block_stand"}, {"block_crouch_anim", "block_crouch"},
                    {"block_air_anim", "block_stand"}, {"block_hit_anim", "block_hit"},
                    {"block_crouch_hit_anim", "block_crouch_hit"}, {"hurt_light_anim", "hurt_light"},
                    {"hurt_medium_anim", "hurt_medium"}, {"crouch_hurt_anim", "hurt_crouch"},
                    {"knockdown_air_anim", "knockdown_air"}, {"tech_anim", "tech"}});
    out.push_back(k);
  }
  if (fs::exists(CHARS / "samilore" / "idle.json")) {
    Character k{"samilore", 1.25,
                {"cavalcade_l", "cavalcade_m", "ascension_l", "ascension_m", "etalon_l", "etalon_m", "danse_l", "danse_m",
                 "percee_l", "percee_m"},
                "gr", {}};
    common(k);
    // Both hurt slots share one file here, so the two-frame minimum for the medium hurt applies to
    // the light one as well.
    k.slots.insert({{"run_anim", "run"}, {"walk_back_anim", "walk_back"}, {"dash_anim", "dash"},
                    {"back_dash_anim", "back_dash"}, {"block_stand_anim", "block_stand"},
                    {"block_crouch_anim", "block_crouch"}, {"block_air_anim", "block_air"}, {"hurt_light_anim", "hurt"},
                    {"hurt_medium_anim", "hurt"}, {"crouch_hurt_anim", "hurt_crouch"}, {"tech_anim", "tech"}});
    out.push_back(k);
  }
  if (fs::exists(CHARS / "marekoba" / "idle.json")) {
    Character k{"marekoba", 1.3,
                {"baobab_l", "baobab_m", "rugissement_l", "rugissement_m", "griffe_l", "griffe_m", "croc_l", "croc_m",
                 "contre_lion"},
                "gr", {}};
    common(k);
    // No dash, back dash or tech slot is listed, so the checks on those animations are skipped for
    // this fighter.
    k.slots.insert({{"run_anim", "run"}, {"walk_back_anim", "walk_back"}, {"block_stand_anim", "block_stand"},
                    {"block_crouch_anim", "block_crouch"}, {"block_air_anim", "block_air"},
                    {"hurt_light_anim", "hurt_light"}, {"hurt_medium_anim", "hurt_medium"},
                    {"crouch_hurt_anim", "hurt_crouch"}, {"knockdown_air_anim", "knockdown_air"}});
    out.push_back(k);
  }
  return out;
}

// Also serves to tell normals from specials: a move that is neither in this list nor the throw
// must have a motion.
const std::vector<std::string> NORMALS = {"lp", "mp", "lk", "mk", "clp", "cmp", "clk", "cmk", "jlp", "jmp", "jlk", "jmk"};

// Something that isn't an array counts as 0. A record without pose_ticks therefore fails the
// expected total instead of throwing.
int sum(const json& list) {
  int s = 0;
  if (list.is_array())
    for (auto& v : list) s += v.get<int>();
  return s;
}

// Owns one surface converted to RGBA32, whose bytes lie in memory as r, g, b, a on every platform.
// When the file can't be decoded, s stays null, so check it before calling px().
struct Image {
  SDL_Surface* s = nullptr;
  explicit Image(const fs::path& p) {
    SDL_Surface* raw = IMG_Load(p.c_str());
    if (raw) {
      s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Image() {
    if (s) SDL_FreeSurface(s);
  }
  // Needs a loaded surface and a position inside it. Rows are stepped by pitch because SDL may pad
  // them beyond w * 4 bytes.
  const uint8_t* px(int x, int y) const { return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4; }
};

// Animation and move records lie in the same folder, and the texture key is what marks an
// animation. The list follows directory order, which is unspecified, so nothing may depend on it.
std::vector<std::pair<std::string, json>> anim_records(const std::string& folder) {
  std::vector<std::pair<std::string, json>> out;
  for (auto& e : fs::directory_iterator(CHARS / folder)) {
    if (e.path().extension() != ".json") continue;
    json j = load(e.path());
    if (j.is_object() && j.contains("texture")) out.push_back({e.path().stem().string(), j});
  }
  return out;
}

}  // namespace

TEST(FighterAssets, AllFiveCharactersAreGenerated) {
  auto cs = characters();
  std::set<std::string> names;
  // Going through a set means a fighter listed twice counts once, so the five must be five
  // different folders.
  for (auto& c : cs) names.insert(c.folder);
  EXPECT_TRUE(names.count("sabreur"));
  EXPECT_EQ(names.size(), 5u) << "characters found in " << CHARS;
}

TEST(FighterAssets, SheetsDecodeAndMatchTheirGrid) {
  for (auto& c : characters()) {
    for (auto& [name, a] : anim_records(c.folder)) {
      SCOPED_TRACE(c.folder + "/" + name);
      Image img(CHARS / c.folder / a["texture"].get<std::string>());
      // The lines below read the surface, so this has to stop the test. The sheets after a broken
      // one are then not checked in that run.
      ASSERT_NE(img.s, nullptr);
      int hf = a["hframes"], vf = a["vframes"];
      // The cell size is the sheet size divided by the grid, so a remainder would shift the cells:
      // 2048 px over 8 columns gives 256 px cells, while 2050 px would leave 2 over.
      EXPECT_EQ(img.s->w % hf, 0);
      EXPECT_EQ(img.s->h % vf, 0);
      EXPECT_LE(img.s->w, 4096);
      ASSERT_TRUE(a["frames"].is_array());
      // Frames are cell indices counted from 0, so a grid of 8 by 2 allows 15 at most.
      for (auto& f : a["frames"]) EXPECT_LT(f.get<int>(), hf * vf);
      // Loops such as idle and walk have no pose_ticks. Where the list exists it runs parallel to
      // frames, and a pose lasts at least one tick.
      if (a.contains("pose_ticks")) {
        EXPECT_EQ(a["pose_ticks"].size(), a["frames"].size());
        for (auto& t : a["pose_ticks"]) EXPECT_GE(t.get<int>(), 1);
      }
      // A negative feet_x marks a sheet without a feet anchor, which needs no body measurements.
      // With an anchor, body_top and body_x run parallel to frames.
      if (a["feet_x"].get<int>() >= 0) {
        EXPECT_EQ(a["body_top"].size(), a["frames"].size());
        EXPECT_EQ(a["body_x"].size(), a["frames"].size());
      }
    }
  }
}

TEST(FighterAssets, FeetAnchorIsSharedAndTheStandingBodyIsFullHeight) {
  for (auto& c : characters()) {
    SCOPED_TRACE(c.folder);
    // Collects the distinct anchors of a fighter. One entry means they all agree; a folder without
    // a single anchored animation fails as well, with a size of 0.
    std::set<std::pair<int, int>> feet;
    for (auto& [name, a] : anim_records(c.folder))
      if (a["feet_x"].get<int>() >= 0) feet.insert({a["feet_x"].get<int>(), a["feet_y"].get<int>()});
    EXPECT_EQ(feet.size(), 1u) << "every fighter animation must put the feet on the same pixel";
    json idle = load(CHARS / c.folder / "idle.json");
    // Height of the first idle pose above the feet, taken from sheet pixels to world pixels. A
    // body_top of 400 with an art_scale of 1 and a sprite_scale of 1.3 gives 520, inside the
    // allowed 470 to 600.
    double h = idle["body_top"][0].get<double>() * idle["art_scale"].get<double>() * c.sprite_scale;
    EXPECT_GT(h, 470) << "standing body in world pixels";
    EXPECT_LT(h, 600);
    // the hurtbox follows the art: a crouch is lower, a lying fighter much lower
    json crouch = load(CHARS / c.folder / "crouch.json");
    json kd = load(CHARS / c.folder / "knockdown.json");
    // The last pose is the one compared, since the fighter has finished going down by then. With
    // an idle top of 400, the crouch must end below 340 and the knockdown below 160.
    EXPECT_LT(crouch["body_top"].back().get<int>(), idle["body_top"][0].get<int>() * 0.85);
    EXPECT_LT(kd["body_top"].back().get<int>(), idle["body_top"][0].get<int>() * 0.4);
  }
}

TEST(FighterAssets, AnimationRulesOfTheFighter) {
  for (auto& c : characters()) {
    SCOPED_TRACE(c.folder);
    // The lookup uses operator[], which adds an empty entry for an unknown slot. Check count()
    // before asking for an optional slot, or later count() tests will find it.
    auto slot = [&](const std::string& s) { return load(CHARS / c.folder / (c.slots[s] + ".json")); };
    for (auto& [s, file] : c.slots) EXPECT_TRUE(fs::exists(CHARS / c.folder / (file + ".json"))) << s << " " << file;
    // The moving loops carry a step length in world motion and no tick list, unlike the one-shot
    // animations below. The run and backward walk are checked where the fighter has such a slot.
    for (const char* s : {"walk_anim", "run_anim", "walk_back_anim"}) {
      if (!c.slots.count(s)) continue;
      json a = slot(s);
      EXPECT_GT(a.value("step_length_px", 0.0), 0.0) << s;
      EXPECT_FALSE(a.contains("pose_ticks")) << s;
    }
    for (const char* s : {"jump_anim", "jump_forward_anim", "jump_back_anim"})
      if (c.slots.count(s)) {
        json a = slot(s);
        // With 4 ticks of squat and 3 of landing, 38 remain for the poses in the air. The jump arc
        // in the combo trial test is built on the same 4 and 38, so the numbers have to change
        // together.
        EXPECT_EQ(sum(a["pose_ticks"]), 45) << s;
        EXPECT_EQ(a["pose_ticks"][0].get<int>(), 4) << s << ": squat";
        EXPECT_EQ(a["pose_ticks"].back().get<int>(), 3) << s << ": landing";
      }
    if (c.folder == "sabreur") {
      // The developer keys' raw idle plays cells 0-7; the alternative walk [0,1,2,4,5,6] drops the
      // raised knee at pose 3; without dashes a forward double tap runs, as the help texts say.
      EXPECT_EQ(slot("idle_anim")["frames"].size(), 8u);
      EXPECT_EQ(slot("walk_anim")["frames"].size(), 7u);
      EXPECT_FALSE(c.slots.count("dash_anim"));
      EXPECT_FALSE(c.slots.count("back_dash_anim"));
    }
    if (c.slots.count("dash_anim")) {
      EXPECT_EQ(sum(slot("dash_anim")["pose_ticks"]), 18);
    }
    if (c.slots.count("back_dash_anim")) {
      EXPECT_EQ(sum(slot("back_dash_anim")["pose_ticks"]), 20);
    }
    // The first four poses are the fall, and together they must take 21 to 25 ticks. The frame
    // count is asserted first because the loop reads four entries.
    json kd = slot("knockdown_anim");
    ASSERT_GE(kd["frames"].size(), 4u);
    int landing = 0;
    for (int i = 0; i < 4; ++i) landing += kd["pose_ticks"][i].get<int>();
    EXPECT_NEAR(landing, 23, 2) << "the pose after the tumble starts when the fall lands";
    EXPECT_GE(slot("hurt_medium_anim")["frames"].size(), 2u);
    EXPECT_GT(sum(slot("intro_anim")["pose_ticks"]), 41);
    // A total above zero also proves that the tick list exists, since sum() gives 0 for a missing
    // one.
    EXPECT_GT(sum(slot("getup_anim")["pose_ticks"]), 0);
    if (c.slots.count("tech_anim")) {
      EXPECT_GT(sum(slot("tech_anim")["pose_ticks"]), 0);
    }
    EXPECT_FALSE(slot("idle_anim").contains("pose_ticks")) << "idle loops";
    EXPECT_GE(slot("crouch_anim")["frames"].size(), 2u);
  }
}

TEST(FighterAssets, MovesAndSpecials) {
  // The number is the stance: 0 standing, 1 crouching, 2 in the air. Crouching and aerial are both
  // compared for each normal, so a record with both flags set fails.
  static const std::map<std::string, std::pair<std::string, int>> NORMAL_FLAGS = {
      {"lp", {"p1_lp", 0}}, {"mp", {"p1_mp", 0}}, {"lk", {"p1_lk", 0}}, {"mk", {"p1_mk", 0}},
      {"clp", {"p1_lp", 1}}, {"cmp", {"p1_mp", 1}}, {"clk", {"p1_lk", 1}}, {"cmk", {"p1_mk", 1}},
      {"jlp", {"p1_lp", 2}}, {"jmp", {"p1_mp", 2}}, {"jlk", {"p1_lk", 2}}, {"jmk", {"p1_mk", 2}}};
  for (auto& c : characters()) {
    // Normals, specials and the throw go through the same record checks, and the branches below
    // add what belongs to one kind.
    std::vector<std::string> all = NORMALS;
    all.insert(all.end(), c.specials.begin(), c.specials.end());
    all.push_back(c.throw_move);
    for (auto& m : all) {
      SCOPED_TRACE(c.folder + "/" + m);
      json r = load(CHARS / c.folder / (m + ".json"));
      ASSERT_TRUE(r.is_object());
      EXPECT_FALSE(r.value("display_name", "").empty());
      if (NORMAL_FLAGS.count(m)) {
        EXPECT_EQ(r["input_action"], NORMAL_FLAGS.at(m).first);
        EXPECT_EQ(r.value("crouching", false), NORMAL_FLAGS.at(m).second == 1);
        EXPECT_EQ(r.value("aerial", false), NORMAL_FLAGS.at(m).second == 2);
      }
      ASSERT_TRUE(r.contains("anim"));
      json a = load(CHARS / c.folder / (r["anim"].get<std::string>() + ".json"));
      ASSERT_TRUE(a.is_object());
      // The timing is in the move and the pictures are in the animation it names, so the two lists
      // must have the same length. Adding a frame to the animation means adding a tick entry to
      // the moves that use it.
      EXPECT_EQ(r["pose_ticks"].size(), a["frames"].size());
      // A move that fires a projectile or has a counter window may do without a hitbox of its own.
      bool melee = !r.contains("projectile_anim") && r.value("counter_end", 0) == 0;
      if (melee) {
        // The box is x, y, width, height, and it must have an area. The contains() test has to
        // come first, because operator[] would add a null member and the index would then find no
        // number.
        bool any = r.contains("hitbox") && r["hitbox"][2].get<int>() > 0 && r["hitbox"][3].get<int>() > 0;
        EXPECT_TRUE(any) << "a striking move needs a hitbox";
      }
      // What is left after the normals and the throw are the specials, which are started by a
      // motion.
      if (m != c.throw_move && std::find(NORMALS.begin(), NORMALS.end(), m) == NORMALS.end()) {
        EXPECT_FALSE(r.value("motion", "").empty());
      }
    }
    json grab = load(CHARS / c.folder / (c.throw_move + ".json"));
    EXPECT_TRUE(grab.value("throw", false)) << c.folder;
  }
}

namespace {

// The motion recognition of the fighter without its timing: the digits of `motion` are found
// from the last to the first in the directions of `typed`, with the same leniency.
bool accepts(char sought, char d) {
  // Directions are keypad digits: 2 is down, 4 back, 6 forward. A straight direction also accepts
  // its lower diagonals, so 3 serves for 6, but a sought diagonal needs the exact digit.
  if (sought == '4') return d == '4' || d == '1';
  if (sought == '6') return d == '6' || d == '3';
  if (sought == '2') return d == '2' || d == '1' || d == '3';
  return d == sought;
}
bool completes(const std::string& motion, const std::string& typed) {
  std::stringstream ss(motion);
  std::string alt;
  while (std::getline(ss, alt, '|')) {
    // Empty alternatives and those starting with 'c' are no digit sequences to match here, so they
    // never count as completed.
    if (alt.empty() || alt[0] == 'c') continue;
    int k = int(alt.size()) - 1;
    // Walks back through the typed digits and skips those that don't fit, so extra directions in
    // between do no harm. "236" is found in "2363214": the second 3 serves as the 6, the first 3
    // as the 3, and the first 2 as the 2.
    for (int i = int(typed.size()) - 1; i >= 0 && k >= 0; --i)
      if (accepts(alt[k], typed[i])) --k;
    if (k < 0) return true;
  }
  return false;
}

// The special the fighter would start for a typed motion and a button with some meter.
std::string special_for(const std::string& folder, const std::vector<std::string>& specials, const std::string& typed,
                        const std::string& button, int meter) {
  // The first fit wins, so list order decides when one input completes several motions. "236236"
  // also contains "623", for example, so the longer motion has to stand before the shorter one on
  // the same button.
  for (auto& s : specials) {
    json r = load(CHARS / folder / (s + ".json"));
    if (r.value("input_action", "") != button || r.value("meter_cost", 0) > meter) continue;
    if (completes(r.value("motion", ""), typed)) return s;
  }
  return "";
}

}  // namespace

TEST(FighterAssets, ComputerPlansFindTheirSpecials) {
  // What is typed for one fighter. s3 must lead to a special that costs 3000 and s4 to one that
  // costs 4000, while the extras must work without meter. An empty s3 skips that check.
  struct Profile {
    std::string folder;
    bool fireball;
    std::string s3, s4;
    std::vector<std::pair<std::string, std::string>> extras;
  };
  const std::vector<Profile> P = {
      {"sabreur", true, "236236", "2363214", {}},
      {"dulvaran", true, "236236", "2363214", {{"236", "p1_mk"}, {"236", "p1_lk"}}},
      {"pelunari", true, "236236", "2363214", {}},
      {"samilore", false, "", "214236", {{"236", "p1_mk"}, {"214", "p1_lk"}, {"236", "p1_mp"}}},
      {"marekoba", false, "236236", "214236", {{"236", "p1_mp"}, {"236", "p1_lp"}}}};
  for (auto& c : characters()) {
    for (auto& p : P) {
      if (p.folder != c.folder) continue;
      SCOPED_TRACE(c.folder);
      // With a meter of 0, a special that costs something can't answer, so this proves a free one
      // exists.
      std::string dp = special_for(c.folder, c.specials, "623", "p1_mp", 0);
      EXPECT_FALSE(dp.empty()) << "anti-air 623";
      EXPECT_FALSE(special_for(c.folder, c.specials, "623", "p1_lp", 0).empty()) << "close 623 + light punch";
      if (p.fireball) {
        for (const char* b : {"p1_lp", "p1_mp"}) {
          std::string f = special_for(c.folder, c.specials, "236", b, 0);
          ASSERT_FALSE(f.empty()) << b;
          EXPECT_TRUE(load(CHARS / c.folder / (f + ".json")).contains("projectile_anim")) << f;
        }
      }
      if (!p.s3.empty()) {
        // One point short of 4000 shuts out the most expensive specials, so the 3000 one has to be
        // what the motion finds.
        std::string s = special_for(c.folder, c.specials, p.s3, "p1_lp", 3999);
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(load(CHARS / c.folder / (s + ".json")).value("meter_cost", 0), 3000) << s;
      }
      // "2363214" also completes a plain "236", so the cost check below also proves that no
      // cheaper light punch special with a fitting motion stands earlier in the list.
      std::string s4 = special_for(c.folder, c.specials, p.s4, "p1_lp", 4000);
      ASSERT_FALSE(s4.empty());
      json r4 = load(CHARS / c.folder / (s4 + ".json"));
      EXPECT_EQ(r4.value("meter_cost", 0), 4000);
      EXPECT_TRUE(r4.value("cinematic", false));
      for (auto& [motion, button] : p.extras) {
        EXPECT_FALSE(special_for(c.folder, c.specials, motion, button, 0).empty()) << motion << " " << button;
      }
    }
  }
}

TEST(FighterAssets, PaletteKeyColoursAreCleanKeys) {
  json keys = load(fs::path(LEG_TEST_DATA_DIR).parent_path().parent_path() / "content" / "palette_keys.json");
  ASSERT_TRUE(keys.is_object());
  const double tol = keys["relative_tolerance"];
  std::vector<std::array<double, 3>> K;
  // Key colours are fractions from 0 to 1, like the pixel values after their division by 255.
  for (const char* k : {"cream", "navy", "fx"}) K.push_back({keys[k][0], keys[k][1], keys[k][2]});
  for (auto& c : characters()) {
    long opaque = 0, near = 0, low_shade = 0;
    std::map<int, long> offenders;
    std::vector<fs::path> files;
    for (auto& [name, a] : anim_records(c.folder)) files.push_back(CHARS / c.folder / a["texture"].get<std::string>());
    // The cut-in strip is added by name because anim_records() yields just the textures of
    // animation records.
    files.push_back(CHARS / c.folder / "super_cutin.png");
    for (auto& f : files) {
      Image img(f);
      ASSERT_NE(img.s, nullptr) << f;
      // Every second column and row is sampled, which is a quarter of the pixels. The limits below
      // are shares, so they don't depend on the step.
      for (int y = 0; y < img.s->h; y += 2)
        for (int x = 0; x < img.s->w; x += 2) {
          const uint8_t* p = img.px(x, y);
          // The neighbour test belongs here because px() doesn't check its position, and the next
          // line reads one pixel to the right and one below.
          if (p[3] < 255 || x + 1 >= img.s->w || y + 1 >= img.s->h) continue;
          // only inside an area: outline seams blend two colours
          if (std::memcmp(p, img.px(x + 1, y), 4) != 0 || std::memcmp(p, img.px(x, y + 1), 4) != 0) continue;
          ++opaque;
          double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
          for (auto& k : K) {
            double kk = k[0] * k[0] + k[1] * k[1] + k[2] * k[2];
            // The shade is the multiple of the key that lies closest to the pixel. For a key of
            // (1, 0.5, 0) and a pixel of (0.5, 0.25, 0) it is 0.625 / 1.25 = 0.5, and the pixel
            // lies exactly on the key.
            double s = (r * k[0] + g * k[1] + b * k[2]) / kk;
            if (s < 0.3 || s > 1.05) continue;  // outside the shades the palette shader recognises
            // Distance from that shade divided by the shade's own length, so dark and bright
            // pixels are judged by the same relative measure.
            double e = std::sqrt(std::pow(r - s * k[0], 2) + std::pow(g - s * k[1], 2) + std::pow(b - s * k[2], 2)) /
                       (s * std::sqrt(kk));
            // Up to the tolerance a pixel counts as the key; from there to twice the tolerance it
            // is a near miss, which the shader would treat differently from its almost identical
            // neighbours. The loop tries all three keys, so one pixel may be a near miss for more
            // than one.
            if (e <= tol) {
              if (s < 0.33 || s > 1.06) ++low_shade;
            } else if (e <= tol * 2.0) {
              ++near;
              // Packs the colour into one integer as a map key; the failure message unpacks it
              // again.
              ++offenders[(p[0] << 16) | (p[1] << 8) | p[2]];
            }
          }
        }
    }
    SCOPED_TRACE(c.folder);
    // Both shares below are divided by this count.
    ASSERT_GT(opaque, 0);
    // antialiased seams between two areas may blend; deliberate areas never come near a key
    std::string worst;
    // Names just the colours that make up more than 2% of the near misses: of 1000, a colour needs
    // at least 21.
    for (auto& [col, n] : offenders)
      if (n * 50 > near) worst += " #" + std::to_string(col >> 16) + "," + std::to_string((col >> 8) & 255) + "," + std::to_string(col & 255);
    EXPECT_LT(double(near) / static_cast<double>(opaque), 0.001) << near << " of " << opaque << worst;
    EXPECT_LT(double(low_shade) / static_cast<double>(opaque), 0.002) << low_shade << " of " << opaque;
  }
}

TEST(FighterAssets, PicturesAndLoreArt) {
  for (auto& c : characters()) {
    SCOPED_TRACE(c.folder);
    Image face(CHARS / c.folder / "face.png"), cut(CHARS / c.folder / "super_cutin.png"),
        portrait(CHARS / c.folder / "portrait.png");
    ASSERT_NE(face.s, nullptr);
    ASSERT_NE(cut.s, nullptr);
    ASSERT_NE(portrait.s, nullptr);
    // The avatar must have a width to height ratio of about 1.17, give or take 0.02.
    EXPECT_NEAR(double(face.s->w) / face.s->h, 122.0 / 104.0, 0.02);
    EXPECT_GE(cut.s->w, 3 * cut.s->h) << "a wide strip";
    // The art is WebP, so SDL_image has to be built with support for that format or this fails for
    // each fighter.
    Image art(RES / "assets" / "ui" / "lore" / "art" / (c.folder + ".webp"));
    ASSERT_NE(art.s, nullptr);
    EXPECT_GT(art.s->h, art.s->w) << "tall figure art";
    // the face sits where the avatar drawer cuts its circle
    EXPECT_GT(art.px(art.s->w / 2, int(0.24 * art.s->h))[3], 200);
  }
  // Reads as an implication: the second picture is required when the fighter's folder exists.
  EXPECT_TRUE(fs::exists(RES / "assets" / "ui" / "lore" / "art" / "dulvaran_alt.webp") ||
              !fs::exists(CHARS / "dulvaran"));
}

namespace {

const fs::path CONTENT = fs::path(LEG_TEST_DATA_DIR).parent_path().parent_path() / "content";

// How far `c` is from being a shade of `k`, relative to the shade (9 when out of the shade range).
double shade_error(const std::array<double, 3>& c, const std::array<double, 3>& k, double lo = 0.3, double hi = 1.05) {
  // Same projection as in the palette key test. The 9 lies far above the tolerances it is compared
  // with, so a colour out of the shade range can't pass as a match.
  double kk = k[0] * k[0] + k[1] * k[1] + k[2] * k[2];
  double s = (c[0] * k[0] + c[1] * k[1] + c[2] * k[2]) / kk;
  if (s < lo || s > hi) return 9;
  return std::sqrt(std::pow(c[0] - s * k[0], 2) + std::pow(c[1] - s * k[1], 2) + std::pow(c[2] - s * k[2], 2)) /
         (s * std::sqrt(kk));
}

// The 24 hue slots cover 15 degrees each and add up to 1, unless the costume has no such colours
// and they stay 0.
struct Look {
  double cream = 0, navy = 0;     // shares of the figure
  std::array<double, 24> hue{};   // the costume's other colours by hue, weighted by saturation
};

// What a standing fighter shows: how much of the figure each key colour covers, and the hues
// of the rest of the costume (skin, outlines and greys left out).
Look look_of(const std::string& folder) {
  Look out;
  json keys = load(CONTENT / "palette_keys.json");
  json rig = load(CONTENT / "characters" / folder / "rig.json");
  json idle = load(CHARS / folder / "idle.json");
  Image img(CHARS / folder / idle.value("texture", std::string()));
  // Without its inputs the look stays all zero, which the test for the share of cream and navy
  // reports as a failure.
  if (!keys.is_object() || !rig.is_object() || !img.s) return out;
  const double tol = keys["relative_tolerance"];
  std::array<double, 3> K[2], skin;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) K[i][j] = keys[i == 0 ? "cream" : "navy"][j];
  for (int j = 0; j < 3; ++j) skin[j] = rig["colours"]["skin"][j];
  // The size of one cell. The loops below start at the sheet's top left corner, so they measure
  // the first cell alone.
  int w = img.s->w / idle["hframes"].get<int>(), h = img.s->h / idle["vframes"].get<int>();
  long figure = 0, keyed[2] = {0, 0};
  double total = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = img.px(x, y);
      if (p[3] < 255) continue;
      ++figure;
      std::array<double, 3> c{p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
      bool key = false;
      // Stops at the first key that fits, so a pixel isn't counted for cream and navy at once.
      for (int i = 0; i < 2 && !key; ++i)
        if (shade_error(c, K[i]) <= tol) ++keyed[i], key = true;
      if (key || shade_error(c, skin, 0.4, 1.1) <= 0.12) continue;
      double mx = std::max({c[0], c[1], c[2]}), mn = std::min({c[0], c[1], c[2]}), d = mx - mn;
      // Very dark pixels and those with almost equal channels have no reliable hue, so outlines
      // and greys drop out.
      if (mx < 0.15 || d < 0.1) continue;
      // Hue on a scale of 0 to 6, with red at 0, green at 2 and blue at 4. Adding 6 keeps pinkish
      // reds positive: (1, 0, 0.5) gives 5.5 instead of -0.5, and so falls into slot 22.
      double hh = mx == c[0] ? std::fmod((c[1] - c[2]) / d + 6.0, 6.0) : mx == c[1] ? (c[2] - c[0]) / d + 2.0 : (c[0] - c[1]) / d + 4.0;
      out.hue[std::min(23, int(hh * 4.0))] += d / mx;
      total += d / mx;
    }
  if (figure > 0) out.cream = double(keyed[0]) / static_cast<double>(figure), out.navy = double(keyed[1]) / static_cast<double>(figure);
  // Scaling to a sum of 1 makes sheets of different size comparable.
  if (total > 0)
    for (double& v : out.hue) v /= total;
  return out;
}

}  // namespace

// The palettes recolour the cream and navy areas: each must be a clear part of the costume,
// while the character's own colours lead.
TEST(FighterAssets, KeyAreasRecolourAClearPartOfEachCostume) {
  for (auto& c : characters()) {
    SCOPED_TRACE(c.folder);
    Look k = look_of(c.folder);
    EXPECT_GT(k.cream, 0.06) << "cream";
    EXPECT_GT(k.navy, 0.06) << "navy";
    EXPECT_LT(k.cream + k.navy, 0.5) << "the character's own colours lead";
  }
}

// No two fighters share their costume's colours: the hue spread of what is not key, skin or
// outline overlaps little between any two.
TEST(FighterAssets, EachFighterHasItsOwnColours) {
  // The looks are worked out once per fighter, because each one decodes a sheet and the pairs
  // below reuse them.
  std::vector<std::pair<std::string, Look>> looks;
  for (auto& c : characters()) looks.push_back({c.folder, look_of(c.folder)});
  for (size_t a = 0; a < looks.size(); ++a)
    for (size_t b = a + 1; b < looks.size(); ++b) {
      double common = 0;
      // The overlap is 1 for equal spreads and 0 for disjoint ones. Shares of 0.7 and 0.3 against
      // 0.2 and 0.8 give 0.2 + 0.3 = 0.5, which is already too much.
      for (int i = 0; i < 24; ++i) common += std::min(looks[a].second.hue[i], looks[b].second.hue[i]);
      EXPECT_LT(common, 0.5) << looks[a].first << " and " << looks[b].first;
    }
}
