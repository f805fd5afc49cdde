// Checks the generated fight sound in the build's resource folder: every name the fight plays
// has its files, numbered from 1 without gaps, in the format the mixer pans, within its length,
// under full scale, at the common loudness, without clicks, and the loops join without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "../../../tools/content/audio/loudness.h"
#include "engine/audio/audio_stream.h"
#include "leg_res_dir.h"

namespace {

namespace fs = std::filesystem;
const std::string RES = LEG_DEFAULT_RES_DIR;
const std::string SFX = "assets/audio/sfx/", VOICE = "assets/audio/voice/";

struct Bounds {
  std::string name;
  double min_s, max_s;
};

const std::vector<Bounds> EFFECTS{
    {"hit_light", 0.15, 0.3},     {"hit_medium", 0.2, 0.35},     {"hit_heavy", 0.3, 0.5},     {"sword_hit", 0.2, 0.4},
    {"sword_hit_heavy", 0.35, 0.6}, {"impact_thump", 0.2, 0.4},  {"impact_boom", 0.6, 1.2},   {"block", 0.15, 0.3},
    {"block_blade", 0.2, 0.4},    {"whoosh_light", 0.12, 0.25},  {"whoosh_heavy", 0.2, 0.35}, {"whoosh_blade", 0.15, 0.3},
    {"body_fall", 0.3, 0.6},      {"fireball_cast", 0.4, 0.7},   {"fireball_hit", 0.4, 0.8},  {"super_slam", 0.8, 1.5},
    {"ko_hit", 0.6, 1.2},         {"lion_guard", 0.5, 1.0},      {"lion_counter", 0.6, 1.2},  {"footstep", 0.08, 0.15},
    {"run_step", 0.08, 0.15},     {"jump", 0.15, 0.3},           {"land", 0.15, 0.3},
};
const std::vector<std::string> OWN_BASES{"whoosh_light", "whoosh_heavy", "hit_light", "hit_medium", "hit_heavy", "block",
                                         "body_fall", "footstep", "run_step", "jump", "land"};
const std::vector<std::string> PREFIXES{"sabreur", "pelunari", "dulvaran", "samilore", "marekoba"};
const std::vector<Bounds> LINES{{"atk_light", 0.2, 0.4}, {"atk_heavy", 0.3, 0.6}, {"special", 0.5, 1.0}, {"super", 0.8, 1.5},
                                {"hurt_light", 0.2, 0.4}, {"hurt_heavy", 0.4, 0.8}, {"ko", 0.8, 1.5}};
const std::vector<std::string> KEYS{"korbelam", "pelunari", "dulvaran", "samilore", "marekoba"};

std::vector<std::string> announcer_names() {
  std::vector<std::string> out{"ann_round1", "ann_round2", "ann_round3", "ann_final", "ann_fight", "ann_ko", "ann_time", "ann_draw", "ann_win", "ann_lose"};
  for (const auto& k : KEYS) out.push_back("ann_wins_" + k);
  for (const auto& k : KEYS) out.push_back("ann_name_" + k);
  return out;
}

// A sound decoded by the game's own reader, as mono or interleaved stereo floats.
struct Sound {
  int rate = 0, channels = 0;
  std::vector<float> s;
  double seconds() const { return channels ? double(s.size()) / channels / rate : 0; }
  double peak() const {
    double p = 0;
    for (float v : s) p = std::max(p, double(std::abs(v)));
    return p;
  }
  double lufs() const { return uiaudio::integrated_lufs(s, channels, rate); }
  // Largest sample over the first or last `ms` milliseconds.
  double edge(bool end, double ms) const {
    const size_t n = std::min(s.size(), size_t(ms / 1000 * rate) * size_t(channels));
    double p = 0;
    for (size_t i = 0; i < n; ++i) p = std::max(p, double(std::abs(s[end ? s.size() - 1 - i : i])));
    return p;
  }
};

Sound decode(const std::string& res_path) {
  Sound out;
  auto stream = eng::AudioStream::load_file(RES + "/" + res_path);
  if (!stream) return out;
  out.rate = stream->rate();
  out.channels = stream->channels();
  auto cursor = stream->open(false);
  std::vector<float> buf(4096 * size_t(out.channels));
  for (int got; (got = cursor->read(buf.data(), 4096)) > 0;) out.s.insert(out.s.end(), buf.begin(), buf.begin() + got * out.channels);
  return out;
}

// What every fight file must be: decodable, within its length, under full scale and at the
// common loudness. Returns the sound (empty when it did not decode).
Sound check_shape(const std::string& path, double min_s, double max_s) {
  const Sound snd = decode(path);
  EXPECT_FALSE(snd.s.empty()) << path << " does not decode";
  if (snd.s.empty()) return snd;
  EXPECT_GE(snd.seconds(), min_s);
  EXPECT_LE(snd.seconds(), max_s);
  EXPECT_LT(snd.peak(), 0.97);
  EXPECT_NEAR(snd.lufs(), uiaudio::TARGET_LUFS, 1.0);
  return snd;
}

// The format fields of a WAV file's header: {format tag, channels, rate, bits}.
std::vector<uint32_t> wav_format(const std::string& res_path) {
  std::ifstream f(RES + "/" + res_path, std::ios::binary);
  std::string b(64, '\0');
  f.read(b.data(), 64);
  if (b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0) return {};
  auto u = [&](size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(uint8_t(b[at + size_t(i)])) << (8 * i);
    return v;
  };
  return {u(20, 2), u(22, 2), u(24, 4), u(34, 2)};
}

// The variant numbers present for a name: every <name>_<n>.wav in its folder.
std::set<int> variants(const std::string& folder, const std::string& name) {
  std::set<int> out;
  const std::regex re(name + "_([0-9]+)\\.wav");
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(RES + "/" + folder, ec)) {
    std::smatch m;
    const std::string file = e.path().filename().string();
    if (std::regex_match(file, m, re)) out.insert(std::stoi(m[1]));
  }
  return out;
}

