#pragma once
// Synchronous signals: listeners run in connection order inside emit(). Connecting,
// disconnecting or emitting again from inside a listener is safe: emit() walks a snapshot,
// and a slot disconnected during the walk is skipped.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/trackable.h"

namespace eng {

using Connection = std::uint64_t;

template <class... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  Connection connect(Fn fn) { return add(std::move(fn), {}, false); }

  // The connection dies with the listener (and is skipped once the listener is freed).
  Connection connect(const Trackable* listener, Fn fn) {
    return add(std::move(fn), listener ? listener->track_token() : std::weak_ptr<TrackState>{}, listener != nullptr);
  }

  // Runs once, then disconnects itself.
  Connection connect_once(Fn fn) {
    auto id = next_id_;
    auto self_id = id;
    return add([this, self_id, fn = std::move(fn)](Args... args) mutable {
      disconnect(self_id);
      fn(args...);
    }, {}, false);
  }

  bool disconnect(Connection id) {
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->connected = false;
        slots_.erase(it);
        return true;
      }
    }
    return false;
  }

  void disconnect_all() {
    for (auto& s : slots_) s->connected = false;
    slots_.clear();
  }

  bool is_connected(Connection id) const {
    for (auto& s : slots_)
      if (s->id == id) return true;
    return false;
  }

  std::size_t connection_count() const { return slots_.size(); }

  // Expires when the signal is destroyed, for those that keep a connection longer than they
  // know the signal lives.
  std::weak_ptr<bool> lifetime() const { return alive_; }

  void emit(Args... args) {
    if (slots_.empty()) return;
    // Snapshot: listeners connected during this emit are not called until the next one.
    std::vector<std::shared_ptr<Slot>> snapshot = slots_;
    // A listener may destroy the signal's owner; after that nothing of *this may be touched.
    std::weak_ptr<bool> self = alive_;
    bool pruned = false;
    for (auto& s : snapshot) {
      if (!s->connected) continue;
      if (s->tracked && !token_alive(s->token)) {
        if (s->token.expired()) {
          s->connected = false;
          pruned = true;
        }
        continue;
      }
      s->fn(args...);
      if (self.expired()) return;
    }
    if (pruned) {
      std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->connected; });
    }
  }

  void operator()(Args... args) { emit(args...); }

 private:
  struct Slot {
    Connection id;
    Fn fn;
    std::weak_ptr<TrackState> token;
    bool tracked;
    bool connected = true;
  };

  Connection add(Fn fn, std::weak_ptr<TrackState> token, bool tracked) {
    auto id = next_id_++;
    slots_.push_back(std::make_shared<Slot>(Slot{id, std::move(fn), std::move(token), tracked}));
    return id;
  }

  std::vector<std::shared_ptr<Slot>> slots_;
  Connection next_id_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace eng
