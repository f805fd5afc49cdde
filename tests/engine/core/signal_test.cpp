/*
 * Checks what a Signal does when listeners connect, disconnect, emit again, die or delete the
 * emitter during its life.
 */
#include <gtest/gtest.h>

#include "engine/core/signal.h"

using namespace eng;

TEST(SignalTest, ConnectionOrderAndReentrancy) {
  Signal<int> sig;
  std::vector<std::string> calls;
  // Declared ahead so that the first listener can capture it by reference; the real id is assigned
  // only after that listener is connected.
  Connection second = 0;
  sig.connect([&](int v) {
    calls.push_back("a" + std::to_string(v));
    sig.disconnect(second);  // a later listener leaves during the emission
    sig.connect([&](int w) { calls.push_back("late" + std::to_string(w)); });
    if (v == 1) sig.emit(2);  // nested emission
  });
  second = sig.connect([&](int v) { calls.push_back("b" + std::to_string(v)); });
  sig.emit(1);
  // Connections made during an emission wait for the next one: emit(2) reaches the listener added
  // under emit(1), giving "late2", but not the one it adds itself, and "late1" never appears.
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "late2"}));
}

TEST(SignalTest, ListenerDeathAndOnce) {
  Signal<> sig;
  int calls = 0, once = 0;
  {
    Trackable listener;
    sig.connect(&listener, [&] { ++calls; });
    sig.emit();
  }
  sig.emit();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sig.connection_count(), 0u);
  sig.connect_once([&] { ++once; });
  sig.emit();
  sig.emit();
  EXPECT_EQ(once, 1);
}

TEST(SignalTest, ListenerMayDestroyTheEmitter) {
  struct Owner {
    Signal<> sig;
  };
  auto* owner = new Owner;
  int later = 0;
  {
    Trackable gone;
    owner->sig.connect(&gone, [] {});  // leaves a dead slot to prune after the walk
  }
  owner->sig.connect([&] { delete owner; });
  owner->sig.connect([&] { ++later; });
  owner->sig.emit();
  EXPECT_EQ(later, 0) << "once its signal is gone the emission stops (and touches nothing of it)";
}
