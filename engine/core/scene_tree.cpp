/*
 * Drives a node tree one frame at a time and keeps the registry of scene factories. Input, ticks
 * and process calls walk a snapshot of the tree taken beforehand, so hooks may add, remove or free
 * nodes during the walk. Coroutines park their wake-ups here and are resumed after process. Frees
 * and scene changes requested along the way only fill a queue or pending fields, which
 * end_of_frame() empties once drawing is done.
 */
#include "engine/core/scene_tree.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace eng {

namespace {
// A function-local static is built on first use, so factories can be registered from static
// initialisers in any order.
std::map<std::string, SceneRegistry::Factory>& registry() {
  static std::map<std::string, SceneRegistry::Factory> r;
  return r;
}

// Pairs a node with its token. The token must be checked before the pointer is used, since an
// earlier hook may have destroyed the node.
struct Visit {
  Node* node;
  std::weak_ptr<TrackState> token;
};

std::vector<Visit> snapshot(const std::vector<Node*>& nodes) {
  std::vector<Visit> out;
  out.reserve(nodes.size());
  for (Node* n : nodes) out.push_back({n, n->track_token()});
  return out;
}
}  // namespace

void SceneRegistry::add(const std::string& path, Factory factory) { registry()[path] = std::move(factory); }
bool SceneRegistry::has(const std::string& path) { return registry().count(path) > 0; }
void SceneRegistry::remove(const std::string& path) { registry().erase(path); }
std::unique_ptr<Node> SceneRegistry::make(const std::string& path) {
  auto it = registry().find(path);
  if (it == registry().end()) return nullptr;
  return it->second();
}
std::vector<std::string> SceneRegistry::paths() {
  std::vector<std::string> out;
  for (auto& [k, v] : registry()) out.push_back(k);
  return out;
}

// Awaitable hooks from task.h.
void schedule_next_frame(SceneTree* tree, Waiter w) {
  if (!tree) {
    log_error("task", "a coroutine waited outside a scene tree; it will not resume");
    return;
  }
  tree->add_frame_waiter(std::move(w));
}

void schedule_after(SceneTree* tree, Waiter w, double seconds, bool real_time, bool process_always) {
  if (!tree) {
    log_error("task", "a coroutine waited outside a scene tree; it will not resume");
    return;
  }
  tree->add_timed_waiter(std::move(w), seconds, real_time, process_always);
}

RootTask::RootTask(Task<void> t, SceneTree* tree) : task_(std::move(t)), ctx_(std::make_shared<TaskContext>()) {
  ctx_->tree = tree;
  if (task_.valid()) task_.handle().promise().ctx = ctx_;
}

RootTask::~RootTask() {
  // Expire the wake-ups first, then destroy the frames.
  if (ctx_) ctx_->alive.reset();
  task_.reset();
}

// Runs the coroutine on the caller's stack up to its first suspension. An error from a task that
// ends within that run is rethrown only to read its text, and does not reach the caller.
void RootTask::begin() {
  if (!task_.valid()) return;
  task_.handle().resume();
  if (task_.done() && task_.handle().promise().error) {
    try {
      std::rethrow_exception(task_.handle().promise().error);
    } catch (const std::exception& e) {
      log_error("task", std::string("a task ended with an error: ") + e.what());
    } catch (...) {
      log_error("task", "a task ended with an unknown error");
    }
  }
}

SceneTree::SceneTree() : root_(std::make_unique<Node>("root")) {
  // An explicit mode on the root ends the INHERIT chain for nodes in the tree.
  root_->set_process_mode(Node::ProcessMode::PAUSABLE);
  root_->propagate_enter(this);
  root_->propagate_ready();
}

SceneTree::~SceneTree() {
  // Tasks and wake-ups go first, while the nodes they may refer to still exist.
  spawned_.clear();
  frame_waiters_.clear();
  timed_waiters_.clear();
  // Leave the tree in order so exit hooks still see their tree.
  if (root_) {
    while (!root_->children_.empty()) {
      auto child = root_->take_child(root_->children_.back().get());
      child.reset();
    }
  }
  current_scene_ = nullptr;
}

Node* SceneTree::add_service(std::unique_ptr<Node> service) {
  if (!service) return nullptr;
  Node* raw = service.get();
  root_->add_child(std::move(service));
  // Services stay before the current scene so they process first.
  if (current_scene_) root_->move_child(raw, static_cast<std::size_t>(current_scene_->index_in_parent()));
  return raw;
}

Node* SceneTree::service(const std::string& name) const {
  for (auto& c : root_->children())
    if (c->name() == name && c.get() != current_scene_ && !c->is_queued_for_deletion()) return c.get();
  return nullptr;
}

