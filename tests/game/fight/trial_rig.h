#pragma once
// A training fight for the combo trials: the real referee in training with two real first
// fighters on the training room's bounds, the scripted ultimates installed, the dummy holding
// nothing, and the trial runner wired to the referee as the training overlay wires it. Player 1
// plays the demonstration's words while it runs, else scripted words (fight_rig.h notation).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/fight/sim/cinematic_super.h"
#include "game/fight/sim/fight_match.h"
#include "game/fight/sim/trial_runner.h"
#include "tests/game/fight/fight_rig.h"
#include "leg_res_dir.h"

namespace fight_test {

class TrialRig {
 public:
  // The training room's bounds, from its generated stage file.
  struct Room {
    int width = 0;
    int wall_margin = 0;
  };
  static const Room& room() {
    static const Room r = [] {
      std::ifstream in(std::string(LEG_DEFAULT_RES_DIR) + "/scenes/stage_dojo.json");
      nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
      Room out;
      if (j.is_object()) out = {j.value("width", 0), j.value("wall_margin", 120)};
      return out;
    }();
    return r;
  }

  TrialRig() {
    const Room& r = room();
    EXPECT_GT(r.width, 0) << "the training room's stage file";
    a_ = std::make_unique<Fighter>(content_for("korbelam"), 0, r.width / 2 - 300, 950);
    b_ = std::make_unique<Fighter>(content_for("korbelam"), 1, r.width / 2 + 300, 950);
    for (Fighter* f : {a_.get(), b_.get()}) {
      f->stage_min_x = r.wall_margin;
      f->stage_max_x = r.width - r.wall_margin;
    }
    match.start_x = {r.width / 2 - 300, r.width / 2 + 300};
    match.setup(*a_, b_.get());
    install_cinematics(match);
    match.training = true;
    apply_choices();
    runner.reset_choices = [this] {
      ++choices_reset;
      apply_choices();
    };
    runner.clear_combo = [this] { ++combo_cleared; };
    runner.save = [this](const std::set<std::string>& done) { saves.push_back(done); };
    runner.use_demo_input = [this](bool on) { sources.push_back(on); };
    match.hit_landed.connect([this](Fighter& d, const game::AttackData& data, Outcome o) {
      hits.push_back((&d == b_.get() ? "dummy " : "p1 ") + data.path + (o == Outcome::HIT ? " HIT" : " other"));
      runner.on_hit_landed(d, data, o);
    });
    match.stepped.connect([this] { runner.trial_tick(++ticks); });
    runner.setup(match, *a_, *b_, r.width);
    match.new_match();
    for (int i = 0; i < 10 && match.phase() != game::fight::Phase::FIGHT; ++i) step();
  }

  // The training choices the runner forces: health refilled and the meter always full.
  void apply_choices() {
    for (Fighter* f : {a_.get(), b_.get()}) {
      f->training = true;
      f->refill_health = true;
      f->refill_meter = true;
      f->show_boxes = false;
    }
  }

  // One referee tick; player 1 plays the demonstration while it runs, else `in1`.
  void step(const std::string& in1 = "5") {
    InputWord w1 = runner.demo_running() ? runner.demo_word() : word_for(in1, a_->facing, prev_);
    prev_ = w1;
    words.push_back(w1);
    match.physics_tick(w1, 0);
  }
  void hold(int n, const std::string& in1 = "5") {
    for (int i = 0; i < n; ++i) step(in1);
  }
  void run(const std::vector<std::string>& script) {
    for (const auto& s : script) step(s);
  }
  // Steps until the trial is done, at most `limit` ticks; the ticks it took, -1 when never.
  int until_done(int limit) {
    for (int i = 0; i < limit; ++i) {
      if (runner.trial_done) return i;
      step();
    }
    return runner.trial_done ? limit : -1;
  }

  Fighter& p1() { return *a_; }
  Fighter& dummy() { return *b_; }

  game::fight::FightMatch match;
  game::fight::TrialRunner runner;
  int ticks = 0;
  int choices_reset = 0;
  int combo_cleared = 0;
  std::vector<std::set<std::string>> saves;
  std::vector<bool> sources;
  std::vector<std::string> hits;
  std::vector<InputWord> words;

 private:
  std::unique_ptr<Fighter> a_, b_;
  InputWord prev_ = 0;
};

}  // namespace fight_test
