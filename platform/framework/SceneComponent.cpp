/*
 * Keeps the lists of scenes by asset name while the asset loader does the actual work. A load puts
 * the name in m_Loading; the loader's callback then moves it to m_Loaded, or drops it on failure,
 * and fires the events. An unload adds the name to m_Unloading but leaves it in m_Loaded until the
 * callback reports success. IsSettled turns away requests for a name with an operation pending, so
 * a name appears at most once in each list.
 */
#include "platform/framework/SceneComponent.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/LoadSceneFailureEventArgs.h"
#include "platform/framework/LoadSceneSuccessEventArgs.h"
#include "platform/framework/LoadSceneUpdateEventArgs.h"
#include "platform/framework/UnloadSceneSuccessEventArgs.h"

namespace pf {
namespace {

bool Contains(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Logs and gives false for an empty name or a scene being loaded or unloaded.
bool IsSettled(const SceneComponent& scenes, const std::string& sceneAssetName) {
  if (sceneAssetName.empty()) {
    Log::Error("Scene asset name is invalid.");
    return false;
  }
  // A scene being unloaded still counts as loaded, so the callers' own loaded check can't catch
  // this case. Without this test a second UnloadScene for the same name would go through to the
  // loader.
  if (scenes.SceneIsUnloading(sceneAssetName)) {
    Log::Error(Cat("Scene asset '", sceneAssetName, "' is being unloaded."));
    return false;
  }
  if (scenes.SceneIsLoading(sceneAssetName)) {
    Log::Error(Cat("Scene asset '", sceneAssetName, "' is being loaded."));
    return false;
  }
  return true;
}

}  // namespace

std::string SceneComponent::GetSceneName(std::string_view sceneAssetName) {
  return AssetLoader::SceneNameOf(sceneAssetName);
}

void SceneComponent::LoadScene(const std::string& sceneAssetName, int priority, std::any userData) {
  if (!IsSettled(*this, sceneAssetName)) return;
  if (SceneIsLoaded(sceneAssetName)) {
    Log::Error(Cat("Scene asset '", sceneAssetName, "' is already loaded."));
    return;
  }
  World* world = GetWorld();
  if (world == nullptr) {
    Log::Error("[SceneComponent.LoadScene] No world.");
    return;
  }
  // Listed before the loader is called, so the callback finds the name to remove however early it
  // runs, and a repeated request is refused meanwhile.
  m_Loading.push_back(sceneAssetName);
  // The callback may outlive this component. It holds a Ref, and does nothing if the component is
  // gone by then.
  Ref<SceneComponent> self(this);
  GetAssetLoader().LoadScene(*world, sceneAssetName, priority,
                             [self, sceneAssetName, userData = std::move(userData)](Scene* scene, const std::string& error) {
                               SceneComponent* c = self.Get();
                               if (c == nullptr) return;
                               // Taken off the list for both outcomes, so a failed scene can be
                               // requested again.
                               std::erase(c->m_Loading, sceneAssetName);
                               if (scene == nullptr) {
                                 Log::Error(Cat("Load scene failure, scene asset name '", sceneAssetName,
                                                "', error message '", error, "'."));
                                 FireEvent(c, LoadSceneFailureEventArgs::Create(sceneAssetName, error, userData));
                                 return;
                               }
                               // Recorded before the events are fired, so a handler that asks
                               // SceneIsLoaded gets true.
                               c->m_Loaded.push_back(sceneAssetName);
                               // Progress is reported once, as complete, just ahead of the success
                               // event.
                               FireEvent(c, LoadSceneUpdateEventArgs::Create(sceneAssetName, 1.0f, userData));
                               FireEvent(c, LoadSceneSuccessEventArgs::Create(sceneAssetName, 0.0f, userData));
                             });
}

void SceneComponent::UnloadScene(const std::string& sceneAssetName, std::any userData) {
  if (!IsSettled(*this, sceneAssetName)) return;
  if (!SceneIsLoaded(sceneAssetName)) {
    Log::Error(Cat("Scene asset '", sceneAssetName, "' is not loaded yet."));
    return;
  }
  World* world = GetWorld();
  if (world == nullptr) return;
  // From here until the callback the name is in both m_Loaded and m_Unloading.
  m_Unloading.push_back(sceneAssetName);
  Ref<SceneComponent> self(this);
  GetAssetLoader().UnloadScene(*world, sceneAssetName,
                               [self, sceneAssetName, userData = std::move(userData)](bool ok) {
                                 SceneComponent* c = self.Get();
                                 if (c == nullptr) return;
                                 std::erase(c->m_Unloading, sceneAssetName);
                                 // After a failure the name stays in m_Loaded, so the scene still
                                 // counts as loaded and the unload can be tried again.
                                 if (!ok) {
                                   Log::Error(Cat("Unload scene failure, scene asset name '", sceneAssetName, "'."));
                                   return;
                                 }
                                 std::erase(c->m_Loaded, sceneAssetName);
                                 // The order goes with the scene: after a reload GetSceneOrder
                                 // gives 0 until a new one is set.
                                 c->m_Orders.erase(sceneAssetName);
                                 FireEvent(c, UnloadSceneSuccessEventArgs::Create(sceneAssetName, userData));
                               });
}

bool SceneComponent::SceneIsLoaded(std::string_view name) const { return Contains(m_Loaded, name); }
bool SceneComponent::SceneIsLoading(std::string_view name) const { return Contains(m_Loading, name); }
bool SceneComponent::SceneIsUnloading(std::string_view name) const { return Contains(m_Unloading, name); }
std::vector<std::string> SceneComponent::GetLoadedSceneAssetNames() const { return m_Loaded; }
std::vector<std::string> SceneComponent::GetLoadingSceneAssetNames() const { return m_Loading; }
std::vector<std::string> SceneComponent::GetUnloadingSceneAssetNames() const { return m_Unloading; }

bool SceneComponent::SetActiveScene(std::string_view sceneName) {
  World* world = GetWorld();
  // The world is searched by scene name, not by the asset name used in the lists; GetSceneName
  // turns the latter into the former. Having no world ends in the same warning as an unknown
  // scene.
  Scene* scene = world ? world->GetSceneByName(sceneName) : nullptr;
  if (scene == nullptr) {
    Log::Warning(Cat("[SceneComponent.SetActiveScene] Scene '", sceneName, "' is not loaded."));
    return false;
  }
  return world->SetActiveScene(scene);
}

void SceneComponent::SetSceneOrder(const std::string& sceneAssetName, int sceneOrder) {
  // Loading scenes are accepted too, so the order can be set right after LoadScene without waiting
  // for the success event.
  if (!SceneIsLoaded(sceneAssetName) && !SceneIsLoading(sceneAssetName)) {
    Log::Error(Cat("Scene '", sceneAssetName, "' is not loaded or loading."));
    return;
  }
  m_Orders[sceneAssetName] = sceneOrder;
}

int SceneComponent::GetSceneOrder(std::string_view sceneAssetName) const {
  // The map's std::less<> comparator lets a string_view be looked up without building a string.
  auto it = m_Orders.find(sceneAssetName);
  return it == m_Orders.end() ? 0 : it->second;
}

}  // namespace pf
