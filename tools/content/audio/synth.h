#pragma once
// A small synthesizer for the interface sounds and the music loops: plucked strings (kora),
// wooden keys (balafon), hand drums, bells and a shaker, mixed into a stereo buffer that can
// wrap around so a loop joins without a seam. Deterministic: noise comes from a seeded source.
#include <cstdint>
#include <string>
#include <vector>

namespace uiaudio {

constexpr int RATE = 44100;

// Note names like "F3", "Bb4", "C#5" to frequency in Hz; 0 for a bad name.
double note_hz(const std::string& name);

class Noise {
 public:
  explicit Noise(uint64_t seed) : s_(seed) {}
  double next();  // uniform in [-1, 1)

 private:
  uint64_t s_;
};

// A stereo buffer of floats. With wrap on, writes past the end continue from the start.
class Mix {
 public:
  Mix(size_t frames, bool wrap) : l_(frames, 0.0f), r_(frames, 0.0f), wrap_(wrap) {}
  size_t frames() const { return l_.size(); }
  // Adds a mono signal at a frame offset with a gain and a pan (-1 left .. +1 right).
  void add(const std::vector<float>& mono, long at, double gain, double pan);
  void add(const Mix& other, double gain);
  // Reverb: a few damped combs and all-passes per side, wet mix added to the dry signal.
  // On a wrapping buffer the tail of the end is folded into the start.
  void reverb(double wet, double room, double damp);
  // Soft-clips and scales so the peak sits at the given level (dB full scale).
  void master(double peak_db);
  // 16-bit PCM stereo WAV. "" or a message.
  std::string write_wav(const std::string& path) const;
  const std::vector<float>& left() const { return l_; }
  const std::vector<float>& right() const { return r_; }

 private:
  std::vector<float> l_, r_;
  bool wrap_;
};

// Voices; each returns a mono signal (it rings until its decay has died away).
std::vector<float> pluck(double hz, double seconds, double brightness, Noise& noise);     // kora string
std::vector<float> mallet(double hz, double seconds, double hardness, Noise& noise);      // balafon key
std::vector<float> drum(double hz_start, double hz_end, double seconds, double tone, double snap, Noise& noise);
std::vector<float> bell(double hz, double seconds);
std::vector<float> shaker(double seconds, Noise& noise);
std::vector<float> pad(double hz, double seconds, double attack, double release);
// One-pole filters in place.
void lowpass(std::vector<float>& s, double cutoff_hz);
void highpass(std::vector<float>& s, double cutoff_hz);

}  // namespace uiaudio
