// The fight sound player on a silent mixer and a fixture sound folder: variant rules,
// de-duplication per frame, channel rotation, pitch, voice chances with a given draw, speakers,
// loops, the announcer and the missing-sound lines; then on the built content, fed by the
// referee through whole recorded fights.
#include "game/fight/fight_sfx.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/audio/audio.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/audio_player_2d.h"
#include "engine/audio/wav_writer.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/resources.h"
#include "game/fight/sim/replay.h"
#include "tests/game/fight/fight_rig.h"
#include "leg_res_dir.h"

using game::fight::FightSfx;

namespace {

// Builds a square wave: the sign flips each `tone` samples, starting negative, so different tones
// give different recordings. At 22050 samples a second, 2205 mono samples last a tenth of a
// second. `tone` is a divisor and must not be 0.
std::string wav(int tone) {
  std::vector<std::int16_t> samples(2205);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / static_cast<std::size_t>(tone)) % 2 ? 2000 : -2000;
  return eng::wav16_bytes(samples, 1, 22050);
}

// Each test gets its own temporary resource folder, a null audio device with the two buses the
// player uses, and a sound player that has already loaded the folder. Log lines from loading
// onward gather in `logged`, so a test that cares only about later ones clears it first.
struct FightSfxTest : ::testing::Test {
  std::string dir;
  std::unique_ptr<eng::Audio> audio;
  std::unique_ptr<FightSfx> sfx;
  std::vector<std::string> logged;

  void SetUp() override {
    std::string tmpl = "/tmp/leg_fightsfx_XXXXXX";
    // mkdtemp overwrites the XXXXXX in place, which is why it needs a writable string, and gives
    // each test a folder of its own.
    dir = ::mkdtemp(tmpl.data());
    audio = std::make_unique<eng::Audio>(eng::Audio::Device::NULL_DEVICE);
    audio->add_bus("SFX");
    audio->add_bus("Voice");
    // block: 1 variant, hit_light: 2, hit_heavy: 3; one fixed file, one voice line with two.
    file("sfx/block_1.wav", 10);
    file("sfx/hit_light_1.wav", 11);
    file("sfx/hit_light_2.wav", 12);
    for (int i = 1; i <= 3; ++i) file("sfx/hit_heavy_" + std::to_string(i) + ".wav", 12 + i);
    file("sfx/horse_gallop.mp3", 0);  // a WAV under the fixed name: read by its content
    file("voice/dulvaran_intro.mp3", 0);
    file("voice/sabreur_atk_light_1.wav", 20);
    file("voice/sabreur_special_1.wav", 21);
    file("voice/sabreur_hurt_light_1.wav", 22);
    file("voice/ann_fight_1.wav", 23);
    eng::res::init(dir);
    // The sink goes in before load() so that the reports about names without files are captured
    // too; MissingSoundsAreReported reads them.
    eng::set_log_sink([this](const std::string& l) { logged.push_back(l); });
    sfx = std::make_unique<FightSfx>(7);
    sfx->load();
  }
  void TearDown() override {
    // The sink's lambda holds `this`, so it is removed before the fixture goes away. The player is
    // then released before the mixer, the reverse of their creation.
    eng::set_log_sink(nullptr);
    sfx.reset();
    audio.reset();
    // The resource root is global, so it is pointed back at the default folder for later tests in
    // this process before the temporary one is deleted.
    eng::res::init(LEG_DEFAULT_RES_DIR);
    eng::fs::remove_tree(dir);
  }
  void file(const std::string& rel, int tone) {
    std::string path = dir + "/assets/audio/" + rel;
    eng::fs::make_dirs(path.substr(0, path.rfind('/')));
    // Tone 0 stands for "any sound" and becomes 30, since wav() would divide by zero.
    eng::fs::write_file_atomic(path, wav(tone == 0 ? 30 : tone));
  }
  // A logged line that ends with `text` (trailing line break aside).
  bool logged_line(const std::string& text) const {
    // Each line is taken by value, so trimming its line break leaves the stored log as it was.
    for (std::string l : logged) {
      while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
      // Only the end of the line is compared, so whatever the logger puts before the message does
      // not matter.
      if (l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0) return true;
    }
    return false;
  }
  // Which variant of `name` the channel last used holds.
  int played_variant(const std::string& name) {
    // next_channel() already points past the channel last used, so this steps back by one. Adding
    // CHANNELS first keeps the result from going negative: with twelve channels, next 0 gives 11.
    // It must be asked before another sound plays, or it looks at that sound's channel.
    int c = (sfx->next_channel() + FightSfx::CHANNELS - 1) % FightSfx::CHANNELS;
    for (int i = 0; i < sfx->variant_count(name); ++i)
      if (sfx->channel(c)->stream() == sfx->variant(name, i)) return i;
    // Reached when the name has no variants or the last channel holds another sound's stream.
    return -1;
  }
};

