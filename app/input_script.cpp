/*
 * Turns a text script into checked lines, then plays them as synthetic window events. parse()
 * rejects bad commands, unknown keys and out-of-range numbers up front, so step() can use the
 * stored values without checking them again. step() runs before each frame and keeps its place in
 * at_, working through lines until one has to wait, has pushed input or ends the game. The wait
 * clock, press counter and pending release are shared by all commands, so a line clears what it
 * used before moving on.
 */
#include "app/input_script.h"

#include <cstdlib>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/file_util.h"
#include "engine/platform/platform.h"

namespace app {

namespace {
// Newlines are not stripped; the text-file command relies on finding them afterwards.
std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  const auto b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The whole string must be a number from 0 up to, but not including, 1e6; "5s" fails on its tail
// and "nan" on the comparisons. out may be overwritten even when the result is false.
bool number(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == 0 && out >= 0 && out < 1e6;
}
}  // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
  InputScript script;
  std::istringstream in(text);
  std::string raw;
  int n = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines count too, so the reported number matches the file.
    ++n;
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    Line l;
    l.number = n;
    const auto sp = line.find(' ');
    l.op = line.substr(0, sp);
    l.arg = sp == std::string::npos ? std::string() : trim(line.substr(sp + 1));
    auto fail = [&](const char* why) {
      error = "ligne " + std::to_string(n) + " : " + why + " (" + line + ")";
      return std::nullopt;
    };
    // A trailing number is the time limit of the waits that take one.
    auto split_limit = [&l](double fallback) {
      // "scenes/empty 5" becomes the path "scenes/empty" with a limit of 5. A lone "5" has no
      // space before it and stays the argument, with the fallback as limit.
      l.seconds = fallback;
      const auto last = l.arg.rfind(' ');
      double v = 0;
      if (last != std::string::npos && number(l.arg.substr(last + 1), v)) {
        l.seconds = v;
        l.arg = trim(l.arg.substr(0, last));
      }
    };
    if (l.op == "wait") {
      if (!number(l.arg, l.seconds)) return fail("durée attendue");
    } else if (l.op == "press-until") {
      // The limit is cut off the end before the key is cut off the front. With "Return
      // scenes/empty 10" that leaves 10, then "Return", then the path. A key name containing a
      // space cannot be used here, since the first space ends it.
      split_limit(30);
      const auto sp2 = l.arg.find(' ');
      if (sp2 == std::string::npos) return fail("touche et scène attendues");
      l.key = l.arg.substr(0, sp2);
      l.arg = trim(l.arg.substr(sp2 + 1));
      if (eng::platform::scancode_from_name(l.key) <= 0) return fail("touche inconnue");
    } else if (l.op == "scene" || l.op == "text-file" || l.op == "wait-file") {
      split_limit(30);
      if (l.arg.empty()) return fail("chemin attendu");
    } else if (l.op == "key" || l.op == "down" || l.op == "up") {
      if (l.op == "key") {
        // For this command seconds holds the number of presses, 1 when none is given.
        split_limit(1);
        if (l.seconds < 1 || l.seconds > 100) return fail("nombre de pressions attendu");
      }
      if (eng::platform::scancode_from_name(l.arg) <= 0) return fail("touche inconnue");
    } else if (l.op == "click") {
      std::istringstream xy(l.arg);
      if (!(xy >> l.x >> l.y) || l.x < 0 || l.y < 0 || l.x > 100000 || l.y > 100000) return fail("point attendu");
    } else if (l.op == "text") {
      if (l.arg.empty()) return fail("texte attendu");
    } else if (l.op == "log") {
    } else if (l.op == "quit") {
      double code = 0;
      if (!l.arg.empty() && !number(l.arg, code)) return fail("code attendu");
      l.seconds = code;
    } else {
      return fail("commande inconnue");
    }
    script.lines_.push_back(std::move(l));
  }
  return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
  auto text = eng::fs::read_file(path);
  if (!text) {
    error = "script illisible : " + path;
    return std::nullopt;
  }
  return parse(*text, error);
}

