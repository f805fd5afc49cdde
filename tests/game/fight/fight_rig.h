#pragma once
// The headless rig of the fighter tests: one or two real fighters on the generated content,
// stepped tick by tick from scripted inputs, with their signals recorded. A tiny stand-in for the
// referee's hit loop (boxes, receive_attack, hitstop) lets attacks connect.
//
// An input is written as a numpad direction relative to the fighter's facing followed by the
// buttons held on that tick: "5", "2", "6 lp", "3 mp lk". A button is pressed on the first tick
// it is held; "!lp" presses it again even if it was held on the tick before.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/combat/content_loader.h"
#include "game/combat/content_source.h"
#include "game/fight/fighter_factory.h"
#include "game/fight/sim/fighter.h"
#include "leg_res_dir.h"

namespace fight_test {

using game::fight::Fighter;
using game::fight::InputWord;
using game::fight::NO_ID;
using game::fight::Outcome;
using game::fight::State;
namespace input = game::fight::input;

// Compiled once per key for the whole test program, from the build's generated content.
inline std::shared_ptr<const game::fight::FighterContent> content_for(const std::string& key) {
  static std::map<std::string, std::shared_ptr<const game::fight::FighterContent>> cache;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  game::ContentLoader loader(std::make_shared<game::DirectorySource>(LEG_DEFAULT_RES_DIR));
  auto c = game::fight::load_fighter_content(loader, key);
  cache[key] = c;
  return c;
}

// The screen word of a scripted input for a fighter facing `facing`; `prev` is the word of the
// tick before, which decides what counts as a new press.
inline InputWord word_for(const std::string& spec, int facing, InputWord prev) {
  std::istringstream in(spec);
  std::string tok;
  InputWord w = 0;
  std::vector<int> forced;
  bool first = true;
  while (in >> tok) {
    if (first && tok.size() == 1 && tok[0] >= '1' && tok[0] <= '9') {
      int d = tok[0] - '0';
      int h = (d - 1) % 3 - 1;  // -1 back, 0, +1 forward
      int v = (d - 1) / 3 - 1;  // -1 down, 0, +1 up
      int screen = h * facing;
      if (screen > 0) w |= 1u << input::RIGHT;
      if (screen < 0) w |= 1u << input::LEFT;
      if (v > 0) w |= 1u << input::UP;
      if (v < 0) w |= 1u << input::DOWN;
      first = false;
      continue;
    }
    first = false;
    if (tok == "lr") {  // left and right together
      w |= (1u << input::LEFT) | (1u << input::RIGHT);
      continue;
    }
    bool force = !tok.empty() && tok[0] == '!';
    if (force) tok = tok.substr(1);
    static const std::map<std::string, int> BUTTONS = {{"lp", input::LP}, {"mp", input::MP}, {"hp", input::HP},
                                                       {"lk", input::LK}, {"mk", input::MK}, {"hk", input::HK},
                                                       {"up", input::UP}, {"down", input::DOWN}};
    auto b = BUTTONS.find(tok);
    if (b == BUTTONS.end()) {
      ADD_FAILURE() << "unknown input token " << tok;
      continue;
    }
    w |= 1u << b->second;
    if (force) forced.push_back(b->second);
  }
  // Pressed: held now and not on the tick before (directions too, as the input map reports them).
  InputWord held = w & 0x3FFu;
  InputWord pressed = held & ~(prev & 0x3FFu);
  for (int f : forced) pressed |= 1u << f;
  return held | (pressed << input::PRESSED_SHIFT);
}

class FightRig {
 public:
  // One fighter at x 600 facing right, or two facing each other `gap` apart.
  explicit FightRig(const std::string& key1 = "korbelam", const std::string& key2 = "", int gap = 300)
      : FightRig(content_for(key1), key2.empty() ? nullptr : content_for(key2), gap) {}
  FightRig(std::shared_ptr<const game::fight::FighterContent> c1, std::shared_ptr<const game::fight::FighterContent> c2,
           int gap = 300) {
    fighters_.push_back(std::make_unique<Fighter>(c1, 0, c2 ? 900 - gap / 2 : 600, 950));
    if (c2) fighters_.push_back(std::make_unique<Fighter>(c2, 1, 900 + gap / 2, 950));
    for (auto& f : fighters_) {
      f->training = false;
      f->stage_min_x = 120;
      f->stage_max_x = 2480;
      listen(*f);
    }
    prev_.assign(fighters_.size(), 0);
  }

  Fighter& f(int side = 0) { return *fighters_[static_cast<std::size_t>(side)]; }
  Fighter& p1() { return f(0); }
  Fighter& p2() { return f(1); }
  bool resolve = true;  // run the stand-in hit loop
  bool turn = true;     // turn free grounded fighters toward each other

