// The fighters' cries: effort shouts, grunts and pain cries sung by the formant voice, never
// words. Each line is a few syllables whose pitch is given relative to the fighter's own speaking
// pitch, so one set of takes serves the four deep men and the rider princess alike.
#include <cmath>

#include "fight.h"

namespace uiaudio {
namespace {

struct Throat {
  const char* prefix;
  double f0;     // speaking pitch, Hz
  double tract;  // formant scale
  double rasp, breath;
};

const Throat THROATS[] = {
    {"sabreur", 118, 1.0, 0.12, 0.15},
    {"pelunari", 96, 0.9, 0.25, 0.18},   // broad and heavy
    {"dulvaran", 106, 0.93, 0.15, 0.2},  // tall, a long throat
    {"samilore", 225, 1.17, 0.04, 0.22},  // the rider princess
    {"marekoba", 90, 0.86, 0.45, 0.2},   // half lion: a growl in every cry
};

// One syllable: where it starts and lasts (seconds), its pitch points {fraction, times f0},
// its vowels {fraction, formants}, and how it begins and ends.
struct Syl {
  double at, len;
  std::vector<std::array<double, 2>> pitch;
  std::vector<std::pair<double, std::array<double, 4>>> vowels;
  double aspirate = 0.0, attack = 0.02, release = 0.1, vibrato = 0.0, rasp = 0.0, breath = 0.0;
  bool t_burst = false;  // a "t" before the vowel
};

struct Take {
  std::vector<Syl> syls;
};

struct Line {
  const char* name;
  double seconds;
  std::vector<Take> takes;
};

using V = std::array<double, 4>;

const std::vector<Line>& lines() {
  const V A = vowel::A, O = vowel::O, U = vowel::U, I = vowel::I, UH = vowel::UH, NG = vowel::NG;
  static const std::vector<Line> table{
      {"atk_light", 0.30,
       {{{{0, 0.22, {{0, 1.5}, {0.4, 1.6}, {1, 1.25}}, {{0, A}}, 0.05, 0.02, 0.1}}},
        {{{0, 0.18, {{0, 1.45}, {1, 1.3}}, {{0, UH}, {0.7, U}}, 0.03, 0.02, 0.05}}},
        {{{0, 0.24, {{0, 1.55}, {1, 1.35}}, {{0, A}, {0.6, I}}, 0.04, 0.02, 0.08}}}}},
      {"atk_heavy", 0.50,
       {{{{0, 0.2, {{0, 1.6}, {1, 1.8}}, {{0, A}}, 0.05, 0.02, 0.05},
          {0.2, 0.26, {{0, 1.9}, {0.3, 2.0}, {1, 1.5}}, {{0, I}, {0.3, A}}, 0.0, 0.01, 0.12}}},
        {{{0, 0.4, {{0, 1.7}, {0.3, 1.8}, {1, 1.4}}, {{0, O}}, 0.04, 0.02, 0.15, 0.0, 0.1}}},
        {{{0, 0.42, {{0, 1.65}, {0.3, 1.9}, {1, 1.5}}, {{0, A}}, 0.0, 0.03, 0.15, 0.0, 0.25}}}}},
      {"special", 0.80,
       {{{{0, 0.74, {{0, 1.8}, {0.3, 2.2}, {1, 1.7}}, {{0, I}, {0.15, A}}, 0.05, 0.02, 0.25, 0.03}}},
        {{{0, 0.3, {{0, 1.7}, {1, 1.9}}, {{0, A}}, 0.05, 0.02, 0.06},
          {0.38, 0.38, {{0, 2.1}, {0.3, 2.3}, {1, 1.7}}, {{0, A}}, 0.0, 0.01, 0.2, 0.02, 0.0, 0.0, true}}}}},
      {"super", 1.25,
       {{{{0, 1.18, {{0, 1.7}, {0.2, 2.3}, {0.75, 2.25}, {1, 1.8}}, {{0, A}, {0.8, O}}, 0.04, 0.03, 0.3, 0.035, 0.2}}},
        {{{0, 0.3, {{0, 1.6}, {1, 1.8}}, {{0, O}}, 0.05, 0.02, 0.06},
          {0.32, 0.88, {{0, 2.0}, {0.3, 2.4}, {1, 1.9}}, {{0, A}}, 0.0, 0.02, 0.3, 0.03, 0.2}}}}},
      {"hurt_light", 0.30,
       {{{{0, 0.2, {{0, 1.35}, {1, 1.0}}, {{0, UH}}, 0.0, 0.01, 0.08, 0.0, 0.0, 0.2}}},
        {{{0, 0.24, {{0, 1.2}, {1, 1.05}}, {{0, NG}}, 0.0, 0.01, 0.06, 0.0, 0.2}}},
        {{{0, 0.22, {{0, 1.7}, {1, 1.3}}, {{0, A}}, 0.02, 0.01, 0.1}}}}},
      {"hurt_heavy", 0.62,
       {{{{0, 0.56, {{0, 2.0}, {0.2, 2.15}, {1, 1.3}}, {{0, A}, {0.7, UH}}, 0.0, 0.01, 0.2, 0.0, 0.3, 0.15}}},
        {{{0, 0.18, {{0, 1.8}, {1, 1.6}}, {{0, O}}, 0.0, 0.01, 0.04},
          {0.2, 0.38, {{0, 2.0}, {1, 1.3}}, {{0, A}}, 0.0, 0.01, 0.2, 0.0, 0.2}}}}},
      {"ko", 1.35,
       {{{{0, 1.28, {{0, 2.0}, {0.2, 1.95}, {1, 0.85}}, {{0, A}, {0.5, O}, {1, UH}}, 0.0, 0.01, 0.6, 0.02, 0.2, 0.25}}}}},
  };
  return table;
}

Sig say(const Throat& th, const Take& take, Noise& n) {
  Sig out;
  for (const auto& s : take.syls) {
    VoiceSpec v;
    for (const auto& p : s.pitch) v.f0.push_back({p[0] * s.len, p[1] * th.f0 * (1 + 0.03 * n.next())});
    for (const auto& [x, f] : s.vowels) v.vowels.push_back({x * s.len, f});
    v.tract = th.tract, v.rasp = std::min(0.9, th.rasp + s.rasp), v.breath = th.breath + s.breath;
    v.aspirate = s.aspirate, v.attack = s.attack, v.release = s.release, v.vibrato_depth = s.vibrato;
    add(out, vocal(n, s.len, v), s.at, 1.0);
    if (s.t_burst) add(out, noise_hit(n, 0.03, 0.0, 0.005, 9000, 3000), std::max(0.0, s.at - 0.02), 0.25);
  }
  // A shout's edge lives around 3 kHz; lift it.
  Sig edge = out;
  apply(edge, bandpass_bq(2800, 1.0));
  add(out, edge, 0, 0.9);
  drive(out, 1.3);
  room(out, 0.08, 0.6, 0.5, 0);
  return out;
}

}  // namespace

std::string render_fighter_voice(const std::string& prefix, const std::string& res) {
  const Throat* th = nullptr;
  for (const auto& t : THROATS)
    if (prefix == t.prefix) th = &t;
  if (!th) return "no voice " + prefix;
  for (const auto& line : lines())
    for (size_t k = 0; k < line.takes.size(); ++k) {
      const std::string name = prefix + "_" + line.name;
      Noise n(seed_of(name, int(k) + 1));
      auto err = finish_and_write(say(*th, line.takes[k], n), line.seconds,
                                  res + "/assets/audio/voice/" + name + "_" + std::to_string(k + 1) + ".wav");
      if (!err.empty()) return err;
    }
  return "";
}

}  // namespace uiaudio
