/*
 * Checks how an animation record turns a frame number into a pose, how it is placed and scaled for
 * drawing, and how a JSON record with its sheet is read into one. The pose and drawing tests fill
 * a SpriteAnim by hand, so no loader is involved. Most loading tests go through load_anim, which
 * puts a record and a picture in memory, loads them and hands back the animation with the loader's
 * notes. Bad values are expected to be corrected and noted while unreadable text gives no
 * animation, so tests assert the pointer before reading fields. The last test reads picture sizes
 * straight from header bytes.
 */
#include "game/combat/sprite_anim.h"

#include <gtest/gtest.h>

#include "combat_test_util.h"
#include "game/combat/content_loader.h"
#include "game/combat/json_record.h"

using game::ContentLoader;
using game::MemorySource;
using game::SpriteAnim;

namespace {

// Gives one frame entry per pose, all on cell 0, so only the durations can affect a lookup.
SpriteAnim with_ticks(std::vector<int> ticks) {
  SpriteAnim a;
  a.pose_ticks = std::move(ticks);
  a.frames.assign(a.pose_ticks.size(), 0);
  return a;
}

TEST(SpriteAnimPoses, CumulativeLookupOverPoseTicks) {
  SpriteAnim a = with_ticks({4, 6, 2});
  struct Case {
    int frame;
    int pose;
  };
  // Running ends are 4, 10 and 12, and a pose covers the frames before its end: 9 is still pose 1,
  // 10 starts pose 2. From 12 on, the last pose is held instead of looping.
  for (Case c : {Case{0, 0}, {3, 0}, {4, 1}, {9, 1}, {10, 2}, {11, 2}, {12, 2}, {500, 2}}) {
    EXPECT_EQ(a.pose_at(c.frame), c.pose) << "frame " << c.frame;
  }
  EXPECT_EQ(a.total_ticks(), 12);
}

TEST(SpriteAnimPoses, ZeroTickPosesAreSkipped) {
  SpriteAnim a = with_ticks({4, 0, 2});
  struct Case {
    int frame;
    int pose;
  };
  // Pose 1 would span frames 4 up to 4, which is empty, so frame 4 goes straight from pose 0 to
  // pose 2.
  for (Case c : {Case{0, 0}, {3, 0}, {4, 2}, {5, 2}, {40, 2}}) EXPECT_EQ(a.pose_at(c.frame), c.pose) << c.frame;
  EXPECT_EQ(a.total_ticks(), 6);
  // Six ticks stretched over 12 frames give half a tick per frame: frame 7 falls at tick 3.5,
  // still pose 0, and frame 8 at tick 4, where pose 2 begins.
  for (int f = 0; f < 12; ++f) EXPECT_EQ(a.pose_at_scaled(f, 12), f < 8 ? 0 : 2) << f;
  // Nothing but zero-tick poses: the last pose, never a division by the zero total.
  SpriteAnim zeros = with_ticks({0, 0});
  EXPECT_EQ(zeros.pose_at(0), 1);
  EXPECT_EQ(zeros.pose_at_scaled(3, 10), 1);
  EXPECT_EQ(zeros.total_ticks(), 0);
}

TEST(SpriteAnimPoses, StretchedOverATotal) {
  SpriteAnim a = with_ticks({4, 6, 2});
  for (int f = 0; f < 40; ++f) {
    // A total of 24 doubles the 12 ticks, so the pose ends 4, 10 and 12 move to 8, 20 and 24.
    // Frames 24 to 39 check that the last pose is held past the total.
    int expected = f < 8 ? 0 : f < 20 ? 1 : 2;
    EXPECT_EQ(a.pose_at_scaled(f, 24), expected) << "frame " << f;
  }
}

TEST(SpriteAnimPoses, WithoutPoseTicksUsesTicksPerFrameAndNeverWraps) {
  SpriteAnim a;
  a.ticks_per_frame = 6;
  a.frames = {0, 1, 2, 3};
  // 13 / 6 gives 2. With 60 the result is 10 although there are only four frames, so it must not
  // index the list before being wrapped.
  EXPECT_EQ(a.pose_at(13), 2);
  EXPECT_EQ(a.pose_at(60), 10);  // the caller wraps
  // Stretching needs pose durations; without them the answer is pose 0 whatever the frame.
  for (int f : {0, 5, 13, 100}) EXPECT_EQ(a.pose_at_scaled(f, 24), 0);
  EXPECT_EQ(a.total_ticks(), 0);
  // An empty list has no pose to name, hence -1, which differs from a list of zero-tick poses,
  // where the last index is returned.
  EXPECT_EQ(SpriteAnim::pose_at_ticks({}, 0), -1);
  EXPECT_EQ(SpriteAnim::pose_at_ticks({}, 7), -1);
}

TEST(SpriteAnimPoses, ZeroTicksPerFrameInCodeDoesNotDivideByZero) {
  SpriteAnim a;
  a.ticks_per_frame = 0;
  // A zero divisor counts as 1 here, so frame 5 gives pose 5. The loader raises a zero to 1 as
  // well, but a record built in code does not pass through it.
  EXPECT_EQ(a.pose_at(5), 5);
  EXPECT_EQ(a.pose_at_scaled(5, 0), 0);
}

TEST(SpriteAnimDrawing, OffsetPutsTheFeetOnTheOrigin) {
  SpriteAnim a;
  a.hframes = 8;
  a.vframes = 1;
  a.sheet_width = 8 * 256;
  a.sheet_height = 512;
  a.feet_y = 480;
  a.feet_x = -1;
  // The cell is 256 x 512 with its centre at (128, 256). Feet at y 480 need 256 - 480 = -224. A
  // feet_x of -1 stands for the middle column, so x stays 0; with 100 it becomes 128 - 100 = 28.
  EXPECT_EQ(a.sprite_offset(), (game::Vec2{0.0, -224.0}));
  a.feet_x = 100;
  EXPECT_EQ(a.sprite_offset(), (game::Vec2{28.0, -224.0}));
  // With both counts at zero the whole 2048 x 512 sheet is taken as one cell, which puts the
  // centre at (1024, 256).
  a.hframes = 0;  // guarded divisor
  a.vframes = 0;
  EXPECT_EQ(a.sprite_offset(), (game::Vec2{1024.0 - 100.0, 256.0 - 480.0}));
}

TEST(SpriteAnimDrawing, StepLengthAndCellScales) {
  SpriteAnim a;
  a.step_length_px = 100.0;
  a.frames = {0, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_TRUE(a.is_distance_driven());
  // A cycle covers two step lengths: 2 * 100 * 1.3 = 260 pixels over 8 frames is 32.5. With an
  // empty list the frame count is taken as 1, giving 200.
  EXPECT_DOUBLE_EQ(a.px_per_frame(1.3), 32.5);
  a.frames.clear();
  EXPECT_DOUBLE_EQ(a.px_per_frame(1.0), 200.0);  // no poses: no division by zero

  a.cell_scale = {1.0, 1.2};
  a.art_scale = 0.9;
  // An index inside cell_scale uses its own entry. Past the end or below zero, art_scale applies
  // instead of reading outside the list.
  EXPECT_DOUBLE_EQ(a.scale_of(1), 1.2);
  EXPECT_DOUBLE_EQ(a.scale_of(5), 0.9);
  EXPECT_DOUBLE_EQ(a.scale_of(-1), 0.9);
  EXPECT_FALSE(SpriteAnim().is_distance_driven());
}

// Loading one animation record from memory, with a 4-column sheet of 4 x 4 cells.
struct Loaded {
  game::AnimRef anim;
  std::vector<game::LoadNote> notes;
  // Text and rule must match in the same note; a text found under another rule does not count.
  bool has_note(const std::string& text, const std::string& rule = "format") const {
    for (const auto& n : notes)
      if (n.message.find(text) != std::string::npos && n.rule == rule) return true;
    return false;
  }
};

// The default sheet is only a PNG header announcing 16 x 4, enough because loading takes just the
// size from it. The loader is destroyed on return, so the notes are copied out and the animation
// reference has to keep its record alive by itself.
Loaded load_anim(const std::string& json, const std::string& sheet = combat_test::png_header(16, 4)) {
  auto source = std::make_shared<MemorySource>();
  source->put("assets/characters/t/a.json", json);
  source->put("assets/characters/t/a.png", sheet);
  ContentLoader loader(source);
  Loaded out;
  out.anim = loader.anim("assets/characters/t/a");
  out.notes = loader.notes().all();
  return out;
}

TEST(SpriteAnimLoading, ReadsEveryFieldWithTheSheetSize) {
  combat_test::LogCapture quiet;
  Loaded l = load_anim(R"({"texture": "a.png", "hframes": 4, "vframes": 1, "feet_y": 3, "feet_x": 2,
      "art_scale": 0.8, "cell_scale": [1, 1.5], "frames": [3, -1, 0], "ticks_per_frame": 5,
      "pose_ticks": [2, 3, 4], "body_x": [1, 2], "body_top": [4, 4], "step_length_px": 12.5})");
  ASSERT_TRUE(l.anim);
  // Lists shorter than the frame list, such as the two body_x values for three frames, and a -1 in
  // frames are accepted without a note.
  EXPECT_TRUE(l.notes.empty());
  const SpriteAnim& a = *l.anim;
  EXPECT_EQ(a.path, "assets/characters/t/a");
  EXPECT_EQ(a.texture, "assets/characters/t/a.png");
  EXPECT_EQ(a.sheet_width, 16);
  EXPECT_EQ(a.sheet_height, 4);
  EXPECT_EQ(a.feet_x, 2);
  EXPECT_EQ(a.frames, (std::vector<int>{3, -1, 0}));
  EXPECT_EQ(a.pose_ticks, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(a.cell_scale, (std::vector<double>{1.0, 1.5}));
  EXPECT_DOUBLE_EQ(a.step_length_px, 12.5);
  EXPECT_EQ(a.ticks_per_frame, 5);
}

// The longest pose list at the record bound: sums and the products in the stretched lookup
// pass 32 bits and stay exact.
TEST(SpriteAnimLoading, LongestPoseListAtTheRecordBound) {
  combat_test::LogCapture log;
  const std::size_t n = game::JsonRecord::MAX_LIST;
  nlohmann::json doc = {{"hframes", 4}, {"frames", std::vector<int>(n, 0)},
                        {"pose_ticks", std::vector<int>(n, game::JsonRecord::INT_LIMIT)}};
  Loaded l = load_anim(doc.dump());
  ASSERT_TRUE(l.anim);
  const SpriteAnim& a = *l.anim;
  ASSERT_EQ(a.pose_count(), 1024);
  EXPECT_EQ(a.total_ticks(), 102'400'000);
  struct Case {
    int frame;
    int total;
    int pose;
  };
  // Each pose lasts 100,000 ticks. Frame 50,000 of 100,000 maps to tick 51,200,000, so pose 512;
  // frame 98 of 100 maps to tick 100,352,000, so pose 1003. The first product, 50,000 *
  // 102,400,000, is far beyond an int.
  for (Case c : {Case{0, 100000, 0}, {50000, 100000, 512}, {99999, 100000, 1023}, {100000, 100000, 1023},
                 {99, 100000, 1}, {98, 100, 1003}}) {
    EXPECT_EQ(a.pose_at_scaled(c.frame, c.total), c.pose) << c.frame << " of " << c.total;
  }
  // The last pose begins at 1023 * 100,000 ticks, so one tick earlier still belongs to pose 1022.
  EXPECT_EQ(a.pose_at(102'300'000), 1023);
  EXPECT_EQ(a.pose_at(102'299'999), 1022);
}

TEST(SpriteAnimLoading, CorrectsWhatIsOutOfRangeAndSaysSo) {
  combat_test::LogCapture log;
  struct Case {
    const char* json;
    std::function<void(const SpriteAnim&)> check;
    const char* note;  // part of the expected note, "" for none
    const char* rule;
  };
  // Numbers outside their range move to the nearest bound: 99 ticks become 60. A value of the
  // wrong type is not converted: hframes "4" leaves the default of 8. A frame list holding a
  // string is dropped whole, and the list is then filled from the grid, as when none is given: 3 x
  // 2 cells give 0 to 5. Frame 9 of a 4-cell sheet becomes 3, while -1 stays.
  const std::vector<Case> cases = {
      {R"({"hframes": 4, "ticks_per_frame": 0})", [](const SpriteAnim& a) { EXPECT_EQ(a.ticks_per_frame, 1); },
       "ticks_per_frame", "format"},
      {R"({"hframes": 4, "ticks_per_frame": 99})", [](const SpriteAnim& a) { EXPECT_EQ(a.ticks_per_frame, 60); },
       "ticks_per_frame", "format"},
      {R"({"hframes": 4, "frames": [0, 1, 2], "pose_ticks": [3, 0, -2]})",
       [](const SpriteAnim& a) { EXPECT_EQ(a.pose_ticks, (std::vector<int>{3, 0, 0})); }, "pose_ticks", "format"},
      {R"({"hframes": 0, "vframes": -3})",
       [](const SpriteAnim& a) {
         EXPECT_EQ(a.hframes, 1);
         EXPECT_EQ(a.vframes, 1);
       },
       "hframes", "format"},
      {R"({"hframes": 3, "vframes": 2})",
       [](const SpriteAnim& a) { EXPECT_EQ(a.frames, (std::vector<int>{0, 1, 2, 3, 4, 5})); }, "frames", ""},
      {R"({"hframes": 4, "frames": [0, 9, -1]})",
       [](const SpriteAnim& a) { EXPECT_EQ(a.frames, (std::vector<int>{0, 3, -1})); }, "frames", "sheet"},
      {R"({"hframes": 4, "speed": 3})", [](const SpriteAnim& a) { EXPECT_EQ(a.hframes, 4); }, "speed", "format"},
      {R"({"hframes": "4"})", [](const SpriteAnim& a) { EXPECT_EQ(a.hframes, 8); }, "hframes", "format"},
      {R"({"hframes": 4, "frames": [0, "x"]})", [](const SpriteAnim& a) { EXPECT_EQ(a.frames.size(), 4u); },
       "frames", "format"},
      {R"({"hframes": 4, "texture": "../../../etc/passwd"})",
       [](const SpriteAnim& a) { EXPECT_EQ(a.texture, ""); }, "chemin refusé", "format"},
      {R"({"hframes": 4, "texture": "/etc/passwd"})", [](const SpriteAnim& a) { EXPECT_EQ(a.texture, ""); },
       "chemin refusé", "format"},
      {R"({"hframes": 4, "step_length_px": -5})", [](const SpriteAnim& a) { EXPECT_EQ(a.step_length_px, 0.0); },
       "step_length_px", "format"},
      {R"({"hframes": 4, "feet_y": 1e300})", [](const SpriteAnim& a) { EXPECT_EQ(a.feet_y, 100000); }, "feet_y",
       "format"},
      {R"({"hframes": 3, "texture": "a.png"})", [](const SpriteAnim& a) { EXPECT_EQ(a.sheet_width, 16); },
       "non divisible", "sheet"},
  };
  for (const Case& c : cases) {
    // The checks run inside lambdas, so without this trace a failure would not tell which record
    // caused it.
    SCOPED_TRACE(c.json);
    Loaded l = load_anim(c.json);
    ASSERT_TRUE(l.anim);
    c.check(*l.anim);
    EXPECT_TRUE(l.has_note(c.note, c.rule));
  }
  EXPECT_TRUE(log.contains("[combat] assets/characters/t/a : "));
}

TEST(SpriteAnimLoading, ACorruptFileGivesNoAnimation) {
  combat_test::LogCapture log;
  // Several of these are well-formed JSON and still refused: an array or a number where an object
  // is needed, arrays nested 100 deep, and an object padded with 2 MiB of spaces.
  const std::vector<std::string> corrupt = {
      "", "not json", "[1, 2, 3]", "42", R"({"hframes": 4)", std::string(100, '[') + std::string(100, ']'),
      "{\"frames\": [" + std::string(2u << 20, ' ') + "]}"};
  for (const std::string& text : corrupt) {
    Loaded l = load_anim(text);
    // The cut keeps the padded text from flooding the failure message.
    EXPECT_FALSE(l.anim) << text.substr(0, 40);
    EXPECT_FALSE(l.notes.empty());
  }
}

TEST(SpriteAnimLoading, MissingOrUndecodableSheetIsNotedAndLeavesSizeUnknown) {
  combat_test::LogCapture log;
  // A picture that cannot be read costs only the sheet size, left at 0; the animation itself still
  // loads.
  Loaded not_png = load_anim(R"({"hframes": 4, "texture": "a.png"})", "GIF89a and more bytes here......");
  ASSERT_TRUE(not_png.anim);
  EXPECT_EQ(not_png.anim->sheet_width, 0);
  EXPECT_TRUE(not_png.has_note("PNG", "sheet"));

  // load_anim stores only a.png, so this name finds nothing, and the note carries the full path
  // resolved from the record's folder.
  Loaded missing = load_anim(R"({"hframes": 4, "texture": "b.png"})");
  ASSERT_TRUE(missing.anim);
  EXPECT_TRUE(missing.has_note("assets/characters/t/b.png", "missing"));
}

TEST(SpriteAnimLoading, LongListsAreCut) {
  combat_test::LogCapture log;
  std::string frames = "[";
  for (int i = 0; i < 2000; ++i) frames += (i ? ",0" : "0");
  frames += "]";
  Loaded l = load_anim(R"({"hframes": 4, "frames": )" + frames + "}");
  ASSERT_TRUE(l.anim);
  // The list keeps its first 1024 entries, the same bound as JsonRecord::MAX_LIST, and the record
  // remains usable.
  EXPECT_EQ(l.anim->frames.size(), 1024u);
  EXPECT_TRUE(l.has_note("tronquée"));
}

TEST(SpriteAnimLoading, SameRecordIsSharedWithinOneLoader) {
  combat_test::LogCapture log;
  auto source = combat_test::fixture_in_memory();
  ContentLoader loader(source);
  game::AnimRef a = loader.anim("assets/characters/sabreur/idle");
  game::AnimRef b = loader.anim("assets/characters/sabreur/idle");
  ASSERT_TRUE(a);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a->sheet_width, 16);
  EXPECT_EQ(a->body_top, (std::vector<int>{4, 4, 4, 4}));
  EXPECT_EQ(ContentLoader(source).anim("assets/characters/sabreur/idle"), a);  // equal values, other loader
}

TEST(SpriteAnimLoading, DeveloperPoseListReachesEveryFighterSharingTheRecord) {
  combat_test::LogCapture log;
  ContentLoader loader(combat_test::fixture_in_memory());
  game::AnimRef mine = loader.anim("assets/characters/sabreur/walk");
  game::AnimRef theirs = loader.anim("assets/characters/sabreur/walk");
  ASSERT_TRUE(mine);
  // This must be a copy: a reference would follow the replacement below and leave nothing to
  // restore.
  const std::vector<int> kept = mine->frames;
  SpriteAnim::replace_frames(mine, {0, 2, 9, -1});  // 4 cells: 9 is brought back to 3
  EXPECT_EQ(theirs->frames, (std::vector<int>{0, 2, 3, -1}));
  SpriteAnim::replace_frames(theirs, kept);
  EXPECT_EQ(mine->frames, kept);
  SpriteAnim::replace_frames(game::AnimRef(), {1});  // none: nothing to change
}

TEST(PngHeader, SizeFromTheHeaderOnly) {
  EXPECT_EQ(ContentLoader::png_size(combat_test::png_header(640, 480))->width, 640);
  EXPECT_EQ(ContentLoader::png_size(combat_test::png_header(640, 480))->height, 480);
  // A zero side gives no size. Twenty bytes stop after the width, before the height that ends at
  // byte 24, and 24 letters are long enough but lack the PNG signature.
  EXPECT_FALSE(ContentLoader::png_size(combat_test::png_header(0, 480)));
  EXPECT_FALSE(ContentLoader::png_size(combat_test::png_header(640, 480).substr(0, 20)));
  EXPECT_FALSE(ContentLoader::png_size(std::string(24, 'x')));
}

}  // namespace
