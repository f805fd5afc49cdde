#pragma once
// Integrated loudness of a sound, in LUFS: the signal is K-weighted (a high shelf of about
// +4 dB above 1.5 kHz, then a high-pass near 38 Hz), its mean square is taken over 400 ms blocks
// overlapping by three quarters, and blocks below -70 LUFS or 10 LU under the ungated mean are
// left out. Sounds shorter than a block are one block. Header-only: the generator levels every
// file with it and the content test measures the files with the same yardstick.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace uiaudio {

struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double step(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// The two K-weighting stages for a sample rate, from their analogue prototypes.
inline void k_weighting(double rate, Biquad& shelf, Biquad& highpass) {
  {
    const double gain_db = 3.999843853973347, f0 = 1681.974450955533, q = 0.7071752369554196;
    const double k = std::tan(M_PI * f0 / rate), vh = std::pow(10.0, gain_db / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1 + k / q + k * k;
    shelf.b0 = (vh + vb * k / q + k * k) / a0;
    shelf.b1 = 2 * (k * k - vh) / a0;
    shelf.b2 = (vh - vb * k / q + k * k) / a0;
    shelf.a1 = 2 * (k * k - 1) / a0;
    shelf.a2 = (1 - k / q + k * k) / a0;
  }
  {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(M_PI * f0 / rate), a0 = 1 + k / q + k * k;
    highpass.b0 = 1, highpass.b1 = -2, highpass.b2 = 1;
    highpass.a1 = 2 * (k * k - 1) / a0;
    highpass.a2 = (1 - k / q + k * k) / a0;
  }
}

// `interleaved` holds frames of `channels` samples in [-1, 1]. -inf for silence.
inline double integrated_lufs(const std::vector<float>& interleaved, int channels, double rate) {
  if (channels < 1 || interleaved.size() < size_t(channels)) return -INFINITY;
  const size_t frames = interleaved.size() / size_t(channels);
  // Squared K-weighted samples, channels summed (front channels weigh 1).
  std::vector<double> sq(frames, 0.0);
  for (int c = 0; c < channels; ++c) {
    Biquad shelf, hp;
    k_weighting(rate, shelf, hp);
    for (size_t i = 0; i < frames; ++i) {
      const double y = hp.step(shelf.step(interleaved[i * size_t(channels) + size_t(c)]));
      sq[i] += y * y;
    }
  }
  std::vector<double> prefix(frames + 1, 0.0);
  for (size_t i = 0; i < frames; ++i) prefix[i + 1] = prefix[i] + sq[i];
  const size_t block = std::min(frames, size_t(std::lround(0.4 * rate)));
  const size_t hop = std::max<size_t>(1, block / 4);
  std::vector<double> z;
  for (size_t at = 0; at + block <= frames; at += hop) z.push_back((prefix[at + block] - prefix[at]) / double(block));
  auto lufs = [](double ms) { return ms > 0 ? -0.691 + 10 * std::log10(ms) : -INFINITY; };
  auto gated_mean = [&](double threshold) {
    double sum = 0;
    size_t n = 0;
    for (double v : z)
      if (lufs(v) > threshold) sum += v, ++n;
    return n ? sum / double(n) : 0.0;
  };
  const double ungated = gated_mean(-70.0);
  if (ungated <= 0) return -INFINITY;
  return lufs(gated_mean(std::max(-70.0, lufs(ungated) - 10.0)));
}

// Every fight file sits at this loudness; the tables' dB are applied when it plays.
constexpr double TARGET_LUFS = -20.0;
// The highest peak a file may reach (about -1 dBFS), leaving room for MP3 encoding.
constexpr double PEAK_LIMIT = 0.89;

}  // namespace uiaudio
