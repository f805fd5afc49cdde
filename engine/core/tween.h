#pragma once
// A sequence of eased steps driven by per-frame updates: values through setters, waits and
// callbacks. Killing it stops it where it stands.
#include <functional>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace eng {

enum class Ease { LINEAR, SMOOTHSTEP, OUT_QUAD, IN_QUAD, OUT_CUBIC, OUT_BACK };

double ease(Ease e, double t);

class Tween : public Node {
 public:
  explicit Tween(std::string name = "Tween") : Node(std::move(name)) {}

  using Setter = std::function<void(double)>;

  // Steps run one after another; parallel() makes the next step run with the previous one.
  Tween& value(Setter setter, double from, double to, double duration, Ease e = Ease::LINEAR);
  Tween& interval(double duration);
  Tween& callback(std::function<void()> fn);
  Tween& parallel();
  Tween& set_real_time(bool real) {
    real_time_ = real;
    return *this;
  }
  // Frees the tween node once it finishes or is killed (default on).
  Tween& set_free_when_done(bool f) {
    free_when_done_ = f;
    return *this;
  }

  void kill();
  bool is_running() const { return !killed_ && !finished_; }

  Signal<> finished;
  std::function<void()> on_finished;

  void process(double delta) override;

 private:
  struct Step {
    Setter setter;
    std::function<void()> fn;
    double from = 0, to = 0, duration = 0;
    Ease e = Ease::LINEAR;
    bool with_previous = false;
    double elapsed = 0;
    bool done = false;
  };
  std::vector<Step> steps_;
  std::size_t current_ = 0;
  bool next_parallel_ = false;
  bool real_time_ = false;
  bool killed_ = false;
  bool finished_ = false;
  bool free_when_done_ = true;

  void finish();
};

}  // namespace eng