// One variant repeats, two alternate strictly, and three or more are drawn at random but never the
// same one twice in a row.
TEST_F(FightSfxTest, VariantRules) {
  EXPECT_EQ(sfx->variant_count("block"), 1);
  EXPECT_EQ(sfx->variant_count("hit_light"), 2);
  EXPECT_EQ(sfx->variant_count("hit_heavy"), 3);
  EXPECT_EQ(sfx->last_variant("hit_heavy"), -1);  // nothing played yet
  int prev2 = -1, prev3 = -1;
  std::map<int, int> seen3;
  for (int i = 0; i < 300; ++i) {
    sfx->play("block");
    sfx->play("hit_light");
    // The first pass has no predecessor and compares the value with itself; afterwards 1 - prev2
    // turns 0 into 1 and 1 into 0, which demands strict alternation.
    EXPECT_EQ(played_variant("hit_light"), prev2 < 0 ? played_variant("hit_light") : 1 - prev2);
    prev2 = played_variant("hit_light");
    sfx->play("hit_heavy");
    int v = played_variant("hit_heavy");
    EXPECT_NE(v, prev3);
    prev3 = v;
    ++seen3[v];
    // Without a new frame the per-frame de-duplication would drop the same three names on the next
    // pass.
    sfx->next_frame();
  }
  EXPECT_EQ(sfx->last_variant("block"), 0);
  EXPECT_EQ(seen3.size(), 3u);
  // 300 plays over three variants average 100 each; the bound of 60 leaves room for chance while
  // still catching a variant that is hardly drawn.
  for (auto [v, n] : seen3) EXPECT_GT(n, 60) << v;
}

TEST_F(FightSfxTest, OncePerFramePerNameAndTheChannelsInRotation) {
  sfx->play("block", {100, 0});
  sfx->play("block", {200, 0});
  // The second block of the frame is dropped although its position differs: the name alone
  // decides, and only channel 0 was used.
  EXPECT_EQ(sfx->next_channel(), 1);
  sfx->play("hit_light");
  EXPECT_EQ(sfx->next_channel(), 2);
  sfx->next_frame();
  sfx->play("block");
  EXPECT_EQ(sfx->next_channel(), 3);
  // The thirteenth sound takes the channel of the first, playing or not.
  for (int i = 0; i < 9; ++i) {
    sfx->next_frame();
    sfx->play("hit_heavy");
  }
  // Three sounds came before the loop and nine in it, so 3 + 9 = 12 brings the rotation back to
  // channel 0.
  EXPECT_EQ(sfx->next_channel(), 0);
  EXPECT_TRUE(sfx->channel(0)->is_playing());
  sfx->next_frame();
  sfx->play("hit_light", {640, 300});
  // Channel 0 was still playing the block from the start of the test; its stream is now the new
  // sound's, so the old one was cut off.
  EXPECT_EQ(sfx->channel(0)->stream(), sfx->variant("hit_light", sfx->last_variant("hit_light")));
  EXPECT_EQ(sfx->channel(0)->x(), 640.0f);
  EXPECT_EQ(sfx->channel(0)->bus(), "SFX");
  EXPECT_FLOAT_EQ(sfx->channel(0)->volume_db(), 1.5f);
  EXPECT_FLOAT_EQ(sfx->channel(0)->panning_strength(), 0.55f);
}

TEST_F(FightSfxTest, PitchJittersExceptForFixedFiles) {
  // Both start outside the allowed range on the wrong side, so the first pitch read replaces them.
  float lo = 2, hi = 0;
  for (int i = 0; i < 200; ++i) {
    sfx->next_frame();
    sfx->play("hit_heavy");
    float p = sfx->channel((sfx->next_channel() + 11) % 12)->pitch_scale();
    lo = std::min(lo, p);
    hi = std::max(hi, p);
  }
  EXPECT_GE(lo, 0.97f);
  EXPECT_LE(hi, 1.03f);
  // The two checks above only bound the pitch, and a constant 1.0 would pass them. These two
  // require that it really spreads to both sides.
  EXPECT_LT(lo, 0.99f);
  EXPECT_GT(hi, 1.01f);
  sfx->next_frame();
  // This name is served by the fixed file voice/dulvaran_intro.mp3. Coming through play(), it
  // still goes to the SFX bus, not Voice.
  sfx->play("intro_dulvaran");
  eng::AudioPlayer2D* c = sfx->channel((sfx->next_channel() + 11) % 12);
  EXPECT_EQ(c->pitch_scale(), 1.0f);
  EXPECT_EQ(c->bus(), "SFX");
  EXPECT_TRUE(c->is_playing());
}

