#include "game/fight/sim/trial_runner.h"

#include "game/fight/sim/ai_input.h"
#include "game/fight/sim/training_rules.h"

namespace game::fight {

void TrialRunner::setup(FightMatch& fight, Fighter& p1, Fighter& dummy, int stage_width) {
  fight_ = &fight;
  p1_ = &p1;
  dummy_ = &dummy;
  stage_width_ = stage_width;
}

const combo_trials::Trial* TrialRunner::current() const {
  if (trial < 0 || trial >= combo_trials::trial_count()) return nullptr;
  return &combo_trials::TRIALS[static_cast<std::size_t>(trial)];
}

void TrialRunner::start_trial(int i) {
  if (i < 0 || i >= combo_trials::trial_count()) return;
  stop_demo();
  trial = i;
  if (reset_choices) reset_choices();
  restart_trial();
}

void TrialRunner::restart_trial() {
  const combo_trials::Trial* t = current();
  if (!t || !fight_ || !p1_) return;
  // Player 1 on the left, the dummy on the right, around the stage's centre.
  const int gap = t->gap;
  const int c = stage_width_ / 2;
  fight_->reset_positions({c - gap / 2, c + gap - gap / 2});
  // A full meter, and no motion begun before carries over.
  p1_->meter = p1_->content().max_meter;
  p1_->_dir_history = {};
  p1_->_dir_count = 0;
  // The trial starts from its first step with nothing said yet.
  trial_step = 0;
  trial_done = false;
  trial_msg.clear();
  if (clear_combo) clear_combo();
}

void TrialRunner::exit_trial() {
  stop_demo();
  trial = -1;
  trial_step = 0;
  trial_done = false;
  trial_msg.clear();
}

void TrialRunner::next_trial() {
  if (trial < 0 || demo_running()) return;
  start_trial((trial + 1) % combo_trials::trial_count());
}

void TrialRunner::set_demo_source(bool on) {
  if (demo_driving_ == on) return;
  demo_driving_ = on;
  if (use_demo_input) use_demo_input(on);
}

void TrialRunner::start_demo() {
  if (!current() || !p1_) return;
  restart_trial();
  if (!demo_) demo_ = std::make_unique<DemoInput>();
  set_demo_source(true);
  demo_->queue.clear();
  queue_step(0, false);
  demo_end_ = tick_ + DEMO_TICKS;
  trial_msg = MSG_DEMO;
}

void TrialRunner::stop_demo() {
  if (demo_running()) set_demo_source(false);
  demo_end_ = -1;
}

InputWord TrialRunner::demo_word() {
  if (!demo_running() || !p1_) return 0;
  if (fight_ && !polled_next_tick(*fight_, p1_->side())) return 0;
  return demo_->poll(*p1_);
}

void TrialRunner::queue_step(int index, bool after_jump) {
  const combo_trials::Trial* t = current();
  if (!t || !demo_ || index < 0 || index >= static_cast<int>(t->steps.size())) return;
  demo_->push(combo_trials::demo_frames(p1_->content(), t->steps[static_cast<std::size_t>(index)], *t, after_jump));
}

void TrialRunner::on_hit_landed(const Fighter& defender, const AttackData& data, Outcome outcome) {
  if (&defender == dummy_ && outcome == Outcome::HIT) trial_hit(data);
}

void TrialRunner::trial_hit(const AttackData& data) {
  const combo_trials::Trial* t = current();
  if (!t || trial_done) return;
  // A projectile carries the special that fired it.
  const std::string key = combo_trials::key_of(data);
  const int n = static_cast<int>(t->steps.size());
  // The expected step lands: the trial moves on, and is done after its last.
  if (trial_step < n && key == t->steps[static_cast<std::size_t>(trial_step)]) {
    ++trial_step;
    if (trial_step == n) {
      trial_done = true;
      trial_msg = MSG_DONE;
      if (demo_running()) {
        demo_end_ = tick_ + SUCCESS_TICKS;
      } else {
        completed.insert(std::string(t->name));
        if (save) save(completed);
      }
    } else if (demo_running()) {
      const AttackData* matched = combo_trials::move(p1_->content(), t->steps[static_cast<std::size_t>(trial_step - 1)]);
      queue_step(trial_step, matched && matched->aerial);
    }
    return;
  }
  // The combo starts over from this hit.
  trial_step = key == t->steps.front() ? 1 : 0;
}

void TrialRunner::trial_tick(int tick) {
  tick_ = tick;
  if (!current() || !dummy_) return;
  // The combo holds only while the dummy cannot act.
  if (!trial_done && trial_step > 0 && can_act(*dummy_)) {
    trial_step = 0;
    trial_msg = MSG_BROKEN;
    if (demo_running()) demo_end_ = tick_ + BROKEN_TICKS;
  }
  // A demo ends at its set tick, and the trial starts again for the player.
  if (demo_end_ >= 0 && tick_ >= demo_end_) {
    const bool was_running = demo_running();
    stop_demo();
    if (was_running) restart_trial();
  }
}

}  // namespace game::fight
