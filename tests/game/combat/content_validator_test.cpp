/*
 * Runs ContentValidator over the fixture character and over damaged copies of it, and compares the
 * issues it returns. The usual path is to read the fixture into a MemorySource, change or remove
 * files there, call check_key, and look for a rule and a place with has_rule. The untouched
 * fixture has to pass first, because an issue in a broken copy tells something about the damage
 * only if the starting point gives none. Sources are built anew for a test, a case or a round, so
 * damage does not carry over, and a LogCapture keeps the loader's lines out of the test output.
 */
#include "game/combat/content_validator.h"

#include <gtest/gtest.h>

#include "combat_test_util.h"
#include "engine/core/rng.h"

using combat_test::edit_json;
using game::ContentValidator;
using game::MemorySource;
using game::ValidationIssue;
using nlohmann::json;

namespace {

// The rule must match exactly, while the place is a substring, so "sabreur/lp" is found inside a
// longer resource path. The same looseness lets "sabreur/lp" match an issue about
// "sabreur/lp_anim", so pick a place that is long enough to tell records apart.
bool has_rule(const std::vector<ValidationIssue>& issues, const std::string& rule, const std::string& where) {
  for (const auto& i : issues)
    if (i.rule == rule && i.where.find(where) != std::string::npos) return true;
  // An empty issue list ends here too, so a broken case that the validator overlooks fails its
  // expectation.
  return false;
}

TEST(ContentValidator, FixtureCharacterPasses) {
  combat_test::LogCapture log;
  // The same character is checked three ways: from disk by key, from disk by folder, and from
  // memory by key. The memory run matters to the other tests, which start from that copy and would
  // otherwise mix reading errors with the damage they make.
  ContentValidator from_disk(std::make_shared<game::DirectorySource>(combat_test::FIXTURE_ROOT));
  auto issues = from_disk.check_key("korbelam");
  EXPECT_TRUE(issues.empty()) << ContentValidator::report(issues);
  EXPECT_TRUE(from_disk.check_folder(combat_test::FIXTURE_FOLDER).empty());

  ContentValidator from_memory(combat_test::fixture_in_memory());
  EXPECT_TRUE(from_memory.check_key("korbelam").empty());
}

TEST(ContentValidator, OptionalSlotsMayBeLeftOut) {
  combat_test::LogCapture log;
  auto source = combat_test::fixture_in_memory();
  // The keys are erased, not set to null. An absent optional slot gives no issue, whereas an
  // absent intro_voice_ticks is reported under "props" in the table of broken cases.
  edit_json(*source, "character", [](json& j) {
    for (const char* slot : {"walk_back_anim", "dash_anim", "back_dash_anim", "jump_forward_anim", "jump_back_anim",
                             "block_hit_anim", "block_crouch_hit_anim", "crouch_hurt_anim", "knockdown_air_anim",
                             "tech_anim"})
      j.erase(slot);
  });
  auto issues = ContentValidator(source).check_key("korbelam");
  EXPECT_TRUE(issues.empty()) << ContentValidator::report(issues);
}

// Each broken fixture breaks one rule; the validator must name that rule and the record.
TEST(ContentValidator, EachBrokenRuleIsReported) {
  combat_test::LogCapture log;
  struct Case {
    const char* what;
    std::function<void(MemorySource&)> breaks;
    const char* rule;
    const char* where;
  };
  // Turns a file name and a JSON change into a function that can wait in the table until its case
  // runs. Both are captured by value because edit has returned by then; name may stay a bare
  // pointer since the callers pass string literals.
  auto edit = [](const char* name, std::function<void(json&)> change) {
    return [name, change](MemorySource& s) { edit_json(s, name, change); };
  };
  const std::string dir = combat_test::FIXTURE_FOLDER + "/";
  // Timing cases miss their target narrowly or by their sum: the jump gives 4+30+3 = 37 and the
  // back jump 4+20+20 = 44 instead of 45, the dash 6+6+7 = 19 instead of 18, the back dash 10+9 =
  // 19 instead of 20. An intro of 20+20+1 = 41 ticks is still reported, so 41 itself is already
  // too short.
  const std::vector<Case> cases = {
      {"required slot missing from the file", edit("character", [](json& j) { j.erase("victory_anim"); }), "props",
       "victory_anim"},
      {"required slot null", edit("character", [](json& j) { j["getup_anim"] = nullptr; }), "props", "getup_anim"},
      {"no specials", edit("character", [](json& j) { j["specials"] = json::array(); }), "props", "specials"},
      {"no throw", edit("character", [](json& j) { j["throw_move"] = nullptr; }), "props", "throw_move"},
      {"property key absent", edit("character", [](json& j) { j.erase("intro_voice_ticks"); }), "props",
       "character"},
      {"animation file missing", [dir](MemorySource& s) { s.erase(dir + "walk.json"); }, "missing", "character"},
      {"face image missing", [dir](MemorySource& s) { s.erase(dir + "face.png"); }, "missing", "face"},
      {"unknown field", edit("lp", [](json& j) { j["speed"] = 3; }), "format", "sabreur/lp"},
      {"value out of range", edit("lp", [](json& j) { j["startup"] = 0; }), "format", "sabreur/lp"},
      {"wave lists shorter than wave_frames", edit("super", [](json& j) { j["wave_damage"] = {300}; }), "waves",
       "sabreur/super"},
      {"carry ending before its startup", edit("super", [](json& j) { j["air_end"] = 3; }), "carry", "sabreur/super"},
      {"pose hitboxes without pose ticks", edit("clp", [](json& j) { j.erase("pose_ticks"); }), "pose_hitboxes",
       "sabreur/clp"},
      {"move pose ticks not one per pose", edit("lp", [](json& j) { j["pose_ticks"] = {3, 2}; }), "pose_ticks",
       "sabreur/lp"},
      {"animation pose ticks not one per pose", edit("dash", [](json& j) { j["pose_ticks"] = {9, 9}; }),
       "pose_ticks", "sabreur/dash"},
      {"counter failing inside its window", edit("counter", [](json& j) { j["counter_fail_frame"] = 10; }),
       "counter", "sabreur/counter"},
      {"empty display name", edit("fireball", [](json& j) { j["display_name"] = ""; }), "display_name",
       "sabreur/fireball"},
      {"fighter name not upper case", edit("character", [](json& j) { j["fighter_name"] = "Kor Belam"; }),
       "display_name", "fighter_name"},
      {"special without motion", edit("fireball", [](json& j) { j.erase("motion"); }), "motion", "sabreur/fireball"},
      {"unknown button", edit("lp", [](json& j) { j["input_action"] = "p1_xx"; }), "input_action", "sabreur/lp"},
      {"move without animation", edit("jlp", [](json& j) { j.erase("anim"); }), "anim", "sabreur/jlp"},
      {"knockdown with 3 poses",
       edit("knockdown",
            [](json& j) {
              // Frames and pose ticks are both cut to three entries, so the counts agree and the
              // pose count is what breaks the knockdown rule, not a mismatch between the two
              // lists.
              j["frames"] = {0, 1, 2};
              j["pose_ticks"] = {4, 4, 8};
            }),
       "knockdown", "sabreur/knockdown"},
      {"knockdown without pose ticks", edit("knockdown", [](json& j) { j.erase("pose_ticks"); }), "knockdown",
       "sabreur/knockdown"},
      {"hurt_medium with one pose", edit("hurt_medium", [](json& j) { j["frames"] = {0}; }), "hurt_medium",
       "sabreur/hurt_medium"},
      {"intro of 30 ticks", edit("intro", [](json& j) { j["pose_ticks"] = {10, 10, 10}; }), "intro",
       "sabreur/intro"},
      {"intro of exactly 41 ticks", edit("intro", [](json& j) { j["pose_ticks"] = {20, 20, 1}; }), "intro",
       "sabreur/intro"},
      {"jump not 45 ticks", edit("jump", [](json& j) { j["pose_ticks"] = {4, 30, 3}; }), "lengths", "sabreur/jump"},
      {"back jump not 45 ticks", edit("jump_back", [](json& j) { j["pose_ticks"] = {4, 20, 20}; }), "lengths",
       "sabreur/jump_back"},
      {"dash not 18 ticks", edit("dash", [](json& j) { j["pose_ticks"] = {6, 6, 7}; }), "lengths", "sabreur/dash"},
      {"back dash not 20 ticks", edit("back_dash", [](json& j) { j["pose_ticks"] = {10, 9}; }), "lengths",
       "sabreur/back_dash"},
      {"getup without pose ticks", edit("getup", [](json& j) { j.erase("pose_ticks"); }), "lengths",
       "sabreur/getup"},
      {"tech without pose ticks", edit("tech", [](json& j) { j.erase("pose_ticks"); }), "lengths", "sabreur/tech"},
      {"intro without pose ticks", edit("intro", [](json& j) { j.erase("pose_ticks"); }), "lengths", "sabreur/intro"},
      {"sheet not divisible into the grid", edit("idle", [](json& j) { j["hframes"] = 3; j["frames"] = {0, 1, 2}; }),
       "sheet", "sabreur/idle"},
      {"sheet that is not a PNG", [dir](MemorySource& s) { s.put(dir + "run.png", "not an image at all, really"); },
       "sheet", "sabreur/run"},
      {"sheet file missing", [dir](MemorySource& s) { s.erase(dir + "crouch.png"); }, "missing", "sabreur/crouch"},
      {"no sheet at all", edit("victory", [](json& j) { j.erase("texture"); }), "sheet", "sabreur/victory"},
      {"cell outside the sheet", edit("walk", [](json& j) { j["frames"] = {0, 1, 2, 7}; }), "sheet",
       "sabreur/walk"},
      {"cinematic ultimate without its horse", edit("super", [](json& j) { j["cinematic"] = true; }), "ultimate",
       "sabreur/horse"},
      {"corrupt move file", [dir](MemorySource& s) { s.put(dir + "grab.json", "{\"display_name\": "); }, "format",
       "sabreur/grab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps one case's damage from satisfying the expectation of the
    // next.
    auto source = combat_test::fixture_in_memory();
    c.breaks(*source);
    auto issues = ContentValidator(source).check_key("korbelam");
    // Further issues are tolerated, since one edit can break several rules at once; the expected
    // one just has to be among them.
    EXPECT_TRUE(has_rule(issues, c.rule, c.where)) << ContentValidator::report(issues);
  }
}

TEST(ContentValidator, OverlayCharactersAreCheckedOverTheFirstFighter) {
  combat_test::LogCapture log;
  auto source = combat_test::fixture_in_memory();
  // A pelunari folder made of the fixture's own files under pelunari's names.
  const std::string from = combat_test::FIXTURE_FOLDER + "/";
  const std::string to = "assets/characters/pelunari/";
  // Copies a record together with its image when there is one. An extension that the fixture lacks
  // for this name is skipped, so a record without a PNG of its own can be copied by the same call.
  auto copy = [&](const std::string& src, const std::string& dst) {
    for (const char* ext : {".json", ".png"}) {
      if (auto bytes = source->read(from + src + ext)) source->put(to + dst + ext, *bytes);
    }
  };
  for (const char* a : {"idle", "walk", "crouch", "jump", "getup", "intro", "victory", "knockdown", "block_stand",
                        "hurt_light", "hurt_medium", "lp_anim", "fireball_anim", "fireball_proj", "grab_anim",
                        "grab_back_anim"})
    copy(a, a);
  // The twelve normal moves share one small record with three pose ticks, 3+2+7 = 12 in total,
  // since this test needs their files to exist and be valid, not to differ.
  for (const char* n : {"lp", "mp", "lk", "mk", "clp", "cmp", "clk", "cmk", "jlp", "jmp", "jlk", "jmk"}) {
    source->put(to + n + ".json",
                R"({"display_name": "Coup", "input_action": "p1_lp", "anim": "lp_anim", "pose_ticks": [3, 2, 7]})");
  }
  // The eight specials are all copies of the fireball, which already has the motion and display
  // name that the rules ask of a special.
  for (const char* s : {"super4_l", "super4_m", "seisme_l", "seisme_m", "dp_l", "dp_m", "hammer_l", "hammer_m"})
    copy("fireball", s);
  copy("grab", "grab");
  // The results are dereferenced unchecked, so the fixture has to contain both images.
  source->put(to + "face.png", *source->read(from + "face.png"));
  source->put(to + "super_cutin.png", *source->read(from + "super_cutin.png"));

  ContentValidator v(source);
  auto issues = v.check_key("pelunari");
  EXPECT_TRUE(issues.empty()) << ContentValidator::report(issues);

  // The validator v shares this source and is used again below, so check_key has to read the files
  // anew on its second call for the damage to show.
  source->erase(to + "hammer_m.json");
  // The name contains a '/', so edit_json takes it as a full resource path and not as a file of
  // the sabreur folder. Two frames go with two pose ticks to keep the lists equally long.
  edit_json(*source, to + "knockdown", [](json& j) { j["frames"] = {0, 1}; j["pose_ticks"] = {4, 4}; });
  issues = v.check_key("pelunari");
  EXPECT_TRUE(has_rule(issues, "missing", "pelunari")) << ContentValidator::report(issues);
  EXPECT_TRUE(has_rule(issues, "knockdown", "pelunari/knockdown")) << ContentValidator::report(issues);

  // A key is looked up by name and not joined into a path, so one that points at an existing
  // folder is refused with a single "props" issue. The size is asserted first because the next
  // line indexes the list.
  auto unknown = v.check_key("../sabreur");
  ASSERT_EQ(unknown.size(), 1u);
  EXPECT_EQ(unknown[0].rule, "props");
}

TEST(ContentValidator, ReportHasOneLinePerIssue) {
  std::vector<ValidationIssue> issues = {{"carry", "a/b", "x"}, {"waves", "c", "y"}};
  // The braces above fill rule, place and message in that order, and the last line ends with a
  // newline as well.
  EXPECT_EQ(ContentValidator::report(issues), "[carry] a/b : x\n[waves] c : y\n");
}

}  // namespace

namespace {

// Content can come from a downloaded pack: damaged bytes anywhere must give notes, never a crash
// (the sanitizer build runs this too).
TEST(ContentValidator, DamagedFilesNeverCrash) {
  combat_test::LogCapture log;
  // A fixed seed makes the rounds repeatable, so a failing one can be run again.
  eng::Rng rng(20261014);
  const std::string dir = combat_test::FIXTURE_FOLDER + "/";
  // The fixture is read from disk once; each round damages its own copy, so 300 rounds do not pile
  // their edits onto the same bytes.
  const auto pristine = combat_test::fixture_in_memory();
  for (int round = 0; round < 300; ++round) {
    auto source = std::make_shared<MemorySource>(*pristine);
    for (const char* name : {"character.json", "super.json", "knockdown.json", "idle.png"}) {
      std::string bytes = *source->read(dir + name);
      int edits = static_cast<int>(rng.randi_range(1, 4));
      // Erasing can leave nothing, and then size() - 1 would be -1 as the upper bound of the
      // position, so the loop stops on empty text.
      for (int e = 0; e < edits && !bytes.empty(); ++e) {
        auto at = static_cast<std::size_t>(rng.randi_range(0, static_cast<std::int64_t>(bytes.size()) - 1));
        switch (rng.randi_range(0, 2)) {
          case 0: bytes[at] = static_cast<char>(rng.randi()); break;
          // The count may reach past the end; std::string::erase then removes what is left. With 3
          // bytes, position 2 and count 8, one byte goes.
          case 1: bytes.erase(at, static_cast<std::size_t>(rng.randi_range(1, 8))); break;
          // The literal holds 14 characters, hence indexes 0 to 13. They are ones that JSON itself
          // uses, so the damage often gets past the first bytes of the parser and yields odd but
          // readable structure. Change the bound along with the literal.
          default: bytes.insert(at, 1, "[]{}\",:-09e.tn"[rng.randi_range(0, 13)]); break;
        }
      }
      source->put(dir + name, bytes);
    }
    // The issues are dropped on purpose, because random damage may still leave valid content. What
    // counts is that the call returns.
    ContentValidator(source).check_key("korbelam");
  }
  SUCCEED();
}

}  // namespace
