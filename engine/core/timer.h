#pragma once
#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace eng {

// Counts down in scaled time (or real time) and emits `timeout`. Runs while paused only
// when its process mode says so.
class Timer : public Node {
 public:
  explicit Timer(double wait = 1.0, bool once = true, std::string name = "Timer")
      : Node(std::move(name)), wait_time(wait), one_shot(once) {}

  double wait_time;
  bool one_shot;
  bool autostart = false;
  bool real_time = false;  // ignore the time scale

  Signal<> timeout;

  void start(double time = -1);
  void stop() { left_ = 0; running_ = false; }
  bool is_stopped() const { return !running_; }
  double time_left() const { return running_ ? left_ : 0; }

  void ready() override;
  void process(double delta) override;

 private:
  double left_ = 0;
  bool running_ = false;
};

}  // namespace eng
