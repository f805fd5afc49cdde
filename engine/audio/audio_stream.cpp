/*
 * Turns WAV and MP3 bytes into streams and reads them back as interleaved float frames through
 * cursors. from_bytes picks the decoder by content: a WAV goes through SDL to PCM, while an MP3 is
 * opened and measured first, then either decoded to 16-bit PCM or kept compressed, depending on
 * its length. A cursor shares its stream's buffer but keeps its own position, so several playbacks
 * of one stream do not disturb each other. load() puts the resource cache in front of the same
 * path.
 */
#include "engine/audio/audio_stream.h"

#include <SDL.h>
#include <mpg123.h>
#include <sys/types.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/io/resource_cache.h"
#include "engine/io/resources.h"

namespace eng {

// --- PCM ---

namespace {
template <typename Sample>
class PcmCursor : public AudioCursor {
 public:
  PcmCursor(std::shared_ptr<const std::vector<Sample>> data, int channels, std::int64_t length, bool loop)
      : data_(std::move(data)), channels_(channels), length_(length), loop_(loop) {}

  int read(float* out, int frames) override {
    int done = 0;
    while (done < frames) {
      // Wrapping is done inside the loop, so one read may pass the end several times: with 100
      // frames and pos_ at 90, a looping read of 250 copies 10, 100, 100 and 40.
      if (pos_ >= length_) {
        // Without the length test a looping stream of no frames would spin here forever.
        if (!loop_ || length_ == 0) break;
        pos_ = 0;
      }
      // The minimum is taken in 64 bits and cannot exceed frames - done, so the cast to int loses
      // nothing.
      const int n = static_cast<int>(std::min<std::int64_t>(frames - done, length_ - pos_));
      const std::size_t count = static_cast<std::size_t>(n) * channels_;
      const Sample* from = data_->data() + static_cast<std::size_t>(pos_) * channels_;
      float* to = out + static_cast<std::size_t>(done) * channels_;
      if constexpr (std::is_same_v<Sample, float>) {
        std::memcpy(to, from, sizeof(float) * count);
      } else {
        // -32768 becomes exactly -1.0, and 32767 lands just under 1.0.
        for (std::size_t i = 0; i < count; ++i) to[i] = static_cast<float>(from[i]) * AudioStreamPcm::FROM_16;
      }
      pos_ += n;
      done += n;
    }
    return done;
  }

  // Seeking to length_ itself is allowed: the next read then ends, or wraps when looping.
  void seek(std::int64_t frame) override { pos_ = std::clamp<std::int64_t>(frame, 0, length_); }

