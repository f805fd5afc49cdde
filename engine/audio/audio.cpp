#include "engine/audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace eng {
namespace {
// Live mixers, newest last: the current one is the newest still alive, whatever order they go in.
std::vector<Audio*> g_live;
// Decoded frames a streamed voice keeps ahead: about 1.4 s, so a long frame on the main thread
// (a scene loading) does not starve the music. A power of two, for the ring's wrap.
constexpr std::int64_t RING_FRAMES = std::int64_t(1) << 16;
// Decoded at play(), so the sound starts before the next update tops the ring up.
constexpr int PREFILL_FRAMES = 8192;
const float ZERO_FRAME[2] = {0.0f, 0.0f};
constexpr float SILENT_DB = -80.0f;
// Loudest gain a bus or a voice may ask for; beyond it float gains soon overflow to infinity.
constexpr float MAX_DB = 24.0f;
// The limiter lets go of a peak with this time constant (100 ms).
const float LIMITER_RELEASE = std::exp(-1.0f / (0.1f * Audio::MIX_RATE));
constexpr double MAX_NULL_STEP = 60.0;  // seconds the null device mixes in one update at most
}  // namespace

float gain_from_db(float db) { return std::pow(10.0f, db / 20.0f); }

float db_from_gain(float gain) {
  if (gain <= 0.0001f) return SILENT_DB;
  return 20.0f * std::log10(gain);
}

void pan_gains(float pan, float& left, float& right) {
  const float p = std::clamp(std::isfinite(pan) ? pan : 0.0f, -1.0f, 1.0f);
  const float theta = (p + 1.0f) * static_cast<float>(M_PI) / 4.0f;
  left = std::min(1.0f, std::sqrt(2.0f) * std::cos(theta));
  right = std::min(1.0f, std::sqrt(2.0f) * std::sin(theta));
  left = std::max(0.0f, left);
  right = std::max(0.0f, right);
}

struct Audio::Voice {
  VoiceId id = 0;
  bool paused = false;  // holds its place, mixes nothing
  std::shared_ptr<const AudioStream> stream;
  int channels = 1;
  int src_rate = MIX_RATE;
  std::int64_t length = 0;
  bool loop = false;
  std::int64_t start_frame = 0;

  // An in-memory sound is mixed straight from its data (kept alive by `stream`): floats or
  // 16-bit samples.
  const float* pcm = nullptr;
  const std::int16_t* pcm16 = nullptr;
  // A streamed one from a ring of `RING_FRAMES` that only the main thread writes, with the
  // cursor, while the device thread reads. Frames count from the start of play; the ring holds
  // [consumed, written).
  std::unique_ptr<AudioCursor> cursor;
  std::unique_ptr<float[]> ring;
  std::atomic<std::int64_t> written{0};
  std::atomic<std::int64_t> consumed{0};
  std::atomic<bool> eof{false};  // nothing comes after `written`

  double pos = 0.0;  // source frames since the start of play

  float volume_db = 0.0f;
  float pitch = 1.0f;
  float pan = 0.0f;
  int bus = 0;

  float gl = 0.0f, gr = 0.0f;  // gains reached at the end of the last block
  bool gains_set = false;
  float env = 0.0f;  // start/stop ramp
  bool stopping = false;
  bool done = false;
};

Audio::Audio(Device device) {
  buses_.push_back(Bus{"Master", 0.0f, false, -1});
  scratch_.resize(static_cast<std::size_t>(BLOCK_FRAMES) * 2);
  if (device != Device::NULL_DEVICE) {
    bool ok = true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
      ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
      sdl_audio_inited_ = ok;
    }
    if (ok) {
      SDL_AudioSpec want{}, have{};
      want.freq = MIX_RATE;
      want.format = AUDIO_F32SYS;
      want.channels = 2;
      want.samples = 512;
      want.callback = &Audio::sdl_callback;
      want.userdata = this;
      // No allowed changes: SDL converts to whatever the hardware wants.
      sdl_device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (sdl_device_ == 0) {
      log_error("audio", std::string("pas de sortie son, mixage sans périphérique : ") + SDL_GetError());
      if (sdl_audio_inited_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdl_audio_inited_ = false;
      }
    } else {
      SDL_PauseAudioDevice(sdl_device_, 0);
    }
  }
  g_live.push_back(this);
}