TEST_F(FightSfxTest, VoiceChancesAndSpeakers) {
  struct Case {
    const char* name;
    double draw;
    bool spoken;
  };
  // The pairs sit on either side of a chance: a draw of 0.34 speaks and 0.35 does not, so the draw
  // must be strictly below the chance. The special line speaks even at 0.99.
  const Case cases[] = {
      {"sabreur_atk_light", 0.34, true},  {"sabreur_atk_light", 0.35, false},
      {"sabreur_hurt_light", 0.59, true}, {"sabreur_hurt_light", 0.6, false},
      {"sabreur_special", 0.99, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.draw));
    double draw = c.draw;
    sfx->chance_draw = [&] { return draw; };
    // Silences the line of the previous case, so that a playing voice below can only come from
    // this one. Before the first spoken line the speaker has no player yet, hence the null check.
    if (auto* p = sfx->speaker_player(1)) p->stop();
    sfx->play_voice(c.name, {300, 500}, 1);
    eng::AudioPlayer2D* p = sfx->speaker_player(1);
    EXPECT_EQ(p && p->is_playing() && p->stream() == sfx->variant(c.name, 0), c.spoken);
  }
  eng::AudioPlayer2D* one = sfx->speaker_player(1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->bus(), "Voice");
  // Another speaker talks on its own player; the same speaker's new line replaces its old one.
  sfx->play_voice("sabreur_special", {900, 500}, 2);
  EXPECT_NE(sfx->speaker_player(2), one);
  EXPECT_TRUE(one->is_playing());
  sfx->play_voice("sabreur_special", {310, 500}, 1);
  EXPECT_EQ(sfx->speaker_player(1), one);
  EXPECT_EQ(one->pitch_scale(), 1.0f);
  // A line without recordings is silent, and says nothing.
  logged.clear();
  sfx->play_voice("pelunari_ko", {0, 0}, 3);
  // A missing recording does not even create a player for the speaker, and unlike play() nothing
  // is logged.
  EXPECT_EQ(sfx->speaker_player(3), nullptr);
  EXPECT_TRUE(logged.empty());
}

TEST_F(FightSfxTest, LoopsOnOnOff) {
  sfx->loop("horse_gallop", true);
  eng::AudioPlayer* p = sfx->loop_player("horse_gallop");
  ASSERT_NE(p, nullptr);
  auto stream = p->stream();
  EXPECT_TRUE(p->is_playing());
  EXPECT_TRUE(p->loop());
  EXPECT_FLOAT_EQ(p->volume_db(), -2.0f);
  EXPECT_FALSE(sfx->variant("horse_gallop", 0)->loop());  // the shared stream stays as it was
  // Asking again for a loop that is already on changes nothing: same player, same stream.
  // Switching off only stops the player, so the next start reuses both.
  sfx->loop("horse_gallop", true);
  EXPECT_EQ(sfx->loop_player("horse_gallop"), p);
  EXPECT_EQ(p->stream(), stream);
  sfx->loop("horse_gallop", false);
  EXPECT_FALSE(p->is_playing());
  sfx->loop("horse_gallop", true);
  EXPECT_TRUE(p->is_playing());
  EXPECT_EQ(p->stream(), stream);
  sfx->loop("horse_neigh", false);  // never started: nothing
  EXPECT_EQ(sfx->loop_player("horse_neigh"), nullptr);
}

TEST_F(FightSfxTest, AnnouncerFollowsItsSetting) {
  bool on = false;
  // The setting is asked on each announcement, so changing `on` takes effect at the next call.
  // Plain effects do not depend on it, as the block below shows.
  sfx->announcer_on = [&] { return on; };
  sfx->announce("ann_fight");
  EXPECT_FALSE(sfx->announcer_player()->is_playing());
  sfx->play("block");
  EXPECT_TRUE(sfx->channel(0)->is_playing());
  on = true;
  sfx->announce("ann_fight");
  EXPECT_TRUE(sfx->announcer_player()->is_playing());
  EXPECT_EQ(sfx->announcer_player()->bus(), "Voice");
  EXPECT_FLOAT_EQ(sfx->announcer_player()->volume_db(), 1.0f);
}

TEST_F(FightSfxTest, MissingSoundsAreReported) {
  EXPECT_TRUE(logged_line("Son sans fichier : sword_hit"));
  EXPECT_FALSE(logged_line("Son sans fichier : block"));
  for (const auto& l : logged) EXPECT_EQ(l.find("ann_round1"), std::string::npos);  // voice and announcer names are silently empty
  EXPECT_EQ(sfx->variant_count("horse_neigh"), 0);  // its fixed file is missing
  logged.clear();
  sfx->play("horse_neigh");
  sfx->play("no_such_sound");
  sfx->loop("sword_hit", true);
  sfx->announce("ann_ko");
  EXPECT_TRUE(logged_line("Son inconnu : horse_neigh"));
  EXPECT_TRUE(logged_line("Son inconnu : no_such_sound"));
  EXPECT_TRUE(logged_line("Son inconnu : sword_hit"));
  EXPECT_TRUE(logged_line("Annonce inconnue : ann_ko"));
  // None of the failed calls used up a channel, so the rotation has not moved.
  EXPECT_EQ(sfx->next_channel(), 0);
}

