// Cost of the mixer: one iteration mixes one second of output in device-sized blocks, so the
// time per iteration is the CPU time that one second of sound costs (the "cpu_share" counter is
// that share of one core).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_stream.h"
#include "engine/io/file_util.h"

using namespace eng;

namespace {
std::shared_ptr<AudioStreamPcm> tone(double hz, double seconds, int rate, int channels) {
  const auto frames = static_cast<std::size_t>(seconds * rate);
  std::vector<float> s(frames * channels);
  for (std::size_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) s[i * channels + c] = 0.05f * static_cast<float>(std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
  }
  return std::make_shared<AudioStreamPcm>(std::move(s), channels, rate);
}

// One second per iteration in device-sized blocks, with the frame's update after each block
// when `update` is set (the null device mixes nothing in an empty update).
void mix_seconds(benchmark::State& state, Audio& audio, bool update) {
  constexpr int BLOCK = 512;
  std::vector<float> out(BLOCK * 2);
  for (auto _ : state) {
    for (int done = 0; done < Audio::MIX_RATE; done += BLOCK) {
      audio.mix(out.data(), std::min(BLOCK, Audio::MIX_RATE - done));
      if (update) audio.update(0.0);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.counters["cpu_share"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

std::string read_bench_file(const std::string& name) {
  return fs::read_file(std::string(LEG_BENCH_DATA_DIR) + "/" + name).value_or("");
}
}  // namespace

// `voices` looping voices like a busy fight: 44.1 kHz effects with pitch jitter and pans, some
// stereo, on two buses.
static void BM_MixOneSecond(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  Audio audio(Audio::Device::NULL_DEVICE);
  const int sfx = audio.add_bus("SFX");
  const int voice_bus = audio.add_bus("Voice");
  audio.set_bus_volume_db(sfx, -3.0f);
  for (int i = 0; i < voices; ++i) {
    Audio::VoiceParams p;
    auto s = tone(200.0 + 31.0 * i, 1.5, i % 4 == 0 ? 48000 : 44100, i % 3 == 0 ? 2 : 1);
    s->set_loop(true);
    p.stream = s;
    p.loop = true;
    p.bus = i % 2 ? sfx : voice_bus;
    p.pitch = 1.0f + 0.03f * static_cast<float>((i % 7) - 3) / 3.0f;
    p.pan = -0.55f + 1.1f * static_cast<float>(i) / static_cast<float>(voices);
    audio.play(p);
  }
  mix_seconds(state, audio, false);
  state.SetLabel(std::to_string(voices) + " voices, 1 s of 48 kHz stereo per iteration");
}
BENCHMARK(BM_MixOneSecond)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

// A fight with its music: 28 effects as above and 4 streamed MP3 loops. The frame's update is
// part of the cost (streamed sound is decoded there), so it runs after every device block,
// about as often as the game's frames.
static void BM_MixOneSecondWithStreams(benchmark::State& state) {
  Audio audio(Audio::Device::NULL_DEVICE);
  const int sfx = audio.add_bus("SFX");
  auto mp3 = AudioStreamMp3::from_bytes(read_bench_file("audio/sine441_1s.mp3"), "sine");
  if (!mp3) {
    state.SkipWithError("no MP3 test data");
    return;
  }
  for (int i = 0; i < 32; ++i) {
    Audio::VoiceParams p;
    if (i < 4) {
      p.stream = mp3;
      p.pitch = 1.0f + 0.01f * static_cast<float>(i);
    } else {
      auto s = tone(200.0 + 31.0 * i, 1.5, 44100, i % 3 == 0 ? 2 : 1);
      p.stream = s;
      p.bus = sfx;
    }
    p.loop = true;
    audio.play(p);
  }
  mix_seconds(state, audio, true);
  state.SetLabel("28 effects + 4 streamed MP3 loops, mix and update");
}
BENCHMARK(BM_MixOneSecondWithStreams)->Unit(benchmark::kMillisecond);