 private:
  // Shared ownership keeps the samples alive when the stream is released before its playback ends.
  std::shared_ptr<const std::vector<Sample>> data_;
  int channels_;
  std::int64_t length_;
  bool loop_;
  std::int64_t pos_ = 0;
};

// Whole frames of `channels`, the rest dropped.
template <typename Sample>
std::int64_t whole_frames(std::vector<Sample>& interleaved, int channels) {
  // Seven samples in stereo make 3 frames, and the vector is cut to 6.
  const auto frames = static_cast<std::int64_t>(interleaved.size() / static_cast<std::size_t>(channels));
  interleaved.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
  interleaved.shrink_to_fit();
  return frames;
}
}  // namespace

AudioStreamPcm::AudioStreamPcm(std::vector<float> interleaved, int channels, int rate) {
  channels_ = std::clamp(channels, 1, 2);
  rate_ = std::max(1, rate);
  // channels_ has to be clamped before this call, which divides by it.
  length_ = whole_frames(interleaved, channels_);
  f32_ = std::make_shared<const std::vector<float>>(std::move(interleaved));
}

AudioStreamPcm::AudioStreamPcm(std::vector<std::int16_t> interleaved, int channels, int rate) {
  channels_ = std::clamp(channels, 1, 2);
  rate_ = std::max(1, rate);
  length_ = whole_frames(interleaved, channels_);
  // Only s16_ is set here; open() tests it to choose the cursor's sample type.
  s16_ = std::make_shared<const std::vector<std::int16_t>>(std::move(interleaved));
}

namespace {
// SDL allocates what a chunk header claims before it reads the chunk, so a few bytes claiming
// gigabytes would get them. A chunk that runs past the end is cut to what the file holds, which
// is how SDL treats a truncated file anyway.
std::string with_chunks_in_file(const std::string& bytes) {
  std::string out = bytes;
  std::size_t at = 12;  // after "RIFF", the size and "WAVE"
  // A chunk header is 8 bytes, a 4-byte name and a little-endian size. Requiring all 8 to be
  // present also keeps the subtraction for `room` from going below zero.
  while (at + 8 <= out.size()) {
    auto* len = reinterpret_cast<unsigned char*>(out.data() + at + 4);
    std::uint32_t n = std::uint32_t(len[0]) | std::uint32_t(len[1]) << 8 | std::uint32_t(len[2]) << 16 |
                      std::uint32_t(len[3]) << 24;
    const std::size_t room = out.size() - at - 8;
    if (n > room) {
      n = static_cast<std::uint32_t>(room);
      // The size is rewritten in the copy SDL will read: a header at 36 in a file of 1044 bytes
      // has room for 1000, so a larger claim becomes 1000.
      for (int i = 0; i < 4; ++i) len[i] = static_cast<unsigned char>(n >> (8 * i));
    }
    // Chunks are padded to an even size, so one with 5 bytes of data moves the walk on by 14.
    at += 8 + std::size_t(n) + (n & 1);
  }
  return out;
}
}  // namespace

std::shared_ptr<AudioStreamPcm> AudioStreamPcm::from_wav(const std::string& file_bytes, const std::string& name) {
  // SDL takes the size of a memory source as an int, so a larger file could not be passed on.
  if (file_bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    log_error("audio", "fichier son trop grand : " + name);
    return nullptr;
  }
  const std::string bytes = with_chunks_in_file(file_bytes);
  // SDL reads straight from `bytes` without copying it, so the string has to outlive the load.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // The 1 makes SDL close rw itself, on failure too, so no path below frees it.
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
    log_error("audio", "WAV illisible : " + name + " (" + SDL_GetError() + ")");
    return nullptr;
  }
  if (len == 0) {
    SDL_FreeWAV(buf);
    log_error("audio", "WAV vide : " + name);
    return nullptr;
  }
  // Keeping the rate (the mixer resamples) and folding more than two channels to two; 16-bit
  // when the file has no more, floats otherwise.
  const Uint8 out_channels = spec.channels >= 2 ? 2 : 1;
  // 8-bit and 16-bit integers end up as 16-bit samples; wider integers and floats end up as
  // floats.
  const bool as_16 = SDL_AUDIO_BITSIZE(spec.format) <= 16 && !SDL_AUDIO_ISFLOAT(spec.format);
  const SDL_AudioFormat out_format = as_16 ? AUDIO_S16SYS : AUDIO_F32SYS;
  SDL_AudioCVT cvt;
  // The same frequency is given on both sides, so only the sample format and channel count change.
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, out_format, out_channels, spec.freq) < 0) {
    SDL_FreeWAV(buf);
    log_error("audio", "format WAV non pris en charge : " + name);
    return nullptr;
  }
  // SDL converts in place and may need more room than the input on the way; len_mult is the factor
  // it asks for.
  std::vector<Uint8> work(static_cast<std::size_t>(len) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(len);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    log_error("audio", "conversion WAV impossible : " + name);
    return nullptr;
  }
  // len_cvt is only filled in by a conversion; when none was needed the loaded length still holds.
  const std::size_t out_bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : len;
  // The argument serves only for its type, which selects the vector and through it the matching
  // constructor.
  auto made = [&](auto sample) -> std::shared_ptr<AudioStreamPcm> {
    std::vector<decltype(sample)> samples(out_bytes / sizeof(sample));
    // Less than one whole frame counts as empty.
    if (samples.size() < out_channels) {
      log_error("audio", "WAV vide : " + name);
      return nullptr;
    }
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(sample));
    return std::shared_ptr<AudioStreamPcm>(new AudioStreamPcm(std::move(samples), out_channels, spec.freq));
  };
  return as_16 ? made(std::int16_t{}) : made(float{});
}

