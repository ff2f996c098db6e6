/*
 * Finds a loaded scene again through its handle and later switches on the roots held back at load,
 * from a pending list shared by copies made after HoldForActivation.
 */
#include "platform/assets/SceneInstance.h"

#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace pf {

SceneInstance::SceneInstance(World* world, int sceneHandle, std::string path)
    : world_(world), handle_(sceneHandle), path_(std::move(path)) {}

Scene* SceneInstance::scene() const {
  if (!world_ || World::Current() != world_) return nullptr;
  for (int i = 0; i < world_->sceneCount(); ++i) {
    Scene* s = world_->GetSceneAt(i);
    if (s && s->handle() == handle_) return s;
  }
  return nullptr;
}

void SceneInstance::ActivateAsync() const {
  if (!pending_) return;
  // The list is emptied before the first SetActive, so a nested call returns without doing the
  // work twice.
  auto roots = std::move(*pending_);
  pending_->clear();
  for (auto& [node, active] : roots) {
    if (node) node->SetActive(active);
  }
}

void SceneInstance::HoldForActivation(std::vector<std::pair<Ref<Node>, bool>> roots) {
  pending_ = std::make_shared<std::vector<std::pair<Ref<Node>, bool>>>(std::move(roots));
}

}  // namespace pf
