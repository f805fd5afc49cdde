#pragma once
// The mixer: buses in dB with mute, each sending to another bus and in the end to "Master";
// voices that play a stream on a bus with a volume, a pitch (by resampling) and a stereo pan.
// Every voice fades in and out over a couple of milliseconds and gain changes glide over a block,
// so starts, stops and moves never click; a limiter on the output keeps a crowd of loud voices
// from clipping.
//
// Output goes to an SDL audio device (mixed on SDL's audio thread), or to the null device, which
// mixes in update() from the frame time so positions and `voice_finished` keep real time in
// tests and headless runs. `voice_finished` is always emitted on the main thread, from update().
//
// The device thread only mixes samples that are ready: in-memory sounds straight from their
// data, streamed ones from a ring that the main thread decodes ahead into (play() and update()).
// It never decodes, allocates or frees, and holds the lock only while it mixes; voices that are
// over are released by the main thread in update(). Everything but mix() is for the main thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "engine/core/signal.h"
#include "engine/core/trackable.h"

namespace eng {

class SceneTree;

// dB <-> linear gain; -80 dB and below counts as silence in db_from_gain.
float gain_from_db(float db);
float db_from_gain(float gain);
// Stereo gains for a pan in [-1, 1]: the far side falls along the constant-power curve while the
// near side stays at full level, so the centre is (1, 1) and full left is (1, 0).
void pan_gains(float pan, float& left, float& right);

class Audio : public Trackable {
 public:
  enum class Device { AUTO, SDL, NULL_DEVICE };
  using VoiceId = std::uint32_t;

  static constexpr int MIX_RATE = 48000;
  static constexpr int MAX_VOICES = 128;
  static constexpr int RAMP_FRAMES = 96;  // 2 ms fade at a voice's start and stop
  static constexpr int BLOCK_FRAMES = 256;  // gains glide from one value to the next over a block

  struct VoiceParams {
    std::shared_ptr<const AudioStream> stream;
    int bus = 0;
    float volume_db = 0.0f;
    float pitch = 1.0f;
    float pan = 0.0f;
    double from_seconds = 0.0;
    bool loop = false;
  };

  // AUTO opens the SDL device and falls back to the null device (with a log line) when there
  // is none.
  explicit Audio(Device device = Device::AUTO);
  ~Audio() override;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // The process-wide instance: the most recently created Audio still alive.
  static Audio* current();
  bool is_null_device() const { return !sdl_device_; }

  // --- buses ---
  int bus_count() const;
  int bus_index(std::string_view name) const;  // -1 when absent
  std::string bus_name(int bus) const;
  // Adds a bus at the end, sending to "Master"; an existing name gives the existing index.
  int add_bus(const std::string& name);
  // False when the target is absent or would make a loop; Master sends nowhere.
  bool set_bus_send(int bus, std::string_view target);
  std::string bus_send(int bus) const;
  // Volumes above +24 dB are taken as +24 dB.
  void set_bus_volume_db(int bus, float db);
  float bus_volume_db(int bus) const;
  void set_bus_mute(int bus, bool mute);
  bool is_bus_mute(int bus) const;
  // The bus's gain all the way to the output (its own, then every bus it sends through).
  float bus_gain(int bus) const;

  // --- voices ---
  // 0 when nothing can play (no stream, no free voice, unreadable data).
  VoiceId play(const VoiceParams& params);
  // Fades the voice out over RAMP_FRAMES; it does not count as finished.
  void stop(VoiceId voice);
  bool is_playing(VoiceId voice) const;
  // Seconds into the stream (wrapped for loops).
  double position(VoiceId voice) const;
  void set_volume_db(VoiceId voice, float db);
  void set_pitch(VoiceId voice, float pitch);
  void set_pan(VoiceId voice, float pan);
  void set_bus(VoiceId voice, int bus);
  // A paused voice stays where it is, silent, until it is resumed.
  void set_paused(VoiceId voice, bool paused);
  bool is_paused(VoiceId voice) const;
  int active_voices() const;

  // Voices that reached the end of their stream, emitted from update().
  Signal<VoiceId> voice_finished;

  // Where the 2D listener is: positional players pan by their x against this centre, a full
  // side at `half_width` from it.
  void set_listener_2d(float centre_x, float half_width);
  float listener_x() const { return listener_x_; }
  float listener_half_width() const { return listener_half_width_; }

  // Once per frame on the main thread: the null device mixes `real_delta` seconds, the voices
  // that are over are released, streamed ones are decoded ahead, then the finished voices are
  // reported.
  void update(double real_delta);
  // Calls update() at the end of each of the tree's frames with the frame's real time.
  void attach(SceneTree& tree);

  // Mixes interleaved stereo frames at MIX_RATE (the device callback; tests and benchmarks call
  // it directly).
  void mix(float* out, int frames);

 private:
  struct Bus {
    std::string name;
    float volume_db = 0.0f;
    bool mute = false;
    int send = -1;
  };
  struct Voice;

  void mix_locked(float* out, int frames);
  void mix_voice(Voice& v, float* out, int frames);
  // Main thread, without the lock: tops up the rings of the streamed voices.
  void decode_ahead();
  // Takes the voices that are over (and those fading out, with `stopping`) out of the list, noting
  // the finished ones; the caller frees them once the lock is let go.
  void collect_locked(std::vector<std::unique_ptr<Voice>>& dead, bool stopping);
  Voice* find(VoiceId id);
  const Voice* find(VoiceId id) const;
  float bus_gain_locked(int bus) const;
  static void sdl_callback(void* self, std::uint8_t* stream, int len);

  mutable std::mutex mutex_;
  std::vector<Bus> buses_;
  // Changed by the main thread only, under the lock; the device thread reads it under the lock.
  std::vector<std::unique_ptr<Voice>> voices_;
  VoiceId next_id_ = 1;
  std::vector<VoiceId> finished_;  // main thread only
  std::vector<float> scratch_;
  float limiter_peak_ = 1.0f;
  double null_carry_ = 0.0;
  float listener_x_ = 960.0f;
  float listener_half_width_ = 960.0f;
  std::uint32_t sdl_device_ = 0;
  bool sdl_audio_inited_ = false;
};

}  // namespace eng