std::unique_ptr<AudioCursor> AudioStreamPcm::open(bool loop) const {
  // The cursor keeps its own copy of `loop`, so a later set_loop() on the stream does not reach a
  // playback already open.
  if (s16_) return std::make_unique<PcmCursor<std::int16_t>>(s16_, channels_, length_, loop);
  return std::make_unique<PcmCursor<float>>(f32_, channels_, length_, loop);
}

std::shared_ptr<AudioStream> AudioStreamPcm::copy() const {
  // The default constructor is private, which std::make_shared cannot call.
  auto c = std::shared_ptr<AudioStreamPcm>(new AudioStreamPcm());
  copy_format(*c);
  c->f32_ = f32_;
  c->s16_ = s16_;
  return c;
}

// --- MP3 ---

namespace {
// mpg123 reads the compressed bytes from memory through these.
struct MemSource {
  std::shared_ptr<const std::string> bytes;
  std::size_t pos = 0;
};

// Returns 0 once the bytes run out, which mpg123 takes as the end of the file. The subtraction
// relies on pos never passing the size, a rule mem_seek keeps.
ssize_t mem_read(void* handle, void* buf, size_t n) {
  auto* src = static_cast<MemSource*>(handle);
  const std::size_t left = src->bytes->size() - src->pos;
  const std::size_t k = std::min(left, n);
  std::memcpy(buf, src->bytes->data() + src->pos, k);
  src->pos += k;
  return static_cast<ssize_t>(k);
}

off_t mem_seek(void* handle, off_t offset, int whence) {
  auto* src = static_cast<MemSource*>(handle);
  const off_t size = static_cast<off_t>(src->bytes->size());
  off_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<off_t>(src->pos);
  else if (whence == SEEK_END) base = size;
  else if (whence != SEEK_SET) return -1;
  const off_t to = base + offset;
  // A target equal to the size is valid, and a refused seek leaves pos unchanged.
  if (to < 0 || to > size) return -1;
  src->pos = static_cast<std::size_t>(to);
  return to;
}

void ensure_mpg123() {
  // call_once also makes a second thread wait until the first has finished the initialisation.
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

// An open decoder on a memory source, with float output at the track's own rate.
class Mp3Decoder {
 public:
  // Any step that fails returns with ok_ still false; the destructor then frees whatever handle
  // was made. Callers have to test ok() before relying on rate() or channels().
  explicit Mp3Decoder(std::shared_ptr<const std::string> bytes) {
    ensure_mpg123();
    src_.bytes = std::move(bytes);
    int err = MPG123_OK;
    mh_ = mpg123_new(nullptr, &err);
    if (!mh_) return;
    // One plain track: a stream whose MPEG header changes on the way (tracks stitched together,
    // or data made to look so) is cut there, as the decoder's seeks go wrong on such streams.
    mpg123_param(mh_, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_FORCE_FLOAT | MPG123_NO_FRANKENSTEIN,
                 0.0);
    // Clears the accepted formats, then allows each supported rate in float only, so the decoder
    // has no reason to choose another encoding.
    mpg123_format_none(mh_);
    const long* rates = nullptr;
    size_t nrates = 0;
    mpg123_rates(&rates, &nrates);
    for (size_t i = 0; i < nrates; ++i) mpg123_format(mh_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_replace_reader_handle(mh_, mem_read, mem_seek, nullptr) != MPG123_OK) return;
    if (mpg123_open_handle(mh_, &src_) != MPG123_OK) return;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(mh_, &rate, &channels, &encoding) != MPG123_OK) return;
    if (encoding != MPG123_ENC_FLOAT_32 || channels < 1 || channels > 2 || rate <= 0) return;
    // The format is fixed from here on, so a later frame cannot change it under the mixer.
    mpg123_format_none(mh_);
    mpg123_format(mh_, rate, channels, MPG123_ENC_FLOAT_32);
    rate_ = static_cast<int>(rate);
    channels_ = channels;
    ok_ = true;
  }
  ~Mp3Decoder() {
    if (mh_) {
      mpg123_close(mh_);
      mpg123_delete(mh_);
    }
  }
  // mpg123 holds the address of src_, so the decoder has to stay where it was built.
  Mp3Decoder(const Mp3Decoder&) = delete;
  Mp3Decoder& operator=(const Mp3Decoder&) = delete;

  bool ok() const { return ok_; }
  int rate() const { return rate_; }
  int channels() const { return channels_; }

  std::int64_t measure() {
    // The scan walks the whole track, making the length exact rather than estimated. It moves the
    // reading place, hence the seek back to 0 afterwards.
    if (mpg123_scan(mh_) != MPG123_OK) return -1;
    const off_t n = mpg123_length(mh_);
    mpg123_seek(mh_, 0, SEEK_SET);
    return n < 0 ? -1 : static_cast<std::int64_t>(n);
  }

  // Frames decoded, 0 at the end or on a damaged stream.
  int read(float* out, int frames) {
    if (!ok_) return 0;
    const std::size_t want = static_cast<std::size_t>(frames) * channels_ * sizeof(float);
    std::size_t got_total = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    while (got_total < want) {
      size_t got = 0;
      const int r = mpg123_read(mh_, bytes + got_total, want - got_total, &got);
      // Counted before the result is tested, since the call that reports the end can still deliver
      // bytes.
      got_total += got;
      // MPG123_NEW_FORMAT announces the format and is no failure, so the loop goes on after it.
      if (r == MPG123_DONE || (r != MPG123_OK && r != MPG123_NEW_FORMAT)) break;
      // Success without any bytes would otherwise repeat forever.
      if (got == 0 && r == MPG123_OK) break;
    }
    return static_cast<int>(got_total / (static_cast<std::size_t>(channels_) * sizeof(float)));
  }

  void seek(std::int64_t frame) {
    if (ok_) mpg123_seek(mh_, static_cast<off_t>(frame), SEEK_SET);
  }

 private:
  MemSource src_;
  mpg123_handle* mh_ = nullptr;
  bool ok_ = false;
  int rate_ = 0;
  int channels_ = 0;
};

class Mp3Cursor : public AudioCursor {
 public:
  Mp3Cursor(std::shared_ptr<const std::string> bytes, bool loop) : dec_(std::move(bytes)), loop_(loop) {}
  bool ok() const { return dec_.ok(); }

