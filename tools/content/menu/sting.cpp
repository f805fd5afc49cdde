// The VS sting: a rising rush for the emblem's approach, then the slam at 0.9 s (a deep boom
// with a metallic ring), fading out by 2.3 s. 44.1 kHz, 16-bit mono WAV.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "menu_art.h"

namespace menuart {

std::string make_sting(const std::string& out) {
  constexpr int RATE = 44100;
  constexpr double LEN = 2.3, SLAM = 0.9, PI = 3.14159265358979323846;
  const int n = static_cast<int>(LEN * RATE);
  std::vector<double> s(static_cast<std::size_t>(n), 0.0);
  Random rnd(79);
  // These carry over from sample to sample. phase also runs on through the slam, so the tone
  // changes pitch without a jump in the wave.
  double lp = 0, lp2 = 0, phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / RATE;
    double v = 0;
    const double white = rnd.range(-1, 1);
    if (t < SLAM) {
      // The rush: noise through a low-pass that opens, and a tone that climbs.
      const double k = t / SLAM;
      // Rises from 0.02 to 0.27. Two equal filter steps in a row take off more of the hiss than
      // one.
      const double cutoff = 0.02 + 0.25 * k * k;
      lp += cutoff * (white - lp);
      lp2 += cutoff * (lp - lp2);
      // Adding up phase lets the pitch glide from 180 to 700 Hz smoothly.
      phase += 2 * PI * (180 + 520 * k * k) / RATE;
      v = (0.55 * lp2 * 3 + 0.18 * std::sin(phase)) * k * k;
    } else {
      const double u = t - SLAM;
      // The boom drops from 78 Hz toward 38.
      const double boom_f = 38 + 40 * std::exp(-u * 9);
      phase += 2 * PI * boom_f / RATE;
      const double boom = std::sin(phase) * std::exp(-u * 2.6);
      const double crack = white * std::exp(-u * 30);
      double ring = 0;
      const double partials[][2] = {{412, 1.0}, {1127, 0.6}, {1873, 0.4}, {2741, 0.25}};
      // Higher partials die sooner: 412 Hz decays at about 2.7 per second, 2741 Hz at about 5.2.
      for (const auto& p : partials) ring += p[1] * std::sin(2 * PI * p[0] * u) * std::exp(-u * (2.2 + p[0] / 900));
      v = 0.9 * boom + 0.6 * crack + 0.22 * ring;
      // The last 0.3 s fade to silence.
      v *= std::clamp((LEN - t) / 0.3, 0.0, 1.0);
    }
    s[static_cast<std::size_t>(i)] = v;
  }
  // Starts above zero so that silence cannot cause a division by zero.
  double peak = 1e-9;
  for (double v : s) peak = std::max(peak, std::fabs(v));
  std::vector<std::int16_t> pcm(s.size());
  // The loudest sample lands at about 29163, inside the 16-bit range.
  for (std::size_t i = 0; i < s.size(); ++i) pcm[i] = static_cast<std::int16_t>(std::lround(s[i] / peak * 0.89 * 32767));

  // The final name appears only after a complete write.
  const std::string tmp = out + ".part";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return "cannot write " + out;
  // WAV stores the low byte first, so bytes are split by hand whatever the machine's order.
  auto u32 = [f](std::uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  auto u16 = [f](std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
  };
  const auto bytes = static_cast<std::uint32_t>(pcm.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // The size leaves out its own 8 byte header: 4 for WAVE, 24 for the format chunk and 8 for the
  // data header make 36.
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  // A 16 byte format chunk: PCM, one channel, rate, bytes per second, bytes per frame, bits per
  // sample.
  u32(16);
  u16(1);
  u16(1);
  u32(RATE);
  u32(RATE * 2);
  u16(2);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  for (std::int16_t v : pcm) u16(static_cast<std::uint16_t>(v));
  // Must be read before fclose ends the stream. Closing can still fail while flushing.
  const bool ok = std::ferror(f) == 0;
  if (std::fclose(f) != 0 || !ok || std::rename(tmp.c_str(), out.c_str()) != 0) return "cannot write " + out;
  return "";
}

}  // namespace menuart
