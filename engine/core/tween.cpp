/*
 * Plays a queue of steps built by chained calls: value, interval and callback append a step, and
 * parallel makes the next one join the group before it. Each process call advances the current
 * group by one delta, feeds eased values to its setters and moves on once the whole group is done.
 * After the last group, finish emits the signal, runs on_finished and may queue the node for
 * freeing.
 */
#include "engine/core/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"

namespace eng {

double ease(Ease e, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (e) {
    case Ease::LINEAR: return t;
    case Ease::SMOOTHSTEP: return t * t * (3 - 2 * t);
    case Ease::OUT_QUAD: return 1 - (1 - t) * (1 - t);
    case Ease::IN_QUAD: return t * t;
    case Ease::OUT_CUBIC: return 1 - std::pow(1 - t, 3);
    // Goes past the target before settling: t = 0.5 gives about 1.088, so a setter can receive
    // values beyond `to`.
    case Ease::OUT_BACK: {
      const double c1 = 1.70158, c3 = c1 + 1;
      return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
    }
  }
  return t;
}

Tween& Tween::value(Setter setter, double from, double to, double duration, Ease e) {
  Step s;
  s.setter = std::move(setter);
  s.from = from;
  s.to = to;
  s.duration = duration;
  s.e = e;
  s.with_previous = next_parallel_;
  next_parallel_ = false;
  steps_.push_back(std::move(s));
  return *this;
}

Tween& Tween::interval(double duration) {
  Step s;
  s.duration = duration;
  s.with_previous = next_parallel_;
  next_parallel_ = false;
  steps_.push_back(std::move(s));
  return *this;
}

Tween& Tween::callback(std::function<void()> fn) {
  Step s;
  s.fn = std::move(fn);
  s.with_previous = next_parallel_;
  next_parallel_ = false;
  steps_.push_back(std::move(s));
  return *this;
}

Tween& Tween::parallel() {
  next_parallel_ = true;
  return *this;
}

void Tween::kill() {
  if (killed_ || finished_) return;
  killed_ = true;
  if (free_when_done_) queue_free();
}

void Tween::finish() {
  finished_ = true;
  finished.emit();
  if (on_finished) on_finished();
  if (free_when_done_) queue_free();
}

void Tween::process(double delta) {
  if (killed_ || finished_) return;
  double d = real_time_ && tree() ? tree()->last_real_delta() : delta;
  while (current_ < steps_.size()) {
    // The group: the current step and the ones that run with it.
    std::size_t end = current_ + 1;
    while (end < steps_.size() && steps_[end].with_previous) ++end;
    bool all_done = true;
    for (std::size_t i = current_; i < end; ++i) {
      Step& s = steps_[i];
      if (s.done) continue;
      s.elapsed += d;
      // A step without duration, such as a callback, is complete on its first pass. When elapsed
      // overshoots, ease clamps t, so the last value set is the one for t = 1.
      double t = s.duration > 0 ? s.elapsed / s.duration : 1.0;
      if (s.setter) s.setter(s.from + (s.to - s.from) * ease(s.e, t));
      if (t >= 1.0) {
        s.done = true;
        if (s.fn) s.fn();
        if (killed_) return;
      } else {
        all_done = false;
      }
    }
    if (!all_done) return;
    // Time left over from this group is not carried into the next one.
    current_ = end;
    // With d at 0, callbacks that follow still run in this call, while a group led by a timed step
    // waits for the next one.
    d = 0;
    if (current_ < steps_.size() && steps_[current_].duration > 0) return;
  }
  finish();
}

}  // namespace eng