Audio::~Audio() {
  if (sdl_device_) SDL_CloseAudioDevice(sdl_device_);  // the callback never runs after this
  if (sdl_audio_inited_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  std::erase(g_live, this);
}

Audio* Audio::current() { return g_live.empty() ? nullptr : g_live.back(); }

void Audio::sdl_callback(void* self, std::uint8_t* stream, int len) {
  static_cast<Audio*>(self)->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

// --- buses ---

int Audio::bus_count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(buses_.size());
}

int Audio::bus_index(std::string_view name) const {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < buses_.size(); ++i) {
    if (buses_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::string Audio::bus_name(int bus) const {
  std::lock_guard lock(mutex_);
  return bus >= 0 && bus < static_cast<int>(buses_.size()) ? buses_[bus].name : std::string();
}

int Audio::add_bus(const std::string& name) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < buses_.size(); ++i) {
    if (buses_[i].name == name) return static_cast<int>(i);
  }
  buses_.push_back(Bus{name, 0.0f, false, 0});
  return static_cast<int>(buses_.size()) - 1;
}

bool Audio::set_bus_send(int bus, std::string_view target) {
  std::lock_guard lock(mutex_);
  const int n = static_cast<int>(buses_.size());
  if (bus <= 0 || bus >= n) return false;
  int to = -1;
  for (int i = 0; i < n; ++i) {
    if (buses_[i].name == target) to = i;
  }
  if (to < 0) return false;
  // Following the chain from the target must never come back to this bus.
  for (int b = to, steps = 0; b >= 0 && steps <= n; b = buses_[b].send, ++steps) {
    if (b == bus) return false;
  }
  buses_[bus].send = to;
  return true;
}

std::string Audio::bus_send(int bus) const {
  std::lock_guard lock(mutex_);
  if (bus < 0 || bus >= static_cast<int>(buses_.size()) || buses_[bus].send < 0) return "";
  return buses_[buses_[bus].send].name;
}

void Audio::set_bus_volume_db(int bus, float db) {
  std::lock_guard lock(mutex_);
  if (bus >= 0 && bus < static_cast<int>(buses_.size()) && std::isfinite(db))
    buses_[bus].volume_db = std::min(db, MAX_DB);
}

float Audio::bus_volume_db(int bus) const {
  std::lock_guard lock(mutex_);
  return bus >= 0 && bus < static_cast<int>(buses_.size()) ? buses_[bus].volume_db : 0.0f;
}

void Audio::set_bus_mute(int bus, bool mute) {
  std::lock_guard lock(mutex_);
  if (bus >= 0 && bus < static_cast<int>(buses_.size())) buses_[bus].mute = mute;
}

bool Audio::is_bus_mute(int bus) const {
  std::lock_guard lock(mutex_);
  return bus >= 0 && bus < static_cast<int>(buses_.size()) && buses_[bus].mute;
}

float Audio::bus_gain(int bus) const {
  std::lock_guard lock(mutex_);
  return bus_gain_locked(bus);
}

float Audio::bus_gain_locked(int bus) const {
  const int n = static_cast<int>(buses_.size());
  if (bus < 0 || bus >= n) bus = 0;
  float g = 1.0f;
  for (int b = bus, steps = 0; b >= 0 && steps < n; b = buses_[b].send, ++steps) {
    if (buses_[b].mute) return 0.0f;
    g *= gain_from_db(buses_[b].volume_db);
  }
  return g;
}

// --- voices ---

Audio::Voice* Audio::find(VoiceId id) {
  for (auto& v : voices_) {
    if (v->id == id) return v.get();
  }
  return nullptr;
}

const Audio::Voice* Audio::find(VoiceId id) const {
  for (const auto& v : voices_) {
    if (v->id == id) return v.get();
  }
  return nullptr;
}

Audio::VoiceId Audio::play(const VoiceParams& p) {
  if (!p.stream || p.stream->length_frames() <= 0) return 0;
  auto v = std::make_unique<Voice>();
  v->stream = p.stream;
  v->channels = p.stream->channels();
  v->src_rate = p.stream->rate();
  v->length = p.stream->length_frames();
  v->loop = p.loop;
  const double from = std::isfinite(p.from_seconds) ? std::max(0.0, p.from_seconds) : 0.0;
  v->start_frame = std::min<std::int64_t>(static_cast<std::int64_t>(from * v->src_rate), v->length);
  if (v->loop) v->start_frame %= v->length;
  const auto* pcm = dynamic_cast<const AudioStreamPcm*>(p.stream.get());
  if (pcm && pcm->sample_count() >= static_cast<std::size_t>(v->length) * v->channels) {
    v->pcm = pcm->float_samples();
    v->pcm16 = pcm->samples_16();
  } else {
    auto cursor = p.stream->open(p.loop);
    if (!cursor) return 0;
    if (v->start_frame > 0) cursor->seek(v->start_frame);
    v->cursor = std::move(cursor);
    v->ring = std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(RING_FRAMES) * v->channels);
    // Not in the list yet: the device thread cannot see it.
    const int got = v->cursor->read(v->ring.get(), PREFILL_FRAMES);
    v->written.store(std::max(0, got), std::memory_order_relaxed);
    if (got < PREFILL_FRAMES) v->eof.store(true, std::memory_order_relaxed);
  }
  v->volume_db = std::isfinite(p.volume_db) ? std::min(p.volume_db, MAX_DB) : 0.0f;
  v->pitch = std::clamp(std::isfinite(p.pitch) ? p.pitch : 1.0f, 0.01f, 16.0f);
  v->pan = p.pan;

  std::vector<std::unique_ptr<Voice>> dead;  // freed after the lock is let go
  std::lock_guard lock(mutex_);
  v->bus = p.bus >= 0 && p.bus < static_cast<int>(buses_.size()) ? p.bus : 0;
  if (static_cast<int>(voices_.size()) >= MAX_VOICES) {
    // Voices that are over or fading out make room first.
    collect_locked(dead, true);
    if (static_cast<int>(voices_.size()) >= MAX_VOICES) return 0;
  }
  v->id = next_id_++;
  if (next_id_ == 0) next_id_ = 1;
  const VoiceId id = v->id;
  voices_.push_back(std::move(v));
  return id;
}