bool SceneTree::change_scene(const std::string& path) {
  requested_path_ = path;
  if (!SceneRegistry::has(path)) {
    log_error("scene", "scène inconnue, rien ne change : " + path);
    return false;
  }
  // The last request wins, replacing a scene that was built but not yet shown. An unknown path
  // returns earlier and leaves a pending change alone.
  pending_scene_.reset();
  pending_path_ = path;
  pending_built_ = false;
  return true;
}

void SceneTree::change_scene_to(std::unique_ptr<Node> scene, const std::string& path) {
  if (!scene) return;
  pending_scene_ = std::move(scene);
  // end_of_frame() takes a non-empty path as the sign of a pending change, so an unnamed scene
  // needs a placeholder.
  pending_path_ = path.empty() ? std::string("(built)") : path;
  pending_built_ = true;
}

void SceneTree::push_input(const InputEvent& e) { input_queue_.push_back(e); }

void SceneTree::collect(std::vector<Node*>& out) const {
  out.clear();
  std::vector<Node*> stack{root_.get()};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    out.push_back(n);
    // Pushing children in reverse makes the first one pop first, giving parent-before-child order:
    // root, A, A's children, then B.
    for (std::size_t i = n->children_.size(); i-- > 0;) stack.push_back(n->children_[i].get());
  }
}

void SceneTree::dispatch_input(InputEvent& e) {
  input_observed.emit(e);
  std::vector<Node*> nodes;
  collect(nodes);
  auto order = snapshot(nodes);
  // Walks the snapshot backwards, so later siblings and deeper nodes get the event before earlier
  // ones and their parents. Setting e.handled stops this pass and skips the stages after it.
  for (std::size_t i = order.size(); i-- > 0 && !e.handled;) {
    auto& v = order[i];
    if (!token_alive(v.token) || !v.node->is_inside_tree() || !v.node->can_process()) continue;
    v.node->input(e);
  }
  if (!e.handled && gui_input) gui_input(e);
  for (std::size_t i = order.size(); i-- > 0 && !e.handled;) {
    auto& v = order[i];
    if (!token_alive(v.token) || !v.node->is_inside_tree() || !v.node->can_process()) continue;
    v.node->unhandled_input(e);
  }
}

void SceneTree::run_tick() {
  std::vector<Node*> nodes;
  collect(nodes);
  for (auto& v : snapshot(nodes)) {
    if (!token_alive(v.token) || !v.node->is_inside_tree() || !v.node->can_process()) continue;
    v.node->physics_tick();
  }
  ++ticks_run_;
  ticked.emit();
}

void SceneTree::run_process(double delta) {
  std::vector<Node*> nodes;
  collect(nodes);
  for (auto& v : snapshot(nodes)) {
    if (!token_alive(v.token) || !v.node->is_inside_tree() || !v.node->can_process()) continue;
    v.node->process(delta);
  }
}

void SceneTree::add_frame_waiter(Waiter w) { frame_waiters_.push_back(std::move(w)); }

void SceneTree::add_timed_waiter(Waiter w, double seconds, bool real_time, bool process_always) {
  timed_waiters_.push_back({std::move(w), seconds, real_time, process_always});
}

void SceneTree::run_coroutines(double real_delta, double scaled_delta) {
  // Wake-ups registered while resuming wait for the next frame.
  std::vector<Waiter> ready = std::move(frame_waiters_);
  frame_waiters_.clear();
  std::vector<TimedWaiter> timed = std::move(timed_waiters_);
  timed_waiters_.clear();
  std::vector<Waiter> due;
  for (auto& t : timed) {
    if (!t.w.valid()) continue;
    // While the tree is paused, a timer without process_always keeps its remaining time.
    if (t.process_always || !paused_) t.remaining -= t.real_time ? real_delta : scaled_delta;
    // The tolerance absorbs rounding left by repeated subtraction, which could otherwise delay a
    // wake-up by a frame.
    if (t.remaining <= 1e-9)
      due.push_back(t.w);
    else
      timed_waiters_.push_back(t);
  }
  for (auto& w : ready)
    if (w.valid()) w.handle.resume();
  // Validity is tested again because a coroutine resumed just before may have ended the owner of
  // this one.
  for (auto& w : due)
    if (w.valid()) w.handle.resume();
}

