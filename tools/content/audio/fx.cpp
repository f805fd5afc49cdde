/*
 * Synthesises mono effects from sines, noise and biquad filters, then shapes, levels and stores
 * them. Generators return a new buffer, while the shaping calls change one in place and can be
 * chained. Sounds that take a Noise draw from the caller's generator, so the order of calls
 * decides which random values each one gets. Levelling belongs last, just before the WAV is
 * written, because any later gain would undo its loudness and peak limit.
 */
#include "fx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace uiaudio {

// Rounds to the nearest frame and turns negative times into 0: 0.0015 s at 48000 Hz is 72 frames.
size_t frames_of(double seconds, int rate) { return size_t(std::max(0L, std::lround(seconds * rate))); }

namespace {

// The centre is held between 10 Hz and 0.45 of the rate (21600 Hz at 48 kHz), which keeps sin(w)
// positive and the filter stable for any positive q. Dividing by a0 here matches Biquad::step,
// which has no a0 term.
Biquad rbj(double hz, double q, int rate, int kind) {
  const double w = 2 * M_PI * std::clamp(hz, 10.0, rate * 0.45) / rate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
  const double a0 = 1 + alpha;
  Biquad f;
  if (kind == 0) {  // low-pass
    f.b0 = (1 - cw) / 2 / a0, f.b1 = (1 - cw) / a0, f.b2 = f.b0;
  } else if (kind == 1) {  // high-pass
    f.b0 = (1 + cw) / 2 / a0, f.b1 = -(1 + cw) / a0, f.b2 = f.b0;
  } else {  // band-pass, 0 dB peak
    f.b0 = alpha / a0, f.b1 = 0, f.b2 = -alpha / a0;
  }
  f.a1 = -2 * cw / a0;
  f.a2 = (1 - alpha) / a0;
  return f;
}

// An envelope that rises over `attack` then decays with `tau`.
double rise_decay(double t, double attack, double tau) {
  // With attack 0 a time of 0 goes straight to the decay, which starts at 1.
  if (t < attack) return attack > 0 ? std::sin(0.5 * M_PI * t / attack) : 1.0;
  return std::exp(-(t - attack) / tau);
}

}  // namespace

Biquad lowpass_bq(double hz, double q, int rate) { return rbj(hz, q, rate, 0); }
Biquad highpass_bq(double hz, double q, int rate) { return rbj(hz, q, rate, 1); }
Biquad bandpass_bq(double hz, double q, int rate) { return rbj(hz, q, rate, 2); }

// The filter is a copy, so its history after the run is dropped and the caller's filter is
// unchanged.
void apply(Sig& s, Biquad f) {
  for (auto& v : s) v = float(f.step(v));
}

// A negative time lands at 0. Adding 4800 frames at 0.5 s to an empty buffer leaves 28800 frames,
// the first 24000 silent.
void add(Sig& into, const Sig& s, double at, double gain) {
  const size_t o = frames_of(std::max(0.0, at));
  if (into.size() < o + s.size()) into.resize(o + s.size(), 0.0f);
  for (size_t i = 0; i < s.size(); ++i) into[o + i] += float(s[i] * gain);
}

Sig thump(double f0, double f1, double pitch_tau, double amp_tau, double seconds) {
  Sig out(frames_of(seconds));
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / FX_RATE;
    // Summing the momentary frequency sample by sample keeps the sine continuous while the pitch
    // falls; multiplying a changing frequency by t would bend the pitch wrongly.
    phase += 2 * M_PI * (f1 + (f0 - f1) * std::exp(-t / pitch_tau)) / FX_RATE;
    out[i] = float(std::sin(phase) * rise_decay(t, 0.0015, amp_tau));
  }
  return out;
}

// The envelope is applied before the filters, so they also soften the edge of the attack.
Sig noise_hit(Noise& n, double seconds, double attack, double tau, double lp_hz, double hp_hz) {
  Sig out(frames_of(seconds));
  for (size_t i = 0; i < out.size(); ++i) out[i] = float(n.next() * rise_decay(double(i) / FX_RATE, attack, tau));
  apply(out, lowpass_bq(lp_hz, 0.707));
  apply(out, highpass_bq(hp_hz, 0.707));
  return out;
}

