#pragma once
// Result of a scene load: which world scene it made, and its pending activation when it was
// loaded with activateOnLoad false.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Ref.h"

namespace pf {

class Scene;
class World;

class SceneInstance {
 public:
  SceneInstance() = default;
  SceneInstance(World* world, int sceneHandle, std::string path);

  // The loaded scene, or nullptr once it is unloaded.
  Scene* scene() const;
  const std::string& path() const { return path_; }
  int sceneHandle() const { return handle_; }
  World* world() const { return world_; }
  bool activated() const { return !pending_ || pending_->empty(); }

  // Sets the roots held back at load to their own active flags. Idempotent.
  void ActivateAsync() const;

  // Used by the loader: roots to activate later, with their active flags.
  void HoldForActivation(std::vector<std::pair<Ref<Node>, bool>> roots);

 private:
  World* world_ = nullptr;
  int handle_ = 0;
  std::string path_;
  std::shared_ptr<std::vector<std::pair<Ref<Node>, bool>>> pending_;
};

}  // namespace pf