void SceneTree::frame(double real_delta) {
  if (!(real_delta >= 0)) real_delta = 0;  // also rejects NaN
  last_real_delta_ = real_delta;
  std::int64_t real_ns = std::llround(real_delta * 1e9);
  real_ns_ += real_ns;
  frame_started.emit(real_delta);

  // Events pushed by a handler during dispatch are handled in this same frame.
  while (!input_queue_.empty()) {
    InputEvent e = input_queue_.front();
    input_queue_.pop_front();
    dispatch_input(e);
  }

  double scaled = real_delta * time_scale_;
  last_scaled_delta_ = scaled;
  // Whole nanoseconds avoid drift: 1/60 s rounds to 16666667, exactly TICK_NS, so step_frames() at
  // scale 1 gives one tick per frame.
  accumulator_ns_ += std::llround(scaled * 1e9);
  int ticks = 0;
  while (accumulator_ns_ >= TICK_NS && ticks < max_ticks_per_frame_) {
    accumulator_ns_ -= TICK_NS;
    ++ticks;
    // A held tick still uses up its time and counts towards the limit, so no backlog builds up
    // while the gate is closed.
    if (tick_gate && !tick_gate()) continue;
    run_tick();
  }
  // At the default limit of 8, a 0.21 s frame starting from an empty accumulator runs 8 ticks,
  // drops 4 and carries over 9999996 ns.
  if (accumulator_ns_ >= TICK_NS) accumulator_ns_ = accumulator_ns_ % TICK_NS;  // a stall: drop the excess

  run_process(scaled);
  run_coroutines(real_delta, scaled);

  draw_frame.emit();
  ++frames_drawn_;
  frame_ended.emit();
  end_of_frame();
}

void SceneTree::step_frames(int n) {
  for (int i = 0; i < n; ++i) frame(1.0 / 60.0);
}

void SceneTree::end_of_frame() {
  // Frees first; nodes freed by exit hooks are handled in the same pass.
  while (!delete_queue_.empty()) {
    // The batch is moved out because leaving nodes erase themselves from delete_queue_, and exit
    // hooks may queue more, which the outer loop picks up.
    std::vector<Node*> batch = std::move(delete_queue_);
    delete_queue_.clear();
    auto order = snapshot(batch);
    for (auto& v : order) {
      if (v.token.expired()) continue;  // already destroyed with an ancestor
      Node* n = v.node;
      if (n == root_.get()) continue;
      if (Node* p = n->parent()) {
        auto owned = p->take_child(n);
        owned.reset();
      }
    }
  }
  std::erase_if(spawned_, [](const std::unique_ptr<RootTask>& t) { return t->done(); });

  if (!pending_path_.empty()) {
    std::unique_ptr<Node> next = pending_built_ ? std::move(pending_scene_) : SceneRegistry::make(pending_path_);
    std::string path = pending_path_;
    // Cleared before the old scene leaves, so a change requested by its exit hooks survives until
    // the next frame's end.
    pending_path_.clear();
    pending_built_ = false;
    if (current_scene_) {
      Node* old = current_scene_;
      current_scene_ = nullptr;
      auto owned = root_->take_child(old);
      owned.reset();
    }
    // Leaving a scene during a slow motion must not slow the next one.
    time_scale_ = 1.0;
    ++scene_changes_;
    if (next) {
      Node* raw = next.get();
      if (raw->name().empty()) raw->set_name("scene");
      current_path_ = path;
      // Set before add_child() so that the scene's enter and ready hooks already see it as
      // current.
      current_scene_ = raw;
      root_->add_child(std::move(next));
    }
  }
}

// Returns a copy, so callers may change group membership while looping over it.
std::vector<Node*> SceneTree::group_nodes(const std::string& group) const {
  auto it = groups_.find(group);
  if (it == groups_.end()) return {};
  std::vector<Node*> out;
  for (Node* n : it->second)
    if (!n->is_queued_for_deletion()) out.push_back(n);
  return out;
}

std::size_t SceneTree::group_count(const std::string& group) const { return group_nodes(group).size(); }

void SceneTree::spawn(Task<void> task) {
  if (!task.valid()) return;
  auto root = std::make_unique<RootTask>(std::move(task), this);
  RootTask* raw = root.get();
  // Owned by the tree until end_of_frame() finds the task done and removes it.
  spawned_.push_back(std::move(root));
  raw->begin();
}

void SceneTree::group_add(const std::string& g, Node* n) {
  auto& v = groups_[g];
  if (std::find(v.begin(), v.end(), n) == v.end()) v.push_back(n);
}

void SceneTree::group_remove(const std::string& g, Node* n) {
  auto it = groups_.find(g);
  if (it == groups_.end()) return;
  std::erase(it->second, n);
}

void SceneTree::queue_delete(Node* n) { delete_queue_.push_back(n); }

void SceneTree::node_left(Node* n) {
  // Covers a scene detached by other means than a scene change, which would otherwise leave a
  // stale pointer.
  if (n == current_scene_) current_scene_ = nullptr;
  std::erase(delete_queue_, n);
  // A node that leaves while queued still has to go: its new owner is the caller.
}

}  // namespace eng
