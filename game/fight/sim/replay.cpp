/*
 * Writes a recorded fight as text, reads such text back, and plays the recorded inputs on the
 * simulation alone. The reader takes lines strictly in order (head, fighters, stage, set-up,
 * ticks, inputs, fingerprints) and gives up with no result at the first bad one, so a caller never
 * gets a half-filled replay. Playback builds a fresh pair of fighters and a referee, starts a new
 * match, then feeds one input pair per physics tick and collects checksums as it goes.
 */
#include "game/fight/sim/replay.h"

#include "game/fight/sim/cinematic_super.h"

#include <charconv>

namespace game::fight {

namespace {

bool valid_key(std::string_view k) {
  if (k.empty() || k.size() > 32) return false;
  for (char c : k)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// A set-up word: what the fight scene writes there, nothing that could be read as a path.
bool setup_word(std::string_view w) {
  if (w.empty() || w.size() > 32) return false;
  for (char c : w)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

constexpr std::size_t MAX_SETUP_LINES = 64;

// The number must fill the whole word: "12x" fails because parsing stops before the end, as does
// "0x1f" in base 16. A value too large for T fails too.
template <class T>
bool number(std::string_view s, T& out, int base = 10) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return ec == std::errc{} && p == s.data() + s.size();
}

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

std::string hex(std::uint64_t v) {
  char buf[17];
  // The largest 64-bit value takes 16 digits, so the buffer is long enough; to_chars writes no
  // terminator, so the string ends at p.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, 16);
  return std::string(buf, p);
}

}  // namespace

// The head line carries the current version even when the replay was read from a version 1 text.
std::string write_replay(const Replay& r) {
  std::string out = "legendes-replay " + std::to_string(Replay::VERSION) + "\n";
  out += "fighters " + r.keys[0] + " " + r.keys[1] + "\n";
  out += "stage " + std::to_string(r.stage_min_x) + " " + std::to_string(r.stage_max_x) + " " +
         std::to_string(r.ground_y) + "\n";
  for (const std::string& l : r.setup) out += "setup " + l + "\n";
  out += "ticks " + std::to_string(r.inputs.size()) + "\n";
  for (const auto& w : r.inputs) out += hex(w[0]) + " " + hex(w[1]) + "\n";
  for (const auto& [tick, h] : r.fingerprints) out += "fingerprint " + std::to_string(tick) + " " + hex(h) + "\n";
  return out;
}

std::optional<Replay> read_replay(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(start, end - start);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    // Empty lines are dropped and a trailing carriage return is cut, so the indices below count
    // non-empty lines only.
    if (!l.empty()) lines.push_back(l);
    start = end + 1;
  }
  if (lines.size() < 4) return std::nullopt;
  Replay r;
  auto head = words(lines[0]);
  int version = 0;
  if (head.size() != 2 || head[0] != "legendes-replay" || !number(head[1], version) || version < 1 ||
      version > Replay::VERSION)
    return std::nullopt;
  auto f = words(lines[1]);
  if (f.size() != 3 || f[0] != "fighters" || !valid_key(f[1]) || !valid_key(f[2])) return std::nullopt;
  r.keys = {std::string(f[1]), std::string(f[2])};
  auto s = words(lines[2]);
  if (s.size() != 4 || s[0] != "stage" || !number(s[1], r.stage_min_x) || !number(s[2], r.stage_max_x) ||
      !number(s[3], r.ground_y) || r.stage_min_x > r.stage_max_x)
    return std::nullopt;
  std::size_t at = 3;
  // For a version 1 text the loop does not run, so a set-up line there fails the ticks check
  // below.
  for (; version >= 2 && at < lines.size(); ++at) {
    auto w = words(lines[at]);
    if (w.empty() || w[0] != "setup") break;
    if (w.size() < 2 || r.setup.size() >= MAX_SETUP_LINES) return std::nullopt;
    std::string line;
    for (std::size_t i = 1; i < w.size(); ++i) {
      if (!setup_word(w[i])) return std::nullopt;
      // Words are joined again with single spaces, whatever spacing the text had.
      line += (i > 1 ? " " : "") + std::string(w[i]);
    }
    r.setup.push_back(std::move(line));
  }
  if (at >= lines.size()) return std::nullopt;
  auto t = words(lines[at]);
  int ticks = 0;
  if (t.size() != 2 || t[0] != "ticks" || !number(t[1], ticks) || ticks < 0 || ticks > Replay::MAX_TICKS)
    return std::nullopt;
  const std::size_t first = at + 1;
  // The announced count is checked against the lines present before any input is indexed; a text
  // cut short is refused here.
  if (lines.size() < first + static_cast<std::size_t>(ticks)) return std::nullopt;
  r.inputs.reserve(static_cast<std::size_t>(ticks));
  for (int i = 0; i < ticks; ++i) {
    auto w = words(lines[first + static_cast<std::size_t>(i)]);
    std::array<InputWord, 2> in{};
    if (w.size() != 2 || !number(w[0], in[0], 16) || !number(w[1], in[1], 16)) return std::nullopt;
    r.inputs.push_back(in);
  }
  // Everything after the inputs must be a fingerprint, so one input line too many makes the whole
  // text invalid.
  for (std::size_t i = first + static_cast<std::size_t>(ticks); i < lines.size(); ++i) {
    auto w = words(lines[i]);
    int tick = 0;
    std::uint64_t h = 0;
    if (w.size() != 3 || w[0] != "fingerprint" || !number(w[1], tick) || !number(w[2], h, 16)) return std::nullopt;
    r.fingerprints.emplace_back(tick, h);
  }
  return r;
}

HeadlessFight::HeadlessFight(std::shared_ptr<const FighterContent> c1, std::shared_ptr<const FighterContent> c2,
                             int min_x, int max_x, int ground_y)
    : p1(std::move(c1), 0, 1200, ground_y), p2(std::move(c2), 1, 1800, ground_y) {
  for (Fighter* f : {&p1, &p2}) {
    f->training = false;
    f->stage_min_x = min_x;
    f->stage_max_x = max_x;
  }
  match.setup(p1, &p2);
  install_cinematics(match);
}

std::vector<std::pair<int, std::uint64_t>> play_replay(const Replay& r, std::shared_ptr<const FighterContent> c1,
                                                       std::shared_ptr<const FighterContent> c2) {
  // Only the stage limits, ground and inputs of the replay are used here. Its keys, set-up lines
  // and recorded fingerprints are not read, so matching contents to keys and comparing the result
  // are left to the caller.
  HeadlessFight fight(std::move(c1), std::move(c2), r.stage_min_x, r.stage_max_x, r.ground_y);
  fight.match.new_match();
  std::vector<std::pair<int, std::uint64_t>> out;
  for (const auto& w : r.inputs) {
    fight.match.physics_tick(w[0], w[1]);
    int tick = fight.match.referee().tick;
    if (tick % Replay::FINGERPRINT_EVERY == 0) out.emplace_back(tick, fight.match.checksum());
  }
  return out;
}

}  // namespace game::fight