void Audio::collect_locked(std::vector<std::unique_ptr<Voice>>& dead, bool stopping) {
  std::erase_if(voices_, [&](std::unique_ptr<Voice>& v) {
    if (!v->done && !(stopping && v->stopping)) return false;
    if (v->done && !v->stopping) finished_.push_back(v->id);
    dead.push_back(std::move(v));
    return true;
  });
}

void Audio::stop(VoiceId voice) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(voice)) v->stopping = true;
}

bool Audio::is_playing(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(voice);
  return v && !v->stopping && !v->done;
}

double Audio::position(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(voice);
  if (!v || v->done) return 0.0;
  double frame = static_cast<double>(v->start_frame) + v->pos;
  if (v->loop && v->length > 0) frame = std::fmod(frame, static_cast<double>(v->length));
  return std::min(frame, static_cast<double>(v->length)) / v->src_rate;
}

void Audio::set_volume_db(VoiceId voice, float db) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(voice); v && std::isfinite(db)) v->volume_db = std::min(db, MAX_DB);
}

void Audio::set_pitch(VoiceId voice, float pitch) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(voice); v && std::isfinite(pitch)) v->pitch = std::clamp(pitch, 0.01f, 16.0f);
}

void Audio::set_pan(VoiceId voice, float pan) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(voice)) v->pan = pan;
}

void Audio::set_bus(VoiceId voice, int bus) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(voice); v && bus >= 0 && bus < static_cast<int>(buses_.size())) v->bus = bus;
}

void Audio::set_paused(VoiceId voice, bool paused) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(voice)) v->paused = paused;
}

bool Audio::is_paused(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(voice);
  return v && v->paused;
}

