#pragma once
// The scene-tree node: owns its children, has a name, groups and a process mode, and gets
// the tree's hooks. Freeing is deferred to the end of the frame; from queue_free() on the
// node receives no hook, signal or input.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/task.h"
#include "engine/core/trackable.h"

namespace eng {

class SceneTree;

class Node : public Trackable {
 public:
  enum class ProcessMode { INHERIT, PAUSABLE, WHEN_PAUSED, ALWAYS, DISABLED };

  explicit Node(std::string name = {});
  ~Node() override;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  Node* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  std::size_t child_count() const { return children_.size(); }
  Node* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  int index_in_parent() const;

  template <class T, class... A>
  T* add(A&&... args) {
    auto p = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = p.get();
    add_child(std::move(p));
    return raw;
  }
  Node* add_child(std::unique_ptr<Node> child);
  // Detaches a child (leaving the tree if inside it) and hands it back.
  std::unique_ptr<Node> take_child(Node* child);
  void move_child(Node* child, std::size_t to_index);

  // "A/B/C" relative to this node; ".." goes up. nullptr when absent.
  Node* find(std::string_view path) const;
  template <class T>
  T* find_as(std::string_view path) const {
    return dynamic_cast<T*>(find(path));
  }
  bool is_ancestor_of(const Node* other) const;

  void add_to_group(const std::string& group);
  void remove_from_group(const std::string& group);
  bool is_in_group(const std::string& group) const;
  const std::vector<std::string>& groups() const { return groups_; }

  void set_process_mode(ProcessMode m) { process_mode_ = m; }
  ProcessMode process_mode() const { return process_mode_; }
  // Whether the hooks run now, given the pause state and inherited modes.
  bool can_process() const;

  void queue_free();
  bool is_queued_for_deletion() const { return queued_; }

  bool is_inside_tree() const { return tree_ != nullptr; }
  SceneTree* tree() const { return tree_; }
  bool is_ready() const { return ready_done_; }

  // Runs a coroutine owned by this node; it never resumes after the node is freed.
  void start(Task<void> task);
  std::size_t running_tasks() const;

  // Hooks.
  virtual void enter_tree() {}
  virtual void ready() {}
  virtual void exit_tree() {}
  virtual void process(double /*delta*/) {}
  virtual void physics_tick() {}
  virtual void input(InputEvent& /*event*/) {}
  virtual void unhandled_input(InputEvent& /*event*/) {}

 private:
  friend class SceneTree;
  void propagate_enter(SceneTree* tree);
  void propagate_ready();
  void propagate_exit();
  void reap_tasks();

  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  SceneTree* tree_ = nullptr;
  ProcessMode process_mode_ = ProcessMode::INHERIT;
  bool queued_ = false;
  bool ready_done_ = false;
  std::vector<std::string> groups_;
  std::vector<std::unique_ptr<RootTask>> tasks_;
};

// Adds a child made elsewhere (a builder's product) and hands it back typed.
template <class T>
T* adopt(Node* parent, std::unique_ptr<T> child) {
  T* raw = child.get();
  parent->add_child(std::move(child));
  return raw;
}

}  // namespace eng