  int read(float* out, int frames) override {
    int done = 0;
    // True between a wrap and the next frames received, so two empty reads in a row stop the loop.
    bool wrapped_empty = false;
    while (done < frames) {
      const int n = dec_.read(out + static_cast<std::size_t>(done) * dec_.channels(), frames - done);
      done += n;
      if (n > 0) {
        wrapped_empty = false;
        continue;
      }
      // End of the track: wrap for a loop; a track that gives nothing even from its start ends.
      if (!loop_ || wrapped_empty) break;
      dec_.seek(0);
      wrapped_empty = true;
    }
    return done;
  }

  void seek(std::int64_t frame) override { dec_.seek(std::max<std::int64_t>(0, frame)); }

 private:
  Mp3Decoder dec_;
  bool loop_;
};
}  // namespace

std::shared_ptr<AudioStreamMp3> AudioStreamMp3::from_bytes(std::string bytes, const std::string& name) {
  auto shared = std::make_shared<const std::string>(std::move(bytes));
  // This decoder only checks and measures the data; each playback opens another on the same bytes.
  Mp3Decoder dec(shared);
  if (!dec.ok()) {
    log_error("audio", "MP3 illisible : " + name);
    return nullptr;
  }
  const std::int64_t length = dec.measure();
  // Covers both a failed measure, given as -1, and a track without frames.
  if (length <= 0) {
    log_error("audio", "MP3 vide ou endommagé : " + name);
    return nullptr;
  }
  auto s = std::shared_ptr<AudioStreamMp3>(new AudioStreamMp3());
  s->bytes_ = std::move(shared);
  s->rate_ = dec.rate();
  s->channels_ = dec.channels();
  s->length_ = length;
  return s;
}

