/*
 * Renders one interface sound described in JSON: its voices are synthesised in turn, panned into
 * one buffer, given reverb, faded at the end, levelled and written as a WAV. Errors come back as
 * text, and an empty string means success.
 */
#include "renders.h"

#include <cmath>

#include "synth.h"

namespace uiaudio {

std::vector<float> voice(const nlohmann::json& v, Noise& noise, std::string& err) {
  const std::string kind = v.value("voice", "");
  const double hz = note_hz(v.value("note", ""));
  const double decay = v.value("decay", 0.4);
  if (hz <= 0 || decay <= 0 || decay > 10) {
    err = "bad note or decay in a " + kind + " voice";
    return {};
  }
  if (kind == "pluck") return pluck(hz, decay, v.value("brightness", 0.5), noise);
  if (kind == "mallet") return mallet(hz, decay, v.value("hardness", 0.5), noise);
  if (kind == "bell") return bell(hz, decay);
  if (kind == "drum") {
    // Without an end note, or with one that note_hz refuses, the drum keeps a steady pitch.
    const double end = note_hz(v.value("end", v.value("note", "")));
    return drum(hz, end > 0 ? end : hz, decay, v.value("tone", 0.8), v.value("snap", 0.3), noise);
  }
  err = "unknown voice " + kind;
  return {};
}

std::string render_ui_sound(const nlohmann::json& cfg, const std::string& name, const std::string& wav_path) {
  if (!cfg.contains("sounds") || !cfg["sounds"].contains(name)) return "no sound " + name;
  const auto& s = cfg["sounds"][name];
  const double length = s.value("length", 0.3);
  if (length <= 0 || length > 5) return "bad length for " + name;
  Mix mix(size_t(length * RATE), false);
  uint64_t seed = 1469598103934665603ull;  // FNV-1a of the name: each sound its own noise
  for (unsigned char ch : name) seed = (seed ^ ch) * 1099511628211ull;
  Noise noise(seed);
  std::string err;
  for (const auto& v : s.value("voices", nlohmann::json::array())) {
    auto sig = voice(v, noise, err);
    if (!err.empty()) return name + ": " + err;
    mix.add(sig, long(std::lround(v.value("at", 0.0) * RATE)), v.value("gain", 1.0), v.value("pan", 0.0));
  }
  mix.reverb(cfg.value("reverb", 0.2), 0.7, 0.4);
  // Let it end in silence rather than on a cut.
  Mix faded(mix.frames(), false);
  std::vector<float> env(mix.frames());
  const size_t tail = size_t(0.04 * RATE);
  // The last 1764 frames ramp down, from 1 to 1/1764 on the final sample.
  for (size_t i = 0; i < env.size(); ++i) env[i] = i + tail >= env.size() ? float(double(env.size() - i) / tail) : 1.0f;
  std::vector<float> l = mix.left(), r = mix.right();
  for (size_t i = 0; i < env.size(); ++i) {
    l[i] *= env[i];
    r[i] *= env[i];
  }
  // Full left and full right under equal-power panning give gains of 1 and, in effect, 0, so the
  // channels pass through unmixed. Levelling comes after the fade, so the peak is measured on what
  // will be heard.
  faded.add(l, 0, 1.0, -1.0);
  faded.add(r, 0, 1.0, 1.0);
  faded.master(cfg.value("peak_db", -3.0));
  return faded.write_wav(wav_path);
}

}  // namespace uiaudio
