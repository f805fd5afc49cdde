/*
 * Builds mono test sounds, wraps them in voice parameters, pulls mixed output by hand and measures
 * its jumps. A test usually goes from dc or sine through params to Audio::play, then render and
 * max_step.
 */
#pragma once
// Streams made in memory for the mixer tests.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_stream.h"

namespace audio_test {

inline std::shared_ptr<eng::AudioStreamPcm> dc(float level, double seconds, int rate = eng::Audio::MIX_RATE) {
  return std::make_shared<eng::AudioStreamPcm>(std::vector<float>(static_cast<std::size_t>(seconds * rate), level), 1,
                                               rate);
}

inline std::shared_ptr<eng::AudioStreamPcm> sine(float amp, double hz, double seconds, int rate = eng::Audio::MIX_RATE) {
  // The length is cut to whole frames; zero seconds gives an empty stream.
  std::vector<float> s(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = amp * static_cast<float>(std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
  return std::make_shared<eng::AudioStreamPcm>(std::move(s), 1, rate);
}

inline eng::Audio::VoiceParams params(std::shared_ptr<const eng::AudioStream> s, int bus = 0, float db = 0.0f) {
  // Pitch, pan, loop and start position keep their defaults for the caller to change.
  eng::Audio::VoiceParams p;
  p.stream = std::move(s);
  p.bus = bus;
  p.volume_db = db;
  return p;
}

// Interleaved stereo output of `frames` frames.
inline std::vector<float> render(eng::Audio& audio, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  audio.mix(out.data(), frames);
  return out;
}

// Largest jump between two neighbouring samples of one channel.
inline float max_step(const std::vector<float>& stereo, int channel, float previous = 0.0f) {
  float worst = 0.0f;
  // Left is channel 0, right is 1. To catch a jump between two renders, pass the last sample of
  // the first as previous; the default 0 measures from silence.
  for (std::size_t i = channel; i < stereo.size(); i += 2) {
    worst = std::max(worst, std::fabs(stereo[i] - previous));
    previous = stereo[i];
  }
  return worst;
}

}  // namespace audio_test
