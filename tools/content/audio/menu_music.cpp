// The music loops, the menu's and the stages': a kora ostinato over a chord cycle, a balafon
// melody, hand drums, bell, shaker and a low string, in 12/8 or in sixteenths. Everything is
// written into a buffer that wraps, so notes and reverb that ring past the end sound again at
// the start and the loop has no seam.
#include <cmath>
#include <map>
#include <sstream>

#include "fx.h"
#include "renders.h"

namespace uiaudio {
namespace {

// Chord tones from the root at octave 3 upwards, three octaves.
std::vector<double> voicing(const std::string& chord, std::string& err) {
  static const std::map<std::string, std::vector<std::string>> tones{
      {"F", {"F", "A", "C"}}, {"Bb", {"Bb", "D", "F"}}, {"C", {"C", "E", "G"}}, {"Dm", {"D", "F", "A"}},
      {"Gm", {"G", "Bb", "D"}}, {"Am", {"A", "C", "E"}}, {"G", {"G", "B", "D"}}, {"D", {"D", "F#", "A"}},
      {"A", {"A", "C#", "E"}}, {"Em", {"E", "G", "B"}}, {"Cm", {"C", "Eb", "G"}}, {"Eb", {"Eb", "G", "Bb"}},
      {"Ab", {"Ab", "C", "Eb"}}, {"Fm", {"F", "Ab", "C"}}};
  auto it = tones.find(chord);
  if (it == tones.end()) {
    err = "unknown chord " + chord;
    return {};
  }
  std::vector<double> out;
  double last = 0;
  for (int octave = 3; octave <= 5; ++octave)
    for (const auto& t : it->second) {
      double hz = note_hz(t + std::to_string(octave));
      while (hz <= last) hz *= 2;  // keep rising through the chord
      out.push_back(hz);
      last = hz;
    }
  return out;
}

bool playing(const nlohmann::json& sections, const std::string& part, int bar) {
  if (!sections.contains(part)) return false;
  const auto& r = sections[part];
  return r.is_array() && r.size() == 2 && bar >= r[0].get<int>() && bar <= r[1].get<int>();
}

}  // namespace

std::string render_menu_music(const nlohmann::json& cfg, const std::string& wav_path) {
  const double tempo = cfg.value("tempo", 96.0);
  const int bars = cfg.value("bars", 16);
  if (tempo < 40 || tempo > 200 || bars < 1 || bars > 64) return "bad tempo or bar count";
  // Steps a beat: 3 for the 12/8 bar of eighth notes, 4 for a bar of sixteenths.
  const int beat_steps = cfg.value("beat_steps", 3);
  if (beat_steps != 3 && beat_steps != 4) return "beat_steps is 3 or 4";
  const int bar_steps = 4 * beat_steps;
  const double step = 60.0 / tempo / beat_steps;
  const int steps = bars * bar_steps;
  const size_t frames = size_t(std::lround(steps * step * RATE));
  auto at = [&](int s) { return long(std::lround(s * step * RATE)); };

  const auto chords = cfg.value("chords", nlohmann::json::array());
  if (int(chords.size()) != bars) return "one chord a bar is needed";
  const auto sections = cfg.value("sections", nlohmann::json::object());
  const auto patterns = cfg.value("patterns", nlohmann::json::object());
  const auto kora = cfg.value("kora", nlohmann::json::object());
  const auto balafon = cfg.value("balafon", nlohmann::json::array());
  const auto mixcfg = cfg.value("mix", nlohmann::json::object());
  auto gain = [&](const std::string& p) { return mixcfg.contains(p) ? mixcfg[p].value("gain", 0.5) : 0.5; };
  auto pan = [&](const std::string& p) { return mixcfg.contains(p) ? mixcfg[p].value("pan", 0.0) : 0.0; };
  auto pattern = [&](const std::string& p) {
    std::string s = patterns.value(p, std::string(size_t(bar_steps), '.'));
    s.resize(size_t(bar_steps), '.');
    return s;
  };

  Noise noise(uint64_t(cfg.value("seed", 1)));
  Mix mix(frames, true);
  // Players are not machines: a few milliseconds early or late, a little louder or softer.
  auto feel = [&](long t) { return t + long(noise.next() * 0.003 * RATE); };
  auto vel = [&]() { return 1.0 + 0.08 * noise.next(); };

  std::string err;
  std::string bass = kora.value("bass", std::string("R..F..R..F.."));
  bass.resize(size_t(bar_steps), '.');
  const auto treble = kora.value("treble", nlohmann::json::array());
  const auto treble_late = kora.value("treble_late", treble);
  const int late_from = kora.value("late_from", bars + 1);
  const std::string bell_p = pattern("bell"), shaker_p = pattern("shaker"), djembe_p = pattern("djembe"), dundun_p = pattern("dundun");
  const std::string low_p = pattern("low");

  for (int bar = 1; bar <= bars; ++bar) {
    const auto tones = voicing(chords[size_t(bar - 1)].get<std::string>(), err);
    if (!err.empty()) return err;
    const int s0 = (bar - 1) * bar_steps;
    // Pad: the chord held softly under everything.
    if (playing(sections, "pad", bar)) {
      for (int k : {0, 1, 2}) mix.add(pad(tones[size_t(k)] / 2, bar_steps * step + 0.3, 0.4, 0.5), at(s0), gain("pad") / 3, pan("pad") + (k - 1) * 0.3);
    }
    std::vector<std::string> melody;
    if (playing(sections, "balafon", bar) && !balafon.empty()) {
      std::istringstream line(balafon[size_t(bar - 1) % balafon.size()].get<std::string>());
      for (std::string tok; line >> tok;) melody.push_back(tok);
    }
    for (int i = 0; i < bar_steps; ++i) {
      const long t = at(s0 + i);
      // Low string: a dark plucked bass an octave under the kora's, root or fifth.
      if (playing(sections, "low", bar) && (low_p[size_t(i)] == 'R' || low_p[size_t(i)] == 'F'))
        mix.add(pluck(tones[low_p[size_t(i)] == 'R' ? 0 : 2] / 4, 0.5, 0.25, noise), feel(t), gain("low") * vel(), pan("low"));
      if (playing(sections, "kora", bar)) {
        if (bass[size_t(i)] == 'R' || bass[size_t(i)] == 'F') {
          const double hz = tones[bass[size_t(i)] == 'R' ? 0 : 2] / 2;
          mix.add(pluck(hz, 1.6, 0.35, noise), feel(t), gain("kora") * 1.1 * vel(), pan("kora") - 0.15);
        }
        const auto& tr = bar >= late_from ? treble_late : treble;
        if (i < int(tr.size())) {
          const int idx = tr[size_t(i)].get<int>();
          if (idx >= 0 && idx < int(tones.size()))
            mix.add(pluck(tones[size_t(idx)], 1.1, 0.6, noise), feel(t), gain("kora") * 0.8 * vel(), pan("kora") + 0.2);
        }
      }
      if (i < int(melody.size()) && melody[size_t(i)] != ".") {
        const std::string& tok = melody[size_t(i)];
        {
          const double hz = note_hz(tok);
          if (hz <= 0) return "bad balafon note " + tok;
          mix.add(mallet(hz, 0.6, 0.7, noise), feel(t), gain("balafon") * vel(), pan("balafon"));
          // Balafon players double the note a moment later, softly: the key's ring.
          mix.add(mallet(hz, 0.4, 0.4, noise), feel(t + at(1) / 2), gain("balafon") * 0.25, pan("balafon") + 0.1);
        }
      }
      if (playing(sections, "bell", bar) && bell_p[size_t(i)] != '.') {
        const bool accent = bell_p[size_t(i)] == 'X';
        mix.add(bell(accent ? note_hz("F6") : note_hz("C7"), 0.5), feel(t), gain("bell") * (accent ? 1.2 : 0.8) * vel(), pan("bell"));
      }
      if (playing(sections, "shaker", bar) && shaker_p[size_t(i)] != '.') {
        const bool accent = shaker_p[size_t(i)] == 'X';
        mix.add(shaker(0.09, noise), feel(t), gain("shaker") * (accent ? 1.0 : 0.55) * vel(), pan("shaker"));
      }
      if (playing(sections, "djembe", bar)) {
        const char c = djembe_p[size_t(i)];
        const double g = gain("djembe") * vel();
        if (c == 'B') mix.add(drum(140, 70, 0.35, 1.0, 0.1, noise), feel(t), g * 1.2, pan("djembe"));
        else if (c == 'T' || c == 't') mix.add(drum(320, 290, 0.18, 0.7, 0.35, noise), feel(t), g * (c == 'T' ? 0.9 : 0.45), pan("djembe"));
        else if (c == 'S' || c == 's') mix.add(drum(480, 420, 0.1, 0.25, 1.0, noise), feel(t), g * (c == 'S' ? 0.8 : 0.4), pan("djembe"));
      }
      if (playing(sections, "dundun", bar)) {
        const char c = dundun_p[size_t(i)];
        if (c == 'D' || c == 'd')
          mix.add(drum(110, 52, 0.5, 1.0, 0.05, noise), feel(t), gain("dundun") * (c == 'D' ? 1.0 : 0.6) * vel(), pan("dundun"));
      }
    }
  }
  mix.reverb(cfg.value("reverb", 0.3), 0.8, 0.35);
  mix.master(cfg.value("peak_db", -1.0));
  if (!cfg.contains("loudness")) return mix.write_wav(wav_path);
  // The stage loops sit at the common loudness of the fight's sounds.
  Sig s = interleave(mix);
  level(s, 2, RATE);
  return write_pcm_wav(wav_path, s, 2, RATE);
}

}  // namespace uiaudio