// The same checks for every variant of a named sound of the fight.
void check_named(const std::string& folder, const std::string& name, double min_s, double max_s) {
  SCOPED_TRACE(name);
  const auto nums = variants(folder, name);
  ASSERT_FALSE(nums.empty()) << "no file";
  EXPECT_EQ(*nums.begin(), 1);
  EXPECT_EQ(*nums.rbegin(), int(nums.size())) << "variants with a gap";
  for (int n : nums) {
    const std::string path = folder + name + "_" + std::to_string(n) + ".wav";
    SCOPED_TRACE(path);
    EXPECT_EQ(wav_format(path), (std::vector<uint32_t>{1, 1, 48000, 16})) << "PCM, mono, 48 kHz, 16 bits";
    const Sound snd = check_shape(path, min_s, max_s);
    if (snd.s.empty()) continue;
    // Starts from silence and dies away: no step at either end.
    EXPECT_LT(snd.edge(false, 0.05), 0.01);
    EXPECT_LT(snd.edge(true, 1.0), 0.02);
  }
}

TEST(FightAudio, EveryEffectAndOwnSoundHasGaplessVariantsInShape) {
  for (const auto& e : EFFECTS) check_named(SFX, e.name, e.min_s, e.max_s);
  for (const auto& base : OWN_BASES) {
    const auto b = std::find_if(EFFECTS.begin(), EFFECTS.end(), [&](const Bounds& e) { return e.name == base; });
    ASSERT_NE(b, EFFECTS.end());
    check_named(SFX, "marekoba_" + base, b->min_s, b->max_s);
  }
}

TEST(FightAudio, EveryFighterLineAndAnnouncerCallIsThere) {
  for (const auto& p : PREFIXES)
    for (const auto& l : LINES) check_named(VOICE, p + "_" + l.name, l.min_s, l.max_s);
  for (const auto& a : announcer_names()) check_named(VOICE, a, 0.4, 3.0);
}

// A rough pitch: the strongest autocorrelation lag over the loudest tenth of a second.
double pitch_hz(const Sound& snd) {
  const size_t w = size_t(0.1 * snd.rate);
  if (snd.s.size() < 2 * w) return 0;
  size_t best = 0;
  double best_e = 0;
  for (size_t at = 0; at + w <= snd.s.size(); at += w / 2) {
    double e = 0;
    for (size_t k = 0; k < w; ++k) e += double(snd.s[at + k]) * snd.s[at + k];
    if (e > best_e) best_e = e, best = at;
  }
  double hz = 0, best_c = -1;
  for (size_t lag = size_t(snd.rate / 1000); lag < size_t(snd.rate / 60); ++lag) {
    double c = 0, a = 0, b = 0;
    for (size_t k = 0; k + lag < w; ++k) {
      const double x = snd.s[best + k], y = snd.s[best + k + lag];
      c += x * y, a += x * x, b += y * y;
    }
    c /= std::sqrt(a * b) + 1e-12;
    if (c > best_c) best_c = c, hz = double(snd.rate) / double(lag);
  }
  return hz;
}

