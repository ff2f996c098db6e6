/*
 * Serves the framework's loader interface from the queue: each call looks the queue up, wraps the
 * caller's function in queue callbacks and hands the request on. When the queue is gone,
 * LoadInstance, LoadScene and UnloadScene answer with a failure at once, LoadAsset defers its
 * failure, and UnloadAsset does nothing.
 */
#include "foundation/resource/QueuedAssetLoader.h"

#include "foundation/resource/QueuedResourceComponent.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace hm {

QueuedAssetLoader::QueuedAssetLoader(QueuedResourceComponent* queue) : m_kQueue(queue) {}

void QueuedAssetLoader::LoadInstance(const std::string& asset, int priority, InstanceDone done) {
  QueuedResourceComponent* queue = m_kQueue.Get();
  if (!queue) return done(nullptr, "Resource manager is gone.");
  LoadAssetCallbacks cb;
  cb.LoadAssetSuccessCallback = [done](const std::string& name, pf::Object* asset, float, const std::any&) {
    auto* node = dynamic_cast<pf::Node*>(asset);
    pf::Node* instance = node ? pf::Instantiate(*node) : nullptr;
    if (!instance) return done(nullptr, pf::Cat("Asset '", name, "' can not be instantiated."));
    done(instance, {});
  };
  cb.LoadAssetFailureCallback = [done](const std::string&, LoadResourceStatus, const std::string& message,
                                       const std::any&) { done(nullptr, message); };
  // Asking for pf::Node makes the queue's Tick turn an asset of another type into a failure before
  // the success callback can run.
  queue->LoadAsset(asset, &pf::AssetType::Of<pf::Node>(), priority, cb);
}

void QueuedAssetLoader::LoadAsset(const std::string& asset, int priority, const pf::LoadAssetCallbacks& callbacks,
                                  std::any userData) {
  // The name is copied and userData moved into the deferred call, since the caller's arguments may
  // be gone when it runs.
  auto failLater = [&](LoadResourceStatus status, std::string message) {
    if (!callbacks.LoadAssetFailureCallback) return;
    Later([fail = callbacks.LoadAssetFailureCallback, asset, status, message = std::move(message),
           userData = std::move(userData)] { fail(asset, status, message, userData); });
  };
  QueuedResourceComponent* queue = m_kQueue.Get();
  if (!queue) return failLater(LoadResourceStatus::NotReady, "Resource manager is gone.");
  if (asset.empty() || asset.rfind("Assets/", 0) != 0) {
    return failLater(LoadResourceStatus::NotExist, pf::Cat("Asset name '", asset, "' is invalid."));
  }
  if (!callbacks.LoadAssetSuccessCallback && !callbacks.LoadAssetFailureCallback) return;
  // The queue answers refusals during the call and loads in its tick.
  auto during = std::make_shared<bool>(true);
  LoadAssetCallbacks cb = callbacks;
  if (callbacks.LoadAssetFailureCallback) {
    // The flag is shared, so clearing it after the queue call makes later failures go straight to
    // the caller. The captured this is used only while the flag is set, when LoadAsset is still on
    // the stack.
    cb.LoadAssetFailureCallback = [this, during, fail = callbacks.LoadAssetFailureCallback](
                                      const std::string& name, LoadResourceStatus status,
                                      const std::string& message, const std::any& data) {
      if (!*during) return fail(name, status, message, data);
      Later([fail, name, status, message, data] { fail(name, status, message, data); });
    };
  }
  queue->LoadAsset(asset, nullptr, priority, cb, std::move(userData));
  *during = false;
}

void QueuedAssetLoader::LoadScene(pf::World& world, const std::string& asset, int priority, SceneDone done) {
  QueuedResourceComponent* queue = m_kQueue.Get();
  if (!queue) return done(nullptr, "Resource manager is gone.");
  pf::World* w = &world;
  LoadSceneCallbacks cb;
  // The world is held as a plain pointer, so it must outlive the pending load.
  cb.LoadSceneSuccessCallback = [w, done](const std::string& name, float, const std::any&) {
    pf::Scene* scene = w->GetSceneByPath(name);
    if (!scene) return done(nullptr, pf::Cat("Scene '", name, "' is not loaded."));
    done(scene, {});
  };
  cb.LoadSceneFailureCallback = [done](const std::string&, LoadResourceStatus, const std::string& message,
                                       const std::any&) { done(nullptr, message); };
  queue->LoadScene(asset, priority, cb);
}

void QueuedAssetLoader::UnloadScene(pf::World&, const std::string& asset, UnloadDone done) {
  QueuedResourceComponent* queue = m_kQueue.Get();
  if (!queue) return done(false);
  UnloadSceneCallbacks cb;
  // The queue also reports success for a scene it does not hold, so done(true) can arrive during
  // this call without any unload having run.
  cb.UnloadSceneSuccessCallback = [done](const std::string&, const std::any&) { done(true); };
  cb.UnloadSceneFailureCallback = [done](const std::string&, const std::any&) { done(false); };
  queue->UnloadScene(asset, cb);
}

void QueuedAssetLoader::UnloadAsset(pf::Object* asset) {
  if (QueuedResourceComponent* queue = m_kQueue.Get()) queue->UnloadAsset(asset);
}

}  // namespace hm
