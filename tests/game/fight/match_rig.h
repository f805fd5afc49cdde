#pragma once
// Whole fights for the tests: two real fighters on the generated content, the real referee, and
// every signal of the referee written to one event log as "<fight tick> <signal> <arguments>".
// Inputs are the scripted words of fight_rig.h, given per tick for each side.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/fight/sim/fight_match.h"
#include "tests/game/fight/fight_rig.h"

namespace fight_test {

using game::Point;
using game::fight::FightMatch;
using game::fight::Phase;

class MatchRig {
 public:
  using Content = std::shared_ptr<const game::fight::FighterContent>;
  explicit MatchRig(const std::string& key1 = "korbelam", const std::string& key2 = "korbelam",
                    bool start = true)
      : MatchRig(content_for(key1), content_for(key2), start) {}
  MatchRig(Content c1, Content c2, bool start = true) {
    a_ = std::make_unique<Fighter>(c1, 0, 1200, 950);
    b_ = std::make_unique<Fighter>(c2, 1, 1800, 950);
    for (Fighter* f : {a_.get(), b_.get()}) {
      f->training = false;
      f->stage_min_x = 120;
      f->stage_max_x = 2480;
    }
    match.setup(*a_, b_.get());
    listen();
    if (start) match.new_match();
  }

  FightMatch match;
  Fighter& p1() { return *a_; }
  Fighter& p2() { return *b_; }
  int tick() const { return match.referee().tick; }

  // One engine tick (through the gate) with each side's scripted input.
  void step(const std::string& in1 = "5", const std::string& in2 = "5") {
    game::fight::InputWord w1 = word_for(in1, a_->facing, prev_[0]);
    game::fight::InputWord w2 = word_for(in2, b_->facing, prev_[1]);
    prev_ = {w1, w2};
    words.push_back({w1, w2});
    match.physics_tick(w1, w2);
  }
  void hold(int n, const std::string& in1 = "5", const std::string& in2 = "5") {
    for (int i = 0; i < n; ++i) step(in1, in2);
  }
  // Steps until the phase is `p` (at most `limit` ticks); false when it never came.
  bool until_phase(Phase p, int limit = 2000) {
    for (int i = 0; i < limit && match.phase() != p; ++i) step();
    return match.phase() == p;
  }
  // Steps until a log line containing `what` appears; false after `limit` ticks.
  bool until_heard(const std::string& what, int limit = 600, const std::string& in1 = "5",
                   const std::string& in2 = "5") {
    std::size_t from = log.size();
    for (int i = 0; i < limit; ++i) {
      step(in1, in2);
      for (std::size_t k = from; k < log.size(); ++k)
        if (log[k].find(what) != std::string::npos) return true;
      from = log.size();
    }
    return false;
  }
  // Skips the intro: straight to the fight phase of round 1.
  void to_fight() { ASSERT_TRUE(until_phase(Phase::FIGHT)); }

  // Lines of the log whose signal is `signal` (the word after the tick), or containing `part`.
  std::vector<std::string> lines(const std::string& signal) const {
    std::vector<std::string> out;
    for (const auto& l : log) {
      std::istringstream in(l);
      std::string t, s;
      in >> t >> s;
      if (s == signal) out.push_back(l);
    }
    return out;
  }
  int count(const std::string& signal) const { return static_cast<int>(lines(signal).size()); }
  // The fight tick of the first line with `signal` and containing `part`, -1 when none.
  int tick_of(const std::string& signal, const std::string& part = "") const {
    for (const auto& l : lines(signal))
      if (part.empty() || l.find(part) != std::string::npos) return std::stoi(l);
    return -1;
  }

  std::vector<std::string> log;
  std::vector<std::array<game::fight::InputWord, 2>> words;

  std::string name(const Fighter& f) const { return &f == a_.get() ? "p1" : "p2"; }

 private:
  void add(const std::string& what) { log.push_back(std::to_string(tick()) + " " + what); }
  static std::string pt(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  void listen() {
    match.ko.connect([this](Fighter& f) { add("ko " + name(f)); });
    match.impact.connect([this](Point at, int power, bool blocked, int facing) {
      add("impact " + pt(at) + " " + std::to_string(power) + (blocked ? " blocked " : " open ") + std::to_string(facing));
    });
    match.round_started.connect([this] { add("round_started"); });
    match.hit_landed.connect([this](Fighter& d, const game::AttackData& data, Outcome o) {
      static const char* N[] = {"BLOCKED", "HIT", "WHIFF", "TECH"};
      add("hit_landed " + name(d) + " " + data.path + " " + N[static_cast<int>(o)]);
    });
    match.sound.connect([this](std::string_view n, Point at) { add("sound " + std::string(n) + " " + pt(at)); });
    match.step_dust.connect([this](Point at, int facing, bool run) {
      add("step_dust " + pt(at) + " " + std::to_string(facing) + (run ? " run" : " walk"));
    });
    match.voice.connect([this](std::string_view n, Point at, Fighter& f) {
      add("voice " + std::string(n) + " " + pt(at) + " " + name(f));
    });
    match.loop_sound.connect([this](std::string_view n, bool on) { add("loop_sound " + std::string(n) + (on ? " on" : " off")); });
    match.phase_changed.connect([this](Phase p) { add(std::string("phase_changed ") + game::fight::phase_name(p)); });
    match.round_intro.connect([this](int n, bool final) { add("round_intro " + std::to_string(n) + (final ? " final" : "")); });
    match.fight_start.connect([this] { add("fight_start"); });
    match.round_end.connect([this](Fighter* w, std::string_view cause) {
      add("round_end " + (w ? name(*w) : std::string("none")) + " " + std::string(cause));
    });
    match.match_end.connect([this](Fighter& w) { add("match_end " + name(w)); });
    // stepped is the tick's last word; counted rather than logged to keep the log readable.
    match.stepped.connect([this] { ++stepped; });
  }

  std::unique_ptr<Fighter> a_, b_;
  std::array<game::fight::InputWord, 2> prev_{};

 public:
  int stepped = 0;
};

}  // namespace fight_test