TEST(FightSfxContent, TheGeneratedContentHasEveryEffect) {
  eng::res::init(LEG_DEFAULT_RES_DIR);
  eng::Audio audio(eng::Audio::Device::NULL_DEVICE);
  std::vector<std::string> logged;
  eng::set_log_sink([&](const std::string& l) { logged.push_back(l); });
  FightSfx sfx;
  sfx.load();
  // The sink refers to the local `logged`, so it is taken out once loading is done.
  eng::set_log_sink(nullptr);
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty vector.
  EXPECT_TRUE(logged.empty()) << logged.front();
  for (const auto& s : FightSfx::SFX) EXPECT_GT(sfx.variant_count(s.name), 0) << s.name;
  EXPECT_GT(sfx.variant_count("marekoba_hit_heavy"), 0);
  EXPECT_FLOAT_EQ(sfx.volume_of("marekoba_hit_heavy"), 3.5f);
  EXPECT_EQ(sfx.variant_count("horse_gallop"), 1);
  // Without a cast (tools, tests) every fighter's sounds are loaded.
  for (const char* p : FightSfx::FIGHTER_PREFIXES) {
    for (const char* l : FightSfx::FIGHTER_LINES) EXPECT_GT(sfx.variant_count(std::string(p) + "_" + l), 0) << p << l;
    EXPECT_EQ(sfx.variant_count(std::string("intro_") + p), 1) << p;
  }
  for (const char* a : FightSfx::ANNOUNCER) EXPECT_GT(sfx.variant_count(a), 0) << a;
}

}  // namespace

namespace {

// Every sound and line the referee names during whole recorded fights exists in the content, and
// in the table loaded for those two fighters alone (a mirror match, and the own sound set).
TEST(FightSfxContent, EverySoundOfARecordedFightIsKnown) {
  eng::res::init(LEG_DEFAULT_RES_DIR);
  eng::Audio audio(eng::Audio::Device::NULL_DEVICE);
  for (const char* file : {"korbelam_korbelam.lgr", "pelunari_dulvaran.lgr", "samilore_marekoba.lgr"}) {
    SCOPED_TRACE(file);
    std::ifstream in(std::string(LEG_TEST_DATA_DIR) + "/replays/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto replay = game::fight::read_replay(text.str());
    ASSERT_TRUE(replay);
    game::fight::HeadlessFight fight(fight_test::content_for(replay->keys[0]), fight_test::content_for(replay->keys[1]),
                                     replay->stage_min_x, replay->stage_max_x, replay->ground_y);
    FightSfx sfx;
    // The cast has to be set before load(), because it decides which fighters' sounds are loaded.
    sfx.set_cast({FightSfx::cast_member(replay->keys[0], fight.p1.content().def),
                  FightSfx::cast_member(replay->keys[1], fight.p2.content().def)});
    sfx.load();
    std::vector<std::string> logged;
    int voices = 0, silent = 0;
    // Installed after load(), so only names that turn up missing during the fight are collected;
    // each becomes a failure of its own below.
    eng::set_log_sink([&](const std::string& l) { logged.push_back(l); });
    fight.match.sound.connect([&](std::string_view n, game::Point at) { sfx.play(n, at); });
    fight.match.voice.connect([&](std::string_view n, game::Point at, game::fight::Fighter& f) {
      ++voices;
      // play_voice() says nothing about a line without recordings, so missing ones have to be
      // counted here.
      silent += sfx.variant_count(n) == 0;
      sfx.play_voice(n, at, f.side());
    });
    fight.match.loop_sound.connect([&](std::string_view n, bool on) { sfx.loop(n, on); });
    // The signals are connected before the match starts, so sounds of its opening are checked too.
    fight.match.new_match();
    for (std::size_t i = 0; i < replay->inputs.size(); ++i) {
      fight.match.physics_tick(replay->inputs[i][0], replay->inputs[i][1]);
      // Two physics ticks share one sound frame: the de-duplication is cleared after every odd
      // index.
      if (i % 2) sfx.next_frame();
    }
    eng::set_log_sink(nullptr);
    for (const auto& l : logged) ADD_FAILURE() << l;
    // Without a minimum, a replay in which nobody speaks would pass the silent count for nothing.
    EXPECT_GT(voices, 10);
    EXPECT_EQ(silent, 0);
  }
}

}  // namespace