TEST(FightAudio, FourMenCryLowAndTheRiderPrincessHigh) {
  std::map<std::string, double> median;
  for (const auto& p : PREFIXES) {
    std::vector<double> hz;
    for (const auto& l : LINES)
      for (int n : variants(VOICE, p + "_" + l.name)) hz.push_back(pitch_hz(decode(VOICE + p + "_" + l.name + "_" + std::to_string(n) + ".wav")));
    ASSERT_FALSE(hz.empty()) << p;
    std::sort(hz.begin(), hz.end());
    median[p] = hz[hz.size() / 2];
  }
  for (const auto& p : {"sabreur", "pelunari", "dulvaran", "marekoba"}) {
    SCOPED_TRACE(p);
    EXPECT_LT(median[p], 240.0);
    EXPECT_GT(median["samilore"], 1.4 * median[p]);
  }
}

// ---------------------------------------------------------------------------------------------

struct Fixed {
  std::string path;
  double min_s, max_s;
};

TEST(FightAudio, FixedFilesDecodeWithinTheirSlots) {
  const std::vector<Fixed> fixed{
      {VOICE + "sabreur_intro.mp3", 0.5, 2.75},  {VOICE + "pelunari_intro.mp3", 0.5, 2.75}, {VOICE + "dulvaran_intro.mp3", 0.5, 3.42},
      {VOICE + "samilore_intro.mp3", 0.5, 3.92}, {VOICE + "marekoba_intro.mp3", 0.5, 4.43}, {SFX + "horse_neigh.mp3", 1.0, 1.5},
      {SFX + "horse_gallop.mp3", 1.0, 2.0}};
  for (const auto& f : fixed) {
    SCOPED_TRACE(f.path);
    ASSERT_TRUE(fs::exists(RES + "/" + f.path));
    const Sound snd = check_shape(f.path, f.min_s, f.max_s);
    // The one-shots begin and end in silence; the gallop is a loop, checked at its seam below.
    if (!snd.s.empty() && f.path.find("gallop") == std::string::npos) {
      EXPECT_LT(snd.edge(false, 0.05), 0.01);
      EXPECT_LT(snd.edge(true, 1.0), 0.02);
    }
  }
}

// A loop's join: the step from its last frame to its first is like the steps inside it, and
// the level where it ends is close to the level where it begins.
void check_loop(const std::string& path, double min_s, double max_s) {
  SCOPED_TRACE(path);
  const Sound snd = check_shape(path, min_s, max_s);
  if (snd.s.empty()) return;
  const size_t ch = size_t(snd.channels), n = snd.s.size() / ch;
  for (size_t c = 0; c < ch; ++c) {
    double mean_step = 0;
    for (size_t i = 1; i < n; ++i) mean_step += std::abs(snd.s[i * ch + c] - snd.s[(i - 1) * ch + c]);
    mean_step /= double(n - 1);
    EXPECT_LT(std::abs(snd.s[c] - snd.s[(n - 1) * ch + c]), 6 * mean_step + 0.006);
  }
  auto rms = [&](size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from * ch; i < to * ch; ++i) sum += double(snd.s[i]) * snd.s[i];
    return std::sqrt(sum / double((to - from) * ch));
  };
  // A fade at either end would show as tens of decibels; bars and strides differ by a few.
  const size_t w = size_t(std::min(1.0, snd.seconds() / 8) * snd.rate);
  const double head = rms(0, w), tail = rms(n - w, n);
  EXPECT_GT(head, 0.003);
  EXPECT_GT(tail, 0.003);
  EXPECT_LT(std::abs(20 * std::log10(head / tail)), 10.0);
}

TEST(FightAudio, GallopStageMusicAndRainLoopSeamlessly) {
  check_loop(SFX + "horse_gallop.mp3", 1.0, 2.0);
  for (const char* stage : {"savane", "dojo", "forteresse"}) check_loop(std::string("assets/audio/music/") + stage + ".mp3", 60.0, 120.0);
  check_loop("assets/audio/weather/rain.mp3", 8.0, 60.0);
}