std::shared_ptr<AudioStreamPcm> AudioStreamMp3::decode() const {
  Mp3Decoder dec(bytes_);
  if (!dec.ok()) return nullptr;
  // Kept as 16-bit samples, half the memory of floats: a step is far below what a player hears.
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(length_) * channels_);
  std::array<float, 4096> block{};
  // 4096 frames for mono, 2048 for stereo.
  const int per_block = static_cast<int>(block.size()) / channels_;
  std::size_t n = 0;
  for (std::int64_t left = length_; left > 0;) {
    const int got = dec.read(block.data(), static_cast<int>(std::min<std::int64_t>(left, per_block)));
    if (got <= 0) break;
    // A sample of 1.0 scales to 32768, one past the largest 16-bit value, hence the clamp.
    // Playback divides by the same 32768.
    for (std::size_t k = 0; k < static_cast<std::size_t>(got) * channels_; ++k)
      pcm[n++] = static_cast<std::int16_t>(std::clamp(std::lround(block[k] * 32768.0f), -32768L, 32767L));
    left -= got;
  }
  // When decoding stops early the unfilled tail is dropped, and the new stream takes its length
  // from what was really decoded.
  pcm.resize(n);
  auto s = std::make_shared<AudioStreamPcm>(std::move(pcm), channels_, rate_);
  s->set_loop(loop_);
  return s;
}

std::unique_ptr<AudioCursor> AudioStreamMp3::open(bool loop) const {
  auto c = std::make_unique<Mp3Cursor>(bytes_, loop);
  if (!c->ok()) return nullptr;
  return c;
}

std::shared_ptr<AudioStream> AudioStreamMp3::copy() const {
  auto c = std::shared_ptr<AudioStreamMp3>(new AudioStreamMp3());
  copy_format(*c);
  c->bytes_ = bytes_;
  return c;
}

// --- loading ---

std::shared_ptr<AudioStream> AudioStream::from_bytes(std::string bytes, const std::string& name) {
  // Bytes 4 to 7 hold the file size and are skipped. Anything without both marks is tried as an
  // MP3.
  if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0) {
    return AudioStreamPcm::from_wav(bytes, name);
  }
  auto mp3 = AudioStreamMp3::from_bytes(std::move(bytes), name);
  if (!mp3) return nullptr;
  // A track of exactly 3 seconds is still decoded whole; one of 3.5 is streamed.
  if (mp3->length_seconds() <= AudioStreamMp3::STREAM_ABOVE_SECONDS) return mp3->decode();
  return mp3;
}

std::shared_ptr<AudioStream> AudioStream::load_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    log_error("audio", "fichier son introuvable : " + path);
    return nullptr;
  }
  // The extra parentheses keep this from being read as a function declaration.
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return from_bytes(std::move(bytes), path);
}

std::shared_ptr<const AudioStream> AudioStream::load(const std::string& path) {
  auto stream = res::cache<AudioStream>(path, [](const std::string& p) -> std::shared_ptr<AudioStream> {
    auto bytes = res::read_bytes(p);
    if (!bytes) {
      log_error("audio", "son introuvable : " + p);
      return nullptr;
    }
    // Moved all the way into an MP3's shared buffer, so a long track is not copied.
    return from_bytes(std::move(*bytes), p);
  });
  return stream;
}

}  // namespace eng