Sig swish(Noise& n, double seconds, double f_start, double f_peak, double f_end, double q, double peak_at) {
  Sig out(frames_of(seconds));
  Biquad f;
  const size_t block = 32;  // the band moves every 32 samples: smooth to the ear, cheap
  for (size_t i = 0; i < out.size(); ++i) {
    const double x = double(i) / double(out.size());
    if (i % block == 0) {
      // The sweep is geometric, so all three frequencies must be positive: from 400 to 1600 Hz it
      // passes 800 halfway. Since x stays in [0, 1), a peak_at of 0 or 1 never reaches the branch
      // that would divide by zero.
      const double hz = x < peak_at ? f_start * std::pow(f_peak / f_start, x / peak_at)
                                    : f_peak * std::pow(f_end / f_peak, (x - peak_at) / (1 - peak_at));
      Biquad g = bandpass_bq(hz, q);
      // Carrying the history into the re-tuned filter avoids a click at each block edge.
      g.x1 = f.x1, g.x2 = f.x2, g.y1 = f.y1, g.y2 = f.y2;
      f = g;
    }
    // Loudest when the limb passes fastest: a smooth hump peaking at peak_at.
    const double env = x < peak_at ? std::pow(std::sin(0.5 * M_PI * x / peak_at), 2.0)
                                   : std::pow(std::cos(0.5 * M_PI * (x - peak_at) / (1 - peak_at)), 1.5);
    out[i] = float(f.step(n.next()) * env);
  }
  return out;
}

Sig ring(double f0, const std::vector<std::array<double, 3>>& partials, double seconds) {
  Sig out(frames_of(seconds));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / FX_RATE;
    double v = 0;
    for (size_t k = 0; k < partials.size(); ++k) {
      const auto& p = partials[k];
      // Each partial wavers by 15% at its own speed, 3 Hz for the first and 4.7 Hz for the second,
      // so they drift apart.
      const double beat = 1 + 0.15 * std::sin(2 * M_PI * (3.0 + 1.7 * double(k)) * t);
      v += p[1] * beat * std::sin(2 * M_PI * f0 * p[0] * t + double(k)) * std::exp(-t / p[2]);
    }
    // The phase offset of k radians makes later partials start away from zero; this 0.8 ms ramp
    // hides that step.
    out[i] = float(v * std::min(1.0, t / 0.0008));
  }
  return out;
}

Sig crackle(Noise& n, double seconds, double density, double tau, double lp_hz) {
  Sig out(frames_of(seconds));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / FX_RATE;
    // A per-sample chance: density 480 gives a threshold of 0.01. Grains may overlap, which is why
    // they are summed.
    if ((n.next() + 1) * 0.5 < density / FX_RATE) {
      const double amp = n.next() * std::exp(-t / tau);
      const size_t len = 24 + size_t((n.next() + 1) * 60);
      // Each grain fades to about 5% by its end, and one that starts near the end of the buffer is
      // cut there.
      for (size_t k = 0; k < len && i + k < out.size(); ++k) out[i + k] += float(amp * n.next() * std::exp(-double(k) / (static_cast<double>(len) / 3.0)));
    }
  }
  apply(out, lowpass_bq(lp_hz, 0.707));
  return out;
}

