// The fortress storm: a stereo rain loop and three thunder claps, close, rolling and far.
#include <cmath>

#include "fight.h"

namespace uiaudio {
namespace {

std::string write_mp3(const Mix& m, const std::string& wav, const std::string& mp3, bool loop) {
  Sig s = interleave(m);
  if (!loop) {
    // Fade both channels' edges together: a frame is two samples.
    const size_t in = frames_of(0.005), out = frames_of(0.3), n = m.frames();
    for (size_t i = 0; i < n; ++i) {
      double g = 1;
      if (i < in) g = std::sin(0.5 * M_PI * double(i) / double(in));
      if (n - 1 - i < out) g *= std::sin(0.5 * M_PI * double(n - 1 - i) / double(out));
      s[2 * i] *= float(g), s[2 * i + 1] *= float(g);
    }
  }
  level(s, 2, FX_RATE);
  auto err = write_pcm_wav(wav, s, 2, FX_RATE);
  if (err.empty()) err = run("lame --quiet --noreplaygain -V 2 '" + wav + "' '" + mp3 + "'");
  return err;
}

// Rain on stone: a hiss of countless drops, a low wash of water, gusts that swell and pass, and
// single drops near by, some ticking on stone, some on puddles.
std::string rain(const std::string& wav, const std::string& mp3) {
  const double seconds = 16.0;
  const size_t frames = frames_of(seconds), extra = frames_of(1.0);
  Noise n(seed_of("rain", 1));
  Mix mix(frames, true);
  for (int side = 0; side < 2; ++side) {
    Sig hiss(frames + extra), wash(frames + extra);
    for (auto& v : hiss) v = float(n.next());
    for (auto& v : wash) v = float(n.next());
    apply(hiss, lowpass_bq(6500, 0.707));
    apply(hiss, highpass_bq(500, 0.707));
    apply(wash, lowpass_bq(700, 0.707));
    apply(wash, highpass_bq(60, 0.707));
    Sig bed(frames + extra);
    for (size_t i = 0; i < bed.size(); ++i) {
      // Whole cycles over the loop, so the gusts join up too.
      const double x = double(i % frames) / double(frames);
      const double gust = 1 + 0.25 * std::sin(2 * M_PI * 3 * x + side) + 0.12 * std::sin(2 * M_PI * 7 * x + 1.3);
      bed[i] = float((hiss[i] * 0.5 + wash[i] * 0.8) * gust);
    }
    mix.add(seamless(bed, frames), 0, 1.0, side == 0 ? -1.0 : 1.0);
  }
  for (int k = 0; k < int(seconds * 30); ++k) {
    const long at = long(frames_of((n.next() + 1) * 0.5 * seconds));
    const bool stone = n.next() > 0;
    Sig drop = stone ? noise_hit(n, 0.03, 0.0, 0.003, 9000, 2500)
                     : thump(1200 * (1.2 + 0.4 * n.next()), 700, 0.01, 0.012, 0.05);  // a drop into a puddle
    mix.add(drop, at, 0.25 * (1 + 0.5 * n.next()), n.next());
  }
  return write_mp3(mix, wav, mp3, true);
}

// A thunder clap: an optional crack, then a rumble of overlapping rolls under a long decay.
std::string thunder(int take, const std::string& wav, const std::string& mp3) {
  static const struct {
    double seconds, crack, rolls, lp;
  } TAKES[] = {{5.0, 1.0, 4, 320}, {6.0, 0.45, 7, 260}, {6.5, 0.0, 5, 150}};
  const auto& t = TAKES[take - 1];
  Noise n(seed_of("thunder", take));
  Mix mix(frames_of(t.seconds), false);
  if (t.crack > 0) {
    Sig crack = noise_hit(n, 0.6, 0.0, 0.05, 12000, 1200);
    add(crack, crackle(n, 0.5, 500, 0.12, 9000), 0, 0.8);
    // A moment of silence first: the encoder smears a sudden crack a dozen milliseconds early.
    mix.add(crack, long(frames_of(0.03)), t.crack, -0.1);
  }
  for (int r = 0; r < int(t.rolls); ++r) {
    const double at = (t.crack > 0 ? 0.05 : 0.3) + r * (t.seconds * 0.55 / t.rolls) * (1 + 0.3 * n.next());
    const double len = t.seconds - at;
    if (len <= 0.2) continue;
    Sig roll(frames_of(len));
    const double rise = 0.08 + 0.15 * (n.next() + 1), tau = 0.5 + 0.4 * (n.next() + 1);
    for (size_t i = 0; i < roll.size(); ++i) {
      const double x = double(i) / FX_RATE;
      roll[i] = float(n.next() * std::min(1.0, x / rise) * std::exp(-std::max(0.0, x - rise) / tau));
    }
    apply(roll, lowpass_bq(t.lp * (1 + 0.3 * n.next()), 0.9));
    apply(roll, lowpass_bq(t.lp * 2, 0.707));
    mix.add(roll, long(frames_of(at)), 1.6 * std::pow(0.8, r), 0.5 * n.next());
  }
  mix.add(thump(55, 30, 0.2, 1.2, t.seconds), long(frames_of(t.crack > 0 ? 0.04 : 0.35)), 0.6, 0.0);
  mix.reverb(0.5, 0.85, 0.5);
  return write_mp3(mix, wav, mp3, false);
}

}  // namespace

std::string render_weather(const std::string& res, const std::string& work) {
  const std::string dir = res + "/assets/audio/weather";
  auto err = rain(work + "/rain.wav", dir + "/rain.mp3");
  for (int k = 1; k <= 3 && err.empty(); ++k)
    err = thunder(k, work + "/thunder_" + std::to_string(k) + ".wav", dir + "/thunder_" + std::to_string(k) + ".mp3");
  return err;
}

}  // namespace uiaudio