int Audio::active_voices() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& v : voices_) n += v->stopping || v->done ? 0 : 1;
  return n;
}

void Audio::set_listener_2d(float centre_x, float half_width) {
  if (std::isfinite(centre_x)) listener_x_ = centre_x;
  if (std::isfinite(half_width) && half_width > 1.0f) listener_half_width_ = half_width;
}

// --- mixing ---

void Audio::decode_ahead() {
  // Only this thread changes the list (and `stopping`), so reading them without the lock is
  // safe; the rings are handed over through their counters. A voice fading out has enough.
  for (const auto& p : voices_) {
    Voice& v = *p;
    if (!v.cursor || v.stopping || v.eof.load(std::memory_order_relaxed)) continue;
    std::int64_t w = v.written.load(std::memory_order_relaxed);
    std::int64_t room = v.consumed.load(std::memory_order_acquire) + RING_FRAMES - w;
    while (room > 0) {
      const std::int64_t at = w & (RING_FRAMES - 1);
      const int want = static_cast<int>(std::min(room, RING_FRAMES - at));
      const int got = std::max(0, v.cursor->read(v.ring.get() + static_cast<std::size_t>(at) * v.channels, want));
      w += got;
      room -= got;
      v.written.store(w, std::memory_order_release);
      if (got < want) {
        v.eof.store(true, std::memory_order_release);
        break;
      }
    }
  }
}

void Audio::mix_voice(Voice& v, float* out, int frames) {
  float pl, pr;
  pan_gains(v.pan, pl, pr);
  const float g = gain_from_db(v.volume_db) * bus_gain_locked(v.bus);
  const float tl = g * pl, tr = g * pr;
  if (!v.gains_set) {
    v.gl = tl;
    v.gr = tr;
    v.gains_set = true;
  }
  float gl = v.gl, gr = v.gr;
  const float dgl = (tl - gl) / static_cast<float>(frames);
  const float dgr = (tr - gr) / static_cast<float>(frames);
  const double step = static_cast<double>(v.pitch) * v.src_rate / MIX_RATE;
  const float ramp = 1.0f / RAMP_FRAMES;
  // Frames of source that the end ramp spans, for sounds that end on a non-zero sample.
  const double end_span = RAMP_FRAMES * step;
  const double end_at = static_cast<double>(v.length - v.start_frame);
  const int ch = v.channels;
  // What the main thread has decoded so far; the end flag is read first, so a set flag comes
  // with the final count.
  const bool eof = v.ring && v.eof.load(std::memory_order_acquire);
  const std::int64_t avail = v.ring ? v.written.load(std::memory_order_acquire) : 0;

  for (int f = 0; f < frames; ++f) {
    gl += dgl;
    gr += dgr;
    const std::int64_t i = static_cast<std::int64_t>(v.pos);
    const float* s0;
    const float* s1;
    float f0[2], f1[2];  // a 16-bit sound's two frames, as floats
    if (v.pcm || v.pcm16) {
      std::int64_t a = v.start_frame + i;
      if (v.loop) {
        a %= v.length;
      } else if (a >= v.length) {
        v.done = true;  // the stream is over
        break;
      }
      std::int64_t b = a + 1;
      if (b >= v.length && v.loop) b = 0;
      if (v.pcm) {
        s0 = v.pcm + static_cast<std::size_t>(a) * ch;
        s1 = b < v.length ? v.pcm + static_cast<std::size_t>(b) * ch : ZERO_FRAME;
      } else {
        const std::int16_t* p0 = v.pcm16 + static_cast<std::size_t>(a) * ch;
        for (int c = 0; c < ch; ++c) f0[c] = static_cast<float>(p0[c]) * AudioStreamPcm::FROM_16;
        if (b < v.length) {
          const std::int16_t* p1 = v.pcm16 + static_cast<std::size_t>(b) * ch;
          for (int c = 0; c < ch; ++c) f1[c] = static_cast<float>(p1[c]) * AudioStreamPcm::FROM_16;
        } else {
          f1[0] = f1[1] = 0.0f;
        }
        s0 = f0;
        s1 = f1;
      }
    } else {
      if (i >= avail || (i + 1 >= avail && !eof)) {
        // Nothing decoded yet: wait for the main thread, in silence. A stream that ended, or a
        // voice fading out that has nothing left to fade, is over.
        if (eof || v.stopping) v.done = true;
        break;
      }
      s0 = v.ring.get() + static_cast<std::size_t>(i & (RING_FRAMES - 1)) * ch;
      s1 = i + 1 < avail ? v.ring.get() + static_cast<std::size_t>((i + 1) & (RING_FRAMES - 1)) * ch : ZERO_FRAME;
    }
    if (v.stopping) {
      v.env -= ramp;
      if (v.env <= 0.0f) {
        v.done = true;
        break;
      }
    } else if (v.env < 1.0f) {
      v.env = std::min(1.0f, v.env + ramp);
    }
    float e = v.env;
    if (!v.loop) {
      const double left = end_at - v.pos;
      if (left < end_span) e *= static_cast<float>(std::max(0.0, left / end_span));
    }
    const float frac = static_cast<float>(v.pos - static_cast<double>(i));
    float l, r;
    if (ch == 1) {
      l = r = s0[0] + (s1[0] - s0[0]) * frac;
    } else {
      l = s0[0] + (s1[0] - s0[0]) * frac;
      r = s0[1] + (s1[1] - s0[1]) * frac;
    }
    out[2 * f] += l * gl * e;
    out[2 * f + 1] += r * gr * e;
    v.pos += step;
  }
  v.gl = tl;
  v.gr = tr;
  if (v.ring) v.consumed.store(static_cast<std::int64_t>(v.pos), std::memory_order_release);
}

