#pragma once
// The scene service: scenes loaded additively and unloaded by asset path through the base
// service's AssetLoader, with the loaded/loading/unloading lists, the active scene and
// scene orders. Fires LoadSceneSuccess/Failure/Update and UnloadSceneSuccess events.
#include <any>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/FrameworkComponent.h"

namespace pf {

class SceneComponent : public FrameworkComponent {
 public:
  SceneComponent() { RegisterAs(this); }

  // Refused (logged) for an empty path or a scene that is loaded, loading or unloading.
  void LoadScene(const std::string& sceneAssetName, int priority = 0, std::any userData = {});
  // Refused (logged) unless the scene is loaded.
  void UnloadScene(const std::string& sceneAssetName, std::any userData = {});

  bool SceneIsLoaded(std::string_view sceneAssetName) const;
  bool SceneIsLoading(std::string_view sceneAssetName) const;
  bool SceneIsUnloading(std::string_view sceneAssetName) const;
  std::vector<std::string> GetLoadedSceneAssetNames() const;
  std::vector<std::string> GetLoadingSceneAssetNames() const;
  std::vector<std::string> GetUnloadingSceneAssetNames() const;

  // Makes the loaded scene of that name (file name without extension) the active one.
  bool SetActiveScene(std::string_view sceneName);
  void SetSceneOrder(const std::string& sceneAssetName, int sceneOrder);
  int GetSceneOrder(std::string_view sceneAssetName) const;

  static std::string GetSceneName(std::string_view sceneAssetName);

 private:
  std::vector<std::string> m_Loaded;
  std::vector<std::string> m_Loading;
  std::vector<std::string> m_Unloading;
  std::map<std::string, int, std::less<>> m_Orders;
};

}  // namespace pf
