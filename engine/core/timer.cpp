/*
 * Counts the remaining time down on each process call and emits timeout when it runs out, then
 * stops or starts another period.
 */
#include "engine/core/timer.h"

#include "engine/core/scene_tree.h"

namespace eng {

void Timer::start(double time) {
  if (time > 0) wait_time = time;
  left_ = wait_time;
  running_ = true;
}

void Timer::ready() {
  if (autostart) start();
}

void Timer::process(double delta) {
  if (!running_) return;
  double d = real_time && tree() ? tree()->last_real_delta() : delta;
  left_ -= d;
  if (left_ > 1e-9) return;
  if (one_shot) {
    running_ = false;
    left_ = 0;
  } else {
    left_ += wait_time;
    // A delta longer than the whole period still emits once, then a full wait begins.
    if (left_ <= 0) left_ = wait_time;
  }
  timeout.emit();
}

}  // namespace eng
