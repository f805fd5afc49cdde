/*
 * Builds the MatchSetup value from what the screens left in the settings, and turns such a value
 * into text lines and back. setup_lines() and setup_from_lines() share the MODES and KINDS tables,
 * so both sides use the same names, and a new mode or kind needs its entry there. The reader
 * starts from the defaults, checks line by line and gives up on the whole set-up at the first line
 * it rejects.
 */
#include "game/fight/match_setup.h"

#include "game/fight/arcade_mode.h"

#include <charconv>
#include <sstream>

namespace game::fight {

// The order of the branches is their precedence: online settles both sides at once, training takes
// the dummy even if p2_human is set, and p2_human wins over the arcade opponent.
MatchSetup match_setup_from_settings(std::shared_ptr<ActionSource> devices) {
  using Kind = SideControl::Kind;
  MatchSetup m;
  m.mode = GameSettings::mode;
  m.online = GameSettings::online;
  m.characters = {GameSettings::p1_key(), GameSettings::p2_key()};
  m.palettes = {GameSettings::p1_palette_index(), GameSettings::p2_palette_index()};
  m.stage = GameSettings::stage_index();
  m.arcade_stage = GameSettings::arcade_stage;
  m.local_side = m.online ? GameSettings::online_side : 0;
  m.intros = !m.training();
  if (m.online) {
    // Both sides come from the lockstep driver; the local one sends what these devices hold.
    m.sides = {SideControl::of(Kind::NETWORK), SideControl::of(Kind::NETWORK)};
    // Only the local side gets a source; the other side's stays null.
    m.sides[static_cast<std::size_t>(m.local_side)].source = devices;
    return m;
  }
  m.sides[0] = SideControl::device("p1_", devices);
  if (m.training()) {
    m.sides[1] = SideControl::of(Kind::DUMMY);
  } else if (GameSettings::p2_human) {
    m.sides[1] = SideControl::device("p2_", devices);
  } else if (m.mode == GameSettings::Mode::ARCADE) {
    m.sides[1] = SideControl::computer(static_cast<int>(ArcadeMode::opponent_level()));
    // Replaces the palette read from the settings above, so it has to come after that assignment.
    m.palettes[1] = ArcadeMode::opponent_palette();
  } else {
    m.sides[1] = SideControl::computer(1);
  }
  return m;
}

namespace {

using Kind = SideControl::Kind;
using Mode = GameSettings::Mode;

constexpr std::array<std::pair<Mode, const char*>, 3> MODES{
    {{Mode::ARCADE, "arcade"}, {Mode::VERSUS, "versus"}, {Mode::TRAINING, "training"}}};
constexpr std::array<std::pair<Kind, const char*>, 5> KINDS{{{Kind::DEVICE, "device"},
                                                             {Kind::COMPUTER, "computer"},
                                                             {Kind::DUMMY, "dummy"},
                                                             {Kind::NETWORK, "network"},
                                                             {Kind::NONE, "none"}}};

// True only when the whole word is a number that fits T: "7" passes, while "", "+7" and "7x" fail.
// A failed call may still have written out ("7x" leaves 7), so the result must be checked before
// the value is used.
template <class T>
bool number(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc{} && p == s.data() + s.size();
}

}  // namespace

std::vector<std::string> setup_lines(const MatchSetup& m) {
  std::vector<std::string> out;
  // A mode without a table entry would add no line, and reading back would then give the default
  // mode.
  for (const auto& [mode, name] : MODES)
    if (mode == m.mode) out.push_back(std::string("mode ") + name);
  out.push_back("online " + std::to_string(m.online ? 1 : 0));
  out.push_back("palettes " + std::to_string(m.palettes[0]) + " " + std::to_string(m.palettes[1]));
  out.push_back("stage " + std::to_string(m.stage));
  out.push_back("arcade " + std::to_string(m.arcade_stage));
  out.push_back("local " + std::to_string(m.local_side));
  for (std::size_t i = 0; i < 2; ++i) {
    const SideControl& c = m.sides[i];
    std::string line = "side " + std::to_string(i + 1);
    for (const auto& [kind, name] : KINDS)
      if (kind == c.kind) line += std::string(" ") + name;
    if (c.kind == Kind::DEVICE) line += " " + c.prefix;
    if (c.kind == Kind::COMPUTER) line += " " + std::to_string(c.level) + " " + std::to_string(c.seed);
    out.push_back(std::move(line));
  }
  out.push_back("intros " + std::to_string(m.intros ? 1 : 0));
  return out;
}

// A line that is absent leaves its default, so an empty list gives a default set-up, and a
// repeated line overrides the earlier one. Device sides come back with a null source.
std::optional<MatchSetup> setup_from_lines(const std::vector<std::string>& lines, std::array<std::string, 2> characters) {
  MatchSetup m;
  m.characters = std::move(characters);
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    if (w.empty()) return std::nullopt;
    const std::string& head = w[0];
    int a = 0, b = 0;
    // Accepts exactly one word, 0 or 1; on "online 2" the target keeps its value.
    const auto flag = [&](bool& out) {
      if (w.size() != 2 || !number(w[1], a) || (a != 0 && a != 1)) return false;
      out = a == 1;
      return true;
    };
    // Stays false for an unknown first word or a wrong word count, so both end in the rejection
    // below.
    bool ok = false;
    if (head == "mode" && w.size() == 2) {
      for (const auto& [mode, name] : MODES)
        if (w[1] == name) {
          m.mode = mode;
          ok = true;
        }
    } else if (head == "online") {
      ok = flag(m.online);
    } else if (head == "intros") {
      ok = flag(m.intros);
    } else if (head == "palettes") {
      ok = w.size() == 3 && number(w[1], a) && number(w[2], b) && a >= 0 && b >= 0 && a < GameSettings::PALETTE_COUNT &&
           b < GameSettings::PALETTE_COUNT;
      if (ok) m.palettes = {a, b};
    } else if (head == "stage") {
      ok = w.size() == 2 && number(w[1], a) && a >= 0 && a < static_cast<int>(GameSettings::STAGES.size());
      if (ok) m.stage = a;
    } else if (head == "arcade") {
      ok = w.size() == 2 && number(w[1], a) && a >= 0 && a < GameSettings::ARCADE_STAGES;
      if (ok) m.arcade_stage = a;
    } else if (head == "local") {
      ok = w.size() == 2 && number(w[1], a) && (a == 0 || a == 1);
      if (ok) m.local_side = a;
    } else if (head == "side" && w.size() >= 3 && number(w[1], a) && (a == 1 || a == 2)) {
      // Refers into m, so a rejected line can leave this side half changed; that never gets out,
      // because m is dropped with it.
      SideControl& c = m.sides[static_cast<std::size_t>(a - 1)];
      for (const auto& [kind, name] : KINDS)
        if (w[2] == name) {
          c.kind = kind;
          ok = true;
        }
      // The kind fixes the word count: "side 1 device p1_" has four, "side 2 computer 3 7" five
      // and "side 2 dummy" three. Extra words reject the line too.
      if (c.kind == Kind::DEVICE) ok = ok && w.size() == 4 && (w[3] == "p1_" || w[3] == "p2_");
      else if (c.kind == Kind::COMPUTER) ok = ok && w.size() == 5 && number(w[3], c.level) && c.level >= 0 && c.level <= 3 && number(w[4], c.seed);
      else ok = ok && w.size() == 3;
      if (ok && c.kind == Kind::DEVICE) c.prefix = w[3];
    }
    if (!ok) return std::nullopt;
  }
  return m;
}

}  // namespace game::fight
