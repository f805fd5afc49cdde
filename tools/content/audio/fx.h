#pragma once
// Mono building blocks for the fight sounds at 48 kHz: pitch-dropping thumps, filtered noise
// bursts, swept swishes, metal rings, crackle, a small room, and the levelling every file gets
// before it is written (integrated loudness to the common target, peaks held under the limit).
#include <array>
#include <string>
#include <vector>

#include "loudness.h"
#include "synth.h"

namespace uiaudio {

constexpr int FX_RATE = 48000;
using Sig = std::vector<float>;

size_t frames_of(double seconds, int rate = FX_RATE);

// RBJ biquads: resonant low- and high-pass, and a band-pass whose peak gain is 1.
Biquad lowpass_bq(double hz, double q, int rate = FX_RATE);
Biquad highpass_bq(double hz, double q, int rate = FX_RATE);
Biquad bandpass_bq(double hz, double q, int rate = FX_RATE);
void apply(Sig& s, Biquad f);

// Adds `s` into `into` at `at` seconds, growing `into` when needed.
void add(Sig& into, const Sig& s, double at, double gain);

// A sine whose pitch falls from f0 towards f1 (time constant pitch_tau) and whose level decays
// with amp_tau: the body of a blow or a drum.
Sig thump(double f0, double f1, double pitch_tau, double amp_tau, double seconds);
// Noise with a short rise and an exponential decay, band-limited to [hp_hz, lp_hz].
Sig noise_hit(Noise& n, double seconds, double attack, double tau, double lp_hz, double hp_hz);
// Air moved by a limb or a blade: noise through a band-pass that sweeps f_start -> f_peak -> f_end,
// loudest at peak_at (a fraction of the length).
Sig swish(Noise& n, double seconds, double f_start, double f_peak, double f_end, double q, double peak_at);
// Struck metal: inharmonic partials {ratio, amplitude, decay seconds} over f0, with slow beating.
Sig ring(double f0, const std::vector<std::array<double, 3>>& partials, double seconds);
// Sparse grains (grit, debris, crackling energy): `density` grains a second under an envelope
// that decays with tau, each grain a tiny low-passed burst.
Sig crackle(Noise& n, double seconds, double density, double tau, double lp_hz);
// A formant voice: a pulse source at f0 (contour points {t, hz}) with jitter, through four
// formants that glide between the vowels' keyframes. Used for shouts, growls, roars, neighs.
struct Vowel {
  double t;
  std::array<double, 4> f;
};
struct VoiceSpec {
  std::vector<std::array<double, 2>> f0;
  std::vector<Vowel> vowels;
  double tract = 1.0;        // formant scale: below 1 a longer, larger throat
  double width = 1.0;        // formant bandwidth scale
  double rasp = 0.0;         // subharmonic roughness 0..1
  double breath = 0.15;      // noise under the voice
  double aspirate = 0.0;     // seconds of an "h" onset
  double attack = 0.02, release = 0.1;
  double vibrato_hz = 5.5, vibrato_depth = 0.0;
};
Sig vocal(Noise& n, double seconds, const VoiceSpec& v);
// Formants of a man's open vowels; a woman's are these times about 1.17.
namespace vowel {
constexpr std::array<double, 4> A{730, 1090, 2440, 3400}, O{570, 840, 2410, 3400}, U{300, 870, 2240, 3400},
    E{530, 1840, 2480, 3500}, I{270, 2290, 3010, 3700}, UH{640, 1190, 2390, 3400}, NG{280, 1300, 2300, 3300};
}

void drive(Sig& s, double amount);  // tanh saturation, level kept
void room(Sig& s, double wet, double size, double damp, double tail_seconds);
void fade_edges(Sig& s, double in_seconds, double out_seconds);
double peak(const Sig& s);

// Brings a sound (interleaved channels) to TARGET_LUFS with its peaks under PEAK_LIMIT, softly limited.
void level(Sig& s, int channels = 1, int rate = FX_RATE);
// A loop of `frames` from a signal rendered longer: the overrun is crossfaded into the head.
Sig seamless(const Sig& s, size_t frames);
// A stereo mix as interleaved frames.
Sig interleave(const Mix& m);
// 16-bit PCM WAV of interleaved samples. "" or a message.
std::string write_pcm_wav(const std::string& path, const std::vector<float>& interleaved, int channels, int rate);

// Runs a shell command; "" or a message naming it.
std::string run(const std::string& cmd);
// Reads raw little-endian float32 mono samples (what sox writes with -t f32).
std::string read_f32(const std::string& path, Sig& out);

}  // namespace uiaudio