TEST(FightAudio, ThunderClapsStrikeAndRollAway) {
  for (int k = 1; k <= 3; ++k) {
    const std::string path = "assets/audio/weather/thunder_" + std::to_string(k) + ".mp3";
    SCOPED_TRACE(path);
    const Sound snd = check_shape(path, 3.0, 10.0);
    if (!snd.s.empty()) {
      EXPECT_LT(snd.edge(false, 0.05), 0.01);
      EXPECT_LT(snd.edge(true, 5.0), 0.01);
    }
  }
}

// ---------------------------------------------------------------------------------------------

std::vector<float> sine(double hz, double amp, double seconds, int rate, int channels) {
  std::vector<float> s(size_t(seconds * rate) * size_t(channels));
  for (size_t i = 0; i < s.size(); ++i) s[i] = float(amp * std::sin(2 * M_PI * hz * double(i / size_t(channels)) / rate));
  return s;
}

TEST(Loudness, MeasuresKnownSignals) {
  using uiaudio::integrated_lufs;
  // The reference point of the scale: a full-scale 997 Hz tone on one channel is -3.01.
  EXPECT_NEAR(integrated_lufs(sine(997, 1.0, 5, 48000, 1), 1, 48000), -3.01, 0.05);
  EXPECT_NEAR(integrated_lufs(sine(997, 0.1, 5, 48000, 1), 1, 48000), -23.01, 0.05);
  EXPECT_NEAR(integrated_lufs(sine(997, 0.1, 5, 44100, 1), 1, 44100), -23.01, 0.05);
  // Two channels add their power.
  EXPECT_NEAR(integrated_lufs(sine(997, 0.1, 5, 48000, 2), 2, 48000), -20.0, 0.05);
  // The weighting: lows count less, the presence region more.
  EXPECT_LT(integrated_lufs(sine(40, 0.1, 5, 48000, 1), 1, 48000), -24.0);
  EXPECT_GT(integrated_lufs(sine(4000, 0.1, 5, 48000, 1), 1, 48000), -20.0);
  // Gating: a long near-silent tail barely moves the figure (only the blocks across the step
  // count, partly), where a plain mean would fall by 8 dB; silence is -inf.
  auto loud = sine(997, 0.1, 2, 48000, 1);
  auto with_tail = loud;
  for (float v : sine(997, 0.0001, 10, 48000, 1)) with_tail.push_back(v);
  EXPECT_NEAR(integrated_lufs(with_tail, 1, 48000), integrated_lufs(loud, 1, 48000), 0.5);
  EXPECT_TRUE(std::isinf(integrated_lufs(std::vector<float>(48000, 0.0f), 1, 48000)));
  // A sound shorter than a block is measured whole.
  EXPECT_NEAR(integrated_lufs(sine(997, 0.1, 0.1, 48000, 1), 1, 48000), -23.01, 0.1);
}

// The generator makes the same bytes again: effects from our own synthesiser, and speech from
// espeak-ng and sox (whose output is stable when sox's random numbers are pinned).
TEST(FightAudio, RegeneratesByteForByte) {
  const std::string gen = RES + "/../tools/content/audio/audio_gen";
  if (!fs::exists(gen)) GTEST_SKIP() << "no generator beside the resources";
  const fs::path tmp = fs::temp_directory_path() / ("leg_audio_regen_" + std::to_string(::getpid()));
  fs::remove_all(tmp);
  for (const char* family : {"sfx", "announcer"}) {
    ASSERT_EQ(std::system(("'" + gen + "' fight " + family + " '" + tmp.string() + "/res' '" + tmp.string() + "/work' >/dev/null 2>&1").c_str()), 0);
  }
  auto bytes = [](const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  };
  int compared = 0;
  for (const char* folder : {"assets/audio/sfx", "assets/audio/voice"})
    for (const auto& e : fs::directory_iterator(tmp / "res" / folder)) {
      SCOPED_TRACE(e.path().filename().string());
      EXPECT_EQ(bytes(e.path()), bytes(fs::path(RES) / folder / e.path().filename()));
      ++compared;
    }
  EXPECT_GT(compared, 0);
  fs::remove_all(tmp);
}

}  // namespace
