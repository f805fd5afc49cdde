// Spoken lines: the announcer's calls and the fighters' intro lines. espeak-ng speaks the
// French text; sox lowers and thickens the voice, compresses it and puts it in a hall; we trim
// the silence around it, level it and write it.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "fight.h"

namespace uiaudio {
namespace {

std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct Spoken {
  std::string name, text;
  std::string voice;  // espeak-ng voice and variant
  int speed, pitch;   // espeak-ng words a minute, base pitch 0..99
  std::string shape;  // sox effects
};

// Everything between the first and the last moment the voice is heard, with a breath of room
// at each end; or an error when nothing was heard.
std::string trim(Sig& s, const std::string& name) {
  const double p = peak(s);
  if (p <= 0) return "no sound from espeak-ng for " + name;
  size_t a = 0, b = s.size();
  while (a < s.size() && std::abs(s[a]) < 0.02 * p) ++a;
  while (b > a && std::abs(s[b - 1]) < 0.004 * p) --b;
  a = a > frames_of(0.01) ? a - frames_of(0.01) : 0;
  b = std::min(s.size(), b + frames_of(0.06));
  s = Sig(s.begin() + long(a), s.begin() + long(b));
  return "";
}

std::string speak(const Spoken& line, const std::string& work, Sig& out) {
  const std::string wav = work + "/" + line.name + ".espeak.wav", raw = work + "/" + line.name + ".raw";
  auto err = run("espeak-ng -v " + line.voice + " -s " + std::to_string(line.speed) + " -p " + std::to_string(line.pitch) +
                 " -a 160 -w " + quoted(wav) + " " + quoted(line.text));
  // -R: sox's random numbers (dither and the like) the same on every run.
  if (err.empty()) err = run("sox -R -D " + quoted(wav) + " -t f32 -r 48000 -c 1 " + quoted(raw) + " " + line.shape);
  if (err.empty()) err = read_f32(raw, out);
  if (err.empty()) err = trim(out, line.name);
  return err;
}

// The arena announcer: slower, lower, chest boosted, pressed hard by a compressor, a little
// grit, then a big hall with a slap of echo off the far stands.
const char* ANNOUNCER_SHAPE =
    "gain -12 pad 0 1.2 pitch -250 bass +5 110 equalizer 2400 1.2q +4 "
    "compand 0.004,0.15 6:-70,-70,-40,-18,-20,-10,0,-5 -3 -90 0.01 overdrive 3 15 "
    "echo 0.9 0.8 140 0.18 reverb 55 45 100 100 20 -5 gain -n -3";

std::vector<Spoken> announcer_lines() {
  std::vector<Spoken> out;
  auto call = [&](const std::string& name, const std::string& text) { out.push_back({name, text, "fr+m3", 120, 38, ANNOUNCER_SHAPE}); };
  call("ann_round1", "Round un !");
  call("ann_round2", "Round deux !");
  call("ann_round3", "Round trois !");
  call("ann_final", "Round final !");
  call("ann_fight", "Combattez !");
  call("ann_ko", "K.O. !");
  call("ann_time", "Temps écoulé !");
  call("ann_draw", "Match nul !");
  call("ann_win", "Victoire !");
  call("ann_lose", "Défaite !");
  static const char* const NAMES[][2] = {
      {"korbelam", "Kor Belam"}, {"pelunari", "Pélunari Vréto"}, {"dulvaran", "Dulvaran"}, {"samilore", "Samilore"}, {"marekoba", "Marékoba Tiyel"}};
  for (const auto& [key, shown] : NAMES) call(std::string("ann_wins_") + key, std::string(shown) + " l'emporte !");
  for (const auto& [key, shown] : NAMES) call(std::string("ann_name_") + key, std::string(shown) + " !");
  return out;
}

// The intro lines: each fighter's own voice, with a short room; and their longest lengths.
struct Intro {
  Spoken line;
  double max_seconds;
};

std::vector<Intro> intro_lines() {
  const std::string deep = "gain -10 bass +6 100 overdrive 2 10 pad 0 0.6 reverb 25 50 60 100 0 -8 gain -n -3";
  return {
      {{"sabreur_intro", "Mon sabre a soif.", "fr+m1", 130, 30, "pad 0 0.6 pitch -350 " + deep}, 2.75},
      {{"pelunari_intro", "Le fer m'obéit.", "fr+m7", 115, 20, "pad 0 0.6 pitch -500 " + deep}, 2.75},
      {{"dulvaran_intro", "La mer réclame ton sang.", "fr+m2", 135, 28, "pad 0 0.6 pitch -400 " + deep}, 3.42},
      {{"samilore_intro", "Mon cheval et moi ne faisons qu'un !", "fr+f2", 150, 60,
        "gain -10 pad 0 0.6 treble +2 5000 pad 0 0.5 reverb 25 50 60 100 0 -8 gain -n -3"},
       3.92},
      {{"marekoba_intro", "Incline-toi devant le roi lion !", "fr+m1", 115, 15, "pad 0 0.6 pitch -600 overdrive 6 20 " + deep}, 4.43},
  };
}

}  // namespace

std::string render_announcer(const std::string& res, const std::string& work) {
  for (const auto& line : announcer_lines()) {
    Sig s;
    auto err = speak(line, work, s);
    if (err.empty()) err = finish_and_write(s, double(s.size()) / FX_RATE, res + "/assets/audio/voice/" + line.name + "_1.wav");
    if (!err.empty()) return err;
  }
  return "";
}

std::string render_intros(const std::string& res, const std::string& work) {
  for (const auto& intro : intro_lines()) {
    Sig s;
    auto err = speak(intro.line, work, s);
    if (!err.empty()) return err;
    const double seconds = double(s.size()) / FX_RATE;
    // Leave room for the encoder's frame so the decoded line stays inside its slot.
    if (seconds > intro.max_seconds - 0.1) return intro.line.name + " lasts " + std::to_string(seconds) + " s, too long";
    const std::string wav = work + "/" + intro.line.name + ".wav";
    err = finish_and_write(s, seconds, wav);
    if (err.empty())
      err = run("lame --quiet --noreplaygain -V 2 -m m " + quoted(wav) + " " + quoted(res + "/assets/audio/voice/" + intro.line.name + ".mp3"));
    if (!err.empty()) return err;
  }
  return "";
}

}  // namespace uiaudio