  // One tick of every fighter (p1 first). During a super freeze only the frozen fighter steps.
  void tick(const std::string& in1 = "5", const std::string& in2 = "5") {
    ++ticks_;
    events_this_tick_.clear();
    bool any_freeze = false;
    for (auto& f : fighters_) any_freeze |= f->super_freeze > 0;
    for (std::size_t i = 0; i < fighters_.size(); ++i) {
      Fighter& f = *fighters_[i];
      if (any_freeze && f.super_freeze == 0) continue;  // not stepped at all: no poll either
      InputWord w = word_for(i == 0 ? in1 : in2, f.facing, prev_[i]);
      prev_[i] = w;
      f.step(w);
    }
    if (fighters_.size() == 2) {
      if (resolve) {
        hit(p1(), p2());
        hit(p2(), p1());
      }
      if (turn) face_each_other();
    }
  }
  // `n` ticks with the same inputs.
  void hold(int n, const std::string& in1 = "5", const std::string& in2 = "5") {
    for (int i = 0; i < n; ++i) tick(in1, in2);
  }
  // A script: one entry per tick for side 1.
  void run(const std::vector<std::string>& script) {
    for (const auto& s : script) tick(s);
  }

  const std::vector<std::string>& events() const { return events_; }
  const std::vector<std::string>& events_this_tick() const { return events_this_tick_; }
  bool heard(const std::string& e) const {
    for (const auto& x : events_)
      if (x == e) return true;
    return false;
  }
  void clear_events() { events_.clear(); }
  std::vector<Outcome> outcomes;  // of every receive_attack the loop made
  std::vector<game::fight::ProjectileSpawn> projectiles;
  int ticks() const { return ticks_; }

 private:
  void listen(Fighter& f) {
    std::string tag = "p" + std::to_string(f.side() + 1) + " ";
    f.sound.connect([this, tag](std::string_view s) { record(tag + "sound " + std::string(s)); });
    f.voice.connect([this, tag](std::string_view s) { record(tag + "voice " + std::string(s)); });
    f.canceled.connect([this, tag, &f](int from, int to) {
      auto name = [&](int id) { return id == NO_ID ? std::string("none") : f.content().move(id)->data.path; };
      record(tag + "canceled " + name(from) + " " + name(to));
    });
    f.projectile_launched.connect([this, tag](const game::fight::ProjectileSpawn& p) {
      projectiles.push_back(p);
      record(tag + "projectile");
    });
  }
  void record(std::string e) {
    events_this_tick_.push_back(e);
    events_.push_back(std::move(e));
  }
  static bool touch(game::Box a, int ax, int ay, game::Box b, int bx, int by) {
    if (a.is_empty() || b.is_empty()) return false;
    int a0 = a.x + ax, a1 = a0 + a.w, b0 = b.x + bx, b1 = b0 + b.w;
    int c0 = a.y + ay, c1 = c0 + a.h, d0 = b.y + by, d1 = d0 + b.h;
    return std::min(a1, b1) - std::max(a0, b0) > 0 && std::min(c1, d1) - std::max(c0, d0) > 0;
  }
  void hit(Fighter& a, Fighter& d) {
    int id = a.current_attack();
    if (id == NO_ID || a.attack_connected || a.hitstop > 0 || d.hitstop > 0) return;
    game::Box hb = a.active_hitbox();
    if (!touch(hb, a.x, a.y, d.current_hurtbox(), d.x, d.y) && !touch(hb, a.x, a.y, d.extended_hurtbox(), d.x, d.y))
      return;
    const game::AttackData& data = *a.attack_data(id);
    Outcome o = d.receive_attack(data);
    outcomes.push_back(o);
    if (o == Outcome::HIT || o == Outcome::BLOCKED) {
      a.attack_connected = true;
      a.hitstop = data.hitstop;
      d.hitstop = data.hitstop;
    } else if (o == Outcome::TECH) {
      a.state = State::IDLE;
      a.start_tech();
      d.start_tech();
      a.pushback = 120;
      d.pushback = 120;
    }
  }
  void face_each_other() {
    for (int i = 0; i < 2; ++i) {
      Fighter& me = f(i);
      Fighter& other = f(1 - i);
      bool free = me.state == State::IDLE || me.state == State::WALK_FORWARD || me.state == State::WALK_BACK ||
                  me.state == State::CROUCH || me.state == State::RUN;
      if (free && me.height() == 0 && other.x != me.x) me.facing = other.x > me.x ? 1 : -1;
    }
  }

  std::vector<std::unique_ptr<Fighter>> fighters_;
  std::vector<InputWord> prev_;
  std::vector<std::string> events_;
  std::vector<std::string> events_this_tick_;
  int ticks_ = 0;
};

}  // namespace fight_test

namespace fight_test {

// The id of a fighter's move by its file stem ("lp", "hado_l", "grab").
inline int mv(const Fighter& f, const std::string& stem) {
  const auto& t = f.content().move_table;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const std::string& p = t[i].data.path;
    if (p.size() > stem.size() && p.compare(p.size() - stem.size(), stem.size(), stem) == 0 &&
        p[p.size() - stem.size() - 1] == '/')
      return static_cast<int>(i);
  }
  ADD_FAILURE() << "no move " << stem;
  return NO_ID;
}

// A copy of a key's content that a test may change (a slot filled, a motion rewritten).
inline std::shared_ptr<game::fight::FighterContent> editable(const std::string& key) {
  return std::make_shared<game::fight::FighterContent>(*content_for(key));
}

}  // namespace fight_test
