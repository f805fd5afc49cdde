#pragma once
// Lifetime token shared with signal connections and coroutine waits, so that a listener
// that is gone (or freed and waiting for the end of the frame) is never called.
#include <memory>

namespace eng {

struct TrackState {
  bool dead = false;  // set when freed, before the memory goes away
};

class Trackable {
 public:
  Trackable() : track_(std::make_shared<TrackState>()) {}
  Trackable(const Trackable&) : track_(std::make_shared<TrackState>()) {}
  Trackable& operator=(const Trackable&) { return *this; }
  virtual ~Trackable() { track_->dead = true; }

  std::weak_ptr<TrackState> track_token() const { return track_; }
  bool is_tracked_dead() const { return track_->dead; }

 protected:
  void mark_dead() { track_->dead = true; }

 private:
  std::shared_ptr<TrackState> track_;
};

inline bool token_alive(const std::weak_ptr<TrackState>& token) {
  auto s = token.lock();
  return s && !s->dead;
}

}  // namespace eng