// Builds a pulse train and a breath noise, mixes them into one source, then sums four moving
// band-passes fed by that source.
Sig vocal(Noise& n, double seconds, const VoiceSpec& v) {
  const size_t len = frames_of(seconds);
  // Interpolates geometrically between keys, which must be in time order with positive values: 200
  // Hz at 0 s and 400 Hz at 0.5 s give about 283 Hz at 0.25 s. The end values hold outside the
  // keys.
  auto at = [&](const std::vector<std::array<double, 2>>& pts, double t) {
    if (pts.empty()) return 1.0;
    for (size_t k = 1; k < pts.size(); ++k)
      if (t < pts[k][0]) {
        const double x = std::clamp((t - pts[k - 1][0]) / std::max(1e-6, pts[k][0] - pts[k - 1][0]), 0.0, 1.0);
        return pts[k - 1][1] * std::pow(pts[k][1] / pts[k - 1][1], x);
      }
    return pts.back()[1];
  };
  Sig voiced(len), breath(len);
  double phase = 0, jitter = 0, sub = 1, shimmer = 1, flow = 0;
  for (size_t i = 0; i < len; ++i) {
    const double t = double(i) / FX_RATE;
    const double vib = 1 + v.vibrato_depth * std::sin(2 * M_PI * v.vibrato_hz * t);
    // A slow follower of the noise, closing 0.3% of the gap per sample, so the pitch wanders
    // instead of buzzing.
    jitter += (n.next() * 0.05 - jitter) * 0.003;
    phase += at(v.f0, t) * vib * (1 + jitter) / FX_RATE;
    // Phase counts cycles, not radians. New levels are drawn only at the wrap, so each pulse keeps
    // one strength; rasp 0.5 with a zero draw gives 0.65, then 1.
    if (phase >= 1) {
      phase -= 1;
      // Rough voices alternate strong and weak pulses (a subharmonic) and waver in level.
      sub = (sub > 0.99) ? 1 - v.rasp * (0.7 + 0.3 * n.next()) : 1;
      shimmer = 1 + 0.08 * n.next();
    }
    // The glottal flow: a smooth opening, a quick closure. Its slope excites the throat (the
    // lips pass the slope, not the flow), and the sudden closure gives a shout its edge.
    const double g = phase < 0.7 ? 0.5 - 0.5 * std::cos(M_PI * phase / 0.7) : std::cos(0.5 * M_PI * (phase - 0.7) / 0.3);
    // Dividing by f0 makes this the slope per cycle, so a higher pitch is not louder; the steepest
    // closing, about 5.2, comes out near 0.87.
    const double slope = (g - flow) * FX_RATE / (6.0 * at(v.f0, t));
    flow = g;
    // The lowest ramp wins, so a short call never reaches full level: 0.06 s with attack 0.02 and
    // release 0.1 peaks at 0.5.
    const double env = std::min({1.0, t / v.attack, std::max(0.0, (seconds - t) / v.release)});
    // An aspirated onset: breath alone first, the voice coming in under it.
    const double onset = v.aspirate > 0 ? std::clamp(t / v.aspirate, 0.0, 1.0) : 1.0;
    voiced[i] = float(slope * sub * shimmer * env * onset);
    breath[i] = float(n.next() * env * (v.breath + (1 - onset) * 1.2));
  }
  apply(voiced, highpass_bq(70, 0.707));
  Sig src(len);
  for (size_t i = 0; i < len; ++i) src[i] = voiced[i] + breath[i] * 0.35f;
  // Formants move from vowel to vowel; the filters are re-tuned every 32 samples.
  static const double gains[4] = {1.0, 0.8, 0.45, 0.25}, widths[4] = {90, 110, 170, 250};
  Sig out(len, 0.0f);
  for (int k = 0; k < 4; ++k) {
    std::vector<std::array<double, 2>> track;
    for (const auto& key : v.vowels) track.push_back({key.t, key.f[size_t(k)] * v.tract});
    Biquad f;
    for (size_t i = 0; i < len; ++i) {
      if (i % 32 == 0) {
        const double hz = at(track, double(i) / FX_RATE);
        // Q is centre over bandwidth: 730 Hz with a 90 Hz width gives about 8.1.
        Biquad g = bandpass_bq(hz, hz / (widths[k] * v.width));
        g.x1 = f.x1, g.x2 = f.x2, g.y1 = f.y1, g.y2 = f.y2;
        f = g;
      }
      out[i] += float(f.step(src[i]) * gains[k]);
    }
  }
  return out;
}

// Scaling by the peak first makes the effect independent of input level. With peak 0.5 and amount
// 2, a sample of 0.25 rises to about 0.40 while the peak stays 0.5. The amount must not be 0, as
// the result is divided by the new peak.
void drive(Sig& s, double amount) {
  const double before = peak(s);
  if (before <= 0) return;
  for (auto& v : s) v = float(std::tanh(v / before * amount));
  const double after = peak(s);
  for (auto& v : s) v = float(v / after * before);
}

void room(Sig& s, double wet, double size, double damp, double tail_seconds) {
  // Four damped combs into two all-passes: a small hall behind the sound.
  static const int combs[4] = {1557, 1617, 1491, 1422}, alls[2] = {225, 556};
  // The added silence gives the echoes room to ring out.
  s.resize(s.size() + frames_of(tail_seconds), 0.0f);
  Sig out(s.size(), 0.0f);
  for (int c : combs) {
    std::vector<float> buf(size_t(c), 0.0f);
    float store = 0;
    size_t pos = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const float o = buf[pos];
      // A low-pass inside the feedback loop, so highs die sooner as damp grows. Size must stay
      // below 1 or the tail would not decay.
      store = float(o * (1 - damp) + store * damp);
      buf[pos] = float(s[i] * 0.25 + store * size);
      pos = (pos + 1) % buf.size();
      out[i] += o;
    }
  }
  // Unlike the combs, which each read the dry signal and are summed, these run in series over the
  // combined echoes.
  for (int a : alls) {
    std::vector<float> buf(size_t(a), 0.0f);
    size_t pos = 0;
    for (auto& v : out) {
      const float b = buf[pos];
      buf[pos] = v + b * 0.5f;
      v = b - v;
      pos = (pos + 1) % buf.size();
    }
  }
  for (size_t i = 0; i < s.size(); ++i) s[i] += float(out[i] * wet);
}

// Fades are cut to the buffer's length, and a zero fade skips its loop and its division. Otherwise
// the outermost sample becomes exactly 0.
void fade_edges(Sig& s, double in_seconds, double out_seconds) {
  const size_t a = std::min(s.size(), frames_of(in_seconds)), b = std::min(s.size(), frames_of(out_seconds));
  for (size_t i = 0; i < a; ++i) s[i] *= float(std::sin(0.5 * M_PI * double(i) / double(a)));
  for (size_t i = 0; i < b; ++i) s[s.size() - 1 - i] *= float(std::sin(0.5 * M_PI * double(i) / double(b)));
}

