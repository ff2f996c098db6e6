#pragma once
// Callbacks of queued asset and scene requests. Any of them may be empty.
#include <any>
#include <functional>
#include <string>

#include "foundation/resource/LoadResourceStatus.h"
#include "platform/core/Object.h"

namespace hm {

struct LoadAssetCallbacks {
  std::function<void(const std::string& assetName, pf::Object* asset, float duration, const std::any& userData)>
      LoadAssetSuccessCallback;
  std::function<void(const std::string& assetName, LoadResourceStatus status, const std::string& errorMessage,
                     const std::any& userData)>
      LoadAssetFailureCallback;
  std::function<void(const std::string& assetName, float progress, const std::any& userData)> LoadAssetUpdateCallback;
  std::function<void(const std::string& assetName, const std::string& dependencyAssetName, int loadedCount,
                     int totalCount, const std::any& userData)>
      LoadAssetDependencyAssetCallback;
};

struct LoadSceneCallbacks {
  std::function<void(const std::string& sceneAssetName, float duration, const std::any& userData)>
      LoadSceneSuccessCallback;
  std::function<void(const std::string& sceneAssetName, LoadResourceStatus status, const std::string& errorMessage,
                     const std::any& userData)>
      LoadSceneFailureCallback;
  std::function<void(const std::string& sceneAssetName, float progress, const std::any& userData)>
      LoadSceneUpdateCallback;
  std::function<void(const std::string& sceneAssetName, const std::string& dependencyAssetName, int loadedCount,
                     int totalCount, const std::any& userData)>
      LoadSceneDependencyAssetCallback;
};

struct UnloadSceneCallbacks {
  std::function<void(const std::string& sceneAssetName, const std::any& userData)> UnloadSceneSuccessCallback;
  std::function<void(const std::string& sceneAssetName, const std::any& userData)> UnloadSceneFailureCallback;
};

}  // namespace hm
