/*
 * Makes short mono signals from a pitch and a length, some with seeded noise, sums them into a
 * stereo buffer and writes that as a 16-bit WAV. A caller gets a frequency from note_hz, renders
 * voices, places them with Mix::add, then calls reverb, master and write_wav in that order, since
 * master rescales what is already in the buffer, echoes included. The Noise object moves on with
 * use, so the order in which voices are rendered changes their sound.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace uiaudio {

double note_hz(const std::string& name) {
  if (name.size() < 2) return 0;
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G, semitones above C
  const char l = char(std::toupper(static_cast<unsigned char>(name[0])));
  if (l < 'A' || l > 'G') return 0;
  // The octave starts at C and the accidental may carry the note out of it: Cb4 gives semi -1 and
  // MIDI 59, the same as B3. A4 gives (4 + 1) * 12 + 9 = 69, which is 440 Hz.
  int semi = base[l - 'A'];
  size_t i = 1;
  if (name[i] == '#') ++semi, ++i;
  else if (name[i] == 'b') --semi, ++i;
  if (i >= name.size()) return 0;
  int octave = 0;
  bool neg = false;
  if (name[i] == '-') neg = true, ++i;
  if (i >= name.size()) return 0;
  for (; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    octave = octave * 10 + (name[i] - '0');
  }
  if (neg) octave = -octave;
  const int midi = (octave + 1) * 12 + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// SplitMix64: the state only steps by a constant, and the lines below scramble a copy of it. The
// top 53 bits fit a double exactly, so scaling by 2/2^53 gives 0 up to just under 2 and the result
// never reaches 1.
double Noise::next() {
  uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return double(z >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

void Mix::add(const std::vector<float>& mono, long at, double gain, double pan) {
  // At the centre both gains are cos 45° = 0.707, so a centred signal is 3 dB lower on each side;
  // at pan -1 the left gain is 1 and the right 0.
  const double a = (std::clamp(pan, -1.0, 1.0) + 1) * M_PI / 4;  // equal-power pan
  const double gl = std::cos(a) * gain, gr = std::sin(a) * gain;
  const long n = long(frames());
  for (size_t i = 0; i < mono.size(); ++i) {
    long j = at + long(i);
    // C++ keeps the sign of the dividend, hence the second modulo: with 100 frames, offset -1
    // gives -1, then 99. A buffer that does not wrap drops the samples outside it.
    if (wrap_) j = ((j % n) + n) % n;
    else if (j < 0 || j >= n) continue;
    l_[size_t(j)] += float(mono[i] * gl);
    r_[size_t(j)] += float(mono[i] * gr);
  }
}

void Mix::add(const Mix& other, double gain) {
  const size_t n = std::min(frames(), other.frames());
  for (size_t i = 0; i < n; ++i) {
    l_[i] += float(other.l_[i] * gain);
    r_[i] += float(other.r_[i] * gain);
  }
}

namespace {

// A delay line whose feedback runs through a one-pole low-pass, so highs die sooner than lows. An
// impulse of 1 with feedback 0.7 and damp 0.4 comes out as 1 after one trip and goes back in as
// 0.6 * 0.7 = 0.42.
struct Comb {
  std::vector<float> buf;
  size_t pos = 0;
  float store = 0;
  float process(float in, float feedback, float damp) {
    const float out = buf[pos];
    store = out * (1 - damp) + store * damp;
    buf[pos] = in + store * feedback;
    pos = (pos + 1) % buf.size();
    return out;
  }
};

struct Allpass {
  std::vector<float> buf;
  size_t pos = 0;
  float process(float in) {
    const float b = buf[pos];
    const float out = -in + b;
    buf[pos] = in + b * 0.5f;
    pos = (pos + 1) % buf.size();
    return out;
  }
};

std::vector<float> reverb_side(const std::vector<float>& in, int spread, double room, double damp, int passes) {
  static const int combs[6] = {1116, 1188, 1277, 1356, 1422, 1491};
  static const int alls[3] = {556, 441, 341};
  // These live outside the pass loop, so the second pass starts with the echoes of the first still
  // in the delay lines.
  std::vector<Comb> c(6);
  std::vector<Allpass> a(3);
  for (int i = 0; i < 6; ++i) c[size_t(i)].buf.assign(size_t(combs[i] + spread), 0.0f);
  for (int i = 0; i < 3; ++i) a[size_t(i)].buf.assign(size_t(alls[i] + spread), 0.0f);
  std::vector<float> out(in.size(), 0.0f);
  // On a loop, the signal is run through more than once and the last pass kept, so the
  // reverb of the end rings on into the start.
  for (int pass = 0; pass < passes; ++pass)
    for (size_t i = 0; i < in.size(); ++i) {
      // The six combs add up: at room 0.7 a steady input grows 1 / (1 - 0.7) = 3.3 times in each,
      // 20 times in the sum, and 0.015 brings that to 0.3.
      const float x = in[i] * 0.015f;
      float s = 0;
      for (auto& cb : c) s += cb.process(x, float(room), float(damp));
      for (auto& ap : a) s = ap.process(s);
      out[i] = s;
    }
  return out;
}

}  // namespace

void Mix::reverb(double wet, double room, double damp) {
  const int passes = wrap_ ? 2 : 1;
  std::vector<float> src = l_;
  for (size_t i = 0; i < src.size(); ++i) src[i] = (l_[i] + r_[i]) * 0.5f;
  // Both sides are fed the same mono sum; the right one has delays 23 samples longer, which makes
  // the two tails differ and sound wide. The dry channels change only after both are computed.
  const auto wl = reverb_side(src, 0, room, damp, passes);
  const auto wr = reverb_side(src, 23, room, damp, passes);
  for (size_t i = 0; i < l_.size(); ++i) {
    l_[i] += float(wl[i] * wet);
    r_[i] += float(wr[i] * wet);
  }
}

void Mix::master(double peak_db) {
  float peak = 0;
  for (size_t i = 0; i < l_.size(); ++i) peak = std::max({peak, std::abs(l_[i]), std::abs(r_[i])});
  if (peak <= 0) return;
  // Bring the loudest moment to about 1.2, soft-clip the few transients above 1, then set the level.
  const double pre = 1.2 / peak;
  float clipped_peak = 0;
  for (auto* ch : {&l_, &r_})
    for (auto& v : *ch) {
      v = float(std::tanh(v * pre));
      clipped_peak = std::max(clipped_peak, std::abs(v));
    }
  // The loudest sample is now tanh(1.2) = 0.834; for -3 dB the target is 0.708, so g is 0.849. One
  // gain for both channels keeps their balance.
  const double g = std::pow(10.0, peak_db / 20.0) / clipped_peak;
  for (auto* ch : {&l_, &r_})
    for (auto& v : *ch) v = float(v * g);
}

std::string Mix::write_wav(const std::string& path) const {
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return "cannot write " + path;
  auto u32 = [&](uint32_t v) {
    const char b[4] = {char(v & 255), char((v >> 8) & 255), char((v >> 16) & 255), char((v >> 24) & 255)};
    f.write(b, 4);
  };
  auto u16 = [&](uint16_t v) {
    const char b[2] = {char(v & 255), char((v >> 8) & 255)};
    f.write(b, 2);
  };
  // Four bytes a frame: two channels of two bytes. One second is 176400 bytes of data and a RIFF
  // size of 176436, as that size leaves out the first 8 bytes of the file.
  const uint32_t data = uint32_t(frames() * 4);
  f.write("RIFF", 4);
  u32(36 + data);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(2);
  u32(RATE);
  u32(RATE * 4);
  u16(4);
  u16(16);
  f.write("data", 4);
  u32(data);
  for (size_t i = 0; i < frames(); ++i) {
    for (float v : {l_[i], r_[i]}) {
      const long s = std::lround(std::clamp(double(v), -1.0, 1.0) * 32767.0);
      u16(uint16_t(int16_t(s)));
    }
  }
  if (!f) return "cannot write " + path;
  return "";
}

std::vector<float> pluck(double hz, double seconds, double brightness, Noise& noise) {
  // Karplus-Strong: a burst of noise circulating in a delay line one period long, smoothed on
  // each pass. An all-pass stage supplies the fraction of a sample the line cannot, so the
  // pitch stays true on the high strings.
  const size_t n = size_t(seconds * RATE);
  // At 440 Hz the period is 100.23 samples: the line takes 99, the averaging below delays by 0.5,
  // and the all-pass makes up d = 0.73. Subtracting 0.6 before the floor keeps d between 0.1 and
  // 1.1 for lines longer than the minimum.
  const double period = RATE / hz;
  const size_t len = std::max<size_t>(2, size_t(std::floor(period - 0.6)));
  const double d = period - 0.5 - double(len);
  const double c = (1 - d) / (1 + d);
  std::vector<double> line(len);
  double lp = 0;
  for (auto& v : line) {
    lp += (noise.next() - lp) * std::clamp(brightness, 0.05, 1.0);
    v = lp;
  }
  // A constant offset passes the averaging untouched and would linger under the note, so it is
  // removed.
  double mean = 0;
  for (double v : line) mean += v;
  mean /= double(len);
  for (auto& v : line) v -= mean;
  const double decay = std::pow(0.001, 1.0 / (seconds * hz));  // -60 dB over the note's length
  std::vector<float> out(n);
  size_t pos = 0;
  double last = 0, x1 = 0, y1 = 0;
  for (size_t i = 0; i < n; ++i) {
    const double o = line[pos];
    out[i] = float(o);
    const double avg = 0.5 * (o + last);
    last = o;
    const double ap = c * avg + x1 - c * y1;
    x1 = avg;
    y1 = ap;
    line[pos] = ap * decay;
    pos = (pos + 1) % len;
  }
  // Fade in over a millisecond against clicks.
  for (size_t i = 0; i < std::min<size_t>(44, n); ++i) out[i] *= float(static_cast<double>(i) / 44.0);
  return out;
}

std::vector<float> mallet(double hz, double seconds, double hardness, Noise& noise) {
  const size_t n = size_t(seconds * RATE);
  std::vector<float> out(n);
  // Tuned bar: fundamental, the fourth harmonic region (bars are tuned so) and a high partial.
  const double parts[3][3] = {{1.0, 1.0, seconds * 0.45}, {3.98, 0.35 * hardness, 0.06}, {9.1, 0.12 * hardness, 0.025}};
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / RATE;
    double v = 0;
    for (const auto& p : parts) v += p[1] * std::sin(2 * M_PI * hz * p[0] * t) * std::exp(-t / p[2]);
    // The gourd's buzz, briefly, at the strike.
    v += 0.06 * hardness * noise.next() * std::exp(-t / 0.012);
    out[i] = float(v * std::min(1.0, t * RATE / 30.0));
  }
  return out;
}

std::vector<float> drum(double f0, double f1, double seconds, double tone, double snap, Noise& noise) {
  const size_t n = size_t(seconds * RATE);
  std::vector<float> out(n);
  double phase = 0, hp_prev_in = 0, hp = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / RATE;
    const double f = f1 + (f0 - f1) * std::exp(-t / 0.03);
    // Phase is summed step by step because the pitch glides; f * t would misplace it. It is not
    // folded at 2 pi, or the 2.3 overtone would jump.
    phase += 2 * M_PI * f / RATE;
    double v = tone * (std::sin(phase) + 0.3 * std::sin(phase * 2.3)) * std::exp(-t / (seconds * 0.3));
    // Slap: high-passed noise, short.
    const double nz = noise.next();
    hp = 0.7 * (hp + nz - hp_prev_in);
    hp_prev_in = nz;
    v += snap * hp * std::exp(-t / 0.025);
    out[i] = float(v * std::min(1.0, t * RATE / 20.0));
  }
  return out;
}

std::vector<float> bell(double hz, double seconds) {
  const size_t n = size_t(seconds * RATE);
  std::vector<float> out(n);
  const double parts[4][3] = {{1.0, 1.0, 0.5}, {2.76, 0.5, 0.22}, {5.4, 0.25, 0.1}, {8.93, 0.12, 0.05}};
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / RATE;
    double v = 0;
    for (const auto& p : parts) v += p[1] * std::sin(2 * M_PI * hz * p[0] * t) * std::exp(-t / (p[2] * seconds));
    out[i] = float(v * std::min(1.0, t * RATE / 10.0));
  }
  return out;
}

std::vector<float> shaker(double seconds, Noise& noise) {
  const size_t n = size_t(seconds * RATE);
  std::vector<float> out(n);
  double prev = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / RATE;
    const double nz = noise.next();
    const double hp = nz - prev;  // seeds rattling: the bright part of noise
    prev = nz;
    const double env = std::min(1.0, t / 0.006) * std::exp(-t / (seconds * 0.35));
    out[i] = float(hp * 0.5 * env);
  }
  return out;
}

std::vector<float> pad(double hz, double seconds, double attack, double release) {
  const size_t n = size_t(seconds * RATE);
  std::vector<float> out(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / RATE;
    // When attack and release together exceed the length, the ramps cross below full level: 1 s
    // each in a 1.5 s note peaks at 0.75.
    const double env = std::min({1.0, t / attack, (seconds - t) / release});
    const double v = std::sin(2 * M_PI * hz * t) + 0.25 * std::sin(2 * M_PI * hz * 2.003 * t) + 0.1 * std::sin(2 * M_PI * hz * 3.01 * t);
    out[i] = float(v * std::max(0.0, env) * (0.85 + 0.15 * std::sin(2 * M_PI * 0.4 * t)));
  }
  return out;
}

void lowpass(std::vector<float>& s, double cutoff) {
  const double a = 1 - std::exp(-2 * M_PI * cutoff / RATE);
  double y = 0;
  for (auto& v : s) {
    y += (v - y) * a;
    v = float(y);
  }
}

void highpass(std::vector<float>& s, double cutoff) {
  const double a = 1 - std::exp(-2 * M_PI * cutoff / RATE);
  double y = 0;
  for (auto& v : s) {
    y += (v - y) * a;
    v = float(v - y);
  }
}

}  // namespace uiaudio
