#pragma once
// The framework's asset loader served by a QueuedResourceComponent: the entity, UI and scene
// services load templates, plain assets and scenes through the queue (its priorities, merging
// and cache). Installed into the base service's resource-manager slot when the component wakes.
#include "platform/core/Ref.h"
#include "platform/framework/AssetLoader.h"

namespace hm {

class QueuedResourceComponent;

class QueuedAssetLoader : public pf::AssetLoader {
 public:
  explicit QueuedAssetLoader(QueuedResourceComponent* queue);

  // Loads the template through the queue, then answers with a new instance of it.
  void LoadInstance(const std::string& asset, int priority, InstanceDone done) override;
  void LoadScene(pf::World& world, const std::string& asset, int priority, SceneDone done) override;
  void UnloadScene(pf::World& world, const std::string& asset, UnloadDone done) override;
  // The queue's LoadAsset of any type. A name the queue would refuse without an answer, and
  // an answer the queue gives during the call, are answered on a later frame instead.
  void LoadAsset(const std::string& asset, int priority, const pf::LoadAssetCallbacks& callbacks,
                 std::any userData) override;
  // The queue's UnloadAsset.
  void UnloadAsset(pf::Object* asset) override;

 private:
  pf::Ref<QueuedResourceComponent> m_kQueue;
};

}  // namespace hm