double peak(const Sig& s) {
  double p = 0;
  for (float v : s) p = std::max(p, double(std::abs(v)));
  return p;
}

void level(Sig& s, int channels, int rate) {
  // Gain to the target, then a soft knee over the few transients that would pass the limit;
  // limiting lowers the loudness a little, so measure again.
  const double knee = 0.55 * PEAK_LIMIT;
  for (int pass = 0; pass < 6; ++pass) {
    const double l = integrated_lufs(s, channels, rate);
    // Silence measures -inf and would need infinite gain, so it is left as it is.
    if (!std::isfinite(l)) return;
    const double g = std::pow(10.0, (TARGET_LUFS - l) / 20.0);
    // The first pass always runs, so the knee is applied even to a sound already on target.
    if (pass > 0 && std::abs(g - 1) < 0.005) break;
    for (auto& v : s) {
      const double x = v * g, a = std::abs(x);
      // The curve leaves the knee with slope 1 and nears the limit without passing it: 1.0 becomes
      // about 0.83.
      v = float(a <= knee ? x : std::copysign(knee + (PEAK_LIMIT - knee) * std::tanh((a - knee) / (PEAK_LIMIT - knee)), x));
    }
  }
  const double p = peak(s);
  if (p > PEAK_LIMIT)
    for (auto& v : s) v = float(v * PEAK_LIMIT / p);
}

Sig seamless(const Sig& s, size_t frames) {
  Sig out(s.begin(), s.begin() + long(std::min(frames, s.size())));
  // 52800 frames cut to 48000 give a 4800-frame crossfade. Without overrun the head is untouched,
  // and a shorter signal is not padded.
  const size_t x = s.size() > frames ? std::min(frames, s.size() - frames) : 0;
  // What ran on past the end fades in over the head while the head's own start fades out:
  // the last frame is followed by what really followed it.
  for (size_t i = 0; i < x; ++i) {
    // Sine and cosine weights keep the summed power steady for unlike signals.
    const double w = 0.5 * M_PI * double(i) / double(x);
    out[i] = float(s[i] * std::sin(w) + s[frames + i] * std::cos(w));
  }
  return out;
}

Sig interleave(const Mix& m) {
  Sig out(m.frames() * 2);
  for (size_t i = 0; i < m.frames(); ++i) out[2 * i] = m.left()[i], out[2 * i + 1] = m.right()[i];
  return out;
}

std::string write_pcm_wav(const std::string& path, const std::vector<float>& interleaved, int channels, int rate) {
  std::error_code ec;
  const auto parent = std::filesystem::path(path).parent_path();
  // The error code stops an exception and is not read; a missing folder shows up as a failed open.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return "cannot write " + path;
  // Writes the low byte first, as WAV requires, whatever the host's byte order.
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(char((v >> (8 * i)) & 255));
  };
  const uint32_t data = uint32_t(interleaved.size() * 2);
  f.write("RIFF", 4);
  // The size counts what follows this field: 36 header bytes plus the samples.
  put(36 + data, 4);
  f.write("WAVEfmt ", 8);
  put(16, 4);
  put(1, 2);
  put(uint32_t(channels), 2);
  put(uint32_t(rate), 4);
  put(uint32_t(rate * channels * 2), 4);
  put(uint32_t(channels * 2), 2);
  put(16, 2);
  f.write("data", 4);
  put(data, 4);
  // Clamping prevents wrap-around on loud samples; -1 becomes -32767, so the scale is symmetric.
  for (float v : interleaved) put(uint32_t(uint16_t(int16_t(std::lround(std::clamp(double(v), -1.0, 1.0) * 32767.0)))), 2);
  if (!f) return "cannot write " + path;
  return "";
}

// The number reported is what std::system returned; on POSIX that is a wait status, so exit code 1
// shows as 256.
std::string run(const std::string& cmd) {
  const int rc = std::system(cmd.c_str());
  if (rc != 0) return "command failed (" + std::to_string(rc) + "): " + cmd;
  return "";
}

std::string read_f32(const std::string& path, Sig& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return "cannot read " + path;
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // A trailing partial sample is dropped: 10 bytes give 2 samples.
  out.resize(bytes.size() / 4);
  for (size_t i = 0; i < out.size(); ++i) {
    uint32_t u = 0;
    // The cast to uint8_t stops bytes above 127 from sign-extending over the others.
    for (int k = 0; k < 4; ++k) u |= uint32_t(uint8_t(bytes[i * 4 + size_t(k)])) << (8 * k);
    float v;
    static_assert(sizeof v == sizeof u);
    std::memcpy(&v, &u, 4);
    // One NaN or infinity would stay in a filter's history and spoil every later sample, so it
    // becomes silence.
    out[i] = std::isfinite(v) ? v : 0.0f;
  }
  return "";
}

}  // namespace uiaudio
