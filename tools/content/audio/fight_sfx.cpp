// The fight's sound effects, the lion-king's own set and the two horse sounds. Every effect is
// a recipe of layers (a pitch-dropping body, noise bursts, swishes, metal rings, grit); each
// variant draws its own noise and nudges the recipe's pitches and decays, so a repeated blow
// never sounds twice the same.
#include <cmath>

#include "fight.h"

namespace uiaudio {
namespace {

// A value near `x`, at most `spread` (a fraction) away: this variant's version of it.
double near(Noise& n, double x, double spread) { return x * (1 + spread * n.next()); }

// A blow on a body: the body's thump, the slap of skin or cloth, a short crack on top.
Sig blow(Noise& n, double body_hz, double body_tau, double slap_lp, double slap_tau, double seconds) {
  // The pitch starts at nearly twice the body's and drops to it, which gives the blow its punch.
  // For hit_light, with 170 Hz, it falls from about 323 Hz to about 170 Hz.
  Sig s = thump(near(n, body_hz * 1.9, 0.05), near(n, body_hz, 0.06), 0.02, near(n, body_tau, 0.1), seconds);
  add(s, noise_hit(n, seconds, 0.0005, near(n, slap_tau, 0.15), slap_lp, 150), 0, 1.3);
  // The crack has a fixed length and decay, so a heavy blow opens as sharply as a light one; only
  // the body and the slap grow with the recipe's numbers.
  add(s, noise_hit(n, 0.03, 0.0, 0.003, 10000, 2000), 0, 0.6);
  return s;
}

// A dull impact on the ground or a guard: a short falling tone and a muffled burst of noise.
Sig thud(Noise& n, double hz, double end_hz, double pitch_tau, double tau, double seconds, double noise_tau, double lp_hz, double hp_hz,
         double noise_gain) {
  // Only the starting pitch is nudged. The end pitch and the decays are used as given, so the
  // variants of a thud differ in how far the tone falls and in their noise.
  Sig s = thump(near(n, hz, 0.08), end_hz, pitch_tau, tau, seconds);
  add(s, noise_hit(n, seconds, 0.001, noise_tau, lp_hz, hp_hz), 0, noise_gain);
  return s;
}

// Claws raking: three or four quick bright scratches a few milliseconds apart.
Sig rake(Noise& n, double seconds, double at) {
  Sig s(frames_of(seconds), 0.0f);
  const int count = 3 + int(n.next() > 0.2);
  for (int k = 0; k < count; ++k) {
    Sig scratch = swish(n, 0.05, 2500, near(n, 6000, 0.15), 3500, 4.0, 0.3);
    // The nudge of up to 4 ms is smaller than half the 14 ms step, so the scratches keep their
    // order, 6 to 22 ms apart. Each is quieter than the last: 0.7, 0.6, 0.5 and, if there is a
    // fourth, 0.4.
    add(s, scratch, at + 0.014 * k + 0.004 * n.next(), 0.7 - 0.1 * k);
  }
  // Brings the rake back to exactly the asked length, whatever a late scratch did to the buffer.
  s.resize(frames_of(seconds));
  return s;
}

// Grit under a foot: a thin sprinkle of grains.
Sig grit(Noise& n, double seconds, double density) { return crackle(n, seconds, density, seconds * 0.3, 5000); }

// A low voice whose pitch swells and then sinks. The points are pairs of seconds and Hz:
// lion_guard, 0.85 s at 58 Hz, begins at 52 Hz, peaks near 65 Hz at 0.30 s and ends at 49 Hz. Only
// the peak varies with the noise; the fade-out takes the last 40% of the length.
Sig lion_growl(Noise& n, double seconds, double f0, double rasp) {
  VoiceSpec v;
  v.f0 = {{0, f0 * 0.9}, {seconds * 0.35, near(n, f0 * 1.12, 0.05)}, {seconds, f0 * 0.85}};
  v.vowels = {{0, vowel::UH}, {seconds * 0.5, vowel::O}, {seconds, vowel::U}};
  v.tract = 0.62;  // a lion's throat: far longer than a man's
  v.width = 1.8, v.rasp = rasp, v.breath = 0.45, v.attack = 0.12, v.release = seconds * 0.4;
  return vocal(n, seconds, v);
}

// The pitch leaps up within 0.12 s and then sags to 80 Hz. The points at 0.12 s and 0.45 s don't
// scale with the length, so `seconds` must stay above 0.45 for them to remain in time order;
// lion_counter passes 1.05. The result is already driven, and layers added by the caller are not.
Sig roar(Noise& n, double seconds) {
  VoiceSpec v;
  v.f0 = {{0, 95}, {0.12, near(n, 165, 0.05)}, {0.45, 150}, {seconds, 80}};
  v.vowels = {{0, vowel::O}, {0.15, vowel::A}, {seconds * 0.8, vowel::O}};
  v.tract = 0.66, v.width = 1.6, v.rasp = 0.7, v.breath = 0.6, v.aspirate = 0.03, v.attack = 0.04, v.release = seconds * 0.45;
  Sig s = vocal(n, seconds, v);
  drive(s, 2.2);
  return s;
}

// The table is built on the first call and only read after that. A name serves both as the start
// of the file name and as part of the seed, so renaming an effect moves its files and also changes
// how it sounds. `len` in a recipe is the effect's own length from its row.
const std::vector<Effect>& base_effects() {
  static const std::vector<Effect> table{
      {"hit_light", 3, 0.22, [](Noise& n, double len) { return blow(n, 170, 0.035, 4500, 0.012, len); }},
      {"hit_medium", 3, 0.30,
       [](Noise& n, double len) {
         Sig s = blow(n, 130, 0.055, 3200, 0.02, len);
         add(s, thump(near(n, 300, 0.08), 240, 0.01, 0.03, len), 0, 0.35);
         drive(s, 1.4);
         return s;
       }},
      {"hit_heavy", 3, 0.42,
       [](Noise& n, double len) {
         Sig s = blow(n, 95, 0.09, 2200, 0.035, len);
         add(s, thump(near(n, 75, 0.06), 40, 0.04, 0.12, len), 0, 0.8);
         // The layers are driven together as one blow and the room comes after, so the echo is
         // made from the driven sound and isn't driven itself.
         drive(s, 2.0);
         room(s, 0.12, 0.7, 0.5, 0);
         return s;
       }},
      {"sword_hit", 3, 0.32,
       [](Noise& n, double len) {
         Sig s = swish(n, 0.12, 3000, near(n, 6000, 0.1), 4000, 3.0, 0.5);
         // This burst, the thump and the ring all start 0.05 s in, once the blade has been heard
         // cutting the air; move them together or the hit splits apart. Being `len` long, they
         // would run to 0.37 s, and the final cut to 0.32 s trims their tails.
         add(s, noise_hit(n, len, 0.0005, 0.03, 9000, 2500), 0.05, 0.8);
         add(s, thump(near(n, 190, 0.06), 90, 0.015, 0.05, len), 0.05, 0.8);
         add(s, ring(near(n, 2200, 0.05), {{1, 1, 0.05}, {2.4, 0.5, 0.03}, {4.1, 0.3, 0.02}}, len), 0.05, 0.15);
         return s;
       }},
      {"sword_hit_heavy", 3, 0.50,
       [](Noise& n, double len) {
         Sig s = swish(n, 0.14, 2500, near(n, 5500, 0.1), 3000, 2.5, 0.5);
         add(s, noise_hit(n, len, 0.0005, 0.05, 8000, 2000), 0.06, 0.9);
         add(s, thump(near(n, 120, 0.06), 55, 0.02, 0.09, len), 0.06, 1.0);
         add(s, ring(near(n, 1700, 0.05), {{1, 1, 0.18}, {2.76, 0.5, 0.1}, {5.4, 0.3, 0.05}}, len), 0.06, 0.22);
         drive(s, 1.6);
         room(s, 0.2, 0.75, 0.4, 0);
         return s;
       }},
      {"impact_thump", 2, 0.32,
       [](Noise& n, double len) {
         Sig s = thud(n, 110, 42, 0.03, 0.09, len, 0.05, 250, 30, 0.6);
         drive(s, 1.5);
         return s;
       }},
      {"impact_boom", 2, 1.00,
       [](Noise& n, double len) {
         Sig s = thud(n, 90, 30, 0.06, 0.28, len, 0.2, 900, 30, 0.7);
         add(s, crackle(n, 0.8, 60, 0.2, 3000), 0.01, 0.4);
         drive(s, 2.5);
         room(s, 0.35, 0.8, 0.3, 0);
         return s;
       }},
      {"block", 3, 0.24,
       [](Noise& n, double len) {
         Sig s = thud(n, 240, 170, 0.02, 0.03, len, 0.025, 1200, 300, 0.8);
         add(s, noise_hit(n, 0.05, 0.0, 0.006, 3000, 800), 0, 0.35);
         return s;
       }},
      {"block_blade", 3, 0.34,
       [](Noise& n, double len) {
         // The partials are ratio, gain and decay. The ratios aren't whole multiples, so the ring
         // sounds like struck metal and not like a musical note, and the higher ones die sooner.
         // The top one lies near 13.3 * 780 = 10.4 kHz, well below half the 48 kHz rate.
         Sig s = ring(near(n, 780, 0.08), {{1, 1, 0.18}, {2.76, 0.6, 0.12}, {5.4, 0.35, 0.07}, {8.9, 0.2, 0.04}, {13.3, 0.1, 0.025}}, len);
         add(s, noise_hit(n, 0.06, 0.0, 0.008, 10000, 3000), 0, 0.9);
         add(s, thump(near(n, 300, 0.08), 220, 0.01, 0.02, len), 0, 0.4);
         return s;
       }},
      {"whoosh_light", 3, 0.20, [](Noise& n, double len) { return swish(n, len, 500, near(n, 2200, 0.15), 700, 1.6, 0.45); }},
      {"whoosh_heavy", 3, 0.30,
       [](Noise& n, double len) {
         Sig s = swish(n, len, 250, near(n, 1200, 0.15), 350, 1.1, 0.5);
         add(s, swish(n, len, 150, near(n, 500, 0.1), 200, 0.8, 0.5), 0, 0.7);
         return s;
       }},
      {"whoosh_blade", 3, 0.24,
       [](Noise& n, double len) {
         Sig s = swish(n, len, 1800, near(n, 6500, 0.12), 2600, 3.5, 0.4);
         add(s, swish(n, len, 3000, near(n, 3600, 0.05), 3200, 14.0, 0.4), 0, 0.5);  // the edge's whistle
         return s;
       }},
      {"body_fall", 2, 0.50,
       [](Noise& n, double len) {
         Sig s = thud(n, 100, 45, 0.03, 0.08, len, 0.06, 700, 60, 0.7);
         // The second thump is the rest of the body coming down, between 72 and 108 ms after the
         // first.
         add(s, thump(near(n, 85, 0.06), 40, 0.03, 0.1, len), near(n, 0.09, 0.2), 0.8);
         add(s, swish(n, 0.18, 600, 1500, 500, 1.0, 0.3), 0.12, 0.25);
         add(s, grit(n, 0.3, 120), 0.02, 0.25);
         return s;
       }},
      {"fireball_cast", 2, 0.60,
       [](Noise& n, double len) {
         Sig s = swish(n, len, 300, near(n, 3000, 0.1), 1800, 1.4, 0.7);
         // A glowing tone rising under the rush of air.
         const double f0 = near(n, 220, 0.08);
         Sig tone(frames_of(len));
         double ph = 0;
         for (size_t i = 0; i < tone.size(); ++i) {
           const double x = double(i) / double(tone.size());
           // The phase is summed step by step because the pitch changes on the way: it glides from
           // f0 to three times f0, about 220 to 660 Hz. Multiplying the current pitch by the
           // elapsed time instead would overshoot the intended glide.
           ph += 2 * M_PI * f0 * (1 + 2 * x) / FX_RATE;
           // The sine over x opens and closes the tone from silence, so it needs no fade of its
           // own. The second sine, an octave up, is bent by a slower one at half the pitch, which
           // makes the glow waver.
           tone[i] = float((std::sin(ph) + 0.4 * std::sin(2 * ph + 3 * std::sin(ph * 0.5))) * std::sin(M_PI * x));
         }
         add(s, tone, 0, 0.25);
         add(s, crackle(n, len, 200, len, 7000), 0, 0.3);
         return s;
       }},
      {"fireball_hit", 2, 0.70,
       [](Noise& n, double len) {
         Sig s = swish(n, len, 5000, 6000, 400, 0.7, 0.04);
         add(s, thump(near(n, 120, 0.06), 45, 0.04, 0.15, len), 0, 0.9);
         add(s, crackle(n, len, 300, 0.15, 6000), 0, 0.5);
         drive(s, 1.8);
         room(s, 0.25, 0.75, 0.4, 0);
         return s;
       }},
      {"super_slam", 2, 1.30,
       [](Noise& n, double len) {
         Sig s = thump(near(n, 75, 0.05), 28, 0.05, 0.35, len);
         add(s, noise_hit(n, len, 0.002, 0.3, 1400, 30), 0, 0.8);
         add(s, crackle(n, 1.2, 90, 0.35, 3500), 0.05, 0.55);
         // Three lighter knocks follow the slam. Each time moves by at most a tenth, so the latest
         // second knock (0.495 s) still comes before the earliest third (0.558 s).
         for (double at : {0.25, 0.45, 0.62}) add(s, thump(near(n, 140, 0.1), 70, 0.02, 0.04, 0.2), near(n, at, 0.1), 0.25);
         drive(s, 3.0);
         room(s, 0.35, 0.82, 0.3, 0);
         return s;
       }},
      {"ko_hit", 1, 1.10,
       [](Noise& n, double len) {
         Sig s = noise_hit(n, len, 0.0, 0.012, 12000, 1500);
         // Doubled before the thumps are added, so that only the crack gains; placed after them,
         // this would raise all layers alike and leave the balance as it was.
         for (auto& v : s) v *= 2.0f;  // the crack leads
         add(s, thump(170, 55, 0.03, 0.12, len), 0, 1.0);
         add(s, thump(60, 35, 0.05, 0.2, len), 0, 0.6);
         drive(s, 2.0);
         room(s, 0.6, 0.86, 0.35, 0);
         return s;
       }},
      {"lion_guard", 1, 0.85, [](Noise& n, double len) { return lion_growl(n, len, 58, 0.55); }},
      {"lion_counter", 1, 1.05,
       [](Noise& n, double len) {
         Sig s = roar(n, len);
         add(s, blow(n, 85, 0.1, 2000, 0.04, 0.4), 0, 0.9);
         add(s, rake(n, 0.2, 0.02), 0, 0.5);
         return s;
       }},
      {"footstep", 4, 0.12,
       [](Noise& n, double len) {
         Sig s = thud(n, 140, 85, 0.015, 0.022, len, 0.014, 1100, 120, 0.6);
         add(s, noise_hit(n, len, 0.0, 0.008, 6000, 2000), 0.01, 0.25);  // the sole's scuff
         return s;
       }},
      {"run_step", 4, 0.12,
       [](Noise& n, double len) {
         Sig s = thud(n, 160, 90, 0.012, 0.025, len, 0.012, 2000, 150, 0.8);
         add(s, grit(n, 0.1, 400), 0.005, 0.3);
         return s;
       }},
      {"jump", 2, 0.24,
       [](Noise& n, double len) {
         Sig s = swish(n, len, 800, near(n, 2200, 0.1), 900, 1.2, 0.2);
         add(s, thump(near(n, 130, 0.08), 80, 0.015, 0.03, len), 0, 0.7);
         add(s, grit(n, 0.12, 300), 0.01, 0.25);
         return s;
       }},
      {"land", 2, 0.24,
       [](Noise& n, double len) {
         Sig s = thud(n, 110, 50, 0.02, 0.05, len, 0.04, 800, 80, 0.7);
         add(s, grit(n, 0.15, 250), 0.004, 0.2);
         return s;
       }},
  };
  return table;
}

// The lion-king: lower, padded and clawed; his whooshes are claw swipes, his steps paws.
const std::vector<Effect>& marekoba_effects() {
  // These go to the same folder as the base effects, and the prefix is what keeps
  // marekoba_land_1.wav from overwriting land_1.wav. Keep names unique across both tables.
  static const std::vector<Effect> table{
      {"marekoba_whoosh_light", 3, 0.22,
       [](Noise& n, double len) {
         Sig s = swish(n, len, 350, near(n, 1500, 0.15), 500, 1.2, 0.45);
         // The claws' delay is given to the rake and not to `add`, so the rake's buffer lines up
         // with the whoosh from its first frame. Here the scratches start about 0.07 s into the
         // swipe.
         add(s, rake(n, len, 0.07), 0, 0.35);
         return s;
       }},
      {"marekoba_whoosh_heavy", 3, 0.32,
       [](Noise& n, double len) {
         Sig s = swish(n, len, 180, near(n, 800, 0.15), 250, 0.9, 0.5);
         add(s, swish(n, len, 120, 350, 150, 0.7, 0.5), 0, 0.8);
         add(s, rake(n, len, 0.12), 0, 0.3);
         return s;
       }},
      {"marekoba_hit_light", 3, 0.24,
       [](Noise& n, double len) {
         Sig s = blow(n, 130, 0.045, 3000, 0.015, len);
         add(s, rake(n, len, 0.0), 0, 0.45);
         return s;
       }},
      {"marekoba_hit_medium", 3, 0.32,
       [](Noise& n, double len) {
         Sig s = blow(n, 100, 0.07, 2500, 0.025, len);
         add(s, rake(n, len, 0.0), 0, 0.5);
         drive(s, 1.6);
         return s;
       }},
      {"marekoba_hit_heavy", 3, 0.45,
       [](Noise& n, double len) {
         Sig s = blow(n, 75, 0.12, 1800, 0.04, len);
         add(s, thump(near(n, 60, 0.06), 32, 0.05, 0.15, len), 0, 0.9);
         add(s, rake(n, len, 0.0), 0, 0.45);
         drive(s, 2.4);
         room(s, 0.12, 0.7, 0.5, 0);
         return s;
       }},
      {"marekoba_block", 3, 0.26,
       [](Noise& n, double len) {
         Sig s = thud(n, 180, 120, 0.02, 0.05, len, 0.035, 800, 150, 0.8);
         return s;
       }},
      {"marekoba_body_fall", 2, 0.55,
       [](Noise& n, double len) {
         Sig s = thud(n, 80, 35, 0.03, 0.12, len, 0.1, 500, 40, 0.8);
         add(s, thump(near(n, 70, 0.06), 32, 0.03, 0.12, len), near(n, 0.11, 0.2), 0.8);
         add(s, grit(n, 0.35, 100), 0.02, 0.2);
         drive(s, 1.8);
         return s;
       }},
      {"marekoba_footstep", 4, 0.13,
       [](Noise& n, double len) {
         Sig s = thud(n, 95, 60, 0.02, 0.03, len, 0.02, 600, 80, 0.5);
         add(s, noise_hit(n, 0.02, 0.0, 0.002, 9000, 4000), 0.006, 0.06);  // a claw touching the ground
         return s;
       }},
      {"marekoba_run_step", 4, 0.13,
       [](Noise& n, double len) {
         Sig s = thud(n, 105, 62, 0.015, 0.035, len, 0.018, 900, 80, 0.7);
         add(s, noise_hit(n, 0.02, 0.0, 0.004, 9000, 3500), 0.004, 0.2);
         return s;
       }},
      {"marekoba_jump", 2, 0.26,
       [](Noise& n, double len) {
         Sig s = swish(n, len, 400, near(n, 1200, 0.1), 500, 1.0, 0.25);
         add(s, thump(near(n, 100, 0.08), 60, 0.02, 0.04, len), 0, 0.8);
         // A huff through the nose as he springs.
         Sig huff = noise_hit(n, len, 0.02, 0.06, 1000, 400);
         add(s, huff, 0.01, 0.5);
         return s;
       }},
      {"marekoba_land", 2, 0.26,
       [](Noise& n, double len) {
         Sig s = thud(n, 85, 38, 0.02, 0.08, len, 0.06, 600, 50, 0.7);
         add(s, grit(n, 0.15, 150), 0.004, 0.2);
         drive(s, 1.5);
         return s;
       }},
  };
  return table;
}

}  // namespace

// The hash depends on nothing but its arguments, so a rebuild draws the same noise for the same
// take. For one name, different variants can't share a seed: the last xor and the multiplication
// by an odd number both keep different values apart. The voices use it too, so a change here
// alters their takes as well as the effects.
uint64_t seed_of(const std::string& name, int variant) {
  uint64_t seed = 1469598103934665603ull;  // FNV-1a
  // Reading the characters as unsigned keeps bytes above 127 from being sign-extended into the
  // upper bits of the seed.
  for (unsigned char ch : name) seed = (seed ^ ch) * 1099511628211ull;
  return (seed ^ uint64_t(variant)) * 1099511628211ull;
}

std::string finish_and_write(Sig s, double seconds, const std::string& path) {
  // The cut comes before the fade, so the fade-out lies on the final last frames; in the other
  // order a trimmed tail would end abruptly and click.
  s.resize(frames_of(seconds), 0.0f);
  // The fade-in is very short to spare the attack. The fade-out is 30 ms, or a fifth of the length
  // for sounds under 0.15 s: a footstep of 0.12 s gets 24 ms.
  fade_edges(s, 0.0015, std::min(0.03, seconds * 0.2));
  level(s);
  return write_pcm_wav(path, s, 1, FX_RATE);
}

// Writes one file per variant, numbered from 1, and stops at the first error, leaving the files
// already written. An empty string means success.
std::string render_effects(const std::vector<Effect>& table, const std::string& dir) {
  for (const auto& e : table)
    for (int v = 1; v <= e.variants; ++v) {
      // A fresh generator for each file keeps the takes independent: adding, removing or
      // reordering effects leaves the noise of the others as it was.
      Noise n(seed_of(e.name, v));
      auto err = finish_and_write(e.make(n, e.seconds), e.seconds, dir + "/" + e.name + "_" + std::to_string(v) + ".wav");
      if (!err.empty()) return err;
    }
  return "";
}

std::string render_base_effects(const std::string& res) { return render_effects(base_effects(), res + "/assets/audio/sfx"); }
std::string render_marekoba_effects(const std::string& res) { return render_effects(marekoba_effects(), res + "/assets/audio/sfx"); }

// Both sounds are written as WAV into `work` and then encoded by the `lame` program into `res`, so
// it must be installed. An error in the neigh returns at once, before the gallop is begun.
std::string render_horse(const std::string& res, const std::string& work) {
  // The neigh: a high voice rising, then a trill falling away, and a snort.
  {
    Noise n(seed_of("horse_neigh", 1));
    const double len = 1.35;
    VoiceSpec v;
    v.f0 = {{0, 620}, {0.12, 1150}, {0.3, 1050}, {0.95, 430}, {len, 300}};
    v.vowels = {{0, vowel::E}, {0.2, vowel::A}, {len, vowel::UH}};
    v.tract = 1.25, v.width = 2.2, v.rasp = 0.35, v.breath = 0.5, v.aspirate = 0.04, v.attack = 0.03, v.release = 0.35;
    // The 11 Hz here is the same rate as in the flutter below; change both together, or pitch and
    // level will shake out of step.
    v.vibrato_hz = 11, v.vibrato_depth = 0.05;
    // The voice lasts 1.1 s of the 1.35 s, although its points run to the end. The remainder
    // leaves room for the snort, which starts at 1.05 s, just under the voice's end, and is over
    // by 1.30 s.
    Sig s = vocal(n, 1.1, v);
    // The whinny's flutter: the level shakes at the trill's rate once the pitch starts to fall.
    for (size_t i = 0; i < s.size(); ++i) {
      // The depth is zero up to 0.3 s, 0.5 at 0.4 s, and stays at 0.7 from 0.44 s on. At full
      // depth the factor below swings between 1 and 0.3, so the voice dips but is never silenced
      // or flipped.
      const double t = double(i) / FX_RATE, depth = std::clamp((t - 0.3) / 0.2, 0.0, 0.7);
      s[i] *= float(1 - depth * 0.5 * (1 + std::sin(2 * M_PI * 11 * t)));
    }
    add(s, noise_hit(n, 0.25, 0.01, 0.06, 1800, 500), 1.05, 0.5);
    auto err = finish_and_write(s, len, work + "/horse_neigh.wav");
    if (err.empty()) err = run("lame --quiet --noreplaygain -V 2 -m m '" + work + "/horse_neigh.wav' '" + res + "/assets/audio/sfx/horse_neigh.mp3'");
    if (!err.empty()) return err;
  }
  // The gallop: two strides of four hoof beats in a buffer that wraps, so it loops unbroken.
  Noise n(seed_of("horse_gallop", 1));
  const double stride = 0.8, len = 2 * stride;
  Sig loop(frames_of(len), 0.0f);
  for (int k = 0; k < 2; ++k)
    for (int h = 0; h < 4; ++h) {
      // The four beats fall within the first 0.34 s of a stride of 0.8 s, each louder than the one
      // before; the long gap after the fourth is what makes it a gallop.
      static const double beats[4] = {0.0, 0.09, 0.19, 0.34}, gains[4] = {0.7, 0.8, 0.9, 1.0};
      Sig hoof = thump(near(n, 160, 0.08), 90, 0.012, 0.03, 0.2);
      add(hoof, noise_hit(n, 0.2, 0.0005, 0.02, 1800, 120), 0, 0.7);
      add(hoof, grit(n, 0.08, 600), 0.003, 0.2);
      // The loop starts inside a stride, so both its ends are hoof beats, not the rest between.
      const size_t at = frames_of(k * stride + beats[h] + 0.004 * n.next() + 0.7);
      // The remainder carries a hoof that crosses the end over to the start: the one at 1.59 s
      // rings on through roughly the first 0.19 s of the loop.
      for (size_t i = 0; i < hoof.size(); ++i) loop[(at + i) % loop.size()] += float(hoof[i] * gains[h] * (1 + 0.1 * n.next()));
    }
  // Breath on each stride.
  for (int k = 0; k < 2; ++k) {
    Sig breath = noise_hit(n, 0.3, 0.05, 0.08, 900, 300);
    // The breaths fall at 1.15 s and, wrapped from 1.95 s, at 0.35 s. Each begins 0.11 s after a
    // stride's last beat and ends before the next stride's first.
    const size_t at = frames_of(k * stride + 1.15);
    for (size_t i = 0; i < breath.size(); ++i) loop[(at + i) % loop.size()] += float(breath[i] * 0.15);
  }
  // The loop is levelled and written directly, without `finish_and_write`, because faded edges
  // would leave a dip at the seam on each round.
  level(loop);
  auto err = write_pcm_wav(work + "/horse_gallop.wav", loop, 1, FX_RATE);
  if (err.empty()) err = run("lame --quiet --noreplaygain -V 2 -m m '" + work + "/horse_gallop.wav' '" + res + "/assets/audio/sfx/horse_gallop.mp3'");
  return err;
}

}  // namespace uiaudio