void Audio::mix_locked(float* out, int frames) {
  std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.0f);
  for (int at = 0; at < frames; at += BLOCK_FRAMES) {
    const int n = std::min(BLOCK_FRAMES, frames - at);
    float* block = out + static_cast<std::size_t>(at) * 2;
    for (auto& v : voices_) {
      if (!v->done && !v->paused) mix_voice(*v, block, n);
    }
    // Limiter: an instant attack keeps every sample within [-1, 1]; the release is smooth.
    for (int f = 0; f < n; ++f) {
      float& l = block[2 * f];
      float& r = block[2 * f + 1];
      // A sample that overflowed would stick the limiter at infinity (silence for good).
      if (!std::isfinite(l)) l = 0.0f;
      if (!std::isfinite(r)) r = 0.0f;
      const float peak = std::max(std::fabs(l), std::fabs(r));
      // The release never falls below the sample at hand (a steady loud sound would poke out
      // above 1), and dividing keeps the loudest sample at exactly 1.
      limiter_peak_ = std::max(peak, 1.0f + (limiter_peak_ - 1.0f) * LIMITER_RELEASE);
      l /= limiter_peak_;
      r /= limiter_peak_;
    }
  }
}

void Audio::mix(float* out, int frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  mix_locked(out, frames);
}

void Audio::update(double real_delta) {
  if (is_null_device() && real_delta > 0 && std::isfinite(real_delta)) {
    const double frames = std::min(real_delta, MAX_NULL_STEP) * MIX_RATE + null_carry_;
    std::int64_t n = static_cast<std::int64_t>(frames);
    null_carry_ = frames - static_cast<double>(n);
    while (n > 0) {
      decode_ahead();
      const int k = static_cast<int>(std::min<std::int64_t>(n, BLOCK_FRAMES));
      std::lock_guard lock(mutex_);
      mix_locked(scratch_.data(), k);
      n -= k;
    }
  }
  std::vector<std::unique_ptr<Voice>> dead;  // freed after the lock is let go
  {
    std::lock_guard lock(mutex_);
    collect_locked(dead, false);
  }
  dead.clear();
  decode_ahead();
  std::vector<VoiceId> done;
  done.swap(finished_);
  for (VoiceId id : done) voice_finished.emit(id);
}

void Audio::attach(SceneTree& tree) {
  SceneTree* t = &tree;
  tree.frame_ended.connect(this, [this, t] { update(t->last_real_delta()); });
}

}  // namespace eng
