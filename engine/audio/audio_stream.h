#pragma once
// Sound data for the mixer. A stream is shareable and immutable except for its loop flag; each
// playback opens its own cursor. WAV (through SDL) and short MP3s are decoded whole to PCM in
// memory: a WAV of 16 bits or fewer keeps 16-bit samples (half the memory of floats, the same
// values), the rest floats; long MP3s stay compressed in memory and are decoded as they play, gaplessly (encoder delay
// and padding trimmed), so a looping track wraps without a gap.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// One playback's reader. Frames are interleaved floats of the stream's channel count.
class AudioCursor {
 public:
  virtual ~AudioCursor() = default;
  // Up to `frames` frames; fewer only at the end of a stream that does not loop. A looping
  // cursor wraps to the start by itself.
  virtual int read(float* out, int frames) = 0;
  // Moves to a frame of the stream (clamped to its length).
  virtual void seek(std::int64_t frame) = 0;
};

class AudioStream {
 public:
  virtual ~AudioStream() = default;

  int rate() const { return rate_; }
  int channels() const { return channels_; }  // 1 or 2
  std::int64_t length_frames() const { return length_; }
  double length_seconds() const { return rate_ > 0 ? static_cast<double>(length_) / rate_ : 0.0; }
  bool loop() const { return loop_; }
  void set_loop(bool loop) { loop_ = loop; }

  // A cursor at frame 0, looping when `loop` is set. nullptr when the data cannot be read.
  virtual std::unique_ptr<AudioCursor> open(bool loop) const = 0;
  // A stream sharing the same data, with its own loop flag.
  virtual std::shared_ptr<AudioStream> copy() const = 0;

  // Loads a .wav or .mp3 by its content (the name only serves the log). nullptr, with a log
  // line, when the data is not a sound we read.
  static std::shared_ptr<AudioStream> from_bytes(std::string bytes, const std::string& name);
  static std::shared_ptr<AudioStream> load_file(const std::string& path);
  // A sound of the resources by path, extension optional ("assets/audio/ui/move"), loaded once
  // and shared: copy() it before changing the loop flag. nullptr, with a log line, when it is
  // missing or unreadable (test res::exists first to stay quiet).
  static std::shared_ptr<const AudioStream> load(const std::string& path);

 protected:
  // Gives `to` this stream's format, length and loop flag (for copy()).
  void copy_format(AudioStream& to) const {
    to.rate_ = rate_;
    to.channels_ = channels_;
    to.length_ = length_;
    to.loop_ = loop_;
  }

  int rate_ = 0;
  int channels_ = 0;
  std::int64_t length_ = 0;
  bool loop_ = false;
};

// Decoded PCM in memory, as floats or as 16-bit samples (read as s / 32768).
class AudioStreamPcm : public AudioStream {
 public:
  static constexpr float FROM_16 = 1.0f / 32768.0f;

  // `interleaved` holds frames of `channels` (1 or 2) samples at `rate`.
  AudioStreamPcm(std::vector<float> interleaved, int channels, int rate);
  AudioStreamPcm(std::vector<std::int16_t> interleaved, int channels, int rate);
  static std::shared_ptr<AudioStreamPcm> from_wav(const std::string& bytes, const std::string& name);

  std::unique_ptr<AudioCursor> open(bool loop) const override;
  std::shared_ptr<AudioStream> copy() const override;
  // One of the two is set: the float samples, or the 16-bit ones.
  const float* float_samples() const { return f32_ ? f32_->data() : nullptr; }
  const std::int16_t* samples_16() const { return s16_ ? s16_->data() : nullptr; }
  std::size_t sample_count() const { return f32_ ? f32_->size() : s16_ ? s16_->size() : 0; }
  std::size_t bytes() const { return f32_ ? f32_->size() * sizeof(float) : s16_ ? s16_->size() * 2 : 0; }

 private:
  AudioStreamPcm() = default;
  std::shared_ptr<const std::vector<float>> f32_;
  std::shared_ptr<const std::vector<std::int16_t>> s16_;
};

// An MP3 kept compressed and decoded while it plays.
class AudioStreamMp3 : public AudioStream {
 public:
  // Longer tracks than this are streamed; shorter ones are decoded whole by from_bytes. The
  // sounds played often (clicks, calls, hoofbeats) are all shorter; a thunderclap of a few
  // seconds, rare and once at a time, is not worth its megabyte held.
  static constexpr double STREAM_ABOVE_SECONDS = 3.0;

  // Checks the data and measures it. nullptr, with a log line, when it is not a readable MP3.
  static std::shared_ptr<AudioStreamMp3> from_bytes(std::string bytes, const std::string& name);
  // Decodes the whole track to PCM (for short sounds played often).
  std::shared_ptr<AudioStreamPcm> decode() const;

  std::unique_ptr<AudioCursor> open(bool loop) const override;
  std::shared_ptr<AudioStream> copy() const override;

 private:
  AudioStreamMp3() = default;
  std::shared_ptr<const std::string> bytes_;
};

}  // namespace eng
