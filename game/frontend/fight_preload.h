#pragma once
// Loads a fight's pictures while a splash plays: the files are read and decoded on a worker
// thread; the textures are made on the main thread when the scene is taken. The scene itself
// is a registered class, built at that moment.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/render/image.h"

namespace eng {
class Node;
}

namespace game {

class FightPreload {
 public:
  enum class Status { IDLE, LOADING, DONE };

  FightPreload() = default;
  ~FightPreload();
  FightPreload(const FightPreload&) = delete;
  FightPreload& operator=(const FightPreload&) = delete;

  // Starts decoding the pictures (resource paths without extension) for the scene at `path`.
  void start(std::string path, std::vector<std::string> pictures);
  Status status() const { return status_.load(); }
  const std::string& path() const { return path_; }

  // When done and the scene is registered: the textures go into the renderer's cache and the
  // scene is built. nullptr otherwise (the caller then changes scene by path).
  std::unique_ptr<eng::Node> take();

  // The pictures of a fight between the two fighters' asset folders (each folder once).
  static std::vector<std::string> pictures_for(const std::vector<std::string>& folders);
  // Waits for the worker (tests).
  void wait();

 private:
  std::string path_;
  std::vector<std::string> pictures_;
  std::vector<std::pair<std::string, eng::Image>> decoded_;
  std::atomic<Status> status_{Status::IDLE};
  std::atomic<bool> cancel_{false};
  std::thread worker_;
};

}  // namespace game
