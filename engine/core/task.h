#pragma once
// Coroutines for long operations written as straight-line code: requests, downloads, waits
// and fades. A task is started on behalf of a node (Node::start) and dies with it: a
// suspended task whose owner is freed is destroyed, never resumed.
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/signal.h"

namespace eng {

class SceneTree;

// Shared by every coroutine of one root task: the tree that schedules it and the token
// that expires when the root is destroyed.
struct TaskContext {
  SceneTree* tree = nullptr;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

struct PromiseBase {
  std::shared_ptr<TaskContext> ctx;
  std::coroutine_handle<> continuation;
  std::exception_ptr error;
  bool finished = false;
};

namespace detail {
struct FinalAwaiter {
  bool await_ready() noexcept { return false; }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
    h.promise().finished = true;
    if (h.promise().continuation) return h.promise().continuation;
    return std::noop_coroutine();
  }
  void await_resume() noexcept {}
};
}  // namespace detail

template <class T = void>
class Task;

template <class T>
struct TaskPromise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  detail::FinalAwaiter final_suspend() noexcept { return {}; }
  template <class U>
  void return_value(U&& v) { value.emplace(std::forward<U>(v)); }
  void unhandled_exception() { error = std::current_exception(); }
};

template <>
struct TaskPromise<void> : PromiseBase {
  Task<void> get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  detail::FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }
};

template <class T>
class Task {
 public:
  using promise_type = TaskPromise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  bool valid() const { return bool(h_); }
  bool done() const { return !h_ || h_.promise().finished; }
  Handle handle() const { return h_; }

  // Awaiting a task runs it inside the awaiting task's context.
  bool await_ready() const noexcept { return !h_ || h_.promise().finished; }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    h_.promise().ctx = parent.promise().ctx;
    h_.promise().continuation = parent;
    return h_;
  }
  T await_resume() {
    if (h_.promise().error) std::rethrow_exception(h_.promise().error);
    if constexpr (!std::is_void_v<T>) return std::move(*h_.promise().value);
  }

  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }

 private:
  Handle h_;
};

template <class T>
Task<T> TaskPromise<T>::get_return_object() {
  return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() {
  return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

// A started top-level task. Destroying it destroys the coroutine frames and expires the
// context, so pending wake-ups are dropped.
class RootTask {
 public:
  RootTask(Task<void> t, SceneTree* tree);
  RootTask(RootTask&&) noexcept = default;
  RootTask& operator=(RootTask&&) noexcept = default;
  ~RootTask();
  void begin();
  bool done() const { return task_.done(); }
  // Drops every pending wake-up; the frames stay until the root is destroyed.
  void cancel() {
    if (ctx_) ctx_->alive.reset();
  }

 private:
  Task<void> task_;
  std::shared_ptr<TaskContext> ctx_;
};

// The scheduler's view of a suspended coroutine: resumed only while its root lives.
struct Waiter {
  std::coroutine_handle<> handle;
  std::weak_ptr<bool> alive;
  bool valid() const { return !alive.expired() && handle; }
};

template <class P>
Waiter make_waiter(std::coroutine_handle<P> h) {
  return Waiter{h, h.promise().ctx ? std::weak_ptr<bool>(h.promise().ctx->alive) : std::weak_ptr<bool>{}};
}

template <class P>
SceneTree* tree_of(std::coroutine_handle<P> h) {
  return h.promise().ctx ? h.promise().ctx->tree : nullptr;
}

// Schedules a waiter on the tree (defined in scene_tree.cpp).
void schedule_next_frame(SceneTree* tree, Waiter w);
void schedule_after(SceneTree* tree, Waiter w, double seconds, bool real_time, bool process_always);

struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    schedule_next_frame(tree_of(h), make_waiter(h));
  }
  void await_resume() const noexcept {}
};

// Resumes at the coroutine stage of the next frame.
inline NextFrameAwaiter next_frame() { return {}; }

struct SecondsAwaiter {
  double seconds;
  bool real_time;
  bool process_always;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    schedule_after(tree_of(h), make_waiter(h), seconds, real_time, process_always);
  }
  void await_resume() const noexcept {}
};

// Waits on scaled time by default; real_time ignores the time scale. process_always keeps
// counting while the game is paused.
inline SecondsAwaiter wait_seconds(double seconds, bool real_time = false, bool process_always = true) {
  return {seconds, real_time, process_always};
}

// Waits for the next emission of a signal; returns its arguments as a tuple. A task destroyed
// while it waits disconnects at once, so a signal that outlives it keeps no dead slot.
template <class... Args>
class SignalAwaiter {
 public:
  using Result = std::tuple<std::decay_t<Args>...>;

  explicit SignalAwaiter(Signal<Args...>& signal) : signal_(&signal), signal_alive_(signal.lifetime()) {}
  SignalAwaiter(const SignalAwaiter&) = delete;
  SignalAwaiter& operator=(const SignalAwaiter&) = delete;
  ~SignalAwaiter() {
    if (state_->connection && !signal_alive_.expired()) signal_->disconnect(state_->connection);
  }

  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    Waiter w = make_waiter(h);
    // Shared with the slot: the awaiter lives in the coroutine frame, which may be gone when the
    // signal fires.
    auto state = state_;
    Signal<Args...>* sig = signal_;
    state_->connection = sig->connect([w, sig, state](Args... args) {
      sig->disconnect(state->connection);
      state->connection = 0;
      if (!w.valid()) return;
      state->result.emplace(args...);
      w.handle.resume();
    });
  }
  Result await_resume() { return std::move(*state_->result); }

 private:
  struct State {
    Connection connection = 0;
    std::optional<Result> result;
  };
  Signal<Args...>* signal_;
  std::weak_ptr<bool> signal_alive_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

template <class... Args>
SignalAwaiter<Args...> wait_signal(Signal<Args...>& sig) {
  return SignalAwaiter<Args...>(sig);
}

// The result of an outside operation (HTTP reply, socket message...). The producer calls
// set(); awaiting coroutines resume at the next coroutine stage of the loop.
template <class T>
class Completion {
 public:
  Completion() : state_(std::make_shared<State>()) {}

  void set(T value) const {
    if (state_->value) return;
    state_->value.emplace(std::move(value));
    auto waiters = std::move(state_->waiters);
    state_->waiters.clear();
    for (auto& [tree, w] : waiters) schedule_next_frame(tree, w);
  }
  bool ready() const { return state_->value.has_value(); }
  const T& value() const { return *state_->value; }

  struct State {
    std::optional<T> value;
    std::vector<std::pair<SceneTree*, Waiter>> waiters;
  };

  struct Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return state->value.has_value(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
      state->waiters.emplace_back(tree_of(h), make_waiter(h));
    }
    T await_resume() { return *state->value; }
  };
  Awaiter operator co_await() const { return Awaiter{state_}; }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace eng
