/*
 * Keeps a tree of named nodes in which a parent owns its children, and carries entry to and exit
 * from a SceneTree through the whole subtree. Attaching below a node inside a tree sets tree
 * pointers and joins groups from the top down, then runs ready() from the bottom up. Detaching
 * runs exit_tree() from the bottom up and returns ownership to the caller. Freeing takes two
 * steps: the node is flagged and its tasks cancelled here, then the tree destroys it later.
 */
#include "engine/core/node.h"

#include <algorithm>

#include "engine/core/scene_tree.h"

namespace eng {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  mark_dead();
  // Coroutine frames go before the children, so their locals are destroyed while the children
  // still exist.
  tasks_.clear();
  children_.clear();
}

int Node::index_in_parent() const {
  if (!parent_) return -1;
  const auto& sib = parent_->children_;
  for (std::size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return -1;
}

Node* Node::add_child(std::unique_ptr<Node> child) {
  if (!child) return nullptr;
  Node* raw = child.get();
  if (raw->parent_) {
    log_error("node", "add_child: the node already has a parent");
    return nullptr;
  }
  raw->parent_ = this;
  children_.push_back(std::move(child));
  if (tree_) {
    raw->propagate_enter(tree_);
    raw->propagate_ready();
  }
  return raw;
}

std::unique_ptr<Node> Node::take_child(Node* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == child) {
      // Exit hooks run while the child is still linked to its parent and its tree.
      if (child->tree_) child->propagate_exit();
      std::unique_ptr<Node> out = std::move(*it);
      children_.erase(it);
      out->parent_ = nullptr;
      return out;
    }
  }
  return nullptr;
}

void Node::move_child(Node* child, std::size_t to_index) {
  int from = child->index_in_parent();
  if (from < 0 || child->parent_ != this) return;
  auto p = std::move(children_[from]);
  children_.erase(children_.begin() + from);
  // The index counts positions after the removal: moving A to 2 in [A, B, C] gives [B, C, A].
  to_index = std::min(to_index, children_.size());
  children_.insert(children_.begin() + static_cast<long>(to_index), std::move(p));
}

Node* Node::find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty() && cur) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "/A//B" equals "A/B" and an empty path yields this node.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      cur = cur->parent_;
      continue;
    }
    const Node* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    cur = next;
  }
  return const_cast<Node*>(cur);
}

bool Node::is_ancestor_of(const Node* other) const {
  for (const Node* p = other ? other->parent_ : nullptr; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

void Node::add_to_group(const std::string& group) {
  if (is_in_group(group)) return;
  groups_.push_back(group);
  if (tree_) tree_->group_add(group, this);
}

void Node::remove_from_group(const std::string& group) {
  auto it = std::find(groups_.begin(), groups_.end(), group);
  if (it == groups_.end()) return;
  groups_.erase(it);
  if (tree_) tree_->group_remove(group, this);
}

bool Node::is_in_group(const std::string& group) const {
  return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

bool Node::can_process() const {
  if (queued_) return false;
  const Node* n = this;
  while (n && n->process_mode_ == ProcessMode::INHERIT) n = n->parent_;
  // With no explicit mode up to the topmost ancestor, the node counts as PAUSABLE.
  ProcessMode m = n ? n->process_mode_ : ProcessMode::PAUSABLE;
  bool paused = tree_ && tree_->is_paused();
  switch (m) {
    case ProcessMode::ALWAYS: return true;
    case ProcessMode::DISABLED: return false;
    case ProcessMode::WHEN_PAUSED: return paused;
    default: return !paused;
  }
}

void Node::queue_free() {
  if (queued_) return;
  queued_ = true;
  mark_dead();
  for (auto& t : tasks_) t->cancel();
  if (tree_) {
    tree_->queue_delete(this);
  }
}

void Node::start(Task<void> task) {
  if (!task.valid()) return;
  reap_tasks();
  if (queued_) return;
  auto root = std::make_unique<RootTask>(std::move(task), tree_);
  RootTask* raw = root.get();
  // Stored before it begins, so the node already owns the task while its body runs.
  tasks_.push_back(std::move(root));
  raw->begin();
}

std::size_t Node::running_tasks() const {
  std::size_t n = 0;
  for (auto& t : tasks_)
    if (!t->done()) ++n;
  return n;
}

void Node::reap_tasks() {
  std::erase_if(tasks_, [](const std::unique_ptr<RootTask>& t) { return t->done(); });
}

void Node::propagate_enter(SceneTree* tree) {
  tree_ = tree;
  for (auto& g : groups_) tree->group_add(g, this);
  enter_tree();
  // Children may be added by enter_tree(); iterate by index.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_enter(tree);
}

void Node::propagate_ready() {
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_ready();
  // The flag makes ready() run once per node, even if it leaves and enters again.
  if (!ready_done_ && tree_) {
    ready_done_ = true;
    ready();
  }
}

void Node::propagate_exit() {
  for (std::size_t i = children_.size(); i-- > 0;) children_[i]->propagate_exit();
  exit_tree();
  if (tree_) {
    for (auto& g : groups_) tree_->group_remove(g, this);
    // Also drops the node from the delete queue, so the tree keeps no pointer to it there.
    tree_->node_left(this);
  }
  tree_ = nullptr;
}

}  // namespace eng