void InputScript::step(eng::SceneTree& tree, double dt) {
  // The frame after a press does nothing but release it. Its dt is not counted towards any wait.
  if (release_ || click_x_ >= 0) {
    if (release_) eng::platform::push_key(release_, false);
    if (click_x_ >= 0) eng::platform::push_click(click_x_, click_y_, false);
    release_ = 0;
    click_x_ = click_y_ = -1;
    return;  // one press a frame, so each is seen on its own
  }
  // The frame's time goes to the first wait that meets it, never to two.
  auto spend = [&dt] {
    // With a dt of 0.02, a wait that ends this frame takes all 0.02 and the next wait line starts
    // with 0. Any overshoot is dropped.
    const double t = dt;
    dt = 0;
    return t;
  };
  while (at_ < lines_.size()) {
    const Line& l = lines_[at_];
    auto fail = [&](const std::string& why) {
      eng::log_error("script", "ligne " + std::to_string(l.number) + " : " + why);
      // Jumping past the last line makes finished() true and stops later calls from playing on
      // while the tree quits.
      at_ = lines_.size();
      tree.quit(FAILED);
    };
    if (l.op == "wait") {
      waited_ += spend();
      if (waited_ < l.seconds) return;
      waited_ = 0;
      ++at_;
      continue;
    }
    if (l.op == "scene") {
      // A pending change means the current scene is about to be left, so a matching path alone is
      // not enough.
      if (tree.current_scene_path() != l.arg || tree.has_pending_scene_change()) {
        waited_ += spend();
        if (waited_ > l.seconds) fail("scène " + l.arg + " jamais atteinte (" + tree.current_scene_path() + ")");
        return;
      }
      waited_ = 0;
      ++at_;
      continue;
    }
    if (l.op == "press-until") {
      if (tree.current_scene_path() == l.arg && !tree.has_pending_scene_change()) {
        waited_ = 0;
        // The large value makes a later press-until press at once instead of waiting half a
        // second.
        since_press_ = 1e9;
        ++at_;
        continue;
      }
      const double t = spend();
      waited_ += t;
      since_press_ += t;
      if (waited_ > l.seconds) {
        fail("scène " + l.arg + " jamais atteinte (" + tree.current_scene_path() + ")");
        return;
      }
      if (since_press_ >= 0.5) {
        since_press_ = 0;
        release_ = eng::platform::scancode_from_name(l.key);
        eng::platform::push_key(release_, true);
      }
      return;
    }
    if (l.op == "wait-file") {
      if (!eng::fs::exists(l.arg)) {
        waited_ += spend();
        if (waited_ > l.seconds) fail("fichier " + l.arg + " jamais apparu");
        return;
      }
      waited_ = 0;
      ++at_;
      continue;
    }
    if (l.op == "text-file") {
      // A file that cannot be read counts as empty, so the line keeps waiting for it. At most the
      // first 64 bytes are looked at.
      const std::string got = trim(eng::fs::read_file(l.arg).value_or("").substr(0, 64));
      const std::string first = got.substr(0, got.find('\n'));
      if (first.empty()) {
        waited_ += spend();
        if (waited_ > l.seconds) fail("fichier " + l.arg + " toujours vide");
        return;
      }
      waited_ = 0;
      for (char c : first) eng::platform::push_text(std::string(1, c));
      ++at_;
      return;
    }
    if (l.op == "key") {
      const int sc = eng::platform::scancode_from_name(l.arg);
      eng::platform::push_key(sc, true);
      release_ = sc;
      // The line stays current until its presses are done. "key D 3" presses on frames 1, 3 and 5
      // and releases on 2, 4 and 6.
      if (++pressed_ >= static_cast<int>(l.seconds)) {
        pressed_ = 0;
        ++at_;
      }
      return;
    }
    // The commands below finish in one pass, so the position moves on first; l still refers to the
    // line being played.
    ++at_;
    if (l.op == "down" || l.op == "up") {
      // release_ is left alone, so a key put down stays down until an "up" line.
      eng::platform::push_key(eng::platform::scancode_from_name(l.arg), l.op == "down");
      return;
    }
    if (l.op == "click") {
      eng::platform::push_click(l.x, l.y, true);
      // A non-negative x marks the button as held until the next step; parse() refuses negative
      // points, which keeps -1 free to mean none.
      click_x_ = l.x;
      click_y_ = l.y;
      return;
    }
    if (l.op == "text") {
      for (char c : l.arg) eng::platform::push_text(std::string(1, c));
      return;
    }
    if (l.op == "log") {
      eng::log_line("script", l.arg);
      continue;
    }
    if (l.op == "quit") {
      eng::log_line("script", "fin");
      tree.quit(static_cast<int>(l.seconds));
      return;
    }
  }
}

}  // namespace app
