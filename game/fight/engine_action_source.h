#pragma once
// The player actions of the engine's input map as a fighter's input source sees them.
#include "engine/input/input.h"
#include "game/fight/action_source.h"

namespace game::fight {

class EngineActionSource : public ActionSource {
 public:
  // The input map read; it must outlive the source.
  explicit EngineActionSource(eng::Input& input) : input_(&input) {}

  ConsumerId new_consumer() override {
    eng::Input* in = get();
    return in ? in->new_consumer() : 0;
  }
  void drop_consumer(ConsumerId consumer) override {
    if (eng::Input* in = get()) in->drop_consumer(consumer);
  }
  bool exists(std::string_view action) const override {
    eng::Input* in = get();
    return in && in->exists(action);
  }
  bool is_held(std::string_view action) const override {
    eng::Input* in = get();
    return in && in->is_action_pressed(action);
  }
  int presses_since(std::string_view action, ConsumerId consumer) override {
    eng::Input* in = get();
    return in ? in->presses_since(action, consumer) : 0;
  }

 private:
  eng::Input* get() const { return input_; }
  eng::Input* input_;
};

}  // namespace game::fight
