#pragma once
// The scene tree and its frame loop. One frame: input dispatch, fixed 60 Hz ticks from an
// accumulator of scaled time, per-frame process, coroutine wake-ups, drawing, then deferred
// frees and the scene change. The loop never reads a clock itself: the caller passes the
// elapsed real time, so tests step exact frames.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace eng {

// Scenes are classes registered under their resource path ("scenes/main").
class SceneRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Node>()>;
  static void add(const std::string& path, Factory factory);
  static bool has(const std::string& path);
  static void remove(const std::string& path);
  static std::unique_ptr<Node> make(const std::string& path);
  static std::vector<std::string> paths();
};

class SceneTree {
 public:
  static constexpr int TICKS_PER_SECOND = 60;
  static constexpr std::int64_t TICK_NS = 16666667;  // 1/60 s, rounded up

  SceneTree();
  ~SceneTree();
  SceneTree(const SceneTree&) = delete;
  SceneTree& operator=(const SceneTree&) = delete;

  Node* root() const { return root_.get(); }

  // Services are named children of the root that outlive scene changes.
  Node* add_service(std::unique_ptr<Node> service);
  Node* service(const std::string& name) const;
  template <class T>
  T* service(const std::string& name) const {
    return dynamic_cast<T*>(service(name));
  }

  Node* current_scene() const { return current_scene_; }
  // Counts the scene changes made (a new scene may live where the old one did).
  std::uint64_t scene_changes() const { return scene_changes_; }
  const std::string& current_scene_path() const { return current_path_; }
  // Deferred to the end of the frame. False (and a log line) for an unknown path.
  bool change_scene(const std::string& path);
  // Same, with a scene already built (background loading).
  void change_scene_to(std::unique_ptr<Node> scene, const std::string& path = {});
  bool has_pending_scene_change() const { return pending_scene_ != nullptr || !pending_path_.empty(); }
  // The path of the last change_scene call, also one that is not registered (yet).
  const std::string& requested_scene_path() const { return requested_path_; }

  bool is_paused() const { return paused_; }
  void set_paused(bool p) { paused_ = p; }
  double time_scale() const { return time_scale_; }
  void set_time_scale(double s) { time_scale_ = s < 0 ? 0 : s; }

  // Monotonic real time since the tree started, unaffected by the time scale.
  std::int64_t ticks_msec() const { return real_ns_ / 1000000; }
  double real_seconds() const { return static_cast<double>(real_ns_) * 1e-9; }
  std::uint64_t frames_drawn() const { return frames_drawn_; }
  std::uint64_t ticks_run() const { return ticks_run_; }
  double last_real_delta() const { return last_real_delta_; }
  double last_scaled_delta() const { return last_scaled_delta_; }

  // At most this many fixed ticks per frame; the rest of a long stall is dropped.
  void set_max_ticks_per_frame(int n) { max_ticks_per_frame_ = n < 1 ? 1 : n; }
  int max_ticks_per_frame() const { return max_ticks_per_frame_; }
  // Asked before each fixed tick; false holds the tick (nothing is stepped).
  std::function<bool()> tick_gate;

  // Input: events queued for the next frame's dispatch, or dispatched at once.
  void push_input(const InputEvent& e);
  void dispatch_input(InputEvent& e);
  // Sees every event before dispatch without consuming it.
  Signal<InputEvent&> input_observed;
  // The GUI stage between node input() and unhandled_input(); set by the GUI layer.
  std::function<void(InputEvent&)> gui_input;

  // Runs one frame of the given real duration in seconds.
  void frame(double real_delta);
  // Runs n frames of 1/60 s.
  void step_frames(int n);

  // Hooks of the frame for the platform layers.
  Signal<double> frame_started;  // real delta
  Signal<> ticked;               // after each fixed tick
  Signal<> draw_frame;
  Signal<> frame_ended;

  // Groups.
  std::vector<Node*> group_nodes(const std::string& group) const;
  std::size_t group_count(const std::string& group) const;

  // Fire-and-forget tasks owned by the tree itself.
  void spawn(Task<void> task);

  // Whether the process should end (set by quit()).
  void quit(int code = 0) {
    quit_requested_ = true;
    exit_code_ = code;
  }
  bool quit_requested() const { return quit_requested_; }
  int exit_code() const { return exit_code_; }

  // Internal, called by nodes and awaitables.
  void group_add(const std::string& g, Node* n);
  void group_remove(const std::string& g, Node* n);
  void queue_delete(Node* n);
  void node_left(Node* n);
  void add_frame_waiter(Waiter w);
  void add_timed_waiter(Waiter w, double seconds, bool real_time, bool process_always);

 private:
  struct TimedWaiter {
    Waiter w;
    double remaining;
    bool real_time;
    bool process_always;
  };

  void collect(std::vector<Node*>& out) const;
  void run_tick();
  void run_process(double delta);
  void run_coroutines(double real_delta, double scaled_delta);
  void end_of_frame();

  std::unique_ptr<Node> root_;
  Node* current_scene_ = nullptr;
  std::string current_path_;
  std::unique_ptr<Node> pending_scene_;
  std::string pending_path_;
  std::string requested_path_;
  bool pending_built_ = false;

  bool paused_ = false;
  double time_scale_ = 1.0;
  std::int64_t real_ns_ = 0;
  std::int64_t accumulator_ns_ = 0;
  double last_real_delta_ = 0;
  double last_scaled_delta_ = 0;
  int max_ticks_per_frame_ = 8;
  std::uint64_t frames_drawn_ = 0;
  std::uint64_t scene_changes_ = 0;
  std::uint64_t ticks_run_ = 0;
  bool quit_requested_ = false;
  int exit_code_ = 0;

  std::deque<InputEvent> input_queue_;
  std::vector<Node*> delete_queue_;
  std::unordered_map<std::string, std::vector<Node*>> groups_;
  std::vector<Waiter> frame_waiters_;
  std::vector<TimedWaiter> timed_waiters_;
  std::vector<std::unique_ptr<RootTask>> spawned_;
};

}  // namespace eng
