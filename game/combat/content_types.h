#pragma once
// Small value types of the character content: boxes, points, colours and shared references to
// loaded records.
#include <memory>

namespace game {

// A rectangle relative to the feet of a fighter facing right (y grows downward). A box of zero
// width or height is empty and touches nothing.
struct Box {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool is_empty() const { return w <= 0 || h <= 0; }
  bool operator==(const Box&) const = default;
};

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Vec2 {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const Vec2&) const = default;
};

// Components 0..1.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
  bool operator==(const Color&) const = default;
};

// A shared, read-only loaded record (an animation or a move). Records are shared by everyone who
// loaded the same path; two references are equal when their records hold equal values, so two
// overlays built from the same files compare equal. Only the record type itself may edit a shared
// record (the developer keys' pose lists, see SpriteAnim::replace_frames).
template <class T>
class ContentRef {
 public:
  ContentRef() = default;
  ContentRef(std::shared_ptr<T> record) : record_(std::move(record)) {}

  const T* get() const { return record_.get(); }
  const T& operator*() const { return *record_; }
  const T* operator->() const { return record_.get(); }
  explicit operator bool() const { return record_ != nullptr; }
  std::shared_ptr<const T> shared() const { return record_; }

  friend bool operator==(const ContentRef& a, const ContentRef& b) {
    if (a.record_ == b.record_) return true;
    if (!a.record_ || !b.record_) return false;
    return *a.record_ == *b.record_;
  }

 private:
  friend T;
  std::shared_ptr<T> record_;
};

}  // namespace game
